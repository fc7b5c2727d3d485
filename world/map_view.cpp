#include "world/map_view.h"

#include <algorithm>
#include <cmath>

#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "engine/bmp_picture.h"
#include "engine/raster16.h"
#include "engine/raster_lines.h"
#include "engine/sprite_tables.h"
#include "world/map_composer.h"
#include "world/map_file.h"

MapViewState MapView;
std::vector<uint8_t> MapBlockGrid;
std::array<MapAnimSlotRecord, kMapAnimSlotCount> MapAnimSlot;
uint32_t OverlayCount = 0;
WeatherStateRecord WeatherState;
[[maybe_unused]] const bool kStateListed =
    ListGameState(MapAnimSlot, MapBlockGrid, MapView, OverlayCount, WeatherState);

namespace {
std::array<int16_t, 320> MakeSineTable() {
  std::array<int16_t, 320> t{};
  for (size_t i = 0; i < t.size(); ++i)
    t[i] = static_cast<int16_t>(std::trunc(4096.0 * std::sin(2.0 * M_PI * i / 256.0)));
  return t;
}
}  // namespace

const std::array<int16_t, 320> SineTable = MakeSineTable();
const std::array<DirectionStep, 8> DirectionTable = {
    {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}}};

namespace {

bool InsideMap(int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < MapWidth && y < MapHeight;
}

// The index of a cell of the current layers, or -1 when the cell lies outside the map or
// outside what the layer holds.
int64_t CellIndex(int32_t x, int32_t y, size_t layer_size) {
  if (!InsideMap(x, y)) return -1;
  int64_t i = static_cast<int64_t>(y) * MapWidth + x;
  return static_cast<size_t>(i) < layer_size ? i : -1;
}

uint16_t TileAt(int32_t x, int32_t y) {
  int64_t i = CellIndex(x, y, CurrentTileMap.tiles.size());
  return i < 0 ? 0 : CurrentTileMap.tiles[static_cast<size_t>(i)];
}
uint16_t ObjectAt(int32_t x, int32_t y) {
  int64_t i = CellIndex(x, y, CurrentTileMap.objects.size());
  return i < 0 ? 0 : CurrentTileMap.objects[static_cast<size_t>(i)];
}

int32_t Wrap(int32_t v, int32_t n) { return ((v % n) + n) % n; }

bool ViewBufferReady() {
  return MapView.buffer.size() == static_cast<size_t>(kViewBufferWidth * kViewBufferHeight);
}

// Copies a source rectangle of an 8-bit picture into the view buffer at buffer pixel (x, y),
// clipped to `clip` (buffer coordinates) and to the source picture itself.
void BlitToBuffer(const uint8_t* src, int32_t src_w, int32_t src_h, int32_t sx, int32_t sy,
                  int32_t w, int32_t h, int32_t x, int32_t y, uint32_t mode, const Rect& clip) {
  if (!src || !ViewBufferReady()) return;
  // Keep the source rectangle inside its picture.
  if (sx < 0) { x -= sx; w += sx; sx = 0; }
  if (sy < 0) { y -= sy; h += sy; sy = 0; }
  w = std::min(w, src_w - sx);
  h = std::min(h, src_h - sy);
  if (w <= 0 || h <= 0) return;
  Blit8(MapView.buffer.data(), x, y, kViewBufferWidth, kViewBufferHeight, w, h, src, sx, sy,
        src_w, mode, &clip);
}

// Draws into view space (the unwrapped plane whose (0, 0) is ring cell (0, 0)) clipped to the
// view-space rectangle `clip`, splitting where the ring wraps.
void BlitToViewSpace(const uint8_t* src, int32_t src_w, int32_t src_h, int32_t sx, int32_t sy,
                     int32_t w, int32_t h, int32_t vx, int32_t vy, uint32_t mode, Rect clip) {
  clip.left = std::max(clip.left, 0);
  clip.top = std::max(clip.top, 0);
  clip.right = std::min(clip.right, kViewBufferWidth);
  clip.bottom = std::min(clip.bottom, kViewBufferHeight);
  int32_t split_x = kViewBufferWidth - MapView.ring_x;  // view x that lands on buffer x 0
  int32_t split_y = kViewBufferHeight - MapView.ring_y;
  const int32_t xs[3] = {0, split_x, kViewBufferWidth};
  const int32_t ys[3] = {0, split_y, kViewBufferHeight};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      Rect part{std::max(clip.left, xs[i]), std::max(clip.top, ys[j]), std::min(clip.right, xs[i + 1]),
                std::min(clip.bottom, ys[j + 1])};
      if (part.left >= part.right || part.top >= part.bottom) continue;
      // View x in part maps to buffer x = view x + ring x (less 608 past the split).
      int32_t ox = i == 0 ? MapView.ring_x : MapView.ring_x - kViewBufferWidth;
      int32_t oy = j == 0 ? MapView.ring_y : MapView.ring_y - kViewBufferHeight;
      Rect bclip{part.left + ox, part.top + oy, part.right + ox, part.bottom + oy};
      BlitToBuffer(src, src_w, src_h, sx, sy, w, h, vx + ox, vy + oy, mode, bclip);
    }
  }
}

