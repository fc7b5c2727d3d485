#include "menus/party_overview.h"

#include <algorithm>
#include <array>

#include "engine/raster_indexed.h"
#include "menus/menu_windows.h"

int32_t TogglePartyOverview() { return ToggleWindowWithoutScreen(kPartyOverviewWindow); }
void PartyOverviewInput(const PadState &held, const PadState &pressed) {
  WindowWithoutScreenInput(held, pressed);
}

void DrawPanelBorder(uint16_t *dst, int32_t x, int32_t y, int32_t dst_width, int32_t dst_height,
                     int32_t width, int32_t height, int32_t brightness) {
  const ImageBuf &panel = MenuPanelImage;
  if (!dst || panel.pixels.empty() || panel.palette.size() < 256 || panel.width < 24 ||
      panel.height < 168)
    return;
  std::array<uint16_t, 256> palette{};
  const auto b = static_cast<uint8_t>(std::clamp(brightness, 0, 255));
  AdjustPaletteRGB(palette.data(), panel.palette.data(), b, b, b);
  const auto piece = [&](int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t px, int32_t py) {
    BlitIndexed(dst, px, py, dst_width, dst_height, w, h, panel.pixels.data(), sx, sy, panel.width,
                palette.data(), 0, nullptr);
  };
  const int32_t right = x + width - 8, bottom = y + height - 8;
  if (width % 8 == 4) {
    piece(12, 144, 4, 8, x + 8 * ((width - 8) / 8), y);
    piece(12, 160, 4, 8, x + 8 * ((width - 8) / 8), bottom);
  }
  if (height % 8 == 4) {
    piece(0, 156, 8, 4, x, y + 8 * ((height - 8) / 8));
    piece(16, 156, 8, 4, right, y + 8 * ((height - 8) / 8));
  }
  piece(0, 144, 8, 8, x, y);
  piece(16, 144, 8, 8, right, y);
  piece(0, 160, 8, 8, x, bottom);
  piece(16, 160, 8, 8, right, bottom);
  for (int32_t i = 1; i < (width - 8) / 8; ++i) {
    piece(8, 144, 8, 8, x + 8 * i, y);
    piece(8, 160, 8, 8, x + 8 * i, bottom);
  }
  for (int32_t i = 1; i < (height - 8) / 8; ++i) {
    piece(0, 152, 8, 8, x, y + 8 * i);
    piece(16, 152, 8, 8, right, y + 8 * i);
  }
}
