#include "core/random.h"
#include "party/conditions.h"
#include "tests/monsters/monster_fixture.h"

namespace monster_testing {
namespace {

using MonsterAiTest = MonsterTest;

// w = {60, 30, 10, 0}: the first slot i with r > w[i], slot 0 when none.
TEST_F(MonsterAiTest, TheWeightedSlotFollowsTheFourBounds) {
  struct Case {
    int32_t r, slot;
  };
  const Case cases[] = {{0, 0},  {10, 3}, {11, 2}, {30, 2},
                        {31, 1}, {60, 1}, {61, 0}, {99, 0}};
  for (const Case& c : cases) EXPECT_EQ(WeightedAttackSlot(c.r), c.slot) << c.r;
}

TEST_F(MonsterAiTest, AMonsterBesideAMemberOrdersAMeleeBlowAtIt) {
  SetActionKind(1, kMonsterActionMelee);
  GiveType(0, 7, Record(1));
  PlaceMember(0, 0, 44, 41);
  const int32_t m = Put(0, 40, 41);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    GameSrand(seed);
    ClearMonsterOrder(m);
    ThinkMonster(m);
    EXPECT_EQ(Order(m).kind, kOrderAttack);
    EXPECT_EQ(Order(m).order_class, 1);
    EXPECT_EQ(Order(m).direction, 6);
    EXPECT_EQ(Order(m).target, 0);
    EXPECT_EQ(Order(m).spell, -1);
  }
  EXPECT_EQ(CountPendingMonsterActions(), 1);
}

TEST_F(MonsterAiTest, ASleepingMonsterKeepsItsOrderAndDoesNothing) {
  SetActionKind(1, kMonsterActionMelee);
  GiveType(0, 7, Record(1));
  PlaceMember(0, 0, 44, 41);
  const int32_t m = Put(0, 40, 41);
  SetUnitCondition(kSideMonster, m, kCondSleep, 3, 0);
  ASSERT_NE(GetUnitCondition(kSideMonster, m, kCondSleep), 0);
  ThinkMonster(m);
  EXPECT_EQ(Order(m).kind, kOrderNone);
}

TEST_F(MonsterAiTest, ARetreatingTypeOnlyMovesAtThirtyPercentAndMayAttackAbove) {
  SetActionKind(1, kMonsterActionMelee);
  GiveType(0, 7, Record(3));
  PlaceMember(0, 0, 44, 41);
  const int32_t m = Put(0, 40, 41);
  Unit(m).stats.max_hp_base = 1000;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    GameSrand(seed);
    Unit(m).stats.hp = 300;  // 300 per mille: it only moves
    ThinkMonster(m);
    EXPECT_EQ(Order(m).kind, kOrderWalk);
    Unit(m).stats.hp = 299;  // below 300 it flees straight away from the leader on its right
    ThinkMonster(m);
    EXPECT_EQ(Order(m).kind, kOrderWalk);
    EXPECT_EQ(Order(m).direction, 2);
  }
  Unit(m).stats.hp = 301;
  ThinkMonster(m);
  EXPECT_EQ(Order(m).kind, kOrderAttack);
}

TEST_F(MonsterAiTest, TheHealerAimsItsCureAtTheWoundedMonster) {
  GiveType(0, 7, Record(2, kHealerAttackNo));
  GiveType(1, 8, Record(1));
  const int32_t healer = Put(0, 40, 41);
  const int32_t patient = Put(1, 48, 45);
  Order(healer).aim_x = Order(healer).aim_y = -1;
  Unit(patient).stats.hp = 96;  // 96 %: not wounded
  ThinkMonster(healer);
  EXPECT_NE(Order(healer).kind, kOrderSpell);
  Unit(patient).stats.hp = 95;
  ThinkMonster(healer);
  EXPECT_EQ(Order(healer).kind, kOrderSpell);
  EXPECT_EQ(Order(healer).spell, kHealerSpell);
  EXPECT_EQ(Order(healer).aim_x, 48);
  EXPECT_EQ(Order(healer).aim_y, 45);
  EXPECT_EQ(Order(healer).aim_direction, -1);
}

