// What a running cast shows and owns: its sound channels 5-15 and its pictures mid-effect (the
// effect sprites with the magic layer drawn over them), checked against golden frames and against
// pixels worked out from the spells' geometry.
#include <gtest/gtest.h>

#include "engine/sprite_draw.h"
#include "tests/magic/magic_fixture.h"

namespace magic_testing {
namespace {

class MagicFrameTest : public MagicTest {
 protected:
  void SetUp() override {
    MagicTest::SetUp();
    frame_ = CreateOffscreenSurface(640, 480, 0);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    FreeOffscreenSurface(frame_);
    MagicTest::TearDown();
  }
  // The sprites and the magic layer of this tick on a black picture.
  void Compose() {
    ComposeMagicFrame(frame_);
  }
  uint16_t Pixel(int32_t x, int32_t y) { return MagicFramePixel(frame_, x, y); }
  static uint16_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return MakeColour16(r, g, b); }
  // Ticks until the cast is at the step and frame.
  static void RunTo(int32_t step, uint32_t frame) {
    for (int32_t t = 0; t < 500; ++t) {
      if (MagicCast.step == step && MagicCast.frame == frame) return;
      Tick();
    }
    FAIL() << "never reached step " << step << " frame " << frame;
  }
  Surface* frame_ = nullptr;
};

TEST_F(MagicFrameTest, ASpellLoadsItsSoundsIntoChannelsFiveOnAndFreesAllElevenAtItsEnd) {
  PlaceMember(0, 0, kCasterX, kCasterY);
  ASSERT_EQ(StartMagicCast(0, 0, 2), 1);  // eight sounds: channels 5-12
  Tick();
  for (int32_t c = 0; c < kSoundChannelCount; ++c)
    EXPECT_EQ(static_cast<bool>(SoundChannels[static_cast<size_t>(c)]), c >= 5 && c <= 12) << c;
  EXPECT_EQ(IsSoundChannelPlaying(5), 1);  // the first plays (looped) from the start
  ASSERT_TRUE(RunUntilPhase(kMagicEnded));
  for (int32_t c = 5; c <= 15; ++c)
    EXPECT_FALSE(static_cast<bool>(SoundChannels[static_cast<size_t>(c)])) << c;
}

TEST_F(MagicFrameTest, TheFireBoltInFlight) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  PutMonster(56, 41, 100);
  ASSERT_EQ(StartMagicCast(0, 0, 0), 1);
  RunTo(2, 4);
  Compose();
  // Four moves of 16 pixels right on frames 0-3 of the flight: the bolt's disc is centred at
  // (320 + 64, 240) lifted by its height 16; its core is the fire file's brightest colour.
  EXPECT_EQ(Pixel(384, 224), Rgb(255, 250, 200));
  EXPECT_EQ(Pixel(320 + 64 + 40, 224), 0);  // nothing a disc's reach beyond it
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "magic_fire_bolt"));
}

TEST_F(MagicFrameTest, TheMeteorGathersAtTheCaster) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  ASSERT_EQ(StartMagicCast(0, 0, 2), 1);
  RunTo(1, 5);
  Compose();
  // The red ramp of step 0 last ran on its frame 15: (100 + 14, 100 - 28, 100 - 28) percent.
  int32_t r = 0, g = 0, b = 0;
  GetScreenTintPercent(&r, &g, &b);
  EXPECT_EQ(r, 114);
  EXPECT_EQ(g, 72);
  EXPECT_EQ(b, 72);
  // Slot 0 of step 1: the charge at the caster's own point (320, 240), height 0; its core
  // (255, 240, 200) in the reddened light keeps a full red. A disc reaches 14 pixels at most.
  EXPECT_EQ(Pixel(320, 240) >> 11, 31);
  EXPECT_EQ(Pixel(320 + 15, 240), 0);
  EXPECT_EQ(Pixel(320, 240 - 15), 0);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "magic_meteor_charge"));
}

TEST_F(MagicFrameTest, TheTargetCursorOverAMonster) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  PutMonster(48, 41, 100);
  ASSERT_EQ(StartMagicCast(0, 0, 8), 1);  // one monster
  Tick();
  MouseState.x = 448;  // the monster's point
  MouseState.y = 240;
  Tick();
  SPR_UpdateSpriteAnime();
  Compose();
  // The cursor (four white corner brackets, 64 x 64 centred on its point) sits on the block
  // whose corner is (416, 208); the block marks around the caster are thin blue frames 2 pixels
  // inside each block, one of them under the cursor.
  EXPECT_EQ(MagicCast.cursor_x, 448);
  EXPECT_EQ(MagicCast.cursor_y, 240);
  const uint16_t white = Rgb(255, 255, 255), blue = Rgb(120, 200, 255);
  EXPECT_EQ(Pixel(416, 208), white);
  EXPECT_EQ(Pixel(479, 271), white);
  EXPECT_EQ(Pixel(418, 240), blue);   // the mark of block (+2, 0)
  EXPECT_EQ(Pixel(290, 240), blue);   // the mark of the caster's own block
  EXPECT_EQ(Pixel(162, 240), blue);   // two blocks left
  EXPECT_EQ(Pixel(98, 240), 0);       // three blocks left: no mark
  EXPECT_EQ(Pixel(448, 240), 0);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "magic_target_cursor"));
}

}  // namespace
}  // namespace magic_testing
