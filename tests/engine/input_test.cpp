// Pad records from the keyboard, the joystick and the mouse through the modes' input steps.
#include "engine/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/settings.h"
#include "engine/mouse_regions.h"
#include "engine/pad_tests.h"
#include "platform/events.h"
#include "platform/joystick.h"
#include "tests/support/harness.h"

namespace {

using platform::JoystickReading;

// The 14 fields of a record in their order, for comparisons with a readable failure.
std::vector<int32_t> Fields(const PadState& p) {
  std::vector<int32_t> v = {p.up, p.down, p.left, p.right};
  v.insert(v.end(), p.button.begin(), p.button.end());
  return v;
}

PadState Pad(int up, int down, int left, int right) {
  PadState p;
  p.up = up;
  p.down = down;
  p.left = left;
  p.right = right;
  return p;
}

PadState Buttons(std::initializer_list<int> held) {
  PadState p;
  for (int n : held) p.button[static_cast<size_t>(n - 1)] = 1;
  return p;
}

class InputTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetInputState();
    InitMouseRegions();
    GameSettings = GameSettingsRecord{};
    GameSettings.KeyWait = 1;
    KeyMode = kKeyModeKeyMouse;
    InitInput(0x17);
    SetKeyBindingsForKeyMode();
  }
  void TearDown() override {
    ResetInputState();
    HeadlessTest::TearDown();
  }
  static void Hold(int code, bool held = true) { platform::SetKeyHeld(code, held); }
  static void Tick(InputStep step = InputStep::Field) { RunInputStep(step); }
  static void Stick(uint32_t x, uint32_t y, uint32_t buttons = 0) {
    JoystickReading r;
    r.x = x;
    r.y = y;
    r.buttons = buttons;
    platform::SetHeadlessJoystickReading(r);
  }
};

TEST_F(InputTest, KeysGiveTheirDirectionsAndDiagonalsGiveTwo) {
  struct Case {
    int key;
    PadState expected;
  };
  const Case cases[] = {
      {kKeyNumpad1, Pad(0, 1, 1, 0)}, {kKeyNumpad3, Pad(0, 1, 0, 1)},
      {kKeyNumpad7, Pad(1, 0, 1, 0)}, {kKeyNumpad9, Pad(1, 0, 0, 1)},
      {kKeyNumpad2, Pad(0, 1, 0, 0)}, {kKeyDown, Pad(0, 1, 0, 0)},
      {kKeyUp, Pad(1, 0, 0, 0)},      {kKeyLeft, Pad(0, 0, 1, 0)},
      {kKeyRight, Pad(0, 0, 0, 1)},   {kKeyZ, Buttons({1})},
      {kKeyReturn, Buttons({1})},     {kKeyEscape, Buttons({2})},
      {kKeyC, Buttons({3})},          {kKeyRightControl, Buttons({4})},
      {kKeySpace, Buttons({6})},      {kKeyS, Buttons({8})},
  };
  for (const Case& c : cases) {
    Hold(c.key);
    Tick();
    EXPECT_EQ(Fields(PadLevel), Fields(c.expected)) << "key " << c.key;
    Hold(c.key, false);
    Tick();
    EXPECT_EQ(Fields(PadLevel), Fields(PadState{})) << "key " << c.key << " released";
  }
}

TEST_F(InputTest, LayoutsBindTheirKeys) {
  struct Case {
    int32_t layout;
    int key;
    PadState expected;
  };
  const Case cases[] = {
      // Layout 1 moves with W, A, S and Z and takes buttons 1-8 from the number pad.
      {1, kKeyW, Pad(1, 0, 0, 0)},        {1, kKeyA, Pad(0, 0, 1, 0)},
      {1, kKeyS, Pad(0, 0, 0, 1)},        {1, kKeyZ, Pad(0, 1, 0, 0)},
      {1, kKeyNumpad1, Buttons({1})},     {1, kKeyNumpad2, Buttons({2})},
      {1, kKeyNumpad3, Buttons({3})},     {1, kKeyNumpad4, Buttons({4})},
      {1, kKeyNumpad6, Buttons({6})},     {1, kKeyNumpad7, Buttons({7})},
      {1, kKeyNumpad8, Buttons({8})},     {1, kKeyUp, Pad(1, 0, 0, 0)},
      {2, kKeyA, Buttons({4})},           {2, kKeyD, Buttons({6})},
      {2, kKeySpace, Buttons({7})},       {2, kKeyLeftControl, Buttons({8})},
      {2, kKeyNumpad1, Pad(0, 1, 1, 0)},  {2, kKeyW, PadState{}},
      {0, kKeyW, Buttons({5})},           {0, kKeyA, Buttons({7})},
  };
  for (const Case& c : cases) {
    GameSettings.KeyConfig = c.layout;
    SetKeyBindingsForKeyMode();
    Hold(c.key);
    Tick();
    EXPECT_EQ(Fields(PadLevel), Fields(c.expected)) << "layout " << c.layout << " key " << c.key;
    Hold(c.key, false);
    Tick();
  }
}

