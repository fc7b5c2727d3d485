#include "world/map_composer.h"

#include <algorithm>

#include "core/game_state.h"
#include "core/state_registry.h"
#include "engine/raster16.h"
#include "engine/raster_indexed.h"
#include "engine/sprite_tables.h"
#include "world/field_map_loader.h"
#include "world/map_file.h"
#include "world/map_view.h"

ImageBuf MapChipSheet;
ImageBuf MapObjectPicture;
ImageBuf MapBackPicture;
std::array<uint16_t, 256> MapChipPalette{};
std::array<uint16_t, 256> MapTintedPalette{};
MapTintRecord MapTint;
uint32_t MapType = 1;
uint16_t MapBackMode = 0;
uint16_t MapBackChip = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(MapBackChip, MapBackMode, MapBackPicture, MapChipPalette, MapChipSheet,
                  MapObjectPicture, MapTint, MapTintedPalette, MapType);

namespace {
std::array<MapEngineListener, kMapEngineListenerCount> g_listeners{};
int32_t Wrap16(int32_t v, int32_t n) { return ((v % n) + n) % n; }
}  // namespace

void SetMapEngineListener(int32_t slot, MapEngineListener listener) {
  if (slot >= 0 && slot < kMapEngineListenerCount) g_listeners[static_cast<size_t>(slot)] = listener;
}

void NotifyMapUnloaded() {
  for (const MapEngineListener& l : g_listeners)
    if (l.map_unloaded) l.map_unloaded();
}

void InitMapEngine() {
  SPR_SetClipRect(kFieldViewRect.left, kFieldViewRect.top, kFieldViewRect.right,
                  kFieldViewRect.bottom);
  LoadWeatherSheet();
  for (MapAnimSlotRecord& s : MapAnimSlot) s.used = 0;
  MapView.scroll_pending = 0;
  FreeOverlaySprites();
}

void FreeMapPictures() {
  FreeImageBuf(&MapChipSheet);
  FreeImageBuf(&MapObjectPicture);
  FreeImageBuf(&MapBackPicture);
}

void FreeMapEngine() {
  FreeMapViewBuffers();
  CurrentTileMap.tiles = {};
  CurrentTileMap.objects = {};
  CurrentTileMap.attrs = {};
  CurrentTileMap.flags = {};
  FreeMapPictures();
  ReleaseMapAnimSlots();
  for (const MapEngineListener& l : g_listeners)
    if (l.engine_freed) l.engine_freed();
  FreeOverlaySprites();
  StopWeather();
}

void OpenMapView(int32_t x, int32_t y) {
  AllocMapViewBuffers();
  RedrawMapView(x, y);
  MapView.scroll_pending = 0;
  for (const MapEngineListener& l : g_listeners)
    if (l.view_opened) l.view_opened();
}

void ExportMapState(ImageBuf* chip_sheet, ImageBuf* object_picture, ImageBuf* back_picture,
                    int32_t* has_background, uint16_t* back_mode, uint16_t* back_chip) {
  // The pictures go back to the field whole; the engine keeps nothing of them.
  if (chip_sheet) *chip_sheet = std::move(MapChipSheet);
  if (object_picture) *object_picture = std::move(MapObjectPicture);
  if (back_picture) *back_picture = std::move(MapBackPicture);
  FreeMapPictures();
  if (has_background) *has_background = MapType == 3 ? 1 : 0;
  if (back_mode) *back_mode = MapBackMode;
  if (back_chip) *back_chip = MapBackChip;
}

void RedrawMapViewAt(int32_t x, int32_t y) { RedrawMapView(x, y); }

void SetMapViewSize(int32_t width, int32_t height) {
  MapView.view_width = width & ~7;
  MapView.view_height = height & ~7;
}

void SetMapTintRaw(uint8_t r, uint8_t g, uint8_t b) { MapTint = {r, g, b}; }

void SetMapTint(uint8_t r, uint8_t g, uint8_t b) {
  if (GetGameState() == kStateField) {
    FieldTint.red = r;
    FieldTint.green = g;
    FieldTint.blue = b;
  } else {
    SetMapTintRaw(r, g, b);
  }
}

void GetMapTint(uint8_t* r, uint8_t* g, uint8_t* b) {
  *r = MapTint.r;
  *g = MapTint.g;
  *b = MapTint.b;
}

void ApplyMapTint() {
  MapChipPalette.fill(0);
  const std::vector<uint16_t>& p = MapChipSheet.palette;
  std::copy_n(p.begin(), std::min<size_t>(p.size(), 256), MapChipPalette.begin());
  MapTintedPalette = MapChipPalette;
  if (MapTint.r != 128 || MapTint.g != 128 || MapTint.b != 128)
    AdjustPaletteRGB(MapTintedPalette.data(), MapChipPalette.data(), MapTint.r, MapTint.g,
                     MapTint.b);
}

