// Mouse regions: refusal at the screen edge, hit tests, pointer direction and distance, clicks,
// grid picking and moving the pointer onto a region.
#include "engine/mouse_regions.h"

#include <gtest/gtest.h>

#include "engine/input.h"
#include "platform/events.h"
#include "tests/support/harness.h"

namespace {

class MouseRegionTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetInputState();
    InitInput(0x17);
    InitMouseRegions();
  }
  void TearDown() override {
    ResetInputState();
    HeadlessTest::TearDown();
  }
  // The pointer at (x, y) with the left button as given, read as a tick reads it.
  static void PointAt(int x, int y, bool left = false) {
    platform::SetMousePosition(x, y);
    platform::SetMouseButton(0, left);
    UpdateMouse();
    UpdateMouseRegions();
  }
};

TEST_F(MouseRegionTest, RectanglesMustLieInsideTheScreen) {
  struct Case {
    int32_t x, y, w, h;
    bool stored;
  };
  const Case cases[] = {
      {600, 10, 40, 10, false},  // x + w = 640
      {600, 10, 39, 10, true},   // x + w = 639
      {10, 470, 10, 10, false},  // y + h = 480
      {10, 470, 10, 9, true},
      {-1, 10, 10, 10, false},
      {10, -1, 10, 10, false},
      {0, 0, 0, 0, true},
      // Sizes the record's 16-bit fields cannot hold are refused as well.
      {100000, 0, -99990, 10, false},
      {0, 0, 10, -70000, false},
      {0x7FFFFFFF, 0, 10, 10, false},
  };
  for (const Case& c : cases) {
    SetMouseRegion(3, 7, 1, 2, 3, 4, 1);  // the old content
    SetMouseRegion(3, 7, c.x, c.y, c.w, c.h, 9);
    int32_t x = 0, y = 0, w = 0, h = 0;
    uint8_t enabled = GetMouseRegion(3, 7, &x, &y, &w, &h);
    if (c.stored) {
      EXPECT_EQ(enabled, 9) << c.x << "," << c.y << " " << c.w << "x" << c.h;
      EXPECT_EQ((std::array<int32_t, 4>{x, y, w, h}), (std::array<int32_t, 4>{c.x, c.y, c.w, c.h}));
    } else {
      EXPECT_EQ(enabled, 1) << c.x << "," << c.y << " " << c.w << "x" << c.h;
      EXPECT_EQ((std::array<int32_t, 4>{x, y, w, h}), (std::array<int32_t, 4>{1, 2, 3, 4}));
    }
  }
}

TEST_F(MouseRegionTest, HitTestTakesTheLowerIndexAndOnlyTheSelectedGroup) {
  SetMouseRegion(2, 5, 100, 100, 50, 50, 1);
  SetMouseRegion(2, 9, 120, 120, 50, 50, 1);
  SetMouseRegion(2, 1, 120, 120, 50, 50, 0);  // disabled: no part in the test
  SetMouseRegion(4, 0, 0, 0, 600, 400, 1);
  SelectMouseGroup(2);
  struct Case {
    int x, y, hovered;
  };
  const Case cases[] = {
      {130, 130, 5}, {160, 160, 9}, {100, 100, 5}, {149, 149, 5}, {150, 110, -1},
      {99, 120, -1}, {169, 169, 9}, {170, 169, -1}, {-5, -5, -1},
  };
  for (const Case& c : cases) {
    PointAt(c.x, c.y);
    EXPECT_EQ(MouseHitState.hovered, c.hovered) << c.x << "," << c.y;
    EXPECT_EQ(GetClickedRegion(-1), c.hovered);
  }
  SelectMouseGroup(4);
  PointAt(10, 10);
  EXPECT_EQ(GetClickedRegion(-1), 0);
  ClearMouseGroup(4);
  PointAt(10, 10);
  EXPECT_EQ(GetClickedRegion(-1), -1);
  int32_t w = 0;
  GetMouseRegion(4, 0, nullptr, nullptr, &w, nullptr);
  EXPECT_EQ(w, 600);  // clearing keeps the rectangles
  SelectMouseGroup(48);  // no such group: the selection stays
  EXPECT_EQ(MouseHitState.group, 4);
}

TEST_F(MouseRegionTest, PointerDirectionAroundTheCentre) {
  struct Case {
    int x, y, direction;
  };
  const Case cases[] = {
      {320, 240, 6}, {319, 240, 6}, {318, 240, 2}, {320, 241, 0}, {320, 239, 4},
      {317, 242, 1}, {420, 240, 6}, {220, 240, 2}, {320, 340, 0}, {320, 140, 4},
      {420, 340, 7}, {220, 340, 1}, {220, 140, 3}, {420, 140, 5},
      // On the borders the orthogonal direction wins.
      {330, 260, 0}, {340, 250, 6}, {300, 230, 2}, {310, 220, 4},
      {0, 0, 3}, {639, 479, 7}, {-10, 240, 2},
  };
  for (const Case& c : cases) {
    PointAt(c.x, c.y);
    EXPECT_EQ(MouseHitState.direction, c.direction) << c.x << "," << c.y;
    int64_t dx = c.x - 320, dy = c.y - 240;
    EXPECT_EQ(GetMouseCentreDistance(), dx * dx + dy * dy) << c.x << "," << c.y;
  }
}

