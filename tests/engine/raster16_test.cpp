// The 16-bit raster: fills, gradients, 16-bit copies, tints, pair adds and canvases.
#include "engine/raster16.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/engine/raster_test_util.h"

namespace {

using raster_test::Buffer16;
using raster_test::LayoutTest;
using raster_test::Rgb5;
using raster_test::RgbN;

constexpr uint16_t kBack = 0x0C63;

class Raster16Test : public LayoutTest {
 protected:
  uint16_t White() const {
    return static_cast<uint16_t>(PixelFormat.RedMask | PixelFormat.GreenMask |
                                 PixelFormat.BlueMask);
  }
  uint16_t HalfWhite() const { return Is565() ? 0x7BEF : 0x3DEF; }
};
RASTER_LAYOUTS(Raster16Test);

// Counts the pixels of a buffer that differ from kBack, per row.
std::vector<int> ChangedPerRow(const Buffer16& b) {
  std::vector<int> rows(size_t(b.height), 0);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) rows[y] += b.at(x, y) != kBack;
  return rows;
}

TEST_P(Raster16Test, FillModes) {
  Buffer16 dst(8, 3, kBack);
  EXPECT_EQ(FillRectMode(dst.data(), 1, 0, 5, 2, 8, 3, 0x0001, 0), 1);
  EXPECT_EQ(ChangedPerRow(dst), (std::vector<int>{5, 5, 0}));
  EXPECT_EQ(dst.at(5, 1), 0x0001);
  EXPECT_EQ(dst.at(6, 1), kBack);
  EXPECT_EQ(FillRectMode(dst.data(), 0, 2, 8, 1, 8, 3, 0x0001, 1), 0);
  EXPECT_EQ(ChangedPerRow(dst)[2], 0);
  Buffer16 blended(2, 1, White());
  EXPECT_EQ(FillRectMode(blended.data(), 0, 0, 2, 1, 2, 1, 0, 2), 1);
  EXPECT_EQ(blended.at(0, 0), HalfWhite());

  Buffer16 clipped(6, 2, kBack);
  EXPECT_EQ(FillRect16(clipped.data(), -2, 0, 6, 2, 4, 1, 0x0001), 1);
  EXPECT_EQ(clipped.at(0, 0), 0x0001);
  EXPECT_EQ(clipped.at(1, 0), 0x0001);
  EXPECT_EQ(clipped.at(2, 0), kBack);
  EXPECT_EQ(FillRect16(clipped.data(), 6, 0, 6, 2, 4, 1, 0x0001), 0);
}

TEST_P(Raster16Test, BlendFillClipsToTheBuffer) {
  Buffer16 dst(4, 4, White());
  EXPECT_EQ(BlendFillRect16(dst.data(), -1, -1, 3, 3, 4, 4, 0), 1);
  EXPECT_EQ(dst.at(0, 0), HalfWhite());
  EXPECT_EQ(dst.at(1, 1), HalfWhite());
  EXPECT_EQ(dst.at(2, 2), White());
  EXPECT_EQ(BlendFillRect16(dst.data(), -3, 0, 3, 3, 4, 4, 0), 0);  // x + width < 1
  EXPECT_EQ(BlendFillRect16(dst.data(), 4, 0, 3, 3, 4, 4, 0), 0);
  EXPECT_EQ(BlendFillRect16(dst.data(), 0, 0, 0, 3, 4, 4, 0), 0);
}