namespace {

// Map type 3: the background picture shows through empty cells and cells of the background
// chip, moving slower than the map.
void ComposeBackground(const SurfaceDesc& d, int32_t sx0, int32_t sy0) {
  const ImageBuf& back = MapBackPicture;
  if (back.pixels.empty() || back.palette.size() < 256 ||
      back.pixels.size() < static_cast<size_t>(back.width) * back.height)
    return;
  const uint8_t* view = MapView.buffer.data();
  int32_t pitch = d.pitch / 2;
  int32_t p = 0;
  if (MapView.origin_x != 0 && MapWidth != 40) p = (MapView.origin_x * 64) / (MapWidth - 40);
  int32_t fx = MapView.ring_x % 16, fy = MapView.ring_y % 16;
  const Rect clip = kFieldViewRect;
  for (int32_t r = 0; r < 30; ++r) {
    for (int32_t c = 0; c < 38; ++c) {
      int32_t mx = MapView.origin_x + c - 1, my = MapView.origin_y + r - 1;
      if (mx < 0 || my < 0 || mx >= MapWidth || my >= MapHeight) continue;
      size_t index = static_cast<size_t>(my) * static_cast<size_t>(MapWidth) + static_cast<size_t>(mx);
      if (index >= CurrentTileMap.tiles.size()) continue;
      uint16_t t = CurrentTileMap.tiles[index];
      if (t != 0 && t != MapBackChip) continue;
      int32_t x = 16 * (c + 1), y = 16 * r;
      if (MapView.scroll_dirs & 1) x -= fx;
      if (MapView.scroll_dirs & 2) x += fx;
      if (MapView.scroll_dirs & 4) y -= fy;
      if (MapView.scroll_dirs & 8) y += fy;
      // The piece of the background picture, kept inside that picture.
      int32_t bsx = x + p - 32, bsy = y, dx = x, dy = y, w = 16, h = 16;
      if (bsx < 0) { dx -= bsx; w += bsx; bsx = 0; }
      if (bsy < 0) { dy -= bsy; h += bsy; bsy = 0; }
      w = std::min(w, back.width - bsx);
      h = std::min(h, back.height - bsy);
      if (w > 0 && h > 0)
        BlitIndexed(d.pixels, dx, dy, pitch, d.height, w, h, back.pixels.data(), bsx, bsy,
                    back.width, back.palette.data(), BlitOpaque, &clip);
      if (t == MapBackChip) {
        // The chip again over it, its colour 0 letting the background through; the piece is
        // read from the ring in up to four parts where it wraps.
        int32_t vx = Wrap16(sx0 + x - 32, 608), vy = Wrap16(sy0 + y - 16, 480);
        for (int32_t part_y = 0; part_y < 16;) {
          int32_t by = (vy + part_y) % 480;
          int32_t ph = std::min(16 - part_y, 480 - by);
          for (int32_t part_x = 0; part_x < 16;) {
            int32_t bx = (vx + part_x) % 608;
            int32_t pw = std::min(16 - part_x, 608 - bx);
            BlitIndexed(d.pixels, x + part_x, y + part_y, pitch, d.height, pw, ph, view, bx, by,
                        608, MapTintedPalette.data(), 0, &clip);
            part_x += pw;
          }
          part_y += ph;
        }
      }
    }
  }
}

}  // namespace

