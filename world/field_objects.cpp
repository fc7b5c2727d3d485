/*
 * Paints the field's ground and still decorations into a wrap-around buffer and shows animated
 * decorations and chests as sprites. RedrawFieldView fills the buffer whole and can rebuild the
 * object records; ScrollFieldView then repaints just the row or column that a scroll brings in.
 * UpdateMapObjects lends a limited pool of sprites to the records near the camera.
 * RebuildOcclusionSprites copies the pieces of decoration that overlap units and chests into extra
 * sprites, and relies on the on_screen marks UpdateMapObjects has set. A decoration's animation
 * length decides its path: 1 is painted into the buffer, more makes it a record.
 */
#include "core/state_registry.h"
#include "world/field_objects.h"

#include <algorithm>

#include "core/debug_messages.h"
#include "engine/raster_rects.h"
#include "engine/sprite_engine.h"
#include "party/party_member.h"
#include "world/field_map_loader.h"
#include "world/map_file.h"
#include "world/map_view.h"
#include "world/unit_registry.h"

FieldCameraRecord FieldCamera;
// Buffer position one cell up and left of the view's first cell: strips and parts are placed from
// RingOrigin + 16, wrapped.
RingPoint RingOrigin;
// Scrolled pixels that do not yet make a whole cell; ScrollFieldView takes 16 off, or adds 16,
// when it shifts the ring.
RingPoint ScrollAccumulator;
std::array<MapObjectRecord, kMapObjectCount> MapObject{};

namespace {

constexpr int32_t kRingW = kFieldViewBufferWidth;   // 608
constexpr int32_t kRingH = kFieldViewBufferHeight;  // 480
// 608 / 16 columns and 480 / 16 rows: these have to follow the buffer's size.
constexpr int32_t kRingColumns = 38;
constexpr int32_t kRingRows = 30;

// Occlusion pieces now in use, numbered from 0 without gaps. The same number picks a piece's user
// graphic and its sprite.
int32_t g_occlusion_count = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(FieldCamera, MapObject, RingOrigin, ScrollAccumulator, g_occlusion_count);

// C++ keeps the sign of the dividend in %, so a plain remainder could be negative: -16 over 608
// has to give 592.
int32_t Wrap(int32_t v, int32_t n) { return ((v % n) + n) % n; }

bool RingReady() {
  return FieldViewBuffer.size() == static_cast<size_t>(kRingW) * kRingH && FieldMapLoaded();
}

// Does no range check; callers cut their loops to the map or test the cell first.
size_t CellIndex(int32_t i, int32_t j) {
  return static_cast<size_t>(j) * static_cast<size_t>(MapWidth) + static_cast<size_t>(i);
}

// The palette index of the object sheet at (x, y); 0 (transparent) outside the sheet.
uint8_t SheetPixel(int32_t x, int32_t y) {
  const FieldObjectSheetRecord& s = FieldObjectSheet;
  if (!s.pixels || x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  return s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)];
}

// A tile of the tileset copied opaque to the ring at (rx, ry), cut at the buffer's edges. A
// tile number past the sheet paints nothing.
void CopyTile(uint16_t t, int32_t rx, int32_t ry) {
  const ImageBuf& sheet = FieldTileset;
  // Tiles are 16 x 16 and numbered row by row: on a sheet 256 wide, tile 35 is at x 48, y 32. A
  // sheet narrower than one tile stops here, before the division by per_row.
  const int32_t per_row = sheet.width / 16;
  if (per_row <= 0 || sheet.pixels.size() != static_cast<size_t>(sheet.width) * sheet.height)
    return;
  const int32_t sx = 16 * (t % per_row), sy = 16 * (t / per_row);
  if (sy + 16 > sheet.height) return;
  for (int32_t y = 0; y < 16; ++y) {
    const int32_t dy = ry + y;
    if (dy < 0 || dy >= kRingH) continue;
    for (int32_t x = 0; x < 16; ++x) {
      const int32_t dx = rx + x;
      if (dx < 0 || dx >= kRingW) continue;
      FieldViewBuffer[static_cast<size_t>(dy) * kRingW + static_cast<size_t>(dx)] =
          sheet.pixels[static_cast<size_t>(sy + y) * static_cast<size_t>(sheet.width) +
                       static_cast<size_t>(sx + x)];
    }
  }
}

