/*
 * Numbers and debug text are drawn here by blitting glyphs cut from 8-bit pictures into a 16-bit
 * pixel buffer. The digit picture and the current number format sit together in DigitSheet, so a
 * format set once holds for every later DrawNumber until it is set again or the sheet is reloaded.
 * Colour is changed by rewriting palette entries before the blit, not by passing a colour along.
 * Numbers and debug text both end in DrawGlyph, which drops a glyph it cannot take from its
 * picture.
 */
#include "engine/digits.h"

#include <cstdarg>
#include <cstdio>

#include "core/state_registry.h"
#include "engine/bmp_picture.h"
#include "engine/raster_indexed.h"
#include "engine/sprite_engine.h"

DigitSheetRecord DigitSheet;
[[maybe_unused]] const bool kStateListed = ListGameState(DigitSheet);

namespace {

struct Glyph {
  int32_t x, y, w, h;
};

constexpr Glyph kSuffixGlyph{144, 0, 24, 20};

Glyph LargeDigit(int32_t d) { return {12 * d, 0, 12, 20}; }
Glyph SmallDigit(int32_t d) { return {10 * d, 20, 10, 12}; }

// Draws one glyph of a picture, index 0 transparent, when it lies inside the picture.
void DrawGlyph(const ImageBuf& picture, const Glyph& g, uint16_t* pixels, int32_t pitch,
               int32_t height, int32_t x, int32_t y) {
  // A picture without pixels or without a full 256-entry palette draws nothing, so the callers
  // need not check it first.
  if (picture.pixels.empty() || picture.palette.size() != 256 || !pixels) return;
  if (g.x < 0 || g.y < 0 || g.x + g.w > picture.width || g.y + g.h > picture.height) return;
  BlitIndexed(pixels, x, y, pitch, height, g.w, g.h, picture.pixels.data(), g.x, g.y,
              picture.width, picture.palette.data(), 0, nullptr);
}

// Copies palette row (row + 2) over entries 16-31, so pixels with those indices change colour at
// the next draw. Row 0 is taken from entries 32-47, row 7 from 144-159 and row 13 from 240-255.
void SelectColourRow(int32_t row) {
  DigitSheet.ColourRow = row;
  auto& pal = DigitSheet.Picture.palette;
  if (pal.size() != 256) return;
  for (int32_t k = 0; k < 16; ++k) pal[16 + k] = pal[16 * (row + 2) + k];
}

// Expects channels of 0-255. With a 5-bit red at bit 11, red 255 becomes 31 and then 31 << 11.
uint16_t ToScreen(int32_t r, int32_t g, int32_t b) {
  const PixelFormatRecord& pf = PixelFormat;
  return static_cast<uint16_t>(((r >> pf.RedLoss) << pf.RedPos) |
                               ((g >> pf.GreenLoss) << pf.GreenPos) |
                               ((b >> pf.BlueLoss) << pf.BluePos));
}

int32_t LoadDigitPicture(ImageBuf* picture) {
  return LoadImage8FromPac("grpdata.pac", "Hdigit.bmp", picture);
}

}  // namespace

int32_t LoadDigitSheet() {
  DigitSheet.Spacing = 10;
  DigitSheet.DigitCount = 8;
  DigitSheet.Packed = 0;
  // No palette row is copied here: the picture's own entries 16-31 stand for row 0 until another
  // row is selected.
  DigitSheet.ColourRow = 0;
  FreeImageBuf(&DigitSheet.Picture);
  return LoadDigitPicture(&DigitSheet.Picture);
}

void FreeDigitSheet() { FreeImageBuf(&DigitSheet.Picture); }

void SetNumberFormatRaw(int32_t spacing, int32_t digit_count, int32_t packed) {
  DigitSheet.Spacing = spacing;
  // Ten digits is the limit because DrawNumber's divisor reaches 10^(count - 1): 10^9 still fits
  // in an int32_t, 10^10 does not.
  DigitSheet.DigitCount = digit_count > 10 ? 10 : digit_count;
  DigitSheet.Packed = packed;
}

void SetNumberFormat(int32_t spacing, int32_t digit_count, int32_t packed, int32_t colour_row) {
  // Spacing, count and packing take effect even when the colour row is refused below.
  SetNumberFormatRaw(spacing < 10 ? 10 : spacing, digit_count, packed);
  if (colour_row < 0 || colour_row >= kDigitColourRows) return;
  // The gradient row is copied again even when it is already current, because SetNumberGradient
  // changes only entries 144-159 and not their copy in 16-31. A new gradient therefore shows only
  // after a following call here with row 7.
  if (colour_row == DigitSheet.ColourRow && colour_row != kDigitGradientRow) return;
  SelectColourRow(colour_row);
}

void SetNumberGradient(int32_t r1, int32_t g1, int32_t b1, int32_t r2, int32_t g2, int32_t b2) {
  auto& pal = DigitSheet.Picture.palette;
  if (pal.size() != 256) return;
  // The second colour is approached but not reached: from 0 to 160, step 0 gives 0 and step 15
  // gives 150.
  auto mix = [](int32_t c1, int32_t c2, int32_t i) { return (c1 * (16 - i) + c2 * i) / 16; };
  for (int32_t i = 0; i < 16; ++i)
    pal[144 + i] = ToScreen(mix(r1, r2, i) & 0xFF, mix(g1, g2, i) & 0xFF, mix(b1, b2, i) & 0xFF);
}

