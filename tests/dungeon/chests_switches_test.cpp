// Chests (opened once, they give their item or gold and go away), floor switches (fired once,
// their effect drawn from the kind's table) and damage floors (only the members standing on
// them at a step's end are hurt).
#include <gtest/gtest.h>

#include <cstring>

#include "engine/input.h"
#include "party/gold.h"
#include "party/growth.h"
#include "party/items.h"
#include "tests/dungeon/dungeon_fixture.h"
#include "world/message_window.h"

namespace {

using dungeon_test::DungeonTest;

class FloorObjectsTest : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    AllocMapLayers(164, 92);
    ClearChests();
    FreeFloorSwitches();
    ClearPartyBag();
    SetMoney(0);
    PartyMember[0].x = 20;
    PartyMember[0].y = 41;
    PartyMember[1].x = 24;
    PartyMember[1].y = 41;
    PartyMember[2].x = 28;
    PartyMember[2].y = 41;
  }
  void TearDown() override {
    PadPressed = PadState{};
    DungeonTest::TearDown();
  }
  // Runs the chest phase tick by tick, the decide button held, until it hands back.
  static int RunChestPhase() {
    SetDungeonPhase(19);
    PadPressed.button[0] = 1;
    int ticks = 0;
    while (GetDungeonPhase() == 19 && ticks < 500) {
      UpdateMessageWindows();
      RunChestEvent();
      ++ticks;
    }
    return ticks;
  }
  static int RunSwitchPhase() {
    SetDungeonPhase(20);
    int ticks = 0;
    while (GetTriggeredSwitch() != -1 && ticks < 500) {
      RunSwitchEffect();
      ++ticks;
    }
    return ticks;
  }
  static uint8_t Attr(int32_t x, int32_t y) { return GetMapAttr(x, y); }
  // A seed whose first two draws of rand() % 100 are r and r2.
  static uint32_t SeedFor(int32_t r, int32_t r2) {
    for (uint32_t s = 1;; ++s) {
      GameSrand(s);
      const int32_t a = GameRand() % 100;
      if (a == r && GameRand() % 100 == r2) return s;
    }
  }
};

TEST_F(FloorObjectsTest, AChestCoversItsAreaAndOpensOnce) {
  EXPECT_EQ(AddChest(20, 17, -1, 120), 0);
  // The 4x4 area from (18, 14) is marked 64; its neighbours are not.
  EXPECT_EQ(Attr(18, 14), kChestAttr);
  EXPECT_EQ(Attr(21, 17), kChestAttr);
  EXPECT_EQ(Attr(22, 17), 0);
  EXPECT_EQ(Attr(20, 18), 0);
  EXPECT_EQ(FindChestAt(20, 16), 1);  // the faced block corner
  EXPECT_EQ(FindChestAt(25, 16), 0);
  int32_t x = 0, y = 0;
  EXPECT_EQ(GetChestPos(0, &x, &y), 1);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 17);
  EXPECT_EQ(GetChestPos(1, &x, &y), 0);
  EXPECT_EQ(OpenChestAt(60, 60), 0);
  EXPECT_EQ(OpenChestAt(20, 16), 1);
  EXPECT_EQ(OpenChestAt(20, 16), 2);
  EXPECT_EQ(GetOpenedChest(), 0);
}

TEST_F(FloorObjectsTest, AnOpenedChestGivesItsGoldOrItemAndGoesAway) {
  struct Case {
    int32_t item, gold;
  };
  for (const Case& c : {Case{-1, 120}, Case{5, -1}}) {
    ClearChests();
    ClearPartyBag();
    SetMoney(0);
    ASSERT_EQ(AddChest(20, 17, c.item, c.gold), 0);
    ASSERT_EQ(OpenChestAt(20, 16), 1);
    EXPECT_LT(RunChestPhase(), 500);
    EXPECT_EQ(GetDungeonPhase(), 0);
    EXPECT_EQ(GetMoney(), c.gold == -1 ? 0 : c.gold);
    EXPECT_EQ(CountItemInBag(0, 5), c.item == 5 ? 1 : 0);
    EXPECT_EQ(TreasureChest[0].state, 0);
    EXPECT_EQ(Attr(18, 14), 0);  // walkable again
    EXPECT_EQ(Attr(21, 17), 0);
    EXPECT_EQ(GetOpenedChest(), -1);
    EXPECT_EQ(OpenChestAt(20, 16), 0);
    EXPECT_EQ(PopupBox.active, 0);
  }
}

