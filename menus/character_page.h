// The character page: the framed upper block that the four character screen tabs share (face,
// name, level, class, HP and MP gauges, condition lamps, the four equipment slots), its slanted
// label bars and class labels, and the step that puts a region of a foreground/background
// canvas pair onto MenuScreen.
#pragma once

#include <cstdint>

#include "engine/image_buf.h"
#include "engine/raster16.h"

// Puts the region (x, y, w, h) of a canvas pair onto MenuScreen: the frozen backdrop opaque,
// the background blended 50 %, the foreground keyed. A canvas of the screen's size is read at
// the region's own position, a smaller one (buffer_w x buffer_h) from its origin. Canvases that
// are not allocated take no part.
void PresentRegion(int32_t x, int32_t y, int32_t w, int32_t h, const Canvas16 &fg,
                   const Canvas16 &bg, int32_t buffer_w = 640, int32_t buffer_h = 480);

// A canvas the bar drawers draw on.
struct MenuCanvas {
  int32_t width;
  int32_t height;
  uint16_t *pixels;
};
// A parallelogram leaning right, each row one pixel right of the row above: blue to cyan
// (DrawSlantBar) or black (DrawSlantShadow).
void DrawSlantBar(const MenuCanvas &canvas, int32_t x, int32_t y, int32_t length, int32_t height);
void DrawSlantShadow(const MenuCanvas &canvas, int32_t x, int32_t y, int32_t length,
                     int32_t height);
void DrawLabelBar(uint16_t *fg, uint16_t *bg, int32_t x, int32_t y, int32_t canvas_w,
                  int32_t canvas_h, int32_t length, int32_t height);
// An 80x16 class label of "cons.bmp": style 2 from column 64, style 6 from column 144, row
// `row`; other styles draw nothing.
void DrawClassLabel(uint16_t *dst, int32_t x, int32_t y, int32_t canvas_w, int32_t canvas_h,
                    int32_t row, int32_t style);
// Draws a cell of an 8-bit picture with its own palette (index 0 transparent); nothing when the
// cell is not wholly inside the picture.
void DrawPictureCell(uint16_t *dst, int32_t canvas_w, int32_t canvas_h, const ImageBuf &picture,
                     int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                     const uint16_t *palette = nullptr);
// A gauge fill's width: value x full / maximum, 0 for a maximum of 0 or less.
int32_t GaugeWidth(int32_t value, int32_t maximum, int32_t full);

// The tab modes of the character screen: never shown, shown, being left.
constexpr int32_t kCharacterScreenNever = 0, kCharacterScreenShown = 1,
                  kCharacterScreenLeaving = 2;

// The member the character screen shows: roster slot = window 3's PRM1; -1 when the slot is
// empty.
int32_t CharacterScreenMember();
// Composes the page of window 3's member into fg_buf[1]/bg_buf[1]; flags bit 0 also puts the
// region (41, 28) 556x156 onto MenuScreen.
void ComposeCharacterPage(int32_t flags);
void DrawPageFrame();
// Blends the background region and keys the foreground region of a canvas pair (buffers of
// buffer_w x buffer_h) onto a destination at (x, y).
void DrawCanvasPair(uint16_t *dst, int32_t pitch, int32_t height, const Canvas16 &fg,
                    const Canvas16 &bg, int32_t buffer_w, int32_t buffer_h, int32_t src_x,
                    int32_t src_y, int32_t w, int32_t h, int32_t x, int32_t y);
// Font slot `slot` white with a (96, 96, 96) edge that is not drawn.
void SetPageFont(int32_t slot);
