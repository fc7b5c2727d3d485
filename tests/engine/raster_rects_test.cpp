// Rectangles, the hue wheel and its border, shaded boxes, palette operations and screen shake.
#include "engine/raster_rects.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/image_buf.h"
#include "engine/raster16.h"
#include "tests/engine/raster_test_util.h"
#include "world/message_window.h"

namespace {

using raster_test::LayoutTest;
using raster_test::MakeImage16;
using raster_test::MakeIndexed;
using raster_test::Rgb5;
using raster_test::RgbN;

constexpr uint16_t kBack = 0x18C3;

class RectTest : public LayoutTest {
 protected:
  uint16_t White() const {
    return static_cast<uint16_t>(PixelFormat.RedMask | PixelFormat.GreenMask |
                                 PixelFormat.BlueMask);
  }
  static uint16_t Pack8(int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << PixelFormat.RedPos) |
                                 ((g >> PixelFormat.GreenLoss) << PixelFormat.GreenPos) | (b >> 3));
  }
};
RASTER_LAYOUTS(RectTest);

int Changed(const ImageBuf& img, int row) {
  int n = 0;
  for (int x = 0; x < img.width; ++x) n += img.pixels16[size_t(row) * img.width + x] != kBack;
  return n;
}

TEST_P(RectTest, DrawRectClipsAndChoosesItsKind) {
  ImageBuf img = MakeImage16(12, 4, kBack);
  DrawRect16(&img, -4, 0, 10, 1, 0x0001, kRectSolid, 32, nullptr);
  EXPECT_EQ(Changed(img, 0), 6);
  EXPECT_EQ(img.pixels16[5], 0x0001);
  EXPECT_EQ(img.pixels16[6], kBack);
  DrawRect16(&img, 0, 1, 12, 1, 0x0001, 3, 32, nullptr);
  DrawRect16(&img, 0, 1, 12, 1, 0x0001, 5, 32, nullptr);
  EXPECT_EQ(Changed(img, 1), 0);
  // The clip rectangle is honoured, and cut to the picture where it reaches past it.
  Rect clip{8, 2, 40, 40};
  DrawRect16(&img, 0, 0, 12, 4, 0x0002, kRectSolid, 32, &clip);
  EXPECT_EQ(Changed(img, 2), 4);
  EXPECT_EQ(img.pixels16[2 * 12 + 7], kBack);
  EXPECT_EQ(img.pixels16[3 * 12 + 11], 0x0002);
}

TEST_P(RectTest, LevelFillMatchesTheOtherKindsAtItsEnds) {
  const uint16_t colour = Rgb5(30, 6, 12);
  auto fill = [&](int mode, int level) {
    ImageBuf img = MakeImage16(4, 2);
    for (int i = 0; i < 8; ++i) img.pixels16[i] = Rgb5(i * 3, 31 - i * 2, i);
    DrawRect16(&img, 0, 0, 4, 2, colour, mode, level, nullptr);
    return img.pixels16;
  };
  EXPECT_EQ(fill(kRectLevel, 16), fill(kRectBlend, 0));
  EXPECT_EQ(fill(kRectLevel, 0), fill(kRectSolid, 0));
  EXPECT_EQ(fill(kRectLevel, 32), fill(3, 0));  // mode 3 draws nothing, nor does level 32
  // Level 8: the pixel kept at 8/32, the colour added at 24/32.
  ImageBuf img = MakeImage16(2, 1, Rgb5(31, 31, 31));
  DrawRect16(&img, 0, 0, 2, 1, Rgb5(16, 0, 8), kRectLevel, 8, nullptr);
  // colour * 96 >> 7 per channel: 12, 0, 6; pixel 31 * 8 / 32 = 7 (green 63 * 8 / 32 = 15).
  EXPECT_EQ(img.pixels16[0], RgbN(19, Is565() ? 15 : 7, 13));
}

TEST_P(RectTest, AddColourSaturatesPerChannel) {
  std::vector<uint16_t> px = {Rgb5(3, 7, 30), Rgb5(31, 0, 0)};
  AddColourRect16(px.data(), 0, 0, 2, 1, 2, 1, White());
  EXPECT_EQ(px, (std::vector<uint16_t>{White(), White()}));
  px = {Rgb5(3, 7, 30)};
  AddColourRect16(px.data(), 0, 0, 1, 1, 1, 1, 0);
  EXPECT_EQ(px[0], Rgb5(3, 7, 30));
  px = {RgbN(20, 1, 30)};
  AddColourRect16(px.data(), 0, 0, 1, 1, 1, 1, RgbN(20, 2, 5));
  EXPECT_EQ(px[0], RgbN(31, 3, 31));
}

