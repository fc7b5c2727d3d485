/*
 * Answers joystick reads from one of two sources, chosen on each call by IsHeadless: the SDL
 * joystick or a simulated one held in memory. The simulated one is changed by direct setters or by
 * script lines, which ScheduleJoystickInput checks at once and turns into actions on the headless
 * schedule. When a stick or button action runs, it updates the raw values and rebuilds the reading
 * through MakeJoystickReading, so scripted input passes through the dead zone too.
 */
#include "platform/joystick.h"

#include <charconv>
#include <functional>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/sdl/sdl_joystick.h"

namespace platform {
namespace {

struct HeadlessJoystick {
  bool attached = false;
  bool failing = false;
  // ReadJoystick hands out `reading`, which stick and button lines rebuild from the three raw
  // fields below. SetHeadlessJoystickReading writes `reading` alone, so the next such line
  // replaces what it set.
  JoystickReading reading;
  int32_t raw_x = 0;  // what the last "stick" line said, so buttons keep the stick and back
  int32_t raw_y = 0;
  uint32_t buttons = 0;
};

HeadlessJoystick g_headless;

bool ParseLong(std::string_view s, long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

void RebuildHeadlessReading() {
  g_headless.reading = MakeJoystickReading(g_headless.raw_x, g_headless.raw_y, 0,
                                           g_headless.buttons);
}

}  // namespace

uint32_t AxisToPosition(int32_t raw) {
  if (raw < -32768) raw = -32768;
  if (raw > 32767) raw = 32767;
  // Both edges are exclusive: 7999 still reads as 32768, while 8000 reads as 40768.
  if (raw > -kJoystickDeadZone && raw < kJoystickDeadZone) return kJoystickRest;
  // The clamp above keeps the sum within 0 to 65535: -32768 gives 0 and 32767 gives 65535.
  return static_cast<uint32_t>(raw + 32768);
}

JoystickReading MakeJoystickReading(int32_t raw_x, int32_t raw_y, uint32_t dpad,
                                    uint32_t buttons) {
  JoystickReading r;
  r.x = AxisToPosition(raw_x);
  r.y = AxisToPosition(raw_y);
  // The pad wins over the stick; both ways held at once (a worn pad) leave the stick's word.
  bool left = (dpad & kPadLeft) != 0, right = (dpad & kPadRight) != 0;
  bool up = (dpad & kPadUp) != 0, down = (dpad & kPadDown) != 0;
  if (left != right) r.x = left ? 0 : 65535;
  if (up != down) r.y = up ? 0 : 65535;
  r.buttons = buttons;
  return r;
}

bool JoystickAttached() {
  if (IsHeadless()) return g_headless.attached;
  return sdl::JoystickAttached();
}

bool ReadJoystick(JoystickReading* out) {
  if (!out) return false;
  if (IsHeadless()) {
    if (!g_headless.attached || g_headless.failing) return false;
    *out = g_headless.reading;
    return true;
  }
  return sdl::ReadJoystick(out);
}

void SetHeadlessJoystickAttached(bool attached) { g_headless.attached = attached; }
void SetHeadlessJoystickReading(const JoystickReading& reading) { g_headless.reading = reading; }
void SetHeadlessJoystickFailing(bool failing) { g_headless.failing = failing; }
void ResetHeadlessJoystick() { g_headless = HeadlessJoystick{}; }

bool ScheduleJoystickInput(uint32_t at_ms, const std::vector<std::string_view>& words,
                           std::string* error, bool schedule) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  auto at_time = [&](std::function<void()> action) {
    if (schedule) ScheduleShot(at_ms, std::move(action));
  };
  if (words.size() == 1 && (words[0] == "attach" || words[0] == "detach")) {
    bool attached = words[0] == "attach";
    // Only the flag changes, so a stick position or button held before a detach is still there
    // after the next attach.
    at_time([attached] { g_headless.attached = attached; });
    return true;
  }
  if (words.size() == 3 && words[0] == "stick") {
    long x = 0, y = 0;
    // The range is tested on the long values, before the action narrows them to 32 bits.
    if (!ParseLong(words[1], x) || !ParseLong(words[2], y) || x < -32768 || x > 32767 ||
        y < -32768 || y > 32767)
      return fail("bad stick position (-32768 to 32767)");
    at_time([x, y] {
      g_headless.raw_x = static_cast<int32_t>(x);
      g_headless.raw_y = static_cast<int32_t>(y);
      RebuildHeadlessReading();
    });
    return true;
  }
  if (words.size() == 3 && words[0] == "button" && (words[2] == "down" || words[2] == "up")) {
    long n = 0;
    if (!ParseLong(words[1], n) || n < 1 || n > kJoystickButtonCount)
      return fail("bad pad button (1 to 32)");
    // Button 1 is bit 0 and button 32 is bit 31. The check above keeps the shift within 0 to 31,
    // and 1u keeps it unsigned for the top bit.
    uint32_t bit = 1u << (n - 1);
    bool down = words[2] == "down";
    at_time([bit, down] {
      g_headless.buttons = down ? (g_headless.buttons | bit) : (g_headless.buttons & ~bit);
      RebuildHeadlessReading();
    });
    return true;
  }
  return fail("unknown pad line");
}

}  // namespace platform
