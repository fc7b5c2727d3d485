// Keyboard, mouse and joystick 0 turned into the pad records every screen reads: PadLevel
// (held at this tick) and PadPressed (went down at this tick), with the key bindings, the
// keyboard snapshot and the mouse button state. Each mode runs its input step at the start of
// its tick; nothing here runs by itself.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/settings.h"
#include "engine/pad_state.h"

// KeyMode, the input mode, is stored with the player's settings (core/settings.h).
// The mode the game reads: KeyMode, except that joystick mode reads the keyboard and the mouse
// as keyboard-and-mouse mode does while no controller is attached (a player who chose it
// without one would otherwise have no way to move, not even back to the configuration screen;
// the choice itself is kept). Every screen that reads the mode asks this.
int32_t KeyModeInForce();
// The name the debug overlay shows for a mode ("KEYBORAD", "JOYSTICK", "MOUSE", "KEYMOUSE");
// empty for a value that names no mode.
std::string_view KeyModeName(int32_t mode);

// Devices for InitInput.
constexpr uint32_t kInputKeyboard = 1;
constexpr uint32_t kInputMouse = 2;
constexpr uint32_t kInputJoystick = 4;

// Key codes: the PC scan codes of the keys.
enum KeyCode : int32_t {
  kKeyEscape = 0x01,
  kKey1 = 0x02,
  kKey2 = 0x03,
  kKey3 = 0x04,
  kKey4 = 0x05,
  kKeyW = 0x11,
  kKeyReturn = 0x1C,
  kKeyLeftControl = 0x1D,
  kKeyA = 0x1E,
  kKeyS = 0x1F,
  kKeyD = 0x20,
  kKeyLeftShift = 0x2A,
  kKeyZ = 0x2C,
  kKeyX = 0x2D,
  kKeyC = 0x2E,
  kKeyRightShift = 0x36,
  kKeySpace = 0x39,
  kKeyF1 = 0x3B,
  kKeyF2 = 0x3C,
  kKeyF3 = 0x3D,
  kKeyF4 = 0x3E,
  kKeyF5 = 0x3F,
  kKeyF6 = 0x40,
  kKeyF7 = 0x41,
  kKeyF8 = 0x42,
  kKeyF9 = 0x43,
  kKeyF10 = 0x44,
  kKeyNumpad7 = 0x47,
  kKeyNumpad8 = 0x48,
  kKeyNumpad9 = 0x49,
  kKeyNumpad4 = 0x4B,
  kKeyNumpad6 = 0x4D,
  kKeyNumpad1 = 0x4F,
  kKeyNumpad2 = 0x50,
  kKeyNumpad3 = 0x51,
  kKeyF11 = 0x57,
  kKeyF12 = 0x58,
  kKeyRightControl = 0x9D,
  kKeyHome = 0xC7,
  kKeyUp = 0xC8,
  kKeyLeft = 0xCB,
  kKeyRight = 0xCD,
  kKeyEnd = 0xCF,
  kKeyDown = 0xD0,
  kKeyNone = -1,
};

// The 18 logical inputs: the eight direction codes clockwise from down, then buttons 1-10.
enum LogicalInput : int32_t {
  kInputDown = 0,
  kInputDownLeft = 1,
  kInputLeft = 2,
  kInputUpLeft = 3,
  kInputUp = 4,
  kInputUpRight = 5,
  kInputRight = 6,
  kInputDownRight = 7,
  kInputButton1 = 8,
  kLogicalInputCount = 18,
};

// Bits of the keyboard's input mask: buttons 1-10 are bits 0-9.
constexpr uint32_t kMaskUp = 0x400;
constexpr uint32_t kMaskDown = 0x800;
constexpr uint32_t kMaskLeft = 0x1000;
constexpr uint32_t kMaskRight = 0x2000;

// Two key codes per logical input; -1 is no key.
struct KeyBindings {
  std::array<std::array<int32_t, 2>, kLogicalInputCount> keys;
};
static_assert(sizeof(KeyBindings) == 18 * 2 * 4);

// The three built-in layouts; KeyConfig (KeyMode 3) or PadConfig (other modes) picks one.
extern const std::array<KeyBindings, 3> KeyLayouts;
// KeyLayouts[index]; a stored index outside 0-2 selects layout 0.
const KeyBindings& KeyLayoutAt(int32_t index);
// Puts in force the layout the mode in force asks for: KeyConfig in KeyMode 3, else PadConfig.
// Modes call it as they start; the input step calls it again when a controller comes or goes
// in joystick mode.
void SetKeyBindingsForKeyMode();

extern PadState PadLevel;
extern PadState PadPressed;
extern PadState PadRepeat;
// One latch per PadState field, shared by the keyboard and joystick edge reads: 1 from the read
// at which its input went down until the first read that finds it up.
extern std::array<int32_t, 14> PadEdgeLatch;

extern int32_t KeyboardReady;
extern int32_t MouseReady;
extern int32_t JoystickPresent;
// Joystick 0's X and Y at the first read; every later read is judged against this point.
extern std::array<uint32_t, 2> JoystickCentre;
// The keyboard at the last read, by key code; a key is down when its byte is exactly 0x80.
extern std::array<uint8_t, 256> KeyboardSnapshot;

struct MouseButtonFlags {
  int32_t held = 0;      // down now
  int32_t pressed = 0;   // went down at this read
  int32_t released = 0;  // went up at this read
};
struct MouseStateRecord {
  int32_t x = 0;  // 640x480 game coordinates; outside the picture in a window is possible
  int32_t y = 0;
  MouseButtonFlags left;
  MouseButtonFlags right;
};
extern MouseStateRecord MouseState;

// Opens the devices whose bits are set (1 keyboard, 2 mouse, 4 joystick); 1 when the input
// service exists (always here), 0 on failure.
int32_t InitInput(uint32_t devices);
int32_t ReleaseInput();

void ReadKeyboardSnapshot();
// 1 when the last snapshot has the key down.
int32_t IsKeyDown(int32_t code);
// 1 when the key is held at this moment, whatever the snapshot says (function keys, SHIFT, the
// debug keys read the live state).
int32_t IsKeyHeldNow(int32_t code);

void SetKeyBindings(const KeyBindings* table);
const KeyBindings& ActiveKeyBindings();

// Reads the keyboard and builds the 14-bit input mask from the active bindings.
void ReadKeyBits(uint32_t* mask);
void ReadPadKeyboard(PadState* pad);
void ReadPadKeyboardEdge(PadState* pad);
// 1 when read; 0 when there is no joystick or the read failed, and then the record is zeroed so
// that nothing keeps moving on a direction held as the joystick went away.
int32_t ReadPadJoystick(PadState* pad);
int32_t ReadPadJoystickEdge(PadState* pad);

int32_t UpdateMouse();
void GetMousePos(int16_t* x, int16_t* y);
// 0 right held, 1 left held, 2 right pressed, 3 left pressed, 4 right released, 5 left released.
int32_t GetMouseButton(int16_t index);

// The pad record as the field, opening, ending and title read it: buttons rearranged by
// PadConfig when the joystick is the input.
void GetPadButtons(PadState* out, PadState pad);

// The input steps of the modes, by the mode in force (0, 2 and any other value read nothing).
enum class InputStep {
  Field,     // field mode
  WorldMap,  // the world-map screen
  FrontEnd,  // the opening, the ending and the title
  Dungeon,   // dungeon mode
};
void RunInputStep(InputStep step);

// Back to the zeroed state of a freshly started program (latches, records, devices, bindings).
void ResetInputState();