TEST_P(RectTest, OutlineOfWidthOneIsOneColumn) {
  std::vector<uint16_t> screen(size_t(640) * 480, kBack);
  DrawRectOutline16Screen(screen.data(), 10, 20, 1, 5, 0x0001, nullptr);
  int changed = 0;
  for (size_t i = 0; i < screen.size(); ++i)
    if (screen[i] != kBack) {
      ++changed;
      EXPECT_EQ(i % 640, 10u);
    }
  EXPECT_EQ(changed, 5);
  DrawRectOutline16Screen(screen.data(), 100, 100, 5, 4, 0x0002, nullptr);
  int ring = 0;
  for (uint16_t p : screen) ring += p == 0x0002;
  EXPECT_EQ(ring, 14);
}

TEST_P(RectTest, HueWheel) {
  const struct {
    int step, r, g, b;
  } steps[] = {{0, 0, 0, 255},    {32, 0, 255, 248}, {64, 0, 255, 0},
               {80, 128, 255, 0}, {128, 255, 0, 0},  {160, 248, 0, 255}};
  for (const auto& s : steps) EXPECT_EQ(HueToColour(s.step), Pack8(s.r, s.g, s.b)) << s.step;
}

TEST_P(RectTest, RainbowBorderSquaresAndPhase) {
  ImageBuf a = MakeImage16(20, 10, kBack), b = MakeImage16(20, 10, kBack);
  DrawRainbowBorder(&a, 0, 0, 20, 10, 0, 0);
  int ring = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      bool edge = x == 0 || y == 0 || x == 19 || y == 9;
      EXPECT_EQ(a.pixels16[size_t(y) * 20 + x] != kBack, edge) << x << "," << y;
      ring += edge;
    }
  EXPECT_EQ(ring, 2 * (20 + 10) - 4);
  // The top-left square is the first colour: phase 0 starts the wheel at step 0.
  EXPECT_EQ(a.pixels16[0], HueToColour(0));
  EXPECT_EQ(a.pixels16[1], HueToColour(192 / 28));
  DrawRainbowBorder(&b, 0, 0, 20, 10, 50, 0);
  EXPECT_EQ(a.pixels16, b.pixels16);
  // Square size 4 lays 4 x 4 squares.
  ImageBuf c = MakeImage16(16, 16, kBack);
  DrawRainbowBorder(&c, 0, 0, 16, 16, 7, 4);
  EXPECT_EQ(c.pixels16[0], c.pixels16[3 * 16 + 3]);
  EXPECT_EQ(c.pixels16[5 * 16 + 5], kBack);
  // A single pixel has no frame; nothing is drawn (and nothing divides by zero).
  ImageBuf d = MakeImage16(1, 1, kBack);
  DrawRainbowBorder(&d, 0, 0, 1, 1, 3, 1);
  EXPECT_EQ(d.pixels16[0], kBack);
}

