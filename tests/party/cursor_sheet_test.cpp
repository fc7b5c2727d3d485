// The cursor sheet that start-up cuts from "point.bmp" and shutdown releases.
#include <gtest/gtest.h>

#include <vector>

#include "engine/software_cursor.h"
#include "party/cursor_sheet.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/pac_writer.h"

namespace {

// Cuts a 288 x 240 one-colour bitmap into cursor shapes through SetupCursorSheet and checks the
// shape table, the current cursor, its visibility and its clip box, then that FreeCursorSheet
// clears the image and the table. The bitmap travels in an archive that the fixture writes into
// the data directory, so it must exist before the set-up call. The cursor state is global and is
// reset before and after each test.
class CursorSheetTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ResetCursorState();
    std::vector<uint8_t> pixels(288 * 240, 1);
    const BmpRgb palette[] = {{0, 0, 0}, {255, 255, 255}};
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac",
                                {{"point.bmp", BuildBmp8(288, 240, pixels, palette), false}}));
  }
  void TearDown() override {
    ResetCursorState();
    HeadlessTest::TearDown();
  }
};

TEST_F(CursorSheetTest, CutsTheTwentyShapesAndShowsShapeZero) {
  SetupCursorSheet();
  EXPECT_EQ(CursorImage.width, 288);
  struct Expected {
    int shape, frames, first_x, y, hot_x, hot_y, ticks;
  };
  // The sheet is a grid of 24-pixel cells, 12 across and 10 down. Shape 7 lies at y 168 = 7 x 24,
  // and shape 16 runs from x 96 to 96 + 8 x 24 = 288, the right edge.
  const Expected table[] = {
      {0, 6, 0, 0, 12, 23, 4},    {7, 6, 0, 168, 12, 23, 4},   {8, 6, 144, 0, 12, 23, 2},
      {15, 6, 144, 168, 12, 23, 2}, {16, 8, 96, 192, 4, 4, 4}, {17, 4, 0, 216, 4, 4, 4},
      {18, 1, 144, 216, 12, 12, 4}, {19, 2, 96, 216, 12, 12, 10},
  };
  for (const Expected& e : table) {
    const CursorShapeRecord& s = CursorShape[static_cast<size_t>(e.shape)];
    ASSERT_EQ(s.used, 1u) << e.shape;
    EXPECT_EQ(s.frame_count, e.frames) << e.shape;
    EXPECT_EQ(s.hot_x, e.hot_x) << e.shape;
    EXPECT_EQ(s.hot_y, e.hot_y) << e.shape;
    EXPECT_EQ(s.ticks_per_frame, e.ticks) << e.shape;
    for (int i = 0; i < e.frames; ++i) {
      const CursorFrame& f = s.frames[static_cast<size_t>(i)];
      EXPECT_EQ(f.x, e.first_x + 24 * i) << e.shape << " frame " << i;
      EXPECT_EQ(f.y, e.y) << e.shape;
      EXPECT_EQ(f.w, 24);
      EXPECT_EQ(f.h, 24);
    }
  }
  // Index 20 is the first past the twenty shapes, so it must stay unused.
  EXPECT_EQ(CursorShape[20].used, 0u);
  EXPECT_EQ(CurrentCursor, 0u);
  EXPECT_EQ(CursorVisible, 1u);
  EXPECT_EQ(CursorClip.left, 32);
  EXPECT_EQ(CursorClip.top, 16);
  EXPECT_EQ(CursorClip.right, 608);
  EXPECT_EQ(CursorClip.bottom, 464);

  FreeCursorSheet();
  EXPECT_EQ(CursorVisible, 0u);
  EXPECT_TRUE(CursorImage.Empty());
  for (const CursorShapeRecord& s : CursorShape) EXPECT_EQ(s.used, 0u);
}

}  // namespace
