// The facility frame: the lists each kind builds, the order of the states from
// opening to closing with the field's sub-modes, the mouse regions of a shop
// and the kinds without a screen.
#include "facilities/facility_framework.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/mouse_regions.h"
#include "facilities/facility_widgets.h"
#include "party/party_member.h"
#include "tests/facilities/facility_fixture.h"
#include "world/field_map_loader.h"

namespace {

using facility_testing::FacilityTest;

class FrameworkTest : public FacilityTest {
 protected:
  static void Open(int kind, int sub_kind) {
    StartFacility(kind, sub_kind);
    FacilityState.kind = static_cast<uint8_t>(kind);
  }
  // Ticks until UpdateFacility reports the close; the number of ticks, at most
  // `limit`.
  static int TicksUntilClosed(int limit) {
    for (int t = 1; t <= limit; ++t)
      if (UpdateFacility() == 1) return t;
    return -1;
  }
};

struct StockCase {
  const char* what;
  int kind, sub_kind, rank;
  BaseRoomEntry room;  // put in base room 1
  std::vector<int> ids;
};

TEST_F(FrameworkTest, EachShopListsItsTableUpToTheRankOrLevelSorted) {
  const std::vector<StockCase> cases = {
      {"town items rank 2", 0, 0, 2, {-1, 0}, {1, 7, 8, 9, 10, 15, 19}},
      {"town items rank 0", 0, 0, 0, {-1, 0}, {}},
      {"sub-kind 4 uses the first town table", 0, 4, 1, {-1, 0}, {1, 7, 19}},
      {"second town table, rank above 20",
       0,
       2,
       25,
       {-1, 0},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19}},
      {"third town table rank 1", 0, 3, 1, {-1, 0}, {185, 249, 348, 385, 446}},
      {"base item shop level 2", 0, 1, 1, {2, 2}, {1, 2, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 19}},
      {"base item shop not built", 0, 1, 20, {-1, 0}, {}},
      {"armour rank 3", 1, 1, 3, {-1, 0}, {370, 371, 400, 401, 402, 403}},
      {"accessories rank 5", 1, 2, 5, {-1, 0}, {430, 431, 432, 433, 434, 435, 436, 437}},
      {"base accessories unbuilt count as level 1",
       1,
       5,
       0,
       {-1, 0},
       {432, 433, 434, 435, 436, 437}},
      {"base armour level 2",
       1,
       4,
       0,
       {4, 2},
       {372, 373, 374, 375, 376, 377, 378, 379, 403, 404, 405, 406, 408, 409, 410}},
      {"no such equipment shop", 1, 9, 20, {-1, 0}, {}},
  };
  for (const StockCase& c : cases) {
    SCOPED_TRACE(c.what);
    InitFacilityState(1);
    BaseRoom[1] = c.room;
    GameVariables[0] = c.rank;
    FacilityState.kind = static_cast<uint8_t>(c.kind);
    FacilityState.sub_kind = static_cast<uint8_t>(c.sub_kind);
    BuildShopStock();
    EXPECT_EQ(StockIds(), c.ids);
  }
}

TEST_F(FrameworkTest, TheBaseWeaponShopShowsThreeRowsALevel) {
  BaseRoom[1] = BaseRoomEntry{3, 1};
  FacilityState.kind = 1;
  FacilityState.sub_kind = 3;
  BuildShopStock();
  // Rows 1-3: 12 + 11 + 4 weapons, from 172 up to 360.
  ASSERT_EQ(FacilityState.list[0].count, 27);
  EXPECT_EQ(FacilityState.stock[0].id, 172);
  EXPECT_EQ(FacilityState.stock[26].id, 360);
  EXPECT_EQ(FacilityState.stock[27].id, 0);
}

