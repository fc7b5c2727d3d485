#include "menus/character_page.h"

#include <algorithm>

#include "engine/raster_indexed.h"
#include "engine/raster_lines.h"
#include "menus/menu_windows.h"

void PresentRegion(int32_t x, int32_t y, int32_t w, int32_t h, const Canvas16 &fg,
                   const Canvas16 &bg, int32_t buffer_w, int32_t buffer_h) {
  constexpr size_t kScreenPixels = static_cast<size_t>(kMenuScreenWidth) * kMenuScreenHeight;
  if (MenuScreen.size() != kScreenPixels || w < 1 || h < 1) return;
  const bool full = buffer_w == kMenuScreenWidth && buffer_h == kMenuScreenHeight;
  const int32_t sx = full ? x : 0, sy = full ? y : 0;
  // The source rectangle must lie inside the canvas.
  const int32_t cw = std::min(w, buffer_w - sx), ch = std::min(h, buffer_h - sy);
  if (cw < 1 || ch < 1 || sx < 0 || sy < 0) return;
  const size_t buffer_pixels = static_cast<size_t>(buffer_w) * buffer_h;
  uint16_t *screen = MenuScreen.data();
  if (BackdropSnapshot.size() == kScreenPixels)
    Blit16(screen, x, y, kMenuScreenWidth, kMenuScreenHeight, w, h, BackdropSnapshot.data(), x, y,
           kMenuScreenWidth, BlitOpaque);
  const uint32_t key = MenuKeyColor();
  if (bg.size() == buffer_pixels)
    BlendBlit16(screen, x, y, kMenuScreenWidth, kMenuScreenHeight, cw, ch, bg.data(), sx, sy,
                buffer_w, key);
  if (fg.size() == buffer_pixels)
    Blit16(screen, x, y, kMenuScreenWidth, kMenuScreenHeight, cw, ch, fg.data(), sx, sy, buffer_w,
           key);
}

void DrawSlantBar(const MenuCanvas &canvas, int32_t x, int32_t y, int32_t length, int32_t height) {
  if (!canvas.pixels) return;
  for (int32_t i = 0; i < height; ++i)
    DrawGradientLine(canvas.pixels, x + i, y + i, x + length - height + i, y + i, canvas.width,
                     canvas.height, 0, 0, 255, 0, 255, 255);
}

void DrawSlantShadow(const MenuCanvas &canvas, int32_t x, int32_t y, int32_t length,
                     int32_t height) {
  if (!canvas.pixels) return;
  for (int32_t i = 0; i < height; ++i)
    DrawLine16(canvas.pixels, x + i, y + i, x + length - height + i, y + i, canvas.width,
               canvas.height, 0, 0);
}

void DrawLabelBar(uint16_t *fg, uint16_t *bg, int32_t x, int32_t y, int32_t canvas_w,
                  int32_t canvas_h, int32_t length, int32_t height) {
  DrawSlantBar({canvas_w, canvas_h, fg}, x, y, length, height);
  DrawSlantShadow({canvas_w, canvas_h, bg}, x, y + 2, length, height);
}

void DrawPictureCell(uint16_t *dst, int32_t canvas_w, int32_t canvas_h, const ImageBuf &picture,
                     int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                     const uint16_t *palette) {
  if (!dst || picture.pixels.empty() || picture.palette.size() < 256 || sx < 0 || sy < 0 ||
      sx + w > picture.width || sy + h > picture.height)
    return;
  BlitIndexed(dst, x, y, canvas_w, canvas_h, w, h, picture.pixels.data(), sx, sy, picture.width,
              palette ? palette : picture.palette.data(), 0, nullptr);
}

void DrawClassLabel(uint16_t *dst, int32_t x, int32_t y, int32_t canvas_w, int32_t canvas_h,
                    int32_t row, int32_t style) {
  const int32_t column = style == 2 ? 64 : style == 6 ? 144 : -1;
  if (column < 0 || row < 0) return;
  DrawPictureCell(dst, canvas_w, canvas_h, MenuConsImage, x, y, column, row * 16, 80, 16);
}

int32_t GaugeWidth(int32_t value, int32_t maximum, int32_t full) {
  if (maximum <= 0) return 0;  // a record without a maximum draws an empty gauge
  return std::clamp(value, 0, maximum) * full / maximum;
}
