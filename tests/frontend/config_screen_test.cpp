#include <gtest/gtest.h>

#include "engine/mouse_regions.h"
#include "frontend/config_screen.h"
#include "platform/joystick.h"
#include "shell/game_reset.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

using namespace frontend_test;

class ConfigTest : public FrontEndTest {
 protected:
  // From the title menu into the configuration screen until it takes input.
  void OpenFromTitle() {
    EnterTitleMenu();
    SelectTitleItem(2);
    Tap(kKeyEnter);
    ASSERT_EQ(SequenceState.step, kTitleConfigScreen);
    ASSERT_TRUE(RunUntil([] { return SubScreenInputAllowed(); }, 2000));
  }
  int32_t Cursor() const { return SubScreenState.sub_cursor; }
  void Closed() {
    ASSERT_TRUE(RunUntil([] { return SubScreenState.active == 0; }, 2000));
    EXPECT_EQ(SequenceState.step, kTitleMenuStep);
  }
  static uint32_t Stored(const char* name) {
    uint32_t value = 0, size = 4;
    EXPECT_EQ(ReadRegistryValue(name, &value, &size), 0) << name;
    return value;
  }
};

TEST_F(ConfigTest, TheScreenStartsFromTheStoredDefaults) {
  OpenFromTitle();
  // Nothing stored yet: the defaults 1, 1, 0, 0, 0, 0, 1, 1 and keyboard-and-mouse mode.
  const GameSettingsRecord& w = SubScreenState.working_settings;
  EXPECT_EQ(w.MessageWait, 1);
  EXPECT_EQ(w.KeyWait, 1);
  EXPECT_EQ(w.EffectSkip, 0);
  EXPECT_EQ(w.FrameSkip, 0);
  EXPECT_EQ(w.KeyConfig, 0);
  EXPECT_EQ(w.PadConfig, 0);
  EXPECT_EQ(w.VoiceSwitch, 1);
  EXPECT_EQ(w.MusicSwitch, 1);
  EXPECT_EQ(SubScreenState.working_key_mode, 3);
}

// The surface's pixels of rows [top, bottom) from x on, w wide, differ somewhere.
bool BandsDiffer(const platform::Surface& a, const platform::Surface& b, int32_t x, int32_t w,
                 int32_t top, int32_t bottom) {
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t i = x; i < x + w; ++i) {
      const size_t at = static_cast<size_t>(y) * a.pitch_pixels + i;
      if (a.pixels[at] != b.pixels[at]) return true;
    }
  return false;
}

TEST_F(ConfigTest, JoystickModeWithoutAControllerAnswersTheKeysAndSaysSo) {
  KeyMode = kKeyModeJoystick;  // kept from an earlier start; no controller attached
  OpenFromTitle();             // the title's cursor followed the arrows, Enter opened the screen
  Tap(kArrowUp);
  EXPECT_EQ(Cursor(), 0);
  Tap(kArrowDown);
  EXPECT_EQ(Cursor(), 5);  // row 1, column 2 - FrameSkip 0
  const platform::Surface without = platform::LastPresentedFrame();
  // With a controller the note under the help (its fourth line, from (48, 428)) goes away;
  // the three lines of the help above it stay as they were.
  platform::SetHeadlessJoystickAttached(true);
  Pass();
  Pass();
  const platform::Surface with = platform::LastPresentedFrame();
  EXPECT_TRUE(BandsDiffer(without, with, 48, 16, 428, 444));
  EXPECT_FALSE(BandsDiffer(without, with, 48, 540, 356, 424));
  platform::SetHeadlessJoystickAttached(false);
  Tap(kKeyEsc);
  Closed();
  EXPECT_EQ(KeyMode, kKeyModeJoystick);  // the choice is kept
}

