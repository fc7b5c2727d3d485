// Window events, keyboard, mouse and joystick state as the game reads them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

enum class EventKind {
  CloseRequested,  // window close button, SIGTERM, or the harness's "close"
  Character,       // a typed character (one byte in the game's encoding)
  KeyDown,         // scan code in `code`
  KeyUp,
  FocusGained,
  FocusLost,
  DialogCommand,   // a click in the dialog window: the control id in `code`
};

struct Event {
  EventKind kind;
  int32_t code = 0;
};

// Takes the next waiting event; false when none waits.
bool PollEvent(Event& event);
// True when an event waits, without taking it.
bool EventPending();
// Called when the game has nothing to do this pass. SDL: waits for an event until the earliest
// time given to WakeAt since the last pass (1 ms when none was given). Headless: advances the
// virtual clock by 1 ms and plays the input due at the new time.
void IdlePass();
// A mode of the game says when its next tick is due, so that the idle pass sleeps until then
// instead of waking every millisecond.
void WakeAt(uint32_t ms);
// Forgets a wake time given since the last idle pass (a headless run started again).
void ForgetWakeTime();
// Raises a close request from anywhere (signal handler safe).
void RequestClose();
// Closes on SIGTERM, SIGINT and SIGHUP, between frames like a window close.
void InstallCloseSignals();

// Whether SHIFT was held as the game started (asks for a windowed start). SDL: the modifier
// state after the first event pump, or VOSTRIM_WINDOWED=1; headless: the harness's option.
bool ShiftHeldAtStart();

// Keyboard state indexed by PC scan code (the codes DirectInput keys are); 0x80 = held.
using KeyboardState = std::array<uint8_t, 256>;
const KeyboardState& Keyboard();
void SetKeyHeld(int scan_code, bool held);  // used by backends and the harness

// PC scan codes by name ("LSHIFT", "UP", "A", "NUMPAD1", "F1", ...); -1 when unknown.
int ScanCodeFromName(std::string_view name);

struct MouseState {
  int x = 320;  // in 640x480 game coordinates; may lie outside in a window
  int y = 240;
  bool left = false;
  bool right = false;
  bool middle = false;
};
const MouseState& Mouse();
void SetMousePosition(int x, int y);
void SetMouseButton(int button, bool down);  // 0 left, 1 right, 2 middle
// The buttons as a once-a-tick reader sees them. A press that came and went since the last call
// (a touchpad tap goes down and up again well inside one tick) reads as down once; clicks
// quicker than the reader are handed out one call each, up between them, so that each counts
// (up to a few dozen waiting; more are dropped whole).
struct MouseButtons {
  bool left = false;
  bool right = false;
};
MouseButtons TakeMouseButtons();
// Drops the changes still waiting: the next reader sees the buttons as they are now.
void ForgetMouseButtonChanges();
void WarpMouse(int x, int y);

}  // namespace platform
