// Digits from the digit sheet and the 8x8 debug text.
#include <gtest/gtest.h>

#include <vector>

#include "engine/digits.h"
#include "engine/sprite_engine.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/pac_writer.h"

namespace {

constexpr int kW = 220, kH = 40;

class DigitsTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    // The sheet: large digit d filled with index 16 + d, small digit d with 16 + d as well,
    // the other large-row glyphs with 31 and the other small-row glyphs with 30.
    std::vector<uint8_t> px(300 * 32, 0);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 300; ++x) {
        uint8_t v;
        if (y < 20) v = x < 120 ? static_cast<uint8_t>(16 + x / 12) : 31;
        else v = x < 100 ? static_cast<uint8_t>(16 + x / 10) : 30;
        px[y * 300 + x] = v;
      }
    }
    std::vector<BmpRgb> pal(256);
    for (int i = 0; i < 256; ++i)
      pal[i] = BmpRgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i)};
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac",
                                {{"Hdigit.bmp", BuildBmp8(300, 32, px, pal), false}}));
    ASSERT_EQ(LoadDigitSheet(), 1);
    target_.assign(kW * kH, 0);
  }
  void TearDown() override {
    FreeDigitSheet();
    FreeImageBuf(&DebugFontImage);
    HeadlessTest::TearDown();
  }
  PixelTarget Target() { return PixelTarget{kW, kH, target_.data()}; }
  // The digit whose glyph covers (x + 2, y + 2), -1 for none.
  int DigitAt(int x, int y) const {
    uint16_t v = target_[(y + 2) * kW + x + 2];
    if (v == 0) return -1;
    for (int d = 0; d < 10; ++d)
      if (v == DigitSheet.Picture.palette[16 + d]) return d;
    return -2;
  }
  std::vector<int> DigitsAt(int x, int y, int step, int count) const {
    std::vector<int> out;
    for (int k = 0; k < count; ++k) out.push_back(DigitAt(x + k * step, y));
    return out;
  }
  std::vector<uint16_t> target_;
};