TEST_F(FrameworkTest, TheCoinExchangeListsItsPrizesInTableOrder) {
  FacilityState.kind = 9;
  BuildShopStock();
  ASSERT_EQ(FacilityState.list[0].count, 12);
  EXPECT_EQ(FacilityState.stock[0].id, 5);
  EXPECT_EQ(FacilityState.stock[0].value, 20);
  EXPECT_EQ(FacilityState.stock[11].id, 192);
  EXPECT_EQ(FacilityState.stock[11].value, 100000);
}

TEST_F(FrameworkTest, SortingPutsEmptyEntriesLastAndKeepsEachEntryWhole) {
  FacilityState.stock.fill(StockEntry{});
  FacilityState.stock[0] = {30, 3};
  FacilityState.stock[2] = {7, 1};
  FacilityState.stock[5] = {12, 2};
  SortShopStock();
  EXPECT_EQ(FacilityState.list[0].count, 3);
  EXPECT_EQ(FacilityState.stock[0].id, 7);
  EXPECT_EQ(FacilityState.stock[0].value, 1);
  EXPECT_EQ(FacilityState.stock[1].id, 12);
  EXPECT_EQ(FacilityState.stock[1].value, 2);
  EXPECT_EQ(FacilityState.stock[2].id, 30);
  EXPECT_EQ(FacilityState.stock[2].value, 3);
  EXPECT_EQ(FacilityState.stock[3].id, 0);
}

TEST_F(FrameworkTest, ClampingAListBringsTheCursorBackOntoIt) {
  struct Case {
    int16_t count, top, cursor;
    int16_t want_top, want_cursor;
  };
  for (const Case& c : {Case{5, 0, 2, 0, 2}, Case{3, 0, 5, 0, 2}, Case{0, 0, -1, 0, 0},
                        Case{12, 4, 8, 3, 8}, Case{12, 3, 8, 3, 8}}) {
    FacilityState.list[0] = ListView{c.count, c.top, c.cursor, 0, 0};
    ClampListScroll(0, 0);
    EXPECT_EQ(FacilityState.list[0].top, c.want_top) << c.count << " " << c.top;
    EXPECT_EQ(FacilityState.list[0].cursor, c.want_cursor) << c.count << " " << c.top;
  }
  // The bag list counts the bag's used slots.
  AddItemToBag(0, 1, 1, 1);
  AddItemToBag(0, 2, 1, 1);
  FacilityState.list[1] = ListView{0, 3, 5, 1, 1};
  ClampListScroll(1, 1);
  EXPECT_EQ(FacilityState.list[1].count, 2);
  EXPECT_EQ(FacilityState.list[1].top, 0);
  EXPECT_EQ(FacilityState.list[1].cursor, 0);
  EXPECT_EQ(FacilityState.list[1].can_scroll_down, 0);
}

