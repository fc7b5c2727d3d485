// Indexed blits, flips, scaled blits and palette arithmetic.
#include "engine/raster_indexed.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "platform/video.h"
#include "tests/engine/raster_test_util.h"

namespace {

using raster_test::Buffer16;
using raster_test::LayoutTest;
using raster_test::Rgb5;
using raster_test::RgbN;

// Draws 8-bit palette pictures into small pre-filled buffers and compares what lands there with
// the colour each source byte should give. NamingPalette and NumberedSource make a written value
// identify the byte it came from, so wrong cuts, order or scaling show up as wrong numbers; kBack
// lies outside 0x1000 to 0x10FF and marks pixels left alone. ScaledColumns turns a scaled row back
// into source column numbers. The palette and tint tests check channel values instead, some of
// them depending on Is565(). The last test goes through a platform surface and also checks its
// lock state.
constexpr uint16_t kBack = 0xABCD;

// A palette whose entry i is 0x1000 + i, so every written pixel names its source byte.
std::array<uint16_t, 256> NamingPalette() {
  std::array<uint16_t, 256> p;
  for (int i = 0; i < 256; ++i) p[i] = static_cast<uint16_t>(0x1000 + i);
  return p;
}

// A source whose byte at (x, y) is 16 * y + x + 1 (never 0 for small pictures).
std::vector<uint8_t> NumberedSource(int w, int h) {
  // Widening w first computes the size in size_t. Bytes are distinct while w is at most 16 and 16
  // * y + x + 1 stays within 255; for example (2, 1) holds 19.
  std::vector<uint8_t> s(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s[size_t(y) * w + x] = static_cast<uint8_t>(16 * y + x + 1);
  return s;
}

// One row of the ClipBlit table: the rectangle and clip going in, the return value, then the
// expected rectangle and source offset coming out. The offset starts at 0, so esx and esy equal
// the columns and rows cut off at the left and top.
struct ClipCase {
  const char* name;
  int32_t x, y, w, h;
  Rect clip;
  int32_t result;
  int32_t ex, ey, ew, eh, esx, esy;
};

TEST(ClipBlit, CutsAndRejectsAsTheRulesSay) {
  // Right and bottom clip edges are exclusive: x = 95 with width 10 ends at 105, so the width
  // becomes 5. A left cut also moves the source: x = -3 becomes 0, the width drops to 7 and the
  // source offset rises to 3.
  const ClipCase cases[] = {
      {"inside", 5, 6, 10, 4, {0, 0, 100, 100}, 1, 5, 6, 10, 4, 0, 0},
      {"left cut", -3, 0, 10, 4, {0, 0, 100, 100}, 1, 0, 0, 7, 4, 3, 0},
      {"top cut", 0, -2, 10, 4, {0, 0, 100, 100}, 1, 0, 0, 10, 2, 0, 2},
      {"right cut", 95, 0, 10, 4, {0, 0, 100, 100}, 1, 95, 0, 5, 4, 0, 0},
      {"bottom cut", 0, 98, 10, 4, {0, 0, 100, 100}, 1, 0, 98, 10, 2, 0, 0},
      // Right edge touching the clip's left edge passes the first test but ends at width 0.
      {"touching left", 10, 0, 10, 4, {20, 0, 100, 100}, 0, 20, 0, 0, 4, 10, 0},
      // Wholly outside: result 0 and the arguments unchanged.
      {"outside right", 100, 0, 10, 4, {0, 0, 100, 100}, 0, 100, 0, 10, 4, 0, 0},
      {"outside above", 0, -10, 10, 4, {0, 0, 100, 100}, 0, 0, -10, 10, 4, 0, 0},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t x = c.x, y = c.y, w = c.w, h = c.h, sx = 0, sy = 0;
    EXPECT_EQ(
        ClipBlit(&x, &y, &w, &h, &sx, &sy, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom),
        c.result);
    // Outputs are compared for rejected cases too, because a rectangle touching the clip's left
    // edge comes back partly changed while one rejected at once comes back as it went in.
    EXPECT_EQ(x, c.ex);
    EXPECT_EQ(y, c.ey);
    EXPECT_EQ(w, c.ew);
    EXPECT_EQ(h, c.eh);
    EXPECT_EQ(sx, c.esx);
    EXPECT_EQ(sy, c.esy);
  }
}

class BlitIndexedTest : public LayoutTest {};
RASTER_LAYOUTS(BlitIndexedTest);

TEST_P(BlitIndexedTest, OpaqueWritesEveryPixelIncludingIndexZero) {
  Buffer16 dst(10, 3, kBack);
  std::vector<uint8_t> src = {0, 1, 2, 0, 3, 4, 0, 5, 6, 7, 0, 0, 0, 0};  // 7 x 2
  auto pal = NamingPalette();
  EXPECT_EQ(BlitIndexed(dst.data(), 1, 0, 10, 3, 7, 2, src.data(), 0, 0, 7, pal.data(), BlitOpaque,
                        nullptr),
            1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(dst.at(1 + x, y), 0x1000 + src[y * 7 + x]);
  EXPECT_EQ(dst.at(0, 0), kBack);
  EXPECT_EQ(dst.at(8, 0), kBack);
  EXPECT_EQ(dst.at(1, 2), kBack);
}

TEST_P(BlitIndexedTest, TransparentKeepsDestinationUnderIndexZero) {
  Buffer16 dst(8, 2, kBack);
  std::vector<uint8_t> src = {0, 9, 0, 8};
  auto pal = NamingPalette();
  EXPECT_EQ(BlitIndexed(dst.data(), 2, 1, 8, 2, 4, 1, src.data(), 0, 0, 4, pal.data(), 0, nullptr),
            1);
  EXPECT_EQ(dst.at(2, 1), kBack);
  EXPECT_EQ(dst.at(3, 1), 0x1009);
  EXPECT_EQ(dst.at(4, 1), kBack);
  EXPECT_EQ(dst.at(5, 1), 0x1008);

  Buffer16 untouched(8, 2, kBack);
  std::vector<uint8_t> zeros(16, 0);
  // The result reports a visible rectangle, not written pixels: a source made entirely of zeros
  // changes nothing and still returns 1.
  EXPECT_EQ(BlitIndexed(untouched.data(), 0, 0, 8, 2, 8, 2, zeros.data(), 0, 0, 8, pal.data(), 0,
                        nullptr),
            1);
  for (uint16_t p : untouched.px) EXPECT_EQ(p, kBack);
}

TEST_P(BlitIndexedTest, LeftCutAdvancesTheSource) {
  Buffer16 dst(16, 1, kBack);
  auto src = NumberedSource(10, 1);
  auto pal = NamingPalette();
  ASSERT_EQ(BlitIndexed(dst.data(), -3, 0, 16, 1, 10, 1, src.data(), 0, 0, 10, pal.data(),
                        BlitOpaque, nullptr),
            1);
  for (int x = 0; x < 7; ++x) EXPECT_EQ(dst.at(x, 0), 0x1000 + src[x + 3]) << x;
  EXPECT_EQ(dst.at(7, 0), kBack);
}

TEST_P(BlitIndexedTest, NothingVisibleReturnsZero) {
  Buffer16 dst(16, 4, kBack);
  auto src = NumberedSource(4, 4);
  auto pal = NamingPalette();
  Rect clip{8, 0, 16, 4};
  EXPECT_EQ(BlitIndexed(dst.data(), 4, 0, 16, 4, 4, 4, src.data(), 0, 0, 4, pal.data(), BlitOpaque,
                        &clip),
            0);
  EXPECT_EQ(BlitIndexed(dst.data(), 0, 4, 16, 4, 4, 4, src.data(), 0, 0, 4, pal.data(), BlitOpaque,
                        nullptr),
            0);
  for (uint16_t p : dst.px) EXPECT_EQ(p, kBack);
}

// The mirrored copies show exactly the part of the mirrored picture that lies inside the clip.
TEST_P(BlitIndexedTest, MirroredCopiesCutAtAnEdge) {
  const int w = 6, h = 4;
  // The bytes run from 1 to 54 with no 0, so flags 0 skips nothing and each visible picture pixel
  // must change.
  auto src = NumberedSource(w, h);
  auto pal = NamingPalette();
  using Blitter = decltype(&BlitIndexedFlipH);
  struct Member {
    const char* name;
    Blitter fn;
    bool mirror, flip;
  };
  const Member members[] = {{"FlipH", BlitIndexedFlipH, true, false},
                            {"FlipV", BlitIndexedFlipV, false, true},
                            {"FlipHV", BlitIndexedFlipHV, true, true}};
  // The picture covers columns 10 to 15 and rows 10 to 13. The clips leave it whole, then cut
  // left, right, top and bottom in turn, and the last cuts all four sides at once.
  const Rect clips[] = {{0, 0, 20, 20},  {12, 0, 20, 20}, {0, 0, 13, 20},
                        {0, 12, 20, 20}, {0, 0, 20, 12},  {11, 11, 14, 13}};
  for (const Member& m : members) {
    for (const Rect& clip : clips) {
      SCOPED_TRACE(std::string(m.name) + " clip " + std::to_string(clip.left) + "," +
                   std::to_string(clip.top) + "," + std::to_string(clip.right) + "," +
                   std::to_string(clip.bottom));
      Buffer16 dst(20, 20, kBack);
      m.fn(dst.data(), 10, 10, 20, 20, w, h, src.data(), 0, 0, w, pal.data(), 0, &clip);
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
          int i = x - 10, j = y - 10;
          bool inside_pic = i >= 0 && i < w && j >= 0 && j < h;
          bool inside_clip = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
          uint16_t expect = kBack;
          if (inside_pic && inside_clip) {
            // Mirroring comes before clipping, so a cut at the left of the destination hides the
            // right end of the source. With FlipH and the clip starting at column 12, x = 12 gives
            // i = 2 and si = 3, and row 10 shows 0x1004.
            int si = m.mirror ? w - 1 - i : i, sj = m.flip ? h - 1 - j : j;
            expect = static_cast<uint16_t>(0x1000 + src[sj * w + si]);
          }
          ASSERT_EQ(dst.at(x, y), expect) << x << "," << y;
        }
      }
    }
  }
}

TEST_P(BlitIndexedTest, FlipVWithTopRowsAboveTheClipShowsTheLowerSourceRows) {
  auto src = NumberedSource(1, 10);  // byte of row r is 16 r + 1
  auto pal = NamingPalette();
  Buffer16 dst(1, 20, kBack);
  // Hiding three destination rows at the top must drop the last three source rows, not the first:
  // row 3 shows byte 16 * 6 + 1 = 97, that is 0x1061.
  Rect clip{0, 3, 1, 20};
  ASSERT_EQ(
      BlitIndexedFlipV(dst.data(), 0, 0, 1, 20, 1, 10, src.data(), 0, 0, 1, pal.data(), 0, &clip),
      1);
  // Destination rows 3..9 show source rows 6 down to 0.
  for (int row = 3; row < 10; ++row) EXPECT_EQ(dst.at(0, row), 0x1000 + 16 * (9 - row) + 1);
  EXPECT_EQ(dst.at(0, 2), kBack);
}

TEST_P(BlitIndexedTest, FlipHVHonoursOpaqueAndFlipHDoesNot) {
  // Mirrored, the 5 comes first and the 0 second, so only the second pixel tells an opaque copy
  // from a keyed one.
  std::vector<uint8_t> src = {0, 5};
  auto pal = NamingPalette();
  Buffer16 a(2, 1, kBack), b(2, 1, kBack);
  BlitIndexedFlipHV(a.data(), 0, 0, 2, 1, 2, 1, src.data(), 0, 0, 2, pal.data(), BlitOpaque,
                    nullptr);
  EXPECT_EQ(a.at(0, 0), 0x1005);
  EXPECT_EQ(a.at(1, 0), 0x1000);
  BlitIndexedFlipH(b.data(), 0, 0, 2, 1, 2, 1, src.data(), 0, 0, 2, pal.data(), BlitOpaque,
                   nullptr);
  EXPECT_EQ(b.at(0, 0), 0x1005);
  EXPECT_EQ(b.at(1, 0), kBack);
}

TEST(Blit8, CopiesBytesOpaqueOrSkippingZero) {
  std::vector<uint8_t> src = {0, 7, 0, 9, 4, 0};  // 3 x 2
  std::vector<uint8_t> dst(5 * 3, 0xEE);
  EXPECT_EQ(Blit8(dst.data(), 1, 1, 5, 3, 3, 2, src.data(), 0, 0, 3, 0, nullptr), 1);
  const std::vector<uint8_t> keyed = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE,  //
                                      0xEE, 0xEE, 7,    0xEE, 0xEE,  //
                                      0xEE, 9,    4,    0xEE, 0xEE};
  EXPECT_EQ(dst, keyed);
  // The second copy lands on the result of the first, so bytes 6 and 8, at (1, 1) and (3, 1),
  // change from 0xEE to 0 only because of BlitOpaque.
  EXPECT_EQ(Blit8(dst.data(), 1, 1, 5, 3, 3, 2, src.data(), 0, 0, 3, BlitOpaque, nullptr), 1);
  EXPECT_EQ(dst[6], 0);
  EXPECT_EQ(dst[8], 0);
  EXPECT_EQ(Blit8(dst.data(), 5, 0, 5, 3, 3, 2, src.data(), 0, 0, 3, 0, nullptr), 0);
}

