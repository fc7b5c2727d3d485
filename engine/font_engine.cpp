#include "engine/font_engine.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "core/byte_reader.h"
#include "core/debug_messages.h"
#include "core/state_registry.h"
#include "platform/files.h"
#include "platform/glyph_raster.h"

std::array<FontSlot, kFontSlotCount> FontSlots;
FontTemplateRecord FontTemplate;

namespace {

// A built font file holds one cell per Big5 character: well under a megabyte at any size used.
constexpr size_t kMaxFontFileBytes = size_t{8} << 20;
constexpr const char* kDefaultFontFace = "AR PL UMing TW";

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kFontSlotCount; }

// Glyphs built this run whose font file could not be written, by size. Building takes seconds
// and the message window asks for the largest size once more: without a writable cache each
// size is still built only once a run.
std::array<std::vector<uint8_t>, kFontMaxGlyphSize + 1> UnwrittenBuilds;
[[maybe_unused]] const bool kStateListed =
    ListProgramState(FontSlots, FontTemplate, UnwrittenBuilds);

size_t GlyphBytes(int32_t size) {
  return static_cast<size_t>(size) * static_cast<size_t>(GetGlyphRowBytes(size));
}

void CopyFaceName(std::array<char, kFontFaceNameBytes>& to, std::string_view name) {
  to.fill(0);
  std::memcpy(to.data(), name.data(), std::min(name.size(), to.size() - 1));
}

// The game's name of a font file in a data folder, and the built file's place in the cache.
std::string DataFontName(int32_t size) {
  char name[32];
  std::snprintf(name, sizeof name, "dat\\font%02d.dat", size);
  return name;
}
std::filesystem::path CachedFontPath(int32_t size) {
  char name[32];
  std::snprintf(name, sizeof name, "font%02d.dat", size);
  std::filesystem::path cache = platform::CacheDir();
  return cache.empty() ? cache : cache / name;  // no cache folder: nothing is kept
}

// The two bytes of glyph position g, in the order the set is laid out.
void CodeOfPosition(int32_t g, uint8_t* lead, uint8_t* trail) {
  int32_t lead_index = g / 160, t = g % 160;
  *lead = static_cast<uint8_t>(lead_index < 38 ? 0xA1 + lead_index : 0xA3 + lead_index);
  *trail = static_cast<uint8_t>(t < 64 ? 0x40 + t : 0x60 + t);
}

// How many threads build one font size at most, and the glyphs a thread takes at a time.
constexpr int32_t kMaxBuildThreads = 8;
constexpr int32_t kGlyphsPerTake = 256;
int32_t BuildThreadLimit = 0;  // 0: as many as the processor has, up to kMaxBuildThreads

int32_t BuildThreads() {
  const int32_t cores = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  const int32_t limit = BuildThreadLimit > 0 ? BuildThreadLimit : kMaxBuildThreads;
  return std::clamp(std::min(cores, limit), 1, kMaxBuildThreads);
}

