// The ability duel: the steps' lengths (the approach until its counter passes 128, thirty ticks
// of swing and the hold of 25, the zoom until frame 16, the strike until the technique
// animation ends, the hold until frame 17, the fade and the return until their factors reach
// the end), the damage of a single hit frame (twice the ability's share), and everything back
// as it was once the ability is over.
#include <gtest/gtest.h>

#include <map>

#include "combat/damage_formula.h"
#include "combat/damage_popups.h"
#include "core/random.h"
#include "dungeon/dungeon_state.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "techniques/ability_sequence.h"
#include "techniques/ability_toolkit.h"
#include "techniques/instant_kill_abilities.h"
#include "techniques/technique_machine.h"
#include "tests/techniques/technique_fixture.h"

namespace {

using technique_test::TechniqueTest;

class AbilitySequenceTest : public TechniqueTest {
 protected:
  std::vector<PacMemberSource> ExtraMembers() override {
    // The actor's strike: 4 ticks, one hit frame of 1 tick, 4 ticks, an End that reports.
    MsafFile f;
    f.pictures = {"tecpic.bmp"};
    MsafCell c;
    c.width = c.height = 16;
    f.patterns = {{c}};
    f.animations = {{MsafShow(0, 4), MsafShow(0, 1, 0, 0, 0x1000), MsafShow(0, 4), MsafEnd(2)}};
    return {{"strike.msa", BuildMsaf(f), false}, {"walk.msa", technique_test::OneAnimation(std::vector<uint16_t>(12, 8)), false}};
  }
  // One tick as dungeon mode runs it while a technique scene is on.
  static void Tick() {
    UpdateTechnique();
    SPR_UpdateSpriteAnime();
    UpdateDamagePopups();
    UpdateEffectKills();
  }
  // Starts ability `id` on monster m with the actor's sprites in place.
  void StartAbility(int32_t id, int32_t m) {
    TechniqueDataRecord& t = Tech(id, 2, 3);
    t.ability = 1;
    ASSERT_EQ(StartTechnique(0, id), 1);
    ASSERT_GT(SPR_LoadAnime("grpdata.pac", "walk.msa", 0, 0), 0);
    ASSERT_GT(SPR_LoadAnime("grpdata.pac", "strike.msa", TechniqueActorSet(0), kTechniqueActorCell), 0);
    SPR_SetSpriteAnime2(0, 320, 240, 0, 0, 0);
    TechniqueState.hits.count = 1;
    TechniqueState.hits.slot[0] = {0, m};
    TechniqueState.phase = kTechniqueRunning;
    TechniqueState.step = -1;
    TechniqueState.step_frames = 0;
  }
};

TEST_F(AbilitySequenceTest, TheDuelRunsItsStepsForTheirTicksAndOneHitFrameDealsTwiceTheShare) {
  const int32_t m = PutMonster(technique_test::kActorX + 4, technique_test::kActorY);
  ASSERT_GE(m, 0);
  MonsterUnit[static_cast<size_t>(m)].stats.hp = 5000;
  MonsterUnit[static_cast<size_t>(m)].stats.max_hp_base = 5000;
  // The hit's damage from the formula with the seed the run starts from (nothing before the
  // hit draws a number): ability 99 multiplies it by 23 / 10, and one hit frame deals 2 x (D / 1).
  GameSrand(5);
  const int32_t d = CalcAttackDamage(0, 0, m, 0) * 23 / 10;
  ASSERT_GT(d, 0);
  StartAbility(99, m);
  GameSrand(5);

  std::map<int32_t, int32_t> ticks_in_step;
  int32_t n = 0;
  for (; n < 1000 && GetTechniquePhase() == kTechniqueRunning; ++n) {
    Tick();
    if (GetTechniquePhase() == kTechniqueRunning) ++ticks_in_step[TechniqueState.step];
    if (TechniqueState.step == 3) {
      EXPECT_EQ(DungeonZoom.on, 1u);
    }
  }
  ASSERT_LT(n, 1000);
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
  EXPECT_EQ(ticks_in_step[0], 33);  // F 0-32: the counter reaches 132 on F 32
  EXPECT_EQ(ticks_in_step[1], 55);  // 30 ticks of swing, 24 more of hold, the tick after
  EXPECT_EQ(ticks_in_step[2], 17);  // F 0-16
  EXPECT_EQ(ticks_in_step[3], 10);  // the strike animation: 4 + 1 + 4 ticks and its End
  EXPECT_EQ(ticks_in_step[4], 18);  // F 0-17
  EXPECT_EQ(ticks_in_step[5], 17);  // 128 - 8F reaches 0 on F 16
  EXPECT_EQ(ticks_in_step[6], 16);  // 8F reaches 128 on F 16: the phase ends on that tick
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(m)].stats.hp, 5000 - 2 * d);

  // The stage is left and the battle is as it was.
  EXPECT_EQ(GetTechniquePrompt(), 0);
  EXPECT_EQ(GetDungeonSubMode(), kSubModePlay);
  EXPECT_EQ(DungeonZoom.on, 0u);
  int32_t r = 0, g = 0, b = 0;
  GetScreenTintPercent(&r, &g, &b);
  EXPECT_EQ(r + g + b, 300);
  for (const AbilityTrailRecord& t : AbilityTrail) EXPECT_EQ(t.active, 0u);
  for (int32_t i = kAbilityEffectFirst; i <= kAbilityEffectLast; ++i)
    EXPECT_FALSE(InstanceExists(i)) << i;
  EXPECT_TRUE(SprAnime[static_cast<size_t>(kMonsterSpriteFirst + m)].Visible);
}