TEST_P(Raster16Test, GradientStopsShortOfItsEndColour) {
  Buffer16 dst(3, 8, kBack);
  EXPECT_EQ(GradientFillRect(dst.data(), 0, 0, 3, 8, 3, 8, 0, 0, 0, 255, 255, 255), 1);
  for (int row = 0; row < 8; ++row) {
    int32_t v = 8160 * row;  // 255 * 256 / 8
    uint16_t expect =
        RgbN(uint32_t(v >> 11), uint32_t((v >> 8) >> PixelFormat.GreenLoss), uint32_t(v >> 11));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.at(x, row), expect) << row;
  }
  EXPECT_EQ(raster_test::RedOf(dst.at(0, 7)), 27u);  // 57120 >> 11, not 31
  // The blended gradient uses the same row colours, each blended into the row.
  Buffer16 over(1, 8, White());
  BlendGradientFillRect(over.data(), 0, 0, 1, 8, 1, 8, 0, 0, 0, 255, 255, 255);
  for (int row = 0; row < 8; ++row) {
    Buffer16 one(1, 1, White());
    BlendFillRect16(one.data(), 0, 0, 1, 1, 1, 1, dst.at(0, row));
    EXPECT_EQ(over.at(0, row), one.at(0, 0)) << row;
  }
  // Height 0 draws nothing (and divides by nothing).
  Buffer16 flat(3, 2, kBack);
  EXPECT_EQ(GradientFillRect(flat.data(), 0, 0, 3, 2, 3, 0, 0, 0, 0, 255, 255, 255), 1);
  EXPECT_EQ(BlendGradientFillRect(flat.data(), 0, 0, 3, 2, 3, 0, 0, 0, 0, 255, 255, 255), 1);
  EXPECT_EQ(ChangedPerRow(flat), (std::vector<int>{0, 0}));
}

TEST_P(Raster16Test, CopiesWithAndWithoutKey) {
  const std::vector<uint16_t> src = {0, 5, 0, 7};
  struct Case {
    uint32_t key;
    std::vector<uint16_t> expect;
  } cases[] = {{0, {kBack, 5, kBack, 7}},
               {BlitOpaque, {0, 5, 0, 7}},
               {5, {0, kBack, 0, 7}},
               {0x20000, {0, 5, 0, 7}}};  // a key above 0xFFFF matches nothing
  for (const Case& c : cases) {
    Buffer16 dst(4, 1, kBack);
    EXPECT_EQ(Blit16(dst.data(), 0, 0, 4, 1, 4, 1, src.data(), 0, 0, 4, c.key), 1);
    EXPECT_EQ(dst.px, c.expect) << c.key;
  }
  Buffer16 dst(4, 1, kBack);
  EXPECT_EQ(Blit16(dst.data(), -4, 0, 4, 1, 4, 1, src.data(), 0, 0, 4, 0), 0);
}

TEST_P(Raster16Test, BlendedCopies) {
  const std::vector<uint16_t> src = {0, White()};
  Buffer16 keyed(2, 1, White());
  BlendBlit16(keyed.data(), 0, 0, 2, 1, 2, 1, src.data(), 0, 0, 2, 0);
  EXPECT_EQ(keyed.px, (std::vector<uint16_t>{White(), uint16_t(HalfWhite() * 2)}));
  Buffer16 all(2, 1, White());
  BlendBlit16NoKey(all.data(), 0, 0, 2, 1, 2, 1, src.data(), 0, 0, 2, 1, 0);
  EXPECT_EQ(all.at(0, 0), HalfWhite());  // the pixel equal to the key argument is blended too
}

TEST_P(Raster16Test, ScaledCopy) {
  const std::vector<uint16_t> src = {3, 4};
  Buffer16 dst(4, 2, kBack);
  EXPECT_EQ(ScaleBlit16(dst.data(), 0, 0, 4, 2, 4, 2, src.data(), 0, 0, 2, 1, 0, 1, 0), 0);
  EXPECT_EQ(ChangedPerRow(dst), (std::vector<int>{0, 0}));
  EXPECT_EQ(ScaleBlit16(dst.data(), 0, 0, 4, 2, 4, 2, src.data(), 0, 0, 2, 1, 2, 1, 0), 1);
  EXPECT_EQ(dst.px, (std::vector<uint16_t>{3, 3, 4, 4, 3, 3, 4, 4}));
  Buffer16 keyed(4, 1, kBack);
  ScaleBlit16(keyed.data(), 0, 0, 4, 1, 4, 1, src.data(), 0, 0, 2, 1, 2, 1, 3);
  EXPECT_EQ(keyed.px, (std::vector<uint16_t>{kBack, kBack, 4, 4}));
  // A buffer smaller than 640 x 480 is never written past.
  std::vector<uint16_t> block(size_t(10) * 6, kBack);
  ScaleBlit16(block.data(), 2, 2, 10, 3, 40, 40, src.data(), 0, 0, 2, 1, 2, 1, BlitOpaque);
  for (int i = 50; i < 60; ++i) EXPECT_EQ(block[i], kBack) << i;
  EXPECT_EQ(block[2 * 10 + 2], 3);
}