TEST_F(InputTest, LayoutChoiceFollowsKeyModeAndRefusesUnknownLayouts) {
  GameSettings.KeyConfig = 1;
  GameSettings.PadConfig = 2;
  KeyMode = kKeyModeKeyMouse;
  SetKeyBindingsForKeyMode();
  EXPECT_EQ(ActiveKeyBindings().keys, KeyLayouts[1].keys);
  platform::SetHeadlessJoystickAttached(true);
  KeyMode = kKeyModeJoystick;
  SetKeyBindingsForKeyMode();
  EXPECT_EQ(ActiveKeyBindings().keys, KeyLayouts[2].keys);

  // A stored layout number outside 0-2 selects layout 0 and stays stored as it was.
  for (int32_t bad : {3, -1, 255}) {
    GameSettings.PadConfig = bad;
    SetKeyBindings(&KeyLayouts[1]);
    SetKeyBindingsForKeyMode();
    EXPECT_EQ(ActiveKeyBindings().keys, KeyLayouts[0].keys) << bad;
    EXPECT_EQ(GameSettings.PadConfig, bad);
  }
}

TEST_F(InputTest, FirstTableDiffersFromLayoutZeroOnlyWhereItShould) {
  ResetInputState();
  const auto& first = ActiveKeyBindings().keys;
  EXPECT_EQ(first[kInputButton1 + 0], (std::array<int32_t, 2>{kKeyZ, -1}));
  EXPECT_EQ(first[kInputButton1 + 3], (std::array<int32_t, 2>{kKeyLeftControl, -1}));
  EXPECT_EQ(first[kInputButton1 + 4], (std::array<int32_t, 2>{kKeyF1, -1}));
  EXPECT_EQ(first[kInputButton1 + 8], (std::array<int32_t, 2>{kKeyF1, -1}));
  EXPECT_EQ(first[kInputButton1 + 9], (std::array<int32_t, 2>{kKeyF2, -1}));
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 13, 14, 15})
    EXPECT_EQ(first[static_cast<size_t>(i)], KeyLayouts[0].keys[static_cast<size_t>(i)]) << i;
}

TEST_F(InputTest, PressedOnlyOnTheFirstTickOfAHold) {
  std::vector<int32_t> pressed, level;
  // Held for three ticks, up for one, held again for two.
  const bool held[] = {true, true, true, false, true, true};
  for (bool h : held) {
    Hold(kKeyZ, h);
    Tick();
    pressed.push_back(PadPressed.button[0]);
    level.push_back(PadLevel.button[0]);
  }
  EXPECT_EQ(pressed, (std::vector<int32_t>{1, 0, 0, 0, 1, 0}));
  EXPECT_EQ(level, (std::vector<int32_t>{1, 1, 1, 0, 1, 1}));
}

TEST_F(InputTest, EdgeLatchIsSharedAcrossKeyModes) {
  platform::SetHeadlessJoystickAttached(true);
  Stick(32768, 32768);
  InitInput(0x17);
  // Up on the keyboard in KeyMode 3.
  Hold(kKeyUp);
  Tick();
  EXPECT_EQ(PadPressed.up, 1);
  // Switched to the joystick with up held there: the latch the keyboard set keeps it at 0.
  KeyMode = kKeyModeJoystick;
  Stick(32768, 0);
  Tick();
  EXPECT_EQ(PadLevel.up, 1);
  EXPECT_EQ(PadPressed.up, 0);
  Tick();
  EXPECT_EQ(PadPressed.up, 0);
  // Found up once, the next push gives 1.
  Stick(32768, 32768);
  Tick();
  EXPECT_EQ(PadPressed.up, 0);
  Stick(32768, 0);
  Tick();
  EXPECT_EQ(PadPressed.up, 1);
  // And back: the joystick's latch holds the keyboard's edge at 0 while the key is held.
  KeyMode = kKeyModeKeyMouse;
  Tick();
  EXPECT_EQ(PadLevel.up, 1);
  EXPECT_EQ(PadPressed.up, 0);
}

