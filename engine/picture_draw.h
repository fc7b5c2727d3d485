// Drawing whole pictures (ImageBuf records) into 16-bit pictures or into the 640x480 screen
// memory: 8-bit pictures through their palette, see-through 8-bit pictures, 16-bit pictures,
// their scaled forms, tints by red, green and blue factors (128 unchanged), brightness levels
// (0-32, 32 unchanged) and the cross-fade of two pictures.
//
// Each operation clips against its destination (and the clip rectangle when one is given) and
// never reads outside its source picture. It returns what the drawing routine it chose returned
// (1 drawn, 0 nothing visible), or 0 when nothing was drawn for another reason.
#pragma once

#include <cstdint>

#include "engine/display.h"
#include "engine/image_buf.h"

// Modes of DrawImage8: 0 copy, 1 50 percent blend, 2 saturating add, 3 additive pairs at the
// level given as red. The tint uses the TintColour16 rule.
int32_t DrawImage8(ImageBuf* dst, int32_t x, int32_t y, const ImageBuf* src, int32_t src_x,
                   int32_t src_y, int32_t width, int32_t height, uint32_t key, int32_t mode,
                   int32_t red, int32_t green, int32_t blue, const Rect* clip);
// See-through: level is how much of the destination stays (0 the picture opaque, 32 unchanged).
int32_t DrawImage8Alpha(ImageBuf* dst, int32_t x, int32_t y, const ImageBuf* src, int32_t src_x,
                        int32_t src_y, int32_t width, int32_t height, uint32_t key, int32_t level,
                        int32_t red, int32_t green, int32_t blue);
// Modes: 0 copy, 1 50 percent blend, 3 additive pairs, 4 see-through by red (0 to 128).
int32_t DrawImage8Scaled(ImageBuf* dst, int32_t x, int32_t y, int32_t dst_width, int32_t dst_height,
                         const ImageBuf* src, int32_t src_x, int32_t src_y, int32_t src_width,
                         int32_t src_height, uint32_t key, int32_t mode, int32_t red, int32_t green,
                         int32_t blue, const Rect* clip);
// Modes with tint 128: 0 copy, 1 blend, 2 blend without key; mode 3 adds at level red / 4; equal
// factors other than 128 give the level copy, unequal ones the tinted copy, whatever the mode.
int32_t DrawImage16(ImageBuf* dst, int32_t x, int32_t y, const ImageBuf* src, int32_t src_x,
                    int32_t src_y, int32_t width, int32_t height, uint32_t key, int32_t mode,
                    int32_t red, int32_t green, int32_t blue, const Rect* clip);
// Modes: 0 scaled copy, 3 scaled add at level / 4.
int32_t DrawImage16Scaled(ImageBuf* dst, int32_t x, int32_t y, int32_t dst_width,
                          int32_t dst_height, const ImageBuf* src, int32_t src_x, int32_t src_y,
                          int32_t src_width, int32_t src_height, uint32_t key, int32_t mode,
                          int32_t level, const Rect* clip);
// Level 0 shows the first source, 32 the second. Not clipped; does nothing without pixels.
void CrossFade16(uint16_t* dst, int32_t x, int32_t y, int32_t dst_pitch, int32_t width,
                 int32_t height, const uint16_t* first, int32_t first_x, int32_t first_y,
                 int32_t first_pitch, const uint16_t* second, int32_t second_x, int32_t second_y,
                 int32_t second_pitch, int32_t level);

// Wrappers: "Screen" draws into 640x480 screen memory, a single level stands for red, green and
// blue alike.
int32_t DrawImage8ToImage(ImageBuf* dst, int32_t x, int32_t y, const ImageBuf* src, int32_t src_x,
                          int32_t src_y, int32_t width, int32_t height, uint32_t key, int32_t mode,
                          int32_t level, const Rect* clip);
int32_t DrawImage8ToScreenRgb(uint16_t* screen, int32_t x, int32_t y, const ImageBuf* src,
                              int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                              uint32_t key, int32_t mode, int32_t red, int32_t green, int32_t blue,
                              const Rect* clip);
int32_t DrawImage8ToScreen(uint16_t* screen, int32_t x, int32_t y, const ImageBuf* src,
                           int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                           uint32_t key, int32_t mode, int32_t level, const Rect* clip);
int32_t DrawImage8ScaledToImage(ImageBuf* dst, int32_t x, int32_t y, int32_t dst_width,
                                int32_t dst_height, const ImageBuf* src, int32_t src_x,
                                int32_t src_y, int32_t src_width, int32_t src_height, uint32_t key,
                                int32_t mode, int32_t level, const Rect* clip);