// Renders glyph positions taken from `next` into their cells (each cell size rows of row_bytes,
// ink set where the character drawn white on black into the top-left (size + 3) x size box
// lights a pixel of the cell's width). False when this thread could not open the face.
bool RenderGlyphs(const platform::FontFaceFile& face, int32_t size, std::atomic<int32_t>& next,
                  uint8_t* cells) {
  platform::GlyphRasterizer rasterizer;
  if (!rasterizer.Open(face, size)) return false;
  const int32_t row_bytes = GetGlyphRowBytes(size);
  const size_t glyph_bytes = GlyphBytes(size);
  const int32_t width = size + 3;
  const int32_t columns = std::min(width, row_bytes * 8);
  std::vector<uint8_t> box(static_cast<size_t>(width) * static_cast<size_t>(size));
  for (int32_t from = next.fetch_add(kGlyphsPerTake); from < kFontGlyphCount - 1;
       from = next.fetch_add(kGlyphsPerTake)) {
    const int32_t to = std::min(from + kGlyphsPerTake, kFontGlyphCount - 1);
    for (int32_t g = from; g < to; ++g) {
      uint8_t lead, trail;
      CodeOfPosition(g, &lead, &trail);
      if (!rasterizer.Render(lead, trail, box, width, size)) continue;
      uint8_t* glyph = cells + static_cast<size_t>(g) * glyph_bytes;
      for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < columns; ++x)
          if (box[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)])
            glyph[y * row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return true;
}

// Every glyph of one size but the last position, rendered by a short-lived pool of threads
// that is joined before this returns. A first start builds three sizes of almost 14 000
// characters each, seconds of work on one core while the window stands still; the threads
// share nothing but the counter of the next glyphs to take and write disjoint cells, so the
// glyphs are the same however many threads there are. The game's only lasting thread stays
// the music stream's worker.
bool RenderAllGlyphs(const platform::FontFaceFile& face, int32_t size, uint8_t* cells) {
  std::atomic<int32_t> next{0};
  std::atomic<bool> opened{true};
  auto work = [&] {
    if (!RenderGlyphs(face, size, next, cells)) opened = false;
  };
  std::vector<std::thread> pool;
  for (int32_t k = 1; k < BuildThreads(); ++k) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return opened;
}

// Writes a built font file: header, then the packed glyphs of every position but the last.
std::vector<uint8_t> FontFileBytes(int32_t size, const std::array<char, kFontFaceNameBytes>& face,
                                   std::span<const uint8_t> glyphs) {
  size_t packed_glyphs = GlyphBytes(size) * (kFontGlyphCount - 1);
  std::vector<uint8_t> packed =
      PackFontData(glyphs.subspan(0, std::min(packed_glyphs, glyphs.size())));
  std::vector<uint8_t> file(kFontFileHeaderBytes + packed.size());
  file[0] = kFontGlyphCount & 0xFF;
  file[1] = kFontGlyphCount >> 8;
  file[2] = static_cast<uint8_t>(size);
  std::memcpy(&file[3], face.data(), kFontFaceNameBytes);
  file[3 + kFontFaceNameBytes - 1] = 0;
  uint32_t length = static_cast<uint32_t>(packed.size());
  for (int i = 0; i < 4; ++i) file[35 + i] = static_cast<uint8_t>(length >> (8 * i));
  std::copy(packed.begin(), packed.end(), file.begin() + kFontFileHeaderBytes);
  return file;
}

// The font file each slot's glyphs were last read from, while nothing else has changed them:
// the same file taken into the same slot again (the message window loads its size on its own
// just before the three game fonts are loaded) is not read and unpacked a second time.
struct SlotSource {
  std::filesystem::path path;
  platform::FileStamp stamp;
  const uint8_t* glyphs = nullptr;  // the slot's glyph buffer as the load left it
  size_t glyph_bytes = 0;
  int32_t size = 0;
  int32_t glyph_count = 0;
  std::array<char, kFontFaceNameBytes> face_name{};
};
std::array<std::optional<SlotSource>, kFontSlotCount> g_slot_source;
[[maybe_unused]] const bool kSlotSourcesListed = ListProgramState(g_slot_source);

void ForgetSlotSource(int32_t slot) {
  if (ValidSlot(slot)) g_slot_source[static_cast<size_t>(slot)].reset();
}

// Takes a font file into the slot: true when the file was taken (also one whose size byte
// names a size without glyphs, which leaves the slot with that size and its old glyphs), false
// when it is no font file of the whole Big5 set and is to be built again.
// A font file read and unpacked (readable is false when its bytes could not be read).
struct FontFileRead {
  bool readable = false;
  FontFileResult result = FontFileResult::kBroken;
  FontFileContent content;
};

FontFileRead ReadFontFileAt(const std::filesystem::path& path) {
  FontFileRead read;
  const auto bytes = platform::ReadFileBytes(path, kMaxFontFileBytes);
  if (!bytes) return read;
  read.readable = true;
  read.result = ReadFontFile(*bytes, &read.content);
  return read;
}

// Font files being read on threads of their own, each with the file as it was when its read
// began.
struct FontFileAhead {
  std::filesystem::path path;
  platform::FileStamp stamp;
  std::future<FontFileRead> read;
};
std::vector<FontFileAhead> g_files_ahead;
[[maybe_unused]] const bool kFilesAheadListed = ListProgramState(g_files_ahead);

// The file's read ahead when one was begun on the file as it is now; nothing otherwise (the
// read is let go either way).
std::optional<FontFileRead> TakeFileReadAhead(const std::filesystem::path& path,
                                              const std::optional<platform::FileStamp>& stamp) {
  auto it = std::find_if(g_files_ahead.begin(), g_files_ahead.end(),
                         [&](const FontFileAhead& a) { return a.path == path; });
  if (it == g_files_ahead.end()) return std::nullopt;
  FontFileAhead ahead = std::move(*it);
  g_files_ahead.erase(it);
  FontFileRead read = ahead.read.get();
  if (!stamp || ahead.stamp != *stamp) return std::nullopt;
  return read;
}

// The file LoadFont tries first for a size: the data folder's own, else the cache's.
std::optional<std::filesystem::path> FirstFontFile(int32_t size) {
  if (auto path = platform::ResolveDataPath(DataFontName(size))) return path;
  std::filesystem::path cached = CachedFontPath(size);
  std::error_code ec;
  if (std::filesystem::is_regular_file(cached, ec)) return cached;
  return std::nullopt;
}

bool TryLoadFontFile(const std::filesystem::path& path, int32_t slot) {
  FontSlot& slot_record = FontSlots[static_cast<size_t>(slot)];
  std::optional<SlotSource>& source = g_slot_source[static_cast<size_t>(slot)];
  const std::optional<platform::FileStamp> stamp = platform::StampOfFile(path);
  if (stamp && source && source->path == path && source->stamp == *stamp &&
      source->glyphs == slot_record.glyph_data.data() &&
      source->glyph_bytes == slot_record.glyph_data.size()) {
    slot_record.size = source->size;
    slot_record.glyph_count = source->glyph_count;
    FontTemplate.face_name = source->face_name;
    return true;
  }
  source.reset();
  std::optional<FontFileRead> read = TakeFileReadAhead(path, stamp);
  if (!read) read = ReadFontFileAt(path);
  if (!read->readable) return false;
  FontFileContent& content = read->content;
  const FontFileResult result = read->result;
  if (result == FontFileResult::kBroken) {
    DebugPrint("font file %s is not a whole font file; it is built again\n", path.c_str());
    return false;
  }
  FontSlot& s = FontSlots[static_cast<size_t>(slot)];
  // The file's size byte stands, whatever size was asked for.
  s.size = content.size;
  s.glyph_count = content.glyph_count;
  FontTemplate.face_name = content.face_name;
  if (result == FontFileResult::kSizeError) {
    DebugPrint("Font Size Error\n");
    return true;
  }
  s.glyph_data = std::move(content.glyph_data);
  if (stamp)
    source = SlotSource{path, *stamp, s.glyph_data.data(), s.glyph_data.size(), s.size,
                        s.glyph_count, FontTemplate.face_name};
  return true;
}

// Draws only inside the destination.
struct Target {
  uint16_t* pixels;
  int64_t pitch;
  int64_t height;
  void Plot(int64_t x, int64_t y, uint16_t colour) const {
    if (x < 0 || y < 0 || x >= pitch || y >= height) return;
    pixels[y * pitch + x] = colour;
  }
  void Block(int64_t x, int64_t y, uint16_t colour) const {
    Plot(x, y, colour);
    Plot(x + 1, y, colour);
    Plot(x, y + 1, colour);
    Plot(x + 1, y + 1, colour);
  }
};

void ComputeRowColours(FontSlot& s) {
  int32_t rows = std::min<int32_t>(s.size, static_cast<int32_t>(s.row_colours.size()));
  if (!(s.flags & kFontGradient)) {
    std::fill(s.row_colours.begin(), s.row_colours.begin() + rows, s.text_colour);
    return;
  }
  auto channel = [](uint16_t c, uint16_t mask, uint8_t pos) {
    return static_cast<int32_t>((c & mask) >> pos);
  };
  const auto& f = PixelFormat;
  int32_t tr = channel(s.text_colour, f.RedMask, f.RedPos);
  int32_t tg = channel(s.text_colour, f.GreenMask, f.GreenPos);
  int32_t tb = s.text_colour & f.BlueMask;
  int32_t sr = channel(s.second_colour, f.RedMask, f.RedPos);
  int32_t sg = channel(s.second_colour, f.GreenMask, f.GreenPos);
  int32_t sb = s.second_colour & f.BlueMask;
  for (int32_t r = 0; r < rows; ++r) {
    int32_t red = tr + (sr - tr) * r / s.size;
    int32_t green = tg + (sg - tg) * r / s.size;
    int32_t blue = tb + (sb - tb) * r / s.size;
    s.row_colours[static_cast<size_t>(r)] =
        static_cast<uint16_t>((red << f.RedPos) | (green << f.GreenPos) | blue);
  }
}

// Calls ink(x, y, row) for every set glyph bit of the text, in character, row and bit order;
// (x, y) is the pixel at single size and the top-left of the 2 x 2 block at double size.
template <typename Ink>
void ForEachInk(const FontSlot& s, std::string_view text, int64_t x, int64_t y, int scale,
                Ink ink) {
  int32_t row_bytes = GetGlyphRowBytes(s.size);
  size_t glyph_bytes = GlyphBytes(s.size);
  size_t units = text.size() / 2;
  for (size_t k = 0; k < units; ++k) {
    uint8_t first = static_cast<uint8_t>(text[2 * k]);
    uint8_t second = static_cast<uint8_t>(text[2 * k + 1]);
    uint32_t code = first == 0x20 ? 0xA140u : (static_cast<uint32_t>(first) << 8) | second;
    int32_t g = GetGlyphPosition(code);
    int64_t cx = x + static_cast<int64_t>(k) * s.size * scale;
    size_t base = static_cast<size_t>(g) * glyph_bytes;
    if (g >= s.glyph_count || base + glyph_bytes > s.glyph_data.size()) continue;
    const uint8_t* glyph = s.glyph_data.data() + base;
    for (int32_t r = 0; r < s.size; ++r) {
      for (int32_t b = 0; b < row_bytes; ++b) {
        uint8_t bits = glyph[r * row_bytes + b];
        if (!bits) continue;
        for (int bit = 0; bit < 8; ++bit) {
          if (bits & (0x80 >> bit))
            ink(cx + static_cast<int64_t>(b * 8 + bit) * scale, y + static_cast<int64_t>(r) * scale,
                r);
        }
      }
    }
  }
}

void VFormat(char (&buffer)[kFontTextBytes], const char* format, va_list args) {
  buffer[0] = 0;
  if (format) std::vsnprintf(buffer, sizeof buffer, format, args);
}

}  // namespace

