// The settings window running the configuration screen inside the menu, and the transition
// window that dims the field before it opens its target.
#include "menus/settings_window.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/input.h"
#include "frontend/config_screen.h"
#include "frontend/frontend_stage.h"
#include "magic/effect_runtime.h"
#include "platform/joystick.h"
#include "tests/menus/menu_fixture.h"

namespace {

using menus_test::MenuTest;

class SettingsWindowTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    ResetFrontEndStage();
    KeyMode = kKeyModeJoystick;  // the configuration screen follows the keys, not the pointer
    platform::SetHeadlessJoystickAttached(true);  // (joystick mode reads the keys without one)
    MenuWindow[kLifeBarWindow].active = 1;
  }
  void TearDown() override {
    PadPressed = PadState{};
    ResetFrontEndStage();
    KeyMode = kKeyModeKeyMouse;
    MenuTest::TearDown();
  }
  // A tick with the pad's went-down state that the configuration screen reads.
  void TickPressing(const PadState& pressed) {
    PadPressed = pressed;
    Tick();
    PadPressed = PadState{};
  }
  bool TickUntil(const std::function<bool()>& done, int max_ticks = 200) {
    for (int i = 0; i < max_ticks; ++i) {
      if (done()) return true;
      Tick();
    }
    return done();
  }
  static int32_t Tint() {
    int32_t r = 0, g = 0, b = 0;
    GetScreenTintPercent(&r, &g, &b);
    return r;
  }
};

TEST_F(SettingsWindowTest, FromTheCommandCrossTheConfigurationScreenChangesASetting) {
  OpenMenuWindow(kCommandCrossWindow);
  Ticks(17);
  OpenMenuWindow(kSettingsWindow);  // as the cross's down arm does
  EXPECT_EQ(GetMenuWindow(), kSettingsWindow);
  EXPECT_EQ(MenuWindowStack.opening, kSettingsWindow);
  EXPECT_EQ(MenuWindowStack.closing, kCommandCrossWindow);  // the cross swings out
  EXPECT_EQ(MenuWindow[kLifeBarWindow].active, 0u);          // the life bar slides out
  EXPECT_EQ(SequenceState.step, kTitleConfigScreen);
  EXPECT_EQ(SubScreenState.active, 1);
  Tick();
  EXPECT_EQ(MenuWindow[kSettingsWindow].settled, 1u);
  // While the window is up the menu takes no input of its own.
  EXPECT_EQ(MenuInput({}, {}), 0);
  ASSERT_TRUE(TickUntil([] { return SubScreenInputAllowed(); }));
  PadState right;
  right.right = 1;
  TickPressing(right);
  ASSERT_EQ(SubScreenState.sub_cursor, 1);  // effects: skip
  PadState decide;
  decide.button[0] = 1;
  TickPressing(decide);
  EXPECT_EQ(SubScreenState.working_settings.EffectSkip, 1);
  EXPECT_EQ(GameSettings.EffectSkip, 0);  // not before OK
  SubScreenState.sub_cursor = kConfigOk;
  TickPressing(decide);
  EXPECT_EQ(GameSettings.EffectSkip, 1);
  // The screen slides out, then the window closes in 16 ticks and the cross swings back in;
  // only then does the cross take input.
  ASSERT_TRUE(TickUntil([] { return MenuWindowStack.closing == kSettingsWindow; }));
  EXPECT_EQ(GetMenuWindow(), kCommandCrossWindow);
  EXPECT_EQ(MenuWindowStack.opening, kCommandCrossWindow);
  Ticks(15);
  EXPECT_EQ(MenuWindowStack.closing, kSettingsWindow);
  Tick();
  EXPECT_EQ(MenuWindowStack.closing, -1);
  EXPECT_EQ(MenuWindow[kSettingsWindow].settled, 0u);
  EXPECT_EQ(MenuWindow[kLifeBarWindow].active, 1u);  // back
  EXPECT_EQ(Tint(), 100);
  ASSERT_TRUE(TickUntil([] { return MenuWindow[kCommandCrossWindow].settled == 1u; }));
  EXPECT_EQ(MenuWindowStack.opening, -1);
  EXPECT_EQ(MenuInput({}, {}), 1);
}

