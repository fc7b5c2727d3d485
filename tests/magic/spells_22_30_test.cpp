// Spells 22-30 cast whole, tick by tick: the five cures clear their condition of the cast's
// target on the step that clears it (a monster's cure acts on the monster it chose), and the
// condition bolts fly the caster's way and put their condition on the first unit they meet, or
// show the miss mark.
#include <gtest/gtest.h>

#include <vector>

#include "combat/damage_popups.h"
#include "core/random.h"
#include "magic/spells_22_30.h"
#include "party/conditions.h"
#include "tests/magic/late_spells_fixture.h"

namespace magic_testing {
namespace {

using Spells22To30Test = LateSpellTest;

struct CureCase {
  int32_t spell;
  int32_t condition;
  int32_t open_r, open_g, open_b;     // step 0 last ramped on frame 7: 100 + 6d
  int32_t close_r, close_g, close_b;  // step 4 frame 6: start + 6d
};
// Opening deltas and closing ramps as the spells' table gives them.
const CureCase kCures[] = {
    {22, kCondPoison, 76, 76, 112, 92, 92, 104},
    {23, kCondParalysis, 112, 112, 76, 104, 104, 92},
    {24, kCondSleep, 112, 76, 112, 104, 92, 104},
    {25, kCondPetrified, 112, 82, 112, 104, 94, 104},
    {26, kCondPossessed, 112, 76, 124, 104, 92, 108},
};

TEST_F(Spells22To30Test, AMemberCureClearsItsConditionOfTheChosenMemberOnStepThree) {
  for (const CureCase& c : kCures) {
    SCOPED_TRACE(c.spell);
    ClearParty();
    PlaceMember(0, 0, kCasterX, kCasterY);
    PlaceMember(1, 3, kCasterX + 4, kCasterY);  // member record 3 in field slot 1
    PlaceMember(2, 5, kCasterX - 4, kCasterY);
    SetUnitCondition(kSideMember, 3, c.condition, 1, 0);
    SetUnitCondition(kSideMember, 5, c.condition, 1, 0);
    ASSERT_NE(Condition(kSideMember, 3, c.condition), 0u);
    // A condition that stops a member moves it back in the field party: choose its slot now.
    const int32_t slot = PartyMember[3].field_slot;
    int32_t px = 0, py = 0;
    GetMemberScreenPos(3, &px, &py);
    ASSERT_EQ(StartMagicCast(0, 0, c.spell), 1);
    ASSERT_EQ(GetMagicPhase(), kMagicChooseMember);
    ChooseFieldSlot(slot);
    ASSERT_EQ(MagicCast.targets[0], slot);
    EXPECT_EQ(PartyMember[0].stats.mp, 200 - GetMagicCost(c.spell));
    std::vector<int32_t> steps;
    int32_t cleared_in_step = -1;
    bool flash_on_target = false;
    for (int32_t t = 0; t < 400 && GetMagicPhase() == kMagicEffect; ++t) {
      const bool had = Condition(kSideMember, 3, c.condition) != 0;
      const Ran ran = TickAndSee();
      if (GetMagicPhase() != kMagicEffect) break;  // the end's phase commit ran no script
      if (steps.empty() || steps.back() != ran.step) steps.push_back(ran.step);
      if (had && Condition(kSideMember, 3, c.condition) == 0) cleared_in_step = ran.step;
      if (ran.step == 0 && ran.frame == 1) {
        EXPECT_EQ(IsSoundChannelPlaying(5), 1);  // looped from the start
      }
      if (ran.step == 0 && ran.frame == 24) {
        // The opening ramp last ran on frame 7; now the first sound gives way to the second
        // and the flash at the caster shows.
        EXPECT_EQ(Tint(), (std::array<int32_t, 3>{c.open_r, c.open_g, c.open_b}));
        EXPECT_EQ(IsSoundChannelPlaying(5), 0);
        EXPECT_EQ(IsSoundChannelPlaying(6), 1);
        EXPECT_TRUE(EffectSprite[0].active);
      }
      if (ran.step == 1 && ran.frame == 60) {
        // The flash on the chosen member's point, height 0.
        flash_on_target = EffectSprite[1].active && (EffectSprite[1].x >> 8) == px &&
                          (EffectSprite[1].y >> 8) == py && EffectSprite[1].z == 0;
      }
      if (ran.step == 4 && ran.frame == 6) {
        EXPECT_EQ(Tint(), (std::array<int32_t, 3>{c.close_r, c.close_g, c.close_b}));
      }
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(flash_on_target);
    EXPECT_EQ(cleared_in_step, 3);
    EXPECT_NE(Condition(kSideMember, 5, c.condition), 0u);  // the member not chosen keeps it
    for (const DamagePopupRecord& p : DamagePopup) EXPECT_FALSE(p.used);  // a cure shows none
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    ExpectNothingLeft();
    EXPECT_EQ(FinishMagicCast(), 1);
    SetUnitCondition(kSideMember, 5, c.condition, 0, 0);
  }
}

TEST_F(Spells22To30Test, ACureOfAMemberWithoutTheConditionEndsTheSameWay) {
  PlaceMember(0, 0, kCasterX, kCasterY);
  ASSERT_EQ(StartMagicCast(0, 0, 24), 1);
  ChooseFieldSlot(0);
  ASSERT_TRUE(RunUntilPhase(kMagicFinished, 400));
  EXPECT_EQ(Condition(kSideMember, 0, kCondSleep), 0u);
  ExpectNothingLeft();
}

TEST_F(Spells22To30Test, AMonsterCureClearsTheMonstersConditionAndLeavesThePartysRecordsAlone) {
  // The monster's list is gathered around the aimed cell from the top-left: the wounded
  // monster (index 1) one block up-left of the caster comes first.
  for (const CureCase& c : kCures) {
    SCOPED_TRACE(c.spell);
    ClearParty();
    PlaceMember(0, 0, kCasterX, kCasterY);
    PlaceMember(1, 1, kCasterX - 8, kCasterY);  // field slot 1, the index of the monster below
    SetUnitCondition(kSideMember, 1, c.condition, 1, 0);
    const int32_t caster = PutMonster(52, 41, 100);
    const int32_t patient = PutMonster(48, 37, 100);
    ASSERT_EQ(patient, 1);
    SetUnitCondition(kSideMonster, patient, c.condition, 1, 0);
    ASSERT_NE(Condition(kSideMonster, patient, c.condition), 0u);
    ASSERT_EQ(StartMagicCastAt(1, caster, 48, 37, c.spell), 1);
    ASSERT_EQ(MagicCast.targets[0], patient);
    bool flash_on_patient = false;
    for (int32_t t = 0; t < 400 && GetMagicPhase() == kMagicEffect; ++t) {
      const Ran ran = TickAndSee();
      if (ran.step == 1 && ran.frame == 60) {
        int32_t x = 0, y = 0;
        GetMonsterScreenPos(patient, &x, &y);
        flash_on_patient = EffectSprite[1].active && (EffectSprite[1].x >> 8) == x &&
                           (EffectSprite[1].y >> 8) == y;
      }
    }
    EXPECT_TRUE(flash_on_patient);
    EXPECT_EQ(Condition(kSideMonster, patient, c.condition), 0u);
    EXPECT_NE(Condition(kSideMember, 1, c.condition), 0u);
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    ExpectNothingLeft();
    EXPECT_EQ(FinishMagicCast(), 1);
    RemoveMonster(caster);
    RemoveMonster(patient);
  }
}

TEST_F(Spells22To30Test, TheConditionChanceSetsOnDrawsAboveFiftyOnly) {
  // Find seeds whose first draw is 50 and 51: the bound itself fails, one above succeeds.
  int32_t seed_50 = -1, seed_51 = -1;
  for (int32_t s = 1; s < 20000 && (seed_50 < 0 || seed_51 < 0); ++s) {
    GameSrand(static_cast<uint32_t>(s));
    const int32_t d = GameRand() % 100;
    if (d == 50 && seed_50 < 0) seed_50 = s;
    if (d == 51 && seed_51 < 0) seed_51 = s;
  }
  ASSERT_GE(seed_50, 0);
  ASSERT_GE(seed_51, 0);
  PlaceMember(0, 0, kCasterX, kCasterY);
  const int32_t m = PutMonster(48, 41, 100);
  MagicCast.side = 0;
  GameSrand(static_cast<uint32_t>(seed_50));
  EXPECT_EQ(TryMagicCondition(m, kCondSilence, 1, 0), 0);
  EXPECT_EQ(Condition(kSideMonster, m, kCondSilence), 0u);
  GameSrand(static_cast<uint32_t>(seed_51));
  EXPECT_EQ(TryMagicCondition(m, kCondSilence, 1, 0), 1);
  EXPECT_EQ(Condition(kSideMonster, m, kCondSilence), 1u);
  // A cast on the party: the field slot's member record takes it.
  MagicCast.side = 1;
  GameSrand(static_cast<uint32_t>(seed_51));
  EXPECT_EQ(TryMagicCondition(0, kCondAmnesia, 1, 0), 1);
  EXPECT_EQ(Condition(kSideMember, 0, kCondAmnesia), 1u);
  // Over 1000 draws 49 in 100 succeed.
  GameSrand(7);
  int32_t set = 0;
  std::vector<int32_t> draws;
  for (int32_t i = 0; i < 1000; ++i) draws.push_back(GameRand() % 100);
  GameSrand(7);
  for (int32_t i = 0; i < 1000; ++i) set += TryMagicCondition(0, kCondAmnesia, 1, 0);
  int32_t expected = 0;
  for (int32_t d : draws) expected += d > 50 ? 1 : 0;
  EXPECT_EQ(set, expected);
}

// ---- Spells 27-30: the condition bolts ----

struct ConditionBolt {
  int32_t spell;
  int32_t condition;
};
const ConditionBolt kConditionBolts[] = {
    {27, kCondSilence}, {28, kCondAmnesia}, {29, kCondConfusion}, {30, kCondSleep}};

using Requests = std::vector<std::array<int32_t, 3>>;

TEST_F(Spells22To30Test, AMembersConditionBoltPutsItsConditionOnTheFirstMonsterOrShowsTheMiss) {
  // The bolt leaves the caster's point (320, 240) and moves 16 px right on each frame of step 2
  // from frame 0: after frame f it stands over cell 41 + f. A monster at cell 48 covers cells
  // 46-49, so the bolt meets it on frame 5. The cast ends once the strike sound is over, frame
  // 8 of step 4 at the earliest.
  for (const ConditionBolt& c : kConditionBolts) {
    SCOPED_TRACE(c.spell);
    bool set_seen = false, miss_seen = false;
    for (int32_t cast = 0; cast < 40 && !(set_seen && miss_seen); ++cast) {
      ClearParty();
      PlaceMember(0, 0, kCasterX, kCasterY, 6);
      const int32_t m = PutMonster(48, 41, 100);
      const int32_t behind = PutMonster(56, 41, 100);
      ASSERT_EQ(StartMagicCast(0, 0, c.spell), 1);
      ASSERT_EQ(GetMagicPhase(), kMagicEffect);
      const CastTrace trace = TraceCast();
      EXPECT_EQ(trace.requests, (Requests{{0, 24, 1}, {1, 0, 2}, {2, 5, 4}}));
      EXPECT_EQ(trace.end.step, 4);
      EXPECT_GT(trace.end.frame, 8);  // the 0.5 s strike sound outlasts 8 frames
      EXPECT_EQ(IsSoundChannelPlaying(6), 0);
      const bool set = Condition(kSideMonster, m, c.condition) != 0;
      int32_t x = 0, y = 0;
      GetMonsterScreenPos(m, &x, &y);
      const bool miss = MissShownAt(x, y);
      EXPECT_NE(set, miss);  // one or the other
      set_seen = set_seen || set;
      miss_seen = miss_seen || miss;
      EXPECT_EQ(Condition(kSideMonster, behind, c.condition), 0u);
      EXPECT_EQ(Hp(m), 100);  // no damage
      ASSERT_TRUE(RunUntilPhase(kMagicFinished));
      ExpectNothingLeft();
      EXPECT_EQ(FinishMagicCast(), 1);
      RemoveMonster(m);
      RemoveMonster(behind);
    }
    EXPECT_TRUE(set_seen);
    EXPECT_TRUE(miss_seen);
  }
}

TEST_F(Spells22To30Test, AMonstersConditionBoltPutsItsConditionOnTheMemberItMeets) {
  // The monster at cell 52 faces left; its point is 192 px right of the screen centre, over
  // cell 52. After frame f the bolt stands over cell 51 - f and meets the member's block (cells
  // 40-43) on frame 8.
  for (const ConditionBolt& c : kConditionBolts) {
    SCOPED_TRACE(c.spell);
    bool set_seen = false, miss_seen = false;
    for (int32_t cast = 0; cast < 40 && !(set_seen && miss_seen); ++cast) {
      ClearParty();
      PlaceMember(0, 2, kCasterX, kCasterY);
      const int32_t caster = PutMonster(52, 41, 100, 0, 0, 2);
      ASSERT_EQ(StartMagicCast(1, caster, c.spell), 1);
      const CastTrace trace = TraceCast();
      EXPECT_EQ(trace.requests, (Requests{{0, 24, 1}, {1, 0, 2}, {2, 8, 4}}));
      const bool set = Condition(kSideMember, 2, c.condition) != 0;
      const bool miss = MissShownAt(320, 240);
      EXPECT_NE(set, miss);
      set_seen = set_seen || set;
      miss_seen = miss_seen || miss;
      ASSERT_TRUE(RunUntilPhase(kMagicFinished));
      ExpectNothingLeft();
      EXPECT_EQ(FinishMagicCast(), 1);
      RemoveMonster(caster);
      SetUnitCondition(kSideMember, 2, c.condition, 0, 0);
    }
    EXPECT_TRUE(set_seen);
    EXPECT_TRUE(miss_seen);
  }
}

TEST_F(Spells22To30Test, AConditionBoltOnAWallBurstsThereAndEndsOnFrameEight) {
  // A wall on cells 44-47: the bolt over cell 41 + f meets it on frame 3 at x 320 + 64; the
  // burst shows one move on, 48 px lower and 48 px high.
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  for (int32_t y = 40; y < 44; ++y)
    for (int32_t x = 44; x < 48; ++x) Wall(x, y);
  const int32_t behind = PutMonster(52, 41, 100);
  ASSERT_EQ(StartMagicCast(0, 0, 28), 1);
  bool burst = false;
  const CastTrace trace = TraceCast([&burst](Ran ran) {
    if (ran.step == 2 && ran.frame == 3)
      burst = EffectSprite[1].active && (EffectSprite[1].x >> 8) == 400 &&
              (EffectSprite[1].y >> 8) == 288 && EffectSprite[1].z == 48 && EffectSprite[1].anim == 2;
  });
  EXPECT_EQ(trace.requests, (Requests{{0, 24, 1}, {1, 0, 2}, {2, 3, 4}}));
  EXPECT_TRUE(burst);
  EXPECT_EQ(trace.end.step, 4);
  EXPECT_EQ(trace.end.frame, 8);  // no strike sound to wait for
  EXPECT_EQ(Condition(kSideMonster, behind, kCondAmnesia), 0u);
  ASSERT_TRUE(RunUntilPhase(kMagicFinished));
  ExpectNothingLeft();
}

TEST_F(Spells22To30Test, AConditionBoltThatMeetsNothingMakes25MovesAndEndsEightFramesLater) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  ASSERT_EQ(StartMagicCast(0, 0, 30), 1);
  int32_t last_x = 0;
  std::array<int32_t, 3> closing{};
  const CastTrace trace = TraceCast([&](Ran ran) {
    if (ran.step == 2 && EffectSprite[1].active) last_x = EffectSprite[1].x >> 8;
    if (ran.step == 3 && ran.frame == 6) closing = Tint();
  });
  EXPECT_EQ(trace.requests, (Requests{{0, 24, 1}, {1, 0, 2}, {2, 25, 3}}));
  EXPECT_EQ(last_x, 320 + 25 * 16);
  EXPECT_EQ(trace.end.step, 3);
  EXPECT_EQ(trace.end.frame, 8);
  // The closing ramp last ran on frame 6: (116 - 12, 76 + 18, 116 - 12); the end restores 100.
  EXPECT_EQ(closing, (std::array<int32_t, 3>{104, 94, 104}));
  ASSERT_TRUE(RunUntilPhase(kMagicFinished));
  EXPECT_EQ(Tint(), (std::array<int32_t, 3>{100, 100, 100}));
  ExpectNothingLeft();
}

TEST_F(LateSpellFrameTest, TheConfusingBoltInFlight) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  PutMonster(56, 41, 100);
  ASSERT_EQ(StartMagicCast(0, 0, 29), 1);
  RunThrough(2, 3);
  Compose();
  // Four moves of 16 px right on frames 0-3: the bolt's disc is centred at (384, 240) lifted
  // by its height 16. Its core is the fire file's brightest colour (255, 250, 200) under the
  // opening tint (112, 82, 112) %: the red stays full. The launch flash at the caster's point,
  // 16 px high, still plays; a disc reaches 14 px at most.
  EXPECT_EQ(PixelAt(384, 224) >> 11, 31);
  EXPECT_EQ(PixelAt(384 + 40, 224), 0);
  EXPECT_NE(PixelAt(320, 224), 0);
  EXPECT_EQ(PixelAt(320, 224 - 15), 0);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "magic_confusing_bolt"));
}

}  // namespace
}  // namespace magic_testing