TEST_P(Raster16Test, AnOpaqueScaledCopyStepsLikeTheKeyedOne) {
  // Three columns over seven: the stepping adds 3 per destination column until it passes 7,
  // giving source columns 0, 0, 0, 1, 1, 2, 2; two rows over five: 0, 0, 0, 1, 1.
  const std::vector<uint16_t> src = {1, 2, 3, 4, 5, 6};
  Buffer16 up(7, 5, kBack);
  ASSERT_EQ(ScaleBlit16(up.data(), 0, 0, 7, 5, 7, 5, src.data(), 0, 0, 3, 2, 3, 2, BlitOpaque), 1);
  const std::vector<uint16_t> row0 = {1, 1, 1, 2, 2, 3, 3}, row1 = {4, 4, 4, 5, 5, 6, 6};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(up.at(x, y), (y < 3 ? row0 : row1)[x]) << x << "," << y;
  // Shrinking, growing and clipped copies match the keyed copy under a key no pixel has,
  // and a key beyond 16 bits (the dungeon's zoomed view) copies every pixel like no key.
  std::vector<uint16_t> picture(40 * 30);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(1 + i * 7 % 9000);
  struct Case {
    int x, y, dw, dh, sw, sh;
  };
  for (const Case c : {Case{0, 0, 17, 11, 40, 30}, Case{3, 2, 57, 45, 13, 9}, Case{-5, -7, 64, 48, 40, 30},
                       Case{10, 20, 200, 90, 29, 30}}) {
    for (uint32_t key : {BlitOpaque, 0xFFFFFFFFu}) {
      Buffer16 fast(120, 80, kBack), stepped(120, 80, kBack);
      ScaleBlit16(fast.data(), c.x, c.y, 120, 80, c.dw, c.dh, picture.data(), 0, 0, 40, 30, c.sw, c.sh, key);
      ScaleBlit16(stepped.data(), c.x, c.y, 120, 80, c.dw, c.dh, picture.data(), 0, 0, 40, 30, c.sw, c.sh, 0);
      EXPECT_EQ(fast.px, stepped.px) << c.dw << "x" << c.dh << " from " << c.sw << "x" << c.sh;
    }
  }
}

TEST_P(Raster16Test, TintRectFactors) {
  Buffer16 dst(64, 1);
  for (int i = 0; i < 64; ++i)
    dst.at(i, 0) = RgbN(uint32_t(i % 32), uint32_t(i % (Is565() ? 64 : 32)), uint32_t(31 - i % 32));
  const auto original = dst.px;
  TintRect16(dst.data(), 0, 0, 64, 1, 64, 1, 128, 128, 128);
  for (int i = 0; i < 64; ++i) {
    uint16_t expect = Is565() ? uint16_t(original[i] & ~0x20) : original[i];
    EXPECT_EQ(dst.at(i, 0), expect) << i;
  }
  TintRect16(dst.data(), 0, 0, 64, 1, 64, 1, 0, 0, 0);
  for (uint16_t p : dst.px) EXPECT_EQ(p, 0);
  // Brightening at 255 reaches each channel's maximum; mixed factors act per channel.
  Buffer16 one(1, 1, Rgb5(16, 16, 16));
  TintRect16(one.data(), 0, 0, 1, 1, 1, 1, 255, 64, 192);
  // red 128 -> 31; green 128 * 64 >> 7 = 64 -> 8 (16 in 6 bits); blue 128 + (127 * 64 >> 7) = 191.
  EXPECT_EQ(one.at(0, 0), RgbN(31, Is565() ? 16 : 8, 191 >> 3));
}

TEST_P(Raster16Test, TintedCopySkipsTheKey) {
  const std::vector<uint16_t> src = {0, Rgb5(20, 20, 20)};
  Buffer16 dst(2, 1, kBack);
  TintBlitParams p{};
  p.dst = dst.data();
  p.dst_pitch = 2;
  p.width = 2;
  p.height = 1;
  p.src = src.data();
  p.src_pitch = 2;
  p.red = 64;
  p.green = 64;
  p.blue = 64;
  p.key = 0;
  TintBlit16(&p);
  EXPECT_EQ(dst.px, (std::vector<uint16_t>{kBack, Rgb5(10, 10, 10)}));
  p.key = BlitOpaque;
  TintBlit16(&p);
  EXPECT_EQ(dst.at(0, 0), 0);
}

