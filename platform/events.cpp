#include "platform/events.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <csignal>
#include <optional>

#include "platform/clock.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_backend.h"

namespace platform {
namespace {
KeyboardState g_keyboard{};
MouseState g_mouse;

// One button's ups and downs not yet handed to the once-a-tick reader, oldest first, and what
// it was last given.
class ButtonChanges {
 public:
  void Push(bool down) {
    if (down == (count_ ? queue_[(first_ + count_ - 1) % kCapacity] : given_)) return;
    // Full: the change is dropped; the next one that differs from the last kept is taken.
    if (count_ == kCapacity) return;
    queue_[(first_ + count_) % kCapacity] = down;
    ++count_;
  }
  bool Take() {
    if (count_) {
      given_ = queue_[first_];
      first_ = (first_ + 1) % kCapacity;
      --count_;
    }
    return given_;
  }
  void Clear(bool down) {
    count_ = first_ = 0;
    given_ = down;
  }

 private:
  static constexpr size_t kCapacity = 64;
  std::array<bool, kCapacity> queue_{};
  size_t first_ = 0, count_ = 0;
  bool given_ = false;
};
ButtonChanges g_left_changes, g_right_changes;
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

void ForgetWakeTime() {
  g_wake_given = false;
  g_wake_at = 0;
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
  if (button == 0) g_left_changes.Push(down);
  if (button == 1) g_right_changes.Push(down);
}

MouseButtons TakeMouseButtons() {
  return MouseButtons{g_left_changes.Take(), g_right_changes.Take()};
}

void ForgetMouseButtonChanges() {
  g_left_changes.Clear(g_mouse.left);
  g_right_changes.Clear(g_mouse.right);
}

void WarpMouse(int x, int y) {
  SetMousePosition(x, y);
  if (!IsHeadless()) sdl::WarpMouse(x, y);
}

}  // namespace platform