// The number of commands of object-set animation o - 1 (0 for no object).
int32_t DecorationLength(uint16_t o) {
  // Layer values are the animation number plus 1. Callers sort by this length: 1 is a still
  // picture painted into the ring, more is an animated decoration with a MapObject record, 0 is
  // nothing to draw.
  if (o == 0) return 0;
  return SPR_GetAnimeLength(kFieldObjectSlot, o - 1);
}

// Calls fn(cell) for each picture cell of the first step of object-set animation o - 1.
template <typename Fn>
void ForEachPart(uint16_t o, Fn fn) {
  const int32_t n = SPR_GetAnimeCellCount(kFieldObjectSlot, o - 1, 0);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t index = SPR_GetAnimeCellIndex(kFieldObjectSlot, o - 1, 0, k);
    // Cell numbers outside GraphicTable are skipped rather than used as an index.
    if (index < 0 || index >= kGraphicCount) continue;
    fn(GraphicTable[static_cast<size_t>(index)]);
  }
}

// A decoration part painted straight into the ring (no wrap), index 0 transparent.
void PaintPartDirect(const GraphicCell& c, int32_t rx, int32_t ry) {
  // The hot spot is the point of the picture that sits on (rx, ry). With HotX 24 at rx 0, left is
  // -24 and the loop starts at x = 24, which cuts the part hanging over the buffer's edge.
  const int32_t left = rx - c.HotX, top = ry - c.HotY;
  for (int32_t y = std::max(0, -top); y < c.Height && top + y < kRingH; ++y) {
    for (int32_t x = std::max(0, -left); x < c.Width && left + x < kRingW; ++x) {
      const uint8_t p = SheetPixel(c.SourceX + x, c.SourceY + y);
      if (p)
        FieldViewBuffer[static_cast<size_t>(top + y) * kRingW + static_cast<size_t>(left + x)] = p;
    }
  }
}

// UpdateMapObjects hides the whole pool first and shows again what it places, so a sprite whose
// record left the window needs no separate hiding.
void HidePool() {
  for (int32_t i = 0; i < kMapObjectPoolCount; ++i) SPR_ShowSpriteAnime(kMapObjectPoolFirst + i, 0);
}

// Wider than the 38 x 30 cells of the ring, because a picture can reach into view while its cell
// is outside: from 12 columns left to 48 right, and from 23 rows above to 44 below the camera's
// cell.
bool InObjectWindow(const MapObjectRecord& r, int32_t cx, int32_t cy) {
  const int32_t dx = r.x - cx, dy = r.y - cy;
  return dx >= -12 && dx < 49 && dy >= -23 && dy < 45;
}

void PlaceInstance(int32_t instance, const MapObjectRecord& r) {
  const FieldCameraRecord& c = FieldCamera;
  // Cells are 16 pixels, camera units 8: a record at x 10 with camX 5 and remX 3 lands at 160 - 40
  // - 3 + 16 = 133 when nothing shakes.
  const int32_t sx = 16 * r.x - 8 * c.camX - c.remX + ShakeOffset.x + 16;
  const int32_t sy = 16 * r.y - 8 * c.camY - c.remY + ShakeOffset.y;
  SPR_SetSpriteAnimeFlags(instance, r.mode);
  SPR_ShowSpriteAnime(instance, 1);
  SPR_SetSpriteAnimePos(instance, sx, sy, r.anime);
}

// In pixels of the whole map, not the screen; right and bottom lie just outside the box.
struct Box {
  int32_t left, top, right, bottom;
};

