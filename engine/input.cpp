#include "engine/input.h"

#include <algorithm>

#include "core/state_registry.h"
#include "engine/mouse_regions.h"
#include "engine/pad_tests.h"
#include "platform/events.h"
#include "platform/joystick.h"


PadState PadLevel;
PadState PadPressed;
PadState PadRepeat;
std::array<int32_t, 14> PadEdgeLatch{};

int32_t KeyboardReady = 0;
int32_t MouseReady = 0;
int32_t JoystickPresent = 0;
std::array<uint32_t, 2> JoystickCentre{};
std::array<uint8_t, 256> KeyboardSnapshot{};
MouseStateRecord MouseState;

namespace {

constexpr int32_t N = kKeyNone;

// clang-format off
constexpr KeyBindings kLayout0 = {{{
    {80, 208}, {79, N}, {75, 203}, {71, N}, {72, 200}, {73, N}, {77, 205}, {81, N},
    {44, 28}, {45, 1}, {46, N}, {29, 157}, {17, N}, {57, N}, {30, N}, {31, N}, {N, N}, {N, N},
}}};
constexpr KeyBindings kLayout1 = {{{
    {44, 208}, {N, N}, {30, 203}, {N, N}, {17, 200}, {N, N}, {31, 205}, {N, N},
    {79, 28}, {80, 1}, {81, N}, {75, N}, {N, N}, {77, N}, {71, N}, {72, N}, {N, N}, {N, N},
}}};
constexpr KeyBindings kLayout2 = {{{
    {80, 208}, {79, N}, {75, 203}, {71, N}, {72, 200}, {73, N}, {77, 205}, {81, N},
    {44, 28}, {45, 1}, {46, N}, {30, N}, {N, N}, {32, N}, {57, N}, {29, N}, {N, N}, {N, N},
}}};
// What the active table holds before any layout is applied; every mode applies one before it
// reads the keyboard, so this is never in force during play.
constexpr KeyBindings kFirstBindings = {{{
    {80, 208}, {79, N}, {75, 203}, {71, N}, {72, 200}, {73, N}, {77, 205}, {81, N},
    {44, N}, {45, 1}, {46, N}, {29, N}, {59, N}, {57, N}, {30, N}, {31, N}, {59, N}, {60, N},
}}};
// clang-format on

// The mask bits of each logical input; a diagonal sets both of its directions.
constexpr std::array<uint32_t, kLogicalInputCount> kInputBits = {
    kMaskDown,           kMaskDown | kMaskLeft, kMaskLeft,  kMaskUp | kMaskLeft,
    kMaskUp,             kMaskUp | kMaskRight,  kMaskRight, kMaskDown | kMaskRight,
    0x001, 0x002, 0x004, 0x008, 0x010, 0x020, 0x040, 0x080, 0x100, 0x200,
};

KeyBindings g_active = kFirstBindings;
bool g_input_created = false;
// Joystick mode was read as keyboard-and-mouse mode at the last input step.
bool g_without_controller = false;
[[maybe_unused]] const bool kStateListed =
    ListProgramState(JoystickCentre, JoystickPresent, KeyboardReady, KeyboardSnapshot, MouseReady,
                     MouseState, PadEdgeLatch, PadLevel, PadPressed, PadRepeat, g_input_created,
                     g_active, g_without_controller);

// The 14 fields of a pad record in their order: up, down, left, right, buttons 1-10.
int32_t& Field(PadState& pad, int i) {
  switch (i) {
    case 0: return pad.up;
    case 1: return pad.down;
    case 2: return pad.left;
    case 3: return pad.right;
    default: return pad.button[static_cast<size_t>(i - 4)];
  }
}

PadState PadFromMask(uint32_t mask) {
  PadState pad;
  pad.up = (mask & kMaskUp) ? 1 : 0;
  pad.down = (mask & kMaskDown) ? 1 : 0;
  pad.left = (mask & kMaskLeft) ? 1 : 0;
  pad.right = (mask & kMaskRight) ? 1 : 0;
  for (int n = 0; n < 10; ++n) pad.button[static_cast<size_t>(n)] = (mask >> n) & 1;
  return pad;
}

// A field is 1 at the first read that finds its input down; the input must be found up once
// before it can give 1 again. A field whose input is up and unlatched is left as it was.
void PassThroughLatch(PadState held, PadState* out) {
  for (int i = 0; i < 14; ++i) {
    int32_t h = Field(held, i);
    int32_t& latch = PadEdgeLatch[static_cast<size_t>(i)];
    if (latch) {
      Field(*out, i) = 0;
      if (!h) latch = 0;
    } else if (h) {
      latch = 1;
      Field(*out, i) = 1;
    }
  }
}

// One position read of joystick 0 as a held record; false when nothing could be read.
bool ReadJoystickHeld(PadState* held) {
  platform::JoystickReading reading;
  if (!JoystickPresent) {
    // A controller plugged in after the start is taken up at its first read: its position then
    // is its centre, as the start's probe would have made it.
    if (!platform::ReadJoystick(&reading)) return false;
    JoystickCentre = {reading.x, reading.y};
    JoystickPresent = 1;
  } else if (!platform::ReadJoystick(&reading)) {
    return false;
  }
  int32_t dx = static_cast<int32_t>(reading.x - JoystickCentre[0]);
  int32_t dy = static_cast<int32_t>(reading.y - JoystickCentre[1]);
  PadState pad;
  pad.left = dx < 0;
  pad.right = dx > 0;
  pad.up = dy < 0;
  pad.down = dy > 0;
  for (int n = 0; n < 10; ++n) pad.button[static_cast<size_t>(n)] = (reading.buttons >> n) & 1;
  *held = pad;
  return true;
}

}  // namespace