TEST_F(DigitsTest, FieldAndPackedLayouts) {
  struct Case {
    int count, packed, style, value;
    std::vector<int> at_positions;  // digits found at x + 10k, k = 0..9
  };
  const Case cases[] = {
      {8, 0, 0, 1234, {-1, -1, -1, -1, 1, 2, 3, 4, -1, -1}},
      {8, 0, 0, 0, {-1, -1, -1, -1, -1, -1, -1, 0, -1, -1}},
      {8, 1, 0, 1234, {1, 2, 3, 4, -1, -1, -1, -1, -1, -1}},
      {8, 1, 0, 0, {0, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {4, 0, 3, 56, {0, 0, 5, 6, -1, -1, -1, -1, -1, -1}},
      {3, 0, 0, 12345, {3, 4, 5, -1, -1, -1, -1, -1, -1, -1}},
      {10, 0, 0, 1002003004, {1, 0, 0, 2, 0, 0, 3, 0, 0, 4}},
      {8, 0, 0, -5, std::vector<int>(10, -1)},
  };
  for (const Case& c : cases) {
    target_.assign(kW * kH, 0);
    SetNumberFormat(10, c.count, c.packed, 0);
    DrawNumber(Target(), 10, 5, c.value, c.style);
    EXPECT_EQ(DigitsAt(10, 5, 10, 10), c.at_positions) << "value " << c.value << " count "
                                                       << c.count << " packed " << c.packed;
  }
}

TEST_F(DigitsTest, SmallDigitsAndExtraGlyphs) {
  SetNumberFormat(10, 4, 0, 0);
  DrawNumber(Target(), 0, 0, 907, 2);
  EXPECT_EQ(DigitsAt(0, 0, 10, 4), (std::vector<int>{-1, 9, 0, 7}));
  EXPECT_EQ(target_[12 * kW + 15], 0);  // small digits are 12 rows high
  // Style 1: the 24-wide glyph after the field.
  target_.assign(kW * kH, 0);
  DrawNumber(Target(), 0, 0, 5, 1);
  EXPECT_EQ(target_[2 * kW + 40 + 20], DigitSheet.Picture.palette[31]);
  EXPECT_EQ(target_[2 * kW + 40 + 25], 0);
  // Style -3: the 48-wide glyph.
  target_.assign(kW * kH, 0);
  DrawNumber(Target(), 100, 10, 0, -3);
  EXPECT_EQ(target_[12 * kW + 147], DigitSheet.Picture.palette[31]);
  EXPECT_EQ(target_[12 * kW + 148], 0);
  // Style -11: a 20 x 12 glyph of the small row.
  target_.assign(kW * kH, 0);
  DrawNumber(Target(), 0, 0, 0, -11);
  EXPECT_EQ(target_[11 * kW + 19], DigitSheet.Picture.palette[30]);
  EXPECT_EQ(target_[12 * kW + 19], 0);
  for (int style : {-9, 6, -16, 100, -100}) {
    target_.assign(kW * kH, 0);
    DrawNumber(Target(), 0, 0, 123, style);
    EXPECT_EQ(target_, std::vector<uint16_t>(kW * kH, 0)) << style;
  }
}

TEST_F(DigitsTest, FormatLimitsAndColourRows) {
  SetNumberFormat(4, 12, 0, 0);
  EXPECT_EQ(DigitSheet.Spacing, 10);
  EXPECT_EQ(DigitSheet.DigitCount, 10);
  SetNumberFormatRaw(4, 12, 1);
  EXPECT_EQ(DigitSheet.Spacing, 4);
  EXPECT_EQ(DigitSheet.DigitCount, 10);
  auto& pal = DigitSheet.Picture.palette;
  // Row 2 selected twice copies once: a change made in between survives.
  SetNumberFormat(10, 8, 0, 2);
  EXPECT_EQ(pal[16], pal[64]);
  pal[16] = 0x1111;
  SetNumberFormat(10, 8, 0, 2);
  EXPECT_EQ(pal[16], 0x1111);
  // Row 7 (the gradient) is copied every time.
  SetNumberGradient(255, 0, 0, 0, 0, 255);
  SetNumberFormat(10, 8, 0, 7);
  EXPECT_EQ(pal[16], pal[144]);
  SetNumberGradient(0, 255, 0, 0, 255, 0);
  SetNumberFormat(10, 8, 0, 7);
  EXPECT_EQ(pal[16], pal[144]);
  EXPECT_EQ(pal[144], MakeColour16(0, 255, 0));
  // Rows without a palette row behind them are refused.
  auto before = pal;
  for (int row : {-1, -2, 14, 99}) {
    SetNumberFormat(10, 8, 0, row);
    EXPECT_EQ(DigitSheet.ColourRow, 7) << row;
    EXPECT_EQ(pal, before) << row;
  }
}

TEST_F(DigitsTest, GradientStopsOneSixteenthShort) {
  SetNumberGradient(0, 0, 0, 160, 160, 160);
  auto& pal = DigitSheet.Picture.palette;
  EXPECT_EQ(pal[144], MakeColour16(0, 0, 0));
  EXPECT_EQ(pal[152], MakeColour16(80, 80, 80));
  EXPECT_EQ(pal[159], MakeColour16(150, 150, 150));
}

TEST_F(DigitsTest, DebugText) {
  // A font sheet of 88 + 8 x 59 columns: glyph g filled with index 1 + g % 200.
  ImageBuf& font = DebugFontImage;
  font.width = 88 + 8 * 59;
  font.height = 8;
  font.pixels.assign(font.width * 8, 0);
  font.palette.assign(256, 0);
  for (int i = 0; i < 256; ++i) font.palette[i] = static_cast<uint16_t>(0x100 + i);
  for (int y = 0; y < 8; ++y)
    for (int x = 88; x < font.width; ++x)
      font.pixels[y * font.width + x] = static_cast<uint8_t>(1 + (x - 88) / 8);
  DrawDebugText(target_.data(), 0, 0, kW, kH, "ab%d", 1);
  EXPECT_EQ(target_[3 * kW + 1], font.palette[1 + 'A' - 32]);
  EXPECT_EQ(target_[3 * kW + 7], font.palette[1 + 'B' - 32]);
  EXPECT_EQ(target_[3 * kW + 13], font.palette[1 + '1' - 32]);
  // Characters without a glyph in the sheet ('~' lies past it; control characters before it)
  // draw nothing, the rest of the text still does.
  target_.assign(kW * kH, 0);
  DrawDebugText(target_.data(), 0, 0, kW, kH, "~\x01Z\xFF");
  EXPECT_EQ(target_[3 * kW + 1], 0);
  EXPECT_EQ(target_[3 * kW + 7], 0);
  EXPECT_EQ(target_[3 * kW + 13], font.palette[1 + 'Z' - 32]);
  EXPECT_EQ(target_[3 * kW + 21], 0);
  // The coloured form draws the ink entry in the given colour and then sets it back to white.
  for (int y = 0; y < 8; ++y) font.pixels[y * font.width + 88 + 8 * ('X' - 32)] = 10;
  target_.assign(kW * kH, 0);
  DrawDebugTextColor(target_.data(), 0, 0, kW, kH, 0x0F0F, "X");
  EXPECT_EQ(target_[3 * kW + 0], 0x0F0F);
  EXPECT_EQ(font.palette[10], 0xFFFF);
  // Text near the edge of the destination is clipped to it.
  DrawDebugText(target_.data(), kW - 3, kH - 3, kW, kH, "W");
  EXPECT_EQ(target_[(kH - 1) * kW + kW - 1], font.palette[1 + 'W' - 32]);
}

}  // namespace