// Looks through the still decorations around the box from first_row down, cuts each picture cell
// to the box and sets up a sprite for the piece that is left. Animated decorations are passed
// over, being sprites already.
void EmitOcclusionParts(int32_t first_row, const Box& box) {
  const FieldCameraRecord& c = FieldCamera;
  // The search reaches 12 columns and 23 rows past the box, since a tall or wide decoration can
  // overlap it from a cell further off.
  const int32_t i0 = std::max(0, (box.left >> 4) - 12);
  const int32_t i1 = std::min(MapWidth, (box.right >> 4) + 12);
  const int32_t j0 = std::max(0, first_row);
  const int32_t j1 = std::min(MapHeight, (box.bottom >> 4) + 23);
  for (int32_t j = j0; j < j1; ++j) {
    for (int32_t i = i0; i < i1; ++i) {
      const uint16_t o = FieldMap.objects[CellIndex(i, j)];
      if (DecorationLength(o) != 1) continue;
      ForEachPart(o, [&](const GraphicCell& cell) {
        // Leaves only the lambda; the loops run on but add nothing once the limit is reached.
        if (g_occlusion_count >= kOcclusionSpriteMax) return;
        const int32_t left = 16 * i - 16 - cell.HotX, top = 16 * j - 16 - cell.HotY;
        const int32_t l = std::max(left, box.left), t = std::max(top, box.top);
        const int32_t r = std::min(left + cell.Width, box.right);
        const int32_t b = std::min(top + cell.Height, box.bottom);
        // Pictures that merely touch the box have no area in common and use up no sprite.
        if (r <= l || b <= t) return;
        const int32_t k = g_occlusion_count++;
        // The hot spot moves with the cut so the piece stays in place: with left at 100 and the
        // box at 105, HotX 12 becomes 7 and the source starts 5 pixels further right.
        SPR_SetUserGraphic(kUserGraphicFirst + k, cell.HotX - (l - left), cell.HotY - (t - top),
                           r - l, b - t, cell.SourceX + (l - left), cell.SourceY + (t - top),
                           FieldObjectSheet.pixels, FieldObjectSheet.palette.data(),
                           FieldObjectSheet.width, FieldObjectSheet.height, cell.Mode, cell.Red,
                           cell.Green, cell.Blue);
        // The offsets add up to 16 * i + 16 and 16 * j, the same as in PlaceInstance, so the
        // pieces line up with the object sprites.
        SPR_SetSprite(
            kDirectSpriteFirst + k, 16 * i - 16 - 8 * c.camX - c.remX + ShakeOffset.x + 32,
            16 * j - 16 - 8 * c.camY - c.remY + ShakeOffset.y + 16, kUserGraphicFirst + k, 1);
      });
    }
  }
}

}  // namespace

// Splits pixels into 8-pixel units and a rest: 123 gives 15 and 3. The rest stays within 0-7 only
// for positions of 0 or more. The ring is repainted whole, while the object records are kept.
void SetFieldCamera(int32_t x_pixels, int32_t y_pixels, int32_t z) {
  FieldCamera.camX = x_pixels / 8;
  FieldCamera.camY = y_pixels / 8;
  FieldCamera.remX = x_pixels % 8;
  FieldCamera.remY = y_pixels % 8;
  FieldCamera.z = z;
  RedrawFieldView(0);
}

// Returns 8-pixel units, so halve them to get a map cell.
void GetCameraCell(int32_t* x, int32_t* y) {
  if (x) *x = FieldCamera.camX;
  if (y) *y = FieldCamera.camY;
}

