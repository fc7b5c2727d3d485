// Numbers drawn from the digit picture "Hdigit.bmp" in large or small digits with a chosen
// colour row, and the 8x8 debug text of the developers' overlays.
#pragma once

#include <cstdint>

#include "engine/image_buf.h"

struct DigitSheetRecord {
  ImageBuf Picture;
  int32_t Spacing = 10;
  int32_t DigitCount = 8;
  int32_t Packed = 0;
  int32_t ColourRow = 0;
};
extern DigitSheetRecord DigitSheet;

// Where DrawNumber draws: a 16-bit destination.
struct PixelTarget {
  int32_t Pitch;
  int32_t Height;
  uint16_t* Pixels;
};

// Colour rows 0-13 select palette rows 2-15; row 7 is the gradient of SetNumberGradient.
constexpr int32_t kDigitColourRows = 14;
constexpr int32_t kDigitGradientRow = 7;

// Resets the format and loads "Hdigit.bmp" from "grpdata.pac". 1 or 0.
int32_t LoadDigitSheet();
void FreeDigitSheet();
// Spacing at least 10, digit count at most 10; a colour row outside 0-13 is refused and leaves
// the current row as it was.
void SetNumberFormat(int32_t spacing, int32_t digit_count, int32_t packed, int32_t colour_row);
void SetNumberFormatRaw(int32_t spacing, int32_t digit_count, int32_t packed);
void SetNumberGradient(int32_t r1, int32_t g1, int32_t b1, int32_t r2, int32_t g2, int32_t b2);
// Styles 0-5 draw the value, -1 to -15 one extra glyph; anything else (and a negative value)
// draws nothing.
void DrawNumber(const PixelTarget& target, int32_t x, int32_t y, int32_t value, int32_t style);

// 8x8 debug text from DebugFontImage, 6 pixels a character; lower case uses the upper-case
// glyphs and characters without a glyph draw nothing.
void DrawDebugText(uint16_t* pixels, int32_t x, int32_t y, int32_t pitch, int32_t height,
                   const char* format, ...) __attribute__((format(printf, 6, 7)));
void DrawDebugTextColor(uint16_t* pixels, int32_t x, int32_t y, int32_t pitch, int32_t height,
                        uint16_t colour, const char* format, ...)
    __attribute__((format(printf, 7, 8)));