// Which source column each destination column of a one-row scaled blit shows (-1: untouched).
std::vector<int> ScaledColumns(int sw, int dw, int x, int pitch, const Rect* clip = nullptr) {
  // sw must stay below 256: column 255 would get byte 256, which wraps to 0, and its colour 0x1000
  // would then read as -1, the mark for an untouched column.
  std::vector<uint8_t> src(static_cast<size_t>(sw));
  std::iota(src.begin(), src.end(), 1);
  auto pal = NamingPalette();
  Buffer16 dst(pitch, 1, kBack);
  ScaleBlitIndexed(dst.data(), x, 0, pitch, 1, dw, 1, src.data(), 0, 0, sw, 1, sw, pal.data(),
                   BlitOpaque, clip);
  std::vector<int> cols;
  // Source column k holds byte k + 1 and is drawn as 0x1001 + k, so subtracting 0x1001 recovers k.
  for (uint16_t p : dst.px) cols.push_back(p == kBack ? -1 : p - 0x1001);
  return cols;
}

TEST_P(BlitIndexedTest, ScaledBlitStepsByAccumulators) {
  // The shown columns fit an accumulator that gains the source width per drawn pixel and loses the
  // destination width per source column, drawing while it is below the destination width. For 3
  // onto 5, column 0 draws at 0 and 3, column 1 at 1 and 4, column 2 at 2, giving 0, 0, 1, 1, 2.
  EXPECT_EQ(ScaledColumns(4, 2, 0, 2), (std::vector<int>{0, 2}));
  EXPECT_EQ(ScaledColumns(2, 4, 0, 4), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(ScaledColumns(3, 5, 0, 5), (std::vector<int>{0, 0, 1, 1, 2}));
  // Rows step the same way: 2 source rows onto 5 destination rows.
  std::vector<uint8_t> src = {1, 2};
  auto pal = NamingPalette();
  Buffer16 dst(1, 6, kBack);
  ScaleBlitIndexed(dst.data(), 0, 0, 1, 6, 1, 5, src.data(), 0, 0, 1, 2, 1, pal.data(), BlitOpaque,
                   nullptr);
  const uint16_t rows[] = {0x1001, 0x1001, 0x1001, 0x1002, 0x1002, kBack};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(dst.at(0, r), rows[r]) << r;
}

TEST_P(BlitIndexedTest, ScaledBlitClippedAtTheLeftStartsAfresh) {
  // At x = -10 with width 40 from 20 source pixels: 5 source pixels in, 30 destination pixels.
  auto cols = ScaledColumns(20, 40, -10, 640);
  // Ten hidden columns at double size equal 5 source columns, so drawing begins at source column
  // 5; column 29 shows 5 + 14 = 19, the last one.
  for (int x = 0; x < 30; ++x) EXPECT_EQ(cols[x], 5 + x / 2) << x;
  EXPECT_EQ(cols[30], -1);
}

TEST_P(BlitIndexedTest, ScaledBlitRejectsAtTheFixedRectangleEdge) {
  auto pal = NamingPalette();
  std::vector<uint8_t> src = {1, 2};
  // At 700 pixels the buffer reaches past column 641, so the rejection comes from the fixed limit
  // at 640 and not from the buffer's width.
  Buffer16 dst(700, 1, kBack);
  for (int32_t x : {640, 641}) {
    EXPECT_EQ(ScaleBlitIndexed(dst.data(), x, 0, 700, 1, 2, 1, src.data(), 0, 0, 2, 1, 2,
                               pal.data(), BlitOpaque, nullptr),
              0);
  }
  for (uint16_t p : dst.px) EXPECT_EQ(p, kBack);
  int32_t sx = 0, sy = 0, sw = 2, sh = 1, dx = 640, dy = 0, dw = 2, dh = 1;
  EXPECT_EQ(ClipScaledBlit(&sx, &sy, &sw, &sh, &dx, &dy, &dw, &dh), 0);
  EXPECT_EQ(dw, 0);  // cut to nothing at the last step
  dx = 641;
  dw = 2;
  EXPECT_EQ(ClipScaledBlit(&sx, &sy, &sw, &sh, &dx, &dy, &dw, &dh), 0);
  EXPECT_EQ(dw, 2);  // rejected at the first step, untouched
}

TEST_P(BlitIndexedTest, ScaledBlitStaysInsideASmallBufferAndTheClip) {
  auto pal = NamingPalette();
  // A solid source gives 0x1003 wherever anything is drawn, so this test looks at coverage alone
  // and not at which source pixel appears.
  std::vector<uint8_t> src(64, 3);
  // A 20 x 10 buffer inside a larger block: nothing past its 200 pixels may change.
  std::vector<uint16_t> block(400, kBack);
  ScaleBlitIndexed(block.data(), 5, 5, 20, 10, 40, 40, src.data(), 0, 0, 8, 8, 8, pal.data(),
                   BlitOpaque, nullptr);
  for (int i = 0; i < 400; ++i) {
    int x = i % 20, y = i / 20;
    bool inside = y < 10 && x >= 5 && y >= 5;
    EXPECT_EQ(block[i], inside ? 0x1003 : kBack) << i;
  }
  Buffer16 dst(40, 40, kBack);
  Rect clip{10, 12, 20, 15};
  ScaleBlitIndexed(dst.data(), 0, 0, 40, 40, 40, 40, src.data(), 0, 0, 8, 8, 8, pal.data(),
                   BlitOpaque, &clip);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      bool inside = x >= 10 && x < 20 && y >= 12 && y < 15;
      ASSERT_EQ(dst.at(x, y), inside ? 0x1003 : kBack) << x << "," << y;
    }
}

