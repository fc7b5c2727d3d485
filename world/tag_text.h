// The tag language of every displayed text and its drawing at once, and the 14 text colours.
//
// A text is a NUL-terminated Big5 string of at most 256 bytes read. Bytes of 128 and above start
// a double-byte character in a 20x24 cell; byte 10 and the pair backslash-"n" start a new line;
// "<" and a letter open a tag (c colour, d number in digit sprites, w writing speed, g shake,
// z double size; others do nothing), ">" closes the innermost one; at most 15 are open. Every
// other single byte is skipped and takes no cell.
#pragma once

#include <array>
#include <cstdint>

#include "core/game_text.h"

constexpr int32_t kTagTextBytes = 256;
constexpr int32_t kTagMaxDepth = 15;
constexpr int32_t kTextCellWidth = 20;
constexpr int32_t kTextCellHeight = 24;
constexpr int32_t kTextColourCount = 14;
constexpr int32_t kCustomTextColour = 7;

// Text colour R, G, B, then edge colour R, G, B, each 0-31.
struct TextColourEntry {
  uint8_t text_r, text_g, text_b, edge_r, edge_g, edge_b;
};
extern std::array<TextColourEntry, kTextColourCount> TextColorTable;

// Kinds of open tags, as the message window keeps them.
enum TagKind : int16_t {
  kTagColour = 0,
  kTagSpeed = 1,
  kTagDoubleSize = 2,
  kTagShake = 3,
  kTagNumber = 4,
  kTagOther = 5,
};

// Selects entry n for font slot 0 (text and edge colour, shadow colour 0); n outside 0-13 is
// refused and changes nothing.
void SetTextColor(int32_t n);
int32_t GetTextColor();
// Entry 7 from 8-bit values (each divided by 8).
void SetCustomTextColor(int32_t r1, int32_t g1, int32_t b1, int32_t r2, int32_t g2, int32_t b2);
// The digits' gradient (colour row 7 of the digit sheet) and text colour 7 set together, so
// that numbers and text drawn in the custom colour agree.
void SetNumberColours(int32_t r1, int32_t g1, int32_t b1, int32_t r2, int32_t g2, int32_t b2);
// Back to the built-in table and colour 0 remembered (a fresh start).
void ResetTextColors();

// The first kTagTextBytes bytes of a text, padded with NULs: what the tag readers scan.
std::array<uint8_t, kTagTextBytes + 1> TagTextBytes(Big5View text);

// Draws the whole tagged text at once: cell (c, r) at (x + 20c, y + 24r) of a 16-bit buffer of
// width x height pixels. Stops for good at the first character whose 20x20 cell would pass the
// right or bottom edge. Nothing is drawn when columns < 1.
void DrawTagTextEx(uint16_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height,
                   Big5View text, int32_t columns);
// DrawTagTextEx with width / 20 columns.
void DrawTagText(uint16_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height,
                 Big5View text);

// --- Pieces the message window's writer shares -------------------------------------------------
// True for the seven characters that may hang in the column beyond a full line.
bool IsHangingCharacter(uint8_t lead, uint8_t trail);
// The colour argument after a "c" letter at text[*index]: the first byte is taken as the
// argument position (a NUL is not), a second digit is taken too. -1 when there is no valid
// colour (no digit, or above 13).
int32_t ReadColourArgument(const uint8_t* text, int32_t* index);
// The digits of a "d" tag: their count and the value (wrapping at 32 bits).
int32_t ReadNumberArgument(const uint8_t* text, int32_t* index, int32_t* value);
// Cells a number of that many digits takes, and its left offset inside them.
int32_t NumberCells(int32_t digits);
int32_t NumberOffset(int32_t digits);
// Draws a "d" tag's number at (x, y) of the buffer in the current colour.
void DrawTagNumber(uint16_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y,
                   int32_t digits, int32_t value);
