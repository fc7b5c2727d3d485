#include "engine/pac_archive.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "core/byte_reader.h"
#include "core/data_notices.h"
#include "core/debug_messages.h"
#include "core/state_registry.h"
#include "platform/files.h"

namespace {

constexpr char kPacMagic[9] = {'P', 'A', 'C', '_', 'F', 'I', 'L', 'E', '\0'};
constexpr uint64_t kPacHeaderSize = 13;
constexpr size_t kNameSize = 16;
constexpr uint64_t kMemberHeadSize = 8;

// One directory entry as the file holds it.
struct PacDirectoryEntry {
  char name[kNameSize];
  uint32_t offset;
};
static_assert(sizeof(PacDirectoryEntry) == 20);
constexpr uint64_t kEntrySize = sizeof(PacDirectoryEntry);

constexpr size_t kRingSize = 4096;
constexpr size_t kRingMask = kRingSize - 1;
constexpr size_t kRingPreset = kRingSize - 18;
// The decoder's fast groups: the most input one group takes (its flags and eight matches), the
// input that must be left after it, and the output room it needs (eight longest matches plus the
// furthest a wide copy runs past its item).
constexpr size_t kGroupInput = 17;
constexpr size_t kInputAfterGroup = 40;
constexpr size_t kGroupOutput = 8 * 18 + 16;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// An entry's name: its bytes up to the first NUL, never more than the 16 bytes it has.
std::string_view EntryName(const uint8_t* entry) {
  const char* name = reinterpret_cast<const char*>(entry);
  const void* nul = std::memchr(name, 0, kNameSize);
  return std::string_view(name, nul ? static_cast<const char*>(nul) - name : kNameSize);
}

bool FileSize(std::FILE* f, uint64_t* size) {
  if (std::fseek(f, 0, SEEK_END) != 0) return false;
  long end = std::ftell(f);
  if (end < 0) return false;
  *size = static_cast<uint64_t>(end);
  return true;
}

bool ReadAt(std::FILE* f, uint64_t position, void* into, size_t count) {
  if (position > static_cast<uint64_t>(LONG_MAX)) return false;
  if (std::fseek(f, static_cast<long>(position), SEEK_SET) != 0) return false;
  return count == 0 || std::fread(into, 1, count, f) == count;
}

// Where one member's data lies in the file. An entry whose data would end before its 8-byte
// head (offsets out of order, or the last one past the end of the file) is broken: only that
// member cannot be read.
struct MemberExtent {
  uint64_t position = 0;
  uint64_t length = 0;
  bool broken = false;
};

enum class DirectoryResult { kOk, kNotArchive, kBroken };

// Reads the magic and the directory and works out every member's extent from its own offset
// and the next one's. The directory must fit the file.
DirectoryResult LoadDirectory(std::FILE* f, std::vector<uint8_t>* directory,
                              std::vector<MemberExtent>* extents, uint64_t* size_out) {
  uint64_t file_size = 0;
  if (!FileSize(f, &file_size)) return DirectoryResult::kNotArchive;
  uint8_t head[kPacHeaderSize];
  if (file_size < kPacHeaderSize || !ReadAt(f, 0, head, sizeof head))
    return DirectoryResult::kNotArchive;
  if (std::memcmp(head, kPacMagic, sizeof kPacMagic) != 0) return DirectoryResult::kNotArchive;
  const int32_t count = ByteReader(head).I32At(9);
  if (count < 0) return DirectoryResult::kBroken;
  const uint64_t directory_size = kEntrySize * static_cast<uint64_t>(count);
  if (kPacHeaderSize + directory_size > file_size) return DirectoryResult::kBroken;
  directory->assign(static_cast<size_t>(directory_size), 0);
  if (!ReadAt(f, kPacHeaderSize, directory->data(), directory->size()))
    return DirectoryResult::kBroken;
  extents->assign(static_cast<size_t>(count), MemberExtent{});
  ByteReader entries(*directory);
  for (size_t i = 0; i < extents->size(); ++i) {
    const uint64_t offset = entries.U32At(i * kEntrySize + kNameSize);
    const uint64_t end = i + 1 < extents->size()
                             ? uint64_t{entries.U32At((i + 1) * kEntrySize + kNameSize)}
                             : file_size - 4;
    if (end < offset + kMemberHeadSize)
      (*extents)[i] = MemberExtent{offset + 4, 0, true};
    else
      (*extents)[i] = MemberExtent{offset + 4, end - offset, false};
  }
  *size_out = file_size;
  return DirectoryResult::kOk;
}

// Reads a member's data as the directory gives it. What lies past the end of the file reads as
// zero bytes, as a short read leaves a zero-filled buffer; only so much of that zero tail is
// made as can still reach the unpacked member (each 17 zero bytes unpack to 24 spaces, and a
// stored member takes no more than its size). A read error fails.
bool ReadMemberData(std::FILE* f, const MemberExtent& extent, uint64_t file_size,
                    std::vector<uint8_t>* member) {
  const uint64_t present =
      extent.position >= file_size ? 0 : std::min(extent.length, file_size - extent.position);
  uint8_t head[kMemberHeadSize] = {};
  if (!ReadAt(f, extent.position, head, static_cast<size_t>(std::min(present, kMemberHeadSize))))
    return false;
  const uint64_t tail_limit =
      std::min(ByteReader(head).U32At(4), kPacMaxUnpackedSize) + uint64_t{17};
  const uint64_t kept = std::min(extent.length, present + std::min(extent.length - present,
                                                                   tail_limit));
  member->assign(static_cast<size_t>(std::max(kept, kMemberHeadSize)), 0);
  return ReadAt(f, extent.position, member->data(), static_cast<size_t>(present));
}

}  // namespace