// The sheet position of chip t, false when the chip lies outside the sheet.
bool ChipSource(uint16_t t, int32_t* sx, int32_t* sy) {
  const ImageBuf& sheet = MapChipSheet;
  int32_t per_row = sheet.width / 16;
  if (per_row <= 0 || sheet.pixels.size() < static_cast<size_t>(sheet.width) * sheet.height)
    return false;
  *sx = 16 * (t % per_row);
  *sy = 16 * (t / per_row);
  return *sy + 16 <= sheet.height;
}

void DrawChipViewSpace(uint16_t t, int32_t vx, int32_t vy, uint32_t mode, const Rect& clip) {
  int32_t sx = 0, sy = 0;
  if (!ChipSource(t, &sx, &sy)) return;
  BlitToViewSpace(MapChipSheet.pixels.data(), MapChipSheet.width, MapChipSheet.height, sx, sy, 16,
                  16, vx, vy, mode, clip);
}

// A static object: an animation of exactly one command of the object set.
int32_t ObjectAnimeLength(uint16_t v) {
  if (v == 0) return 0;
  return SPR_GetAnimeLength(kMapObjectAnimeSlot, v - 1);
}

template <typename Fn>
void ForEachStaticPiece(uint16_t v, Fn fn) {
  if (ObjectAnimeLength(v) != 1) return;
  int32_t n = SPR_GetAnimeCellCount(kMapObjectAnimeSlot, v - 1, 0);
  for (int32_t k = 0; k < n; ++k) {
    int32_t idx = SPR_GetAnimeCellIndex(kMapObjectAnimeSlot, v - 1, 0, k);
    if (idx < 0 || idx >= kGraphicCount) continue;
    const GraphicCell& g = GraphicTable[static_cast<size_t>(idx)];
    if (!g.Pixels) continue;
    fn(g);
  }
}

// Static objects of the cells [x0, x1] x [y0, y1] into view space, clipped to `clip`.
void DrawStaticObjects(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Rect& clip) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, MapWidth - 1);
  y1 = std::min(y1, MapHeight - 1);
  for (int32_t cy = y0; cy <= y1; ++cy) {
    for (int32_t cx = x0; cx <= x1; ++cx) {
      uint16_t v = ObjectAt(cx, cy);
      if (v == 0) continue;
      ForEachStaticPiece(v, [&](const GraphicCell& g) {
        int32_t vx = (cx - MapView.origin_x + 1) * 16 - g.HotX;
        int32_t vy = (cy - MapView.origin_y + 1) * 16 - g.HotY;
        BlitToViewSpace(g.Pixels, g.PictureWidth, g.PictureHeight, g.SourceX, g.SourceY, g.Width,
                        g.Height, vx, vy, 0, clip);
      });
    }
  }
}

}  // namespace

void AllocMapViewBuffers() {
  MapView.buffer.assign(static_cast<size_t>(kViewBufferWidth * kViewBufferHeight), 0);
  int64_t cells = static_cast<int64_t>(std::max(MapWidth, 0)) * std::max(MapHeight, 0);
  MapBlockGrid.assign(static_cast<size_t>(cells / 16), 0);
}

void FreeMapViewBuffers() {
  MapView.buffer = {};
  MapBlockGrid = {};
}

void MapTileToScreen(int32_t cx, int32_t cy, int32_t* x, int32_t* y) {
  *x = (cx - MapView.origin_x) * 16 + 32;
  *y = (cy - MapView.origin_y) * 16 + 16;
}

