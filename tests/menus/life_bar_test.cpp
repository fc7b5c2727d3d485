// The party life bar: its switch and slide, the composed strip, and the damage trail.
#include "menus/life_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/display.h"
#include "engine/sprite_engine.h"
#include "menus/menu_windows.h"
#include "party/party_member.h"
#include "platform/video.h"
#include "tests/support/harness.h"

namespace {

// Palette indices of the cells of the test's "LifeBar2.bmp".
constexpr uint8_t kHpFill = 1, kHpTrail = 2, kMpFill = 3, kMpTrail = 4, kPanel = 5, kPlate = 6;

uint16_t Colour(uint8_t index) { return static_cast<uint16_t>(0x2000 + 0x101 * index); }

// A 140x128 picture holding every cell the bar reads, each filled with its own index.
ImageBuf LifeBarPicture() {
  ImageBuf img;
  img.width = 140;
  img.height = 128;
  img.pixels.assign(140 * 128, 0);
  img.palette.assign(256, 0);
  for (int i = 0; i < 256; ++i)
    img.palette[static_cast<size_t>(i)] = Colour(static_cast<uint8_t>(i));
  auto fill = [&](int x, int y, int w, int h, uint8_t index) {
    for (int r = y; r < y + h; ++r)
      for (int c = x; c < x + w; ++c) img.pixels[static_cast<size_t>(r * 140 + c)] = index;
  };
  fill(0, 0, 140, 32, kPanel);
  fill(4, 32, 74, 17, kHpFill);
  fill(4, 52, 74, 17, kHpTrail);
  fill(4, 72, 75, 10, kMpFill);
  fill(4, 84, 75, 10, kMpTrail);
  for (int m = 0; m < 8; ++m) fill(80, 32 + 12 * m, 40, 12, static_cast<uint8_t>(kPlate + m));
  return img;
}

// An 8x8 debug font whose glyph g is filled with palette index 1 + g.
void InstallDebugFont() {
  ImageBuf& font = DebugFontImage;
  font.width = 88 + 8 * 59;
  font.height = 8;
  font.pixels.assign(static_cast<size_t>(font.width) * 8, 0);
  font.palette.assign(256, 0);
  for (int i = 0; i < 256; ++i)
    font.palette[static_cast<size_t>(i)] = static_cast<uint16_t>(0x100 + i);
  for (int y = 0; y < 8; ++y)
    for (int x = 88; x < font.width; ++x)
      font.pixels[static_cast<size_t>(y * font.width + x)] = static_cast<uint8_t>(1 + (x - 88) / 8);
}
uint16_t GlyphColour(char c) { return static_cast<uint16_t>(0x100 + 1 + c - 32); }

class LifeBarTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    PixelFormat = PixelFormatRecord{31, 63, 31, 3, 2, 3, 0, 5, 11, 0xF800, 0x07E0, 0x001F};
    MenuWindow = {};
    MenuWindow[kLifeBarWindow].image = LifeBarPicture();
    ResetLifeBarTrails();
    ClearPartyMembers();
    FieldParty = {};
    InstallDebugFont();
  }
  void TearDown() override {
    FreeImageBuf(&DebugFontImage);
    ResetLifeBarTrails();
    MenuWindow = {};
    ClearPartyMembers();
    FieldParty = {};
    HeadlessTest::TearDown();
  }
  // Member m in field slot s with its HP, MP and maxima.
  void Place(int32_t s, int32_t m, int hp, int max_hp, int mp, int max_mp) {
    PartyMemberRecord& r = PartyMember[static_cast<size_t>(m)];
    r.used = 1;
    r.stats.hp = static_cast<uint16_t>(hp);
    r.stats.max_hp_base = static_cast<uint16_t>(max_hp);
    r.stats.mp = static_cast<uint16_t>(mp);
    r.stats.max_mp_base = static_cast<uint16_t>(max_mp);
    FieldParty[static_cast<size_t>(s)] = {1, static_cast<uint32_t>(m), static_cast<uint32_t>(s)};
  }
  static uint16_t At(int x, int y) {
    return LifeBarCanvas[static_cast<size_t>(y * kLifeBarWidth + x)];
  }
};