std::string FontBuilderFaceName() {
  const char* face = std::getenv("VOSTRIM_FONT_FACE");
  return face && *face ? face : kDefaultFontFace;
}

int32_t GetGlyphRowBytes(int32_t size) {
  if (size < 1) return 0;
  if (size <= 8) return 1;
  if (size <= 16) return 2;
  if (size <= 24) return 3;
  if (size <= 32) return 4;
  return 0;
}

int32_t GetGlyphPosition(uint32_t code) {
  uint32_t lead = (code >> 8) & 0xFF, trail = code & 0xFF;
  if (code > 0xFFFF) return 0;
  int32_t base;
  if (lead >= 0xA1 && lead <= 0xC6)
    base = static_cast<int32_t>(lead - 0xA1) * 160;
  else if (lead >= 0xC9 && lead <= 0xF9)
    base = static_cast<int32_t>(lead - 0xA3) * 160;
  else
    return 0;
  if (trail >= 0x40 && trail <= 0x7F) return base + static_cast<int32_t>(trail - 0x40);
  if (trail >= 0xA0) return base + static_cast<int32_t>(trail - 0x60);
  return 0;
}

std::vector<uint8_t> PackFontData(std::span<const uint8_t> data) {
  std::vector<uint8_t> out;
  out.reserve(data.size() / 2 * 3 + 3);
  size_t i = 0;
  while (i < data.size()) {
    uint8_t b = data[i];
    size_t run = 1;
    while (i + run < data.size() && data[i + run] == b && run < 256) ++run;
    if (run >= 2) {
      out.push_back(b);
      out.push_back(b);
      out.push_back(static_cast<uint8_t>(run - 1));
    } else {
      out.push_back(b);
    }
    i += run;
  }
  return out;
}