int32_t DecodeLzss(std::span<uint8_t> output, std::span<const uint8_t> input, size_t* written) {
  // The ring is never kept as such: the bytes it holds are the preset followed by the output
  // so far, so each match is copied from the output (or from the preset while the output is
  // young). Output position o stands at ring position (o + 4078) mod 4096.
  uint8_t* out = output.data();
  const size_t capacity = output.size();
  const uint8_t* in = input.data();
  const size_t in_size = input.size();
  size_t o = 0;
  size_t i = 0;
  unsigned flags = 0;
  while (o < capacity) {
    if (!(flags & 0x100)) {
      // A whole group of eight items that is surely in the input, whose output surely fits and
      // whose matches all lie in the output: no checks per item. Copies go in fixed wide
      // chunks that may run up to 15 bytes past the item; the output has room for them, and
      // the input left after the group surely writes those bytes again (or ends the output
      // first), so no byte the stream does not reach is changed.
      if (in_size - i >= kGroupInput + kInputAfterGroup && capacity - o >= kGroupOutput &&
          o >= kRingSize) {
        // Item by item the flags would branch on every literal and match; instead each match
        // of the group is taken in turn with the literals before it copied at once.
        const unsigned group = in[i++];
        unsigned matches = ~group & 0xFFu;
        int item = 0;
        while (matches != 0) {
          const int at = std::countr_zero(matches);
          matches &= matches - 1;
          const size_t run = static_cast<size_t>(at - item);  // literals, copied eight at a time
          std::memcpy(out + o, in + i, 8);
          o += run;
          i += run;
          item = at + 1;
          const size_t ring_pos = in[i] | ((in[i + 1] & 0xF0u) << 4);
          const size_t length = (in[i + 1] & 0x0Fu) + 3;
          i += 2;
          // 1 to 4096 back: a match that names the very byte about to be written is 4096.
          const size_t distance = ((o + kRingPreset - ring_pos - 1) & kRingMask) + 1;
          const uint8_t* src = out + (o - distance);
          uint8_t* dst = out + o;
          if (distance >= 16) {
            // The last two bytes read what the first sixteen wrote when the match repeats
            // itself (16 or 17 back).
            std::memcpy(dst, src, 16);
            std::memcpy(dst + 16, src + 16, 2);
          } else if (distance == 1) {
            std::memset(dst, *src, 18);  // a run of the last byte
          } else if (distance >= 8) {
            // Each eight bytes read only what is already written.
            std::memcpy(dst, src, 8);
            std::memcpy(dst + 8, src + 8, 8);
            std::memcpy(dst + 16, src + 16, 2);
          } else {
            // A short repeat: its period laid into eight bytes once, stored every whole number
            // of periods that fits in eight (so every store starts the pattern afresh).
            uint8_t pattern[8];
            for (size_t k = 0; k < 8; ++k) pattern[k] = src[k % distance];
            const size_t stride = 8 - 8 % distance;
            for (size_t k = 0; k < length; k += stride) std::memcpy(dst + k, pattern, 8);
          }
          o += length;
        }
        const size_t tail = static_cast<size_t>(8 - item);  // the literals after the last match
        std::memcpy(out + o, in + i, 8);
        o += tail;
        i += tail;
        continue;
      }
      if (i >= in_size) break;
      flags = in[i++] | 0xFF00u;
    }
    if (flags & 1) {
      if (i >= in_size) break;
      out[o++] = in[i++];
    } else {
      if (i + 1 >= in_size) break;
      const size_t ring_pos = in[i] | ((in[i + 1] & 0xF0u) << 4);
      size_t length = (in[i + 1] & 0x0Fu) + 3;
      i += 2;
      const size_t v = o + kRingPreset;
      // How far back the match starts; 4096 when it names the very byte about to be written.
      size_t distance = (v - ring_pos) & kRingMask;
      if (distance == 0) distance = kRingSize;
      length = std::min(length, capacity - o);
      if (o >= distance) {
        const uint8_t* src = out + (o - distance);
        if (distance >= length) {
          std::memcpy(out + o, src, length);
        } else {
          for (size_t k = 0; k < length; ++k) out[o + k] = src[k];
        }
        o += length;
      } else {
        // Part of the match lies in the preset: spaces at 0-4077, zero at 4078-4095 until
        // the stream writes them.
        for (size_t k = 0; k < length; ++k, ++o) {
          const int64_t s = static_cast<int64_t>(v + k) - static_cast<int64_t>(distance);
          const size_t from = static_cast<size_t>(s);
          out[o] = s >= static_cast<int64_t>(kRingPreset) ? out[from - kRingPreset]
                   : s >= 0                               ? uint8_t{0x20}
                                                          : uint8_t{0};
        }
      }
    }
    flags >>= 1;
  }
  if (written) *written = o;
  return 1;
}

