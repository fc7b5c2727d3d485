/*
 * Checks how a monster picks its next step on a small hand-built map: whether one step is open,
 * then the chase, wander and flee choices built on such steps, and last the search for the nearest
 * other monster. Each test gives type slot 0 a record before placing units, then adds walls or
 * members one at a time, so later expectations depend on the obstacles already set.
 */
#include "core/random.h"
#include "monsters/monster_movement.h"
#include "tests/monsters/monster_fixture.h"

namespace monster_testing {
namespace {

using MonsterMovementTest = MonsterTest;

TEST_F(MonsterMovementTest, StepsAreRefusedAtTheMapMarginsWallsMonstersAndMembers) {
  GiveType(0, 7, Record(1));
  const int32_t m = Put(0, kMapCells - 18, 41);
  EXPECT_EQ(CanMonsterStep(m, 6), -1);
  EXPECT_EQ(CanMonsterStep(m, 5), -1);
  EXPECT_EQ(CanMonsterStep(m, 7), -1);
  EXPECT_EQ(CanMonsterStep(m, 2), 2);
  // One column further left is enough: from kMapCells - 19 the step right is allowed, from
  // kMapCells - 18 it is not.
  Unit(m).x = kMapCells - 19;
  EXPECT_EQ(CanMonsterStep(m, 6), 6);
  Unit(m).x = 40;
  Wall(44, 40);
  EXPECT_EQ(CanMonsterStep(m, 6), -1);
  Put(0, 36, 41);
  EXPECT_EQ(CanMonsterStep(m, 2), -1);
  PlaceMember(0, 0, 40, 45);
  EXPECT_EQ(CanMonsterStep(m, 0), -1);
  EXPECT_EQ(CanMonsterStep(m, 4), 4);
  Unit(m).y = 0;
  EXPECT_EQ(CanMonsterStep(m, 4), -1);
}

TEST_F(MonsterMovementTest, AnEngagedMonsterChasesByTheSignsAndStaysWhenThatBlockIsTaken) {
  GiveType(0, 7, Record(1));
  PlaceMember(0, 0, 60, 61);
  const int32_t m = Put(0, 40, 41);  // the leader lies down and to the right
  Unit(m).engaged = 1;
  EXPECT_EQ(ChooseWanderDirection(m, 0), 7);
  // This blocks only the diagonal. Right (6) and down (0) stay open, yet the chase does not fall
  // back to them and no order is written.
  Wall(44, 44);
  EXPECT_EQ(ChooseWanderDirection(m, 0), -1);
  EXPECT_EQ(PlanMonsterWander(m, 0), -1);
  EXPECT_EQ(Order(m).kind, kOrderNone);
}

TEST_F(MonsterMovementTest, AWanderingMonsterDrawsOneOfTheAllowedDirections) {
  GiveType(0, 7, Record(1));
  PlaceMember(0, 0, 100, 101);
  const int32_t m = Put(0, 40, 41);
  // Every direction but 4 (up) blocked: the wander always goes up.
  for (int32_t d : {0, 1, 2, 3, 5, 6, 7})
    Wall(40 + 4 * DirectionTable[static_cast<size_t>(d)].dx,
         40 + 4 * DirectionTable[static_cast<size_t>(d)].dy);
  // With a single open direction the result must not depend on the random draw, so every seed has
  // to give 4.
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    GameSrand(seed);
    EXPECT_EQ(PlanMonsterWander(m, 0), 4);
    EXPECT_EQ(Order(m).kind, kOrderWalk);
    EXPECT_EQ(Order(m).direction, 4);
    EXPECT_EQ(Order(m).target, -1);
  }
}

TEST_F(MonsterMovementTest, AFleeingMonsterGoesAwayThenSidewaysThenStays) {
  GiveType(0, 7, Record(5));
  PlaceMember(0, 0, 20, 41);  // the leader to the left: away is right (6)
  const int32_t m = Put(0, 40, 41);
  EXPECT_EQ(ChooseFleeDirection(m), 6);
  Wall(44, 40);
  EXPECT_EQ(ChooseFleeDirection(m), 5);  // away - 1
  Wall(44, 36);
  EXPECT_EQ(ChooseFleeDirection(m), 7);  // away + 1
  Wall(44, 44);
  // The rest: toward is 2; 0 and 4 lie two turns from it, 1 and 3 one turn.
  const int32_t d = ChooseFleeDirection(m);
  EXPECT_TRUE(d == 0 || d == 4) << d;
  // Blocking down (0) leaves up (4) as the only one of the two sideways choices.
  Wall(40, 44);
  EXPECT_EQ(ChooseFleeDirection(m), 4);
  for (int32_t w : {0, 1, 2, 3, 4, 5, 6, 7})
    Wall(40 + 4 * DirectionTable[static_cast<size_t>(w)].dx,
         40 + 4 * DirectionTable[static_cast<size_t>(w)].dy);
  EXPECT_EQ(ChooseFleeDirection(m), -1);
  // The fleeing type with nowhere to go attacks a member beside it.
  SetActionKind(1, kMonsterActionMelee);
  // Member 1 stands one block to the left, on a walled block: the walls stop steps, not the
  // attack.
  PlaceMember(1, 1, 36, 41);
  ThinkMonster(m);
  EXPECT_EQ(Order(m).kind, kOrderAttack);
  EXPECT_EQ(Order(m).target, 1);
  EXPECT_EQ(Order(m).direction, 2);
}

TEST_F(MonsterMovementTest, TheNearestOtherMonsterIsFoundByCellDistanceLowestIndexFirst) {
  GiveType(0, 7, Record(1));
  const int32_t m = Put(0, 40, 41);
  EXPECT_EQ(FindNearestMonster(m), -1);
  Put(0, 52, 41);
  const int32_t b = Put(0, 40, 53);
  Put(0, 28, 41);
  // All three others are 12 cells away, so the tie goes to index 1.
  EXPECT_EQ(FindNearestMonster(m), 1);
  // Now b is 8 cells away and beats the lower index.
  Unit(b).y = 49;
  EXPECT_EQ(FindNearestMonster(m), b);
}

}  // namespace
}  // namespace monster_testing
