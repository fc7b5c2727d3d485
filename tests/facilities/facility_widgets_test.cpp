// The widgets the facility screens share: the trade limit, list views, the
// three cursors, the base facility level, the cursor rectangles and the
// message's text colour.
#include "facilities/facility_widgets.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/bmp_picture.h"
#include "engine/mouse_regions.h"
#include "tests/facilities/facility_fixture.h"
#include "world/tag_text.h"

namespace {

using facility_testing::FacilityTest;

// Calls the shared helpers straight on global state set by hand, without running a facility's
// states, and checks both what they return and what they leave in FacilityState. The fixture loads
// three priced items and moves the frame counters past the first tick; a test then fills the list,
// bag, pad or window that its helper reads. Table cases share these globals, so a loop has to
// reset whatever the case before it changed.
class WidgetsTest : public FacilityTest {
 protected:
  void SetUp() override {
    FacilityTest::SetUp();
    // The prices feed the trade limits: 100 and 25 are divided into the gold, and 0 stands for an
    // item that is free to buy but cannot be sold.
    LoadItems(
        "item 1 藥草\n price 100\n"
        "item 2 布衣\n price 25\n"
        "item 3 石頭\n price 0\n");
    // Past the first tick of the state and the screen: the cursors may sound.
    FacilityState.frames_in_state = FacilityState.frames_on_screen = 5;
  }
  // Gold reaches 0 by setting 1 and taking 1 away, so SetMoney is not called with 0 here. A zero
  // or negative argument leaves the gold at 0.
  static void SetGold(int32_t gold) {
    SetMoney(1);
    SubtractMoney(1, 1);  // gold 0
    if (gold > 0) SetMoney(gold);
  }
};

TEST_F(WidgetsTest, TheBuyingLimitIsRoomGoldOverPriceAndNinetyNine) {
  struct Case {
    const char* what;
    int item, held, gold;
    int limit, reason;
  };
  // The limit is the smallest of the room left (99 less the number held), gold / price rounded
  // down, and 99. With 95 held there is room for 4 however much gold there is; 99 G at 25 G each
  // buys 3. Price 0 must skip the division, which leaves 99 - 10 = 89.
  const std::vector<Case> cases = {
      {"gold allows 10", 1, 0, 1000, 10, kTradeAllowed},
      {"gold allows more than 99", 1, 0, 1000000, 99, kTradeAllowed},
      {"the bag has room for 4", 1, 95, 1000000, 4, kTradeAllowed},
      {"gold short of one", 1, 0, 99, 0, kTradeNoGold},
      {"no room wins over no gold", 1, 99, 0, 0, kTradeNoRoom},
      {"a free item: room only", 3, 10, 0, 89, kTradeAllowed},
      {"25 G of 99 G: 3", 2, 0, 99, 3, kTradeAllowed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the items held in one case would add to those of the next and shrink its room.
    ClearPartyBag();
    if (c.held) {
      ASSERT_EQ(AddItemToBag(0, c.item, c.held, 1), 1);
    }
    SetGold(c.gold);
    FacilityState.stock[0] = StockEntry{static_cast<uint16_t>(c.item), 0};
    // Starts at a value no case expects, so the check fails if the call does not write a reason.
    int32_t reason = -1;
    EXPECT_EQ(GetTradeLimit(0, 0, &reason), c.limit);
    EXPECT_EQ(reason, c.reason);
  }
  FacilityState.stock[1] = StockEntry{};
  int32_t reason = -1;
  EXPECT_EQ(GetTradeLimit(1, 0, &reason), 0);    // an empty entry
  EXPECT_EQ(GetTradeLimit(500, 0, &reason), 0);  // past the list
}

// With 1 as the second argument the index is a bag slot, not a stock entry. The items go into an
// empty bag in order, so slot 0 holds the 3 of item 2 and slot 1 the 7 of item 3. A zero price and
// an empty slot give the same reason.
TEST_F(WidgetsTest, TheSellingLimitIsTheSlotsCountOfABoughtBackItem) {
  ASSERT_EQ(AddItemToBag(0, 2, 3, 1), 1);
  ASSERT_EQ(AddItemToBag(0, 3, 7, 1), 1);
  int32_t reason = -1;
  EXPECT_EQ(GetTradeLimit(0, 1, &reason), 3);
  EXPECT_EQ(reason, kTradeAllowed);
  EXPECT_EQ(GetTradeLimit(1, 1, &reason), 0);  // price 0: not bought back
  EXPECT_EQ(reason, kTradeNotBought);
  EXPECT_EQ(GetTradeLimit(2, 1, &reason), 0);  // an empty slot
  EXPECT_EQ(reason, kTradeNotBought);
}

TEST_F(WidgetsTest, ScrollingKeepsTheTopInsideTheList) {
  struct Case {
    int16_t count, top;
    int delta;
    int16_t want_top, up, down;
  };
  // A page has nine rows, so the greatest top is count - 9, or 0 for a shorter list. With 20
  // entries, top 9 plus 9 would be 18 and is held at 11, where only scrolling up is left. Lists of
  // 5 and 9 entries fit on one page and scroll neither way.
  for (const Case& c :
       {Case{20, 0, 9, 9, 1, 1}, Case{20, 9, 9, 11, 1, 0}, Case{20, 5, -100, 0, 0, 1},
        Case{5, 0, 1, 0, 0, 0}, Case{9, 0, 9, 0, 0, 0}}) {
    FacilityState.list[0] = ListView{c.count, c.top, 0, 0, 0};
    ScrollList(0, c.delta);
    EXPECT_EQ(FacilityState.list[0].top, c.want_top) << c.count << " " << c.delta;
    EXPECT_EQ(FacilityState.list[0].can_scroll_up, c.up) << c.count << " " << c.delta;
    EXPECT_EQ(FacilityState.list[0].can_scroll_down, c.down) << c.count << " " << c.delta;
  }
}

TEST_F(WidgetsTest, SettingTheListCursorPutsItOnTheListsLastPageWhenPastIt) {
  struct Case {
    int16_t count, top;
    int row;
    int16_t want_top, want_cursor;
  };
  // A short list puts the cursor on its last entry: row 7 of 5 entries becomes row 4. An empty
  // list has no row to stand on, so the cursor becomes -1.
  for (const Case& c : {Case{20, 0, 3, 0, 3}, Case{20, 0, 12, 12, 8}, Case{5, 0, 7, 0, 4},
                        Case{0, 0, 0, 0, -1}, Case{20, 15, 6, 12, 8}}) {
    FacilityState.list[1] = ListView{c.count, c.top, 0, 0, 0};
    SetListCursor(1, c.row);
    EXPECT_EQ(FacilityState.list[1].top, c.want_top) << c.count << " " << c.row;
    EXPECT_EQ(FacilityState.list[1].cursor, c.want_cursor) << c.count << " " << c.row;
    EXPECT_EQ(GetListCursor(1), c.want_cursor);
  }
}

TEST_F(WidgetsTest, TheListCursorMovesByKeysAndAsksToScrollAtItsEnds) {
  struct Case {
    const char* what;
    int16_t from;
    bool up, down, left, right;
    int16_t to;
    int32_t scroll, changed;
  };
  // The return value tells only whether the cursor moved; a request to scroll comes back
  // separately. At an end row the cursor stays and asks for one line, and left and right ask for a
  // page of nine. Up from no selection does both: the cursor lands on row 0 and a line up is asked
  // for.
  const std::vector<Case> cases = {
      {"down", 2, false, true, false, false, 3, 0, 1},
      {"up", 2, true, false, false, false, 1, 0, 1},
      {"down at the last row", 8, false, true, false, false, 8, 1, 0},
      {"up at the first row", 0, true, false, false, false, 0, -1, 0},
      {"up from none", -1, true, false, false, false, 0, -1, 1},
      {"page back", 4, false, false, true, false, 4, -9, 0},
      {"page on", 4, false, false, false, true, 4, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PadRepeat = PadState{};
    PadRepeat.up = c.up;
    PadRepeat.down = c.down;
    PadRepeat.left = c.left;
    PadRepeat.right = c.right;
    int16_t cursor = c.from;
    // No case expects 99, so ListCursor has to write the scroll even when it is 0.
    int32_t scroll = 99;
    EXPECT_EQ(ListCursor(2, &cursor, 0, 8, &scroll), c.changed);
    EXPECT_EQ(cursor, c.to);
    EXPECT_EQ(scroll, c.scroll);
  }
}

// An index is column * 4 + row, so right from 1 gives 5 and left from 6 gives 2. Up from 4 and
// down from 3 must stay put, although 3 and 4 are neighbours as numbers, because they lie in
// different columns. From -1 a key selects entry 0.
TEST_F(WidgetsTest, TheGridCursorStaysInsideItsColumnsAndRows) {
  struct Case {
    int16_t from;
    bool up, down, left, right;
    int16_t to;
  };
  // Two columns of four rows, numbered down the columns.
  for (const Case& c :
       {Case{1, false, false, false, true, 5}, Case{5, false, false, false, true, 5},
        Case{4, true, false, false, false, 4}, Case{3, false, true, false, false, 3},
        Case{6, false, false, true, false, 2}, Case{2, false, false, true, false, 2},
        Case{-1, false, true, false, false, 0}, Case{5, true, false, false, false, 4}}) {
    PadRepeat = PadState{};
    PadRepeat.up = c.up;
    PadRepeat.down = c.down;
    PadRepeat.left = c.left;
    PadRepeat.right = c.right;
    int16_t cursor = c.from;
    EXPECT_EQ(YesNoCursor(5, &cursor, 2, 4), c.to != c.from ? 1 : 0) << c.from;
    EXPECT_EQ(cursor, c.to) << c.from;
  }
}

TEST_F(WidgetsTest, TheQuantityPadReadsItsKeys) {
  // Button 8 counts only while region 5 of this group is enabled, so the group has to start empty.
  ClearMouseGroup(3);
  struct Case {
    int field;  // 0 left, 1 right, 2 up, 3 down, 4 button 7, 5 button 8, 6
                // decide
    bool region5;
    int32_t code, pressed;
  };
  for (const Case& c :
       {Case{0, false, 1, 1}, Case{1, false, 2, 1}, Case{2, false, 3, 1}, Case{3, false, 4, 1},
        Case{4, false, 5, 1}, Case{5, false, 0, 0}, Case{5, true, 6, 1}, Case{6, false, 7, 1}}) {
    PadRepeat = PadPressed = PadState{};
    // The loop never clears the region again, so the button 8 case without it must come before the
    // one with it.
    if (c.region5) SetMouseRegion(3, 5, 10, 10, 10, 10, 1);
    switch (c.field) {
      case 0:
        PadRepeat.left = 1;
        break;
      case 1:
        PadRepeat.right = 1;
        break;
      case 2:
        PadRepeat.up = 1;
        break;
      case 3:
        PadRepeat.down = 1;
        break;
      case 4:
        PadRepeat.button[6] = 1;
        break;
      case 5:
        PadRepeat.button[7] = 1;
        break;
      default:
        // Decide is read from the fresh presses, while the other keys are read from the repeating
        // ones.
        PadPressed.button[0] = 1;
        break;
    }
    int32_t code = -1;
    EXPECT_EQ(ReadQuantityPad(3, &code), c.pressed) << c.field;
    EXPECT_EQ(code, c.code) << c.field;
  }
}

TEST_F(WidgetsTest, AFacilitysLevelIsThatOfTheLastRoomHoldingIt) {
  InitFacilityState(1);
  EXPECT_EQ(GetFacilityLevel(2), 0);
  BaseRoom[1] = BaseRoomEntry{2, 3};
  // The later room wins even though its level is lower: 1 from room 4, not 3 from room 1.
  BaseRoom[4] = BaseRoomEntry{2, 1};
  EXPECT_EQ(GetFacilityLevel(2), 1);
  EXPECT_EQ(GetFacilityLevel(0), 1);  // the lodging of a new game
}

TEST_F(WidgetsTest, CursorRectanglesLieOnTheRowInTheWindow) {
  SetFacilityWindow(3, 8, 60, 128, 92, nullptr);
  ASSERT_EQ(FacilityState.windows[3].picture.width, 132);
  FacilityState.cursor[0] = 1;
  int32_t x = 0, y = 0, w = -1, h = 0;
  // The number after each pointer is added to that value. For row 1 the top is 24 for the row, 60
  // for the window and 8 for the margin, 92 in all; the width is 128 less 8 on both sides.
  GetMenuCursorRect(3, 0, &x, 0, &y, 0, &w, 0, &h, 0);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 24 + 60 + 8);
  EXPECT_EQ(w, 112);
  EXPECT_EQ(h, 24);
  // With no row selected the width becomes 0, which leaves no rectangle to show.
  FacilityState.cursor[0] = -1;
  GetMenuCursorRect(3, 0, &x, 0, &y, 0, &w, 0, &h, 0);
  EXPECT_EQ(w, 0);
  FacilityState.list[0].cursor = 2;
  GetListCursorRect(3, 0, &x, 4, &y, 2, &w, -8, &h, 0);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 48 + 2 + 60 + 8);
  EXPECT_EQ(w, 104);
}

TEST_F(WidgetsTest, WindowRequestsAndTheCloseOfAllWindows) {
  // A step other than 0 shows that the request starts the new screen from its first step.
  FacilityState.step = 3;
  SetWindowStates(1, 0, 2, 6, 0, 4);
  EXPECT_EQ(FacilityState.windows[1].state, kWindowOpening);
  EXPECT_EQ(FacilityState.windows[3].state, kWindowClosed);
  EXPECT_EQ(FacilityState.windows[5].state, kWindowClosing);
  EXPECT_EQ(FacilityState.windows[6].state, kWindowDimming);
  EXPECT_EQ(FacilityState.step, 0);
  EXPECT_EQ(FacilityState.redraw_all, 1);
  EXPECT_EQ(FacilityState.screen, 4);
  // Windows that are opening, closing or dimming all end up closing, but a closed one must stay
  // closed.
  CloseFacilityWindows();
  for (int w : {1, 5, 6}) EXPECT_EQ(FacilityState.windows[w].state, kWindowClosing) << w;
  EXPECT_EQ(FacilityState.windows[3].state, kWindowClosed);
  EXPECT_EQ(FacilityState.screen, 0);
}

TEST_F(WidgetsTest, AMessageLeavesTheTextColourAsItFoundIt) {
  SetTextColor(3);
  FacilityMessage(4, 0, 0, Big5View::FromBytes("x"), 19, 1);  // window 4 closed: nothing drawn
  EXPECT_EQ(GetTextColor(), 3);
  // The second message goes to a window that is no longer closed, so the picture it is drawn into
  // has to exist first. The colour must come back on both paths.
  AllocImage16(kFacilityImageWidth, kFacilityImageHeight, &FacilityState.composition);
  FacilityState.windows[4].state = kWindowChanged;
  FacilityMessage(4, 0, 0, Big5View::FromBytes("x"), 19, 1);
  EXPECT_EQ(GetTextColor(), 3);
}

}  // namespace
