// The technique machine: who may use a technique, a start from the dungeon's command path run
// tick by tick through its effect and its finish, a technique whose animation is missing, a
// technique without a handler in this build, and the technique id 87 pick.
#include "techniques/technique_machine.h"

#include <gtest/gtest.h>

#include "techniques/technique_overlays.h"
#include "tests/techniques/technique_fixture.h"

namespace {

using technique_test::TechniqueTest;

TEST_F(TechniqueTest, WeaponKindsOutsideTheMaskAndOutsideItsSixteenBitsAreNotUsable) {
  TechniqueDataRecord& t = Tech(2, 1);
  t.weapon_kinds = 0xA005;  // bits 0, 2, 13 and 15: kinds 7, 9, 20 and 22
  for (int32_t kind = 0; kind <= 30; ++kind) {
    PartyMember[0].equipment[kEquipWeapon] = static_cast<int16_t>(kind + 1);
    const bool usable = kind == 7 || kind == 9 || kind == 20 || kind == 22;
    EXPECT_EQ(CanUseTechnique(0, 2), usable ? 1 : 0) << "weapon kind " << kind;
  }
  PartyMember[0].equipment[kEquipWeapon] = 0;  // no weapon at all
  EXPECT_EQ(CanUseTechnique(0, 2), 0);
}

TEST_F(TechniqueTest, TooLittleMpTheSealingConditionOrNoRecordRefuse) {
  Tech(2, 1);
  PartyMember[0].stats.mp = 3;
  EXPECT_EQ(CanUseTechnique(0, 2), 0);
  EXPECT_EQ(StartTechnique(0, 2), 0);
  EXPECT_EQ(GetTechniquePhase(), 0);
  PartyMember[0].stats.mp = 4;
  EXPECT_EQ(CanUseTechnique(0, 2), 1);
  SetUnitCondition(0, 0, kCondAmnesia, 1, 0);
  EXPECT_EQ(CanUseTechnique(0, 2), 0);
  EXPECT_EQ(CanUseTechnique(5, 2), 0);    // member 5 holds no record
  EXPECT_EQ(CanUseTechnique(0, 200), 0);  // beyond the table
}

TEST_F(TechniqueTest, ASelfTechniquePaysAtTheStartPulsesTheScreenAndAppliesItsRow) {
  TechniqueDataRecord& t = Tech(2, 1);
  t.shared_anime = 1;
  t.effect_param = 0;  // flash (136, 136, 192): 136 x 100 / 128 = 106 percent at the peak
  ASSERT_EQ(StartTechnique(0, 2), 1);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueRunning);
  EXPECT_EQ(PartyMember[0].stats.mp, 36);
  EXPECT_EQ(GetDungeonPhase(), 9);
  EXPECT_EQ(TechniqueState.hits.count, 1);
  EXPECT_EQ(TechniqueState.hits.slot[0].unit, 0);
  EXPECT_EQ(StartTechnique(0, 2), 0);  // one at a time
  // The effect step begins step 0 on the first running tick: the shared animation plays on
  // instance 228 and colour fade slot 0 runs from that tick. A 10-tick animation gives a 5-tick
  // swing each way: ten fade steps on ticks 1-10 (the fades step after the handler), and tick
  // 11 reads the return.
  int32_t peak = 0, ticks = 0;
  while (ticks < 100 && GetTechniquePhase() == kTechniqueRunning) {
    UpdateTechnique();
    ++ticks;
    if (ticks == 1) {
      EXPECT_TRUE(InstanceExists(228));
      EXPECT_EQ(TechniqueColorFade[0].active, 1u);
    }
    int32_t r = 0, g = 0, b = 0;
    GetScreenTintPercent(&r, &g, &b);
    peak = std::max(peak, r);
  }
  EXPECT_EQ(ticks, 11);
  EXPECT_EQ(peak, 106);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
  EXPECT_EQ(GetUnitCondition(0, 0, kCondAttackMod), 10);  // value 0, 10 turns
  EXPECT_EQ(PartyMember[0].action, 22);
  EXPECT_EQ(LiveEffectInstances(), 0);
  EXPECT_EQ(TechniqueColorFade[0].active, 0u);
  // The attack phase then finishes it: area radius 0, so no scroll back.
  EXPECT_EQ(FinishTechnique(), 0);
  EXPECT_EQ(FinishTechnique(), 0);
  EXPECT_EQ(FinishTechnique(), 1);
  EXPECT_EQ(GetTechniquePhase(), 0);
  EXPECT_EQ(PartyMember[0].action, 0);
  EXPECT_EQ(UpdateTechnique(), 0);
}

