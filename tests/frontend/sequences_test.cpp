// The opening and the ending: their timing, the skip and leave buttons, and their frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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

// The staff roll's table: start in ms and x offset of each credit picture "staff%02d.bmp".
struct CreditEntry {
  int32_t start, offset;
};
constexpr CreditEntry kCredits[23] = {
    {0, -60},     {2000, 0},    {7000, 0},    {12000, 0},   {20000, 0},   {22000, 0},
    {27000, 0},   {32000, 0},   {40000, 0},   {45000, 0},   {48000, 0},   {51000, 0},
    {54000, 0},   {60000, 0},   {68000, 0},   {78000, 0},   {93000, 0},   {105000, 0},
    {108000, 0},  {112000, 0},  {116000, -70}, {129000, 0}, {130000, -40},
};

std::string Name(const char* format, int32_t n) {
  char name[32];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

uint8_t Index(const ImageBuf& image, int32_t x, int32_t y) {
  return image.pixels[static_cast<size_t>(y) * image.width + x];
}

// The saturating add of two 5-6-5 pixels: the channels without their lowest bits summed, and a
// channel that overflowed (its carry bit in 0x10820) filled to its top.
uint16_t AddSaturated565(uint16_t a, uint16_t b) {
  const uint32_t sum = (a & 0xF7DEu) + (b & 0xF7DEu);
  const uint32_t q = sum & 0x10820u;
  return static_cast<uint16_t>(sum | (q - (q >> 5)));
}

// From 138 s the credits stop; before, at t ms, credit k stands at (220 + offset,
// start x 480 / 14400 - t x 480 / 14400 + 480): it came in at the bottom edge at its start and
// rises a pixel every 30 ms. Each credit is added onto the picture below it at full brightness
// until the fade at 145 s.
TEST_F(SequenceTest, StaffRollEntriesEnterAtTheBottomAndStopWhenTheScrollingStops) {
  StartEnding();
  std::vector<ImageBuf> credits;
  for (int32_t k = 0; k < 23; ++k) credits.push_back(DecodedMember(Name("staff%02d.bmp", k)));
  const auto show_at = [&](uint32_t t) {
    AgeClock(t - 16 - SequenceState.elapsed);
    Pass();
    ASSERT_EQ(SequenceState.elapsed, t);
  };
  // The screen at (x, y) as the table places the credits over the picture `behind`.
  const auto expected = [&](uint32_t t, const ImageBuf& behind, int32_t x, int32_t y) {
    const int32_t q = static_cast<int32_t>(std::min<uint32_t>(t, 138000));
    const int32_t scroll = q * 480 / 14400;
    uint16_t v = PixelOf(behind, x, y);
    for (int32_t k = 0; k < 23; ++k) {
      if (kCredits[k].start >= q) continue;
      const ImageBuf& c = credits[static_cast<size_t>(k)];
      const int32_t cx = x - (220 + kCredits[k].offset);
      const int32_t cy = y - (kCredits[k].start * 480 / 14400 - scroll + 480);
      if (cx < 0 || cy < 0 || cx >= c.width || cy >= c.height) continue;
      if (Index(c, cx, cy) != 0) v = AddSaturated565(v, PixelOf(c, cx, cy));  // 0 is clear
    }
    return v;
  };
  // The first inked (not clear) pixels of a credit, at most `count`, in rows from `top`.
  const auto ink = [](const ImageBuf& c, int32_t top, int32_t count) {
    std::vector<std::pair<int32_t, int32_t>> at;
    for (int32_t y = top; y < c.height && static_cast<int32_t>(at.size()) < count; ++y)
      for (int32_t x = 0; x < c.width && static_cast<int32_t>(at.size()) < count; ++x)
        if (Index(c, x, y) != 0) at.push_back({x, y});
    return at;
  };
  const ImageBuf& c21 = credits[21];
  const ImageBuf& c22 = credits[22];
  ASSERT_FALSE(ink(c21, 0, 1).empty());
  ASSERT_FALSE(ink(c22, 0, 1).empty());

  // 131016 ms: scroll 4367; credit 21 at (220, 4300 - 4367 + 480 = 413), credit 22 at
  // (180, 4333 - 4367 + 480 = 446); behind them "ed14.bmp" at full brightness (in since 129400,
  // its fade-out begins at 135200).
  show_at(131016);
  const ImageBuf ed14 = DecodedMember("ed14.bmp");
  for (auto [x, y] : ink(c21, 0, 40)) {
    if (413 + y >= 480) break;
    EXPECT_EQ(ScreenPixel(220 + x, 413 + y), expected(131016, ed14, 220 + x, 413 + y)) << x;
    EXPECT_NE(ScreenPixel(220 + x, 413 + y), PixelOf(ed14, 220 + x, 413 + y));
  }
  // Row 412, just above credit 21, shows what stands there without it.
  EXPECT_EQ(ScreenPixel(300, 412), expected(131016, ed14, 300, 412));

  // 140016 and 144016 ms: the scroll stopped at 4600, credit 21 rests at (220, 180) and credit
  // 22 at (180, 213), over "ed15.bmp" at full brightness.
  const ImageBuf ed15 = DecodedMember("ed15.bmp");
  for (uint32_t t : {140016u, 144016u}) {
    show_at(t);
    for (auto [x, y] : ink(c21, 0, 40))
      EXPECT_EQ(ScreenPixel(220 + x, 180 + y), expected(t, ed15, 220 + x, 180 + y)) << t;
    for (auto [x, y] : ink(c22, 0, 40))
      EXPECT_EQ(ScreenPixel(180 + x, 213 + y), expected(t, ed15, 180 + x, 213 + y)) << t;
    const auto [x21, y21] = ink(c21, 0, 1).front();
    EXPECT_NE(ScreenPixel(220 + x21, 180 + y21), PixelOf(ed15, 220 + x21, 180 + y21)) << t;
  }
  EXPECT_EQ(StaffRollTable[22].x_offset, -40);
  for (int32_t k = 0; k < 16; ++k) {
    EXPECT_EQ(EndingPictureTimes[static_cast<size_t>(k)].start_ms, 9800 * k);
    EXPECT_EQ(EndingPictureTimes[static_cast<size_t>(k)].slot, 40 + k);
  }
}

}  // namespace