TEST_P(Raster16Test, PairAddWorksInPairsAndCarries) {
  std::array<uint16_t, 256> pal{};
  pal[1] = Rgb5(2, 4, 6);
  pal[2] = Rgb5(0, 0, 31);
  std::vector<uint8_t> src(7, 1);
  Buffer16 dst(7, 1, 0);
  EXPECT_EQ(PairAddBlitIndexed(dst.data(), 0, 0, 7, 1, 7, 1, src.data(), 0, 0, 7, pal.data(), 128,
                               0, nullptr),
            1);
  // Three pairs (six pixels) of the adjusted colour onto black; the seventh is not drawn.
  std::array<uint16_t, 256> adjusted;
  AdjustPaletteRGB(adjusted.data(), pal.data(), 128, 128, 128);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(dst.at(i, 0), adjusted[1]) << i;
  EXPECT_EQ(dst.at(6, 0), 0);
  // The sum is one 32-bit addition: blue 31 + 31 carries into green.
  std::vector<uint8_t> blue = {2, 2};
  Buffer16 carry(2, 1, Rgb5(0, 0, 31));
  PairAddBlitIndexed(carry.data(), 0, 0, 2, 1, 2, 1, blue.data(), 0, 0, 2, pal.data(), 128,
                     BlitOpaque, nullptr);
  EXPECT_EQ(carry.at(0, 0), uint16_t(Rgb5(0, 0, 31) + Rgb5(0, 0, 31)));
  // A pair whose 32-bit value equals the key is skipped.
  std::vector<uint8_t> zeros = {0, 0};
  Buffer16 keyed(2, 1, kBack);
  PairAddBlitIndexed(keyed.data(), 0, 0, 2, 1, 2, 1, zeros.data(), 0, 0, 2, pal.data(), 128, 0,
                     nullptr);
  EXPECT_EQ(keyed.px, (std::vector<uint16_t>{kBack, kBack}));
}

TEST(Canvas16, AllocReplacesAndFreeClears) {
  Canvas16 canvas;
  AllocCanvas16(&canvas, 3, 2, 0x1234);
  EXPECT_EQ(canvas, Canvas16(6, 0x1234));
  AllocCanvas16(&canvas, 2, 2, 7);
  EXPECT_EQ(canvas, Canvas16(4, 7));
  FreeCanvas16(&canvas);
  EXPECT_TRUE(canvas.empty());
  AllocCanvas16(&canvas, -1, 5, 7);
  EXPECT_TRUE(canvas.empty());
}

}  // namespace

namespace {

// The tint of a rectangle and the palette adjustment apply the same factor rule: over a wide row
// (the vector path) every pixel must come out as its palette entry does.
TEST_P(Raster16Test, WideTintAgreesWithThePaletteRule) {
  std::array<uint16_t, 256> colours, adjusted;
  for (int i = 0; i < 256; ++i) colours[i] = uint16_t(i * 2654435761u >> 13);
  const uint8_t factors[][3] = {{0, 128, 255}, {127, 129, 200}, {64, 192, 1}, {255, 255, 255}};
  for (const auto& f : factors) {
    AdjustPaletteRGB(adjusted.data(), colours.data(), f[0], f[1], f[2]);
    std::vector<uint16_t> row(colours.begin(), colours.end());
    TintRect16(row.data(), 0, 0, 256, 1, 256, 1, f[0], f[1], f[2]);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(row[i], adjusted[i]) << i;
    std::vector<uint16_t> copy(256, kBack);
    TintBlitParams p{};
    p.dst = copy.data();
    p.dst_pitch = 256;
    p.width = 256;
    p.height = 1;
    p.src = colours.data();
    p.src_pitch = 256;
    p.red = f[0];
    p.green = f[1];
    p.blue = f[2];
    p.key = BlitOpaque;
    TintBlit16(&p);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(copy[i], adjusted[i]) << i;
  }
}

}  // namespace
