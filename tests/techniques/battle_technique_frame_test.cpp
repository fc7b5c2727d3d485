// Whole frames of a strike, a sweep and a grid technique in mid-effect: the bolt ring round its
// user, blasts on the open points of the view, and two orbs on their way to their monsters.
#include <gtest/gtest.h>

#include "engine/display.h"
#include "engine/sprite_draw.h"
#include "platform/video.h"
#include "tests/techniques/battle_technique_fixture.h"

namespace {

using technique_test::BattleTechniqueTest;
using technique_test::kActorX;
using technique_test::kActorY;

constexpr uint16_t kField = (4 << 11) | (12 << 5) | 4;
// Every technique picture is the left half of "tecpic.bmp": palette entry 9, (255, 9, 0).
constexpr uint16_t kPicture = (31 << 11) | ((9 >> 2) << 5);

class BattleFrameTest : public BattleTechniqueTest {
 protected:
  void SetUp() override {
    BattleTechniqueTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
  }
  // Ticks until the technique runs step `step` at frame `frame`, then draws the sprites.
  std::unique_ptr<platform::Surface> FrameAt(int32_t step, uint32_t frame) {
    for (int32_t n = 0; n < 400 && GetTechniquePhase() == kTechniqueRunning; ++n) {
      Tick();
      if (TechniqueState.step == step && TechniqueState.step_frames == frame + 1) break;
    }
    EXPECT_EQ(TechniqueState.step, step);
    auto surface = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
    std::fill(surface->pixels.begin(), surface->pixels.end(), kField);
    SPR_SetTargetSurface(surface.get());
    SPR_DrawSprites();
    SPR_SetTargetSurface(nullptr);
    return surface;
  }
  static uint16_t At(const platform::Surface& s, int32_t x, int32_t y) {
    return s.pixels[static_cast<size_t>(y * 640 + x)];
  }
  // A 16 x 16 picture with its hot spot at (x, y): its corners inside, the pixels beyond them out.
  static void ExpectPictureAt(const platform::Surface& s, int32_t x, int32_t y) {
    EXPECT_EQ(At(s, x - 8, y - 8), kPicture) << x << "," << y;
    EXPECT_EQ(At(s, x + 7, y + 7), kPicture) << x << "," << y;
    EXPECT_EQ(At(s, x - 9, y - 9), kField) << x << "," << y;
    EXPECT_EQ(At(s, x + 8, y + 8), kField) << x << "," << y;
  }
};

TEST_F(BattleFrameTest, TheBoltRingStandsRoundItsUser) {
  Battle(69, 2, 2);
  ASSERT_TRUE(Start(69));
  auto frame = FrameAt(0, 20);
  // Ring sprite i stands 48 pixels off at angle 256 i / 9 + 192: sprite 0 straight above,
  // sprite 3 at angle 21 (cos 3563, sin 2018 of 4096: 41 and 23 pixels).
  ExpectPictureAt(*frame, 320, 240 - 48);
  ExpectPictureAt(*frame, 320 + 41, 240 + 23);
  ExpectPictureAt(*frame, 320, 240);  // the user's own swing
  EXPECT_EQ(At(*frame, 320 + 60, 240), kField);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame, "technique_bolt_ring"));
}

TEST_F(BattleFrameTest, BlastsBurstOnTheOpenPointsOfTheView) {
  Foe(kActorX + 4, kActorY);
  Battle(84, 2, 4);
  GameSrand(5);
  ASSERT_TRUE(Start(84));
  auto frame = FrameAt(1, 10);
  // Blasts come every third frame and last 6: those of frames 6 and 9 are up.
  int32_t blasts = 0;
  for (int32_t i = 227; i < 227 + 32; ++i) {
    if (!InstanceExists(i)) continue;
    ++blasts;
    int32_t x = 0, y = 0;
    SPR_GetSpriteAnimePos(i, &x, &y, nullptr);
    EXPECT_EQ((x - 320) % 64, 0);
    EXPECT_EQ((y - 240) % 64, 0);
    EXPECT_LE(std::abs(x - 320), 5 * 64);
    EXPECT_LE(std::abs(y - 240), 4 * 64);
    // The points run from (0, -16) to (640, 496): a blast may stand half off the view.
    for (const auto& [px, py] : {std::pair{x - 8, y - 8}, std::pair{x + 7, y + 7}})
      if (px >= 0 && px < 640 && py >= 0 && py < 480) {
        EXPECT_EQ(At(*frame, px, py), kPicture);
      }
  }
  EXPECT_EQ(blasts, 2);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame, "technique_blasts"));
}

TEST_F(BattleFrameTest, OrbsFlyToTheirMonstersWobbling) {
  Foe(kActorX + 4, kActorY);      // right: screen (384, 240), angle 256
  Foe(kActorX, kActorY - 8);      // two squares up: (320, 112), angle 192
  Battle(67, 5, 3);
  ASSERT_TRUE(Start(67));
  auto frame = FrameAt(1, 20);
  // Frame 20: 8 x (20 - 16) = 32 pixels out; the wobble angle has turned by 12 on each of the
  // 20 frames before, to 240: sin -1567 of 4096, -4 pixels across the flight. The orb to the
  // right swings up the screen, the one flying up swings to the left.
  ExpectPictureAt(*frame, 320 + 32, 240 - 4);
  ExpectPictureAt(*frame, 320 - 4, 240 - 32);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame, "technique_orbs"));
}

}  // namespace
