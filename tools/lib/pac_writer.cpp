#include "tools/lib/pac_writer.h"

#include <stdexcept>

#include "platform/files.h"
#include "tools/lib/le_bytes.h"
#include "tools/lib/lzss_encoder.h"

namespace {

constexpr size_t kHeaderSize = 13;
constexpr size_t kEntrySize = 20;
constexpr size_t kNameSize = 16;

}  // namespace

bool IsValidPacMemberName(std::string_view name) {
  return !name.empty() && name.size() < kNameSize && name.find('\0') == std::string_view::npos;
}

std::vector<uint8_t> BuildPacMember(std::span<const uint8_t> data, bool stored) {
  if (data.size() > kPacMaxMemberSize) throw std::invalid_argument("member too large");
  std::vector<uint8_t> out;
  AppendText(out, stored ? "STOR" : "IEL1");
  AppendLe32(out, static_cast<uint32_t>(data.size()));
  if (stored) {
    AppendBytes(out, data);
  } else {
    AppendBytes(out, EncodeLzss(data));
  }
  return out;
}

std::vector<uint8_t> BuildPacArchive(const std::vector<PacMemberSource>& members) {
  for (const PacMemberSource& m : members)
    if (!IsValidPacMemberName(m.name))
      throw std::invalid_argument("member name does not fit an entry: " + m.name);
  std::vector<uint8_t> out;
  AppendText(out, "PAC_FILE");
  out.push_back(0);
  AppendLe32(out, static_cast<uint32_t>(members.size()));
  const size_t directory_at = out.size();
  out.resize(directory_at + kEntrySize * members.size(), 0);
  for (size_t i = 0; i < members.size(); ++i) {
    std::vector<uint8_t> data = BuildPacMember(members[i].data, members[i].stored);
    if (out.size() + data.size() > UINT32_MAX) throw std::invalid_argument("archive too large");
    const size_t entry = directory_at + kEntrySize * i;
    std::copy(members[i].name.begin(), members[i].name.end(), out.begin() + entry);
    // The offset names the data's position less 4.
    StoreLe32(out, entry + kNameSize, static_cast<uint32_t>(out.size() - 4));
    AppendBytes(out, data);
  }
  static_assert(kHeaderSize == 9 + 4);
  return out;
}

bool WritePacArchive(const std::filesystem::path& path,
                     const std::vector<PacMemberSource>& members) {
  std::vector<uint8_t> bytes = BuildPacArchive(members);
  return platform::WriteFileAtomic(path, bytes.data(), bytes.size());
}
