// The hit sequencer of the techniques: bursts of sub-hits laid out and landed on their frames,
// the reaction of a hurt or dodging target, a killed monster's 16-tick fade, its experience and
// gold shown and paid, the level-up hold at the end, and a fallen member's death fade.
#include <gtest/gtest.h>

#include "combat/damage_popups.h"
#include "party/conditions.h"
#include "party/growth.h"
#include "party/party_sprites.h"
#include "tests/combat/attack_fixture.h"

namespace {

using combat_testing::AttackTest;

// Hit codes: type in bits 12-15, count - 1 in 9-11, spread - 1 in 4-8, pattern in 0-3.
constexpr uint32_t Code(uint32_t type, uint32_t count, uint32_t spread, uint32_t pattern) {
  return (type << 12) | ((count - 1) << 9) | ((spread - 1) << 4) | pattern;
}

class HitSequencerTest : public AttackTest {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
    HitSequence = HitSequenceRecord{};
    ClearDamagePopups();
  }
  // One dungeon tick of a technique driving the sequence: its frame, the sequencer, then the
  // animations.
  static int32_t SequenceTick() {
    NextHitFrame();
    const int32_t r = UpdateHitSequencer();
    SPR_UpdateSpriteAnime();
    return r;
  }
  // Member 0 facing down at (8, 9) and a monster of `hp` HP at (8, 13): every landed sub-hit
  // takes 10 (the fixture's STR 20 against DUR 0, no hit frames to share it with).
  int32_t Fight(int32_t hp) {
    PlaceMember(8, 9, combat_testing::kSword);
    const int32_t m = PlaceMonster(8, 13);
    EXPECT_GE(m, 0);
    if (m < 0) return m;
    MonsterUnit[static_cast<size_t>(m)].stats.hp = static_cast<uint16_t>(hp);
    MonsterUnit[static_cast<size_t>(m)].stats.max_hp_base = static_cast<uint16_t>(hp);
    BeginMonsterHitSequence(kAttackSideParty, 0);
    return m;
  }
  static int32_t Hp(int32_t m) { return MonsterUnit[static_cast<size_t>(m)].stats.hp; }
};

struct LayoutCase {
  const char* what;
  uint32_t code;
  uint32_t count;                  // sub-hits after the spread rule
  std::array<uint32_t, 4> start;   // start frames, spawned at frame 3
  std::array<int32_t, 4> dx, dz;   // spark offsets from the target point (160, 224), z 32
};

// Worked from the layout: step = spread x 512 / count, start = frame + (step x i >> 8) + 2,
// d = 4p - 28 along the pattern's line.
const LayoutCase kLayouts[] = {
    // One hit of spread 1, pattern 1 (no offset): two frames after the spawn.
    {"code 4097", 4097, 1, {5}, {0}, {0}},
    // Eight sub-hits over spread 2 become two, step 512: frames +2 and +4; pattern 4 is x - d
    // with d = -16, 16.
    {"8 over spread 2", Code(1, 8, 2, 4), 2, {5, 7}, {16, -16}, {0, 0}},
    // Four over spread 8, step 1024: +2, +6, +10, +14; pattern 8 is x + d, d = -24, -8, 8, 24.
    {"4 over spread 8", Code(1, 4, 8, 8), 4, {5, 9, 13, 17}, {-24, -8, 8, 24}, {0, 0, 0, 0}},
    // Three over spread 5, step 853: +2, +5 (853 >> 8 = 3), +8 (1706 >> 8 = 6); pattern 2 is
    // z - d with d = -16, 0, 16.
    {"3 over spread 5", Code(1, 3, 5, 2), 3, {5, 8, 11}, {0, 0, 0}, {16, 0, -16}},
    // Pattern 7, x + d and z + d, one sub-hit: d = 0.
    {"pattern 7 alone", Code(2, 1, 3, 7), 1, {5}, {0}, {0}},
};

