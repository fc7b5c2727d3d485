// One-pixel lines into 16-bit pixel memory: one colour, added to or subtracted from what lies
// beneath, or running from one RGB colour to another. The pixels run from the second point
// toward the first; the first point itself is not drawn. No pixel outside the destination
// (0 .. pitch - 1, 0 .. buffer height - 1) is ever written.
#pragma once

#include <cstdint>

// Clips a line to the inclusive rectangle left .. left + width - 1, top .. top + height - 1.
// 1 when something may be drawn, 0 when nothing is (the points are then left as they were or
// rewritten, as the clip went).
int32_t ClipLine(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t left, int32_t top,
                 int32_t width, int32_t height);

// The flag (0 or 1 from the callers) has no effect.
void DrawLine16(uint16_t* dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t pitch,
                int32_t buffer_height, uint16_t colour, int32_t flag);
// Channel-wise saturating add of the colour to each pixel.
void DrawAddLine(uint16_t* dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t pitch,
                 int32_t buffer_height, uint16_t colour, int32_t flag);
// Channel-wise subtraction of the colour from each pixel, stopping at 0.
void DrawSubLine(uint16_t* dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t pitch,
                 int32_t buffer_height, uint16_t colour, int32_t flag);
// The colour runs in 8.8 fixed point from (red0, green0, blue0) at the start pixel toward
// (red1, green1, blue1), stopping one step short of it. Only the low 8 bits of a channel count.
void DrawGradientLine(uint16_t* dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t pitch,
                      int32_t buffer_height, int32_t red0, int32_t green0, int32_t blue0,
                      int32_t red1, int32_t green1, int32_t blue1);
