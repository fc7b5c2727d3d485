/*
 * DrawField builds the frame's palette, works out from RingOrigin and ScrollAccumulator where the
 * ring starts on screen, locks the surface and picks a painter by FieldBgMode. Modes 1 and 2 go
 * cell by cell through DrawFieldCell, which is told by a code whether a cell shows the background
 * picture, the ring or both; any other mode copies the ring in up to four opaque pieces. The
 * parallax painter takes its codes from the map's tiles, the iris painter from IrisCellGrid after
 * filling it. Both load g_background_palette before their first cell, because BackgroundPixel
 * reads colours from it.
 */
#include "world/field_render.h"

#include <algorithm>

#include "core/state_registry.h"
#include "engine/raster_indexed.h"
#include "engine/raster_rects.h"
#include "engine/sprite_tables.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/map_file.h"
#include "world/map_view.h"

std::array<uint16_t, 256> FieldPaletteCopy{};
std::array<uint8_t, kIrisGridColumns * kIrisGridRows> IrisCellGrid{};

namespace {

constexpr int32_t kRingW = kFieldViewBufferWidth, kRingH = kFieldViewBufferHeight;
constexpr int32_t kCell = 16;

// The C++ remainder keeps the dividend's sign, so a negative result is lifted by n: Wrap(-5, 608)
// gives 603. n must be above zero.
int32_t Wrap(int32_t v, int32_t n) {
  v %= n;
  return v < 0 ? v + n : v;
}

// The background picture's pixel, its coordinates taken round the picture so that a camera
// past the picture's size shows it again instead of reading past its end.
bool BackgroundPixel(int32_t x, int32_t y, const std::array<uint16_t, 256>& palette,
                     uint16_t* out) {
  const ImageBuf& bg = FieldBackground;
  if (bg.width <= 0 || bg.height <= 0) return false;
  const size_t at = static_cast<size_t>(Wrap(y, bg.height)) * static_cast<size_t>(bg.width) +
                    static_cast<size_t>(Wrap(x, bg.width));
  if (!bg.pixels16.empty()) {
    // Guards against a pixel buffer shorter than width times height; on false the caller leaves
    // the screen pixel as it was.
    if (at >= bg.pixels16.size()) return false;
    *out = bg.pixels16[at];
    return true;
  }
  if (at >= bg.pixels.size()) return false;
  *out = palette[bg.pixels[at]];
  return true;
}

// The background palette of this frame (the parallax mode gives it the colour balance).
std::array<uint16_t, 256> g_background_palette{};
// Nothing reads this flag; its initialiser is there to run ListGameState at start-up over the
// state this code keeps between frames.
[[maybe_unused]] const bool kStateListed =
    ListGameState(FieldPaletteCopy, IrisCellGrid, g_background_palette);

// A picture without a 256-entry palette leaves all entries zero. Pictures held in pixels16 bypass
// this palette altogether, so the colour balance does not reach them.
void LoadBackgroundPalette(bool balanced) {
  g_background_palette.fill(0);
  const auto& pal = FieldBackground.palette;
  if (pal.size() != 256) return;
  if (balanced)
    AdjustPaletteRGB(g_background_palette.data(), pal.data(), FieldTint.red, FieldTint.green,
                     FieldTint.blue);
  else
    std::copy(pal.begin(), pal.end(), g_background_palette.begin());
}

// The layer-1 tile of a map cell; 0 (background only) off the map.
int32_t TileAt(int32_t x, int32_t y) {
  if (!FieldMapLoaded() || x < 0 || y < 0 || x >= MapWidth || y >= MapHeight) return 0;
  return FieldMap.tiles[static_cast<size_t>(y) * static_cast<size_t>(MapWidth) +
                        static_cast<size_t>(x)];
}

// Index 0 written over a rectangle of the ring, clipped to it.
void ZeroRing(int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t l = std::max(x, 0), t = std::max(y, 0);
  const int32_t r = std::min(x + w, kRingW), b = std::min(y + h, kRingH);
  for (int32_t j = t; j < b; ++j)
    std::fill_n(FieldViewBuffer.begin() + static_cast<ptrdiff_t>(j) * kRingW + l,
                std::max(r - l, 0), uint8_t{0});
}

}  // namespace

