// Rendering of single Big5 characters with an installed Traditional Chinese face (FreeType,
// the face found through fontconfig), for building the game's 1-bit font files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The file and face index that fontconfig gives for a family name. Nothing when no installed
// face carries that family (fontconfig's nearest substitute does not count).
struct FontFaceFile {
  std::filesystem::path file;
  int index = 0;
  std::string family;
};
std::optional<FontFaceFile> FindFontFace(std::string_view family);

// The Unicode character of a Big5 (code page 950) double-byte code; 0 when it has none. Each
// thread converts with a converter of its own.
char32_t Big5ToUnicode(uint8_t lead, uint8_t trail);

// One face opened at one text height. The height is the character cell's height, as the
// desktop's text functions take it: ascent plus descent come to `cell_height` pixels, so the
// em square is a little smaller.
class GlyphRasterizer {
 public:
  GlyphRasterizer();
  ~GlyphRasterizer();
  GlyphRasterizer(const GlyphRasterizer&) = delete;
  GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

  // False when the family is not installed or the face cannot be opened.
  bool Open(std::string_view family, int cell_height);
  // The same with the face file already found (FindFontFace), so that several rasterisers on
  // several threads can open one face without asking fontconfig each.
  bool Open(const FontFaceFile& face, int cell_height);
  bool IsOpen() const;

  // Draws the character as one line of text at the top-left corner of a box `width` x `height`
  // pixels: one byte per pixel, rows top to bottom, 1 for ink and 0 for background. The box is
  // cleared first; ink outside it is cut off. False (and a blank box) when the code has no
  // character or the face has no glyph for it.
  bool Render(uint8_t lead, uint8_t trail, std::span<uint8_t> box, int width, int height);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
