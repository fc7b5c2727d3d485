// Internal to the platform layer: one 16-bit pixel widened to the 32-bit 0xFFRRGGBB word the
// window takes, each channel's bits repeated from the top (5 bits v -> v << 3 | v >> 2, 6 bits
// v -> v << 2 | v >> 4). Written branch-free so that loops over it vectorise.
#pragma once

#include <cstdint>

namespace platform {

template <bool k565>
constexpr uint32_t WidenPixel(uint32_t p) {
  const uint32_t r5 = (p >> (k565 ? 11 : 10)) & 31;
  const uint32_t b5 = p & 31;
  uint32_t g8;
  if constexpr (k565) {
    const uint32_t g6 = (p >> 5) & 63;
    g8 = (g6 << 2) | (g6 >> 4);
  } else {
    const uint32_t g5 = (p >> 5) & 31;
    g8 = (g5 << 3) | (g5 >> 2);
  }
  const uint32_t r8 = (r5 << 3) | (r5 >> 2), b8 = (b5 << 3) | (b5 >> 2);
  return 0xFF000000u | (r8 << 16) | (g8 << 8) | b8;
}

}  // namespace platform