TEST_F(HitSequencerTest, BurstsAreLaidOutAndTimedByTheirCode) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.what);
    ResetHitSequencer();
    const int32_t m = Fight(500);
    ASSERT_GE(m, 0);
    for (int32_t f = 0; f < 3; ++f) NextHitFrame();
    SpawnHitEffect(c.code, m);
    const HitEffectRecord& e = HitEffect[0];
    ASSERT_TRUE(HitEffectUsed(e));
    EXPECT_EQ(e.count, c.count);
    EXPECT_EQ(e.target, static_cast<uint32_t>(m));
    EXPECT_EQ(UnitHitList[static_cast<size_t>(m)].count, 1);
    EXPECT_EQ(UnitHitList[static_cast<size_t>(m)].phase, kUnitHitLanding);
    for (uint32_t i = 0; i < 16; ++i) {
      const SubHitRecord& h = e.sub_hits[i];
      if (i >= c.count) {
        EXPECT_FALSE(SubHitUsed(h)) << i;
        continue;
      }
      ASSERT_TRUE(SubHitUsed(h)) << i;
      EXPECT_EQ(h.start_tick, c.start[i]) << i;
      EXPECT_EQ(static_cast<int32_t>(h.spark_x), 160 + c.dx[i]) << i;
      EXPECT_EQ(static_cast<int32_t>(h.spark_y), 224) << i;
      EXPECT_EQ(static_cast<int32_t>(h.spark_z), 32 + c.dz[i]) << i;
    }
  }
}

TEST_F(HitSequencerTest, NothingIsSpawnedForTypeZeroOrNoTarget) {
  const int32_t m = Fight(50);
  SpawnHitEffect(Code(0, 1, 1, 1), m);
  SpawnHitEffect(4097, -1);
  EXPECT_FALSE(HitEffectUsed(HitEffect[0]));
  EXPECT_EQ(UnitHitList[static_cast<size_t>(m)].count, 0);
}

TEST_F(HitSequencerTest, SubHitsLandOnTheirFramesAndTheHurtTargetEndsTheSequence) {
  const int32_t m = Fight(100);
  // Four sub-hits over spread 8 at frames 2, 6, 10 and 14.
  SpawnHitEffect(Code(1, 4, 8, 1), m);
  std::array<int32_t, 15> hp_after{};
  for (int32_t t = 1; t <= 14; ++t) {
    EXPECT_EQ(SequenceTick(), 0) << t;
    hp_after[static_cast<size_t>(t)] = Hp(m);
  }
  EXPECT_EQ(hp_after[1], 100);
  EXPECT_EQ(hp_after[2], 90);
  EXPECT_EQ(hp_after[5], 90);
  EXPECT_EQ(hp_after[6], 80);
  EXPECT_EQ(hp_after[10], 70);
  EXPECT_EQ(hp_after[13], 70);
  EXPECT_EQ(hp_after[14], 60);
  EXPECT_EQ(HitEffect[0].landed, 4u);
  EXPECT_EQ(HitEffect[0].damage_total, 40u);
  EXPECT_EQ(UnitHitList[static_cast<size_t>(m)].damage_total, 40u);
  // Four sparks of type 1 (spark 0) took instances 211-214 in turn.
  EXPECT_EQ(HitSparkCount, 4u);
  EXPECT_EQ(SprAnime[214].DataSlot, kHitAnimeSlotFirst + 0);
  // The numbers drift in turn: left, right, left, right.
  EXPECT_FALSE(SubHitBouncesRight(HitEffect[0].sub_hits[0]));
  EXPECT_TRUE(SubHitBouncesRight(HitEffect[0].sub_hits[1]));
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(m)].state, static_cast<uint32_t>(kActionHurt));

  // The last number bounces from frame 14 (step 1) to step 24 on frame 37 and reports done on
  // 38; then the hurt target waits while the shared counter runs 0-4 (ticks 39-43).
  for (int32_t t = 15; t <= 42; ++t) ASSERT_EQ(SequenceTick(), 0) << t;
  EXPECT_EQ(UnitHitList[static_cast<size_t>(m)].phase, kUnitHitReaction);
  EXPECT_EQ(SequenceTick(), 1);
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(m)].state, static_cast<uint32_t>(kActionIdle));
  EXPECT_FALSE(HitEffectUsed(HitEffect[0]));
  EXPECT_EQ(UnitHitList[static_cast<size_t>(m)].count, 0);
  EXPECT_EQ(Hp(m), 60);
}

// The attack's own target step ends a hurt monster's state when its animation reports its end;
// a reaction that finds the monster idle is over at once instead of holding the turn.
TEST_F(HitSequencerTest, AReactionWhoseHurtStateWasEndedElsewhereEndsTheSequence) {
  const int32_t m = Fight(100);
  SpawnHitEffect(Code(1, 1, 1, 1), m);
  int32_t t = 0;
  while (t < 100 && UnitHitList[static_cast<size_t>(m)].phase != kUnitHitReaction) {
    ASSERT_EQ(SequenceTick(), 0) << t;
    ++t;
  }
  ASSERT_EQ(UnitHitList[static_cast<size_t>(m)].phase, kUnitHitReaction);
  MonsterUnit[static_cast<size_t>(m)].state = kActionIdle;
  EXPECT_EQ(SequenceTick(), 1);
  EXPECT_EQ(Hp(m), 90);
}