// Paints from the view's first cell at the buffer's corner. The opaque tiles go in first and the
// decorations over them, row by row, so a lower row covers the one above. A non-zero
// rebuild_objects also makes the records of the animated decorations anew from the object layer.
void RedrawFieldView(int32_t rebuild_objects) {
  const FieldCameraRecord& c = FieldCamera;
  // For an even camX the origin is 592, so origin + 16 wraps to 0, where the loop below paints the
  // first visible cell.
  RingOrigin = {592 + 8 * (c.camX & 1), 464 + 8 * (c.camY & 1)};
  ScrollAccumulator = {0, 0};
  const int32_t i0 = std::max(0, c.camX / 2), j0 = std::max(0, c.camY / 2);
  if (RingReady()) {
    const int32_t i1 = std::min(MapWidth, i0 + kRingColumns);
    const int32_t j1 = std::min(MapHeight, j0 + kRingRows);
    for (int32_t j = j0; j < j1; ++j)
      for (int32_t i = i0; i < i1; ++i)
        CopyTile(FieldMap.tiles[CellIndex(i, j)], 16 * (i - i0), 16 * (j - j0));
    // Goes beyond the visible cells on all sides to catch decorations whose pictures reach into
    // the view; PaintPartDirect cuts off the rest.
    const int32_t di1 = std::min(MapWidth, i0 + 50), dj1 = std::min(MapHeight, j0 + 53);
    for (int32_t j = std::max(0, j0 - 16); j < dj1; ++j) {
      for (int32_t i = std::max(0, i0 - 12); i < di1; ++i) {
        const uint16_t o = FieldMap.objects[CellIndex(i, j)];
        if (DecorationLength(o) != 1) continue;
        ForEachPart(o, [&](const GraphicCell& cell) {
          PaintPartDirect(cell, 16 * (i - i0), 16 * (j - j0));
        });
      }
    }
  }
  if (!rebuild_objects) return;
  for (int32_t k = 0; k < kMapObjectPoolCount; ++k) {
    SPR_FreeSpriteAnime(kMapObjectPoolFirst + k);
    // Ties each pool sprite to the object set. PlaceInstance later changes only the animation
    // number, not the set.
    SPR_SetSpriteAnime(kMapObjectPoolFirst + k, 0, 0, kFieldObjectSlot, 0);
  }
  // Clears the chests' records as well, so anything placed with AddMapGimmick before a rebuild has
  // to be placed again.
  MapObject.fill(MapObjectRecord{});
  if (!FieldMapLoaded()) return;
  int32_t n = 0;
  for (int32_t j = 0; j < MapHeight; ++j) {
    for (int32_t i = 0; i < MapWidth; ++i) {
      const uint16_t o = FieldMap.objects[CellIndex(i, j)];
      if (DecorationLength(o) <= 1) continue;
      // Decorations are numbered in row order, so on a crowded map the ones nearest the bottom go
      // without a record.
      if (n >= kAnimatedDecorationCount) {
        DebugMessage("１マップのアニメーションオブジェクトが多すぎます[MAX256]");
        return;
      }
      AddMapObject(n++, kFieldObjectSlot, i, j, o - 1);
    }
  }
}

// Shifts the ring by one cell at most per axis and call, so it has to run before more than a cell
// of scrolling builds up. An accumulator of 18 becomes 2, and an origin of 592 moves to 608, which
// wraps to 0. The camera has to hold its new position already, since the strips take their cells
// from it.
void ScrollFieldView() {
  bool left = false, right = false, top = false, bottom = false;
  if (ScrollAccumulator.x < 0) {
    RingOrigin.x -= 16;
    ScrollAccumulator.x += 16;
    left = true;
  }
  if (ScrollAccumulator.x >= 16) {
    RingOrigin.x += 16;
    ScrollAccumulator.x -= 16;
    right = true;
  }
  if (ScrollAccumulator.y < 0) {
    RingOrigin.y -= 16;
    ScrollAccumulator.y += 16;
    top = true;
  }
  if (ScrollAccumulator.y >= 16) {
    RingOrigin.y += 16;
    ScrollAccumulator.y -= 16;
    bottom = true;
  }
  RingOrigin.x = Wrap(RingOrigin.x, kRingW);
  RingOrigin.y = Wrap(RingOrigin.y, kRingH);
  const int32_t cx = FieldCamera.camX >> 1, cy = FieldCamera.camY >> 1;
  if (top) {
    // The tiles come before the objects in each strip, as CopyTile is opaque and would wipe the
    // decorations out.
    DrawFieldTileStrip(cx, cy, 0, 0, 0);
    DrawFieldObjectStrip(cx, cy, 0, 0, 36, 1, 0);
  }
  if (bottom) {
    DrawFieldTileStrip(cx, cy, 0, 29, 1);
    DrawFieldObjectStrip(cx, cy, 0, 29, 36, 30, 1);
  }
  if (left) {
    DrawFieldTileStrip(cx, cy, 0, 0, 2);
    DrawFieldObjectStrip(cx, cy, 0, 0, 1, 28, 2);
  }
  if (right) {
    DrawFieldTileStrip(cx, cy, 37, 0, 3);
    DrawFieldObjectStrip(cx, cy, 37, 0, 38, 28, 3);
  }
}

