// Frames of the hit sequencer's displays on the headless backend: a killed monster half way
// through its fade, the damage total over a unit, the experience rising after the kill, and the
// level-up marks of an attack.
#include <gtest/gtest.h>

#include "combat/damage_popups.h"
#include "tests/combat/attack_fixture.h"

namespace {

using combat_testing::AttackTest;

class HitPopupFrameTest : public AttackTest {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
    HitSequence = HitSequenceRecord{};
    frame_ = CreateOffscreenSurface(640, 480, 0);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    FreeOffscreenSurface(frame_);
    AttackTest::TearDown();
  }
  // Member 0 at (8, 9) and a monster of 40 HP at (8, 13), screen point (160, 224); four
  // sub-hits of 10 on frames 2, 4, 6 and 8 kill it, it fades on ticks 33-48 and its experience
  // shows from tick 49.
  int32_t StartKill() {
    PlaceMember(8, 9, combat_testing::kSword);
    const int32_t m = PlaceMonster(8, 13);
    EXPECT_GE(m, 0);
    if (m < 0) return m;
    MonsterUnit[static_cast<size_t>(m)].stats.hp = 40;
    MonsterUnit[static_cast<size_t>(m)].stats.max_hp_base = 40;
    BeginMonsterHitSequence(kAttackSideParty, 0);
    SpawnHitEffect(0x1631, m);  // type 1, 4 sub-hits, spread 4, pattern 1
    return m;
  }
  static void RunTo(int32_t tick) {
    while (static_cast<int32_t>(HitSequence.frame) < tick) {
      NextHitFrame();
      UpdateHitSequencer();
      SPR_UpdateSpriteAnime();
    }
  }
  void DrawScene() {
    ClearSurface(frame_);
    SPR_SetTargetSurface(frame_);
    SPR_DrawSprites();
  }
  uint16_t At(int32_t x, int32_t y) const {
    return frame_->pixels[static_cast<size_t>(y) * frame_->pitch_pixels + static_cast<size_t>(x)];
  }
  int32_t Lit(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    int32_t n = 0;
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x)
        if (At(x, y) != 0) ++n;
    return n;
  }

  Surface* frame_ = nullptr;
};

TEST_F(HitPopupFrameTest, AMonsterHalfWayThroughItsDeathFade) {
  const int32_t m = StartKill();
  ASSERT_GE(m, 0);
  RunTo(32);
  DrawScene();
  // Tick 32, before the fade: the body in full (220, 40, 40) over the black ground, its 32 x 32
  // block with hot spot (16, 32) covering x 144-175, y 192-223.
  const uint16_t full = At(160, 210);
  EXPECT_EQ(full >> 11, 220 >> 3);
  RunTo(41);  // brightness 128 - 8 x 8 = 64: half the colour, added onto the ground
  DrawScene();
  DrawHitPopups(frame_);
  const uint16_t half = At(160, 210);
  EXPECT_NEAR(half >> 11, (220 >> 3) / 2, 1);
  EXPECT_NEAR((half >> 5) & 63, (40 >> 2) / 2, 1);
  EXPECT_EQ(At(144, 192), half);
  EXPECT_EQ(At(175, 223), half);
  EXPECT_EQ(At(143, 210), 0);
  EXPECT_EQ(At(176, 210), 0);
  EXPECT_EQ(At(160, 191), 0);
  EXPECT_EQ(At(160, 224), 0);
  // The numbers are done and no total shows while the monster reacts.
  EXPECT_EQ(Lit(0, 100, 639, 191), Lit(150, 100, 170, 191));
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "monster_death_fade"));
}

TEST_F(HitPopupFrameTest, TheDamageTotalShowsWithoutTheBouncingNumbersForTheTechniqueDrawPass) {
  const int32_t m = StartKill();
  ASSERT_GE(m, 0);
  // Tick 9: every sub-hit of the burst has landed and the list's timer stands at 9.
  RunTo(9);
  ASSERT_EQ(UnitHitList[static_cast<size_t>(m)].popup_timer, 9);
  // Total 40 (2 digits) at y 224 - 90 = 134: column left L = 160, o = (64 - 58) / 2 = 3, the
  // 36 x 16 label at x 163-198, the digits from 201 three units higher.
  ClearSurface(frame_);
  DrawUnitHitNumbers(frame_);
  EXPECT_GT(Lit(163, 134, 198, 149), 0);
  EXPECT_GT(Lit(201, 131, 220, 146), 0);
  EXPECT_EQ(Lit(0, 0, 162, 479), 0);
  EXPECT_EQ(Lit(0, 150, 639, 479), 0);
  // The hit pass also draws the bouncing numbers below it.
  ClearSurface(frame_);
  DrawHitPopups(frame_);
  EXPECT_GT(Lit(0, 150, 639, 479), 0);
}

TEST_F(HitPopupFrameTest, TheExperienceRisesOverTheFallenMonster) {
  const int32_t m = StartKill();
  ASSERT_GE(m, 0);
  RunTo(49);  // the first tick of the experience: timer 2
  ASSERT_EQ(UnitHitList[static_cast<size_t>(m)].phase, kUnitHitExperience);
  ClearSurface(frame_);
  DrawHitPopups(frame_);
  // 30 at y 224 - 24 - 2 = 198: L = 160, o = (48 - 20) / 2 = 14, the 16 x 16 label at
  // x 174-189, the digits from x 190 five units higher.
  EXPECT_GT(Lit(174, 198, 189, 213), 0);
  EXPECT_GT(Lit(190, 193, 209, 208), 0);
  EXPECT_EQ(Lit(0, 0, 173, 479), 0);
  EXPECT_EQ(Lit(0, 214, 639, 479), 0);
  EXPECT_EQ(Lit(0, 0, 639, 192), 0);
}

TEST_F(HitPopupFrameTest, LevelUpMarksRiseOnlyDuringTheAttacksLevelUpStep) {
  PlaceMember(8, 9, combat_testing::kSword);
  LevelUpFlags.fill(0);
  LevelUpFlags[0] = 1;
  AttackState.end_step = kAttackEndTally;
  AttackState.end_wait = 3;
  ClearSurface(frame_);
  DrawLevelUpMarks(frame_);
  EXPECT_EQ(Lit(0, 0, 639, 479), 0);
  // Member point (160, 160): the 48 x 16 mark at x ((160 - 32) / 64) x 64 + 40 = 168,
  // y 160 - 24 - 2 x 3 = 130.
  AttackState.end_step = kAttackEndLevelUps;
  DrawLevelUpMarks(frame_);
  EXPECT_GT(Lit(168, 130, 215, 145), 0);
  EXPECT_EQ(Lit(0, 0, 167, 479) + Lit(216, 0, 639, 479) + Lit(0, 0, 639, 129) + Lit(0, 146, 639, 479), 0);
  LevelUpFlags.fill(0);
}

}  // namespace