TEST_F(HitSequencerTest, ASequenceNumberBouncesSixteenUnitsAboveAnAttackNumber) {
  const int32_t m = Fight(100);
  SpawnHitEffect(4097, m);
  SequenceTick();
  SequenceTick();  // lands: step 0 at once, A = 8, h = 8, drifting left
  const SubHitRecord& h = HitEffect[0].sub_hits[0];
  ASSERT_EQ(SubHitState(h), kSubHitBouncing);
  // Base (160, 224): x = 160 - 0 - 32, y = 224 + (64 - 64) - 24.
  EXPECT_EQ(static_cast<int32_t>(h.number_x), 128);
  EXPECT_EQ(static_cast<int32_t>(h.number_y), 200);
  SequenceTick();  // s = 1, h = 7: x = 160 - 2 - 32, y = 224 + 49 - 64 - 24
  EXPECT_EQ(static_cast<int32_t>(h.number_x), 126);
  EXPECT_EQ(static_cast<int32_t>(h.number_y), 185);
  for (int32_t k = 0; k < 15; ++k) SequenceTick();  // s = 16 after A fell to 6: h = |6 - 4|
  EXPECT_EQ(h.amplitude, 6u);
  EXPECT_EQ(static_cast<int32_t>(h.number_x), 160 - 32 - 32);
  EXPECT_EQ(static_cast<int32_t>(h.number_y), 224 + 4 - 36 - 24);
}

TEST_F(HitSequencerTest, ADodgingTargetTakesOneMissAndHops) {
  const int32_t m = Fight(100);
  AttackTargetList.count = 1;
  AttackTargetList.unit[0] = static_cast<int16_t>(m);
  AttackTargetList.mark[0] = kTargetWillDodge;
  SpawnHitEffect(Code(1, 4, 8, 1), m);
  const HitEffectRecord& e = HitEffect[0];
  EXPECT_EQ(e.miss, 1);
  EXPECT_EQ(AttackTargetList.mark[0], kTargetDodged);
  EXPECT_TRUE(SubHitUsed(e.sub_hits[0]));
  EXPECT_FALSE(SubHitUsed(e.sub_hits[1]));
  const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
  EXPECT_EQ(u.state, 25u);
  // The miss lands on frame 2 and bounces to frame 25; done on 26; the hop runs on 27-33.
  for (int32_t t = 1; t <= 26; ++t) ASSERT_EQ(SequenceTick(), 0) << t;
  EXPECT_EQ(Hp(m), 100);
  EXPECT_EQ(HitSparkCount, 0u);
  const std::array<int32_t, 6> offsets = {10, 20, 30, 20, 10, 0};
  for (size_t k = 0; k < offsets.size(); ++k) {
    EXPECT_EQ(SequenceTick(), 0) << k;
    EXPECT_EQ(u.offset_x, offsets[k]) << k;
  }
  EXPECT_EQ(SequenceTick(), 1);
  EXPECT_EQ(u.state, static_cast<uint32_t>(kActionIdle));
  EXPECT_EQ(u.offset_x, 0);
}

