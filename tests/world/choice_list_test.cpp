// The choice list: rest positions, the staggered slide-in, keyboard and mouse choosing, the
// limits on adding bars, and the drawing of sliding and highlighted bars.
#include "engine/sound_channels.h"
#include "party/items.h"
#include "tests/world/message_fixture.h"

namespace {

using message_testing::MessageTest;

class ChoiceListTest : public MessageTest {
 protected:
  void Add(int n) {
    for (int i = 0; i < n; ++i) AddChoiceBar(Big5View::FromBytes(B5("選擇")));
  }
  void Press(int PadState::*field) {
    PadPressed = PadState{};
    PadPressed.*field = 1;
  }
  void PressButton(int b) {
    PadPressed = PadState{};
    PadPressed.button[static_cast<size_t>(b)] = 1;
  }
};

TEST_F(ChoiceListTest, RestPositions) {
  const std::vector<int32_t> three = {128, 176, 224}, six = {88, 136, 184, 232, 280, 328};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ChoiceBarY(k, 3), three[static_cast<size_t>(k)]);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(ChoiceBarY(k, 6), six[static_cast<size_t>(k)]);
}

TEST_F(ChoiceListTest, BarsSlideInOneAfterAnother) {
  Add(3);
  EXPECT_EQ(IsChoiceListReady(), 0);
  int first_step_of_1 = 0, first_step_of_2 = 0, ready_at = 0;
  for (int call = 1; call <= 20 && !ready_at; ++call) {
    if (StepChoices()) ready_at = call;
    EXPECT_EQ(ChoiceList.slide_step[0], std::min(call, 8));
    if (!first_step_of_1 && ChoiceList.slide_step[1] > 0) first_step_of_1 = call;
    if (!first_step_of_2 && ChoiceList.slide_step[2] > 0) first_step_of_2 = call;
    if (!ready_at) {
      EXPECT_EQ(IsChoiceListReady(), 1);
    }
  }
  EXPECT_EQ(first_step_of_1, 4);
  EXPECT_EQ(first_step_of_2, 7);
  EXPECT_EQ(ready_at, 14);
  EXPECT_EQ(IsChoiceListReady(), 2);
  // While the list is shown no bar is added.
  Add(1);
  EXPECT_EQ(ChoiceList.count, 3);
  CloseChoices();
  GameSettings.EffectSkip = 1;
  Add(2);
  EXPECT_EQ(StepChoices(), 1);
}

TEST_F(ChoiceListTest, AtMostEightBars) {
  Add(9);
  EXPECT_EQ(ChoiceList.count, 8);
  for (const ImageBuf& bar : ChoiceList.bars) {
    EXPECT_EQ(bar.width, 416);
    EXPECT_EQ(bar.height, 36);
    EXPECT_EQ(bar.pixels16.size(), 416u * 36u);
  }
  CloseChoices();
  EXPECT_EQ(ChoiceList.count, 0);
  EXPECT_TRUE(ChoiceList.bars[0].pixels16.empty());
}

TEST_F(ChoiceListTest, KeyboardChoosingWrapsAndDecides) {
  Add(3);
  ChoiceList.cursor = -1;
  PressButton(0);
  EXPECT_EQ(ChoiceInput(), -1) << "decide before the bars are in does nothing";
  while (!StepChoices()) {
  }
  PressButton(0);
  EXPECT_EQ(ChoiceInput(), -1) << "no cursor yet";
  Press(&PadState::down);
  ChoiceInput();
  EXPECT_EQ(ChoiceList.cursor, 0);
  Press(&PadState::up);
  ChoiceInput();
  EXPECT_EQ(ChoiceList.cursor, 2);
  Press(&PadState::down);
  ChoiceInput();
  EXPECT_EQ(ChoiceList.cursor, 0);
  Press(&PadState::down);
  ChoiceInput();
  EXPECT_EQ(ChoiceList.highlight, 0);
  PadPressed = PadState{};
  ChoiceInput();
  EXPECT_EQ(ChoiceList.highlight, 1);
  PressButton(2);
  EXPECT_EQ(ChoiceInput(), 1);
  EXPECT_EQ(ChoiceList.count, 0);
  EXPECT_EQ(IsChoiceListReady(), 0);
}

