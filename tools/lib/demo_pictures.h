// The demo's screen pictures, drawn by rule rather than stored: the world-map picture
// "move00.bmp" (sea, land around the places, mountains, the roads between connected places and
// a mark on every place) with its companion "move01.bmp", the window-frame sheet "win.bmp", the
// digit sheet "Hdigit.bmp" and the 8x8 debug font "dmoji.bmp". Each is an 8-bit BMP in the form
// the game's loaders read.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

// The world picture: 576x448, the whole view of the world-map screen, its pixel (x, y) under
// the place whose marker position is (x, y).
std::vector<uint8_t> WorldMapPicture();
// The second world-map picture, loaded and released with the first and never drawn.
std::vector<uint8_t> WorldMapSecondPicture();
// 24x24: nine 8x8 frame tiles, a gold line with a dark line inside it, index 0 transparent.
std::vector<uint8_t> WindowSheetPicture();
// 300x32: large digits (12x20 cells from (0, 0)) and small ones (10x12 from (0, 20)), and the
// other glyphs the screens draw from the sheet (the gold mark, the colon, the level marks, the
// play-time label, the dash, the decimal point, the slash and the brackets), drawn in palette
// entry 17, which the colour rows recolour.
std::vector<uint8_t> DigitSheetPicture();
// 8 rows high: the characters 32 to 96 in 8x8 cells from column 88 on, five dots wide and seven
// high at the cell's top left, in palette entry 10, the ink the debug text recolours.
constexpr int32_t kDebugFontFirstColumn = 88;
constexpr uint8_t kDebugFontInk = 10;
std::vector<uint8_t> DebugFontPicture();

// All five as "grpdata.pac" members.
std::vector<PacMemberSource> DemoScreenPictures();

}  // namespace tools