TEST_F(FloorObjectsTest, AnEmptyChestDoesNotStallThePhase) {
  ASSERT_EQ(AddChest(20, 17, -1, -1), 0);
  ASSERT_EQ(OpenChestAt(20, 16), 1);
  EXPECT_EQ(RunChestPhase(), 3);
  EXPECT_EQ(TreasureChest[0].state, 0);
}

TEST_F(FloorObjectsTest, ThirtyTwoChestsAtMost) {
  for (int32_t i = 0; i < kTreasureChestCount; ++i) EXPECT_EQ(AddChest(20 + 4 * (i % 8), 17 + 4 * (i / 8), 1, -1), i);
  EXPECT_EQ(AddChest(100, 61, 1, -1), -1);
  ClearChests();
  EXPECT_EQ(AddChest(100, 61, 1, -1), 0);
}

TEST_F(FloorObjectsTest, ASwitchFiresOnceAndItsAreaIsClearedAfterwards) {
  AddFloorSwitch(20, 21, 0);
  EXPECT_EQ(Attr(18, 18), kSwitchAttr);
  EXPECT_EQ(Attr(21, 21), kSwitchAttr);
  EXPECT_EQ(FindSwitchAt(20, 20), 1);  // the leader's block corner, one row above the switch
  EXPECT_EQ(FindSwitchAt(20, 21), 0);
  EXPECT_EQ(TriggerSwitchAt(24, 20), 0);
  ASSERT_EQ(TriggerSwitchAt(20, 20), 1);
  EXPECT_EQ(TriggerSwitchAt(20, 20), 2);
  EXPECT_EQ(GetTriggeredSwitch(), 0);
  // Kind 0 with r = 80 is HP recovery; r2 = 65 is its first grade, 10 % of the maximum HP.
  GameSrand(SeedFor(80, 65));
  const int32_t max_hp = GetMemberMaxHP(0);
  EXPECT_LT(RunSwitchPhase(), 500);
  EXPECT_EQ(SwitchEffect.type, kSwitchHpRecovery);
  EXPECT_EQ(PartyMember[0].stats.hp, 50 + max_hp * 10 / 100);
  EXPECT_EQ(PartyMember[2].stats.hp, 50 + GetMemberMaxHP(2) * 10 / 100);
  EXPECT_EQ(FloorSwitch[0].state, 2);
  EXPECT_EQ(Attr(18, 18), 0);
  EXPECT_EQ(GetDungeonPhase(), 0);
  // Fired: stepping on it again does nothing and nothing more is healed.
  EXPECT_EQ(TriggerSwitchAt(20, 20), 2);
  for (int i = 0; i < 10; ++i) RunSwitchEffect();
  EXPECT_EQ(PartyMember[0].stats.hp, 50 + max_hp * 10 / 100);
}