namespace {

// Where the literal bytes from `from` on end: the first byte followed by its own value (the
// start of a run), or the end of the data. Eight neighbour pairs are compared at a time.
size_t LiteralEnd(std::span<const uint8_t> packed, size_t from) {
  const uint8_t* p = packed.data();
  const size_t n = packed.size();
  size_t k = from;
  for (; k + 8 < n; k += 8) {
    uint64_t here = 0, next = 0;
    std::memcpy(&here, p + k, 8);
    std::memcpy(&next, p + k + 1, 8);
    const uint64_t x = here ^ next;  // a zero byte where a byte equals the one after it
    const uint64_t zero = (x - 0x0101010101010101u) & ~x & 0x8080808080808080u;
    if (zero != 0) return k + static_cast<size_t>(std::countr_zero(zero)) / 8;
  }
  for (; k + 1 < n; ++k)
    if (p[k] == p[k + 1]) return k;
  return n;
}

// Short literals and runs are written sixteen bytes at a time while the input left after them
// surely writes the bytes past their end again: any 64 bytes give 21 items at least, each at
// least one byte (or fill the output to its end first).
constexpr size_t kInputCoveringWideWrites = 64;

}  // namespace

bool UnpackFontData(std::span<const uint8_t> packed, std::span<uint8_t> out) {
  size_t in = 0, at = 0;
  while (in < packed.size()) {
    // Literals, a stretch at a time.
    const size_t literals = LiteralEnd(packed, in) - in;
    const size_t room = out.size() - at;
    if (literals <= 16 && room >= 16 && packed.size() - in >= 16 + kInputCoveringWideWrites)
      std::memcpy(out.data() + at, packed.data() + in, 16);
    else if (const size_t n = std::min(literals, room); n != 0)  // an empty output has no data
      std::memcpy(out.data() + at, packed.data() + in, n);
    if (literals > room) return false;
    at += literals;
    in += literals;
    if (in >= packed.size()) break;
    // A run: the byte twice, then the count less one.
    const uint8_t b = packed[in];
    if (in + 2 >= packed.size()) return false;  // the run's count is missing
    size_t count = static_cast<size_t>(packed[in + 2]) + 1;
    if (count > out.size() - at) {
      std::fill(out.begin() + static_cast<ptrdiff_t>(at), out.end(), b);
      return false;
    }
    if (count <= 16 && out.size() - at >= 16 && packed.size() - in >= 3 + kInputCoveringWideWrites)
      std::memset(out.data() + at, b, 16);
    else
      std::fill_n(out.begin() + static_cast<ptrdiff_t>(at), count, b);
    at += count;
    in += 3;
  }
  return true;
}