TEST_F(InputTest, JoystickIsJudgedAgainstItsPositionAtStart) {
  struct Case {
    uint32_t x, y;
    PadState expected;
  };
  // Deflected at start: that point is the centre for the whole run.
  const uint32_t cx = 40000, cy = 20000;
  const Case cases[] = {
      {cx, cy, PadState{}},       {cx + 1, cy, Pad(0, 0, 0, 1)}, {cx - 1, cy, Pad(0, 0, 1, 0)},
      {cx, cy + 1, Pad(0, 1, 0, 0)}, {cx, cy - 1, Pad(1, 0, 0, 0)}, {0, 65535, Pad(0, 1, 1, 0)},
      {32768, 32768, Pad(0, 1, 1, 0)},
  };
  platform::SetHeadlessJoystickAttached(true);
  Stick(cx, cy);
  InitInput(0x17);
  ASSERT_EQ(JoystickPresent, 1);
  EXPECT_EQ(JoystickCentre, (std::array<uint32_t, 2>{cx, cy}));
  KeyMode = kKeyModeJoystick;
  for (const Case& c : cases) {
    Stick(c.x, c.y);
    Tick(InputStep::WorldMap);
    EXPECT_EQ(Fields(PadLevel), Fields(c.expected)) << c.x << "," << c.y;
  }
  Stick(cx, cy, 0x3FF | 0x400);  // buttons 1-10 and an eleventh that the record has no room for
  Tick(InputStep::WorldMap);
  PadState all;
  all.button.fill(1);
  EXPECT_EQ(Fields(PadLevel), Fields(all));
}

TEST_F(InputTest, LostJoystickZeroesTheRecord) {
  platform::SetHeadlessJoystickAttached(true);
  Stick(32768, 32768);
  InitInput(0x17);
  KeyMode = kKeyModeJoystick;
  for (bool unplug : {true, false}) {
    Stick(65535, 32768, 1);
    Tick(InputStep::WorldMap);
    ASSERT_EQ(PadLevel.right, 1);
    if (unplug)
      platform::SetHeadlessJoystickAttached(false);
    else
      platform::SetHeadlessJoystickFailing(true);
    PadState level = Pad(1, 1, 1, 1), pressed = Pad(1, 1, 1, 1);
    EXPECT_EQ(ReadPadJoystick(&level), 0);
    EXPECT_EQ(ReadPadJoystickEdge(&pressed), 0);
    EXPECT_EQ(Fields(level), Fields(PadState{}));
    EXPECT_EQ(Fields(pressed), Fields(PadState{}));
    // Through the input steps nobody keeps walking either.
    Tick(InputStep::WorldMap);
    EXPECT_EQ(Fields(PadLevel), Fields(PadState{})) << (unplug ? "unplugged" : "failing");
    Tick(InputStep::Field);
    EXPECT_EQ(Fields(PadLevel), Fields(PadState{}));
    platform::SetHeadlessJoystickAttached(true);
    platform::SetHeadlessJoystickFailing(false);
  }
}

TEST_F(InputTest, JoystickPluggedInLaterIsTakenUpAtItsFirstRead) {
  ASSERT_EQ(JoystickPresent, 0);
  KeyMode = kKeyModeJoystick;
  PadState pad;
  EXPECT_EQ(ReadPadJoystick(&pad), 0);
  platform::SetHeadlessJoystickAttached(true);
  Stick(30000, 30000);
  EXPECT_EQ(ReadPadJoystick(&pad), 1);
  EXPECT_EQ(JoystickPresent, 1);
  EXPECT_EQ(Fields(pad), Fields(PadState{}));
  Stick(30000, 30001);
  EXPECT_EQ(ReadPadJoystick(&pad), 1);
  EXPECT_EQ(Fields(pad), Fields(Pad(0, 1, 0, 0)));
}

TEST_F(InputTest, FieldStepRearrangesJoystickButtonsByPadConfig) {
  platform::SetHeadlessJoystickAttached(true);
  Stick(32768, 32768);
  InitInput(0x17);
  KeyMode = kKeyModeJoystick;
  GameSettings.PadConfig = 1;  // buttons 1 and 3 trade places, and 4 and 6
  Stick(32768, 32768, 0x1);
  Tick(InputStep::Field);
  EXPECT_EQ(Fields(PadLevel), Fields(Buttons({3})));
  EXPECT_EQ(Fields(PadPressed), Fields(Buttons({3})));
  Tick(InputStep::WorldMap);  // the world map takes them as read
  EXPECT_EQ(Fields(PadLevel), Fields(Buttons({1})));
}