TEST_F(MouseRegionTest, ClicksCountOnlyInTheTickTheButtonWentDown) {
  SetMouseRegion(0, 3, 10, 10, 20, 20, 1);
  PointAt(15, 15);
  EXPECT_EQ(GetClickedRegion(3), -1);
  PointAt(15, 15, true);
  EXPECT_EQ(GetClickedRegion(3), 3);
  EXPECT_EQ(GetClickedDirection(3), 3);  // up-left of the centre
  PointAt(15, 15, true);                 // still held: no new click
  EXPECT_EQ(GetClickedRegion(3), -1);
  EXPECT_EQ(GetClickedDirection(3), -1);
  EXPECT_EQ(GetClickedDirection(-1), 3);
  PointAt(700, 15, false);
  PointAt(700, 15, true);  // beyond the picture in a window
  EXPECT_EQ(IsMouseButtonOnScreen(3), 0);
  EXPECT_EQ(GetMouseButton(3), 1);
  uint16_t x = 0, y = 0;
  GetMouseScreenPos(&x, &y);
  EXPECT_EQ(x, 700);
  EXPECT_EQ(y, 15);
}

TEST_F(MouseRegionTest, GridPicking) {
  struct Case {
    int px, py;  // pointer relative to the grid's corner (50, 60)
    int32_t result;
    uint16_t col, row;
  };
  // Cells 20x10, gaps 4 and 2, 3 columns and 2 rows.
  const Case cases[] = {
      {0, 0, 1, 0, 0},        {19, 9, 1, 0, 0},         {20, 0, 0, 65535, 0},
      {23, 0, 0, 65535, 0},   {24, 0, 1, 1, 0},         {67, 0, 1, 2, 0},
      {68, 0, 0, 65535, 65535}, {0, 10, 0, 0, 65535},   {0, 12, 1, 0, 1},
      {0, 21, 1, 0, 1},       {0, 22, 0, 65535, 65535}, {-1, 0, 0, 65535, 65535},
      {21, 11, 0, 65535, 65535},
  };
  for (const Case& c : cases) {
    PointAt(50 + c.px, 60 + c.py);
    uint16_t col = 7, row = 7;
    EXPECT_EQ(GridCellAtWithGaps(&col, &row, 50, 60, 20, 10, 4, 2, 3, 2), c.result)
        << c.px << "," << c.py;
    EXPECT_EQ(col, c.col) << c.px << "," << c.py;
    EXPECT_EQ(row, c.row) << c.px << "," << c.py;
  }
  // A grid without a positive pitch has no cells.
  PointAt(50, 60);
  uint16_t col = 0, row = 0;
  EXPECT_EQ(GridCellAtWithGaps(&col, &row, 50, 60, 0, 10, 0, 2, 3, 2), 0);
  EXPECT_EQ(GridCellAtWithGaps(&col, &row, 50, 60, 4, 10, -4, 2, 3, 2), 0);
}

TEST_F(MouseRegionTest, WarpOntoARegion) {
  SetMouseRegion(1, 2, 100, 200, 30, 40, 1);
  SetMouseRegion(1, 3, 300, 300, 30, 40, 0);
  platform::SetMousePosition(5, 5);
  WarpCursorToRegion(1, 3);  // disabled
  WarpCursorToRegion(1, -1);
  WarpCursorToRegion(1, 64);
  EXPECT_EQ(platform::Mouse().x, 5);
  EXPECT_EQ(platform::Mouse().y, 5);
  WarpCursorToRegion(1, 2);
  EXPECT_EQ(platform::Mouse().x, 100);
  EXPECT_EQ(platform::Mouse().y, 239);
}

TEST_F(MouseRegionTest, IndicesOutsideTheTablesAreIgnored) {
  SetMouseRegion(48, 0, 0, 0, 10, 10, 1);
  SetMouseRegion(0, 64, 0, 0, 10, 10, 1);
  EXPECT_EQ(IsMouseRegionEnabled(48, 0), 0);
  EXPECT_EQ(IsMouseRegionEnabled(0, 64), 0);
  int32_t x = 77;
  EXPECT_EQ(GetMouseRegion(0, 64, &x, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(x, 77);
  ClearMouseGroup(1000);
  InitMouseRegions();
  EXPECT_EQ(MouseHitState.hovered, 0);
  EXPECT_EQ(MouseHitState.group, 0);
}

}  // namespace