TEST_F(LifeBarTest, TheSwitchTogglesOnlyWhenNeeded) {
  ASSERT_EQ(IsMenuWindowActive(1, 0), 0);
  SetLifeBarVisible(1);
  EXPECT_EQ(IsMenuWindowActive(1, 0), 1);
  SetLifeBarVisible(5);
  EXPECT_EQ(IsMenuWindowActive(1, 0), 1);
  SetLifeBarVisible(0);
  EXPECT_EQ(IsMenuWindowActive(1, 0), 0);
  SetLifeBarVisible(0);
  EXPECT_EQ(IsMenuWindowActive(1, 0), 0);
}

TEST_F(LifeBarTest, TheStripSlidesInInFourFramesAndOutInFive) {
  MenuWindowRecord& w = MenuWindow[kLifeBarWindow];
  ASSERT_EQ(ToggleLifeBar(), 1u);
  EXPECT_EQ(w.PRM3, -48);
  for (int expected : {-32, -16, 0, 16, 16}) {
    DrawLifeBarWindow(nullptr);
    EXPECT_EQ(w.PRM3, expected);
  }
  ASSERT_EQ(ToggleLifeBar(), 0u);
  for (int expected : {0, -16, -32, -48}) {
    DrawLifeBarWindow(nullptr);
    EXPECT_EQ(w.PRM3, expected);
    EXPECT_EQ(w.settled, 1u);
  }
  DrawLifeBarWindow(nullptr);  // the fifth frame passes -48: no longer drawn
  EXPECT_EQ(w.PRM3, -48);
  EXPECT_EQ(w.settled, 0u);
}

TEST_F(LifeBarTest, ValuesAreThreeDigitsAndAnEmptyMaximumDrawsAnEmptyGauge) {
  Place(0, 0, 5, 80, 0, 0);
  DrawLifeBar();
  ASSERT_EQ(LifeBarCanvas.size(), static_cast<size_t>(kLifeBarWidth * kLifeBarHeight));
  const std::string hp = "005/080", mp = "000/000";
  for (size_t k = 0; k < hp.size(); ++k) {
    const int x = 153 + 6 * static_cast<int>(k) + 1;
    EXPECT_EQ(At(x, 22 + 3), GlyphColour(hp[k])) << k;
    EXPECT_EQ(At(x, 32 + 3), GlyphColour(mp[k])) << k;
  }
  // HP 5 of 80: 5 x 74 / 80 = 4 pixels of gauge at x 54, then the panel.
  EXPECT_EQ(At(54, 10), Colour(kHpFill));
  EXPECT_EQ(At(57, 26), Colour(kHpFill));
  EXPECT_EQ(At(58, 10), Colour(kPanel));
  // MP maximum 0: no MP gauge at all.
  EXPECT_EQ(At(74, 27), Colour(kPanel));
  // Panel at (16, 8), name plate of member 0 at (97, 8).
  EXPECT_EQ(At(16, 8), Colour(kPanel));
  EXPECT_EQ(At(140, 39), Colour(kPanel));
  EXPECT_EQ(At(15, 8), MenuKeyColor());
  EXPECT_EQ(At(97, 8), Colour(kPlate));
  EXPECT_EQ(At(136, 19), Colour(kPlate));
  // Unused slots leave their columns empty.
  for (int x = 180; x < 576; x += 7) EXPECT_EQ(At(x, 20), MenuKeyColor()) << x;

  // A loss of MP against a maximum of 0 adds no trail; a loss of nothing starts no animation.
  MenuWindow[kLifeBarWindow].PRM4 = 0;
  AddLifeBarDamage(0, 0, 10);
  EXPECT_EQ(LifeBarMpTrail[0], 0);
  AddLifeBarDamage(0, 0, 0);
  AddLifeBarDamage(2, 5, 5);  // slot not in use
  EXPECT_EQ(LifeBarHpTrail[2], 0);
}

