// Self and ally techniques with sequences of their own: the fade-out technique's fixed 48 ticks,
// and the summoning technique, which calls up the first eligible monster type beside its user,
// summons nothing when that slot is empty or 32 monsters live, and never waits on an animation
// instance that does not exist.
#include "techniques/ally_techniques.h"

#include <gtest/gtest.h>

#include <iterator>

#include "tests/techniques/technique_fixture.h"

namespace {

using technique_test::kActorX;
using technique_test::kActorY;
using technique_test::TechniqueTest;

TEST_F(TechniqueTest, TheFadeOutTechniqueTakesFortyEightTicksAndGivesConditionNineteen) {
  Tech(70, 1);
  PartyMember[0].direction = 3;
  ASSERT_EQ(StartTechnique(0, 70), 1);
  int32_t r = 0, g = 0, b = 0;
  for (int32_t t = 1; t <= 47; ++t) {
    UpdateTechnique();
    GetScreenTintPercent(&r, &g, &b);
    if (t == 1) {
      EXPECT_EQ(PartyMember[0].action, 21);
      EXPECT_EQ(GetTechniqueTarget(), 3);
    }
    if (t == 10) {
      EXPECT_EQ(r, 80);  // 100 - 2 x 10
    }
    if (t == 33) {
      EXPECT_EQ(r, 86);  // 2 x 33 + 20
    }
    if (t == 47) {
      EXPECT_EQ(r, 100);  // capped
    }
  }
  EXPECT_EQ(GetTechniquePhase(), kTechniqueRunning);
  UpdateTechnique();
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
  EXPECT_NE(GetUnitCondition(0, 0, 19), 0);
  EXPECT_EQ(PartyMember[0].action, 22);
}

// The pulse of a self technique, tick by tick: technique 2's shared animation lasts 10 ticks, so
// fade slot 0 swings from (128, 128, 128) to flash colour 2, red 192, in 5 steps and back in 5.
// Step 0 starts it on the first running tick; each later tick shows the colour of the fade step
// the tick before made, red r as r x 100 / 128 percent: steps 1-5 give 128, 140, 153, 166, 179
// (128 + 64t / 5), steps 6-10 give 192, 180, 167, 154, 141 (192 - 64t / 5). The 11th tick reads
// the return to the start and ends the effect.
TEST_F(TechniqueTest, ASelfTechniquesPulseStartsOnItsFirstTickAndSwingsThroughItsFlashColour) {
  TechniqueDataRecord& t = Tech(2, 1);
  t.shared_anime = 1;
  t.effect_param = 2;  // flash colour (192, 136, 136)
  ASSERT_EQ(StartTechnique(0, 2), 1);
  const int32_t expected[] = {100, 100, 109, 119, 129, 139, 150, 140, 130, 120, 110};
  for (size_t tick = 0; tick < std::size(expected); ++tick) {
    ASSERT_EQ(GetTechniquePhase(), kTechniqueRunning) << tick + 1;
    UpdateTechnique();
    int32_t r = 0, g = 0, b = 0;
    GetScreenTintPercent(&r, &g, &b);
    EXPECT_EQ(r, expected[tick]) << "tick " << tick + 1;
    EXPECT_EQ(b, r) << "tick " << tick + 1;
  }
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
}

TEST_F(TechniqueTest, SummoningCallsUpTheFirstEligibleTypeAsAnAlly) {
  Tech(41, 1);
  ASSERT_GE(PutMonster(kActorX + 40, kActorY), 0);  // loads type slot 0
  const int32_t before = GetMonsterCount();
  ASSERT_EQ(StartTechnique(0, 41), 1);
  // No shared animation: the wait on instance 228 ends at once, then the pulse of one tick.
  const int32_t ticks = RunEffect(100);
  EXPECT_LE(ticks, 10);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
  EXPECT_EQ(GetMonsterCount(), before + 1);
  int32_t allies = 0;
  for (const MonsterUnitRecord& u : MonsterUnit) allies += u.active && u.allied;
  EXPECT_EQ(allies, 1);
}

TEST_F(TechniqueTest, SummoningFindsNothingWhenTheFirstEligibleSlotIsEmpty) {
  Tech(41, 1);
  MonsterTypeSlot[1] = {1, -1};  // a type in slot 1 only; slot 0 (family 0) is empty
  const int32_t before = GetMonsterCount();
  ASSERT_EQ(StartTechnique(0, 41), 1);
  EXPECT_LE(RunEffect(100), 10);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
  EXPECT_EQ(GetMonsterCount(), before);
}

TEST(SelfTechniqueSounds, ByTechniqueNumber) {
  EXPECT_STREQ(SelfTechniqueSound(0), "105");
  EXPECT_STREQ(SelfTechniqueSound(70), "105");
  EXPECT_STREQ(SelfTechniqueSound(12), "123");
  EXPECT_STREQ(SelfTechniqueSound(24), "123");
  EXPECT_STREQ(SelfTechniqueSound(66), "122");
  EXPECT_EQ(SelfTechniqueSound(10), nullptr);
}

}  // namespace
