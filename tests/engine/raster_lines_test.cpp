// Raster lines: clipping, stepping, additive, subtractive and gradient lines.
#include "engine/raster_lines.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>

#include "tests/engine/raster_test_util.h"

namespace {

using raster_test::Buffer16;
using raster_test::LayoutTest;

constexpr uint16_t kBack = 0x0841;

std::set<std::pair<int, int>> Written(const Buffer16& b) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.at(x, y) != kBack) out.insert({x, y});
  return out;
}

class LineTest : public LayoutTest {};
RASTER_LAYOUTS(LineTest);

TEST_P(LineTest, StepsFromTheSecondPointAndLeavesTheFirstUndrawn) {
  Buffer16 dst(8, 4, kBack);
  DrawLine16(dst.data(), 4, 2, 0, 0, 8, 4, 0xFFFF, 0);
  EXPECT_EQ(Written(dst), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
  // Steep: one pixel per row.
  Buffer16 steep(4, 8, kBack);
  DrawLine16(steep.data(), 1, 6, 0, 0, 4, 8, 0xFFFF, 1);
  EXPECT_EQ(Written(steep).size(), 6u);
  EXPECT_TRUE(Written(steep).count({0, 0}));
  EXPECT_FALSE(Written(steep).count({1, 6}));
  // Equal end points draw nothing.
  Buffer16 none(4, 4, kBack);
  DrawLine16(none.data(), 2, 2, 2, 2, 4, 4, 0xFFFF, 0);
  EXPECT_TRUE(Written(none).empty());
}

TEST_P(LineTest, ClippedAndRejectedLines) {
  // Too steep for the 8.8 slope: nothing.
  Buffer16 dst(640, 480, kBack);
  DrawLine16(dst.data(), 10, 0, 11, 300, 640, 480, 0xFFFF, 0);
  EXPECT_TRUE(Written(dst).empty());
  // Both ends left of the rectangle: nothing.
  DrawLine16(dst.data(), -5, 10, -1, 40, 640, 480, 0xFFFF, 0);
  EXPECT_TRUE(Written(dst).empty());
  // A horizontal line clamped to 0 .. 639 writes 639 down to 1.
  DrawLine16(dst.data(), -20, 5, 700, 5, 640, 480, 0xFFFF, 0);
  auto w = Written(dst);
  EXPECT_EQ(w.size(), 639u);
  EXPECT_FALSE(w.count({0, 5}));
  EXPECT_TRUE(w.count({1, 5}));
  EXPECT_TRUE(w.count({639, 5}));
}

TEST(ClipLine, ClampsStraightLinesAndCutsSlantedOnes) {
  int32_t x0 = 5, y0 = -10, x1 = 5, y1 = 50;
  EXPECT_EQ(ClipLine(&x0, &y0, &x1, &y1, 0, 0, 20, 20), 1);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(y1, 19);
  // A diagonal from (-10, -10) to (30, 30) is cut to the rectangle's corners.
  x0 = -10, y0 = -10, x1 = 30, y1 = 30;
  EXPECT_EQ(ClipLine(&x0, &y0, &x1, &y1, 0, 0, 20, 20), 1);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(x1, 19);
  EXPECT_EQ(y1, 19);
  // Products that would overflow 32 bits still clip soundly.
  x0 = INT32_MIN / 2, y0 = 0, x1 = INT32_MAX / 2, y1 = 3;
  EXPECT_EQ(ClipLine(&x0, &y0, &x1, &y1, 0, 0, 640, 480), 1);
}

// Lines that pass a corner outside the rectangle, or reach far outside it, write nothing outside
// the buffer.
TEST_P(LineTest, NoPixelOutsideTheDestination) {
  const int w = 16, h = 12;
  const std::pair<int, int> ends[] = {{-40, -3}, {20, -30}, {-5, 30}, {50, 13},
                                      {17, 11},  {-1, 12},  {8, 6},   {INT32_MAX, 3}};
  for (auto a : ends) {
    for (auto b : ends) {
      std::vector<uint16_t> block(size_t(w) * (h + 4), kBack);
      uint16_t* dst = block.data() + 2 * w;  // two guard rows above and below
      DrawLine16(dst, a.first, a.second, b.first, b.second, w, h, 0xFFFF, 0);
      DrawAddLine(dst, a.first, a.second, b.first, b.second, w, h, 0x0001, 0);
      DrawGradientLine(dst, a.first, a.second, b.first, b.second, w, h, 1, 2, 3, 200, 100, 50);
      for (int i = 0; i < 2 * w; ++i) {
        ASSERT_EQ(block[i], kBack);
        ASSERT_EQ(block[block.size() - 1 - i], kBack);
      }
    }
  }
}

TEST_P(LineTest, AddAndSubtractSaturatePerChannel) {
  const uint16_t white =
      static_cast<uint16_t>(PixelFormat.RedMask | PixelFormat.GreenMask | PixelFormat.BlueMask);
  Buffer16 black(4, 1, 0);
  DrawAddLine(black.data(), 3, 0, 0, 0, 4, 1, 0xFFFF, 0);
  // 5-6-5: 0xFFFF; 5-5-5: the unmasked red of 0xFFFF counts as 63, capped at 31: 0x7FFF.
  EXPECT_EQ(black.at(0, 0), white);
  EXPECT_EQ(black.at(3, 0), 0);
  Buffer16 whites(4, 1, white);
  DrawAddLine(whites.data(), 3, 0, 0, 0, 4, 1, 0xFFFF, 0);
  EXPECT_EQ(whites.at(1, 0), white);
  DrawSubLine(whites.data(), 3, 0, 0, 0, 4, 1, 0xFFFF, 0);
  EXPECT_EQ(whites.at(2, 0), 0);
  EXPECT_EQ(whites.at(3, 0), white);
  Buffer16 mixed(2, 1, raster_test::RgbN(20, 10, 5));
  DrawAddLine(mixed.data(), 1, 0, 0, 0, 2, 1, raster_test::RgbN(20, 3, 30), 0);
  EXPECT_EQ(mixed.at(0, 0), raster_test::RgbN(31, 13, 31));
  DrawSubLine(mixed.data(), 1, 0, 0, 0, 2, 1, raster_test::RgbN(5, 20, 31), 0);
  EXPECT_EQ(mixed.at(0, 0), raster_test::RgbN(26, 0, 0));
}

TEST_P(LineTest, GradientRunsFromTheUpperEndAndStopsShort) {
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped);
    Buffer16 dst(1, 12, kBack);
    if (swapped) {
      DrawGradientLine(dst.data(), 0, 10, 0, 0, 1, 12, 0, 0, 0, 255, 255, 255);
    } else {
      DrawGradientLine(dst.data(), 0, 0, 0, 10, 1, 12, 255, 255, 255, 0, 0, 0);
    }
    // Unswapped the first colour (white) is at the upper end; swapped, the second point is
    // (0, 0) but a vertical line always starts at the upper end with the first colour.
    for (int i = 0; i < 10; ++i) {
      int32_t v = swapped ? 6528 * i : 255 * 256 - 6528 * i;
      uint16_t expect = raster_test::RgbN(static_cast<uint32_t>((v >> 8) >> 3),
                                          static_cast<uint32_t>((v >> 8) >> PixelFormat.GreenLoss),
                                          static_cast<uint32_t>((v >> 8) >> 3));
      EXPECT_EQ(dst.at(0, i), expect) << i;
    }
    EXPECT_EQ(dst.at(0, 10), kBack);
  }
  Buffer16 none(4, 4, kBack);
  DrawGradientLine(none.data(), 1, 1, 1, 1, 4, 4, 0, 0, 0, 255, 255, 255);
  EXPECT_TRUE(Written(none).empty());
}

TEST_P(LineTest, SlantedGradientStartsAtTheSecondPoint) {
  Buffer16 dst(8, 8, kBack);
  DrawGradientLine(dst.data(), 4, 2, 0, 0, 8, 8, 0, 0, 0, 0, 0, 255);
  // Colour steps of 255 * 256 / 4 per pixel along (0,0), (1,0), (2,1), (3,1).
  const std::pair<int, int> path[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(dst.at(path[i].first, path[i].second), ((16320 * i) >> 8) >> 3) << i;
  EXPECT_EQ(Written(dst).size(), 4u);
}

}  // namespace