int32_t ReadPacDirectory(std::FILE* archive, std::vector<PacMemberInfo>* members) {
  if (!archive || !members) return 0;
  std::vector<uint8_t> directory;
  std::vector<MemberExtent> extents;
  uint64_t file_size = 0;
  if (LoadDirectory(archive, &directory, &extents, &file_size) != DirectoryResult::kOk) return 0;
  std::vector<PacMemberInfo> list(extents.size());
  for (size_t i = 0; i < extents.size(); ++i) {
    // The archive tool lists only a directory whose members all follow one another.
    if (extents[i].broken || extents[i].position + extents[i].length > file_size) return 0;
    PacMemberInfo& info = list[i];
    info.name = std::string(EntryName(directory.data() + i * kEntrySize));
    info.offset = ByteReader(directory).U32At(i * kEntrySize + kNameSize);
    info.length = extents[i].length;
    uint8_t head[kMemberHeadSize];
    if (!ReadAt(archive, extents[i].position, head, sizeof head)) return 0;
    info.packed = std::memcmp(head, "IEL1", 4) == 0;
    info.unpacked_size = ByteReader(head).U32At(4);
  }
  *members = std::move(list);
  return 1;
}

namespace {

// The member's data as stored, checked: its directory index + 1, or 0 with the message of why.
int32_t ReadStoredFrom(std::FILE* archive, std::string_view member_name,
                       std::vector<uint8_t>* stored) {
  std::vector<uint8_t> directory;
  std::vector<MemberExtent> extents;
  uint64_t file_size = 0;
  const std::string name(member_name);
  switch (LoadDirectory(archive, &directory, &extents, &file_size)) {
    case DirectoryResult::kOk:
      break;
    case DirectoryResult::kNotArchive:
      return 0;
    case DirectoryResult::kBroken:
      DebugMessage("檔案目錄損壞。(%s)", name.c_str());
      return 0;
  }
  size_t index = 0;
  while (index < extents.size() &&
         !platform::SameNameNoCase(EntryName(directory.data() + index * kEntrySize), member_name))
    ++index;
  if (index == extents.size()) {
    DebugMessage("找不到檔案。(%s)", name.c_str());
    return 0;
  }
  const MemberExtent& extent = extents[index];
  if (extent.broken) {
    DebugMessage("檔案目錄損壞。(%s)", name.c_str());
    return 0;
  }
  std::vector<uint8_t> member;
  if (!ReadMemberData(archive, extent, file_size, &member)) {
    DebugMessage("讀取檔案失敗。(%s)", name.c_str());
    return 0;
  }
  const uint32_t unpacked_size = ByteReader(member).U32At(4);
  if (unpacked_size > kPacMaxUnpackedSize) {
    DebugMessage("檔案太大。(%s) %u", name.c_str(), unpacked_size);
    return 0;
  }
  if (std::memcmp(member.data(), "IEL1", 4) != 0) DebugMessage("怎麼～(%s)", name.c_str());
  *stored = std::move(member);
  return static_cast<int32_t>(index + 1);
}

std::span<const uint8_t> StoredBody(std::span<const uint8_t> stored) {
  return stored.size() < kMemberHeadSize ? std::span<const uint8_t>{}
                                         : stored.subspan(kMemberHeadSize);
}

bool StoredPacked(std::span<const uint8_t> stored) {
  return stored.size() >= 4 && std::memcmp(stored.data(), "IEL1", 4) == 0;
}

// The first output.size() bytes of the member (they stay zero past what its data gives).
size_t UnpackInto(std::span<const uint8_t> stored, std::span<uint8_t> output) {
  const std::span<const uint8_t> body = StoredBody(stored);
  if (StoredPacked(stored)) {
    size_t given = 0;
    DecodeLzss(output, body, &given);
    return given;
  }
  const size_t given = std::min(body.size(), output.size());
  std::copy_n(body.begin(), given, output.begin());
  return given;
}

}  // namespace

