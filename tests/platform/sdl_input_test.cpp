// The SDL backend's side of input: SDL events reach the keyboard state by PC scan code and the
// mouse in game coordinates, and from there the pad records. Runs on the display in DISPLAY
// (an X server, Xvfb included) or, without one, on SDL's offscreen video driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/settings.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/pad_tests.h"
#include "platform/backend.h"
#include "platform/events.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/video.h"
#include "tests/platform/sdl_test_window.h"

namespace {

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = OpenSdlTestWindow("vostrim input test");
    if (!window_) GTEST_SKIP() << "no SDL video driver";
    Drain();
    for (int i = 0; i < 256; ++i) platform::SetKeyHeld(i, false);
    ResetInputState();
    InitMouseRegions();
    GameSettings = GameSettingsRecord{};
    KeyMode = kKeyModeKeyMouse;
    InitInput(0x17);
    SetKeyBindingsForKeyMode();
  }
  void TearDown() override {
    ResetInputState();
    CloseSdlTestWindow();
  }
  // Lets the backend take every waiting event, as the message loop does between frames.
  // (A pass that ends a poll cycle takes no event, so passes go on while events wait.)
  static void Drain() {
    platform::Event e;
    for (int pass = 0; pass < 1000 && platform::EventPending(); ++pass) platform::PollEvent(e);
  }
  void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }
  void Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window_);
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  void Button(Uint8 button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window_);
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  SDL_Window* window_ = nullptr;
};

// After an idle pass that met no event, the message loop finds nothing waiting and goes on to its
// frame. Events that do arrive meanwhile are taken; the test needs a few passes without any.
TEST_F(SdlInputTest, AnIdlePassThatTakesNoEventLeavesNoneWaiting) {
  int quiet = 0;
  for (int pass = 0; pass < 50 && quiet < 3; ++pass) {
    Drain();
    platform::IdlePass();
    if (!platform::EventPending()) {
      ++quiet;
      continue;
    }
    platform::Event e;
    platform::PollEvent(e);
  }
  EXPECT_EQ(quiet, 3);
}

// The idle pass's wait leaves SDL's end-of-cycle marker queued: a key pushed behind it is still
// taken by the first poll.
TEST_F(SdlInputTest, AnEventBehindAnEndedPollCycleIsTakenAtOnce) {
  Drain();
  platform::IdlePass();  // leaves SDL's marker queued
  Key(SDL_SCANCODE_A, true);
  ASSERT_TRUE(platform::EventPending());
  platform::Event e;
  ASSERT_TRUE(platform::PollEvent(e));
  EXPECT_EQ(e.kind, platform::EventKind::KeyDown);
  EXPECT_EQ(e.code, 0x1E);  // the PC scan code of A
  Key(SDL_SCANCODE_A, false);
  Drain();
}

