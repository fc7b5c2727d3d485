// The blending members of the indexed blitters: the 50 percent blend, the saturating add and
// subtract, the one-colour silhouette and the slanted half-height shadow, each with the mirrored
// and flipped forms the sprite draw modes need. Conventions as in engine/raster_indexed.h; every
// drawn pixel combines palette[byte] with the destination pixel beneath it.
#pragma once

#include <cstdint>

#include "engine/display.h"
#include "engine/raster_indexed.h"

// 50 percent blend; in BlitOpaque mode index 0 is blended too.
int32_t HalfBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                        int32_t width, int32_t height, const uint8_t* src, int32_t src_x,
                        int32_t src_y, int32_t src_pitch, const uint16_t* palette, uint32_t mode,
                        const Rect* clip);
int32_t HalfBlitIndexedFlipH(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                             int32_t buffer_height, int32_t width, int32_t height,
                             const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_pitch,
                             const uint16_t* palette, uint32_t mode, const Rect* clip);
int32_t HalfBlitIndexedFlipV(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                             int32_t buffer_height, int32_t width, int32_t height,
                             const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_pitch,
                             const uint16_t* palette, uint32_t mode, const Rect* clip);
int32_t HalfBlitIndexedFlipHV(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                              int32_t buffer_height, int32_t width, int32_t height,
                              const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_pitch,
                              const uint16_t* palette, uint32_t mode, const Rect* clip);

// Saturating add; in BlitOpaque mode nothing is drawn (result 1 when visible).
int32_t AddBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                       int32_t width, int32_t height, const uint8_t* src, int32_t src_x,
                       int32_t src_y, int32_t src_pitch, const uint16_t* palette, uint32_t mode,
                       const Rect* clip);
int32_t AddBlitIndexedFlipH(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                            int32_t buffer_height, int32_t width, int32_t height,
                            const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_pitch,
                            const uint16_t* palette, uint32_t mode, const Rect* clip);
int32_t AddBlitIndexedFlipV(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                            int32_t buffer_height, int32_t width, int32_t height,
                            const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_pitch,
                            const uint16_t* palette, uint32_t mode, const Rect* clip);
int32_t AddBlitIndexedFlipHV(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                             int32_t buffer_height, int32_t width, int32_t height,
                             const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_pitch,
                             const uint16_t* palette, uint32_t mode, const Rect* clip);

// Saturating subtract; index 0 is transparent in every mode.
int32_t SubBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                       int32_t width, int32_t height, const uint8_t* src, int32_t src_x,
                       int32_t src_y, int32_t src_pitch, const uint16_t* palette, uint32_t mode,
                       const Rect* clip);
int32_t SubBlitIndexedFlipH(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                            int32_t buffer_height, int32_t width, int32_t height,
                            const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_pitch,
                            const uint16_t* palette, uint32_t mode, const Rect* clip);
int32_t SubBlitIndexedFlipV(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                            int32_t buffer_height, int32_t width, int32_t height,
                            const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_pitch,
                            const uint16_t* palette, uint32_t mode, const Rect* clip);
int32_t SubBlitIndexedFlipHV(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                             int32_t buffer_height, int32_t width, int32_t height,
                             const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_pitch,
                             const uint16_t* palette, uint32_t mode, const Rect* clip);

// The 50 percent blend with the stepping and clipping of ScaleBlitIndexed.
int32_t ScaleHalfBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                             int32_t buffer_height, int32_t dst_width, int32_t dst_height,
                             const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_width,
                             int32_t src_height, int32_t src_pitch, const uint16_t* palette,
                             uint32_t mode, const Rect* clip);

// Every non-zero source byte writes the colour.
int32_t SilhouetteBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                              int32_t buffer_height, int32_t width, int32_t height,
                              const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_pitch,
                              uint16_t colour, const Rect* clip);

// The shadow: the picture squashed to half height (every second row from the bottom up) and
// slanted right going up, drawn in one colour; the FlipH form writes each row right to left.
int32_t ShadowBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                          int32_t width, int32_t height, const uint8_t* src, int32_t src_x,
                          int32_t src_y, int32_t src_pitch, uint16_t colour, const Rect* clip);
int32_t ShadowBlitIndexedFlipH(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                               int32_t buffer_height, int32_t width, int32_t height,
                               const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_pitch,
                               uint16_t colour, const Rect* clip);

// The shadow clips (arguments read and rewritten); 1 when something is visible.
int32_t ClipShadowBlit(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int32_t* src_x,
                       int32_t* src_y, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t ClipShadowBlitFlipH(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int32_t* src_x,
                            int32_t* src_y, int32_t left, int32_t top, int32_t right,
                            int32_t bottom);

// Locks the surface, draws with AddBlitIndexed, unlocks. 0 when the lock failed, else 1.
int32_t AddBlitIndexedToSurface(Surface* surface, int32_t x, int32_t y, int32_t width,
                                int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
                                int32_t src_pitch, const uint16_t* palette, uint32_t mode,
                                const Rect* clip);