TEST_F(ConfigTest, TheCursorMovesOverTheRowsAsTheirValuesSay) {
  GameSettings.FrameSkip = 2;
  OpenFromTitle();
  Tap(kArrowUp);
  EXPECT_EQ(Cursor(), 0);  // row 0, the EffectSkip column
  Tap(kArrowDown);
  EXPECT_EQ(Cursor(), 3);  // row 1, column 2 - FrameSkip = 0
  for (int i = 0; i < 6; ++i) Tap(kArrowDown);
  EXPECT_EQ(Cursor(), kConfigKeyLayout);  // row 7 in keyboard mode
  Tap(kArrowDown);
  EXPECT_EQ(Cursor(), kConfigCancel);
  const int32_t expected_left[] = {kConfigOk, kConfigDefaults, kConfigDefaults};
  for (int32_t expected : expected_left) {
    Tap(kArrowLeft);
    EXPECT_EQ(Cursor(), expected);
  }
  Tap(kArrowUp);
  Tap(kArrowUp);
  EXPECT_EQ(Cursor(), 18);  // row 6, keyboard and mouse
  Tap(kArrowRight);
  EXPECT_EQ(Cursor(), 19);
  Tap(kKeyEnter);  // joystick mode in the working copy
  EXPECT_EQ(SubScreenState.working_key_mode, 1);
  EXPECT_EQ(KeyMode, 3);
  Tap(kArrowDown);
  EXPECT_EQ(Cursor(), kConfigPadLayout);
}

TEST_F(ConfigTest, DefaultsThenCancelKeepsTheSettingsAndDefaultsThenOkStoresThem) {
  GameSettings.MessageWait = 2;
  GameSettings.FrameSkip = 1;
  OpenFromTitle();
  for (int i = 0; i < 9; ++i) Tap(kArrowDown);
  Tap(kArrowLeft);
  Tap(kArrowLeft);
  ASSERT_EQ(Cursor(), kConfigDefaults);
  Tap(kKeyEnter);
  EXPECT_EQ(SubScreenState.working_settings.MessageWait, 1);
  Tap(kKeyEsc);
  Closed();
  EXPECT_EQ(GameSettings.MessageWait, 2);
  EXPECT_EQ(GameSettings.FrameSkip, 1);

  SelectTitleItem(2);
  Tap(kKeyEnter);
  ASSERT_TRUE(RunUntil([] { return SubScreenInputAllowed(); }, 2000));
  for (int i = 0; i < 9; ++i) Tap(kArrowDown);
  Tap(kArrowLeft);
  Tap(kArrowLeft);
  Tap(kKeyEnter);
  Tap(kArrowRight);
  ASSERT_EQ(Cursor(), kConfigOk);
  Tap(kKeyEnter);
  Closed();
  EXPECT_EQ(GameSettings.MessageWait, 1);
  EXPECT_EQ(GameSettings.FrameSkip, 0);
  EXPECT_EQ(Stored("MessageWait"), 1u);
  EXPECT_EQ(Stored("FrameSkip"), 0u);
  EXPECT_EQ(Stored("KeyMode"), 3u);
}

TEST_F(ConfigTest, SettingsSavedWithOkAreReadAgainOnTheNextStart) {
  OpenFromTitle();
  Tap(kArrowDown);
  EXPECT_EQ(Cursor(), 5);  // row 1, FrameSkip 0 in column 2
  Tap(kArrowDown);
  EXPECT_EQ(Cursor(), 7);  // row 2, MessageWait 1
  Tap(kArrowRight);
  Tap(kKeyEnter);
  EXPECT_EQ(SubScreenState.working_settings.MessageWait, 2);
  for (int i = 0; i < 6; ++i) Tap(kArrowDown);
  Tap(kArrowLeft);
  ASSERT_EQ(Cursor(), kConfigOk);
  Tap(kKeyEnter);
  Closed();
  EXPECT_EQ(GameSettings.MessageWait, 2);

  ShutdownGame();
  ResetGame(GameReset::kProgramStart);
  RunGameFrame();  // a new start loads the settings
  EXPECT_EQ(GameSettings.MessageWait, 2);
  EXPECT_EQ(GameSettings.KeyWait, 1);
}

TEST_F(ConfigTest, WithEffectSkipTheWindowsShowAtOnceAndInputComesOnTheSecondTick) {
  GameSettings.EffectSkip = 1;
  EnterTitleMenu();
  OpenConfigScreen();
  ConfigScreen();  // the open step
  ASSERT_EQ(SubScreenState.step, 1);
  ConfigScreen();  // first run tick: fully open, waiting to be composed
  EXPECT_EQ(SubScreenState.open_counter, 8);
  EXPECT_EQ(SubScreenState.compose_pending, 1);
  EXPECT_EQ(IsSubScreenBackdropShown(), 1);
  DrawConfigScreenOnStage();  // composes
  EXPECT_EQ(SubScreenState.compose_pending, 0);
  EXPECT_FALSE(SubScreenInputAllowed());
  ConfigScreen();
  EXPECT_TRUE(SubScreenInputAllowed());
  EXPECT_EQ(IsSubScreenBackdropShown(), 0);
}

