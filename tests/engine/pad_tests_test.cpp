// Decide, cancel and the menu key by KeyMode and screen; key repeat.
#include "engine/pad_tests.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/game_state.h"
#include "core/settings.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "platform/events.h"
#include "platform/joystick.h"
#include "shell/frame_state.h"
#include "tests/support/harness.h"
#include "world/field_state.h"

namespace {

class PadTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetInputState();
    InitMouseRegions();
    GameSettings = GameSettingsRecord{};
    KeyMode = kKeyModeKeyMouse;
    SetGameState(kStateField);
    // Joystick mode in these tests is the mode with a controller in hand.
    platform::SetHeadlessJoystickAttached(true);
    InitInput(0x17);
    SetKeyBindingsForKeyMode();
  }
  // One tick with exactly these inputs newly down (everything else up).
  static void TickWith(std::initializer_list<int> keys, bool left = false, bool right = false) {
    for (int i = 0; i < 256; ++i) platform::SetKeyHeld(i, false);
    platform::SetMouseButton(0, false);
    platform::SetMouseButton(1, false);
    RunInputStep(InputStep::WorldMap);  // let everything be found up once
    for (int k : keys) platform::SetKeyHeld(k, true);
    platform::SetMouseButton(0, left);
    platform::SetMouseButton(1, right);
    RunInputStep(InputStep::WorldMap);
  }
};

// The ticks of a hold at which PadRepeat is 1, over a hold of n ticks.
std::vector<int> RepeatTicks(int n) {
  std::vector<int> ticks;
  for (int t = 1; t <= n; ++t) {
    PadLevel.up = 1;
    UpdateKeyRepeat();
    if (PadRepeat.up) ticks.push_back(t);
  }
  return ticks;
}

TEST_F(PadTest, KeyRepeatDelayFollowsKeyWait) {
  struct Case {
    int32_t key_wait;
    std::vector<int> ticks;
  };
  const Case cases[] = {
      {0, {1, 4, 5, 6, 7, 8, 9, 10}},
      {1, {1, 6, 7, 8, 9, 10}},
      {2, {1, 8, 9, 10}},
      {-5, {1, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    ResetKeyRepeat();
    PadLevel = PadState{};
    UpdateKeyRepeat();
    GameSettings.KeyWait = c.key_wait;
    EXPECT_EQ(RepeatTicks(10), c.ticks) << "KeyWait " << c.key_wait;
  }
}

TEST_F(PadTest, ReleaseForOneTickStartsTheCountAgain) {
  GameSettings.KeyWait = 1;
  EXPECT_EQ(RepeatTicks(3), (std::vector<int>{1}));
  PadLevel.up = 0;
  UpdateKeyRepeat();
  EXPECT_EQ(PadRepeat.up, 0);
  EXPECT_EQ(KeyRepeatCount[0], 0u);
  EXPECT_EQ(RepeatTicks(6), (std::vector<int>{1, 6}));
  // Each field keeps its own count: down starts fresh while up is held.
  PadLevel.down = 1;
  UpdateKeyRepeat();
  EXPECT_EQ(PadRepeat.down, 1);
  EXPECT_EQ(PadRepeat.up, 1);  // the seventh tick of the up hold
}

TEST_F(PadTest, RightClickWithButtonOneInOneTick) {
  platform::SetMousePosition(100, 100);
  TickWith({kKeyZ}, false, true);
  EXPECT_EQ(IsDecidePressed(), 1);
  EXPECT_EQ(IsCancelPressed(), 0);
  EXPECT_EQ(IsMenuKeyPressed(), 1);
  // The answers stay the same all tick long.
  EXPECT_EQ(IsDecidePressed(), 1);
  EXPECT_EQ(IsCancelPressed(), 0);
}

TEST_F(PadTest, TestsByKeyModeAndScreen) {
  struct Case {
    int32_t key_mode;
    int32_t state;
    std::vector<int> keys;
    bool left, right;
    int decide, cancel, menu, any;
  };
  const int field = kStateField, title = kStateTitle, mouse = kKeyModeKeyMouse,
            pad = kKeyModeJoystick;
  const Case cases[] = {
      {mouse, field, {kKeyZ}, false, false, 1, 0, 0, 1},
      {mouse, field, {kKeyC}, false, false, 1, 0, 0, 1},
      {mouse, field, {kKeyX}, false, false, 0, 1, 0, 1},
      {mouse, field, {kKeySpace}, false, false, 0, 0, 1, 0},
      {mouse, field, {}, true, false, 1, 0, 0, 0},
      {mouse, field, {}, false, true, 0, 1, 1, 0},
      {mouse, field, {kKeyX}, true, false, 1, 0, 0, 1},
      {mouse, title, {}, false, true, 0, 1, 1, 0},
      // Keyboard buttons in KeyMode 1 (the world map's step reads the joystick, so these run
      // through the keyboard reads by hand below).
      {pad, field, {}, true, true, 0, 0, 0, 0},
      {pad, title, {}, true, false, 1, 0, 0, 0},
      {pad, title, {}, false, true, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    KeyMode = kKeyModeKeyMouse;  // the keyboard and the mouse feed the records
    SetGameState(c.state);
    platform::SetMousePosition(200, 200);
    std::initializer_list<int> none = {};
    if (c.keys.empty())
      TickWith(none, c.left, c.right);
    else
      TickWith({c.keys[0]}, c.left, c.right);
    KeyMode = c.key_mode;
    EXPECT_EQ(IsDecidePressed(), c.decide) << &c - cases;
    EXPECT_EQ(IsCancelPressed(), c.cancel) << &c - cases;
    EXPECT_EQ(IsMenuKeyPressed(), c.menu) << &c - cases;
    EXPECT_EQ(IsAnyButtonPressed(), c.any) << &c - cases;
  }
}

TEST_F(PadTest, AnyButtonOutsideTheTitleOnlyInKeyModeThree) {
  for (int button : {1, 2, 3}) {
    for (int32_t state : {kStateField, kStateTitle}) {
      PadPressed = PadState{};
      PadPressed.button[static_cast<size_t>(button - 1)] = 1;
      SetGameState(state);
      KeyMode = kKeyModeJoystick;
      EXPECT_EQ(IsAnyButtonPressed(), state == kStateTitle ? 1 : 0) << button;
      KeyMode = kKeyModeKeyMouse;
      EXPECT_EQ(IsAnyButtonPressed(), 1) << button;
    }
  }
  PadPressed = PadState{};
  PadPressed.button[5] = 1;  // the menu key is not "any button"
  EXPECT_EQ(IsAnyButtonPressed(), 0);
}

TEST_F(PadTest, ClickOutsideThePictureNeitherDecidesNorCancels) {
  for (auto [x, y] : {std::pair{-1, 100}, std::pair{640, 100}, std::pair{100, 480},
                      std::pair{100, -3}}) {
    platform::SetMousePosition(x, y);
    TickWith({}, true, false);
    EXPECT_EQ(GetMouseButton(3), 1);
    EXPECT_EQ(IsDecidePressed(), 0) << x << "," << y;
    TickWith({}, false, true);
    EXPECT_EQ(IsCancelPressed(), 0) << x << "," << y;
    EXPECT_EQ(IsMenuKeyPressed(), 0) << x << "," << y;
  }
  platform::SetMousePosition(639, 479);
  TickWith({}, true, false);
  EXPECT_EQ(IsDecidePressed(), 1);
}

}  // namespace
