// The party overview: its slide in and out, the cursor, moving members between roster places
// (the field party follows roster order) and putting members on and off the map.
#include "menus/party_overview.h"

#include <gtest/gtest.h>

#include "engine/raster_indexed.h"
#include "menus/character_page.h"
#include "party/roster.h"
#include "tests/menus/item_menu_fixture.h"

namespace {

using menu_testing::MenuScreenTest;

class PartyOverviewTest : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    PartyCommand = PartyCommandRecord{};
    PartyOverviewState = PartyOverviewStateRecord{};
  }
  // Member m in roster slot s standing in field slot f at (x, y), facing down.
  static void OnMap(int32_t s, int32_t m, int32_t f, int16_t x, int16_t y) {
    AddMember(s, m, 50, 100, 20, 40);
    PartyRoster[static_cast<size_t>(s)].field_slot = f;
    FieldParty[static_cast<size_t>(f)] = {1, static_cast<uint32_t>(m), static_cast<uint32_t>(s)};
    PartyMember[static_cast<size_t>(m)].field_slot = static_cast<uint16_t>(f);
    PartyMember[static_cast<size_t>(m)].x = x;
    PartyMember[static_cast<size_t>(m)].y = y;
  }
  void OpenOverview() {
    SetMenuBackdropMode(1);
    DrawMenuWindows(frame_.get());
    OpenMenuWindow(kPartyOverviewWindow);
    Ticks(14);
    ASSERT_EQ(Overview().settled, 1u);
  }
  MenuWindowRecord& Overview() { return MenuWindow[kPartyOverviewWindow]; }
  // Button 6 held through a tick in which `key` goes down (the first tick grabs the member).
  void MoveWith(int32_t PadState::*key) {
    PadState held, pressed;
    held.button[5] = 1;
    held.*key = 1;
    pressed.*key = 1;
    Tick(held, pressed);
  }
  void Grab() { Button(6); }
  void Release() { Tick(); }
  // (member, roster slot) of each used field slot, and each member's field slot and place.
  static std::vector<std::array<int, 5>> Field() {
    std::vector<std::array<int, 5>> out;
    for (const FieldPartyEntry& e : FieldParty) {
      if (!e.used) continue;
      const PartyMemberRecord& r = PartyMember[e.member];
      out.push_back({static_cast<int>(e.member), static_cast<int>(e.roster_slot),
                     static_cast<int16_t>(r.field_slot), r.x, r.y});
    }
    return out;
  }
};

TEST_F(PartyOverviewTest, ThePanelsSlideInInFourteenTicksAndInTwoWithEffectSkip) {
  AddMember(0, 0, 50, 100, 20, 40);
  for (int skip : {0, 1}) {
    SCOPED_TRACE(skip);
    GameSettings.EffectSkip = skip;
    SetMenuBackdropMode(1);
    DrawMenuWindows(frame_.get());
    OpenMenuWindow(kPartyOverviewWindow);
    Ticks(skip ? 1 : 13);
    EXPECT_EQ(Overview().settled, 0u);
    Tick();
    EXPECT_EQ(Overview().settled, 1u);
    EXPECT_EQ(MenuWindowStack.opening, -1);
    EXPECT_EQ(StatusBuf[0].size(), static_cast<size_t>(kPanelWidth * kPanelHeight));
    EXPECT_TRUE(StatusBuf[1].empty());  // an empty roster place has no panel
    Cancel();
    // Closing slides from 1296 down by 72 while the value is not negative: 19 ticks, the
    // next one finishes; with EffectSkip the first one does.
    if (!skip) {
      Ticks(18);
      EXPECT_EQ(MenuWindowStack.closing, kPartyOverviewWindow);
      Tick();
    }
    EXPECT_EQ(MenuWindowStack.closing, -1);
    EXPECT_TRUE(StatusBuf[0].empty());
    CloseAllMenuWindows();
  }
}

TEST_F(PartyOverviewTest, MovingAMemberReordersTheFieldPartyByRosterPlace) {
  OnMap(0, 0, 0, 10, 10);
  AddMember(1, 1, 50, 100, 20, 40);  // in reserve
  OnMap(2, 2, 1, 14, 10);
  OnMap(3, 3, 2, 18, 10);
  OpenOverview();
  Grab();  // the leader, under the cursor
  EXPECT_EQ(Overview().STATE, kOverviewMoving);
  EXPECT_EQ(Overview().PRM5, 0);
  MoveWith(&PadState::down);  // roster places 0 and 2 change over
  EXPECT_EQ(Overview().PRM5, 2);
  // The roster is now 2, 1, 0, 3: member 2 leads, standing where the old leader stood, and the
  // old leader takes field slot 1's place; who is on the map does not change.
  EXPECT_EQ(PartyRoster[0].member, 2u);
  EXPECT_EQ(PartyRoster[2].member, 0u);
  EXPECT_EQ(Field(), (std::vector<std::array<int, 5>>{
                         {2, 0, 0, 10, 10}, {0, 2, 1, 14, 10}, {3, 3, 2, 18, 10}}));
  EXPECT_EQ(PartyMember[1].field_slot, kOffMapFieldSlot);
  // Right from place 2 to place 3 (member 3): the field party follows the roster order again,
  // member 3 now before member 0, each field slot keeping its place on the map.
  MoveWith(&PadState::right);
  EXPECT_EQ(Field(), (std::vector<std::array<int, 5>>{
                         {2, 0, 0, 10, 10}, {3, 2, 1, 14, 10}, {0, 3, 2, 18, 10}}));
  // Releasing button 6 ends the move at once.
  Release();
  EXPECT_EQ(Overview().STATE, kOverviewBrowsing);
}

