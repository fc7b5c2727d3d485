/*
 * Turns a sprite record and its cell into one blitter call. PlanSpriteDraw merges the draw modes
 * into a key and picks the palette factors, and SPR_DrawSprite checks the cell, adjusts the
 * palette, locks the target and calls the blitter for that key. SPR_DrawSprites runs this over the
 * sorted draw list with the palette cache on, while SPR_DrawSpriteAnime does it for one instance
 * with no sorting. The brightness flag must be current before planning, so the sorted pass sets it
 * first.
 */
#include "engine/sprite_draw.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/state_registry.h"
#include "engine/raster_blend.h"
#include "engine/sprite_sort.h"

namespace {

using IndexedBlit = int32_t (*)(uint16_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                const uint8_t*, int32_t, int32_t, int32_t, const uint16_t*,
                                uint32_t, const Rect*);
using ColourBlit = int32_t (*)(uint16_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                               const uint8_t*, int32_t, int32_t, int32_t, uint16_t, const Rect*);

// Set by every SPR_DrawSprites when the global brightness is not neutral; SPR_DrawSpriteAnime
// uses the value of the last sorted pass.
bool g_global_bright = false;

// Within one sorted pass the palettes do not change, so sprites that share a palette and
// factors share one adjusted copy. Outside a pass every draw makes its own.
struct PaletteCacheEntry {
  const uint16_t* source = nullptr;
  uint8_t f[3] = {};
  std::array<uint16_t, 256> colours{};
};
bool g_cache_on = false;
std::array<PaletteCacheEntry, 8> g_cache;
size_t g_cache_next = 0;
// Shared by all draws outside a sorted pass: the colours last until the next AdjustedPalette call,
// so a caller must not keep the pointer.
std::array<uint16_t, 256> g_one_palette;

std::vector<uint16_t> g_sorted;
[[maybe_unused]] const bool kStateListed =
    ListGameState(g_cache_on, g_cache_next, g_one_palette, g_global_bright, g_cache, g_sorted);

// Multiplies two factors where 128 means unchanged: 64 and 192 give 96, and 255 with 255 would
// give 508 and is held at 255.
uint8_t Mul7(uint8_t g, uint8_t s) { return static_cast<uint8_t>(std::min(255, (g * s) >> 7)); }

const uint16_t* AdjustedPalette(const uint16_t* source, const uint8_t f[3]) {
  if (!g_cache_on) {
    AdjustPaletteRGB(g_one_palette.data(), source, f[0], f[1], f[2]);
    return g_one_palette.data();
  }
  for (auto& e : g_cache)
    if (e.source == source && e.f[0] == f[0] && e.f[1] == f[1] && e.f[2] == f[2])
      return e.colours.data();
  // Entries are replaced in turn. That is fine for a pointer handed out earlier, because each draw
  // is finished with its palette before the next one asks.
  PaletteCacheEntry& e = g_cache[g_cache_next];
  g_cache_next = (g_cache_next + 1) % g_cache.size();
  e.source = source;
  std::copy(f, f + 3, e.f);
  AdjustPaletteRGB(e.colours.data(), source, f[0], f[1], f[2]);
  return e.colours.data();
}

// The cell's rectangle must lie inside its picture: cells come from files and are not trusted
// to, and a rectangle outside would read outside the picture.
bool CellDrawable(const GraphicCell& c) {
  if (!c.Pixels || !c.Palette) return false;
  if (c.Width <= 0 || c.Height <= 0 || c.SourceX < 0 || c.SourceY < 0) return false;
  // Added in 64 bits, so a large offset cannot wrap round and pass the test.
  return int64_t{c.SourceX} + c.Width <= c.PictureWidth &&
         int64_t{c.SourceY} + c.Height <= c.PictureHeight;
}

// Must stay in step with the switch in SPR_DrawSprite, where each key listed here has a blitter.
// Other combinations draw nothing, for example 0x9, opaque with mirror.
bool KnownKey(uint32_t key) {
  switch (key) {
    case 0x0: case 0x1: case 0x2: case 0xA: case 0x8: case 0x10: case 0x18: case 0x20:
    case 0x100: case 0x108: case 0x110: case 0x118:
    case 0x800: case 0x808: case 0x810: case 0x818:
    case 0x1000: case 0x1008: case 0x1010: case 0x1018:
    case 0x2000: case 0x2008:
      return true;
    default:
      return false;
  }
}

}  // namespace