int32_t ReadPacMemberFrom(std::FILE* archive, std::string_view member_name,
                          std::vector<uint8_t>* out, size_t* filled) {
  if (!archive || !out) return 0;
  std::vector<uint8_t> stored;
  const int32_t found = ReadStoredFrom(archive, member_name, &stored);
  if (found == 0) return 0;
  UnpackPacMember(stored, out, filled);
  return found;
}

int32_t ReadPacMemberStored(std::string_view archive, std::string_view member_name,
                            std::vector<uint8_t>* stored) {
  if (!stored) return 0;
  platform::FileHandle file = platform::OpenDataFile(archive);
  if (!file) return 0;
  return ReadStoredFrom(file.get(), member_name, stored);
}

uint32_t PacMemberUnpackedSize(std::span<const uint8_t> stored) {
  return stored.size() < kMemberHeadSize ? 0 : ByteReader(stored).U32At(4);
}

void UnpackPacMember(std::span<const uint8_t> stored, std::vector<uint8_t>* out, size_t* filled) {
  std::vector<uint8_t> unpacked(PacMemberUnpackedSize(stored), 0);
  const size_t given = UnpackInto(stored, unpacked);
  if (filled) *filled = given;
  *out = std::move(unpacked);
}

void UnpackPacMemberHead(std::span<const uint8_t> stored, std::span<uint8_t> head) {
  std::fill(head.begin(), head.end(), uint8_t{0});
  UnpackInto(stored, head.first(std::min<size_t>(head.size(), PacMemberUnpackedSize(stored))));
}