TEST_F(MonsterAiTest, LineTechniquesAimAtTheNearestMemberInTheChosenDirection) {
  SetActionKind(41, kMonsterActionTechnique);
  MonsterTechData[1].targeting = 3;
  MonsterTechData[1].reach = 5;
  MonsterTechCount = 2;
  GiveType(0, 7, Record(1, 41));
  PlaceMember(0, 0, 52, 41);  // three blocks right
  PlaceMember(1, 1, 48, 41);  // two blocks right
  PlaceMember(2, 2, 44, 41);  // one block right
  const int32_t m = Put(0, 40, 41);
  EXPECT_EQ(FindMonsterLineTargets(m, 5), 3);
  EXPECT_EQ(MonsterTargetCandidate[0].target, 2);
  EXPECT_EQ(MonsterTargetCandidate[0].distance, 1);
  EXPECT_EQ(MonsterTargetCandidate[2].distance, 3);
  int32_t ordered = 0;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    GameSrand(seed);
    ClearMonsterOrder(m);
    ThinkMonster(m);
    if (Order(m).kind == kOrderNone) continue;  // the half of the draws that give nothing
    ++ordered;
    EXPECT_EQ(Order(m).order_class, 2);
    EXPECT_EQ(Order(m).target, 2);
  }
  EXPECT_GT(ordered, 0);
  // A wall between stops the search at the wall.
  Wall(48, 41);
  EXPECT_EQ(FindMonsterLineTargets(m, 5), 1);
}

TEST_F(MonsterAiTest, TechniquesOfAnUnusedTargetingClassNeverAttackAndOnlyMove) {
  SetActionKind(41, kMonsterActionTechnique);
  MonsterTechData[1].targeting = 7;
  MonsterTechCount = 2;
  GiveType(0, 7, Record(1, 41));
  PlaceMember(0, 0, 44, 41);
  const int32_t m = Put(0, 40, 73);
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    GameSrand(seed);
    ThinkMonster(m);
    EXPECT_EQ(Order(m).kind, kOrderWalk);
  }
}

// The members near a monster, counted side by side in the order down, left, up, right over the
// two rings of blocks around it.
TEST_F(MonsterAiTest, TheBestFacingIsTheSideWithTheMostMembersNear) {
  MonsterUnitRecord& u = MonsterUnit[0];
  u.active = 1;
  u.x = 20;
  u.y = 21;
  EXPECT_EQ(GetMonsterBestFacing(0), -1);
  PlaceMember(0, 1, 24, 21);  // the block right of it
  EXPECT_EQ(GetMonsterBestFacing(0), 6);
  PlaceMember(1, 2, 20, 25);  // the block below: a tie, down comes first
  EXPECT_EQ(GetMonsterBestFacing(0), 0);
  PlaceMember(2, 3, 28, 17);  // ring 1 on the right, one block up: right counts 2
  EXPECT_EQ(GetMonsterBestFacing(0), 6);
  // Alone, two blocks up and one to the right (ring 1 of the up side, offset k = -1).
  ClearParty();
  PlaceMember(0, 1, 24, 13);
  EXPECT_EQ(GetMonsterBestFacing(0), 4);
  // Two blocks left and two down is on no ring.
  PlaceMember(0, 1, 12, 29);
  EXPECT_EQ(GetMonsterBestFacing(0), -1);
  // Two blocks left, one down: ring 1 of the left side.
  PlaceMember(0, 1, 12, 25);
  EXPECT_EQ(GetMonsterBestFacing(0), 2);
  EXPECT_EQ(GetMonsterBestFacing(32), -1);
}

}  // namespace
}  // namespace monster_testing
