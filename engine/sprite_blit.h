// The 8-bit indexed blitters that sprite drawing uses: plain, mirrored and flipped copies,
// the 50 % blend, saturating add and subtract, silhouette, the slanted shadow and the scaled
// copy. Destinations are 16-bit pixel memory given by the address of pixel (0, 0), the pitch in
// pixels and the buffer height; drawing stays inside the clip rectangle and the buffer.
#pragma once

#include <cstdint>

#include "engine/display.h"

namespace sprite_blit {

constexpr uint32_t kOpaque = 0x10000;

enum class Op : uint8_t { Copy, Half, Add, Sub, Silhouette };

// One call of an unscaled member. colour is used by Silhouette only, palette by the others.
struct BlitArgs {
  uint16_t* dst;
  int32_t x, y, pitch, buffer_height;
  int32_t width, height;
  const uint8_t* src;
  int32_t src_x, src_y, src_pitch;
  const uint16_t* palette;
  uint32_t mode;
  uint16_t colour;
  const Rect* clip;
};

int32_t Blit(Op op, bool flip_h, bool flip_v, const BlitArgs& a);
// Shadow: half height, every second source row from the bottom, slanted right going up.
int32_t Shadow(bool flip_h, const BlitArgs& a);
// Scaled copy from a source_width x source_height rectangle into a width x height one, bounded
// by the fixed 640x480 rectangle, the clip rectangle and the buffer.
int32_t Scaled(const BlitArgs& a, int32_t source_width, int32_t source_height);

}  // namespace sprite_blit