namespace {

struct KeptMember {
  std::string archive;  // the data folder's path and the archive's game name
  std::string member;   // in lower case
  platform::FileStamp stamp;
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  uint64_t last_use = 0;
};
std::vector<KeptMember> g_kept_members;
uint64_t g_kept_uses = 0;
[[maybe_unused]] const bool kKeptMembersListed = ListProgramState(g_kept_members, g_kept_uses);

std::string LowerName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// Makes room for `bytes` more by letting go of the members used longest ago.
void KeepRoomFor(size_t bytes) {
  size_t held = 0;
  for (const KeptMember& k : g_kept_members) held += k.bytes->size();
  while (!g_kept_members.empty() && held + bytes > kKeptPacMembersMax) {
    auto oldest = std::min_element(
        g_kept_members.begin(), g_kept_members.end(),
        [](const KeptMember& a, const KeptMember& b) { return a.last_use < b.last_use; });
    held -= oldest->bytes->size();
    g_kept_members.erase(oldest);
  }
}

}  // namespace

std::shared_ptr<const std::vector<uint8_t>> ReadPacMemberKept(std::string_view archive,
                                                              std::string_view member_name) {
  platform::FileHandle file = platform::OpenDataFile(archive);
  if (!file) return nullptr;
  const std::optional<platform::FileStamp> stamp = platform::StampOfOpenFile(file.get());
  const std::string where = (platform::DataDir() / std::string(archive)).string();
  const std::string member = LowerName(member_name);
  if (stamp) {
    for (auto k = g_kept_members.begin(); k != g_kept_members.end(); ++k) {
      if (k->archive != where || k->member != member) continue;
      if (k->stamp == *stamp) {
        k->last_use = ++g_kept_uses;
        return k->bytes;
      }
      g_kept_members.erase(k);  // the archive has changed since
      break;
    }
  }
  std::vector<uint8_t> stored;
  if (ReadStoredFrom(file.get(), member_name, &stored) == 0) return nullptr;
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  UnpackPacMember(stored, bytes.get());
  if (stamp && bytes->size() >= kKeptPacMemberMin && bytes->size() <= kKeptPacMembersMax) {
    KeepRoomFor(bytes->size());
    g_kept_members.push_back({where, member, *stamp, bytes, ++g_kept_uses});
  }
  return bytes;
}

int32_t ReadPacMember(std::string_view archive, std::string_view member_name,
                      std::vector<uint8_t>* out) {
  if (!out) return 0;
  platform::FileHandle file = platform::OpenDataFile(archive);
  if (!file) return 0;
  return ReadPacMemberFrom(file.get(), member_name, out);
}

PacArchiveCheck CheckPacArchive(std::string_view archive) {
  PacArchiveCheck check;
  check.file = platform::CheckDataFile(archive);
  if (check.file.access == platform::DataFileAccess::kMissing) {
    check.state = PacArchiveState::kMissing;
    return check;
  }
  platform::FileHandle file = platform::OpenDataFile(archive);
  if (!file) {
    check.file = platform::CheckDataFile(archive);  // it changed since: say what it is now
    check.state = PacArchiveState::kUnreadable;
    return check;
  }
  std::vector<PacMemberInfo> members;
  if (!ReadPacDirectory(file.get(), &members)) check.state = PacArchiveState::kDamaged;
  return check;
}

void SayPacMemberUnusable(std::string_view archive, std::string_view member_name) {
  bool listed = false;
  if (platform::FileHandle file = platform::OpenDataFile(archive)) {
    std::vector<uint8_t> directory;
    std::vector<MemberExtent> extents;
    uint64_t file_size = 0;
    if (LoadDirectory(file.get(), &directory, &extents, &file_size) == DirectoryResult::kOk)
      for (size_t i = 0; i < extents.size() && !listed; ++i)
        listed =
            platform::SameNameNoCase(EntryName(directory.data() + i * kEntrySize), member_name);
  }
  SayArchiveMemberUnusable(archive, member_name, listed);
}