TEST_P(BlitIndexedTest, ScaledBlitReducesASourceWiderThanSixteenBitsOfColumns) {
  // 70000 source columns onto 640: the last destination columns show source columns beyond
  // 65535, each named by its own byte.
  const int32_t sw = 70000, dw = 640;
  std::vector<uint8_t> src(static_cast<size_t>(sw));
  // The bytes run from 1 to 251, so the keyed mode skips nothing. 65536 leaves 25 when divided by
  // 251, so a column number that lost its bits above 16 would show a different byte.
  for (int32_t k = 0; k < sw; ++k) src[k] = static_cast<uint8_t>(k % 251 + 1);
  std::vector<int32_t> shown;
  // A separate run of the accumulator: b falls by 640 per source column and rises by 70000 per
  // drawn pixel, so the second drawn column is 109, where b has dropped to 70000 - 109 * 640 =
  // 240.
  for (int32_t k = 0, b = 0; k < sw; ++k) {
    for (; b < dw; b += sw) shown.push_back(k);
    b -= dw;
  }
  ASSERT_EQ(shown.size(), size_t(dw));
  ASSERT_GT(shown.back(), 65535);
  auto pal = NamingPalette();
  for (uint32_t mode : {BlitOpaque, 0u}) {
    Buffer16 dst(dw, 1, kBack);
    EXPECT_EQ(ScaleBlitIndexed(dst.data(), 0, 0, dw, 1, dw, 1, src.data(), 0, 0, sw, 1, sw,
                               pal.data(), mode, nullptr),
              1);
    for (int32_t x = 0; x < dw; ++x)
      ASSERT_EQ(dst.at(x, 0), pal[src[shown[x]]]) << "mode " << mode << " column " << x;
  }
}