TEST_F(TechniqueTest, ATechniqueWhoseAnimationFilesAreMissingStillEnds) {
  TechniqueDataRecord& t = Tech(3, 1);
  t.shared_anime = 1;
  t.actor_anime = 1;
  EXPECT_EQ(LoadTechniqueAnime(0, 3), 0);
  ASSERT_EQ(StartTechnique(0, 3), 1);
  // No animation: the pulse lasts one tick each way (the start's tick and the next), and the
  // third tick reads the return.
  EXPECT_EQ(RunEffect(100), 3);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
  EXPECT_EQ(GetUnitCondition(0, 0, kCondDefenceMod), 10);
  int32_t calls = 0;
  EXPECT_EQ(RunFinish(10, &calls), 1);
  EXPECT_EQ(calls, 3);
}

TEST_F(TechniqueTest, FinishingIsRefusedWhileTheEffectRunsAndAbortEndsAtOnce) {
  TechniqueDataRecord& t = Tech(2, 1);
  t.shared_anime = 1;
  ASSERT_EQ(StartTechnique(0, 2), 1);
  UpdateTechnique();
  UpdateTechnique();
  EXPECT_EQ(FinishTechnique(), 0);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueRunning);
  EXPECT_TRUE(InstanceExists(kEffectSpriteFirst + 1));
  AbortTechnique();
  EXPECT_EQ(GetTechniquePhase(), 0);
  EXPECT_EQ(LiveEffectInstances(), 0);
}

TEST_F(TechniqueTest, ATechniqueWithoutAHandlerInThisBuildEndsOnItsFirstTick) {
  // An ability aimed at monsters without a target area: no handler takes it.
  Tech(60, 2, 2).ability = 1;
  ASSERT_EQ(StartTechnique(0, 60), 1);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueRunning);
  EXPECT_EQ(RunEffect(10), 1);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
  int32_t calls = 0;
  EXPECT_EQ(RunFinish(10, &calls), 1);
}

TEST_F(TechniqueTest, TechniqueEightySevenRunsAsOneOfEightyOneToEightyFive) {
  for (int32_t id = 81; id <= 87; ++id) Tech(id, 4);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    GameSrand(seed);
    PartyMember[0].stats.mp = 40;
    ASSERT_EQ(StartTechnique(0, 87), 1);
    EXPECT_GE(GetTechniqueId(), 81);
    EXPECT_LE(GetTechniqueId(), 85);
    AbortTechnique();
  }
}

TEST_F(TechniqueTest, TypesAndAbilityFlagGiveTheFirstPhase) {
  struct Case {
    uint8_t type, sub_type, ability;
    int32_t phase;
  };
  const Case cases[] = {
      {1, 3, 0, kTechniqueRunning}, {4, 3, 0, kTechniqueRunning}, {7, 3, 0, kTechniqueRunning},
      {2, 3, 0, kTechniqueChooseSquare}, {2, 3, 1, kTechniqueChooseSquareAbility},
      {2, 2, 0, kTechniqueRunning},  // no choice
      {2, 4, 1, kTechniqueRunning},  // the sub-type rule comes last
      {3, 3, 0, kTechniqueChooseMember}, {3, 3, 1, kTechniqueChooseMemberAbility},
      {1, 3, 1, kTechniqueCancelled}, {9, 3, 0, kTechniqueStarting},
  };
  for (const Case& c : cases) {
    TechniqueDataRecord& t = Tech(50, c.type, c.sub_type);
    t.ability = c.ability;
    t.area_radius = 1;
    PartyMember[0].stats.mp = 40;
    ASSERT_EQ(StartTechnique(0, 50), 1);
    EXPECT_EQ(GetTechniquePhase(), c.phase) << int(c.type) << " " << int(c.sub_type) << " " << int(c.ability);
    // Only those that run at once have paid.
    EXPECT_EQ(PartyMember[0].stats.mp, c.phase == kTechniqueRunning ? 36 : 40);
    AbortTechnique();
  }
}

}  // namespace