const std::array<KeyBindings, 3> KeyLayouts = {kLayout0, kLayout1, kLayout2};

std::string_view KeyModeName(int32_t mode) {
  static constexpr std::array<std::string_view, 4> kNames = {"KEYBORAD", "JOYSTICK", "MOUSE",
                                                             "KEYMOUSE"};
  if (mode < 0 || mode > 3) return {};
  return kNames[static_cast<size_t>(mode)];
}

const KeyBindings& KeyLayoutAt(int32_t index) {
  if (index < 0 || index > 2) return KeyLayouts[0];
  return KeyLayouts[static_cast<size_t>(index)];
}

int32_t KeyModeInForce() {
  if (KeyMode == kKeyModeJoystick && !platform::JoystickAttached()) return kKeyModeKeyMouse;
  return KeyMode;
}

void SetKeyBindingsForKeyMode() {
  SetKeyBindings(&KeyLayoutAt(KeyModeInForce() == kKeyModeKeyMouse ? GameSettings.KeyConfig
                                                                   : GameSettings.PadConfig));
}

int32_t InitInput(uint32_t devices) {
  g_input_created = true;
  KeyboardReady = (devices & kInputKeyboard) ? 1 : 0;
  // Opening the mouse reads nothing into MouseState: a button already down then is a click at
  // the first tick's read.
  MouseReady = (devices & kInputMouse) ? 1 : 0;
  if (devices & kInputJoystick) {
    JoystickPresent = 0;
    platform::JoystickReading reading;
    if (platform::JoystickAttached() && platform::ReadJoystick(&reading)) {
      JoystickPresent = 1;
      JoystickCentre = {reading.x, reading.y};
    }
  }
  return 1;
}

int32_t ReleaseInput() {
  if (g_input_created) {
    KeyboardReady = 0;
    MouseReady = 0;
    g_input_created = false;
  }
  return 1;
}

void ReadKeyboardSnapshot() {
  if (!KeyboardReady) return;
  KeyboardSnapshot = platform::Keyboard();
}

int32_t IsKeyDown(int32_t code) {
  if (code < 0 || code > 255) return 0;
  return KeyboardSnapshot[static_cast<size_t>(code)] == 0x80 ? 1 : 0;
}

int32_t IsKeyHeldNow(int32_t code) {
  if (code < 0 || code > 255) return 0;
  return (platform::Keyboard()[static_cast<size_t>(code)] & 0x80) ? 1 : 0;
}

void SetKeyBindings(const KeyBindings* table) {
  if (table) g_active = *table;
}

const KeyBindings& ActiveKeyBindings() { return g_active; }

void ReadKeyBits(uint32_t* mask) {
  KeyboardSnapshot = platform::Keyboard();
  uint32_t bits = 0;
  for (int i = 0; i < kLogicalInputCount; ++i)
    for (int32_t code : g_active.keys[static_cast<size_t>(i)])
      if (IsKeyDown(code)) bits |= kInputBits[static_cast<size_t>(i)];
  if (mask) *mask = bits;
}

void ReadPadKeyboard(PadState* pad) {
  if (!KeyboardReady || !pad) return;
  uint32_t mask = 0;
  ReadKeyBits(&mask);
  *pad = PadFromMask(mask);
}

void ReadPadKeyboardEdge(PadState* pad) {
  if (!KeyboardReady || !pad) return;
  uint32_t mask = 0;
  ReadKeyBits(&mask);
  PassThroughLatch(PadFromMask(mask), pad);
}

int32_t ReadPadJoystick(PadState* pad) {
  if (!pad) return 0;
  PadState held;
  if (!ReadJoystickHeld(&held)) {
    *pad = PadState{};
    return 0;
  }
  *pad = held;
  return 1;
}