TEST_F(ChoiceListTest, MouseHoverAndClick) {
  KeyMode = kKeyModeKeyMouse;
  Add(3);
  while (!StepChoices()) {
  }
  MouseState.x = 300;
  MouseState.y = 176;  // bar 1: 168-220
  ChoiceInput();
  EXPECT_EQ(ChoiceList.cursor, 1);
  MouseState.x = 20;
  ChoiceInput();
  EXPECT_EQ(ChoiceList.cursor, -1);
  PressButton(0);
  EXPECT_EQ(ChoiceInput(), -1) << "decide with the mouse off the bars does nothing";
  PadPressed = PadState{};
  MouseState.x = 300;
  MouseState.y = 230;  // bar 2
  MouseState.left.pressed = 1;
  EXPECT_EQ(ChoiceInput(), 2);
  EXPECT_EQ(ChoiceList.count, 0);
  EXPECT_EQ(IsMouseRegionEnabled(kChoiceMouseGroup, 0), 0);
}

TEST_F(ChoiceListTest, DrawingSlidesAndHighlights) {
  Add(2);
  auto before = Screen();
  auto screen = Screen();
  DrawChoices(screen.get());
  // Step 0: bar 0 is 528 to the right, bar 1 528 to the left: both off the picture.
  EXPECT_EQ(testing_support::FrameHash(*screen), testing_support::FrameHash(*before));
  GameSettings.EffectSkip = 1;
  StepChoices();
  DrawChoices(screen.get());
  const uint64_t at_rest = testing_support::FrameHash(*screen);
  EXPECT_NE(at_rest, testing_support::FrameHash(*before));
  // Bar 0 sits at (112, 152); its frame's top-left corner pixel is the sheet's ring colour.
  const uint16_t ring = WindowSheet.palette[230];
  EXPECT_EQ(screen->pixels[static_cast<size_t>(152 * screen->pitch_pixels + 112)], ring);
  ChoiceList.cursor = 0;
  ChoiceList.highlight = 1;
  auto grown = Screen();
  DrawChoices(grown.get());
  // Grown by e = 8: the bar starts 16 pixels further left and 8 higher.
  EXPECT_EQ(grown->pixels[static_cast<size_t>(144 * grown->pitch_pixels + 96)], ring);
  EXPECT_NE(testing_support::FrameHash(*grown), at_rest);
}

}  // namespace

namespace {

class ChoiceGoldenTest : public message_testing::MessageTest {};

// Three bars at rest with the middle one highlighted, over an item popup that has opened.
TEST_F(ChoiceGoldenTest, GoldenFrameOfChoicesOverAnItemPopup) {
  InitItems();
  GameSettings.EffectSkip = 1;
  ShowItemGetMessage(7, 1);
  PopupBox.icon = 2;  // the item tables are not built yet: pick an icon of the sheet
  PopupBox.y = 300;   // below the bars
  for (const char* line : {"回到標題畫面", "<c3繼續>遊戲", "<c12星砂>守望者"})
    AddChoiceBar(ToBig5(line));
  StepChoices();
  ChoiceList.cursor = 1;
  ChoiceList.highlight = 2;
  auto screen = Screen(MakeColour16(40, 60, 40));
  DrawMessageWindows(screen.get());
  DrawChoices(screen.get());
  EXPECT_TRUE(testing_support::MatchesGolden(*screen, "choices_over_item_popup"));
  // Three bars rest at x 112, y 128, 176 and 224; the lit middle one, grown by e = 8, is scaled
  // into (96, 168, 448, 52). Each frame's top-left pixel is the sheet's outer ring colour.
  auto at = [&](int32_t x, int32_t y) {
    return screen->pixels[static_cast<size_t>(y * screen->pitch_pixels + x)];
  };
  const uint16_t ring = WindowSheet.palette[230], ground = MakeColour16(40, 60, 40);
  EXPECT_EQ(at(112, 128), ring);
  EXPECT_EQ(at(111, 128), ground);
  EXPECT_EQ(at(112, 127), ground);
  EXPECT_EQ(at(527, 163), ring);  // bar 0's bottom-right corner
  EXPECT_EQ(at(528, 163), ground);
  EXPECT_EQ(at(112, 224), ring);
  EXPECT_EQ(at(96, 168), ring);
  EXPECT_EQ(at(95, 168), ground);
  EXPECT_EQ(at(96, 167), ground);
}

}  // namespace
