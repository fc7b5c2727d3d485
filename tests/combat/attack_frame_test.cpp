// A frame of a sword attack on the headless backend, one tick after its hit landed: the member
// still lunging on its hit frame, the spark over the monster, the damage number in its first
// jump and the monster's damage total above it.
#include <gtest/gtest.h>

#include "tests/combat/attack_fixture.h"

namespace {

using combat_testing::AttackTest;

class AttackFrameTest : public AttackTest {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
    frame_ = CreateOffscreenSurface(640, 480, 0);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    FreeOffscreenSurface(frame_);
    AttackTest::TearDown();
  }
  // The scene's sprites, then the battle's numbers over them, as the dungeon's draw pass does.
  void Draw() {
    ClearSurface(frame_);
    SPR_SetTargetSurface(frame_);
    SPR_DrawSprites();
    DrawHitPopups(frame_);
  }
  uint16_t At(int32_t x, int32_t y) const {
    return frame_->pixels[static_cast<size_t>(y) * frame_->pitch_pixels + static_cast<size_t>(x)];
  }
  static uint16_t Rgb565(int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  }

  Surface* frame_ = nullptr;
};

TEST_F(AttackFrameTest, MidSwingWithASparkAndABouncingNumber) {
  PlaceMember(8, 9, combat_testing::kSword);
  const int32_t m = PlaceMonster(8, 13);
  ASSERT_GE(m, 0);
  ResetHitSequencer();
  GameSrand(1);
  BeginAttackAction(kAttackSideParty, 0, kAttackMelee, 1, 0);
  for (int32_t update = 1; update <= 6; ++update) Tick();
  Draw();

  // The monster stands at cell (8, 13): screen point (8 x 16 + 32, 13 x 16 + 16) = (160, 224).
  // The number landed on update 5 and has made two steps: s = 1, A = 8, h = |8 - 1| = 7, so
  // y = 224 + (16 - 64 + 49) - 24 = 201. Its drift is to the right: bit 0 of attack tick 5 +
  // spark count 1 + the fifth draw of seed 1 (19169 % 2 = 1) is 1, so x = 160 + 2 - 32 = 130.
  const SubHitRecord& h = HitEffect[0].sub_hits[0];
  EXPECT_EQ(SubHitState(h), kSubHitBouncing);
  EXPECT_EQ(static_cast<int32_t>(h.number_x), 130);
  EXPECT_EQ(static_cast<int32_t>(h.number_y), 201);
  // The spark of hit type 1 stands on the monster's point, 32 up.
  EXPECT_EQ(SprAnime[211].Used, 1);
  EXPECT_EQ(SprAnime[211].X, 160);
  EXPECT_EQ(SprAnime[211].Y, 224);
  EXPECT_EQ(SprAnime[211].Z, 32);
  EXPECT_EQ(SprAnime[211].DataSlot, kHitAnimeSlotFirst + 1);

  // The member's point is (8 x 16 + 32, 9 x 16 + 16) = (160, 160); on update 6 its lunge
  // counter stands at 5 (4 pixels down) and the hit frame draws 6 lower still: the 16 x 32
  // figure, hot spot (8, 32), covers x 152-167 and y 170 - 32 = 138 to 169.
  const uint16_t blue = Rgb565(40, 90, 230);
  EXPECT_EQ(At(152, 138), blue);
  EXPECT_EQ(At(167, 169), blue);
  EXPECT_NE(At(160, 137), blue);
  EXPECT_NE(At(160, 170), blue);
  EXPECT_NE(At(151, 150), blue);
  EXPECT_NE(At(168, 150), blue);
  // The monster's 32 x 32 block, hot spot (16, 32): x 144-175, y 192-223.
  const uint16_t red = Rgb565(220, 40, 40);
  EXPECT_EQ(At(144, 223), red);
  EXPECT_NE(At(143, 223), red);
  EXPECT_NE(At(144, 224), red);
  // The number 10 in three places of 10 units from x + 17 = 147, no zero fill: the first place
  // is empty, the digits stand in 157-176 from y = 201 down.
  const auto digit_pixels = [&](int32_t x0, int32_t x1) {
    int32_t n = 0;
    for (int32_t y = 201; y < 217; ++y)
      for (int32_t x = x0; x < x1; ++x)
        if (At(x, y) != red && At(x, y) != 0) ++n;
    return n;
  };
  EXPECT_EQ(digit_pixels(147, 157), 0);
  EXPECT_GT(digit_pixels(157, 167), 0);
  EXPECT_GT(digit_pixels(167, 177), 0);
  EXPECT_EQ(digit_pixels(180, 200), 0);
  // The monster's damage total so far (10) over it at y = 224 - 90 = 134: the 36-unit damage
  // label in the 64-unit column from L = ((160 - 32) / 64) x 64 + 32 = 160, centred for two
  // digits, o = (64 - (20 + 38)) / 2 = 3, so from x = 163; its digits from 163 + 38 = 201.
  EXPECT_EQ(AttackFlags.unit_damage_total[static_cast<size_t>(m)], 10);
  EXPECT_NE(At(163, 135), 0);
  EXPECT_NE(At(198, 135), 0);
  EXPECT_EQ(At(162, 135), 0);
  EXPECT_EQ(At(163, 133), 0);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "attack_mid_swing"));
}

}  // namespace