TEST_F(PartyOverviewTest, MovingOntoAnEmptyPlaceIsRefusedAndEndsTheMove) {
  OnMap(0, 0, 0, 10, 10);
  OnMap(1, 1, 1, 14, 10);
  OpenOverview();
  Grab();
  MoveWith(&PadState::down);  // place 2 is empty
  EXPECT_EQ(Overview().STATE, kOverviewBrowsing);
  EXPECT_EQ(Overview().PRM5, -1);
  EXPECT_EQ(PartyRoster[0].member, 0u);
  EXPECT_EQ(PartyRoster[2].used, 0u);
}

TEST_F(PartyOverviewTest, AMemberTakenOffTheMapAndPutOnAgainBesideTheLast) {
  // In dungeon mode the party stands where it is put (a field map lines the followers up
  // behind the leader afterwards).
  SetGameState(kStateDungeon);
  OnMap(0, 0, 0, 10, 10);
  OnMap(1, 1, 1, 14, 10);
  OnMap(2, 2, 2, 18, 10);
  OpenOverview();
  // With three on the map nobody more can join; button 3 on place 2 takes member 2 off.
  Press(&PadState::down);
  EXPECT_EQ(OverviewCursorSlot(), 2);
  Button(3);
  EXPECT_EQ(PartyRoster[2].field_slot, -1);
  EXPECT_EQ(FieldParty[2].used, 0u);
  EXPECT_EQ(PartyMember[2].field_slot, kOffMapFieldSlot);
  // Again: it joins on the first free cell around field slot 1's member, four cells away in
  // direction 0 (down), facing back up toward it (direction 4).
  Button(3);
  ASSERT_EQ(FieldParty[2].used, 1u);
  EXPECT_EQ(FieldParty[2].member, 2u);
  EXPECT_EQ(PartyMember[2].x, 14);
  EXPECT_EQ(PartyMember[2].y, 14);
  EXPECT_EQ(PartyMember[2].direction, 4);
}

TEST_F(PartyOverviewTest, TheLastMemberOnTheMapAndADownedOneStayWhereTheyAre) {
  OnMap(0, 0, 0, 10, 10);
  AddMember(1, 1, 0, 100, 0, 40);
  PartyMember[1].action = kActionDown;
  OpenOverview();
  Button(3);  // the only member on the map
  EXPECT_EQ(FieldParty[0].used, 1u);
  Press(&PadState::right);
  EXPECT_EQ(OverviewCursorSlot(), 1);
  Button(3);  // down: it cannot join
  EXPECT_EQ(PartyRoster[1].field_slot, -1);
  EXPECT_EQ(FieldParty[1].used, 0u);
}

TEST_F(PartyOverviewTest, TheCursorSkipsEmptyPlacesAndDecideOpensTheCharacterScreen) {
  OnMap(0, 0, 0, 10, 10);
  AddMember(3, 3, 50, 100, 20, 40);
  OpenOverview();
  Press(&PadState::right);  // place 1 is empty: the cursor stays
  EXPECT_EQ(OverviewCursorSlot(), 0);
  Press(&PadState::down);  // place 2 is empty too
  EXPECT_EQ(OverviewCursorSlot(), 0);
  Decide();
  EXPECT_EQ(GetMenuWindow(), kStatusTabWindow);
  EXPECT_EQ(MenuWindowStack.stack[static_cast<size_t>(MenuWindowStack.top)], kPartyOverviewWindow);
}

TEST_F(PartyOverviewTest, GaugesOfAMemberWithoutAMaximumAreEmpty) {
  AddMember(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(GaugeWidth(0, 0, 74), 0);
  EXPECT_EQ(GaugeWidth(37, 74, 74), 37);
  EXPECT_EQ(GaugeWidth(100, 100, 75), 75);
  EXPECT_EQ(GaugeWidth(120, 100, 74), 74);  // never wider than its cell
  DrawPartyPanels(0);  // composes without dividing by the zero maximum
  EXPECT_EQ(StatusBuf[0].size(), static_cast<size_t>(kPanelWidth * kPanelHeight));
}

}  // namespace