void ScreenToMapTile(int32_t x, int32_t y, int32_t* cx, int32_t* cy) {
  *cx = ((x - 32) >> 4) + MapView.origin_x;
  *cy = ((y - 16) >> 4) + MapView.origin_y;
}

void RedrawMapView(int32_t x, int32_t y) {
  MapView.origin_x = std::min(x, MapWidth - kViewColumns);
  MapView.origin_y = std::min(y, MapHeight - kViewRows);
  MapView.ring_x = 0;
  MapView.ring_y = 0;
  const Rect whole{0, 0, kViewBufferWidth, kViewBufferHeight};
  for (int32_t r = 0; r < 30; ++r) {
    for (int32_t c = 0; c < 38; ++c) {
      int32_t mx = MapView.origin_x + c - 1;
      int32_t my = MapView.origin_y + r - 1;
      if (!InsideMap(mx, my)) continue;
      DrawChipViewSpace(TileAt(mx, my), 16 * c, 16 * r, 0, whole);
    }
  }
  CreateMapAnimObjects(MapView.origin_x, MapView.origin_y);
}

void ReleaseMapAnimSlots() {
  for (int32_t n = 0; n < kMapAnimSlotCount; ++n) {
    if (MapAnimSlot[static_cast<size_t>(n)].used) SPR_FreeSpriteAnime(kMapAnimInstanceFirst + n);
    MapAnimSlot[static_cast<size_t>(n)] = MapAnimSlotRecord{};
  }
}

void CreateMapAnimObjects(int32_t x, int32_t y) {
  // Static objects near the origin, drawn into the buffer (the ring is at rest after a full
  // redraw, so view space is buffer space).
  int32_t x0 = std::max(x - 16, 0) - 1, x1 = std::min(MapWidth, x + 54) - 2;
  int32_t y0 = std::max(y - 16, 0) - 1, y1 = std::min(MapHeight, y + 54) - 2;
  int32_t saved_x = MapView.origin_x, saved_y = MapView.origin_y;
  MapView.origin_x = x;
  MapView.origin_y = y;
  DrawStaticObjects(x0, y0, x1, y1, Rect{0, 0, kViewBufferWidth, kViewBufferHeight});
  MapView.origin_x = saved_x;
  MapView.origin_y = saved_y;

  ReleaseMapAnimSlots();
  int32_t counted = 0;
  for (int32_t cy = 0; cy < MapHeight; ++cy) {
    for (int32_t cx = 0; cx < MapWidth; ++cx) {
      uint16_t v = ObjectAt(cx, cy);
      if (ObjectAnimeLength(v) <= 1) continue;
      if (counted == kMapAnimCellLimit) {
        DebugMessage("１マップのアニメーションオブジェクトが多すぎます[MAX256]");
        return;
      }
      ++counted;
      for (int32_t n = 0; n < kMapAnimSlotCount; ++n) {
        MapAnimSlotRecord& s = MapAnimSlot[static_cast<size_t>(n)];
        if (s.used) continue;
        s.used = 1;
        s.cell_x = cx;
        s.cell_y = cy;
        s.anime = static_cast<uint8_t>(v - 1);
        int32_t sx = 0, sy = 0;
        MapTileToScreen(cx, cy, &sx, &sy);
        SPR_SetSpriteAnime(kMapAnimInstanceFirst + n, sx, sy, kMapObjectAnimeSlot, v - 1);
        break;
      }
    }
  }
}

void RequestMapScroll(int32_t dx, int32_t dy) {
  if (MapView.scroll_pending) return;
  MapView.scroll_pending = 1;
  MapView.scroll_left_x = dx & ~7;
  MapView.scroll_left_y = dy & ~7;
}

uint32_t IsMapScrolling() { return MapView.scroll_pending; }

namespace {
int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }
}  // namespace