// Repaints one row (side 0 top, 1 bottom) or one column (2 left, 3 right) of tiles, continuing at
// 0 where the ring's edge cuts it. Cells outside the map are left unpainted.
void DrawFieldTileStrip(int32_t cx, int32_t cy, int32_t column_offset, int32_t row_offset,
                        int32_t side) {
  if (!RingReady()) return;
  const int32_t ox = RingOrigin.x, oy = RingOrigin.y;
  auto paint = [&](int32_t i, int32_t j, int32_t rx, int32_t ry) {
    if (i < 0 || j < 0 || i >= MapWidth || j >= MapHeight) return;
    CopyTile(FieldMap.tiles[CellIndex(i, j)], rx, ry);
  };
  if (side == 0 || side == 1) {
    const int32_t j = cy + row_offset;
    // The ring is exactly 30 rows high, so the last row, 464 pixels below origin + 16, wraps round
    // to the origin itself. The right-hand column works the same way.
    const int32_t ry = side == 0 ? (oy + 16) % kRingH : oy % kRingH;
    // n is the number of cells before the ring's edge. With ox 160, first is 11 and n is 27: cells
    // 0 to 26 go to x 176 up to 592, and cell 27 starts again at 0.
    const int32_t n = (kRingW - (ox + 16)) >> 4;
    const int32_t first = (ox + 16) >> 4;
    for (int32_t k = 0; k < kRingColumns; ++k) {
      const int32_t rx = k < n ? 16 * (k + first) : 16 * (k - n);
      paint(cx + column_offset + k, j, rx, ry);
    }
  } else if (side == 2 || side == 3) {
    const int32_t i = cx + column_offset;
    const int32_t rx = side == 2 ? (ox + 16) % kRingW : ox % kRingW;
    const int32_t m = (kRingH - (oy + 16)) >> 4;
    const int32_t first = (oy + 16) >> 4;
    for (int32_t k = 0; k < kRingRows; ++k) {
      const int32_t ry = k < m ? 16 * (k + first) : 16 * (k - m);
      paint(i, cy + row_offset + k, rx, ry);
    }
  }
}

// Repaints the still decorations over a freshly tiled strip. Each part near the strip is offered
// to both clip rectangles, so only pixels inside the strip change and the rest of the ring is not
// painted twice.
void DrawFieldObjectStrip(int32_t cx, int32_t cy, int32_t first_column, int32_t first_row,
                          int32_t last_column, int32_t last_row, int32_t side) {
  if (!RingReady() || side < 0 || side > 3) return;
  const int32_t ox = RingOrigin.x, oy = RingOrigin.y;
  // The strip is split where the ring's edge falls: with ox 160, a is 27 and a2 is 11, together
  // the 38 columns. b and b2 split the rows alike.
  const int32_t a = (592 - ox) >> 4, b = (464 - oy) >> 4;
  const int32_t a2 = (ox + 16) >> 4, b2 = (oy + 16) >> 4;
  struct Clip {
    int32_t x, y, w, h;
  };
  const Clip clips[4][2] = {
      {{0, 0, 16 * a, 16}, {16 * a, 0, 16 * a2, 16}},
      {{0, 464, 16 * a, 16}, {16 * a, 464, 16 * a2, 16}},
      {{0, 0, 16, 16 * b}, {0, 16 * b, 16, 16 * b2}},
      {{592, 0, 16, 16 * b}, {592, 16 * b, 16, 16 * b2}},
  };
  // The margins bring in decorations that stand outside the strip but whose pictures cross it.
  const int32_t i0 = std::max(0, cx + first_column - 12);
  const int32_t i1 = std::min(MapWidth, cx + last_column + 12);
  const int32_t j0 = std::max(0, cy + first_row - 16);
  const int32_t j1 = std::min(MapHeight, cy + last_row + 23);
  for (int32_t j = j0; j < j1; ++j) {
    for (int32_t i = i0; i < i1; ++i) {
      const uint16_t o = FieldMap.objects[CellIndex(i, j)];
      if (DecorationLength(o) != 1) continue;
      ForEachPart(o, [&](const GraphicCell& cell) {
        for (const Clip& clip : clips[side])
          BlitFieldRing(clip.x, clip.y, clip.w, clip.h, 16 * (i - cx), 16 * (j - cy), cell.HotX,
                        cell.HotY, cell.Width, cell.Height, cell.SourceX, cell.SourceY);
      });
    }
  }
}