TEST_F(InputTest, StepsReadTheMouseAndRepeatAsTheirModesDo) {
  struct Case {
    InputStep step;
    int32_t key_mode;
    bool mouse_read;   // the pointer reaches the hit state
    bool repeat;       // PadRepeat follows PadLevel
    bool snapshot;     // the keyboard snapshot is refreshed
  };
  const Case cases[] = {
      {InputStep::Field, 3, true, true, true},     {InputStep::Field, 1, false, true, true},
      {InputStep::WorldMap, 3, true, true, true},  {InputStep::WorldMap, 1, false, true, false},
      {InputStep::FrontEnd, 3, true, false, true}, {InputStep::FrontEnd, 1, true, false, true},
      {InputStep::Dungeon, 3, true, true, true},   {InputStep::Dungeon, 1, false, true, true},
  };
  platform::SetHeadlessJoystickAttached(true);
  Stick(32768, 32768);
  InitInput(0x17);
  for (const Case& c : cases) {
    KeyMode = c.key_mode;
    int index = static_cast<int>(&c - cases);
    platform::SetMousePosition(100 + index, 100);
    PadRepeat = PadState{};
    Hold(kKeyF5);
    KeyboardSnapshot = {};
    // Up held on whichever device the mode reads.
    Hold(kKeyUp);
    Stick(32768, 0);
    Tick(c.step);
    EXPECT_EQ(MouseHitState.x == 100 + index, c.mouse_read) << index;
    EXPECT_EQ(PadLevel.up, 1) << index;
    EXPECT_EQ(PadRepeat.up, c.repeat ? 1 : 0) << index;
    EXPECT_EQ(IsKeyDown(kKeyF5), c.snapshot ? 1 : 0) << index;
    Hold(kKeyUp, false);
    Stick(32768, 32768);
    Tick(c.step);
  }
}

TEST_F(InputTest, JoystickModeWithoutAControllerReadsTheKeyboardAndMouseUntilOneComes) {
  GameSettings.KeyConfig = 1;  // W moves up
  GameSettings.PadConfig = 2;
  KeyMode = kKeyModeJoystick;  // chosen, and no controller attached
  EXPECT_EQ(KeyModeInForce(), kKeyModeKeyMouse);
  Hold(kKeyW);
  platform::SetMousePosition(123, 45);
  Tick();
  EXPECT_EQ(ActiveKeyBindings().keys, KeyLayouts[1].keys);
  EXPECT_EQ(PadLevel.up, 1);
  EXPECT_EQ(MouseState.x, 123);
  Hold(kKeyW, false);
  Tick();

  // A controller plugged in: it is read, the keys no longer move and the pad's layout is in force.
  platform::SetHeadlessJoystickAttached(true);
  Stick(32768, 32768);
  Tick(InputStep::WorldMap);  // its first read takes its centre
  EXPECT_EQ(KeyModeInForce(), kKeyModeJoystick);
  EXPECT_EQ(ActiveKeyBindings().keys, KeyLayouts[2].keys);
  Hold(kKeyUp);
  Tick(InputStep::WorldMap);
  EXPECT_EQ(PadLevel.up, 0);
  Stick(32768, 0);
  Tick(InputStep::WorldMap);
  EXPECT_EQ(PadLevel.up, 1);

  // Pulled out again: the keyboard (Up still held) takes over, and the choice itself stays.
  Stick(32768, 32768);
  platform::SetHeadlessJoystickAttached(false);
  Tick(InputStep::WorldMap);
  EXPECT_EQ(PadLevel.up, 1);
  EXPECT_EQ(ActiveKeyBindings().keys, KeyLayouts[1].keys);
  EXPECT_EQ(KeyMode, kKeyModeJoystick);
}

TEST_F(InputTest, ModesWithoutAStepLeaveTheRecords) {
  Hold(kKeyUp);
  Tick();
  ASSERT_EQ(PadLevel.up, 1);
  Hold(kKeyUp, false);
  Hold(kKeyDown);
  for (int32_t mode : {0, 2, 4, -1}) {
    KeyMode = mode;
    Tick();
    EXPECT_EQ(Fields(PadLevel), Fields(Pad(1, 0, 0, 0))) << mode;
  }
}

