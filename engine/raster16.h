// The 16-bit raster: rectangle fills (solid, 50 percent, vertical gradients), the 16-bit copy
// with a colour key and its blended, scaled and tinted forms, the in-place tint of a rectangle,
// the additive indexed copy that works two pixels at a time, and plain 16-bit canvases.
//
// Conventions of engine/raster_indexed.h: destination = address of pixel (0, 0), position,
// pitch in pixels, buffer height. A colour key of BlitOpaque draws every source pixel; any other
// value is the pixel value that is not drawn (a value above 0xFFFF matches nothing). Routines
// marked "not clipped" draw exactly the rectangle given; their callers keep it inside the buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/display.h"
#include "engine/raster_indexed.h"

// Mode 0: solid fill, not clipped, result 1; mode 2: BlendFillRect16; other modes: nothing, 0.
int32_t FillRectMode(uint16_t* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t pitch, int32_t buffer_height, uint16_t colour, int32_t mode);
// Solid fill clipped to the buffer.
int32_t FillRect16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                   int32_t width, int32_t height, uint16_t colour);
// Every pixel blended 50 percent with the colour, clipped to the buffer.
int32_t BlendFillRect16(uint16_t* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                        int32_t pitch, int32_t buffer_height, uint16_t colour);
// Rows of one colour from colour 0 at the top toward colour 1 (one step short of it). Not
// clipped. A height below 1 draws nothing.
int32_t GradientFillRect(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                         int32_t width, int32_t height, uint8_t red0, uint8_t green0, uint8_t blue0,
                         uint8_t red1, uint8_t green1, uint8_t blue1);
// The same row colours, each blended 50 percent into its row.
int32_t BlendGradientFillRect(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                              int32_t buffer_height, int32_t width, int32_t height, uint8_t red0,
                              uint8_t green0, uint8_t blue0, uint8_t red1, uint8_t green1,
                              uint8_t blue1);

// 16-bit copy clipped to the buffer.
int32_t Blit16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
               int32_t width, int32_t height, const uint16_t* src, int32_t src_x, int32_t src_y,
               int32_t src_pitch, uint32_t key);
// 50 percent blend of the source into the destination, key pixels skipped.
void BlendBlit16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                 int32_t width, int32_t height, const uint16_t* src, int32_t src_x, int32_t src_y,
                 int32_t src_pitch, uint32_t key);
// 50 percent blend of every source pixel; the source height and the key take no effect.
void BlendBlit16NoKey(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                      int32_t width, int32_t height, const uint16_t* src, int32_t src_x,
                      int32_t src_y, int32_t src_pitch, int32_t src_height, uint32_t key);
// Scaled 16-bit copy, bounded by ScaledBlitClipRect and the destination buffer.
int32_t ScaleBlit16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                    int32_t dst_width, int32_t dst_height, const uint16_t* src, int32_t src_x,
                    int32_t src_y, int32_t src_pitch, int32_t src_buffer_height, int32_t src_width,
                    int32_t src_height, uint32_t key);

// The parameter record of TintBlit16. The heights, the second width and height and the clip
// are carried for the callers but not read.
struct TintBlitParams {
  uint16_t* dst;
  uint16_t dst_x, dst_y, dst_pitch, dst_height;
  uint16_t width, height;
  const uint16_t* src;
  uint16_t src_x, src_y, src_pitch, src_height;
  uint16_t width2, height2;
  uint8_t red, green, blue;
  uint32_t key;
  const Rect* clip;
};
// Copies the rectangle with the colour factors applied to every drawn pixel. Not clipped.
void TintBlit16(const TintBlitParams* params);
// The colour factors applied in place to every pixel of the rectangle. Not clipped.
void TintRect16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                int32_t width, int32_t height, uint8_t red, uint8_t green, uint8_t blue);

// Adds an indexed picture at a brightness level to the destination, two pixels at a time and as
// one 32-bit addition per pair (channels carry into their neighbours). An odd last column is
// not drawn.
int32_t PairAddBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                           int32_t buffer_height, int32_t width, int32_t height, const uint8_t* src,
                           int32_t src_x, int32_t src_y, int32_t src_pitch, const uint16_t* palette,
                           uint8_t level, uint32_t key, const Rect* clip);

// A plain 16-bit canvas; its width and height belong to its owner.
using Canvas16 = std::vector<uint16_t>;
// Frees what the canvas held, makes width x height pixels and sets every pixel to the colour.
void AllocCanvas16(Canvas16* canvas, int32_t width, int32_t height, uint16_t colour);
void FreeCanvas16(Canvas16* canvas);
