// The smithy: the forge cap of each smithy level, the price of each forge level, the forging
// seven ticks after yes, the gold compared first, attributes, and no forgeable gear at all.
#include "facilities/smithy.h"

#include <gtest/gtest.h>

#include "facilities/facility_framework.h"
#include "facilities/home_base.h"
#include "party/gold.h"
#include "party/items.h"
#include "tests/casino/casino_fixture.h"

namespace {

using casino_testing::CasinoTest;
using casino_testing::Key;

constexpr int32_t kSpear = 199, kClaw = 239;  // forgeable gear of slots 0 and 1

class SmithyTest : public CasinoTest {
 protected:
  void SetUp() override {
    CasinoTest::SetUp();
    BaseRoom[1] = BaseRoomEntry{6, 1};  // a level-1 smithy
  }
  // Opens the smithy and enters the forging (row 0) or attribute (row 1) list.
  void Enter(int row) {
    OpenFacility(kFacilitySmithy);
    for (int i = 0; i < row; ++i) FacilityTick(Key::kDown);
    Step(Key::kDecide);
    ASSERT_EQ(FacilityState.screen, row == 0 ? 1 : 3);
  }
  // Decide on yes, then ticks until the result waits: the number of ticks after yes at which
  // the work was seen done (by `done`), or -1.
  template <typename Done>
  int ConfirmAndCount(Done done) {
    FacilityTick(Key::kDecide);
    for (int t = 1; t <= 20; ++t) {
      FacilityTick();
      if (done()) return t;
    }
    return -1;
  }
};

TEST_F(SmithyTest, TheForgeCapFollowsTheSmithysLevel) {
  struct Case {
    BaseRoomEntry room;
    int32_t cap;
  };
  for (const Case& c : {Case{{6, 1}, 30}, Case{{6, 2}, 60}, Case{{6, 3}, 99}, Case{{-1, 0}, 0},
                        Case{{5, 3}, 0}}) {
    BaseRoom[1] = c.room;
    EXPECT_EQ(GetSmithyLevelCap(), c.cap) << c.room.facility_id << " " << c.room.level;
  }
}

TEST_F(SmithyTest, ForgingCostsTheLevelTimesAHundredPlusAHundred) {
  struct Case {
    int8_t from;
    int32_t gold, price;
  };
  // +0 costs 100; +29 to +30 costs 3000 with a level-1 smithy.
  for (const Case& c : {Case{0, 100, 100}, Case{29, 5000, 3000}, Case{12, 1300, 1300}}) {
    SCOPED_TRACE(c.from);
    ClearPartyBag();
    ResetUltimateGear();
    AddItemToBag(0, kSpear, 1, 0);
    UltimateGear[0].level = c.from;
    SetMoney(c.gold);
    Enter(0);
    Step(Key::kDecide);
    ASSERT_EQ(FacilityState.screen, 2);
    // Nothing is paid or raised before the seventh tick after yes, and then exactly once.
    const int when = ConfirmAndCount([&] { return UltimateGear[0].level != c.from; });
    EXPECT_EQ(when, 7);
    EXPECT_EQ(UltimateGear[0].level, c.from + 1);
    EXPECT_EQ(GetMoney(), c.gold - c.price);
    for (int t = 0; t < 30; ++t) FacilityTick();
    EXPECT_EQ(FacilityState.screen, 2);  // waiting at the result
    EXPECT_EQ(UltimateGear[0].level, c.from + 1);
    Step(Key::kDecide);
    EXPECT_EQ(FacilityState.screen, 1);
    ClearFacilityState();
  }
}

TEST_F(SmithyTest, AtTheCapTheGoldIsComparedFirst) {
  struct Case {
    int32_t gold;
    uint8_t message;  // 1 cannot forge further, 2 not enough gold
  };
  AddItemToBag(0, kSpear, 1, 0);
  UltimateGear[0].level = 30;
  for (const Case& c : {Case{99999, 1}, Case{3000, 2}}) {
    SetMoney(c.gold);
    Enter(0);
    FacilityTick(Key::kDecide);
    EXPECT_EQ(FacilityState.screen, 1);
    EXPECT_EQ(FacilityState.step, c.message) << c.gold;
    EXPECT_EQ(UltimateGear[0].level, 30);
    ClearFacilityState();
  }
}

TEST_F(SmithyTest, AttributesCostAThousandAndTheSameOneIsRefused) {
  AddItemToBag(0, kSpear, 1, 0);
  AddItemToBag(0, kClaw, 1, 0);
  UltimateGear[1].attribute = 1;  // the claw is fiery
  SetMoney(2500);
  Enter(1);
  ASSERT_EQ(FacilityState.limit, 2);
  FacilityTick(Key::kDown);  // the claw
  Step(Key::kDecide);
  ASSERT_EQ(FacilityState.screen, 4);
  FacilityTick(Key::kDecide);  // fire again
  EXPECT_EQ(FacilityState.screen, 4);
  EXPECT_EQ(FacilityState.step, 1);
  FacilityTick(Key::kDown);  // ice
  Step(Key::kDecide);
  ASSERT_EQ(FacilityState.screen, 5);
  EXPECT_EQ(ConfirmAndCount([] { return UltimateGear[1].attribute == 2; }), 7);
  EXPECT_EQ(GetMoney(), 1500);
  for (int t = 0; t < 3; ++t) FacilityTick();
  Step(Key::kDecide);
  EXPECT_EQ(FacilityState.screen, 3);
  // With less than 1000 G the list refuses.
  SetMoney(999);
  FacilityTick(Key::kDecide);
  EXPECT_EQ(FacilityState.screen, 3);
  EXPECT_EQ(FacilityState.step, 1);
}

TEST_F(SmithyTest, WithoutForgeableGearBothListsSaySoAndOnlyTheForgingListLeavesOnDecide) {
  SetMoney(5000);
  Enter(0);
  FacilityTick();
  EXPECT_EQ(FacilityState.step, 3);
  Step(Key::kDecide);
  EXPECT_EQ(FacilityState.screen, 0);
  FacilityTick(Key::kDown);
  Step(Key::kDecide);
  ASSERT_EQ(FacilityState.screen, 3);
  FacilityTick();
  EXPECT_EQ(FacilityState.step, 2);
  Step(Key::kDecide);
  EXPECT_EQ(FacilityState.screen, 3);
  Step(Key::kCancel);
  EXPECT_EQ(FacilityState.screen, 0);
}

}  // namespace
