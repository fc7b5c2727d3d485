// Grid techniques: the cleansing light lights each unit of the area once and then clears the
// conditions of the whole party and of every monster; the orbs fly to every monster of the area,
// whatever was chosen, and each strikes once, also one that flies past its box; where an orb
// stands; and a light without its animation file still ends.
#include "techniques/grid_techniques.h"
#include "party/roster.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/techniques/battle_technique_fixture.h"

namespace {

using technique_test::BattleTechniqueTest;
using technique_test::kActorX;
using technique_test::kActorY;

class GridTest : public BattleTechniqueTest {
 protected:
  static int32_t FoeAt(int32_t dx, int32_t dy) { return Foe(kActorX + 4 * dx, kActorY + 4 * dy); }
  // Runs the started technique to its end; the ticks it took.
  static int32_t Run(std::vector<int32_t>* ever_lit = nullptr) {
    int32_t n = 0;
    for (; n < 400 && GetTechniquePhase() == kTechniqueRunning; ++n) {
      Tick();
      if (!ever_lit) continue;
      for (int32_t k = 0; k < 63; ++k)
        if (InstanceExists(227 + k)) ever_lit->at(static_cast<size_t>(k)) = 1;
    }
    return n;
  }
};

TEST_F(GridTest, TheLightShowsOncePerUnitOfTheAreaAndClearsEveryonesConditions) {
  const int32_t a = FoeAt(1, 0), b = FoeAt(-2, 3);
  const int32_t far = FoeAt(6, 0);  // outside the 9 x 7 squares
  PlaceMember(2, 2, kActorX + 4 * 7, kActorY);  // the third member, outside them too
  // Followers stand where their trail ends.
  PartyTrailPoints[0].final = {kActorX - 4, kActorY};
  PartyTrailPoints[1].final = {kActorX + 4 * 7, kActorY};
  for (int32_t m : {a, b, far}) SetUnitCondition(1, m, 2, 1, 5);
  for (int32_t m : {0, 1, 2}) SetUnitCondition(0, m, 3, 1, 5);
  SetUnitCondition(1, a, kCondPoison, 1, 0);  // an ailment stays
  Battle(23, 5, 3);
  ASSERT_TRUE(Start(23));
  std::vector<int32_t> lit(63, 0);
  Run(&lit);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
  // The area holds members 0 and 1 and monsters a and b: four lights, 227-230.
  for (int32_t k = 0; k < 63; ++k) EXPECT_EQ(lit[static_cast<size_t>(k)], k < 4 ? 1 : 0) << k;
  for (int32_t m : {a, b, far}) EXPECT_EQ(GetUnitCondition(1, m, 2), 0) << m;
  for (int32_t m : {0, 1, 2}) EXPECT_EQ(GetUnitCondition(0, m, 3), 0) << m;
  EXPECT_NE(GetUnitCondition(1, a, kCondPoison), 0);
}

TEST_F(GridTest, ALightWithoutItsAnimationFileStillEnds) {
  FoeAt(1, 0);
  Battle(23, 5, 3).shared_anime = 0;  // the shared set stays empty
  ASSERT_TRUE(Start(23));
  EXPECT_LT(Run(), 100);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
}

TEST_F(GridTest, OrbsFlyToEveryMonsterOfTheAreaAndEachStrikesOnce) {
  int32_t laid = 0, missed = 0;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    const std::vector<int32_t> inside = {FoeAt(1, 0), FoeAt(-3, -2), FoeAt(4, 3), FoeAt(0, 1)};
    const int32_t far = FoeAt(-6, 0);
    Battle(67, 5, 3);
    PartyMember[0].stats.mp = 40;
    GameSrand(seed);
    ASSERT_TRUE(Start(67));
    std::vector<int32_t> flights(4, 0);
    for (int32_t n = 0; n < 400 && GetTechniquePhase() == kTechniqueRunning; ++n) {
      Tick();
      for (int32_t i = 0; i < 4; ++i) flights[static_cast<size_t>(i)] += InstanceExists(291 + i);
      EXPECT_FALSE(InstanceExists(291 + 4));
    }
    ASSERT_EQ(GetTechniquePhase(), kTechniqueDone);
    // The hit list is the area's monsters in row order, found by the scan.
    ASSERT_EQ(TechniqueState.hits.count, 4);
    const std::vector<int32_t> order = {inside[1], inside[0], inside[3], inside[2]};
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(TechniqueState.hits.slot[static_cast<size_t>(i)].unit, order[static_cast<size_t>(i)]);
      EXPECT_EQ(TechniqueState.hits.slot[static_cast<size_t>(i)].source, 1);
      // 8 pixels a tick: an orb 64 pixels off flies about 8 ticks, one 320 off about 40.
      EXPECT_GE(flights[static_cast<size_t>(i)], 6) << i;
      EXPECT_LE(flights[static_cast<size_t>(i)], 42) << i;
    }
    for (int32_t m : inside) (GetUnitCondition(1, m, 203) ? laid : missed) += 1;
    EXPECT_EQ(GetUnitCondition(1, far, 203), 0);
    int32_t calls = 0;
    RunFinish(20, &calls);
    FreeMonsters();
    InitMonsters();
  }
  // Each strike is a coin toss: over 24 of them both sides come up.
  EXPECT_GT(laid, 0);
  EXPECT_GT(missed, 0);
}

TEST_F(GridTest, AnOrbThatPassesBesideItsBoxStrikesOnceItHasFlownTheDistance) {
  // 256 pixels right and 128 down: the angle comes out as 16 steps (22.5 degrees) against the
  // true 26.6, and the orb passes about 20 pixels beside the monster.
  const int32_t m = FoeAt(4, 2);
  Battle(68, 5, 3);
  GameSrand(3);
  ASSERT_TRUE(Start(68));
  const int32_t n = Run();
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
  // The distance is sqrt(256^2 + 128^2) = 286.2: 36 frames of 8 pixels from frame 16.
  EXPECT_LE(n, 1 + 1 + 16 + 37 + 17);
  EXPECT_FALSE(InstanceExists(291));
  // It struck: the ailment, or the miss that leaves nothing.
  EXPECT_EQ(TechniqueState.hits.count, 1);
  EXPECT_EQ(TechniqueState.hits.slot[0].unit, m);
}

TEST(GridOrbPosition, EightPixelsAFrameAlongTheAngle) {
  struct Case {
    int32_t h;
    uint32_t f;
    int32_t x, y;
  };
  const Case cases[] = {
      {0, 16, 100, 50},    // frame 16: still at the member
      {0, 17, 108, 50},    // (2 x 17 - 32) x 4096 >> 10 = 8
      {256, 17, 108, 50},  // 256 is a full turn
      {64, 20, 100, 82},   // down: 8 x 4 = 32
      {128, 18, 84, 50},   // left: -16
      {32, 26, 156, 106},  // 20 x 2896 >> 10 = 56 on both
  };
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    GridOrbPosition(100, 50, c.h, c.f, &x, &y);
    EXPECT_EQ(x, c.x) << c.h << " " << c.f;
    EXPECT_EQ(y, c.y) << c.h << " " << c.f;
  }
}

}  // namespace