// The clip and the position are in pixels from the view's first cell, not buffer positions. The
// picture is cut to the clip, then moved by RingOrigin + 16 into the buffer. Index 0 is skipped,
// so the tile below stays visible.
void BlitFieldRing(int32_t clip_x, int32_t clip_y, int32_t clip_width, int32_t clip_height,
                   int32_t x, int32_t y, int32_t hot_x, int32_t hot_y, int32_t width,
                   int32_t height, int32_t source_x, int32_t source_y) {
  if (FieldViewBuffer.size() != static_cast<size_t>(kRingW) * kRingH) return;
  const int32_t left = x - hot_x, top = y - hot_y;
  const int32_t l = std::max(left, clip_x), t = std::max(top, clip_y);
  const int32_t r = std::min(left + width, clip_x + clip_width);
  const int32_t b = std::min(top + height, clip_y + clip_height);
  if (r <= l || b <= t) return;
  // Skips as many source pixels as were cut from the left and top, so the picture does not shift.
  const int32_t sx = source_x + (l - left), sy = source_y + (t - top);
  const int32_t rx = RingOrigin.x + 16 + l, ry = RingOrigin.y + 16 + t;
  // Wrapped per pixel: a piece that would cross the ring's edge continues on the other side.
  for (int32_t yy = 0; yy < b - t; ++yy) {
    const size_t row = static_cast<size_t>(Wrap(ry + yy, kRingH)) * kRingW;
    for (int32_t xx = 0; xx < r - l; ++xx) {
      const uint8_t p = SheetPixel(sx + xx, sy + yy);
      if (p) FieldViewBuffer[row + static_cast<size_t>(Wrap(rx + xx, kRingW))] = p;
    }
  }
}

// Leaves on_screen and pool_slot untouched, so a record overwritten while visible keeps the sprite
// it holds.
void AddMapObject(int32_t record, int32_t set, int32_t x, int32_t y, int32_t anime) {
  if (record < 0 || record >= kMapObjectCount) {
    DebugPrint("map object %d does not exist", record);
    return;
  }
  MapObjectRecord& r = MapObject[static_cast<size_t>(record)];
  r.used = 1;
  r.x = static_cast<uint16_t>(x);
  r.y = static_cast<uint16_t>(y);
  r.set = static_cast<uint16_t>(set);
  r.anime = static_cast<uint16_t>(anime);
  r.mode = kAnimeEndLoop;
}

void AddMapGimmick(int32_t chest, int32_t set, int32_t x, int32_t y, int32_t anime) {
  if (chest < 0 || chest >= kMapGimmickCount) {
    DebugPrint("map gimmick %d does not exist", chest);
    return;
  }
  AddMapObject(kMapGimmickFirst + chest, set, x, y, anime);
  // Has to follow AddMapObject, which sets the looping mode.
  MapObject[static_cast<size_t>(kMapGimmickFirst + chest)].mode = kAnimeEndHold;
  if (!FieldMapLoaded()) return;
  // A chest blocks its own cell and the one to its left. The write replaces the cells' wall bits
  // in the current map; with no map loaded the record is still made, but nothing is blocked.
  for (int32_t i : {x, x - 1})
    if (i >= 0 && i < MapWidth && y >= 0 && y < MapHeight) FieldMap.collision[CellIndex(i, y)] = 1;
}

