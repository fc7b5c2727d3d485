// The technique toolkit: the direction function, the colour fade's swing and its end reports,
// the screen-tint mask, and the hit rows that set, cure and pick conditions.
#include "techniques/technique_toolkit.h"

#include <gtest/gtest.h>

#include "tests/techniques/technique_fixture.h"

namespace {

using technique_test::TechniqueTest;

// Angles run 256 to the turn with y growing downward: 64 is down, 128 left, 192 up. Due right
// comes back as 256, not 0, and two equal points give 192, the same as straight up.
TEST(TechniqueDirection, OctantsAndTheirEdges) {
  struct Case {
    int32_t dx, dy, angle;
  };
  const Case cases[] = {
      {10, 0, 256}, {0, 0, 192}, {0, 5, 64},   {0, -5, 192}, {-10, 0, 128},
      {10, 10, 32}, {-10, -10, 160}, {-10, 10, 96}, {10, -10, 224},
      {10, 5, 16},     // 32 x 5 / 10
      {5, 10, 48},     // 64 - 32 x 5 / 10
      {-10, 5, 112},   // 128 - 32 x 5 / 10
      {-5, 10, 80},    // 64 + 32 x 5 / 10
      {-10, -5, 144},  // 128 + 32 x 5 / 10
      {-5, -10, 176},  // 192 - 32 x 5 / 10
      {10, -5, 240},   // 256 - 32 x 5 / 10
      {5, -10, 208},   // 192 + 32 x 5 / 10
  };
  // The start point (3, 4) is not the origin, so a result built from absolute coordinates instead
  // of the difference would fail.
  for (const Case& c : cases)
    EXPECT_EQ(GetDirection256(3, 4, 3 + c.dx, 4 + c.dy), c.angle) << c.dx << "," << c.dy;
}

TEST(TechniqueColorFades, EightFramesSwingToTheTargetAndBack) {
  // The fade slots are global, so one left running by an earlier test has to be stopped first.
  StopTechniqueColorFades();
  TechniqueColor from{}, to{};
  MakeTechniqueColor(&from, 128, 128, 128);
  MakeTechniqueColor(&to, 192, 128, 128);
  ToggleTechniqueColorFade(0, &from, &to, 8);
  int32_t r = 0, g = 0, b = 0;
  for (int step = 1; step <= 16; ++step) {
    UpdateTechniqueColorFades();
    // The update comes before the read, yet step 1 still reads the start colour 128. Step 8 reads
    // 184, and the full 192 first shows on step 9.
    const int32_t result = GetTechniqueColorFade(0, &r, &g, &b);
    // Forward 128 + 64 t / 8 for t = 0..7; back from 192 for t = 0..7.
    const int32_t expected = step <= 8 ? 128 + 8 * (step - 1) : 192 - 8 * (step - 9);
    EXPECT_EQ(r, expected) << "step " << step;
    EXPECT_EQ(g, 128);
    // 1 reports the end of the forward swing and 2 the end of the return, each for a single step.
    // At step 16 red is still 136, one increment short of 128.
    EXPECT_EQ(result, step == 8 ? 1 : step == 16 ? 2 : 0) << "step " << step;
  }
  ToggleTechniqueColorFade(0, nullptr, nullptr, 0);
  EXPECT_EQ(TechniqueColorFade[0].active, 0u);
}

TEST(TechniqueColorFades, TheScreenMaskSetsOnePercentFromRed) {
  SetTechniqueTint(63, 136, 136, 192);
  int32_t r = 0, g = 0, b = 0;
  GetScreenTintPercent(&r, &g, &b);
  // 136 x 100 / 128 = 106.25, cut to 106. Blue's own 192 would give 150, so all three following
  // red is what is tested.
  EXPECT_EQ(r, 106);
  EXPECT_EQ(g, 106);
  EXPECT_EQ(b, 106);
  SetTechniqueTint(63, 192, 136, 136);  // flash index 2
  GetScreenTintPercent(&r, &g, &b);
  EXPECT_EQ(b, 150);
  SetTechniqueTint(63 | 128, 0, 0, 0);  // not the mask 63 itself: the forced neutral tint
  // The tint outlives the test, so it goes back to 100 percent for the next one.
  SetScreenTintPercent(100, 100, 100);
}

TEST(TechniqueEffectStep, ARequestIsTakenAtTheNextCommit) {
  ResetTechniqueEffectStep();
  EXPECT_EQ(TechniqueEffectStep.step, -1);
  CommitTechniqueEffectStep();
  EXPECT_EQ(TechniqueEffectStep.step, 0);
  EXPECT_EQ(TechniqueEffectStep.frame, 0);
  TechniqueEffectStep.requested = 3;
  // A frame other than 0 shows that the commit restarts the count along with the step.
  TechniqueEffectStep.frame = 7;
  CommitTechniqueEffectStep();
  EXPECT_EQ(TechniqueEffectStep.step, 3);
  EXPECT_EQ(TechniqueEffectStep.frame, 0);
  EXPECT_EQ(TechniqueEffectStep.requested, -1);
}

TEST_F(TechniqueTest, HitRowsCureOnTheChosenMemberAndPickNeverPetrification) {
  Tech(19, 3);
  TechniqueState.id = 19;
  TechniqueState.data = &TechniqueData[19];
  TechniqueState.hits.slot[0].unit = 1;
  for (int32_t a = 200; a < 208; ++a) SetUnitCondition(0, 1, a, 1, 0);
  SetUnitCondition(0, 0, kCondSleep, 1, 0);
  ApplyTechniqueHits();
  for (int32_t a = 200; a < 208; ++a) EXPECT_EQ(GetUnitCondition(0, 1, a), 0) << a;
  EXPECT_NE(GetUnitCondition(0, 0, kCondSleep), 0);  // the actor is not the one chosen

  const int32_t m = PutMonster(40, 40);
  ASSERT_GE(m, 0);
  // Only the id changes; data still points at record 19.
  TechniqueState.id = 79;
  bool seen[8] = {};
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    GameSrand(seed);
    // Clearing all eight first means that what is set afterwards came from this seed's pick.
    for (int32_t a = 200; a < 208; ++a) SetUnitCondition(1, m, a, 0, 0);
    ApplyTechniqueHitOnTarget(m);
    for (int32_t a = 200; a < 208; ++a) seen[a - 200] |= GetUnitCondition(1, m, a) != 0;
  }
  EXPECT_FALSE(seen[0]);
  EXPECT_FALSE(seen[6]);  // 206, petrification, is never picked
  for (int32_t k : {1, 2, 3, 4, 5, 7}) EXPECT_TRUE(seen[k]) << 200 + k;
  TechniqueState.data = nullptr;
}

TEST_F(TechniqueTest, HealsTakeAPercentOfTheMaximumWithinItsRandomSpread) {
  Tech(13, 1);
  TechniqueState.id = 13;
  TechniqueState.data = &TechniqueData[13];
  TechniqueState.actor = 0;
  const int32_t max_hp = GetMemberMaxHP(0);
  ASSERT_GT(max_hp, 0);
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    GameSrand(seed);
    // Starting from 1 each time leaves room below the maximum and makes the gain easy to measure.
    PartyMember[0].stats.hp = 1;
    ApplyTechniqueHits();  // 40 percent, spread 39..42
    const int32_t healed = PartyMember[0].stats.hp - 1;
    // Both bounds round down: a maximum of 250 would allow 97 to 105.
    EXPECT_GE(healed, max_hp * 39 / 100);
    EXPECT_LE(healed, max_hp * 42 / 100);
  }
  TechniqueState.data = nullptr;
}

}  // namespace