int32_t ReadPadJoystickEdge(PadState* pad) {
  if (!pad) return 0;
  PadState held;
  if (!ReadJoystickHeld(&held)) {
    *pad = PadState{};
    return 0;
  }
  PassThroughLatch(held, pad);
  return 1;
}

int32_t UpdateMouse() {
  const platform::MouseState& now = platform::Mouse();
  MouseState.x = now.x;
  MouseState.y = now.y;
  // Without the mouse device the buttons come from the live button state, which is the same
  // source here.
  auto step = [](MouseButtonFlags& b, bool down) {
    if (down) {
      b.pressed = b.held ? 0 : 1;
      b.released = 0;
      b.held = 1;
    } else {
      b.released = b.held ? 1 : 0;
      b.pressed = 0;
      b.held = 0;
    }
  };
  platform::MouseButtons buttons = platform::TakeMouseButtons();
  step(MouseState.left, buttons.left);
  step(MouseState.right, buttons.right);
  return 1;
}

void GetMousePos(int16_t* x, int16_t* y) {
  auto narrow = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  if (x) *x = narrow(MouseState.x);
  if (y) *y = narrow(MouseState.y);
}

int32_t GetMouseButton(int16_t index) {
  switch (index) {
    case 0: return MouseState.right.held;
    case 1: return MouseState.left.held;
    case 2: return MouseState.right.pressed;
    case 3: return MouseState.left.pressed;
    case 4: return MouseState.right.released;
    case 5: return MouseState.left.released;
    default: return 0;
  }
}

void GetPadButtons(PadState* out, PadState pad) {
  if (!out) return;
  *out = pad;
  if (KeyModeInForce() != kKeyModeJoystick) return;
  auto& b = out->button;  // b[0] is button 1
  const auto& p = pad.button;
  switch (GameSettings.PadConfig) {
    case 1:
      b[0] = p[2];
      b[2] = p[0];
      b[3] = p[5];
      b[5] = p[3];
      break;
    case 2:
      b[2] = p[5];
      b[3] = p[2];
      b[5] = p[3];
      break;
    default:
      break;
  }
}

void RunInputStep(InputStep step) {
  const int32_t mode = KeyModeInForce();
  // A controller plugged in or pulled out in joystick mode: the keys' layout follows.
  const bool without_controller = KeyMode == kKeyModeJoystick && mode != KeyMode;
  if (without_controller != g_without_controller) {
    g_without_controller = without_controller;
    SetKeyBindingsForKeyMode();
  }
  if (mode == kKeyModeKeyMouse) {
    if (step == InputStep::WorldMap) {
      ReadPadKeyboard(&PadLevel);
      ReadPadKeyboardEdge(&PadPressed);
      UpdateMouse();
      UpdateMouseRegions();
    } else if (step == InputStep::Dungeon) {
      ReadKeyboardSnapshot();
      UpdateMouse();
      ReadPadKeyboard(&PadLevel);
      ReadPadKeyboardEdge(&PadPressed);
      UpdateMouseRegions();
    } else {
      ReadKeyboardSnapshot();
      ReadPadKeyboard(&PadLevel);
      ReadPadKeyboardEdge(&PadPressed);
      UpdateMouse();
      UpdateMouseRegions();
    }
  } else if (mode == kKeyModeJoystick) {
    if (step == InputStep::WorldMap) {
      ReadPadJoystick(&PadLevel);
      ReadPadJoystickEdge(&PadPressed);
    } else if (step == InputStep::Dungeon) {
      ReadPadJoystick(&PadLevel);
      ReadPadJoystickEdge(&PadPressed);
      UpdateMouse();
      ReadKeyboardSnapshot();
    } else {
      ReadKeyboardSnapshot();
      PadState level, pressed;
      ReadPadJoystick(&level);
      ReadPadJoystickEdge(&pressed);
      GetPadButtons(&PadLevel, level);
      GetPadButtons(&PadPressed, pressed);
      if (step == InputStep::FrontEnd) {
        UpdateMouse();
        UpdateMouseRegions();
      }
    }
  }
  // The opening, the ending and the title keep no key repeat.
  if (step != InputStep::FrontEnd) UpdateKeyRepeat();
}

void ResetInputState() {
  PadLevel = PadPressed = PadRepeat = PadState{};
  PadEdgeLatch = {};
  KeyboardReady = MouseReady = JoystickPresent = 0;
  JoystickCentre = {};
  KeyboardSnapshot = {};
  MouseState = MouseStateRecord{};
  g_active = kFirstBindings;
  g_input_created = false;
  g_without_controller = false;
  ResetKeyRepeat();
}
