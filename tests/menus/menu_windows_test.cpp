// The menu window stack, its parameters and the brightness ramp that dims the
// field.
#include "menus/menu_windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/settings.h"
#include "menus/command_cross.h"
#include "menus/life_bar.h"
#include "tests/support/harness.h"

namespace {

// Ids 5-8, 10 and 18-23 are no window: they simply become current, which lets a
// test fill the stack without any window's own opening.
constexpr std::array<int32_t, 9> kPlainIds{5, 6, 7, 8, 10, 18, 19, 20, 21};

class MenuWindowTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    MenuWindow = {};
    MenuWindowStack = MenuWindowStackRecord{};
    BrightnessRamp = BrightnessRampRecord{};
    MenuBrightness = 100;
    GameSettings = GameSettingsRecord{};
  }
  void TearDown() override {
    CloseAllMenuWindows();
    MenuWindow = {};
    GameSettings = GameSettingsRecord{};
    HeadlessTest::TearDown();
  }
};

TEST_F(MenuWindowTest, WindowsOpenAsAStackAndTheNinthIsRefused) {
  for (size_t n = 0; n < 8; ++n) {
    OpenMenuWindow(kPlainIds[n]);
    EXPECT_EQ(GetMenuWindow(), kPlainIds[n]);
    EXPECT_EQ(MenuWindowStack.top, static_cast<int32_t>(n));
  }
  // The bottom entry holds -1 (no menu was up); entry k holds the window opened
  // k-th.
  EXPECT_EQ(MenuWindowStack.stack[0], -1);
  for (size_t k = 1; k < 8; ++k) EXPECT_EQ(MenuWindowStack.stack[k], kPlainIds[k - 1]);
  EXPECT_EQ(IsMenuActive(), 1);

  OpenMenuWindow(kPlainIds[8]);
  EXPECT_EQ(GetMenuWindow(), kPlainIds[7]);
  EXPECT_EQ(MenuWindowStack.top, 7);

  // Closing walks back down in order until no menu is up.
  for (int32_t n = 7; n >= 0; --n) {
    EXPECT_EQ(GetMenuWindow(), kPlainIds[static_cast<size_t>(n)]);
    CloseMenuWindow();
    EXPECT_EQ(MenuWindowStack.top, n - 1);
  }
  EXPECT_EQ(GetMenuWindow(), -1);
  EXPECT_EQ(IsMenuActive(), 0);
  CloseMenuWindow();  // nothing is current: nothing happens
  EXPECT_EQ(MenuWindowStack.top, -1);
}

TEST_F(MenuWindowTest, WindowNumbersOutsideTheTwentyFourAreRefused) {
  for (int32_t id : {-1, 24, 1000}) {
    OpenMenuWindow(id);
    EXPECT_EQ(GetMenuWindow(), -1) << id;
    EXPECT_EQ(MenuWindowStack.top, -1) << id;
    EXPECT_EQ(IsMenuWindowActive(id), 0);
    EXPECT_EQ(IsMenuWindowSettled(id), 0);
    SetMenuWindowParams(id, 1, 2, 3, 4, 5);  // must not touch anything
    RemoveMenuWindow(id);
  }
  OpenMenuWindow(5);
  OpenMenuWindow(5);  // already current
  EXPECT_EQ(MenuWindowStack.top, 0);
}

TEST_F(MenuWindowTest, OpeningWaitsForARunningAnimationAndInputWaitsToo) {
  OpenMenuWindow(5);
  MenuWindowStack.opening = 5;
  OpenMenuWindow(6);
  EXPECT_EQ(GetMenuWindow(), 5);
  const PadState none{};
  EXPECT_EQ(MenuInput(none, none), 0);
  MenuWindowStack.opening = -1;
  MenuWindowStack.closing = 0;
  EXPECT_EQ(MenuInput(none, none), 0);
  MenuWindowStack.closing = -1;
  EXPECT_EQ(MenuInput(none, none),
            1);  // a window without an input routine still answers 1
}

TEST_F(MenuWindowTest, ParametersKeepEveryFieldGivenAsMinusOne) {
  SetMenuWindowParams(3, 0x1FE, 300, -2, 7, 9);
  const MenuWindowRecord &w = MenuWindow[3];
  EXPECT_EQ(w.PRM1, 0xFE);  // the low byte
  EXPECT_EQ(w.PRM2, 300);
  EXPECT_EQ(w.PRM3, -2);
  EXPECT_EQ(w.PRM4, 7);
  EXPECT_EQ(w.PRM5, 9);
  SetMenuWindowParams(3, -1, -1, 11, -1, -1);
  EXPECT_EQ(w.PRM1, 0xFE);
  EXPECT_EQ(w.PRM2, 300);
  EXPECT_EQ(w.PRM3, 11);
  EXPECT_EQ(w.PRM4, 7);
  EXPECT_EQ(w.PRM5, 9);
}

