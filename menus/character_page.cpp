#include "menus/character_page.h"

#include <algorithm>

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
