// Drawing the field's background onto the back surface once per drawn frame: the 8-bit
// wrap-around view buffer through the field palette (palette level and colour balance of the
// field tint), plainly, with a parallax background showing through chosen tiles, or with an
// elliptic iris opening on the background picture.
#pragma once

#include <array>
#include <cstdint>

#include "engine/display.h"

// The field palette of the last drawn frame, level applied (the occlusion pieces draw through
// the same colours via the object sheet's palette copy).
extern std::array<uint16_t, 256> FieldPaletteCopy;

constexpr int32_t kIrisGridColumns = 37, kIrisGridRows = 29;
// The cell codes of the last iris frame: 0 background only, 2 field over the background.
extern std::array<uint8_t, kIrisGridColumns * kIrisGridRows> IrisCellGrid;

// 0 after drawing, 1 when there is no view buffer or the surface cannot be locked.
int32_t DrawField(Surface* surface);
// On a locked surface. (rx, ry) is the ring position shown at the view window's corner.
void DrawFieldParallax(const SurfaceDesc& surface, int32_t rx, int32_t ry, const uint16_t* palette);
void DrawFieldIris(const SurfaceDesc& surface, int32_t rx, int32_t ry, const uint16_t* palette,
                   int32_t iris);
// One 16x16 cell at (x, y) of the view window: code 0 the background picture, `see` the
// background under the field's non-zero pixels, anything else the field alone.
void DrawFieldCell(const SurfaceDesc& surface, int32_t rx, int32_t ry, int32_t x, int32_t y,
                   int32_t code, int32_t see, const uint16_t* palette);
