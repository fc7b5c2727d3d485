/*
 * Turns a two-byte Big5 code into a cell of one byte per pixel, 1 for ink and 0 for background.
 * Opening a rasteriser finds a face through fontconfig, maps its file and scales it with FreeType
 * so that ascent plus descent fill the cell height. Rendering converts the code to Unicode, draws
 * the glyph in monochrome and copies it into the cell, so it needs a successful open first. Mapped
 * files are shared between rasterisers, while each thread has its own code converter.
 */
#include "platform/glyph_raster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fcntl.h>
#include <iconv.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// The program's own fontconfig configuration, released at exit.
struct FontConfig {
  FcConfig* config = FcInitLoadConfigAndFonts();
  ~FontConfig() {
    if (config) FcConfigDestroy(config);
  }
};

}  // namespace

std::optional<FontFaceFile> FindFontFace(std::string_view family) {
  static FontConfig fonts;
  if (family.empty() || !fonts.config) return std::nullopt;
  std::string name(family);
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  // Both substitutions have to run before the match, which expects a pattern with the
  // configuration's rules and the defaults filled in.
  FcConfigSubstitute(fonts.config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(fonts.config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  std::optional<FontFaceFile> found;
  FcChar8* file = nullptr;
  FcChar8* matched_family = nullptr;
  int index = 0;
  // Only a face that really has the family asked for; fontconfig otherwise offers any font.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matched_family) == FcResultMatch; ++i) {
    // A face can carry several family names, for instance one per language, so the loop goes on
    // until one equals the request.
    if (FcStrCmpIgnoreCase(matched_family, reinterpret_cast<const FcChar8*>(name.c_str())) != 0)
      continue;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      // The file string belongs to the match, so the result is built before the match is
      // destroyed.
      found = FontFaceFile{reinterpret_cast<const char*>(file), index, name};
    }
    break;
  }
  FcPatternDestroy(match);
  return found;
}

namespace {

// One converter for the whole program: code page 950 to UTF-32LE.
struct Big5Converter {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  Big5Converter() { cd = iconv_open("UTF-32LE", "CP950"); }
  ~Big5Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

}  // namespace

// Gives 0 when there is no character. Two single-byte characters, such as 0x41 0x42, convert
// without error but fill 8 output bytes instead of 4, so they give 0 too.
char32_t Big5ToUnicode(uint8_t lead, uint8_t trail) {
  thread_local Big5Converter converter;
  if (converter.cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in_bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  unsigned char out_bytes[8] = {};
  char* in = in_bytes;
  size_t in_left = 2;
  char* out = reinterpret_cast<char*>(out_bytes);
  size_t out_left = sizeof out_bytes;
  // Puts the converter back in its initial state, so that a failed earlier call cannot affect this
  // one.
  iconv(converter.cd, nullptr, nullptr, nullptr, nullptr);
  size_t r = iconv(converter.cd, &in, &in_left, &out, &out_left);
  // A code that does not stand for exactly one character has none.
  if (r == static_cast<size_t>(-1) || in_left != 0 || sizeof out_bytes - out_left != 4) return 0;
  // Little-endian: 0xA4 0x40 comes out as 00 4E 00 00, which is U+4E00.
  return static_cast<char32_t>(out_bytes[0] | (out_bytes[1] << 8) | (out_bytes[2] << 16) |
                               (static_cast<uint32_t>(out_bytes[3]) << 24));
}

namespace {

// A face file mapped into memory once for every rasteriser that has it open: rasterisers on
// several threads then read the same pages instead of each mapping (and paging in) its own.
struct MappedFaceFile {
  void* data = MAP_FAILED;
  size_t size = 0;
  ~MappedFaceFile() {
    if (data != MAP_FAILED) munmap(data, size);
  }
};

// The table holds weak references, so a file is unmapped when its last rasteriser goes and mapped
// afresh at the next request. The lock is held through the mapping, so two threads asking for one
// path cannot both map it. Null when the file cannot be opened, is empty or is not a regular file.
std::shared_ptr<const MappedFaceFile> MapFaceFile(const std::filesystem::path& path) {
  static std::mutex lock;
  static std::map<std::filesystem::path, std::weak_ptr<const MappedFaceFile>> open;
  const std::lock_guard<std::mutex> hold(lock);
  if (auto mapped = open[path].lock()) return mapped;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  auto mapped = std::make_shared<MappedFaceFile>();
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    mapped->size = static_cast<size_t>(st.st_size);
    mapped->data = mmap(nullptr, mapped->size, PROT_READ, MAP_PRIVATE, fd, 0);
  }
  ::close(fd);
  if (mapped->data == MAP_FAILED) return nullptr;
  open[path] = mapped;
  return mapped;
}

}  // namespace

struct GlyphRasterizer::Impl {
  std::shared_ptr<const MappedFaceFile> file;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int baseline = 0;  // pixels from the top of the cell to the baseline