TEST_P(BlitIndexedTest, ScaledBlitAtEqualSizesEqualsThePlainCopy) {
  auto src = NumberedSource(7, 5);
  // One zero byte adds a hole, so both functions must also agree on skipping index 0.
  src[3] = 0;
  auto pal = NamingPalette();
  Buffer16 a(12, 9, kBack), b(12, 9, kBack);
  ScaleBlitIndexed(a.data(), 2, 3, 12, 9, 7, 5, src.data(), 0, 0, 7, 5, 7, pal.data(), 0, nullptr);
  BlitIndexed(b.data(), 2, 3, 12, 9, 7, 5, src.data(), 0, 0, 7, pal.data(), 0, nullptr);
  EXPECT_EQ(a.px, b.px);
}

class PaletteTest : public LayoutTest {};
RASTER_LAYOUTS(PaletteTest);

TEST_P(PaletteTest, AdjustPaletteFactors) {
  std::array<uint16_t, 256> src, dst;
  // Multiplying by 257 puts i in both bytes, so the entries run from 0 to 0xFFFF and exercise bits
  // of every channel.
  for (int i = 0; i < 256; ++i) src[i] = static_cast<uint16_t>(i * 257);
  AdjustPaletteRGB(dst.data(), src.data(), 0, 0, 0);
  for (uint16_t p : dst) EXPECT_EQ(p, 0);
  AdjustPaletteRGB(dst.data(), src.data(), 255, 128, 128);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(raster_test::RedOf(dst[i]), 31u) << i;
    // Green is left out here because the neutral factor 128 can change it in 5-6-5, as the check
    // with 128 on all channels shows.
    EXPECT_EQ(raster_test::BlueOf(dst[i]), raster_test::BlueOf(src[i])) << i;
  }
  AdjustPaletteRGB(dst.data(), src.data(), 128, 255, 128);
  for (uint16_t p : dst) EXPECT_EQ(raster_test::GreenOf(p), Is565() ? 63u : 31u);
  AdjustPaletteRGB(dst.data(), src.data(), 128, 128, 128);
  for (int i = 0; i < 256; ++i) {
    // 5-6-5 loses the lowest green bit; 5-5-5 keeps the colour and loses the top bit.
    uint16_t expect = Is565() ? static_cast<uint16_t>(src[i] & ~0x0020) : src[i] & 0x7FFF;
    EXPECT_EQ(dst[i], expect) << i;
  }
  // In place gives the same as from a copy.
  std::array<uint16_t, 256> copy = src, expect;
  // expect is computed from the intact src, then copy is adjusted with input and output in the
  // same array, so an entry must be read before it is overwritten.
  AdjustPaletteRGB(expect.data(), src.data(), 60, 200, 90);
  AdjustPaletteRGB(copy.data(), copy.data(), 60, 200, 90);
  EXPECT_EQ(copy, expect);
}