// Only stored here; the sprite takes the mode over when UpdateMapObjects next places it.
void SetMapObjectMode(int32_t record, int32_t mode) {
  if (record < 0 || record >= kMapObjectCount) return;
  MapObject[static_cast<size_t>(record)].mode = static_cast<uint16_t>(mode);
}

void SetMapGimmickAnim(int32_t chest, int32_t anime, int32_t mode) {
  if (chest < 0 || chest >= kMapGimmickCount) return;
  MapObjectRecord& r = MapObject[static_cast<size_t>(kMapGimmickFirst + chest)];
  r.anime = static_cast<uint16_t>(anime);
  r.mode = static_cast<uint16_t>(mode);
}

void RestartMapObject(int32_t record) {
  if (record < 0 || record >= kMapObjectCount) return;
  const MapObjectRecord& r = MapObject[static_cast<size_t>(record)];
  // A record without a pool sprite has nothing to restart and is passed over.
  if (r.used && r.on_screen && r.pool_slot < kMapObjectPoolCount)
    SPR_RestartSpriteAnime(kMapObjectPoolFirst + r.pool_slot);
}

// Works out the free sprites from the records on each call, so there is no separate list to keep
// in step. Clearing on_screen or used is enough to give a sprite back. The lowest free number
// wins; -1 means the pool is full.
int32_t FindFreeMapObjectSprite() {
  std::array<bool, kMapObjectPoolCount> held{};
  for (const MapObjectRecord& r : MapObject)
    if (r.used && r.on_screen && r.pool_slot < kMapObjectPoolCount) held[r.pool_slot] = true;
  for (int32_t k = 0; k < kMapObjectPoolCount; ++k)
    if (!held[static_cast<size_t>(k)]) return k;
  return -1;
}

// Gives a pool sprite to each record entering the window, takes it back when the record leaves,
// and moves the visible ones to their place for the current camera and shake. Records are handled
// in order, so a sprite held by a later record that is about to leave is not yet free for an
// earlier one.
void UpdateMapObjects() {
  HidePool();
  const int32_t cx = FieldCamera.camX / 2, cy = FieldCamera.camY / 2;
  for (MapObjectRecord& r : MapObject) {
    if (!r.used) continue;
    if (!InObjectWindow(r, cx, cy)) {
      r.on_screen = 0;
      continue;
    }
    if (!r.on_screen) {
      // A record that finds the pool full stays on screen without a sprite until it leaves the
      // window and comes back.
      const int32_t slot = FindFreeMapObjectSprite();
      if (slot < 0) DebugMessage("一画面にアニメーションオブジェクトが出過ぎています[max64]");
      r.on_screen = 1;
      r.pool_slot = static_cast<uint16_t>(slot < 0 ? kMapObjectNoSprite : slot);
    }
    if (r.pool_slot < kMapObjectPoolCount) PlaceInstance(kMapObjectPoolFirst + r.pool_slot, r);
  }
  // Chests also have an instance of their own at a fixed number, so it is shown or hidden
  // directly, without a search.
  for (int32_t n = 0; n < kMapGimmickCount; ++n) {
    const MapObjectRecord& r = MapObject[static_cast<size_t>(kMapGimmickFirst + n)];
    if (!r.used) continue;
    const int32_t instance = kChestInstanceFirst + n;
    if (InObjectWindow(r, cx, cy))
      PlaceInstance(instance, r);
    else
      SPR_ShowSpriteAnime(instance, 0);
  }
}