void UpdateMapScroll() {
  if (!MapView.scroll_pending) return;
  if (MapView.scroll_left_x == 0 && MapView.scroll_left_y == 0) {
    MapView.scroll_pending = 0;
    return;
  }
  int32_t step_x = 16 * Sign(MapView.scroll_left_x);
  int32_t step_y = 16 * Sign(MapView.scroll_left_y);
  MapView.scroll_left_x -= step_x;
  MapView.scroll_left_y -= step_y;
  auto advance = [](int32_t* acc, int32_t* origin, int32_t step) {
    *acc += step;
    if (*acc >= 16) {
      ++*origin;
      *acc -= 16;
      MapView.edge_redraw = 1;
    } else if (*acc < -15) {
      --*origin;
      *acc += 16;
      MapView.edge_redraw = 1;
    }
  };
  advance(&MapView.scroll_acc_x, &MapView.origin_x, step_x);
  advance(&MapView.scroll_acc_y, &MapView.origin_y, step_y);
  ScrollMapView(step_x, step_y);
  int32_t code = -1;
  for (int32_t c = 0; c < 8; ++c) {
    if (Sign(DirectionTable[static_cast<size_t>(c)].dx) == Sign(step_x) &&
        Sign(DirectionTable[static_cast<size_t>(c)].dy) == Sign(step_y))
      code = c;
  }
  if (MapView.edge_redraw && code >= 0) {
    RedrawScrolledEdge(code);
    MapView.edge_redraw = 0;
  }
}

void ScrollMapView(int32_t dx, int32_t dy) {
  MapView.ring_x = Wrap(MapView.ring_x + dx, kViewBufferWidth);
  MapView.ring_y = Wrap(MapView.ring_y + dy, kViewBufferHeight);
  auto sub = [](int32_t* s, int32_t d) {
    *s += d;
    while (*s < -15) *s += 16;
    while (*s >= 16) *s -= 16;
  };
  sub(&MapView.sub_x, dx);
  sub(&MapView.sub_y, dy);
  for (int32_t n = 0; n < kMapAnimSlotCount; ++n) {
    if (!MapAnimSlot[static_cast<size_t>(n)].used) continue;
    int32_t x = 0, y = 0, anime = 0;
    SPR_GetSpriteAnimePos(kMapAnimInstanceFirst + n, &x, &y, &anime);
    SPR_SetSpriteAnimePos(kMapAnimInstanceFirst + n, x - dx, y - dy, anime);
  }
  MapView.scroll_dirs = (dx > 0 ? 1u : dx < 0 ? 2u : 0u) | (dy > 0 ? 4u : dy < 0 ? 8u : 0u);
}

namespace {

// One strip of the ring: a column (ring column `ring_col`) or a row (ring row `ring_row`).
void RedrawColumn(int32_t ring_col) {
  int32_t mx = MapView.origin_x + ring_col - 1;
  Rect clip{16 * ring_col, 0, 16 * ring_col + 16, kViewBufferHeight};
  for (int32_t i = 0; i < 30; ++i) {
    int32_t my = MapView.origin_y - 1 + i;
    if (!InsideMap(mx, my)) continue;
    DrawChipViewSpace(TileAt(mx, my), 16 * ring_col, 16 * i, BlitOpaque, clip);
  }
  int32_t top = MapView.origin_y - 1;
  DrawStaticObjects(mx - 16, top - 16, mx - 16 + 32, top - 16 + 67, clip);
}

void RedrawRow(int32_t ring_row) {
  int32_t my = MapView.origin_y + ring_row - 1;
  Rect clip{0, 16 * ring_row, kViewBufferWidth, 16 * ring_row + 16};
  for (int32_t i = 0; i < 38; ++i) {
    int32_t mx = MapView.origin_x - 1 + i;
    if (!InsideMap(mx, my)) continue;
    DrawChipViewSpace(TileAt(mx, my), 16 * i, 16 * ring_row, BlitOpaque, clip);
  }
  int32_t left = MapView.origin_x - 1;
  DrawStaticObjects(left - 16, my - 16, left - 16 + 67, my - 16 + 67, clip);
}

}  // namespace

void RedrawScrolledEdge(int32_t code) {
  if (!ViewBufferReady()) return;
  switch (code) {
    case 5: case 6: case 7: RedrawColumn(37); break;
    case 1: case 2: case 3: RedrawColumn(0); break;
    default: break;
  }
  switch (code) {
    case 7: case 0: case 1: RedrawRow(29); break;
    case 3: case 4: case 5: RedrawRow(0); break;
    default: break;
  }
}

// ---- overlays ----

void FreeOverlaySprites() {
  for (uint32_t k = 0; k < OverlayCount; ++k) SPR_FreeSprite(kOverlaySpriteFirst + static_cast<int32_t>(k));
  OverlayCount = 0;
}