TEST_F(SdlInputTest, ArrowKeysReachThePadRecords) {
  struct Case {
    SDL_Scancode key;
    int up, down, left, right;
  };
  const Case cases[] = {
      {SDL_SCANCODE_UP, 1, 0, 0, 0},   {SDL_SCANCODE_DOWN, 0, 1, 0, 0},
      {SDL_SCANCODE_LEFT, 0, 0, 1, 0}, {SDL_SCANCODE_RIGHT, 0, 0, 0, 1},
      {SDL_SCANCODE_KP_1, 0, 1, 1, 0}, {SDL_SCANCODE_KP_9, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    Key(c.key, true);
    Drain();
    RunInputStep(InputStep::Field);
    EXPECT_EQ((std::array<int, 4>{PadLevel.up, PadLevel.down, PadLevel.left, PadLevel.right}),
              (std::array<int, 4>{c.up, c.down, c.left, c.right}))
        << SDL_GetScancodeName(c.key);
    EXPECT_EQ(PadPressed.up + PadPressed.down + PadPressed.left + PadPressed.right,
              c.up + c.down + c.left + c.right);
    Key(c.key, false);
    Drain();
    RunInputStep(InputStep::Field);
    EXPECT_EQ(PadLevel.up + PadLevel.down + PadLevel.left + PadLevel.right, 0);
  }
  Key(SDL_SCANCODE_RETURN, true);
  Drain();
  RunInputStep(InputStep::Field);
  EXPECT_EQ(IsDecidePressed(), 1);
}

TEST_F(SdlInputTest, MouseReachesTheRecordsInGameCoordinates) {
  Motion(100, 50);
  Drain();
  RunInputStep(InputStep::Field);
  uint16_t x = 0, y = 0;
  GetMouseScreenPos(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  Button(SDL_BUTTON_LEFT, true, 100, 50);
  Drain();
  RunInputStep(InputStep::Field);
  EXPECT_EQ(GetMouseButton(3), 1);
  EXPECT_EQ(IsDecidePressed(), 1);
  Button(SDL_BUTTON_LEFT, false, 100, 50);
  Button(SDL_BUTTON_RIGHT, true, 100, 50);
  Drain();
  RunInputStep(InputStep::Field);
  EXPECT_EQ(GetMouseButton(5), 1);  // left released
  EXPECT_EQ(IsCancelPressed(), 1);
  EXPECT_EQ(IsMenuKeyPressed(), 1);

  // A window twice the size (and a little wider) shows the picture scaled by 2 in its middle:
  // the pointer still arrives in 640x480 coordinates, and beside the picture it lies outside.
  SDL_SetWindowSize(window_, 1400, 960);
  Drain();
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w != 1400 || h != 960) GTEST_SKIP() << "the video driver keeps the window at " << w << "x" << h;
  Motion(60 + 2 * 320, 2 * 240);
  Drain();
  EXPECT_EQ(platform::Mouse().x, 320);
  EXPECT_EQ(platform::Mouse().y, 240);
  Motion(10, 2 * 100);
  Drain();
  EXPECT_LT(platform::Mouse().x, 0);
  RunInputStep(InputStep::Field);
  Button(SDL_BUTTON_LEFT, true, 10, 200);
  Drain();
  RunInputStep(InputStep::Field);
  EXPECT_EQ(GetMouseButton(3), 1);
  EXPECT_EQ(IsDecidePressed(), 0);  // a click beside the picture decides nothing
}

TEST(SdlKeys, EveryKeypadKeyHasItsScanCode) {
  struct Case {
    SDL_Scancode sdl;
    int pc;
  };
  const Case cases[] = {
      {SDL_SCANCODE_KP_0, 0x52},      {SDL_SCANCODE_KP_1, 0x4F},     {SDL_SCANCODE_KP_2, 0x50},
      {SDL_SCANCODE_KP_3, 0x51},      {SDL_SCANCODE_KP_4, 0x4B},     {SDL_SCANCODE_KP_5, 0x4C},
      {SDL_SCANCODE_KP_6, 0x4D},      {SDL_SCANCODE_KP_7, 0x47},     {SDL_SCANCODE_KP_8, 0x48},
      {SDL_SCANCODE_KP_9, 0x49},      {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_KP_ENTER, 0x9C},
      {SDL_SCANCODE_KP_PLUS, 0x4E},   {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_MULTIPLY, 0x37},
      {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_KP_EQUALS, 0x8D}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
      {SDL_SCANCODE_LSHIFT, 0x2A},    {SDL_SCANCODE_RSHIFT, 0x36},   {SDL_SCANCODE_F1, 0x3B},
      {SDL_SCANCODE_F9, 0x43},        {SDL_SCANCODE_F12, 0x58},      {SDL_SCANCODE_HOME, 0xC7},
      {SDL_SCANCODE_END, 0xCF},       {SDL_SCANCODE_1, 0x02},        {SDL_SCANCODE_4, 0x05},
      {SDL_SCANCODE_RCTRL, 0x9D},     {SDL_SCANCODE_NONUSHASH, 0x2B},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::sdl::PcScanCodeFromSdl(c.sdl), c.pc) << SDL_GetScancodeName(c.sdl);
  EXPECT_EQ(platform::sdl::PcScanCodeFromSdl(SDL_SCANCODE_UNKNOWN), -1);
  EXPECT_EQ(platform::sdl::PcScanCodeFromSdl(-1), -1);
  EXPECT_EQ(platform::sdl::PcScanCodeFromSdl(SDL_NUM_SCANCODES), -1);
  // Every letter and every key of the number row and the function row has one.
  for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_F12; ++s)
    EXPECT_NE(platform::sdl::PcScanCodeFromSdl(s), -1) << SDL_GetScancodeName(SDL_Scancode(s));
  for (int s = SDL_SCANCODE_KP_DIVIDE; s <= SDL_SCANCODE_KP_PERIOD; ++s)
    EXPECT_NE(platform::sdl::PcScanCodeFromSdl(s), -1) << SDL_GetScancodeName(SDL_Scancode(s));
}

}  // namespace