FontFileResult ReadFontFile(std::span<const uint8_t> file, FontFileContent* out) {
  if (!out || file.size() < kFontFileHeaderBytes) return FontFileResult::kBroken;
  ByteReader head(file);
  const int32_t count = head.U16();
  if (count != kFontGlyphCount) return FontFileResult::kBroken;
  out->glyph_count = count;
  out->size = head.U8();
  std::span<const uint8_t> face_name = head.Bytes(kFontFaceNameBytes);
  std::memcpy(out->face_name.data(), face_name.data(), kFontFaceNameBytes);
  out->face_name.back() = 0;
  if (GetGlyphRowBytes(out->size) == 0) return FontFileResult::kSizeError;
  const uint32_t length = head.U32();
  if (length > file.size() - kFontFileHeaderBytes) return FontFileResult::kBroken;
  out->glyph_data.assign(static_cast<size_t>(count) * GlyphBytes(out->size), 0);
  return UnpackFontData(file.subspan(kFontFileHeaderBytes, length), out->glyph_data)
             ? FontFileResult::kOk
             : FontFileResult::kBroken;
}

void InitFontFace() {
  FontTemplate = FontTemplateRecord{};
  CopyFaceName(FontTemplate.face_name, FontBuilderFaceName());
  for (FontSlot& s : FontSlots) {
    s.size = 0;
    s.flags = 0;
    s.glyph_count = 0;
    s.glyph_data.clear();
    s.glyph_data.shrink_to_fit();
  }
  for (std::vector<uint8_t>& glyphs : UnwrittenBuilds) glyphs = {};
  for (int32_t slot = 0; slot < kFontSlotCount; ++slot) ForgetSlotSource(slot);
  DropFontFilesReadAhead();
}