TEST_F(FrameworkTest, AScreenOpensRunsAndClosesThroughItsStates) {
  Open(kFacilityBank, 0);
  EXPECT_EQ(GetFieldSubMode(), kFieldFacilityOver);
  EXPECT_EQ(GetFacilityDrawMode(), 0);  // the load tick
  EXPECT_EQ(UpdateFacility(), 0u);
  EXPECT_EQ(FacilityState.state, kFacilityEnter);
  EXPECT_EQ(FacilityState.capture_pending, 1);
  EXPECT_EQ(GetFacilityDrawMode(), 1);
  EXPECT_EQ(UpdateFacility(), 0u);
  EXPECT_EQ(FacilityState.state, kFacilityFadeIn);
  // Eight fade ticks darken the field to 48.
  for (int t = 1; t <= 7; ++t) {
    UpdateFacility();
    EXPECT_EQ(FacilityState.fade_counter, t);
    EXPECT_EQ(FacilityState.state, kFacilityFadeIn);
  }
  EXPECT_EQ(FieldTint.target_red, 48);
  EXPECT_EQ(FieldTint.length, 8);
  UpdateFacility();
  EXPECT_EQ(FacilityState.state, kFacilityAnimate);
  EXPECT_EQ(GetFieldSubMode(), kFieldFacilityCover);
  EXPECT_EQ(GetFacilityDrawMode(), 2);
  // The bank's open requests: windows 0, 2, 3 and 4.
  for (int w = 0; w < kFacilityWindowCount; ++w)
    EXPECT_EQ(FacilityState.windows[w].state, (w == 0 || (w >= 2 && w <= 4)) ? 1 : 0) << w;
  // Eight opening ticks, then one that settles the windows open.
  for (int t = 1; t <= 8; ++t) {
    UpdateFacility();
    EXPECT_EQ(FacilityState.windows[3].open_counter, t);
    EXPECT_EQ(FacilityState.state, kFacilityAnimate);
  }
  UpdateFacility();
  EXPECT_EQ(FacilityState.windows[3].state, kWindowOpen);
  EXPECT_EQ(FacilityState.state, kFacilityRun);
  EXPECT_EQ(FacilityState.frames_in_state, 0);
  UpdateFacility();
  EXPECT_EQ(FacilityState.frames_in_state, 1);

  // Cancel: one tick asks the windows to close, nine close them (the last finds
  // them at 0), eight fade back and one frees.
  PadPressed.button[1] = 1;
  EXPECT_EQ(TicksUntilClosed(40), 19);
  PadPressed.button[1] = 0;
  EXPECT_EQ(FacilityState.active, 0);
  EXPECT_EQ(GetFieldSubMode(), kFieldPlay);
  EXPECT_EQ(FieldTint.target_red, 128);  // back to the tint saved at the start
  EXPECT_EQ(UpdateFacility(), 0u);       // nothing open any more
}

TEST_F(FrameworkTest, WithEffectSkipAShopOpensWithoutDarkeningTheField) {
  GameSettings.EffectSkip = 1;
  FieldTint = FieldTintRecord{};
  Open(kFacilityItemShop, 0);
  UpdateFacility();  // load
  EXPECT_EQ(FacilityState.shop_style, 1);
  UpdateFacility();  // enter
  UpdateFacility();  // fade in at once
  EXPECT_EQ(FacilityState.state, kFacilityAnimate);
  EXPECT_EQ(FieldTint.length, 0);  // no fade was started
  UpdateFacility();
  UpdateFacility();
  EXPECT_EQ(FacilityState.state, kFacilityRun);
}

TEST_F(FrameworkTest, AfterAnInnStayTheCloseGoesToBlackOverEightTicksEvenWithEffectSkip) {
  GameSettings.EffectSkip = 1;
  Open(kFacilityInn, 1);
  for (int t = 0; t < 5; ++t) UpdateFacility();
  ASSERT_EQ(FacilityState.state, kFacilityRun);
  // The inn with a non-zero sub-kind opens no gold window.
  EXPECT_EQ(FacilityState.windows[2].state, kWindowClosed);
  GameVariables[10] = 1;
  CloseFacilityWindows();
  FacilityState.state = kFacilityAnimate;
  UpdateFacility();  // counters to 0
  UpdateFacility();  // closed: fade out
  ASSERT_EQ(FacilityState.state, kFacilityFadeOut);
  for (int t = 1; t <= 7; ++t) {
    UpdateFacility();
    EXPECT_EQ(FacilityState.state, kFacilityFadeOut) << t;
  }
  EXPECT_EQ(FieldTint.target_red, 0);
  EXPECT_EQ(FieldTint.length, 60);
  UpdateFacility();
  EXPECT_EQ(FacilityState.state, kFacilityFree);
  EXPECT_EQ(UpdateFacility(), 1u);
}