TEST_F(AbilitySequenceTest, AnAbilityWithoutATargetEndsAtOnce) {
  StartAbility(99, -1);
  Tick();
  Tick();
  EXPECT_EQ(GetTechniquePhase(), kTechniqueDone);
}

// The first draw of a run from seed s (the duel draws nothing before the kill's roll).
int32_t FirstDraw(uint32_t seed) {
  GameSrand(seed);
  return GameRand() % 100;
}

TEST_F(AbilitySequenceTest, AnInstantKillLeapsRollsAndReturnsForItsTicks) {
  struct Case {
    bool kill;
    int32_t class_level;  // the level byte of class 17's slot, 0 for no slot
    int32_t leap_ticks;   // step 10: to the end of the zoom-out, from F 40 or F 32
  };
  for (const Case c : {Case{true, 99, 51}, Case{false, 0, 43}}) {
    SCOPED_TRACE(c.kill ? "kill" : "miss");
    const int32_t m = PutMonster(technique_test::kActorX + 4, technique_test::kActorY);
    ASSERT_GE(m, 0);
    PartyMember[0].class_slots = {};
    if (c.class_level) PartyMember[0].class_slots[2] = {17, static_cast<uint8_t>(c.class_level), 0};
    // A seed whose roll gives the case's outcome: level 99 leaves threshold 0, no class 64.
    uint32_t seed = 1;
    while (RollInstantKill(90, 0, FirstDraw(seed)) != (c.kill ? 1 : 0)) ++seed;
    StartAbility(90, m);
    GameSrand(seed);
    std::map<int32_t, int32_t> ticks_in_step;
    int32_t n = 0;
    for (; n < 1000 && GetTechniquePhase() == kTechniqueRunning; ++n) {
      Tick();
      if (GetTechniquePhase() == kTechniqueRunning) ++ticks_in_step[TechniqueState.step];
    }
    ASSERT_LT(n, 1000);
    EXPECT_EQ(ticks_in_step[2], 1);  // the instant kills leave the zoom at once
    EXPECT_EQ(ticks_in_step[3], 0);
    EXPECT_EQ(ticks_in_step[10], c.leap_ticks);
    EXPECT_EQ(ticks_in_step[11], 33);  // F 0-32
    EXPECT_EQ(ticks_in_step[12], 16);  // 8F reaches 128 on F 16
    EXPECT_EQ(MonsterUnit[static_cast<size_t>(m)].stats.hp, c.kill ? 0 : 100);
    EXPECT_EQ(GetTechniquePrompt(), 0);
    EXPECT_EQ(DungeonZoom.on, 0u);
    for (int32_t i = kAbilityEffectFirst; i <= kAbilityEffectLast; ++i)
      EXPECT_FALSE(InstanceExists(i)) << i;
    AbortTechnique();
    FreeMonsters();
    InitMonsters();
  }
}