// A window sheet whose piece at (8 px, 8 py) is filled with index 1 + px + 3 py.
ImageBuf MakeSheet() {
  ImageBuf sheet = MakeIndexed(24, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      sheet.pixels[size_t(y) * 24 + x] = uint8_t(1 + x / 8 + 3 * (y / 8));
  for (int i = 0; i < 256; ++i) sheet.palette[i] = uint16_t(0x0100 * i);
  return sheet;
}

TEST_P(RectTest, ShadedMaskLaysTheFrameThenTheGradient) {
  ImageBuf sheet = MakeSheet();
  ImageBuf img = MakeImage16(32, 24, kBack);
  DrawShadedMask(&img, 0, 0, 32, 24, &sheet, 0, 0, 0, 255, 255, 255, kRectSolid);
  auto at = [&](int x, int y) { return img.pixels16[size_t(y) * 32 + x]; };
  EXPECT_EQ(at(0, 0), 0x0100 * 1);    // top-left corner
  EXPECT_EQ(at(31, 0), 0x0100 * 3);   // top-right corner
  EXPECT_EQ(at(12, 0), 0x0100 * 2);   // top edge
  EXPECT_EQ(at(0, 12), 0x0100 * 4);   // left edge
  EXPECT_EQ(at(31, 12), 0x0100 * 6);  // right edge
  EXPECT_EQ(at(0, 23), 0x0100 * 7);   // bottom-left corner
  EXPECT_EQ(at(12, 23), 0x0100 * 8);  // bottom edge
  EXPECT_EQ(at(31, 23), 0x0100 * 9);  // bottom-right corner
  // Gradient rows r = 0 .. 15 at y 4 + r, columns 4 .. 27.
  for (int r = 0; r < 16; ++r) {
    int v = r * 255 / 16;
    EXPECT_EQ(at(4, 4 + r), Pack8(v, v, v)) << r;
    EXPECT_EQ(at(27, 4 + r), Pack8(v, v, v)) << r;
  }
  EXPECT_EQ(at(3, 8), 0x0100 * 4);
  EXPECT_EQ(at(28, 8), 0x0100 * 6);
  // Height 8: the frame only.
  ImageBuf flat = MakeImage16(16, 8, kBack);
  DrawShadedMask(&flat, 0, 0, 16, 8, &sheet, 0, 0, 0, 255, 255, 255, kRectSolid);
  for (uint16_t p : flat.pixels16) EXPECT_EQ(p % 0x100, 0);  // only sheet colours
}

TEST_P(RectTest, ShadowedMaskDropsAShadow) {
  ImageBuf sheet = MakeSheet();
  ImageBuf img = MakeImage16(40, 30, White());
  DrawShadedMaskShadowed(&img, 0, 0, 32, 24, &sheet, 0, 0, 0, 0, 0, 0, 16);
  auto at = [&](int x, int y) { return img.pixels16[size_t(y) * 40 + x]; };
  // The shadow strips right of and below the box at level 16 / 2 + 16 = 24.
  ImageBuf expect = MakeImage16(2, 1, White());
  uint16_t shadow = uint16_t((4 << PixelFormat.RedPos) |
                             ((32 >> PixelFormat.GreenLoss) << PixelFormat.GreenPos) | 4);
  LevelFillRect16(expect.pixels16.data(), 0, 0, 2, 1, 2, 1, shadow, 24);
  EXPECT_EQ(at(32, 10), expect.pixels16[0]);
  EXPECT_EQ(at(10, 24), expect.pixels16[0]);
  EXPECT_EQ(at(32, 2), White());   // the right strip starts 4 rows down
  EXPECT_EQ(at(36, 10), White());  // 4 wide
}

TEST_P(RectTest, MakeShadedBoxCopiesTheBackgroundAndLaysTheBox) {
  const ImageBuf sheet = MakeSheet();
  ImageBuf background = MakeImage16(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) background.pixels16[size_t(y) * 640 + x] = uint16_t(x + y + 1);
  ImageBuf box;
  MakeShadedBox(&box, 10, 20, 100, 40, &background, 1, &sheet);
  ASSERT_EQ(box.width, 104);
  ASSERT_EQ(box.height, 44);
  // Right and bottom strips keep the background from (10 + 32, 20 + 16).
  EXPECT_EQ(box.pixels16[size_t(10) * 104 + 102], uint16_t(42 + 102 + 36 + 10 + 1));
  EXPECT_EQ(box.pixels16[size_t(42) * 104 + 3], uint16_t(42 + 3 + 36 + 42 + 1));
  EXPECT_EQ(box.pixels16[0], 0x0100 * 1);
  ImageBuf blank;
  MakeShadedBox(&blank, 0, 0, 100, 40, &background, 2, &sheet);
  EXPECT_EQ(blank.pixels16[size_t(42) * 104 + 3], 0);
}

TEST_P(RectTest, PaletteOperations) {
  std::array<uint16_t, 256> src{}, dst{};
  src[0] = Rgb5(31, 0, 0);
  src[1] = 0;
  src[2] = Rgb5(3, 9, 27);
  TintPalette(dst.data(), src.data(), 0);
  EXPECT_EQ(dst[0], Rgb5(10, 10, 10));
  EXPECT_EQ(dst[2], Rgb5(13, 13, 13));
  TintPalette(dst.data(), src.data(), 32);
  EXPECT_EQ(dst[2], Rgb5(3, 9, 27));
  TintPalette(dst.data(), src.data(), 16);
  EXPECT_EQ(dst[0], Rgb5(20, 5, 5));
  GreyPalette(dst.data(), src.data());
  EXPECT_EQ(dst[1], Rgb5(31, 31, 31));
  EXPECT_EQ(dst[2], Rgb5(28, 22, 4));
}

TEST_P(RectTest, SpanOperations) {
  const uint16_t x = Rgb5(5, 6, 7);
  EXPECT_EQ(AddColourSat16(0, x), x);
  EXPECT_EQ(AddColourSat16(x, 0), x);
  EXPECT_EQ(AddColourSat16(RgbN(30, 2, 1), RgbN(3, 2, 1)), RgbN(31, 4, 2));
  EXPECT_EQ(AverageColour16(RgbN(30, 4, 3), RgbN(2, 8, 9)), RgbN(16, 6, 5));
  std::vector<uint16_t> row = {RgbN(30, 4, 3), RgbN(30, 4, 3), RgbN(30, 4, 3)};
  ColourSpan16(row.data(), 2, RgbN(2, 8, 9), 1);
  EXPECT_EQ(row, (std::vector<uint16_t>{RgbN(16, 6, 5), RgbN(16, 6, 5), RgbN(30, 4, 3)}));
  ColourSpan16(row.data(), 3, RgbN(31, 0, 0), 2);
  EXPECT_EQ(row[2], RgbN(31, 4, 3));
  ColourSpan16(row.data(), 3, 7, 0);
  EXPECT_EQ(row, (std::vector<uint16_t>{7, 7, 7}));
  ColourSpan16(row.data(), 3, 9, 3);
  EXPECT_EQ(row, (std::vector<uint16_t>{7, 7, 7}));
}

std::vector<std::pair<int, int>> Ticks(int n) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < n; ++i) {
    UpdateScreenShake();
    out.push_back({ShakeOffset.x, ShakeOffset.y});
  }
  return out;
}