namespace {

// The geometry every compose of the view shares: the black strips around a smaller window, the
// ring read in up to four parts where it wraps (each part handed to copy_part as its place in
// the locked surface and in the ring), and the background of map type 3 over them.
template <typename CopyPart>
void ComposeView(Surface* surface, CopyPart copy_part) {
  const int32_t vw = MapView.view_width, vh = MapView.view_height;
  const int32_t bw = (kFieldViewWidth - vw) / 2, bh = (kFieldViewHeight - vh) / 2;
  const int32_t sx0 = (MapView.ring_x + bw + 16) % 608;
  const int32_t sy0 = (MapView.ring_y + bh + 16) % 480;
  const int32_t w1 = std::max(std::min(vw, 608 - sx0), 0);
  const int32_t h1 = std::max(std::min(vh, 480 - sy0), 0);
  if (bw > 0) {
    FillRectRGB(surface, 32, 16, bw, 448, 0, 0, 0);
    FillRectRGB(surface, 32 + bw + vw, 16, bw, 448, 0, 0, 0);
    FillRectRGB(surface, 32 + bw, 16, vw, bh, 0, 0, 0);
    FillRectRGB(surface, 32 + bw, 16 + bh + vh, vw, bh, 0, 0, 0);
  }
  const int32_t dx = 32 + bw, dy = 16 + bh;
  SurfaceDesc d;
  if (LockSurface(surface, &d) != 0) return;
  auto copy = [&](int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy) {
    if (w <= 0 || h <= 0) return;
    copy_part(d, x, y, w, h, sx, sy);
  };
  copy(dx, dy, w1, h1, sx0, sy0);
  copy(dx + w1, dy, vw - w1, h1, 0, sy0);
  copy(dx, dy + h1, w1, vh - h1, sx0, 0);
  copy(dx + w1, dy + h1, vw - w1, vh - h1, 0, 0);
  if (MapType == 3) ComposeBackground(d, sx0, sy0);
  UnlockSurface(surface);
}

// The view buffer through the tinted palette, kept in cells of 16x16 pixels: a cell is made
// again only when it is to be shown and the buffer under it has changed since it was made.
constexpr int32_t kKeptCell = 16;
constexpr int32_t kKeptColumns = kViewBufferWidth / kKeptCell;
constexpr int32_t kKeptRows = kViewBufferHeight / kKeptCell;
struct KeptViewPicture {
  std::vector<uint16_t> pixels;  // 608x480
  std::array<uint16_t, 256> palette{};  // what the cells that are not stale were made with
  std::array<uint8_t, kKeptColumns * kKeptRows> stale{};  // 1: the cell must be made again
  const uint8_t* buffer = nullptr;  // the view buffer the cells were made from
};
// No buffer yet: the first frame that keeps the view makes every cell.
KeptViewPicture g_kept;
[[maybe_unused]] const bool kKeptViewListed = ListGameState(g_kept);

// Makes the stale cells under the ring rectangle (sx, sy, w, h) from the view buffer, a run of
// neighbouring cells at a time.
void MakeKeptCells(int32_t sx, int32_t sy, int32_t w, int32_t h) {
  const uint8_t* v = MapView.buffer.data();
  const int32_t c0 = sx / kKeptCell, c1 = (sx + w - 1) / kKeptCell;
  for (int32_t r = sy / kKeptCell; r <= (sy + h - 1) / kKeptCell; ++r) {
    uint8_t* row = &g_kept.stale[static_cast<size_t>(r * kKeptColumns)];
    for (int32_t c = c0; c <= c1;) {
      if (!row[c]) {
        ++c;
        continue;
      }
      int32_t end = c;
      while (end <= c1 && row[end]) row[end++] = 0;
      BlitIndexed(g_kept.pixels.data(), c * kKeptCell, r * kKeptCell, kViewBufferWidth,
                  kViewBufferHeight, (end - c) * kKeptCell, kKeptCell, v, c * kKeptCell,
                  r * kKeptCell, kViewBufferWidth, g_kept.palette.data(), BlitOpaque, nullptr);
      c = end;
    }
  }
}

}  // namespace

void ComposeMapView(Surface* surface) {
  if (!surface || MapView.buffer.size() != 608u * 480u) return;
  const uint8_t* v = MapView.buffer.data();
  const uint16_t* pal = MapTintedPalette.data();
  ComposeView(surface, [&](const SurfaceDesc& d, int32_t x, int32_t y, int32_t w, int32_t h,
                           int32_t sx, int32_t sy) {
    BlitIndexed(d.pixels, x, y, d.pitch / 2, d.height, w, h, v, sx, sy, 608, pal, BlitOpaque,
                nullptr);
  });
}

void MarkMapViewChanged(const Rect& r) {
  const int32_t left = std::max(r.left, 0), top = std::max(r.top, 0);
  const int32_t right = std::min(r.right, kViewBufferWidth);
  const int32_t bottom = std::min(r.bottom, kViewBufferHeight);
  if (left >= right || top >= bottom) return;
  for (int32_t cy = top / kKeptCell; cy <= (bottom - 1) / kKeptCell; ++cy)
    std::fill_n(g_kept.stale.begin() + cy * kKeptColumns + left / kKeptCell,
                (right - 1) / kKeptCell - left / kKeptCell + 1, uint8_t{1});
}

void MarkMapViewChangedWhole() { g_kept.stale.fill(1); }

void ComposeKeptMapView(Surface* surface) {
  if (!surface || MapView.buffer.size() != 608u * 480u) return;
  if (g_kept.buffer != MapView.buffer.data()) {  // a buffer made anew
    g_kept.buffer = MapView.buffer.data();
    MarkMapViewChangedWhole();
  }
  if (g_kept.palette != MapTintedPalette) {
    // A tint or palette that changes from tick to tick (a fade) costs no more than before:
    // the frame goes through the new palette directly, and the cells are made again on the
    // first frame that keeps the palette.
    g_kept.palette = MapTintedPalette;
    MarkMapViewChangedWhole();
    ComposeMapView(surface);
    return;
  }
  g_kept.pixels.resize(static_cast<size_t>(kViewBufferWidth * kViewBufferHeight));
  ComposeView(surface, [](const SurfaceDesc& d, int32_t x, int32_t y, int32_t w, int32_t h,
                          int32_t sx, int32_t sy) {
    MakeKeptCells(sx, sy, w, h);
    Blit16(d.pixels, x, y, d.pitch / 2, d.height, w, h, g_kept.pixels.data(), sx, sy,
           kViewBufferWidth, BlitOpaque);
  });
}
