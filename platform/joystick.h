// Joystick 0: a game controller (or a plain joystick) read as the multimedia joystick functions
// answer: X and Y positions 0-65535 with the rest position in the middle, and up to 32 buttons.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr int kJoystickButtonCount = 32;
// Raw stick values this close to the rest position read as the rest position: sticks drift.
constexpr int32_t kJoystickDeadZone = 8000;
constexpr uint32_t kJoystickRest = 32768;

struct JoystickReading {
  uint32_t x = kJoystickRest;  // 0 far left, 65535 far right
  uint32_t y = kJoystickRest;  // 0 far up, 65535 far down
  uint32_t buttons = 0;        // bit n-1 = button n
};

// True when joystick 0 is there to be read. SDL opens a controller plugged in at any time.
bool JoystickAttached();
// Reads joystick 0 with the dead zone applied; false when none is attached or it stopped
// answering (unplugged), and then *out is not written.
bool ReadJoystick(JoystickReading* out);

// A raw stick value (-32768 to 32767) as a position 0-65535, the dead zone at the rest position.
uint32_t AxisToPosition(int32_t raw);

// Direction pad bits for MakeJoystickReading.
enum : uint32_t { kPadUp = 1, kPadDown = 2, kPadLeft = 4, kPadRight = 8 };
// One reading from the raw stick, the direction pad (held directions push the stick to its end)
// and the button mask.
JoystickReading MakeJoystickReading(int32_t raw_x, int32_t raw_y, uint32_t dpad,
                                    uint32_t buttons);

// Headless: the joystick that tests and input scripts hold in their hands.
void SetHeadlessJoystickAttached(bool attached);
void SetHeadlessJoystickReading(const JoystickReading& reading);
// Makes the next reads fail while the joystick still counts as attached (a driver hiccup).
void SetHeadlessJoystickFailing(bool failing);
// No joystick, rest position, no buttons (a fresh headless machine).
void ResetHeadlessJoystick();
// One "pad" line of an input script, after its time: "attach", "detach", "stick X Y" (raw
// values), "button N down|up" (N 1-32). False with a message for anything else; only checked
// unless schedule.
bool ScheduleJoystickInput(uint32_t at_ms, const std::vector<std::string_view>& words,
                           std::string* error, bool schedule = true);

}  // namespace platform
