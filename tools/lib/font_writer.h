// Writes font files ("dat\font%02d.dat") for tests and demo data without any system font:
// every glyph is a small pattern made from its position, easy to tell apart on screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tools {

// The glyph data of the whole set at one size (13920 glyphs of size rows): glyph g is a box
// frame with the bits of g as a bar code inside; position 0 (the full-width space) is blank.
std::vector<uint8_t> MakeTestGlyphs(int32_t size);

// The bytes of a font file holding `glyphs` (the last, blank position is not packed).
std::vector<uint8_t> MakeFontFile(int32_t size, std::string_view face_name,
                                  const std::vector<uint8_t>& glyphs);

// Writes MakeFontFile(size, face, MakeTestGlyphs(size)) to path; false when it cannot.
bool WriteTestFontFile(const std::filesystem::path& path, int32_t size,
                       std::string_view face_name = "vostrim test");

}  // namespace tools