// Needs g_background_palette already loaded and the surface locked. Pixels off the surface are
// skipped one by one, so cells may hang over its edges, as the grid's first row and column do when
// the ring is not cell-aligned.
void DrawFieldCell(const SurfaceDesc& s, int32_t rx, int32_t ry, int32_t x, int32_t y,
                   int32_t code, int32_t see, const uint16_t* palette) {
  const FieldCameraRecord& c = FieldCamera;
  // ParallaxFactor is in sixteenths of the camera's movement: with camX 10 and remX 4 the camera
  // stands at 84 pixels, and a factor of 8 moves the picture by 42.
  const int32_t ox = (8 * c.camX + c.remX) * ParallaxFactor / 16;
  const int32_t oy = (8 * c.camY + c.remY) * ParallaxFactor / 16;
  const int32_t pitch = s.pitch / 2;
  const int32_t left = x + 32 + ShakeOffset.x, top = y + 16 + ShakeOffset.y;
  const bool background = code == 0 || code == see;
  const bool ring = code != 0;
  const bool ring_keyed = code == see;
  for (int32_t j = 0; j < kCell; ++j) {
    const int32_t py = top + j;
    if (py < 0 || py >= s.height) continue;
    uint16_t* row = s.pixels + static_cast<ptrdiff_t>(py) * pitch;
    const uint8_t* ring_row =
        FieldViewBuffer.data() + static_cast<ptrdiff_t>(Wrap(ry + y + j, kRingH)) * kRingW;
    for (int32_t i = 0; i < kCell; ++i) {
      const int32_t px = left + i;
      if (px < 0 || px >= s.width) continue;
      if (background) {
        uint16_t colour;
        // ShakeOffset is added here as well as to the screen position, so the two cancel out: the
        // picture stands still while the ring's pixels shake over it.
        if (BackgroundPixel(x + i + ox + ShakeOffset.x, y + j + oy + ShakeOffset.y,
                            g_background_palette, &colour))
          row[px] = colour;
      }
      if (ring) {
        const uint8_t index = ring_row[Wrap(rx + x + i, kRingW)];
        if (!ring_keyed || index != 0) row[px] = palette[index];
      }
    }
  }
}

void DrawFieldParallax(const SurfaceDesc& s, int32_t rx, int32_t ry, const uint16_t* palette) {
  LoadBackgroundPalette(true);
  // The grid starts up to 15 pixels left of and above the window corner, so that its cells
  // coincide with the ring's 16-pixel cells and each takes the code of one map tile.
  const int32_t fx = Wrap(rx, kCell), fy = Wrap(ry, kCell);
  const FieldCameraRecord& c = FieldCamera;
  for (int32_t j = 0; j < kIrisGridRows; ++j)
    for (int32_t i = 0; i < kIrisGridColumns; ++i)
      DrawFieldCell(s, rx, ry, kCell * i - fx, kCell * j - fy,
                    TileAt(c.camX / 2 + 1 + i, c.camY / 2 + 1 + j), SeeThroughTile, palette);
}

// Cuts an elliptic hole, twice as wide as high, through which the background picture shows. k
// divides the sine table, so a larger k gives a smaller hole, and below 7 the picture fills the
// whole view. The hole's inside gets cell code 0; along its edge the ring's pixels are set to
// index 0 under code 2, which gives a pixel-exact outline. That clearing changes FieldViewBuffer
// itself and lasts until those pixels are repainted.
void DrawFieldIris(const SurfaceDesc& s, int32_t rx, int32_t ry, const uint16_t* palette,
                   int32_t k) {
  LoadBackgroundPalette(false);
  if (k < 7) {
    IrisCellGrid.fill(0);
  } else {
    IrisCellGrid.fill(2);
    auto set = [](int32_t col, int32_t row, uint8_t v) {
      if (row >= 0 && row < kIrisGridRows) IrisCellGrid[static_cast<size_t>(row * kIrisGridColumns + col)] = v;
    };
    constexpr int32_t kNone = 0x7FFFFFFF;
    int32_t prev = kNone;
    for (int32_t i = 0; i < 128; ++i) {
      // An index 64 steps ahead turns the sine into a cosine, so cx runs from the ellipse's right
      // end to its left. Neighbouring angles that give the same column are skipped, and the first
      // angle only sets prev.
      const int32_t cx = SineTable[static_cast<size_t>(i + 64)] / k;
      if (cx == prev) continue;
      if (prev != kNone) {
        const int32_t sy = SineTable[static_cast<size_t>(i)] / (2 * k);
        if (sy >= 1 && cx < prev) {
          // Each strip covers the columns from cx up to prev. At most 32 rows are cleared inward
          // from the top and from the bottom edge, enough to reach the code 0 cells that start two
          // rows in.
          const int32_t h = std::min(2 * sy, 32), w = prev - cx;
          // Each strip is tried at its ring position and again one ring size back in either
          // direction; ZeroRing clips both, so a strip crossing the ring's end is cleared on both
          // sides of the seam.
          for (int32_t ringx : {cx + rx + 304, cx + 304 - (kRingW - rx)})
            for (int32_t ringy : {240 - sy + ry, 240 - sy - (kRingH - ry), 240 + sy + ry - h,
                                  240 + sy - (kRingH - ry) - h})
              ZeroRing(ringx, ringy, w, h);
          const int32_t gc = (cx + 304) / 16, rb = (sy + 240) / 16, rt = (240 - sy) / 16;
          if (gc >= 0 && gc < kIrisGridColumns) {
            // With sy 100, rt is 8 and rb is 21: rows 10 to 19 become background only, while rows
            // 8, 9, 20 and 21 stay code 2 and depend on the cleared pixels.
            for (int32_t r = std::max(rt + 2, 0); r <= std::min(rb - 2, kIrisGridRows - 1); ++r)
              set(gc, r, 0);
            for (int32_t r : {rb, rt, rb - 1, rt + 1}) set(gc, r, 2);
          }
        }
      }
      prev = cx;
    }
  }
  const int32_t fx = Wrap(rx, kCell), fy = Wrap(ry, kCell);
  for (int32_t j = 0; j < kIrisGridRows; ++j)
    for (int32_t i = 0; i < kIrisGridColumns; ++i)
      DrawFieldCell(s, rx, ry, kCell * i - fx, kCell * j - fy,
                    IrisCellGrid[static_cast<size_t>(j * kIrisGridColumns + i)], 2, palette);
}