namespace {

// Calls f with the picture cell of every sprite an animation instance shows.
template <typename F>
void ForEachInstanceCell(int32_t instance, F f) {
  const int32_t parts = SPR_GetSpriteAnimeCellCount(instance);
  for (int32_t k = 0; k < parts; ++k) {
    const int32_t s = SPR_GetSpriteAnimeSpriteId(instance, k);
    if (s < 0 || s >= kSpriteCount) continue;
    const int32_t cell = Sprite[static_cast<size_t>(s)].Cell;
    if (cell < 0 || cell >= kGraphicCount) continue;
    f(GraphicTable[static_cast<size_t>(cell)]);
  }
}

// A party member or an NPC: a box a little wider and taller than each of its sprites, at the
// unit's pixel place raised by its height, against the decorations from its own row down (those
// in front of it).
void CollectUnitOcclusion(int32_t instance, int32_t object) {
  // PartyMember is indexed below, so an object number outside it has to stop here.
  if (!IsPartyMemberIndex(object)) return;
  const PartyMemberRecord& r = PartyMember[static_cast<size_t>(object)];
  // Positions are 8-pixel units plus a fine part: x 21 with fine_x 3 is pixel 171.
  const int32_t x = 8 * r.x + r.fine_x, y = 8 * r.y + r.fine_y;
  ForEachInstanceCell(instance, [&](const GraphicCell& g) {
    const int32_t left = x - g.HotX, top = y - g.HotY;
    // A sprite 32 wide gets a box 32 + 8 + 4 = 44 wide, and 2 pixels more in height.
    const int32_t right = left + g.Width + g.Width / 4 + 4, bottom = top + g.Height + 2;
    // The height raises the box but not the starting row, so a raised unit is still covered by the
    // decorations in front of where it stands.
    EmitOcclusionParts(r.y >> 1, Box{left, top - r.z, right, bottom - r.z});
  });
}

}  // namespace

// Frees the last set of pieces and builds a new one, or only frees when clear_only is set or no
// map is loaded. Party, NPCs and chests share one limit in that order, so chests are the first to
// go without when it runs out.
void RebuildOcclusionSprites(int32_t clear_only) {
  // Needs the old count, so it has to come before the reset to 0.
  for (int32_t k = 0; k < g_occlusion_count; ++k) SPR_FreeSprite(kDirectSpriteFirst + k);
  g_occlusion_count = 0;
  if (clear_only || !FieldMapLoaded()) return;
  for (int32_t k = 0; k < static_cast<int32_t>(FieldParty.size()); ++k) {
    const FieldPartyEntry& f = FieldParty[static_cast<size_t>(k)];
    if (f.used) CollectUnitOcclusion(k, static_cast<int32_t>(f.member));
  }
  for (int32_t j = 0; j < kNpcSlotCount; ++j) {
    const NpcSlotRecord& npc = NpcSlot[static_cast<size_t>(j)];
    if (npc.active) CollectUnitOcclusion(kNpcInstanceFirst + j, static_cast<int32_t>(npc.object));
  }
  for (int32_t n = 0; n < kMapGimmickCount; ++n) {
    const MapObjectRecord& r = MapObject[static_cast<size_t>(kMapGimmickFirst + n)];
    // Depends on the mark from UpdateMapObjects, so that has to run first for the chests in view
    // to be right.
    if (!r.used || !r.on_screen) continue;
    ForEachInstanceCell(kChestInstanceFirst + n, [&](const GraphicCell& g) {
      // The 16 taken off matches the one EmitOcclusionParts takes off each decoration, which keeps
      // both in the same coordinates. Row 0 as the start lets decorations above the chest count
      // too.
      const int32_t left = 16 * r.x - g.HotX - 16, top = 16 * r.y - g.HotY - 16;
      EmitOcclusionParts(0, Box{left, top, left + g.Width, top + g.Height});
    });
  }
}

int32_t OcclusionSpriteCount() { return g_occlusion_count; }

// The count is set to 0 without freeing the sprites behind it; call RebuildOcclusionSprites(1)
// first if any may still be showing.
void ResetFieldObjects() {
  FieldCamera = FieldCameraRecord{};
  RingOrigin = {};
  ScrollAccumulator = {};
  MapObject.fill(MapObjectRecord{});
  g_occlusion_count = 0;
}
