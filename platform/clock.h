// The millisecond clock of the game (a 32-bit count that wraps; compare by signed difference).
#pragma once

#include <cstdint>

namespace platform {

uint32_t NowMs();
void SleepMs(uint32_t ms);

// True when time a is at or after time b, whatever wraps happened in between.
inline bool TimeReached(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) >= 0; }

// Headless only: the virtual clock moves only when the harness moves it.
void SetVirtualTime(uint32_t ms);
void AdvanceVirtualTime(uint32_t ms);

}  // namespace platform