TEST(InstantKill, TheRollBeatsTheThresholdOfTheActorsClassLevel) {
  ClearPartyMembers();
  PartyMember[0].used = 1;
  auto kills = [](int32_t id) {
    int32_t n = 0;
    for (int32_t r = 0; r < 100; ++r) n += RollInstantKill(id, 0, r);
    return n;
  };
  // Ability 90 (class 17: 40, +4 a level): level 1 gives threshold 60, 39 draws kill; without
  // the class L is -1: threshold 64, 35 draws.
  PartyMember[0].class_slots[0] = {17, 1, 0};
  EXPECT_EQ(InstantKillThreshold(90, 0), 60);
  EXPECT_EQ(kills(90), 39);
  PartyMember[0].class_slots[0] = {};
  EXPECT_EQ(InstantKillThreshold(90, 0), 64);
  EXPECT_EQ(kills(90), 35);
  // Ability 93 (class 23: 60, +2) at level 9: 60 + 16 = 76, threshold 24, 75 draws.
  PartyMember[0].class_slots[5] = {23, 9, 0};
  EXPECT_EQ(InstantKillThreshold(93, 0), 24);
  EXPECT_EQ(kills(93), 75);
  // A sum of 100 or more leaves threshold 0: every draw but 0 kills.
  PartyMember[0].class_slots[5] = {23, 30, 0};
  EXPECT_EQ(InstantKillThreshold(93, 0), 0);
  EXPECT_EQ(kills(93), 99);
  EXPECT_EQ(InstantKillThreshold(94, 0), -1);
  ClearPartyMembers();
}

TEST(AbilityTables, VoicesAndDamageFactors) {
  EXPECT_EQ(AbilityVoice(106, 2), 3);
  EXPECT_EQ(AbilityVoice(106, 4), 1);
  EXPECT_EQ(AbilityVoice(113, 5), 3);
  EXPECT_EQ(AbilityVoice(106, 0), 99);
  for (int32_t member = 0; member < 8; ++member) EXPECT_EQ(AbilityVoice(91, member), 99);
  EXPECT_EQ(AbilityVoice(71, 0), 99);

  InitMonsters();
  MonsterTypeSlot[0] = {1, -1};
  MonsterRecord[0] = MonsterRecordData{};
  const int32_t m = RegisterEventMonster(0, 1, 10, 10, 0);
  ASSERT_GE(m, 0);
  struct Case {
    int32_t id, kind, factor;
  };
  for (const Case c : {Case{99, 0, 23}, Case{100, 0, 20}, Case{101, 0, 28}, Case{102, 0, 30},
                       Case{107, 4, 15}, Case{107, 3, 10}, Case{108, 4, 20}, Case{108, 3, 10},
                       Case{109, 3, 20}, Case{103, 3, 10}}) {
    MonsterRecord[0].family = static_cast<uint8_t>(c.kind);
    EXPECT_EQ(AbilityDamageFactor(c.id, m), c.factor) << c.id << " kind " << c.kind;
  }
  FreeMonsters();
  MonsterRecord[0] = MonsterRecordData{};
  MonsterTypeSlot[0] = {};
}

}  // namespace