namespace {

uint32_t AddOverlay(int32_t sprite, uint32_t count, int32_t cx, int32_t cy, int32_t px, int32_t py,
                    bool scaled) {
  if (sprite < 0 || sprite >= kSpriteCount) return count;
  const SpriteRecord& s = Sprite[static_cast<size_t>(sprite)];
  if (!s.Used || s.Cell < 0 || s.Cell >= kGraphicCount) return count;
  const GraphicCell& c = GraphicTable[static_cast<size_t>(s.Cell)];
  const int32_t ox = MapView.origin_x, oy = MapView.origin_y;
  int32_t x0 = (cx - ox) * 16 + px - MapView.sub_x + 32 - c.HotX;
  int32_t y0 = (cy - oy) * 16 + py - MapView.sub_y + 16 - c.HotY - s.Z;
  int32_t x1 = x0 + c.Width, y1 = y0 + c.Height;
  if (scaled) {
    x1 += c.Width / 4;
    y1 += c.Height / 8;
  }
  int32_t sx = ox + ((s.X - 32) >> 4) - 16;
  int32_t sy = oy + ((s.Y - 16) >> 4);
  for (int32_t j = 0; j < 26; ++j) {
    for (int32_t i = 0; i < 32; ++i) {
      int32_t mx = sx - 1 + i, my = sy - 1 + j;
      uint16_t v = ObjectAt(mx, my);
      if (v == 0) continue;
      ForEachStaticPiece(v, [&](const GraphicCell& g) {
        int32_t cell_x = (mx - ox) * 16 + 32 - MapView.sub_x;
        int32_t cell_y = (my - oy) * 16 + 16 - MapView.sub_y;
        int32_t px0 = cell_x - g.HotX, py0 = cell_y - g.HotY;
        int32_t px1 = px0 + g.Width, py1 = py0 + g.Height;
        if (!(px0 < x1 && px1 > x0 && py0 < y1 && py1 > y0)) return;
        if (!(px0 < 768 && px1 >= -128 && py0 < 608 && py1 >= 0)) return;
        if (count >= static_cast<uint32_t>(kOverlayLimit)) return;
        int32_t w = g.Width, h = g.Height, hot_x = g.HotX, hot_y = g.HotY;
        int32_t src_x = g.SourceX, src_y = g.SourceY;
        if (px0 < x0) {
          int32_t d = x0 - px0;
          w = std::max(w - d, 0);
          hot_x -= d;
          src_x += d;
        }
        if (py0 < y0) {
          int32_t d = y0 - py0;
          h = std::max(h - d, 0);
          hot_y -= d;
          src_y += d;
        }
        if (px1 > x1) w = std::max(w - (px1 - x1), 0);
        if (py1 > y1) h = std::max(h - (py1 - y1), 0);
        int32_t cell = kOverlayCellFirst + static_cast<int32_t>(count);
        int32_t id = kOverlaySpriteFirst + static_cast<int32_t>(count);
        SPR_SetUserGraphic(cell, hot_x, hot_y, w, h, src_x, src_y, g.Pixels,
                           MapChipPalette.data(), g.PictureWidth, g.PictureHeight, g.Mode, g.Red,
                           g.Green, g.Blue);
        SPR_SetSprite(id, cell_x, cell_y, cell, 1);
        SPR_SetSpriteLayer(id, kOverlayLayer);
        ++count;
      });
    }
  }
  return count;
}

// The map's own animated objects near the view.
void AddMapAnimOverlays(uint32_t* count) {
  for (int32_t n = 0; n < kMapAnimSlotCount; ++n) {
    const MapAnimSlotRecord& a = MapAnimSlot[static_cast<size_t>(n)];
    if (!a.used || !InsideOverlayMargin(a.cell_x, a.cell_y)) continue;
    *count = AddInstanceOverlays(kMapAnimInstanceFirst + n, *count, a.cell_x, a.cell_y);
  }
}

constinit std::array<MapOverlayAdder, kMapOverlaySourceCount> g_overlay_sources = {
    nullptr, AddMapAnimOverlays, nullptr, nullptr, nullptr};

}  // namespace

bool InsideOverlayMargin(int32_t x, int32_t y) {
  return x >= MapView.origin_x - 18 && x <= MapView.origin_x + 54 && y >= MapView.origin_y - 14 &&
         y <= MapView.origin_y + 42;
}

