// The home base: the new game's base, what can be built, the price table's
// three prices, the stage extensions and the base building screens.
#include "facilities/home_base.h"

#include <gtest/gtest.h>

#include "party/gold.h"
#include "party/items.h"
#include "tests/facilities/facility_fixture.h"

namespace {

using facility_testing::FacilityTest;

// Checks the base's rooms, prices and building rules by direct calls, then plays the building
// screens with key presses and looks at the rooms and gold they leave. A screen test sets the
// gold, opens a main menu row and goes through choice and confirmation; a refusal shows as a
// non-zero step. Rooms, stage, bag and gold are shared globals, and some tests change them while a
// screen is open.
class HomeBaseTest : public FacilityTest {
 protected:
  void SetUp() override {
    FacilityTest::SetUp();
    // Facilities 1, 3 and 6 need these items, in that order, before they can be built.
    LoadItems("item 456 遊戲券\n kind 1\nitem 458 武器證\n kind 1\nitem 461 鍛冶證\n kind 1\n");
  }
  // Opens the screen and picks a main menu row.
  static void OpenOnRow(int row) {
    // Counting key presses works only if the menu opens on row 0. The rows are extend, build,
    // raise and demolish, from 0 to 3.
    OpenRunning(kFacilityBaseBuilding, 0);
    for (int i = 0; i < row; ++i) Move(kDown);
    Decide();
  }
  // Moves cursor `index` to `value` with the down key.
  static void MoveTo(int index, int value) {
    while (FacilityState.cursor[static_cast<size_t>(index)] < value) Move(kDown);
  }
};

TEST_F(HomeBaseTest, ANewGameHasTheLodgingInRoomZeroAndThreeRooms) {
  EXPECT_EQ(BaseStage, 1);
  EXPECT_EQ(BaseRoom[0].facility_id, 0);
  EXPECT_EQ(BaseRoom[0].level, 1);
  for (int r = 1; r < 7; ++r) EXPECT_EQ(BaseRoom[static_cast<size_t>(r)].facility_id, -1) << r;
  EXPECT_EQ(GetBaseStageRoomCount(), 3);
  EXPECT_EQ(CountUsedRooms(), 1);
  EXPECT_EQ(CountFreeRooms(), 2);
  // With 0 the rooms are not marked empty: an empty room has id -1, while 0 is the lodging's id.
  InitFacilityState(0);
  EXPECT_EQ(BaseStage, 0);
  EXPECT_EQ(BaseRoom[3].facility_id, 0);
}

TEST_F(HomeBaseTest, EachRoomCostsItsThreePrices) {
  struct Case {
    int facility, build, raise2, raise3;
  };
  const std::vector<Case> cases = {{0, 1000, 5000, 25000}, {1, 1000, 5000, 25000},
                                   {2, 1500, 7500, 35000}, {3, 2000, 10000, 50000},
                                   {4, 2000, 10000, 50000}, {5, 1500, 7500, 35000},
                                   {6, 500, 2500, 12000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facility);
    EXPECT_EQ(BaseFacilityInfo[static_cast<size_t>(c.facility)].price[0], c.build);
    BaseRoom[2] = BaseRoomEntry{static_cast<int16_t>(c.facility), 1};
    // The level picks the price: level 1 pays the second price and level 2 the third. At level 3
    // nothing is left to buy, so the result is 0, as it is for an empty room.
    EXPECT_EQ(GetRoomRaisePrice(2), c.raise2);
    BaseRoom[2].level = 2;
    EXPECT_EQ(GetRoomRaisePrice(2), c.raise3);
    BaseRoom[2].level = 3;
    EXPECT_EQ(GetRoomRaisePrice(2), 0);
  }
  BaseRoom[2] = BaseRoomEntry{};
  EXPECT_EQ(GetRoomRaisePrice(2), 0);
}

TEST_F(HomeBaseTest, AFacilityNeedsItsItemAndAFreeRoom) {
  EXPECT_EQ(CanBuildFacility(0), 0);  // already standing
  EXPECT_EQ(CanBuildFacility(1), 0);  // item 456 not in the bag
  ASSERT_EQ(AddItemToBag(0, 456, 1, 1), 1);
  EXPECT_EQ(CanBuildFacility(1), 1);
  EXPECT_EQ(CountBuildableFacilities(), 1);
  // The ids run from 0 to 6, so 7 is refused as out of range.
  EXPECT_EQ(CanBuildFacility(7), 0);
}

TEST_F(HomeBaseTest, BuildingAWeaponShopInAFreeRoom) {
  SetGold(3000);
  OpenOnRow(1);
  ASSERT_EQ(FacilityState.screen, kBaseChooseFacility);
  Tick();
  EXPECT_EQ(FacilityState.step, 1);  // nothing can be built
  ASSERT_EQ(AddItemToBag(0, 458, 1, 1), 1);
  // MoveTo only presses down, so the cursor must start at or above the wanted row and be able to
  // reach it, or the loop never ends. Row 3 is the weapon shop.
  MoveTo(1, 3);
  // The refusal is worked out again on a tick, so the item added while the screen is open clears
  // it.
  Tick();
  EXPECT_EQ(FacilityState.step, 0);
  Decide();
  ASSERT_EQ(FacilityState.screen, kBaseConfirmFacility);
  Decide();
  ASSERT_EQ(FacilityState.screen, kBaseChooseRoom);
  Decide();  // room 0 holds the lodging
  EXPECT_EQ(FacilityState.step, 1);
  EXPECT_EQ(FacilityState.screen, kBaseChooseRoom);
  Move(kDown);
  Decide();
  ASSERT_EQ(FacilityState.screen, kBaseConfirmRoom);
  Move(kRight);
  Decide();  // no: back to the room
  EXPECT_EQ(FacilityState.screen, kBaseChooseRoom);
  Decide();
  // Puts the answer on yes even if the cursor still stands on the no given before.
  Move(kLeft);
  Decide();  // yes
  EXPECT_EQ(FacilityState.screen, kBaseMenu);
  EXPECT_EQ(BaseRoom[1].facility_id, 3);
  EXPECT_EQ(BaseRoom[1].level, 1);
  // The weapon shop costs 2000 of the 3000.
  EXPECT_EQ(GetMoney(), 1000);
  EXPECT_EQ(CountItemInBag(0, 458), 1);  // the item stays
}

TEST_F(HomeBaseTest, RaisingASmithyCostsTheCurrentLevelsPrice) {
  BaseRoom[2] = BaseRoomEntry{6, 1};
  SetGold(2600);
  OpenOnRow(2);
  ASSERT_EQ(FacilityState.screen, kBaseRaise);
  Move(kDown);
  Decide();  // room 1 is empty
  EXPECT_EQ(FacilityState.step, 1);
  Move(kDown);
  Decide();
  ASSERT_EQ(FacilityState.screen, kBaseConfirmRaise);
  Decide();
  EXPECT_EQ(BaseRoom[2].level, 2);
  // Going from level 1 to 2 costs 2500 of the 2600.
  EXPECT_EQ(GetMoney(), 100);
  // At level 3 the raise is refused.
  BaseRoom[2].level = 3;
  // Plenty of gold, so only the level can be the cause of the refusal. Its step is 2, against 1
  // for an empty room.
  SetGold(99999);
  EXPECT_EQ(FacilityState.cursor[0], 2);  // the menu keeps its row
  Decide();
  ASSERT_EQ(FacilityState.screen, kBaseRaise);
  MoveTo(1, 2);
  Decide();
  EXPECT_EQ(FacilityState.step, 2);
  EXPECT_EQ(BaseRoom[2].level, 3);
}

TEST_F(HomeBaseTest, ExtendingTheBaseGrowsTheRoomList) {
  SetGold(60000);
  OpenOnRow(0);
  ASSERT_EQ(FacilityState.screen, kBaseExtend);
  Tick();
  EXPECT_EQ(FacilityState.prompt_kind, 3);
  Decide();  // yes: 5000
  EXPECT_EQ(BaseStage, 2);
  EXPECT_EQ(GetMoney(), 55000);
  EXPECT_EQ(GetBaseStageRoomCount(), 5);
  // The window grows with the rooms at 24 a row plus 24: five rows give 5 * 24 + 24 = 144.
  EXPECT_EQ(FacilityState.windows[5].height, 144);
  EXPECT_EQ(FacilityState.screen, kBaseMenu);
  // The menu still stands on the extend row, so the first press opens it and the second answers
  // yes.
  Decide();
  Decide();  // 50000
  EXPECT_EQ(BaseStage, 3);
  EXPECT_EQ(GetMoney(), 5000);
  EXPECT_EQ(FacilityState.windows[5].height, 192);
  // Stage 3 cannot be extended: the message and no question.
  Decide();
  Tick();
  EXPECT_EQ(FacilityState.step, 1);
  EXPECT_EQ(FacilityState.prompt_kind, 0);
  Decide();
  EXPECT_EQ(FacilityState.screen, kBaseMenu);
  EXPECT_EQ(BaseStage, 3);
}

TEST_F(HomeBaseTest, WithoutTheGoldTheExtensionIsOnlyAMessage) {
  // One short of the 5000 asked. Step 2 means too little gold, where step 1 means the last stage
  // is reached; deciding then only dismisses the message.
  SetGold(4999);
  OpenOnRow(0);
  Tick();
  EXPECT_EQ(FacilityState.step, 2);
  Decide();
  EXPECT_EQ(FacilityState.screen, kBaseMenu);
  EXPECT_EQ(BaseStage, 1);
}

TEST_F(HomeBaseTest, DemolishingCostsTenAndFreesTheFacility) {
  BaseRoom[1] = BaseRoomEntry{6, 3};
  SetGold(15);
  OpenOnRow(3);
  ASSERT_EQ(FacilityState.screen, kBaseDemolish);
  Move(kDown);
  Decide();
  ASSERT_EQ(FacilityState.screen, kBaseConfirmDemolish);
  Decide();
  EXPECT_EQ(BaseRoom[1].facility_id, -1);
  EXPECT_EQ(BaseRoom[1].level, 0);
  EXPECT_EQ(GetMoney(), 5);
  ASSERT_EQ(AddItemToBag(0, 461, 1, 1), 1);
  // A standing facility cannot be built again, so this also shows that demolishing took it off the
  // base.
  EXPECT_EQ(CanBuildFacility(6), 1);
}

}  // namespace