  // The face goes before the library that owns it. The mapping is a member, released only after
  // this body, because FreeType reads from it as long as the face lives.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

GlyphRasterizer::GlyphRasterizer() = default;
GlyphRasterizer::~GlyphRasterizer() = default;

bool GlyphRasterizer::IsOpen() const { return impl_ && impl_->face; }

bool GlyphRasterizer::Open(std::string_view family, int cell_height) {
  impl_.reset();
  if (cell_height < 1) return false;
  auto found = FindFontFace(family);
  if (!found) return false;
  return Open(*found, cell_height);
}

// Everything is set up in a local Impl and moved into place at the end, so a failure at any step
// leaves the rasteriser closed, without its former face.
bool GlyphRasterizer::Open(const FontFaceFile& face_file, int cell_height) {
  impl_.reset();
  if (cell_height < 1) return false;
  const FontFaceFile* found = &face_file;
  auto impl = std::make_unique<Impl>();
  if (FT_Init_FreeType(&impl->library) != 0) return false;
  impl->file = MapFaceFile(found->file);
  if (!impl->file ||
      FT_New_Memory_Face(impl->library, static_cast<const FT_Byte*>(impl->file->data),
                         static_cast<FT_Long>(impl->file->size), found->index, &impl->face) != 0) {
    impl->face = nullptr;
    return false;
  }
  FT_Face face = impl->face;
  if (!FT_IS_SCALABLE(face) && face->num_fixed_sizes == 0) return false;
  // The cell height is ascent plus descent, as the Windows metrics of the face give them.
  int ascent = face->ascender;
  // FreeType gives the descender as negative below the baseline; here it is a positive depth.
  int descent = -face->descender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  }
  int units = face->units_per_EM > 0 ? face->units_per_EM : 1024;
  if (ascent + descent <= 0) {
    ascent = units * 7 / 8;
    descent = units - ascent;
  }
  // With 1024 units, ascent 1000, descent 280 and a cell of 20, ppem is 20 * 1024 / 1280 = 16 and
  // the baseline 1000 * 16 / 1024 = 15.6, rounded to 16.
  int ppem =
      static_cast<int>(std::lround(static_cast<double>(cell_height) * units / (ascent + descent)));
  ppem = std::max(ppem, 1);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) return false;
  impl->baseline = static_cast<int>(std::lround(static_cast<double>(ascent) * ppem / units));
  impl_ = std::move(impl);
  return true;
}

bool GlyphRasterizer::Render(uint8_t lead, uint8_t trail, std::span<uint8_t> box, int width,
                             int height) {
  if (width <= 0 || height <= 0 || box.size() < static_cast<size_t>(width) * height) return false;
  // Cleared before the checks below, so a code without a glyph leaves a blank cell rather than the
  // previous picture.
  std::fill(box.begin(), box.begin() + static_cast<ptrdiff_t>(width) * height, 0);
  if (!IsOpen()) return false;
  char32_t ch = Big5ToUnicode(lead, trail);
  if (ch == 0) return false;
  FT_Face face = impl_->face;
  FT_UInt index = FT_Get_Char_Index(face, ch);
  if (index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
    return false;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  int left = face->glyph->bitmap_left;
  // With the baseline at 16 and a glyph reaching 14 pixels above it, the first bitmap row lands on
  // cell row 2. Parts outside the cell are clipped.
  int top = impl_->baseline - face->glyph->bitmap_top;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    int y = top + static_cast<int>(row);
    if (y < 0 || y >= height) continue;
    const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      int x = left + static_cast<int>(column);
      if (x < 0 || x >= width) continue;
      // Monochrome rows pack eight pixels to a byte, leftmost in the high bit: column 10 is byte
      // 1, mask 0x20.
      bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                     ? (line[column >> 3] & (0x80 >> (column & 7))) != 0
                     : line[column] >= 128;
      if (ink) box[static_cast<size_t>(y) * width + x] = 1;
    }
  }
  return true;
}

}  // namespace platform