TEST_F(MenuWindowTest, RemovingTakesTheWindowOutFromAnywhereAndAnAbsentOneDoesNothing) {
  for (int32_t id : {5, 6, 7}) OpenMenuWindow(id);  // stack -1, 5, 6; current 7
  RemoveMenuWindow(8);
  EXPECT_EQ(MenuWindowStack.top, 2);
  RemoveMenuWindow(5);
  EXPECT_EQ(MenuWindowStack.top, 1);
  EXPECT_EQ(MenuWindowStack.stack[0], -1);
  EXPECT_EQ(MenuWindowStack.stack[1], 6);
  EXPECT_EQ(MenuWindowStack.stack[7], -1);
  EXPECT_EQ(GetMenuWindow(), 7);
}

TEST_F(MenuWindowTest, ClosingEverythingDropsTheWholeStackAndThePendingTransition) {
  for (int32_t id : {5, 6, 7}) OpenMenuWindow(id);
  MenuWindow[6].active = MenuWindow[6].settled = 1;
  MenuWindow[6].PRM4 = 12;
  MenuWindowStack.transition_target = 4;
  MenuBackdropMode = 2;
  CloseAllMenuWindows();
  EXPECT_EQ(GetMenuWindow(), -1);
  EXPECT_EQ(MenuWindowStack.top, -1);
  EXPECT_EQ(MenuWindowStack.transition_target, -1);
  for (int32_t e : MenuWindowStack.stack) EXPECT_EQ(e, -1);
  EXPECT_EQ(MenuWindow[6].active, 0u);
  EXPECT_EQ(MenuWindow[6].settled, 0u);
  EXPECT_EQ(MenuWindow[6].PRM4, 0);
  EXPECT_EQ(GetMenuBackdropMode(), 0);
  EXPECT_EQ(IsMenuActive(), 0);
  EXPECT_EQ(CrossHighlight, -1);
}

// The values a ramp applies, one per menu update, until it reports idle again.
std::vector<int32_t> RampValues() {
  std::vector<int32_t> values;
  for (int i = 0; i < 40 && BrightnessRamp.state == 1; ++i) {
    StepBrightnessRamp();
    values.push_back(MenuBrightness);
  }
  return values;
}

TEST_F(MenuWindowTest, DimmingOverSixteenFramesAppliesSeventeenLevels) {
  DimForMenu(16);
  // 100 + (40 - 100) x step / 16, rounded toward zero, for steps 0 to 16.
  EXPECT_EQ(RampValues(), (std::vector<int32_t>{100, 97, 93, 89, 85, 82, 78, 74, 70, 67, 63, 59, 55,
                                                52, 48, 44, 40}));
  EXPECT_EQ(BrightnessRamp.state, 2u);
  EXPECT_EQ(StartBrightnessRamp(40, 100, 16),
            0);  // refused until the finished step is read
  StepBrightnessRamp();
  EXPECT_EQ(BrightnessRamp.state, 0u);
  UndimForMenu(16);
  EXPECT_EQ(RampValues(), (std::vector<int32_t>{40, 43, 47, 51, 55, 58, 62, 66, 70, 73, 77, 81, 85,
                                                88, 92, 96, 100}));
}

TEST_F(MenuWindowTest, AZeroFrameRampAppliesItsTargetAtOnce) {
  ASSERT_EQ(StartBrightnessRamp(-1, 55, 0), 1);
  EXPECT_EQ(RampValues(), std::vector<int32_t>{55});
}

TEST_F(MenuWindowTest, WithEffectSkipDimmingPutsTheLifeBarInPlaceAtOnce) {
  GameSettings.EffectSkip = 1;
  DimForMenu(16);
  EXPECT_EQ(BrightnessRamp.state, 0u);  // no ramp
  EXPECT_EQ(MenuWindow[kLifeBarWindow].active, 1u);
  EXPECT_EQ(MenuWindow[kLifeBarWindow].settled, 1u);
  EXPECT_EQ(MenuWindow[kLifeBarWindow].PRM3, 16);
  HideLifeBar();
  EXPECT_EQ(MenuWindow[kLifeBarWindow].active, 0u);
  EXPECT_EQ(MenuWindow[kLifeBarWindow].settled, 0u);
  EXPECT_EQ(MenuWindow[kLifeBarWindow].PRM3, -48);
}

TEST_F(MenuWindowTest, ABackdropModeIsAskedOnlyByZeroOrOne) {
  SetMenuBackdropMode(1);
  EXPECT_EQ(GetMenuBackdropMode(), 1);
  SetMenuBackdropMode(7);
  EXPECT_EQ(GetMenuBackdropMode(), 1);
  SetMenuBackdropMode(0);
  EXPECT_EQ(GetMenuBackdropMode(), 3);
}

}  // namespace