SpriteDrawPlan PlanSpriteDraw(const SpriteRecord& s, const GraphicCell& c) {
  SpriteDrawPlan plan{};
  const uint8_t S[3] = {s.Red, s.Green, s.Blue};
  const uint8_t Q[3] = {c.Red, c.Green, c.Blue};
  const uint8_t G[3] = {SpriteBright.Red, SpriteBright.Green, SpriteBright.Blue};
  auto neutral = [](const uint8_t v[3]) { return v[0] == 128 && v[1] == 128 && v[2] == 128; };
  plan.use_cell_palette = false;
  // The first source that applies wins. A global brightness is multiplied with the sprite's
  // factors, except on layers from 200 up, which keep their own, and the cell's factors are then
  // ignored. Without it the sprite's factors come before the cell's, and if both are 128 the
  // palette is used unadjusted.
  if (g_global_bright) {
    for (int k = 0; k < 3; ++k) plan.factors[k] = s.Layer >= 200 ? S[k] : Mul7(G[k], S[k]);
  } else if (!neutral(S)) {
    std::copy(S, S + 3, plan.factors);
  } else if (!neutral(Q)) {
    std::copy(Q, Q + 3, plan.factors);
  } else {
    plan.factors[0] = plan.factors[1] = plan.factors[2] = 128;
    plan.use_cell_palette = true;
  }
  // An additive sprite may be darkened but not brightened: factors above 128 are cut to 128.
  const bool add = ((s.DrawMode | c.Mode) & kDrawAdd) != 0;
  if (add)
    for (auto& f : plan.factors) f = std::min<uint8_t>(f, 128);

  uint32_t key = s.DrawMode | c.Mode;
  plan.colour = s.Colour;
  // A shadow drops all mode bits but mirror, so 0x2118 becomes 0x2008. Its colour takes the global
  // brightness on every layer, unlike the palette factors above.
  if (key & kDrawShadow) {
    TintColour16(&plan.colour, s.Colour, Mul7(G[0], S[0]), Mul7(G[1], S[1]), Mul7(G[2], S[2]));
    key = (key & kDrawMirror) ? (kDrawShadow | kDrawMirror) : kDrawShadow;
  }
  plan.key = KnownKey(key) ? key : kNoDrawKey;
  return plan;
}