TEST_F(ConfigTest, TheWindowsSlideAlongTheCurveAndTheBackdropShowsWhileTheyMove) {
  const int32_t expected[9] = {0, 4, 12, 24, 40, 60, 84, 112, 144};
  for (size_t k = 0; k < 9; ++k) EXPECT_EQ(OpenCurve[k], expected[k]);
  SubScreenState.close_mark = 0;
  const struct {
    int32_t counter;
    int32_t slide;  // window 1's displacement of 408
    int32_t shown;
  } cases[] = {{0, 408, 9}, {1, 408 * 112 / 144, 8}, {4, 408 * 40 / 144, 5},
               {8, 0, 1},   {9, 0, 0},               {30, 0, 0}};
  for (const auto& c : cases) {
    SubScreenState.open_counter = c.counter;
    EXPECT_EQ(SubScreenSlide(408), c.slide) << c.counter;
    EXPECT_EQ(IsSubScreenBackdropShown(), c.shown) << c.counter;
  }
  // Closing from counter 20: three ticks later five of the eight slide steps remain open.
  SubScreenState.close_mark = 20;
  SubScreenState.open_counter = 23;
  EXPECT_EQ(SubScreenSlide(408), 408 * 24 / 144);
}

}  // namespace

namespace {

using namespace frontend_test;

// During play the configuration screen runs inside the play mode's tick; here its steps are
// called directly with the pad records a tick would have read.
class ConfigDuringPlayTest : public FrontEndTest {
 protected:
  void OpenInPlay(int32_t key_mode) {
    SetGameState(kStateField);
    KeyMode = key_mode;
    OpenConfigScreen();
    PadPressed = PadState{};
    for (int i = 0; i < 20 && !SubScreenInputAllowed(); ++i) {
      ConfigScreen();
      DrawConfigScreenOnStage();
    }
    ASSERT_TRUE(SubScreenInputAllowed());
  }
  void Press(int32_t PadState::*direction) {
    PadPressed = PadState{};
    PadPressed.*direction = 1;
    ConfigScreen();
    PadPressed = PadState{};
  }
};

TEST_F(ConfigDuringPlayTest, InJoystickModeTheMouseNeitherMovesTheCursorNorIsMovedByTheKeys) {
  platform::SetHeadlessJoystickAttached(true);
  platform::SetMousePosition(5, 5);
  OpenInPlay(kKeyModeJoystick);
  EXPECT_EQ(SubScreenState.sub_cursor, 0);  // not the region under the pointer (none)
  MouseHitState.hovered = 13;  // as if the pointer lay on the voice "off" cell
  ConfigScreen();
  EXPECT_EQ(SubScreenState.sub_cursor, 0);
  Press(&PadState::down);
  EXPECT_EQ(SubScreenState.sub_cursor, 5);  // row 1, FrameSkip 0 in column 2
  const platform::MouseState& pointer = platform::Mouse();
  EXPECT_EQ(pointer.x, 5);
  EXPECT_EQ(pointer.y, 5);
}

TEST_F(ConfigDuringPlayTest, InJoystickModeWithoutAControllerThePointerMovesTheCursor) {
  OpenInPlay(kKeyModeJoystick);
  MouseHitState.hovered = 13;  // the pointer on the voice "off" cell
  ConfigScreen();
  EXPECT_EQ(SubScreenState.sub_cursor, 13);
}

TEST_F(ConfigDuringPlayTest, InKeyboardModeTheKeysMoveThePointerOntoTheCell) {
  OpenInPlay(kKeyModeKeyMouse);
  Press(&PadState::down);
  Press(&PadState::down);
  ASSERT_EQ(SubScreenState.sub_cursor, 7);
  // Cell 7 is (364, 132, 48, 24): its bottom-left pixel.
  const platform::MouseState& pointer = platform::Mouse();
  EXPECT_EQ(pointer.x, 364);
  EXPECT_EQ(pointer.y, 155);
}

}  // namespace