int32_t DrawField(Surface* surface) {
  if (FieldViewBuffer.size() != static_cast<size_t>(kRingW) * kRingH) return 1;
  std::array<uint16_t, 256> p{};
  if (FieldTileset.palette.size() == 256) {
    TintPalette(p.data(), FieldTileset.palette.data(), FieldTint.palette_level);
    FieldPaletteCopy = p;
    FieldObjectSheet.palette = p;
    // The map objects, doors and occlusion pieces are sprites cut from the object sheet: they
    // draw through its palette copy, so they show the palette level as the field does.
    if (FieldObjectSheet.pixels)
      for (GraphicCell& cell : GraphicTable)
        if (cell.Pixels == FieldObjectSheet.pixels) cell.Palette = FieldObjectSheet.palette.data();
    // Applied only after the copies above are taken, so FieldPaletteCopy and the object sheet
    // carry the palette level without the colour balance.
    AdjustPaletteRGB(p.data(), p.data(), FieldTint.red, FieldTint.green, FieldTint.blue);
  }
  int32_t a = RingOrigin.x + ScrollAccumulator.x, b = RingOrigin.y + ScrollAccumulator.y;
  if (a < 0) a += kRingW;
  if (b < 0) b += kRingH;
  // With origin 600 and accumulator 5 on a 608-wide ring, sx is 13. The plain copy then puts 595
  // columns from ring column 13 at screen x 16, and the remaining 13 from column 0 at x 611.
  const int32_t sx = Wrap(a + 16, kRingW), sy = Wrap(b + 16, kRingH);
  SurfaceDesc d;
  if (LockSurface(surface, &d) != 0) return 1;
  if (FieldBgMode == 1 || FieldBgMode == 2) {
    // The ring start lies at screen (16, 0) as in the plain copy, so the sprites, map objects and
    // occlusion pieces line up with the field in every mode; the view window's corner (32, 16)
    // thus shows ring (sx + 16, sy + 16).
    const int32_t rx = Wrap(sx + 16, kRingW), ry = Wrap(sy + 16, kRingH);
    if (FieldBgMode == 1)
      DrawFieldParallax(d, rx, ry, p.data());
    else
      DrawFieldIris(d, rx, ry, p.data(), IrisRadius);
  } else {
    const int32_t pitch = d.pitch / 2;
    const int32_t x0 = 16 + ShakeOffset.x, y0 = ShakeOffset.y;
    const uint8_t* v = FieldViewBuffer.data();
    auto copy = [&](int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcx, int32_t srcy) {
      if (w <= 0 || h <= 0) return;
      BlitIndexed(d.pixels, x, y, pitch, d.height, w, h, v, srcx, srcy, kRingW, p.data(),
                  BlitOpaque, nullptr);
    };
    copy(x0, y0, kRingW - sx, kRingH - sy, sx, sy);
    copy(x0 + kRingW - sx, y0, sx, kRingH - sy, 0, sy);
    copy(x0, y0 + kRingH - sy, kRingW - sx, sy, sx, 0);
    copy(x0 + kRingW - sx, y0 + kRingH - sy, sx, sy, 0, 0);
  }
  UnlockSurface(surface);
  return 0;
}