void SPR_DrawSprite(SpriteRecord s, GraphicCell c) {
  SpriteDrawPlan plan = PlanSpriteDraw(s, c);
  // Rejected sprites leave before the surface is locked, so this path needs no unlock.
  if (plan.key == kNoDrawKey || !CellDrawable(c)) return;
  const uint16_t* palette = c.Palette;
  if (!plan.use_cell_palette) palette = AdjustedPalette(c.Palette, plan.factors);

  Surface* target = SpriteTargetSurface;
  SurfaceDesc desc;
  if (LockSurfaceAlt(target, &desc) != 0) return;
  uint16_t* dst = desc.pixels;
  // The hot spot is the cell's anchor, and Z lifts the sprite up the screen: Y 200 with HotY 50
  // and Z 10 puts the top at 140.
  const int32_t x = s.X - c.HotX;
  const int32_t y = s.Y - c.HotY - s.Z;
  // The surface pitch is in bytes, while the blitters count 16-bit pixels: 1280 becomes 640.
  const int32_t pitch = desc.pitch / 2;
  const int32_t height = desc.height;
  const Rect* clip = &SpriteClipRect;
  IndexedBlit blit = nullptr;
  ColourBlit colour_blit = nullptr;
  switch (plan.key) {
    case 0x0: case 0x1: blit = BlitIndexed; break;
    case 0x8: blit = BlitIndexedFlipH; break;
    case 0x10: blit = BlitIndexedFlipV; break;
    case 0x18: blit = BlitIndexedFlipHV; break;
    case 0x100: blit = HalfBlitIndexed; break;
    case 0x108: blit = HalfBlitIndexedFlipH; break;
    case 0x110: blit = HalfBlitIndexedFlipV; break;
    case 0x118: blit = HalfBlitIndexedFlipHV; break;
    case 0x800: blit = AddBlitIndexed; break;
    case 0x808: blit = AddBlitIndexedFlipH; break;
    case 0x810: blit = AddBlitIndexedFlipV; break;
    case 0x818: blit = AddBlitIndexedFlipHV; break;
    case 0x1000: blit = SubBlitIndexed; break;
    case 0x1008: blit = SubBlitIndexedFlipH; break;
    case 0x1010: blit = SubBlitIndexedFlipV; break;
    case 0x1018: blit = SubBlitIndexedFlipHV; break;
    case 0x20: colour_blit = SilhouetteBlitIndexed; break;
    case 0x2000: colour_blit = ShadowBlitIndexed; break;
    case 0x2008: colour_blit = ShadowBlitIndexedFlipH; break;
    default: break;
  }
  if (plan.key == 0x2 || plan.key == 0xA) {
    ScaleBlitIndexed(dst, x, y, pitch, height, s.DestWidth, s.DestHeight, c.Pixels, c.SourceX,
                     c.SourceY, c.Width, c.Height, c.PictureWidth, palette, 0, clip);
  } else if (blit) {
    blit(dst, x, y, pitch, height, c.Width, c.Height, c.Pixels, c.SourceX, c.SourceY,
         c.PictureWidth, palette, plan.key == kDrawOpaque ? BlitOpaque : 0, clip);
  } else if (colour_blit) {
    colour_blit(dst, x, y, pitch, height, c.Width, c.Height, c.Pixels, c.SourceX, c.SourceY,
                c.PictureWidth, plan.colour, clip);
  }
  UnlockSurface(target);
}

void SPR_DrawSprites() {
  g_global_bright =
      SpriteBright.Red != 128 || SpriteBright.Green != 128 || SpriteBright.Blue != 128;
  int32_t n = SpriteDrawListCount();
  g_sorted.resize(static_cast<size_t>(n));
  CopySpriteDrawList(g_sorted.data());
  SortSpritesForDrawing(g_sorted.data(), n);
  g_cache_on = true;
  // Entries are matched by palette address and factors, not by content. They are emptied at the
  // start of each pass so that a palette changed since the last one is not drawn with old colours.
  for (auto& e : g_cache) e.source = nullptr;
  for (int32_t k = 0; k < n; ++k) {
    const SpriteRecord& s = Sprite[g_sorted[k]];
    if (!s.Used || !s.Show) continue;
    // Keeps the index inside GraphicTable; a sprite with no valid cell is skipped and the pass
    // goes on.
    if (s.Cell < 0 || s.Cell >= kGraphicCount) continue;
    SPR_DrawSprite(s, GraphicTable[s.Cell]);
  }
  g_cache_on = false;
}

void SPR_DrawSpriteAnime(int32_t i) {
  if (i < 0 || i >= kSprAnimeCount || !SprAnime[i].Used) return;
  // The clamp keeps the walk inside this instance's own block of sprites.
  int32_t n = std::clamp<int32_t>(SprAnime[i].SpriteCount, 0, kPartsPerAnime);
  for (int32_t k = 0; k < n; ++k) {
    const SpriteRecord& s = Sprite[kPartsPerAnime * i + k];
    if (!s.Used || !s.Show || s.Cell < 0 || s.Cell >= kGraphicCount) continue;
    SPR_DrawSprite(s, GraphicTable[s.Cell]);
  }
}