TEST_P(PaletteTest, AdjustPaletteDarkensAndBrightensByTheRule) {
  std::array<uint16_t, 256> src{}, dst{};
  src[0] = Rgb5(16, 8, 31);
  AdjustPaletteRGB(dst.data(), src.data(), 64, 192, 128);
  // red: 128 * 64 >> 7 = 64 -> 8; green: 64 + (191 * 64 >> 7) = 159 -> 19 (39 in 6 bits);
  // blue: 248 unchanged -> 31.
  EXPECT_EQ(dst[0], Is565() ? RgbN(8, 39, 31) : RgbN(8, 19, 31));
}

struct TintCase {
  uint32_t r, g, b;
  uint8_t fr, fg, fb;
  uint32_t er, eg, eb;
};

TEST_P(PaletteTest, TintColourWorksOnFiveBitChannels) {
  // The rows fit v * f >> 7 up to 128 and v + ((31 - v) * (f - 127) >> 7) above it: 20 at 64 gives
  // 10, and 10 at 255 gives 10 + (21 * 128 >> 7) = 31.
  const TintCase cases[] = {
      {0, 10, 31, 255, 255, 255, 31, 31, 31},  // 255 gives exactly the maximum
      {7, 20, 30, 129, 129, 129, 7, 20, 30},   // 129 adds ((31 - v) * 2) >> 7 = 0
      {20, 21, 31, 64, 0, 128, 10, 0, 31},     // 64 halves, 0 blackens
      {0, 0, 16, 192, 160, 128, 15, 7, 16},    // (31 * 65) >> 7 = 15; (31 * 33) >> 7 = 7
  };
  for (const TintCase& c : cases) {
    uint16_t out = 0xFFFF;
    TintColour16(&out, Rgb5(c.r, c.g, c.b), c.fr, c.fg, c.fb);
    EXPECT_EQ(out, Rgb5(c.er, c.eg, c.eb)) << c.r << " " << c.g << " " << c.b;
    uint8_t bgr[3] = {1, 1, 1};
    TintColour16ToRGB(bgr, Rgb5(c.r, c.g, c.b), c.fr, c.fg, c.fb);
    // The output order is blue, green, red, each 5-bit value moved to the top of its byte: 31
    // becomes 248.
    EXPECT_EQ(bgr[0], c.eb << 3);
    EXPECT_EQ(bgr[1], c.eg << 3);
    EXPECT_EQ(bgr[2], c.er << 3);
  }
}

