// The opening and the ending: their timing, the skip and leave buttons, and their frames.
#include <gtest/gtest.h>

#include "engine/music_window.h"
#include "engine/picture_draw.h"
#include "tests/frontend/frontend_fixture.h"
#include "tools/lib/demo_sounds.h"

namespace {

using namespace frontend_test;

class SequenceTest : public FrontEndTest {
 protected:
  // The opening's CD track and the ending's music, there before the game looks for them.
  void WriteExtraData() override { ASSERT_TRUE(tools::WriteDemoSounds(data_)); }
  int32_t T() const { return static_cast<int32_t>(SequenceState.elapsed); }
  // Steps with large strides (ticks are not caught up) until the condition holds.
  bool StrideUntil(const std::function<bool()>& done, uint32_t stride, uint32_t max_ms) {
    for (uint32_t t = 0; t < max_ms; t += stride) {
      if (done()) return true;
      Pass(stride);
    }
    return done();
  }
  void ToOpeningProper() {
    ASSERT_TRUE(RunUntil([] { return SequenceState.step == 3; }, 6000));
  }
  void StartEnding() {
    SetGameState(kStateEnding);
    Pass();
    Pass();
    ASSERT_EQ(SequenceState.step, 1);
  }
  // Moves the ending's music clock on as if ms had gone by.
  void AgeClock(uint32_t ms) { SequenceState.clock_start -= ms; }
};

TEST_F(SequenceTest, TheLogoLastsFourSecondsThenTheOpeningProperStarts) {
  Pass();  // sub-state 0
  Pass();  // cue 0 loads the logo
  EXPECT_EQ(SequenceState.step, 1);
  ASSERT_TRUE(RunUntil([] { return SequenceState.step != 1; }, 5000));
  EXPECT_GE(T(), 4000);
  ToOpeningProper();
  EXPECT_EQ(T(), 0);  // the music clock starts with cue 2
}

TEST_F(SequenceTest, HoldingAButtonDuringTheLogoFadesItAndStartsTheOpeningProper) {
  ASSERT_TRUE(RunUntil([this] { return SequenceState.step == 1 && T() >= 1500; }, 3000));
  Key(kKeyEnter, true);
  Pass();
  const uint32_t fade = SequenceState.fade_start;
  EXPECT_NE(fade, 0u);
  Key(kKeyEnter, false);  // releasing does not stop the fade
  ASSERT_TRUE(RunUntil([] { return SequenceState.step != 1; }, 1200));
  EXPECT_GE(T(), static_cast<int32_t>(fade) + 1000);
  ToOpeningProper();
  EXPECT_EQ(SequenceState.brightness, 128);
  EXPECT_EQ(GetGameState(), kStateOpening);
}

TEST_F(SequenceTest, HoldingAButtonDuringTheOpeningFadesToBlackAndShowsTheTitle) {
  ToOpeningProper();
  ASSERT_TRUE(RunUntil([this] { return T() >= 2000; }, 3000));
  Key(kKeyEnter, true);
  Pass();
  Key(kKeyEnter, false);
  ASSERT_TRUE(RunUntil([this] { return T() >= 2500; }, 1000));
  // Half a second into the one-second fade: brightness (fade start - t + 1000) x 128 / 1000.
  EXPECT_NEAR(SequenceState.brightness, 64, 3);
  EXPECT_EQ(MusicWindow.Playing, 1u);
  ASSERT_TRUE(RunUntil([] { return GetGameState() == kStateTitle; }, 1500));
  EXPECT_EQ(MusicWindow.Playing, 0u);
}

TEST_F(SequenceTest, LeftAloneTheOpeningEndsAfter102SecondsOfMusic) {
  ToOpeningProper();
  ASSERT_TRUE(StrideUntil([this] { return T() >= 101800; }, 200, 103000));
  EXPECT_EQ(GetGameState(), kStateOpening);
  EXPECT_EQ(SequenceState.step, 25);
  ASSERT_TRUE(StrideUntil([] { return GetGameState() == kStateTitle; }, 200, 1200));
  EXPECT_EQ(MusicWindow.Playing, 1u);  // the track plays on under the title
  EXPECT_EQ(MusicWindow.CurrentTrack, 2u);
}

TEST_F(SequenceTest, Cue10IsWhiteForHalfASecondThenFadesDownToNormal) {
  ToOpeningProper();
  ASSERT_TRUE(StrideUntil([this] { return T() >= 43000 + 700; }, 100, 45000));
  ASSERT_EQ(SequenceState.step, 10);
  EXPECT_EQ(ScreenPixel(5, 5), 0xFFFF);
  EXPECT_EQ(ScreenPixel(600, 470), 0xFFFF);
  ASSERT_TRUE(StrideUntil([this] { return T() >= 43000 + 1600; }, 100, 2000));
  // From 1500 ms in the picture is back at brightness 128: its own colours.
  const ImageBuf scene = DecodedMember("open08a.bmp");
  EXPECT_EQ(ScreenPixel(5, 5), PixelOf(scene, 5, 5));
}

TEST_F(SequenceTest, AButtonBefore156SecondsIsIgnoredAndHeldThenItFadesOutToTheTitle) {
  StartEnding();
  AgeClock(155000);
  Key(kKeyEnter, true);
  for (int i = 0; i < 20; ++i) Pass();
  EXPECT_EQ(SequenceState.fade_start, 0u);
  EXPECT_EQ(SequenceState.brightness, 128);
  ASSERT_TRUE(RunUntil([] { return SequenceState.fade_start != 0; }, 1200));
  EXPECT_GT(T(), 156000);
  EXPECT_LE(T(), 156000 + 32);
  Key(kKeyEnter, false);
  // 128 ticks to black, then the title.
  int ticks = 0;
  while (GetGameState() == kStateEnding && ticks < 200) {
    Pass();
    ++ticks;
  }
  EXPECT_EQ(GetGameState(), kStateTitle);
  EXPECT_GE(ticks, 127);
  EXPECT_LE(ticks, 131);
}

TEST_F(SequenceTest, TheEndingCrossFadesItsPicturesByTheTable) {
  StartEnding();
  AgeClock(10000);
  Pass();
  // The frame drawn is the one after 10 s, at 10016 ms: the first picture has faded out and
  // the second, which began at 9800 ms, is at 216 x 128 / 2000 = 13.
  ASSERT_EQ(SequenceState.elapsed, 10016u);
  const ImageBuf second = DecodedMember("ed02.bmp");
  std::array<uint16_t, 256> dim;
  TintPaletteRGB(dim.data(), second.palette.data(), 13, 13, 13);
  EXPECT_EQ(ScreenPixel(5, 5), dim[second.pixels[5 * 640 + 5]]);
  // With no input the end rests: the last picture, the mark and the music stay.
  AgeClock(150000);
  for (int i = 0; i < 10; ++i) Pass();
  EXPECT_EQ(GetGameState(), kStateEnding);
  EXPECT_EQ(SequenceState.step, 1);
}

TEST_F(SequenceTest, StaffRollEntriesEnterAtTheBottomAndStopWhenTheScrollingStops) {
  // Entry 21 starts at 129 s, entry 22 at 130 s: at 138 s and later they rest at
  // 129000 x 480 / 14400 - 4600 + 480 = 180 and 130000 x 480 / 14400 - 4600 + 480 = 213.
  const int32_t scroll = 138000 * 480 / 14400;
  EXPECT_EQ(static_cast<int32_t>(StaffRollTable[21].start_ms) * 480 / 14400 - scroll + 480, 180);
  EXPECT_EQ(static_cast<int32_t>(StaffRollTable[22].start_ms) * 480 / 14400 - scroll + 480, 213);
  EXPECT_EQ(StaffRollTable[22].x_offset, -40);
  for (int32_t k = 0; k < 16; ++k) {
    EXPECT_EQ(EndingPictureTimes[static_cast<size_t>(k)].start_ms, 9800 * k);
    EXPECT_EQ(EndingPictureTimes[static_cast<size_t>(k)].slot, 40 + k);
  }
}

}  // namespace