TEST(ScreenShake, Sequences) {
  SetScreenShake(1, 0, 4, 100);
  EXPECT_EQ(Ticks(5),
            (std::vector<std::pair<int, int>>{{0, 0}, {15, 0}, {0, 0}, {-15, 0}, {0, 0}}));
  SetScreenShake(2, 1, 1, 50);
  EXPECT_EQ(Ticks(4), (std::vector<std::pair<int, int>>{{0, 0}, {0, 3}, {0, 5}, {0, 7}}));
  // Mode 3 at 100 percent: x is half the horizontal wave.
  SetScreenShake(3, 0, 4, 100);
  EXPECT_EQ(Ticks(2), (std::vector<std::pair<int, int>>{{0, 0}, {7, 15}}));
  SetScreenShake(0, 0, 0, 0);
  EXPECT_EQ(UpdateScreenShake(), 0);
  EXPECT_EQ(ShakeOffset.x, 0);
}

TEST(ScreenShake, DecayingWaveStopsByItself) {
  SetScreenShake(2, 2, 1, 100);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(UpdateScreenShake(), 2) << i;
  EXPECT_EQ(ShakeOffset.y, -4);  // the last value of the wave
  EXPECT_EQ(UpdateScreenShake(), 0);
  EXPECT_EQ(ShakeOffset.y, 0);
  EXPECT_EQ(ScreenShakeState.step, 1);
  // A step that jumps past 32 ends it as well.
  SetScreenShake(1, 2, 20, 100);
  EXPECT_EQ(UpdateScreenShake(), 1);  // step 0
  EXPECT_EQ(UpdateScreenShake(), 1);  // step 20
  EXPECT_EQ(UpdateScreenShake(), 0);  // step 40
  // The test is signed: a step past 32767 reads as negative and the wave goes on.
  SetScreenShake(1, 2, 40000, 100);
  EXPECT_EQ(UpdateScreenShake(), 1);  // step 0
  EXPECT_EQ(UpdateScreenShake(), 1);  // step 40000, that is -25536
  EXPECT_EQ(UpdateScreenShake(), 0);  // step 14464
}

TEST(ScreenShake, KindOutsideTheTablesIsClamped) {
  SetScreenShake(1, 9, 11, 100);
  EXPECT_EQ(ScreenShakeState.kind, 2);
  SetScreenShake(1, -3, 11, 100);
  EXPECT_EQ(ScreenShakeState.kind, 0);
  // A kind written straight into the record still reads inside the tables.
  SetScreenShake(1, 0, 1, 100);
  ScreenShakeState.kind = 500;
  UpdateScreenShake();
  UpdateScreenShake();
  EXPECT_EQ(ShakeOffset.x, 6);  // kind 2, step 1
  SetScreenShake(0, 0, 0, 0);
}

}  // namespace