void ReadFontFilesAhead(std::span<const int32_t> sizes) {
  for (int32_t size : sizes) {
    const std::optional<std::filesystem::path> path = FirstFontFile(size);
    if (!path) continue;
    const std::optional<platform::FileStamp> stamp = platform::StampOfFile(*path);
    if (!stamp) continue;
    const bool begun = std::any_of(g_files_ahead.begin(), g_files_ahead.end(),
                                   [&](const FontFileAhead& a) { return a.path == *path; });
    if (begun) continue;
    g_files_ahead.push_back(
        {*path, *stamp, std::async(std::launch::async, ReadFontFileAt, *path)});
  }
}

void DropFontFilesReadAhead() { g_files_ahead.clear(); }  // each waits for its thread

void LoadFont(int32_t slot, int32_t size) {
  if (!ValidSlot(slot)) return;
  // A data folder may carry its own fonts; built ones live in the cache.
  bool found_any = false;
  if (auto path = platform::ResolveDataPath(DataFontName(size))) {
    found_any = true;
    if (TryLoadFontFile(*path, slot)) return;
  }
  std::filesystem::path cached = CachedFontPath(size);
  std::error_code ec;
  if (std::filesystem::is_regular_file(cached, ec)) {
    found_any = true;
    if (TryLoadFontFile(cached, slot)) return;
  }
  const bool built_size = size >= 0 && size < static_cast<int32_t>(UnwrittenBuilds.size());
  if (!found_any && built_size && !UnwrittenBuilds[static_cast<size_t>(size)].empty()) {
    // Built earlier this run: the slot is left as that build left it (its size not set).
    FontSlot& s = FontSlots[static_cast<size_t>(slot)];
    ForgetSlotSource(slot);
    s.glyph_data = UnwrittenBuilds[static_cast<size_t>(size)];
    s.glyph_count = kFontGlyphCount;
    CopyFaceName(FontTemplate.face_name, FontBuilderFaceName());
    return;
  }
  if (!found_any) {
    DebugPrint("'font%02d.dat'見つかりません。今からフォントを作成します。\n", size);
    DebugPrint("しばらくおまちください。\n");
  }
  BuildFontFile(slot, size, FontBuilderFaceName().c_str());
}