void DrawNumber(const PixelTarget& t, int32_t x, int32_t y, int32_t value, int32_t style) {
  const ImageBuf& sheet = DigitSheet.Picture;
  auto put = [&](const Glyph& g, int32_t gx) { DrawGlyph(sheet, g, t.Pixels, t.Pitch, t.Height, gx, y); };
  if (style < 0) {
    // Indexed by -style. Entries 0 and 9 are empty fillers that keep the other indices in step.
    static constexpr Glyph kExtra[16] = {
        {0, 0, 0, 0},      {120, 0, 12, 20},  {132, 0, 12, 20},  {192, 0, 48, 20},
        {168, 0, 24, 20},  {240, 0, 12, 20},  {252, 0, 12, 20},  {264, 0, 24, 20},
        {288, 0, 12, 20},  {0, 0, 0, 0},      {100, 20, 10, 12}, {110, 20, 20, 12},
        {130, 20, 10, 12}, {140, 20, 10, 12}, {150, 20, 20, 12}, {170, 20, 10, 12}};
    if (style < -15 || style == -9) return;
    put(kExtra[-style], x);
    return;
  }
  if (style > 5 || value < 0) return;
  const int32_t n = DigitSheet.DigitCount;
  const int32_t s = DigitSheet.Spacing;
  const bool small = style == 2 || style == 5;
  auto digit_glyph = [&](int32_t d) { return small ? SmallDigit(d) : LargeDigit(d); };
  // Digit k counts from the left of an n-digit field. For value 305 and n = 4, k = 1 divides by
  // 100 and gives 3, while k = 0 gives a leading 0.
  auto digit_at = [&](int32_t k) {
    int32_t div = 1;
    for (int32_t e = 0; e < n - 1 - k; ++e) div *= 10;
    return (value / div) % 10;
  };
  // Styles 3 to 5 keep leading zeros, so 42 in four digits is drawn as 0042.
  if (style >= 3) {
    for (int32_t k = 0; k < n; ++k) put(digit_glyph(digit_at(k)), x + k * s);
    if (style == 4) put(kSuffixGlyph, x + n * s);
    return;
  }
  int32_t suffix_x;
  // Unpacked digits keep their columns, which aligns numbers on the right: 42 with four digits and
  // spacing 10 lands at x + 20 and x + 30, its suffix at x + 40.
  if (DigitSheet.Packed == 0) {
    bool seen = false;
    for (int32_t k = 0; k < n; ++k) {
      int32_t d = digit_at(k);
      if (d != 0) seen = true;
      if (seen) put(digit_glyph(d), x + k * s);
    }
    // A value of 0 never sets seen, so its one digit is drawn separately in the last column.
    if (value == 0) put(digit_glyph(0), x + (n - 1) * s);
    suffix_x = x + n * s;
  } else {
    // Packed digits start at x whatever their number: 42 with spacing 10 lands at x and x + 10,
    // its suffix at x + 20.
    int32_t at = x;
    bool seen = false;
    for (int32_t k = 0; k < n; ++k) {
      int32_t d = digit_at(k);
      if (d != 0) seen = true;
      if (!seen) continue;
      put(digit_glyph(d), at);
      at += s;
    }
    if (value == 0) {
      // The single 0 takes its position, so a following glyph does not land on it.
      put(digit_glyph(0), at);
      at += s;
    }
    suffix_x = at;
  }
  if (style == 1) put(kSuffixGlyph, suffix_x);
}

namespace {

void DrawDebugLine(uint16_t* pixels, int32_t x, int32_t y, int32_t pitch, int32_t height,
                   const char* text) {
  for (int32_t i = 0; text[i]; ++i) {
    int32_t ch = static_cast<unsigned char>(text[i]);
    // Both letter cases meet on one glyph: 'A' is 65 - 32 = 33 and 'a' is 97 - 64 = 33.
    int32_t g = ch < 97 ? ch - 32 : ch - 64;
    // Control characters are skipped but still take up their 6 pixels, since x follows i.
    if (g < 0) continue;
    DrawGlyph(DebugFontImage, Glyph{88 + 8 * g, 0, 8, 8}, pixels, pitch, height, x + 6 * i, y);
  }
}

}  // namespace

void DrawDebugText(uint16_t* pixels, int32_t x, int32_t y, int32_t pitch, int32_t height,
                   const char* format, ...) {
  char text[128];
  va_list args;
  va_start(args, format);
  // Text longer than 127 characters is cut off.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  DrawDebugLine(pixels, x, y, pitch, height, text);
}

void DrawDebugTextColor(uint16_t* pixels, int32_t x, int32_t y, int32_t pitch, int32_t height,
                        uint16_t colour, const char* format, ...) {
  char text[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  auto& pal = DebugFontImage.palette;
  if (pal.size() == 256) pal[10] = colour;
  DrawDebugLine(pixels, x, y, pitch, height, text);
  // The font picture is shared with DrawDebugText, so entry 10 must not keep this colour. It goes
  // back to all channel bits set, which is white, and not to the value it had before.
  if (pal.size() == 256)
    pal[10] = static_cast<uint16_t>(PixelFormat.RedMask | PixelFormat.GreenMask | PixelFormat.BlueMask);
}