TEST_P(BlitIndexedTest, DrawIndexedImageToSurfaceLocksDrawsAndUnlocks) {
  auto surface = platform::CreateSurface(16, 8, GetParam());
  std::vector<uint8_t> src = {1, 2};
  auto pal = NamingPalette();
  EXPECT_EQ(DrawIndexedImageToSurface(surface.get(), 3, 4, 2, 1, src.data(), 0, 0, 2, pal.data(), 0,
                                      nullptr),
            1);
  EXPECT_FALSE(surface->locked);
  // Rows lie pitch_pixels apart in the surface, so the index uses the pitch and not the width of
  // 16.
  EXPECT_EQ(surface->pixels[size_t(4) * surface->pitch_pixels + 3], 0x1001);
  EXPECT_EQ(surface->pixels[size_t(4) * surface->pitch_pixels + 4], 0x1002);
  // Nothing visible still answers 1.
  EXPECT_EQ(DrawIndexedImageToSurface(surface.get(), 100, 4, 2, 1, src.data(), 0, 0, 2, pal.data(),
                                      0, nullptr),
            1);
  // A failing lock answers 0 and draws nothing.
  auto before = surface->pixels;
  // Setting forced_error makes the lock inside the next call fail; comparing with the saved pixels
  // shows that nothing was drawn without the lock.
  surface->forced_error = platform::kSurfaceFailed;
  EXPECT_EQ(DrawIndexedImageToSurface(surface.get(), 0, 0, 2, 1, src.data(), 0, 0, 2, pal.data(), 0,
                                      nullptr),
            0);
  surface->forced_error = platform::kSurfaceOk;
  EXPECT_EQ(surface->pixels, before);
  EXPECT_FALSE(surface->locked);
}

}  // namespace