int32_t DrawImage8ScaledToScreenRgb(uint16_t* screen, int32_t x, int32_t y, int32_t dst_width,
                                    int32_t dst_height, const ImageBuf* src, int32_t src_x,
                                    int32_t src_y, int32_t src_width, int32_t src_height,
                                    uint32_t key, int32_t mode, int32_t red, int32_t green,
                                    int32_t blue, const Rect* clip);
int32_t DrawImage8ScaledToScreen(uint16_t* screen, int32_t x, int32_t y, int32_t dst_width,
                                 int32_t dst_height, const ImageBuf* src, int32_t src_x,
                                 int32_t src_y, int32_t src_width, int32_t src_height, uint32_t key,
                                 int32_t mode, int32_t level, const Rect* clip);
int32_t DrawImage8AlphaToImage(ImageBuf* dst, int32_t x, int32_t y, const ImageBuf* src,
                               int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                               uint32_t key, int32_t level);
int32_t DrawImage8AlphaToScreenRgb(uint16_t* screen, int32_t x, int32_t y, const ImageBuf* src,
                                   int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                                   uint32_t key, int32_t level, int32_t red, int32_t green,
                                   int32_t blue);
int32_t DrawImage8AlphaToScreen(uint16_t* screen, int32_t x, int32_t y, const ImageBuf* src,
                                int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                                uint32_t key, int32_t level);
int32_t DrawImage16ToImage(ImageBuf* dst, int32_t x, int32_t y, const ImageBuf* src, int32_t src_x,
                           int32_t src_y, int32_t width, int32_t height, uint32_t key, int32_t mode,
                           int32_t level, const Rect* clip);
int32_t DrawImage16ToScreenRgb(uint16_t* screen, int32_t x, int32_t y, const ImageBuf* src,
                               int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                               uint32_t key, int32_t mode, int32_t red, int32_t green, int32_t blue,
                               const Rect* clip);
int32_t DrawImage16ToScreen(uint16_t* screen, int32_t x, int32_t y, const ImageBuf* src,
                            int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                            uint32_t key, int32_t mode, int32_t level, const Rect* clip);
int32_t DrawImage16ScaledToScreen(uint16_t* screen, int32_t x, int32_t y, int32_t dst_width,
                                  int32_t dst_height, const ImageBuf* src, int32_t src_x,
                                  int32_t src_y, int32_t src_width, int32_t src_height,
                                  uint32_t key, int32_t mode, int32_t level, const Rect* clip);
// Copies part of the 640x480 screen memory into a 16-bit picture.
int32_t CopyScreenToImage(ImageBuf* dst, int32_t x, int32_t y, const uint16_t* screen,
                          int32_t src_x, int32_t src_y, int32_t width, int32_t height, uint32_t key,
                          int32_t mode, int32_t level, const Rect* clip);

// Inner blenders. They do not clip: their callers have. Pair operations take the width as
// width / 2 pairs (an odd last column is not drawn).
void BlitAddLevel16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                    int32_t width, int32_t height, const uint16_t* src, int32_t src_x,
                    int32_t src_y, int32_t src_pitch, int32_t level, uint32_t key);
void BlitCopyLevel16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                     int32_t width, int32_t height, const uint16_t* src, int32_t src_x,
                     int32_t src_y, int32_t src_pitch, int32_t level, uint32_t key);
void AlphaBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                      int32_t width, int32_t height, const uint8_t* src, int32_t src_x,
                      int32_t src_y, int32_t src_pitch, const uint16_t* palette, uint32_t key,
                      int32_t level);
// The scaled pair blenders write whole pixel pairs; with an odd destination width the last pair
// also covers the column right of the rectangle, which is written while it lies inside the row
// (the picture operations above: inside their clip) and left alone otherwise.
void ScaleAlphaBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                           int32_t buffer_height, int32_t dst_width, int32_t dst_height,
                           const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_width,
                           int32_t src_height, int32_t src_pitch, const uint16_t* palette,
                           int32_t level, uint32_t key);
void ScaleAddBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                         int32_t dst_width, int32_t dst_height, const uint8_t* src, int32_t src_x,
                         int32_t src_y, int32_t src_width, int32_t src_height, int32_t src_pitch,
                         const uint16_t* palette, int32_t level, uint32_t key);
void ScaleBlitAddLevel16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t dst_width,
                         int32_t dst_height, const uint16_t* src, int32_t src_x, int32_t src_y,
                         int32_t src_pitch, int32_t src_width, int32_t src_height, int32_t level,
                         uint32_t key);
// The TintColour16 rule over a palette (nothing when either is missing) or one colour.
void TintPaletteRGB(uint16_t* dst_palette, const uint16_t* src_palette, uint8_t red, uint8_t green,
                    uint8_t blue);
void TintColourRGB(uint16_t* colour, uint8_t red, uint8_t green, uint8_t blue);