void BuildFontFile(int32_t slot, int32_t size, const char* face_name) {
  if (!ValidSlot(slot) || size < 1 || size > kFontMaxGlyphSize) return;
  FontSlot& s = FontSlots[static_cast<size_t>(slot)];
  ForgetSlotSource(slot);
  CopyFaceName(FontTemplate.face_name, face_name ? face_name : "");
  FontTemplate.height = size;
  FontTemplate.weight = 500;
  size_t glyph_bytes = GlyphBytes(size);
  s.glyph_data.assign(glyph_bytes * kFontGlyphCount, 0);
  s.glyph_count = kFontGlyphCount;
  auto not_built = [&] {
    // Without the face every glyph would be blank: nothing is written, so a later start
    // builds again once the face is there.
    DebugPrint("font face '%s' is not installed; font%02d.dat is not built\n",
               FontTemplate.face_name.data(), size);
  };
  const std::optional<platform::FontFaceFile> face =
      platform::FindFontFace(FontTemplate.face_name.data());
  if (!face) return not_built();
  // The glyphs are drawn as the work surface would take them; a work surface that cannot be
  // locked stops the build as it would stop drawing into it.
  SurfaceDesc desc;
  if (LockSurface(WorkSurface, &desc) != 0) return;
  UnlockSurface(WorkSurface);
  if (!RenderAllGlyphs(*face, size, s.glyph_data.data())) {
    s.glyph_data.assign(glyph_bytes * kFontGlyphCount, 0);
    return not_built();
  }
  std::vector<uint8_t> file = FontFileBytes(size, FontTemplate.face_name, s.glyph_data);
  if (!platform::WriteFileAtomic(CachedFontPath(size), file.data(), file.size())) {
    DebugPrint("無法產生字型。\n");
    UnwrittenBuilds[static_cast<size_t>(size)] = s.glyph_data;
    return;
  }
  s.size = size;
}

int32_t SetFontBuildThreads(int32_t threads) {
  const int32_t was = BuildThreadLimit;
  BuildThreadLimit = std::max(threads, 0);
  return was;
}

void SetupFont(int32_t slot, const FontSlot& record) {
  if (!ValidSlot(slot) || record.size < 1 || record.size > 64) return;
  FontSlot& s = FontSlots[static_cast<size_t>(slot)];
  s.size = record.size;
  s.text_colour = record.text_colour;
  s.second_colour = record.second_colour;
  s.shadow_colour = record.shadow_colour;
  s.flags = record.flags;
}

void SetFontColors(int32_t slot, const FontSlot& record) {
  if (!ValidSlot(slot)) return;
  FontSlot& s = FontSlots[static_cast<size_t>(slot)];
  s.text_colour = record.text_colour;
  s.second_colour = record.second_colour;
  s.shadow_colour = record.shadow_colour;
}

uint16_t SetFontColor(int32_t slot, uint16_t colour) {
  if (!ValidSlot(slot)) return 0;
  FontSlot& s = FontSlots[static_cast<size_t>(slot)];
  uint16_t previous = s.text_colour;
  s.text_colour = colour;
  return previous;
}

int32_t SetFontShadowColor(int32_t slot, uint16_t colour) {
  if (!ValidSlot(slot)) return -1;
  FontSlot& s = FontSlots[static_cast<size_t>(slot)];
  int32_t previous = (s.flags & kFontShadow) ? s.shadow_colour : -1;
  s.shadow_colour = colour;
  s.flags |= kFontShadow;
  return previous;
}

int32_t SetFontEdgeColor(int32_t slot, uint16_t colour) {
  if (!ValidSlot(slot)) return -1;
  FontSlot& s = FontSlots[static_cast<size_t>(slot)];
  int32_t previous = (s.flags & kFontGradient) ? s.second_colour : -1;
  s.second_colour = colour;
  s.flags |= kFontGradient;
  return previous;
}

void SetFontDoubleSize(int32_t slot) {
  if (ValidSlot(slot)) FontSlots[static_cast<size_t>(slot)].flags |= kFontDoubleSize;
}

void ClearFontFlags(int32_t slot, uint32_t mask) {
  if (ValidSlot(slot)) FontSlots[static_cast<size_t>(slot)].flags &= ~mask;
}

void FreeFontSlot(int32_t slot) {
  if (!ValidSlot(slot)) return;
  FontSlot& s = FontSlots[static_cast<size_t>(slot)];
  ForgetSlotSource(slot);
  s.glyph_data.clear();
  s.glyph_data.shrink_to_fit();
  s.size = 0;
}