uint32_t AddInstanceOverlays(int32_t instance, uint32_t count, int32_t cx, int32_t cy) {
  for (int32_t k = 0; k < kPartsPerAnime; ++k)
    count = AddForegroundOverlay(kPartsPerAnime * instance + k, count, cx, cy, 0, 0);
  return count;
}

uint32_t AddForegroundOverlay(int32_t sprite, uint32_t count, int32_t cx, int32_t cy, int32_t px,
                              int32_t py) {
  return AddOverlay(sprite, count, cx, cy, px, py, false);
}

uint32_t AddForegroundOverlayScaled(int32_t sprite, uint32_t count, int32_t cx, int32_t cy,
                                    int32_t px, int32_t py) {
  return AddOverlay(sprite, count, cx, cy, px, py, true);
}

void SetMapOverlaySource(MapOverlaySource source, MapOverlayAdder add) {
  if (source >= 0 && source < kMapOverlaySourceCount) g_overlay_sources[static_cast<size_t>(source)] = add;
}

void UpdateForegroundOverlays() {
  FreeOverlaySprites();
  uint32_t count = 0;
  for (MapOverlayAdder add : g_overlay_sources)
    if (add) add(&count);
  OverlayCount = count;
}

// ---- queries ----

uint8_t GetMapAttr(int32_t x, int32_t y) {
  int64_t i = CellIndex(x, y, CurrentTileMap.attrs.size());
  return i < 0 ? 0 : CurrentTileMap.attrs[static_cast<size_t>(i)];
}

uint8_t GetMapObstacleAttr(int32_t x, int32_t y) {
  uint8_t a = GetMapAttr(x, y);
  if (a == 64 || a == 128 || (a & 2) || (a & 8)) return 0;
  return a;
}

int32_t TestMapAttrAll(uint32_t mask, int32_t x, int32_t y) {
  return (GetMapAttr(x, y) & mask) == mask;
}
int32_t TestMapAttrAny(uint32_t mask, int32_t x, int32_t y) {
  return (GetMapAttr(x, y) & mask) != 0;
}

uint16_t GetMapFlags(int32_t x, int32_t y) {
  int64_t i = CellIndex(x, y, CurrentTileMap.flags.size());
  return i < 0 ? 0 : CurrentTileMap.flags[static_cast<size_t>(i)];
}
int32_t TestMapFlagsAny(uint32_t mask, int32_t x, int32_t y) {
  return (GetMapFlags(x, y) & mask) != 0;
}
int32_t TestMapFlagsAll(uint32_t mask, int32_t x, int32_t y) {
  return (GetMapFlags(x, y) & mask) == mask;
}

// ---- weather ----

void LoadWeatherSheet() {
  ImageBuf picture;
  if (!LoadImage8FromPac("grpdata.pac", "grp005.bmp", &picture)) return;
  if (picture.palette.size() < 256 ||
      picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height)
    return;
  WeatherState.sheet_width = picture.width;
  WeatherState.sheet_height = picture.height;
  WeatherState.sheet.resize(picture.pixels.size());
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    uint8_t v = picture.pixels[i];
    WeatherState.sheet[i] = v == 0 ? 0 : picture.palette[v];
  }
}

namespace {
void ClearWeatherParticles() {
  WeatherState.active = 0;
  WeatherState.kind = 0;
  WeatherState.count = 0;
  WeatherState.maximum = 256;
  WeatherState.frame = 0;
  WeatherState.particles.fill(WeatherParticle{});
}
void FreeWeatherSheet() {
  WeatherState.sheet = {};
  WeatherState.sheet_width = 0;
  WeatherState.sheet_height = 0;
}
}  // namespace

void StartWeather(int32_t kind) {
  if (kind == 0) {
    ClearWeatherParticles();
    return;
  }
  FreeWeatherSheet();
  ClearWeatherParticles();
  WeatherState.drift = 0;
  LoadWeatherSheet();
  WeatherState.active = 1;
  WeatherState.kind = static_cast<uint32_t>(kind);
}

void StopWeather() {
  ClearWeatherParticles();
  FreeWeatherSheet();
}