TEST_F(LifeBarTest, TheHpTrailHoldsSixteenFramesThenShortensTwoPixelsAFrame) {
  Place(0, 0, 40, 80, 20, 20);
  DrawLifeBar();
  AddLifeBarDamage(0, 40, 0);
  // 40 of 80 lost: 40 x 75776 / 80 = 37888 (37 pixels); the gauge is 40 x 74 / 80 = 37 wide.
  EXPECT_EQ(LifeBarHpTrail[0], 37888);
  EXPECT_EQ(MenuWindow[kLifeBarWindow].PRM4, 1);
  // The value line was redrawn with the new HP.
  EXPECT_EQ(At(153 + 1, 25), GlyphColour('0'));
  EXPECT_EQ(At(153 + 6 + 1, 25), GlyphColour('4'));
  const int end = 54 + 37;
  for (int frame = 1; frame <= 16; ++frame) {
    DrawLifeBarWindow(nullptr);
    ASSERT_EQ(LifeBarHpTrail[0], 37888) << frame;
  }
  EXPECT_EQ(At(end - 1, 10), Colour(kHpFill));
  EXPECT_EQ(At(end, 10), Colour(kHpTrail));
  EXPECT_EQ(At(end + 36, 26), Colour(kHpTrail));
  EXPECT_EQ(At(end + 37, 24), Colour(kPanel));  // past the gauge, below the plate
  for (int k = 1; k <= 18; ++k) {
    DrawLifeBarWindow(nullptr);
    const int width = (37888 - 2048 * k) / 1024;  // 35, 33, ... 1
    ASSERT_EQ(LifeBarHpTrail[0], 37888 - 2048 * k) << k;
    if (width > 1) {
      EXPECT_EQ(At(end + width - 1, 10), Colour(kHpTrail)) << k;
      EXPECT_EQ(At(end + width, 10), MenuKeyColor()) << k;
    }
    EXPECT_EQ(At(end + 36, 18), MenuKeyColor()) << k;
  }
  // One pixel left: the animation stops, the trail keeps its value until a gain cuts it.
  EXPECT_EQ(MenuWindow[kLifeBarWindow].PRM4, 1);
  DrawLifeBarWindow(nullptr);
  EXPECT_EQ(MenuWindow[kLifeBarWindow].PRM4, 0);
  EXPECT_EQ(LifeBarHpTrail[0], 1024);
  CutLifeBarDamage(0, 10, 0);  // 10 x 75776 / 80 = 9472 more than is left
  EXPECT_EQ(LifeBarHpTrail[0], 0);
}

TEST_F(LifeBarTest, TheMpTrailShrinksAtOnceAndAVanishedMemberDropsItsTrails) {
  Place(1, 2, 30, 30, 10, 40);
  DrawLifeBar();
  AddLifeBarDamage(1, 0, 20);
  EXPECT_EQ(LifeBarMpTrail[1], 20 * 76800 / 40);  // 38400
  DrawLifeBarWindow(nullptr);
  EXPECT_EQ(LifeBarMpTrail[1], 38400 - 2048);
  // MP 10 of 40: the gauge is 18 wide at x 180 + 74; the trail strip follows it.
  EXPECT_EQ(At(180 + 74 + 17, 27), Colour(kMpFill));
  EXPECT_EQ(At(180 + 74 + 18, 27), Colour(kMpTrail));
  PartyMember[2].used = 0;
  DrawLifeBarWindow(nullptr);
  EXPECT_EQ(LifeBarMpTrail[1], 0);
  EXPECT_EQ(LifeBarHpTrail[1], 0);
}

TEST_F(LifeBarTest, MidTrailFrame) {
  Place(0, 0, 40, 80, 12, 30);
  Place(1, 3, 999, 999, 50, 50);
  Place(2, 5, 7, 120, 0, 0);
  DrawLifeBar();
  AddLifeBarDamage(0, 40, 0);
  AddLifeBarDamage(2, 60, 0);
  ShowLifeBarNow();
  AddLifeBarDamage(0, 40, 0);
  auto frame = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  std::fill(frame->pixels.begin(), frame->pixels.end(), static_cast<uint16_t>(0x4208));
  for (int i = 0; i < 20; ++i) DrawLifeBarWindow(nullptr);
  DrawLifeBarWindow(frame.get());
  auto px = [&](int x, int y) {
    return frame->pixels[static_cast<size_t>(y) * frame->pitch_pixels + x];
  };
  // The strip at (32, 16): slot 0's panel corner, gauge end and trail; the key colour skipped.
  EXPECT_EQ(px(32 + 16, 16 + 8), Colour(kPanel));
  EXPECT_EQ(px(32 + 15, 16 + 8), 0x4208);
  EXPECT_EQ(px(32 + 54 + 36, 16 + 10), Colour(kHpFill));
  EXPECT_EQ(px(32 + 54 + 37, 16 + 10), Colour(kHpTrail));
  EXPECT_EQ(px(32 + 180 + 16, 16 + 8), Colour(kPanel));
  EXPECT_TRUE(testing_support::MatchesGolden(*frame, "life_bar_mid_trail"));
}

}  // namespace
