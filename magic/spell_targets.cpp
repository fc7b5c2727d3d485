#include "magic/spell_targets.h"

#include "engine/display.h"
#include "engine/raster_indexed.h"
#include "magic/spell_data.h"

void AddMagicCursorOverlays(uint32_t*) {}
void DrawMagic(platform::Surface*) {}
int32_t GetMagicPrompt() { return 0; }

namespace {
uint32_t g_cast_marker_blink = 0;
}  // namespace

void DrawCastMarker(platform::Surface* surface, int32_t x, int32_t y) {
  constexpr int32_t kSize = 24, kRow = 64;
  const int32_t sx = kSize * static_cast<int32_t>((g_cast_marker_blink / 4) % 4);
  ++g_cast_marker_blink;
  const ImageBuf& art = MagicArt;
  if (!surface || art.pixels.empty() || art.palette.size() < 256 || sx + kSize > art.width ||
      kRow + kSize > art.height)
    return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  BlitIndexed(desc.pixels, x - 12, y - 80, desc.pitch / 2, desc.height, kSize, kSize,
              art.pixels.data(), sx, kRow, art.width, art.palette.data(), 0, nullptr);
  UnlockSurface(surface);
}