void UpdateWeather() {
  WeatherStateRecord& w = WeatherState;
  if (w.active) {
    bool spawn = true;
    int32_t rain_spawned = 0;
    for (WeatherParticle& p : w.particles) {
      if (p.used) {
        if (p.kind == 1) {
          if (p.age < 10) {
            p.x = static_cast<int16_t>(p.x + p.dx);
            p.y = static_cast<int16_t>(p.y + p.dy);
          }
          if (p.age >= 18) {
            p = WeatherParticle{};
            --w.count;
          } else {
            ++p.age;
          }
        } else {
          int32_t x = p.x + ((SineTable[p.age] * p.dx) >> 12) + w.drift;
          int32_t y = p.y + p.dy;
          p.x = static_cast<int16_t>(x);
          p.y = static_cast<int16_t>(y);
          bool gone = p.kind == 2 ? p.y > 464 : p.y < 16;
          if (gone) {
            p = WeatherParticle{};
            --w.count;
          } else if (p.x >= 0) {
            if (p.x >= 640) p.x = 0;
            p.age = static_cast<uint8_t>(p.age + 1);
          }
        }
        continue;
      }
      if (!spawn || w.count >= w.maximum) continue;
      if (w.kind == 1) {
        p.used = 1;
        p.kind = 1;
        p.x = static_cast<int16_t>(GameRand() % 640 - 8);
        p.y = static_cast<int16_t>(-(GameRand() & 511) - 184);
        p.dx = 0;
        p.dy = 48;
        p.age = 0;
        ++w.count;
        if (++rain_spawned == 2) spawn = false;
      } else if (w.kind == 2 || w.kind == 3) {
        p.used = 1;
        p.kind = w.kind;
        p.x = static_cast<int16_t>(GameRand() % 608 - 64 - 16 * w.drift);
        p.y = static_cast<int16_t>(w.kind == 2 ? 16 : 464);
        p.dx = static_cast<int16_t>((GameRand() & 3) + 2);
        int32_t dy = GameRand() % 3 + 3;
        p.dy = static_cast<int16_t>(w.kind == 2 ? dy : -dy);
        p.age = 0;
        ++w.count;
        spawn = false;
      }
    }
  }
  if (++w.frame >= 518) w.frame = 0;
  if (w.frame >= 257 && w.frame <= 261) ++w.drift;
  if (w.frame >= 513 && w.frame <= 517) --w.drift;
}

namespace {
void BlitSheetPiece(uint16_t* dst, int32_t pitch, int32_t height, int32_t x, int32_t y, int32_t sx,
                    int32_t sy, int32_t w, int32_t h) {
  const WeatherStateRecord& ws = WeatherState;
  if (ws.sheet.empty() || sx < 0 || sy < 0 || sx + w > ws.sheet_width || sy + h > ws.sheet_height)
    return;
  Blit16(dst, x, y, pitch, height, w, h, ws.sheet.data(), sx, sy, ws.sheet_width, 0);
}
}  // namespace

void DrawWeather(Surface* surface) {
  const WeatherStateRecord& w = WeatherState;
  if (!w.active || w.count <= 0 || !surface) return;
  SurfaceDesc d;
  if (LockSurface(surface, &d) != 0) return;
  int32_t pitch = d.pitch / 2;
  uint16_t rain = static_cast<uint16_t>((20u << PixelFormat.RedPos) |
                                        ((160u >> PixelFormat.GreenLoss) << PixelFormat.GreenPos) |
                                        (20u << PixelFormat.BluePos));
  for (const WeatherParticle& p : w.particles) {
    if (!p.used) continue;
    if (p.kind == 1) {
      int32_t top = 0, length = 120;
      if (p.age >= 11) {
        top = std::min(48 * (p.age - 10), 120);
        length = std::max(120 - 48 * (p.age - 10), 0);
      }
      if (length > 0)
        DrawLine16(d.pixels, p.x, p.y + top, p.x, p.y + top + length, pitch, d.height, rain, 0);
      if (p.age >= 10) {
        int32_t frame = (p.age - 10) / 2;
        BlitSheetPiece(d.pixels, pitch, d.height, p.x - 16, p.y + 100, 32 * frame, 32, 32, 32);
      }
    } else if (p.kind == 2) {
      BlitSheetPiece(d.pixels, pitch, d.height, p.x, p.y, 0, 0, 4, 4);
    } else if (p.kind == 3) {
      BlitSheetPiece(d.pixels, pitch, d.height, p.x, p.y, 2 * (p.age % 4), 8, 2, 2);
    }
  }
  UnlockSurface(surface);
}

int32_t GetWeatherKind() { return WeatherState.active ? static_cast<int32_t>(WeatherState.kind) : 0; }
