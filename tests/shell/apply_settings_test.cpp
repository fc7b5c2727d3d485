// Putting the settings into effect after the configuration screen: saved, the cursor, the key
// layout and the music.
#include "shell/apply_settings.h"

#include <gtest/gtest.h>

#include "core/game_state.h"
#include "core/settings.h"
#include "engine/input.h"
#include "engine/software_cursor.h"
#include "engine/sound_front.h"
#include "platform/joystick.h"
#include "platform/settings_store.h"
#include "shell/frame_state.h"
#include "tests/support/harness.h"

namespace {

class ApplySettingsTest : public testing_support::HeadlessTest {
 protected:
  // One value in the store; -100 when it cannot be read.
  static int32_t Stored(const char* name) {
    uint32_t value = 0;
    auto r = platform::ReadSetting(kSettingsKeyPath, name, &value);
    return r == platform::SettingRead::Ok ? static_cast<int32_t>(value) : -100;
  }
};

TEST_F(ApplySettingsTest, ApplySettingsPutsCursorAndLayoutIntoEffect) {
  struct Case {
    int32_t key_mode;
    int32_t state;
    int32_t key_config, pad_config;
    uint32_t cursor_shown;
    int layout;
  };
  const Case cases[] = {
      {3, kStateField, 1, 2, 1, 1},
      {3, kStateTitle, 2, 1, 1, 2},
      {1, kStateTitle, 1, 2, 1, 2},
      {1, kStateField, 1, 2, 0, 2},
      {1, kStateField, 0, 7, 0, 0},  // an unknown layout number selects layout 0
      {3, kStateField, -2, 1, 1, 0},
  };
  platform::SetHeadlessJoystickAttached(true);  // joystick mode with a controller in hand
  for (const Case& c : cases) {
    KeyMode = c.key_mode;
    SetGameState(c.state);
    GameSettings.KeyConfig = c.key_config;
    GameSettings.PadConfig = c.pad_config;
    ShowCursorSprite(c.cursor_shown ? 0 : 1);
    ApplySettings();
    EXPECT_EQ(CursorVisible, c.cursor_shown) << &c - cases;
    EXPECT_EQ(ActiveKeyBindings().keys, KeyLayouts[static_cast<size_t>(c.layout)].keys)
        << &c - cases;
    // Saved as they stand, out-of-range numbers included.
    EXPECT_EQ(Stored("KeyConfig"), c.key_config);
    EXPECT_EQ(Stored("PadConfig"), c.pad_config);
    EXPECT_EQ(Stored("KeyMode"), c.key_mode);
  }
  // Without a controller joystick mode is put into effect as keyboard-and-mouse mode (the
  // pointer shown, the keyboard's layout), and stored as chosen.
  platform::SetHeadlessJoystickAttached(false);
  KeyMode = 1;
  SetGameState(kStateField);
  GameSettings.KeyConfig = 1;
  GameSettings.PadConfig = 2;
  ShowCursorSprite(0);
  ApplySettings();
  EXPECT_EQ(CursorVisible, 1u);
  EXPECT_EQ(ActiveKeyBindings().keys, KeyLayouts[1].keys);
  EXPECT_EQ(Stored("KeyMode"), 1);
}

TEST_F(ApplySettingsTest, ApplySettingsStopsTheMusicWhenSwitchedOff) {
  CurrentBgm = 7;  // a piece is playing
  GameSettings.MusicSwitch = 0;
  ApplySettings();
  EXPECT_EQ(CurrentBgm, -1);
  // Switched on again with nothing playing, the remembered music is not started by itself.
  GameSettings.MusicSwitch = 1;
  ApplySettings();
  EXPECT_EQ(CurrentBgm, -1);
}

}  // namespace
