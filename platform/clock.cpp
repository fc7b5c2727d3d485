/*
 * Serves time from the steady clock or, when headless, from a virtual one that sleeping moves
 * forward at once without blocking the thread.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

#include "platform/headless/headless_backend.h"

namespace platform {
namespace {
const auto g_start = std::chrono::steady_clock::now();
}

uint32_t NowMs() {
  if (IsHeadless()) return headless::VirtualTime();
  auto elapsed = std::chrono::steady_clock::now() - g_start;
  // The cast keeps the low 32 bits, so the count wraps after about 49.7 days.
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SleepMs(uint32_t ms) {
  if (IsHeadless()) {
    AdvanceVirtualTime(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetVirtualTime(uint32_t ms) { headless::SetVirtualTime(ms); }
void AdvanceVirtualTime(uint32_t ms) { headless::SetVirtualTime(headless::VirtualTime() + ms); }

}  // namespace platform