TEST_F(HitSequencerTest, AKillFadesOverSixteenTicksShowsAndPaysTheRewardsThenHoldsForTheLevelUp) {
  const int32_t m = Fight(40);
  ASSERT_EQ(SetMoney(0), 1);
  const int32_t body = kMonsterInstanceFirst + m;
  // Four sub-hits of 10 over spread 4, frames 2, 4, 6 and 8: the fourth kills.
  SpawnHitEffect(Code(1, 4, 4, 1), m);
  for (int32_t t = 1; t <= 8; ++t) SequenceTick();
  EXPECT_EQ(Hp(m), 0);
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(m)].state, static_cast<uint32_t>(kActionDown));
  // The fourth number bounces until frame 31 and reports done on 32.
  for (int32_t t = 9; t <= 32; ++t) SequenceTick();
  EXPECT_EQ(UnitHitList[static_cast<size_t>(m)].phase, kUnitHitReaction);
  // Ticks 33-48: brightness 128 - 8 x (tick - 33), removed on the sixteenth.
  for (int32_t t = 33; t <= 47; ++t) {
    SequenceTick();
    ASSERT_EQ(SprAnime[static_cast<size_t>(body)].Red, 128 - 8 * (t - 33)) << t;
    ASSERT_EQ(MonsterUnit[static_cast<size_t>(m)].active, 1u) << t;
  }
  SequenceTick();  // 48
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(m)].active, 0u);
  EXPECT_EQ(SprAnime[static_cast<size_t>(body)].Used, 0);
  const UnitHitListRecord& list = UnitHitList[static_cast<size_t>(m)];
  EXPECT_EQ(list.phase, kUnitHitExperience);
  EXPECT_EQ(list.reward_exp, 30u);
  EXPECT_EQ(list.gold, 15u);
  EXPECT_EQ(HitEffectState(0), kHitEffectKillPopup);
  // The experience shows for 17 ticks (49-65, timer 2 to 34) and is paid on the last.
  for (int32_t t = 49; t <= 64; ++t) SequenceTick();
  EXPECT_EQ(PartyMember[0].stats.exp, 0u);
  SequenceTick();  // 65
  EXPECT_EQ(PartyMember[0].stats.exp, 30u);
  EXPECT_EQ(list.phase, kUnitHitGold);
  // The gold for the next 17 (66-82), paid on the last; 30 experience > 20 raises a level,
  // which holds the sequence for 17 ticks (82-98) before the table is asked again on 99.
  for (int32_t t = 66; t <= 81; ++t) SequenceTick();
  EXPECT_EQ(GetMoney(), 0);
  EXPECT_EQ(SequenceTick(), 0);  // 82
  EXPECT_EQ(GetMoney(), 15);
  EXPECT_EQ(PartyMember[0].stats.level, 2);
  EXPECT_EQ(LevelUpFlags[0], 1);
  for (int32_t t = 83; t <= 98; ++t) ASSERT_EQ(SequenceTick(), 0) << t;
  EXPECT_EQ(SequenceTick(), 1);  // 99
  EXPECT_EQ(PartyMember[0].stats.level, 2);
  EXPECT_EQ(PartyMember[0].stats.exp, 30u);
  EXPECT_EQ(GetMoney(), 15);
  EXPECT_EQ(UnitHitList[static_cast<size_t>(m)].count, 0);
  EXPECT_EQ(SequenceTick(), 0);
}

TEST_F(HitSequencerTest, HitFramesAreCountedBeforeTheCurrentCommand) {
  // The fixture's swing: wind-up, one hit-flagged strike, recovery.
  EXPECT_EQ(GetHitFrameCount(1, 0), 1);
  EXPECT_EQ(CountHitFramesOfAnime(1, 0), 1);
  SPR_SetSpriteAnime(40, 0, 0, 1, 0);
  EXPECT_EQ(CountHitFramesPassed(40, 1, 0), 0);
  for (int32_t t = 0; t < combat_testing::kSwingLength - 1; ++t) SPR_UpdateSpriteAnime();
  EXPECT_EQ(CountHitFramesPassed(40, 1, 0), 1);
}

TEST_F(HitSequencerTest, AFallenMemberFadesOutOverThirtyTwoTicksAndLeavesTheField) {
  PartyMemberRecord& r = PlaceMember(8, 9, combat_testing::kSword);
  SetMemberShadow(0, 1);
  EXPECT_EQ(GetDownedFieldMask(), 0u);
  EXPECT_EQ(StepMemberDeathFade(0), 0);  // not down: nothing happens
  EXPECT_EQ(r.action_ticks, 0u);
  r.action = kActionDown;
  r.action_ticks = 0;
  r.stats.hp = 0;
  EXPECT_EQ(GetDownedFieldMask(), 1u);
  SPR_SetSpriteAnimeBright(0, 128);
  for (uint32_t t = 1; t <= 31; ++t) {
    ASSERT_EQ(StepMemberDeathFade(0), 0) << t;
    const int32_t expected = t < 4 ? 128 : 144 - 4 * static_cast<int32_t>(t);
    ASSERT_EQ(SprAnime[0].Red, expected) << t;
    ASSERT_EQ(SprAnime[0].DrawMode, t < 8 ? 0 : kMonsterAddMode) << t;
  }
  EXPECT_EQ(MemberShadow[0].shown, 0u);
  EXPECT_EQ(StepMemberDeathFade(0), 1);
  EXPECT_EQ(r.action, kActionRemoved);
  EXPECT_EQ(r.action_ticks, 0u);
  EXPECT_NE(GetUnitCondition(kSideMember, 0, kCondUnconscious), 0);
  EXPECT_EQ(FieldParty[0].used, 0u);
  EXPECT_EQ(GetDownedFieldMask(), 0u);
}

}  // namespace