TEST_F(FloorObjectsTest, TheEffectComesFromTheKindsRowAndTheGradeTable) {
  struct Case {
    uint8_t kind;
    int32_t r, r2;
    uint32_t type, grade;
    const char* anime;
  };
  // Worked from the table: the first pair with r >= threshold; the first grade with r2 > its
  // threshold, none keeping the grade before.
  const Case cases[] = {
      {0, 80, 65, kSwitchHpRecovery, 0, "trap00.msa"},
      {0, 75, 5, kSwitchHpRecovery, 3, "trap03.msa"},
      {1, 50, 90, kSwitchFloor, 0, "trap10.msa"},
      {5, 45, 70, kSwitchAttributeDamage, 1, "trap12.msa"},
      {6, 30, 10, kSwitchAttributeDamage, 1, "trap12.msa"},  // r2 20 or less: grade kept
      {4, 62, 0, kSwitchFullRecovery, 0, "trap08.msa"},
      {6, 90, 10, kSwitchSpRecovery, 2, "trap06.msa"},
      {6, 86, 0, kSwitchSpRecovery, 2, "trap06.msa"},
      {7, 5, 50, kSwitchShowMonsters, 0, "trap21.msa"},
      {3, 10, 99, kSwitchShowMap, 0, "trap22.msa"},
      {2, 25, 95, kSwitchGas, 0, "trap16.msa"},
  };
  for (const Case& c : cases) {
    FreeFloorSwitches();
    AddFloorSwitch(20, 21, c.kind);
    ASSERT_EQ(TriggerSwitchAt(20, 20), 1);
    GameSrand(SeedFor(c.r, c.r2));
    char name[16] = {};
    EXPECT_EQ(ChooseSwitchEffect(name), c.type) << int(c.kind) << " " << c.r;
    EXPECT_EQ(SwitchEffect.grade, c.grade) << int(c.kind) << " " << c.r;
    EXPECT_STREQ(name, c.anime);
  }
}

TEST_F(FloorObjectsTest, ADamageFloorHurtsOnlyTheMembersStandingOnIt) {
  auto flag = [](int32_t x, int32_t y, uint16_t v) {
    CurrentTileMap.flags[static_cast<size_t>(y * MapWidth + x)] = v;
  };
  flag(20, 41, kDamageFloorA);
  flag(24, 41, kDamageFloorA | kDamageFloorB);
  flag(29, 41, kDamageFloorB);  // beside member 2, not under it
  for (PartyMemberRecord& m : PartyMember) m.action = kActionWalk;
  EXPECT_EQ(CheckDamageFloors(), 1);
  EXPECT_EQ(PartyMember[0].stats.hp, 48);
  EXPECT_EQ(PartyMember[1].stats.hp, 46);  // both bits: twice
  EXPECT_EQ(PartyMember[2].stats.hp, 50);
  EXPECT_EQ(PartyMember[0].action, kActionWalk);  // no hurt animation
  EXPECT_EQ(PartyMember[1].action, kActionWalk);
  // A member falling on it stays down.
  PartyMember[0].stats.hp = 2;
  EXPECT_EQ(CheckDamageFloors(), 1);
  EXPECT_EQ(PartyMember[0].stats.hp, 0);
  EXPECT_EQ(PartyMember[0].action, kActionDown);
  // Off the damage floors nothing happens; disabled floors hurt nobody.
  PartyMember[1].x = 60;
  PartyMember[0].x = 60;
  EXPECT_EQ(CheckDamageFloors(), 0);
  PartyMember[1].x = 24;
  EnableDamageFloors(0);
  EXPECT_EQ(CheckDamageFloors(), 0);
  EXPECT_EQ(PartyMember[1].stats.hp, 42);
  EnableDamageFloors(1);
}

TEST_F(FloorObjectsTest, TheDamageFlashLastsOneTick) {
  CurrentTileMap.flags[static_cast<size_t>(41 * MapWidth + 24)] = kDamageFloorB;
  ResetDamageFloorTint();
  UpdateDamageFloorTint();
  EXPECT_EQ(IsDamageFlashPending(), 1u);
  EXPECT_EQ(PartyMember[1].stats.hp, 48);
  ResetDamageFloorTint();
  EXPECT_EQ(IsDamageFlashPending(), 0u);
  PartyMember[1].x = 60;
  UpdateDamageFloorTint();
  EXPECT_EQ(IsDamageFlashPending(), 0u);
}

}  // namespace