TEST_F(InputTest, KeyModeNames) {
  EXPECT_EQ(KeyModeName(0), "KEYBORAD");
  EXPECT_EQ(KeyModeName(1), "JOYSTICK");
  EXPECT_EQ(KeyModeName(2), "MOUSE");
  EXPECT_EQ(KeyModeName(3), "KEYMOUSE");
  EXPECT_TRUE(KeyModeName(4).empty());
  EXPECT_TRUE(KeyModeName(-1).empty());
}

TEST_F(InputTest, SnapshotAndLiveKeyState) {
  Hold(kKeyF9);
  EXPECT_EQ(IsKeyHeldNow(kKeyF9), 1);
  EXPECT_EQ(IsKeyDown(kKeyF9), 0);  // not in the snapshot until it is read
  ReadKeyboardSnapshot();
  EXPECT_EQ(IsKeyDown(kKeyF9), 1);
  KeyboardSnapshot[kKeyF9] = 0x81;  // only exactly 0x80 counts as down
  EXPECT_EQ(IsKeyDown(kKeyF9), 0);
  for (int32_t bad : {-1, 256, 100000}) {
    EXPECT_EQ(IsKeyDown(bad), 0);
    EXPECT_EQ(IsKeyHeldNow(bad), 0);
  }
  // Without the keyboard device the reads do nothing.
  ResetInputState();
  InitInput(kInputMouse);
  ReadKeyboardSnapshot();
  EXPECT_EQ(IsKeyDown(kKeyF9), 0);
  PadState pad = Pad(0, 0, 0, 1);
  ReadPadKeyboard(&pad);
  EXPECT_EQ(Fields(pad), Fields(Pad(0, 0, 0, 1)));
}

TEST_F(InputTest, StartLeavesTheMouseRecordForTheFirstTick) {
  // A button already down as the devices open is a click at the first read, like any other.
  ResetInputState();
  platform::SetMousePosition(200, 150);
  platform::SetMouseButton(0, true);
  InitInput(0x17);
  EXPECT_EQ(MouseState.x, 0);
  EXPECT_EQ(MouseState.y, 0);
  EXPECT_EQ(MouseState.left.held, 0);
  UpdateMouse();
  EXPECT_EQ(GetMouseButton(1), 1);
  EXPECT_EQ(GetMouseButton(3), 1);
  EXPECT_EQ(MouseState.x, 200);
  EXPECT_EQ(MouseState.y, 150);
  UpdateMouse();
  EXPECT_EQ(GetMouseButton(3), 0);
}

TEST_F(InputTest, MouseButtonsHeldPressedReleased) {
  struct Step {
    bool left, right;
    std::array<int32_t, 6> expected;  // GetMouseButton 0-5
  };
  const Step steps[] = {
      {true, false, {0, 1, 0, 1, 0, 0}},
      {true, true, {1, 1, 1, 0, 0, 0}},
      {false, true, {1, 0, 0, 0, 0, 1}},
      {false, false, {0, 0, 0, 0, 1, 0}},
      {false, false, {0, 0, 0, 0, 0, 0}},
  };
  for (const Step& s : steps) {
    platform::SetMouseButton(0, s.left);
    platform::SetMouseButton(1, s.right);
    UpdateMouse();
    std::array<int32_t, 6> got{};
    for (int16_t i = 0; i < 6; ++i) got[static_cast<size_t>(i)] = GetMouseButton(i);
    EXPECT_EQ(got, s.expected);
  }
  EXPECT_EQ(GetMouseButton(6), 0);
  EXPECT_EQ(GetMouseButton(-1), 0);
  // A tap that goes down and up between two reads still counts as one click.
  platform::SetMouseButton(1, true);
  platform::SetMouseButton(1, false);
  UpdateMouse();
  EXPECT_EQ(GetMouseButton(2), 1);
  UpdateMouse();
  EXPECT_EQ(GetMouseButton(2), 0);
  EXPECT_EQ(GetMouseButton(4), 1);
  UpdateMouse();
  EXPECT_EQ(GetMouseButton(4), 0);
  platform::SetMousePosition(-40, 700);
  UpdateMouse();
  int16_t x = 0, y = 0;
  GetMousePos(&x, &y);
  EXPECT_EQ(x, -40);
  EXPECT_EQ(y, 700);
}

}  // namespace
