// The final abilities: the mana burst spends all the actor's MP on one hit of 75-104 % of it on
// every target; the life burst hits every target with the same 70-99 % of the actor's HP (at
// least 1) and leaves the actor 1 HP; the blast sets off its 29 explosions and hits every
// target; each ends within a bound with the stage left and the tint back at 100.
#include <gtest/gtest.h>

#include <algorithm>

#include "combat/damage_popups.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "party/party_member.h"
#include "techniques/final_abilities.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_toolkit.h"
#include "tests/techniques/technique_fixture.h"

namespace {

using technique_test::TechniqueTest;

class FinalAbilityTest : public TechniqueTest {
 protected:
  // The actor's technique set: animations 0-2 of 4 ticks (the blast's burst and explosions).
  std::vector<PacMemberSource> ExtraMembers() override {
    return {{"blast.msa", technique_test::OneAnimation({4, 4, 4}), false}};
  }
  void SetUp() override {
    TechniqueTest::SetUp();
    first_ = PutMonster(technique_test::kActorX + 4, technique_test::kActorY);
    second_ = PutMonster(technique_test::kActorX + 8, technique_test::kActorY);
    ASSERT_GE(first_, 0);
    ASSERT_GE(second_, 0);
  }
  static void Tick() {
    UpdateTechnique();
    SPR_UpdateSpriteAnime();
    UpdateDamagePopups();
    UpdateEffectKills();
  }
  void Start(int32_t id) {
    TechniqueDataRecord& t = Tech(id, 2, 4);
    t.ability = 1;
    t.mp_cost = 0;
    ASSERT_EQ(StartTechnique(0, id), 1);
    ASSERT_GT(SPR_LoadAnime("grpdata.pac", "blast.msa", TechniqueActorSet(0), kTechniqueActorCell), 0);
    SPR_SetSpriteAnime2(0, 320, 240, 0, TechniqueActorSet(0), 0);
    TechniqueState.hits.count = 2;
    TechniqueState.hits.slot[0] = {0, first_};
    TechniqueState.hits.slot[1] = {0, second_};
    TechniqueState.phase = kTechniqueRunning;
    TechniqueState.step = -1;
    TechniqueState.step_frames = 0;
    ResetTechniqueEffectStep();
  }
  // Runs to the end; the ticks it took (the bound when it did not end).
  static int32_t Run(int32_t bound) {
    int32_t n = 0;
    for (; n < bound && GetTechniquePhase() == kTechniqueRunning; ++n) Tick();
    return n;
  }
  static int32_t Hp(int32_t m) { return MonsterUnit[static_cast<size_t>(m)].stats.hp; }
  static void ExpectStageLeft() {
    EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
    EXPECT_EQ(GetTechniquePrompt(), 0);
    int32_t r = 0, g = 0, b = 0;
    GetScreenTintPercent(&r, &g, &b);
    EXPECT_EQ(r, 100);
    EXPECT_EQ(g, 100);
    EXPECT_EQ(b, 100);
  }
  int32_t first_ = -1, second_ = -1;
};

TEST_F(FinalAbilityTest, TheManaBurstSpendsAllTheMpOnEveryTarget) {
  Start(111);
  ASSERT_EQ(PartyMember[0].stats.mp, 40);
  EXPECT_LT(Run(600), 600);
  ExpectStageLeft();
  EXPECT_EQ(PartyMember[0].stats.mp, 0);
  // 40 x (75 .. 104) / 100: 30 to 41, each target its own roll.
  for (int32_t m : {first_, second_}) {
    EXPECT_GE(100 - Hp(m), 30) << m;
    EXPECT_LE(100 - Hp(m), 41) << m;
  }
}

TEST_F(FinalAbilityTest, TheManaBurstWithNoMpDealsNothing) {
  PartyMember[0].stats.mp = 0;
  Start(111);
  EXPECT_LT(Run(600), 600);
  ExpectStageLeft();
  EXPECT_EQ(Hp(first_), 100);
  EXPECT_EQ(Hp(second_), 100);
}

TEST_F(FinalAbilityTest, TheLifeBurstHitsEveryTargetAlikeAndLeavesTheActorOneHp) {
  struct Case {
    int32_t hp, lowest, highest, hp_after;
  };
  // H x (70 .. 99) / 100, at least 1; the actor keeps 1 HP only when H - 1 is above 1.
  for (const Case c : {Case{10, 7, 9, 1}, Case{2, 1, 1, 2}, Case{1, 1, 1, 1}}) {
    SCOPED_TRACE(c.hp);
    for (int32_t m : {first_, second_}) MonsterUnit[static_cast<size_t>(m)].stats.hp = 100;
    PartyMember[0].stats.hp = static_cast<uint16_t>(c.hp);
    Start(113);
    EXPECT_LT(Run(600), 600);
    ExpectStageLeft();
    const int32_t dealt = 100 - Hp(first_);
    EXPECT_GE(dealt, c.lowest);
    EXPECT_LE(dealt, c.highest);
    EXPECT_EQ(100 - Hp(second_), dealt);
    EXPECT_EQ(PartyMember[0].stats.hp, c.hp_after);
    AbortTechnique();
  }
}

TEST_F(FinalAbilityTest, TheBlastSetsOffItsExplosionsAndHitsEveryTarget) {
  Start(112);
  int32_t last_explosion = -1;
  int32_t n = 0;
  for (; n < 600 && GetTechniquePhase() == kTechniqueRunning; ++n) {
    Tick();
    for (int32_t i = 229; i <= 259; ++i)
      if (SPR_GetSpriteAnimeNo(i, nullptr) >= 0) last_explosion = std::max(last_explosion, i);
  }
  EXPECT_LT(n, 600);
  ExpectStageLeft();
  // f 63-101 without the multiples of 4: 29 explosions, instances 229-257.
  EXPECT_EQ(last_explosion, 257);
  for (int32_t i = 227; i <= 259; ++i) EXPECT_LT(SPR_GetSpriteAnimeNo(i, nullptr), 0) << i;
  EXPECT_LT(Hp(first_), 100);
  EXPECT_LT(Hp(second_), 100);
}

}  // namespace