TEST_F(SettingsWindowTest, TheTransitionDimsThenOpensItsTargetOnTheEighteenthTick) {
  OpenMenuTransition(kSettingsWindow);
  EXPECT_EQ(GetMenuWindow(), kTransitionWindow);
  EXPECT_EQ(MenuWindowStack.transition_target, kSettingsWindow);
  EXPECT_EQ(MenuWindowStack.top, 0);
  EXPECT_EQ(MenuWindowStack.stack[0], -1);
  EXPECT_EQ(MenuWindowStack.opening, kTransitionWindow);
  EXPECT_EQ(MenuWindow[kLifeBarWindow].active, 0u);
  EXPECT_EQ(BrightnessRamp.from, 100);
  EXPECT_EQ(BrightnessRamp.to, 40);
  EXPECT_EQ(BrightnessRamp.frames, 16);
  // One transition at a time.
  OpenMenuTransition(kItemMenuWindow);
  EXPECT_EQ(MenuWindowStack.transition_target, kSettingsWindow);
  EXPECT_EQ(MenuWindowStack.top, 0);
  Ticks(17);
  EXPECT_EQ(GetMenuWindow(), kTransitionWindow);
  EXPECT_EQ(Tint(), 40);  // the 16-frame ramp has ended
  Tick();
  EXPECT_EQ(GetMenuWindow(), kSettingsWindow);
  EXPECT_EQ(MenuWindowStack.stack[1], kTransitionWindow);
  EXPECT_EQ(MenuWindow[kTransitionWindow].settled, 1u);
  EXPECT_EQ(GetMenuBackdropMode(), 2);
  // Cancel leaves the configuration screen: window 9 closes over 16 ticks, then hands back to
  // the transition, which closes in 9 ticks (stepped twice a tick).
  ASSERT_TRUE(TickUntil([] { return SubScreenInputAllowed(); }));
  PadState cancel;
  cancel.button[1] = 1;
  TickPressing(cancel);
  ASSERT_TRUE(TickUntil([] { return MenuWindowStack.closing == kSettingsWindow; }));
  EXPECT_EQ(GetMenuWindow(), kTransitionWindow);
  EXPECT_EQ(GetMenuBackdropMode(), 0);
  Ticks(16);
  EXPECT_EQ(MenuWindowStack.closing, kTransitionWindow);
  EXPECT_EQ(MenuWindowStack.top, -1);
  Ticks(8);
  EXPECT_EQ(IsMenuActive(), 1);
  Tick();
  EXPECT_EQ(IsMenuActive(), 0);
  EXPECT_EQ(MenuWindowStack.transition_target, -1);
  EXPECT_EQ(MenuWindow[kLifeBarWindow].active, 1u);
  EXPECT_EQ(Tint(), 100);
  // The next transition may start.
  OpenMenuTransition(kItemMenuWindow);
  EXPECT_EQ(MenuWindowStack.transition_target, kItemMenuWindow);
}

TEST_F(SettingsWindowTest, WithEffectSkipTheDimIsAtOnceButTheTargetStillWaits) {
  GameSettings.EffectSkip = 1;
  OpenMenuTransition(kPartyOverviewWindow);
  EXPECT_EQ(Tint(), 40);
  Ticks(17);
  EXPECT_EQ(GetMenuWindow(), kTransitionWindow);
  Tick();
  EXPECT_EQ(GetMenuWindow(), kPartyOverviewWindow);
}

TEST_F(SettingsWindowTest, EndingWithoutAPendingTransitionDoesNothing) {
  OpenMenuTransition(kEndMenuTransition);
  EXPECT_EQ(IsMenuActive(), 0);
  EXPECT_EQ(MenuWindow[kTransitionWindow].active, 0u);
  // Targets that name no window are refused.
  for (int32_t target : {-2, 24, 1000}) {
    OpenMenuTransition(target);
    EXPECT_EQ(IsMenuActive(), 0) << target;
  }
  // A full stack takes no transition.
  for (int32_t id : {5, 6, 7, 8, 10, 18, 19, 20}) OpenMenuWindow(id);
  ASSERT_EQ(MenuWindowStack.top, 7);
  OpenMenuTransition(kItemMenuWindow);
  EXPECT_EQ(MenuWindowStack.transition_target, -1);
  EXPECT_EQ(GetMenuWindow(), 20);
}

}  // namespace
