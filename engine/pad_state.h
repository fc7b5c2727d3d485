// The pad record every screen reads: up, down, left, right and buttons 1-10, each 0 or 1.
#pragma once

#include <array>
#include <cstdint>

struct PadState {
  int32_t up = 0;
  int32_t down = 0;
  int32_t left = 0;
  int32_t right = 0;
  std::array<int32_t, 10> button{};  // button[0] is button 1
};
static_assert(sizeof(PadState) == 14 * 4);