void FreeFonts() {
  for (int32_t slot = 0; slot < kFontSlotCount; ++slot) FreeFontSlot(slot);
}

void DrawFontString(uint16_t* pixels, int32_t x, int32_t y, int32_t pitch, int32_t height,
                    int32_t slot, Big5View big5) {
  if (!ValidSlot(slot)) return;
  std::string_view text = big5.view();
  FontSlot& s = FontSlots[static_cast<size_t>(slot)];
  if (GetGlyphRowBytes(s.size) == 0) return;
  ComputeRowColours(s);
  if (!pixels || pitch <= 0 || height <= 0 || s.glyph_data.empty()) return;
  text = text.substr(0, std::min(text.size(), kFontTextBytes - 1));
  const Target t{pixels, pitch, height};
  const auto& rows = s.row_colours;
  uint16_t shadow = s.shadow_colour;
  auto plain = [&](int64_t px, int64_t py, int r) { t.Plot(px, py, rows[r]); };
  auto blocks = [&](int64_t px, int64_t py, int r) { t.Block(px, py, rows[r]); };
  // Any value with the double-size bit draws at double size, whatever other bits it has.
  uint32_t mode = s.flags & ~kFontGradient;
  if (mode & kFontDoubleSize) mode = kFontDoubleSize;
  switch (mode) {
    case 0:
      ForEachInk(s, text, x, y, 1, plain);
      break;
    case kFontShadow:
      ForEachInk(s, text, x, y, 1, [&](int64_t px, int64_t py, int r) {
        t.Plot(px + 1, py + 1, shadow);
        t.Plot(px, py, rows[r]);
      });
      break;
    case kFontOutline:
    case kFontOutline | kFontShadow: {
      bool low_shadow = (s.flags & kFontShadow) != 0;
      ForEachInk(s, text, x, y, 1, [&](int64_t px, int64_t py, int) {
        t.Plot(px - 1, py, shadow);
        t.Plot(px + 1, py, shadow);
        t.Plot(px, py - 1, shadow);
        t.Plot(px, py + 1, shadow);
        if (low_shadow) t.Plot(px + 1, py + 2, shadow);
      });
      ForEachInk(s, text, x, y, 1, plain);
      break;
    }
    case kFontDoubleSize:
      if ((s.flags & (kFontOutline | kFontShadow)) == (kFontOutline | kFontShadow))
        s.flags &= ~kFontShadow;
      if (s.flags & kFontOutline) {
        ForEachInk(s, text, x, y, 2, [&](int64_t px, int64_t py, int) {
          t.Block(px - 2, py, shadow);
          t.Block(px + 2, py, shadow);
          t.Block(px, py - 2, shadow);
          t.Block(px, py + 2, shadow);
        });
        ForEachInk(s, text, x, y, 2, blocks);
      } else if (s.flags & kFontShadow) {
        ForEachInk(s, text, x, y, 2, [&](int64_t px, int64_t py, int r) {
          t.Block(px, py, rows[r]);
          t.Block(px + 2, py + 2, shadow);
        });
      } else {
        ForEachInk(s, text, x, y, 2, blocks);
      }
      break;
    default:
      break;  // no other combination draws anything
  }
}

void DrawFontText(uint16_t* pixels, int32_t x, int32_t y, int32_t pitch, int32_t height,
                  int32_t slot, const char* format, ...) {
  char text[kFontTextBytes];
  va_list args;
  va_start(args, format);
  VFormat(text, format, args);
  va_end(args);
  DrawFontString(pixels, x, y, pitch, height, slot, Big5View::FromBytes(text));
}

void DrawFontTextOnSurface(Surface* surface, int32_t x, int32_t y, int32_t slot, const char* format,
                           ...) {
  char text[kFontTextBytes];
  va_list args;
  va_start(args, format);
  VFormat(text, format, args);
  va_end(args);
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  DrawFontString(desc.pixels, x, y, desc.pitch / 2, desc.height, slot, Big5View::FromBytes(text));
  UnlockSurface(surface);
}
