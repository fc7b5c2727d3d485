/*
 * Builds font files out of generated patterns. The glyph bitmaps are drawn into one flat buffer,
 * glyph after glyph and row after row; that buffer is packed behind a small header of count, size,
 * face name and packed length, and the result goes to disk in a single write.
 */
#include "tools/lib/font_writer.h"

#include <algorithm>
#include <fstream>

#include "engine/font_engine.h"

namespace tools {

std::vector<uint8_t> MakeTestGlyphs(int32_t size) {
  int32_t row_bytes = GetGlyphRowBytes(size);
  size_t glyph_bytes = static_cast<size_t>(size) * row_bytes;
  std::vector<uint8_t> glyphs(glyph_bytes * kFontGlyphCount, 0);
  if (row_bytes == 0) return glyphs;
  auto set = [&](int32_t g, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= size - 1 || y >= size - 1) return;  // keep a column and row clear
    // Rows start on a byte boundary with the leftmost pixel in the top bit: x = 10 is bit 0x20 of
    // the row's second byte.
    glyphs[static_cast<size_t>(g) * glyph_bytes + y * row_bytes + x / 8] |=
        static_cast<uint8_t>(0x80 >> (x % 8));
  };
  for (int32_t g = 1; g < kFontGlyphCount - 1; ++g) {
    int32_t last = size - 2;
    for (int32_t i = 0; i <= last; ++i) {
      set(g, i, 0);
      set(g, i, last);
      set(g, 0, i);
      set(g, last, i);
    }
    // Fourteen bits of the position as bars, two columns each, from the left.
    for (int32_t bit = 0; bit < 14; ++bit) {
      if (!((g >> bit) & 1)) continue;
      // Bits 0-6 go in the upper half, 7-13 in the lower: g = 129 has bits 0 and 7, so both its
      // bars stand in column 2.
      int32_t column = 2 + (bit % 7) * 2;
      int32_t top = bit < 7 ? 2 : size / 2;
      for (int32_t y = top; y < top + (size - 4) / 2 - 1; ++y) set(g, column, y);
    }
  }
  return glyphs;
}

std::vector<uint8_t> MakeFontFile(int32_t size, std::string_view face_name,
                                  const std::vector<uint8_t>& glyphs) {
  size_t glyph_bytes = static_cast<size_t>(size) * GetGlyphRowBytes(size);
  // The minimum keeps a short buffer from being read past its end.
  size_t packed_bytes = std::min(glyphs.size(), glyph_bytes * (kFontGlyphCount - 1));
  std::vector<uint8_t> packed = PackFontData(std::span<const uint8_t>(glyphs.data(), packed_bytes));
  std::vector<uint8_t> file;
  file.push_back(kFontGlyphCount & 0xFF);
  file.push_back(kFontGlyphCount >> 8);
  file.push_back(static_cast<uint8_t>(size));
  // The last byte of this fixed-width field stays 0, so a longer name is cut.
  for (size_t i = 0; i < kFontFaceNameBytes; ++i)
    file.push_back(i < face_name.size() && i + 1 < kFontFaceNameBytes
                       ? static_cast<uint8_t>(face_name[i])
                       : 0);
  uint32_t length = static_cast<uint32_t>(packed.size());
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(length >> (8 * i)));
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

bool WriteTestFontFile(const std::filesystem::path& path, int32_t size,
                       std::string_view face_name) {
  std::vector<uint8_t> file = MakeFontFile(size, face_name, MakeTestGlyphs(size));
  std::error_code ec;
  // The stream creates no directories itself; an error here is ignored, as the open below then
  // fails.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

}  // namespace tools
