#include "platform/events.h"

#include <algorithm>
#include <csignal>
#include <optional>

#include "platform/clock.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_backend.h"

namespace platform {
namespace {
KeyboardState g_keyboard{};
MouseState g_mouse;
MouseButtons g_pressed_since_take;
volatile std::sig_atomic_t g_close_requested = 0;
}  // namespace

bool PollEvent(Event& event) {
  if (g_close_requested) {
    g_close_requested = 0;
    event = Event{EventKind::CloseRequested, 0};
    return true;
  }
  return IsHeadless() ? headless::PollEvent(event) : sdl::PollEvent(event);
}

bool EventPending() {
  if (g_close_requested) return true;
  return IsHeadless() ? headless::EventPending() : sdl::EventPending();
}

namespace {
bool g_wake_given = false;
uint32_t g_wake_at = 0;
// The longest idle wait: the CD drive's notices and the music window are looked at between
// waits, and a time given far ahead by mistake must not stall the game.
constexpr int32_t kLongestIdleMs = 100;
}  // namespace

void WakeAt(uint32_t ms) {
  if (!g_wake_given || static_cast<int32_t>(ms - g_wake_at) < 0) g_wake_at = ms;
  g_wake_given = true;
}

void IdlePass() {
  const bool given = g_wake_given;
  g_wake_given = false;
  if (IsHeadless()) {
    headless::IdlePass(given ? std::optional<uint32_t>(g_wake_at) : std::nullopt);
    return;
  }
  const int32_t until = given ? static_cast<int32_t>(g_wake_at - NowMs()) : 1;
  sdl::IdlePass(std::clamp(until, 0, kLongestIdleMs));
}

void RequestClose() { g_close_requested = 1; }

namespace {
void OnCloseSignal(int) { g_close_requested = 1; }
}  // namespace

void InstallCloseSignals() {
  std::signal(SIGTERM, OnCloseSignal);
  std::signal(SIGINT, OnCloseSignal);
  std::signal(SIGHUP, OnCloseSignal);
}

bool ShiftHeldAtStart() {
  if (IsHeadless()) return CurrentBackend().shift_held_at_start;
  return sdl::ShiftHeldAtStart();
}

const KeyboardState& Keyboard() { return g_keyboard; }

void SetKeyHeld(int scan_code, bool held) {
  if (scan_code < 0 || scan_code > 255) return;
  g_keyboard[static_cast<size_t>(scan_code)] = held ? 0x80 : 0;
}

const MouseState& Mouse() { return g_mouse; }

void SetMousePosition(int x, int y) {
  g_mouse.x = x;
  g_mouse.y = y;
}

void SetMouseButton(int button, bool down) {
  if (button == 0) g_mouse.left = down;
  if (button == 1) g_mouse.right = down;
  if (button == 2) g_mouse.middle = down;
  if (down && button == 0) g_pressed_since_take.left = true;
  if (down && button == 1) g_pressed_since_take.right = true;
}

MouseButtons TakeMouseButtons() {
  MouseButtons b{g_mouse.left || g_pressed_since_take.left,
                 g_mouse.right || g_pressed_since_take.right};
  g_pressed_since_take = MouseButtons{};
  return b;
}

void WarpMouse(int x, int y) {
  SetMousePosition(x, y);
  if (!IsHeadless()) sdl::WarpMouse(x, y);
}

}  // namespace platform