TEST_F(FrameworkTest, AShopsMouseRegionsFollowItsWindows) {
  Open(kFacilityItemShop, 0);
  UpdateFacility();  // load: the shop's windows
  UpdateFacility();  // enter: the regions
  struct Case {
    uint32_t group, index;
    int32_t x, y, w, h;
  };
  const std::vector<Case> cases = {
      {1, 0, 48, 84, 112, 24},                             // menu rows: window 3 (8, 60, 128, 92)
      {1, 2, 48, 132, 112, 24},  {2, 0, 48, 88, 296, 24},  // list rows: window 5 (8, 60, 328, 240)
      {2, 8, 48, 280, 296, 24},  {2, 9, 350, 86, 16, 55},  // page up beside the list
      {2, 12, 350, 251, 16, 55},                           // page down
      {3, 0, 386, 202, 40, 35},                            // pad +1 from (344 + 42, 60 + 26)
      {3, 6, 550, 186, 40, 70},                            // confirm
      {4, 1, 320, 248, 64, 24},                            // no
      {5, 5, 488, 128, 102, 44},                           // member cell col 1, row 1
  };
  for (const Case& c : cases) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(GetMouseRegion(c.group, c.index, &x, &y, &w, &h), 1) << c.group << ":" << c.index;
    EXPECT_EQ(x, c.x) << c.group << ":" << c.index;
    EXPECT_EQ(y, c.y) << c.group << ":" << c.index;
    EXPECT_EQ(w, c.w) << c.group << ":" << c.index;
    EXPECT_EQ(h, c.h) << c.group << ":" << c.index;
  }
  EXPECT_EQ(IsMouseRegionEnabled(1, 3), 0);  // three menu rows only
}

TEST_F(FrameworkTest, AKindWithoutAScreenClosesOnItsFirstTick) {
  for (int kind : {4, 5, 12, 255}) {
    Open(kind, 0);
    EXPECT_EQ(UpdateFacility(), 1u) << kind;
    EXPECT_EQ(FacilityState.active, 0);
    EXPECT_EQ(GetFieldSubMode(), kFieldPlay);
  }
}

TEST_F(FrameworkTest, TheRosterCountIsTheUsedEntries) {
  PartyRoster.fill(PartyRosterEntry{0, 0xFFFFFFFF, -1});
  EXPECT_EQ(CountPartyMembers(), 0);
  PartyRoster[0].used = 1;
  PartyRoster[5].used = 1;
  EXPECT_EQ(CountPartyMembers(), 2);
}

}  // namespace

namespace {

// A captured screen: the field's view darkened to 48/128 under the bank's
// windows, the screen outside the composition left alone.
TEST_F(FrameworkTest, TheCapturedViewIsDarkenedAndShownUnderTheWindows) {
  GameSettings.EffectSkip = 1;
  std::vector<uint16_t> screen(640 * 480, MakeColour16(248, 0, 0));
  Open(kFacilityBank, 0);
  UpdateFacility();  // load
  CaptureFacilityBackdrop(screen.data());
  EXPECT_EQ(FacilityState.capture_pending, 0);
  // Red 31 x 48 / 128 = 11 (88 in 8-bit units).
  const uint16_t dark = MakeColour16(88, 0, 0);
  EXPECT_EQ(FacilityState.clean_backdrop.pixels16[200 * 576 + 200], dark);
  EXPECT_EQ(FacilityState.windows[5].x, 344);
  EXPECT_EQ(FacilityState.windows[5].picture.width, 228);
  while (FacilityState.state != kFacilityRun) UpdateFacility();
  DrawFacilityScreen(screen.data());
  EXPECT_EQ(screen[(16 + 200) * 640 + 32 + 200], dark);
  EXPECT_EQ(screen[0], MakeColour16(248, 0, 0));
  EXPECT_EQ(screen[479 * 640 + 639], MakeColour16(248, 0, 0));
  // The bank opens window 3 (8, 8, 164, 92): its back at (40, 24) on the
  // screen; window 5 stays closed and its place shows the backdrop.
  ASSERT_EQ(FacilityState.windows[3].picture.width, 168);
  EXPECT_EQ(screen[(24 + 30) * 640 + 40 + 30],
            FacilityState.windows[3].picture.pixels16[30 * 168 + 30]);
  EXPECT_EQ(screen[(76 + 30) * 640 + 376 + 30], dark);
}

}  // namespace
