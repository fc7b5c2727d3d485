// Strike techniques: the attack each one hands to the attack action, their sounds, the bolt
// ring's timing, and a ring with nobody on its line.
#include "techniques/strike_techniques.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "combat/attack_action.h"
#include "tests/techniques/battle_technique_fixture.h"

namespace {

using technique_test::BattleTechniqueTest;
using technique_test::kActorX;
using technique_test::kActorY;

TEST_F(BattleTechniqueTest, AStrikeAttacksByItsHitCountAndNumber) {
  struct Case {
    int32_t id;
    int16_t hits;
    StrikeAttack want;
  };
  const Case cases[] = {
      {48, 1, {kAttackMelee, 1}},  // one hit is always a melee swing
      {49, 1, {kAttackMelee, 1}},  // even for a piercing number
      {48, 3, {kAttackRanged, 3}},
      {49, 4, {kAttackRanged | kAttackPiercingFlag, 4}},
      {55, 2, {kAttackRanged | kAttackPiercingFlag, 2}},
      {56, 2, {kAttackRanged, 2}},
      {42, 5, {kAttackRanged, 2}},  // the weapon's reach (item 8: 2), not the record's count
  };
  for (const Case& c : cases) {
    Battle(c.id, 2, 2, c.hits);
    const StrikeAttack a = StrikeTechniqueAttack(c.id);
    EXPECT_EQ(a.kind, c.want.kind) << c.id << " " << c.hits;
    EXPECT_EQ(a.hits, c.want.hits) << c.id << " " << c.hits;
  }
}

TEST(StrikeTechniqueSounds, ByNumberAndTick) {
  struct Case {
    int32_t id, tick;
    const char* want;
  };
  const Case cases[] = {
      {47, 10, "105"}, {48, 10, "105"}, {55, 10, "105"}, {60, 10, "105"}, {69, 10, "167"},
      {48, 30, "103"}, {49, 30, "103"}, {56, 30, "103"}, {47, 30, nullptr}, {55, 30, nullptr},
      {47, 50, "103"}, {48, 50, nullptr}, {69, 90, "108"}, {43, 10, nullptr}, {54, 10, nullptr},
      {50, 10, nullptr}, {48, 11, nullptr},
  };
  for (const Case& c : cases) {
    const char* got = StrikeTechniqueSound(c.id, c.tick);
    if (c.want)
      EXPECT_STREQ(got, c.want) << c.id << " at " << c.tick;
    else
      EXPECT_EQ(got, nullptr) << c.id << " at " << c.tick;
  }
}

TEST_F(BattleTechniqueTest, TheBoltRingFormsStopsShootsAndWaitsForItsKills) {
  Battle(69, 2, 2);
  ASSERT_TRUE(Start(69));
  // The step each tick ran, to the end.
  std::vector<int32_t> ran;
  while (GetTechniquePhase() == kTechniqueRunning && ran.size() < 400) {
    Tick();
    ran.push_back(TechniqueState.step);
    if (TechniqueState.step == 0 && TechniqueState.step_frames == 1) {
      // Its nine sprites stand round the member, 48 pixels off; the first straight above it.
      for (int32_t i = 0; i < 9; ++i) EXPECT_TRUE(InstanceExists(228 + i)) << i;
      int32_t x = 0, y = 0;
      SPR_GetSpriteAnimePos(228, &x, &y, nullptr);
      EXPECT_EQ(x, 320);
      EXPECT_EQ(y, 240 - 48);
    }
    if (TechniqueState.step == 1 && TechniqueState.step_frames == 1) {
      // They were stopped one by one at frames 14, 22, ... 78.
      for (int32_t i = 0; i < 9; ++i) {
        uint16_t flags = 0;
        SPR_GetSpriteAnimeFlags(228 + i, &flags);
        EXPECT_EQ(flags & kAnimePaused, kAnimePaused) << i;
      }
    }
  }
  EXPECT_EQ(std::count(ran.begin(), ran.end(), 0), 83);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), 1), 66);
  // Nothing on the line: no kill to wait for, the third step ends on its first tick.
  EXPECT_EQ(std::count(ran.begin(), ran.end(), 2), 1);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
  EXPECT_EQ(PartyMember[0].action, 22);
}

}  // namespace
