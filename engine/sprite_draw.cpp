#include "engine/sprite_draw.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/sprite_blit.h"
#include "engine/sprite_sort.h"

namespace {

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
std::array<uint16_t, 256> g_one_palette;

std::vector<uint16_t> g_sorted;

uint8_t Mul7(uint8_t g, uint8_t s) { return static_cast<uint8_t>(std::min(255, (g * s) >> 7)); }

const uint16_t* AdjustedPalette(const uint16_t* source, const uint8_t f[3]) {
  if (!g_cache_on) {
    AdjustSpritePalette(g_one_palette.data(), source, f[0], f[1], f[2]);
    return g_one_palette.data();
  }
  for (auto& e : g_cache)
    if (e.source == source && e.f[0] == f[0] && e.f[1] == f[1] && e.f[2] == f[2])
      return e.colours.data();
  PaletteCacheEntry& e = g_cache[g_cache_next];
  g_cache_next = (g_cache_next + 1) % g_cache.size();
  e.source = source;
  std::copy(f, f + 3, e.f);
  AdjustSpritePalette(e.colours.data(), source, f[0], f[1], f[2]);
  return e.colours.data();
}

// The cell's rectangle must lie inside its picture: cells come from files and are not trusted
// to, and a rectangle outside would read outside the picture.
bool CellDrawable(const GraphicCell& c) {
  if (!c.Pixels || !c.Palette) return false;
  if (c.Width <= 0 || c.Height <= 0 || c.SourceX < 0 || c.SourceY < 0) return false;
  return int64_t{c.SourceX} + c.Width <= c.PictureWidth &&
         int64_t{c.SourceY} + c.Height <= c.PictureHeight;
}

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

void AdjustSpritePalette(uint16_t* dst, const uint16_t* src, uint8_t red, uint8_t green,
                         uint8_t blue) {
  const PixelFormatRecord& pf = PixelFormat;
  const int green_shift = pf.GreenPos + (pf.GreenMax == 63 ? 1 : 0);
  auto scale = [](uint32_t v, uint32_t f) -> uint32_t {
    if (f <= 128) return ((v * f) >> 7) & 0xFF;
    return (v + (((255 - v) * (f - 128)) >> 7)) & 0xFF;
  };
  for (int i = 0; i < 256; ++i) {
    uint32_t p = src[i];
    uint32_t r = (((p & pf.RedMask) >> pf.RedPos) << 3) & 0xFF;
    uint32_t g = (((p & pf.GreenMask) >> green_shift) << 3) & 0xFF;
    uint32_t b = ((p & pf.BlueMask) << 3) & 0xFF;
    r = scale(r, red);
    g = scale(g, green);
    b = scale(b, blue);
    dst[i] = static_cast<uint16_t>(((r >> 3) << pf.RedPos) | ((g >> pf.GreenLoss) << pf.GreenPos) |
                                   (b >> 3));
  }
}

uint16_t TintSpriteColour(uint16_t colour, uint8_t red, uint8_t green, uint8_t blue) {
  const PixelFormatRecord& pf = PixelFormat;
  const int green_shift = pf.GreenPos + (pf.GreenMax == 63 ? 1 : 0);
  auto tint = [](uint32_t v, uint32_t f) -> uint32_t {
    if (f <= 128) return (v * f) >> 7;
    return v + (((31 - v) * (f - 127)) >> 7);
  };
  uint32_t r = tint((colour & pf.RedMask) >> pf.RedPos, red);
  uint32_t g = tint((colour & pf.GreenMask) >> green_shift, green);
  uint32_t b = tint(colour & pf.BlueMask, blue);
  return static_cast<uint16_t>((r << pf.RedPos) | (g << green_shift) | b);
}

SpriteDrawPlan PlanSpriteDraw(const SpriteRecord& s, const GraphicCell& c) {
  SpriteDrawPlan plan{};
  const uint8_t S[3] = {s.Red, s.Green, s.Blue};
  const uint8_t Q[3] = {c.Red, c.Green, c.Blue};
  const uint8_t G[3] = {SpriteBright.Red, SpriteBright.Green, SpriteBright.Blue};
  auto neutral = [](const uint8_t v[3]) { return v[0] == 128 && v[1] == 128 && v[2] == 128; };
  plan.use_cell_palette = false;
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
  const bool add = ((s.DrawMode | c.Mode) & kDrawAdd) != 0;
  if (add)
    for (auto& f : plan.factors) f = std::min<uint8_t>(f, 128);

  uint32_t key = s.DrawMode | c.Mode;
  plan.colour = s.Colour;
  if (key & kDrawShadow) {
    plan.colour = TintSpriteColour(s.Colour, Mul7(G[0], S[0]), Mul7(G[1], S[1]), Mul7(G[2], S[2]));
    key = (key & kDrawMirror) ? (kDrawShadow | kDrawMirror) : kDrawShadow;
  }
  plan.key = KnownKey(key) ? key : kNoDrawKey;
  return plan;
}

void SPR_DrawSprite(SpriteRecord s, GraphicCell c) {
  SpriteDrawPlan plan = PlanSpriteDraw(s, c);
  if (plan.key == kNoDrawKey || !CellDrawable(c)) return;
  const uint16_t* palette = c.Palette;
  if (!plan.use_cell_palette) palette = AdjustedPalette(c.Palette, plan.factors);

  Surface* target = SpriteTargetSurface;
  SurfaceDesc desc;
  if (LockSurfaceAlt(target, &desc) != 0) return;
  using namespace sprite_blit;
  BlitArgs a{};
  a.dst = desc.pixels;
  a.x = s.X - c.HotX;
  a.y = s.Y - c.HotY - s.Z;
  a.pitch = desc.pitch / 2;
  a.buffer_height = desc.height;
  a.width = c.Width;
  a.height = c.Height;
  a.src = c.Pixels;
  a.src_x = c.SourceX;
  a.src_y = c.SourceY;
  a.src_pitch = c.PictureWidth;
  a.palette = palette;
  a.mode = plan.key == kDrawOpaque ? kOpaque : 0;
  a.colour = plan.colour;
  a.clip = &SpriteClipRect;
  const uint32_t key = plan.key;
  const bool fh = (key & kDrawMirror) != 0;
  const bool fv = (key & kDrawFlip) != 0;
  if (key == kDrawScaled || key == (kDrawScaled | kDrawMirror)) {
    a.width = s.DestWidth;
    a.height = s.DestHeight;
    Scaled(a, c.Width, c.Height);
  } else if (key & kDrawShadow) {
    Shadow(fh, a);
  } else if (key == kDrawSilhouette) {
    Blit(Op::Silhouette, false, false, a);
  } else if (key & kDrawHalf) {
    Blit(Op::Half, fh, fv, a);
  } else if (key & kDrawAdd) {
    Blit(Op::Add, fh, fv, a);
  } else if (key & kDrawSub) {
    Blit(Op::Sub, fh, fv, a);
  } else {
    Blit(Op::Copy, fh, fv, a);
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
  for (auto& e : g_cache) e.source = nullptr;
  for (int32_t k = 0; k < n; ++k) {
    const SpriteRecord& s = Sprite[g_sorted[k]];
    if (!s.Used || !s.Show) continue;
    if (s.Cell < 0 || s.Cell >= kGraphicCount) continue;
    SPR_DrawSprite(s, GraphicTable[s.Cell]);
  }
  g_cache_on = false;
}

void SPR_DrawSpriteAnime(int32_t i) {
  if (i < 0 || i >= kSprAnimeCount || !SprAnime[i].Used) return;
  int32_t n = std::clamp<int32_t>(SprAnime[i].SpriteCount, 0, kPartsPerAnime);
  for (int32_t k = 0; k < n; ++k) {
    const SpriteRecord& s = Sprite[kPartsPerAnime * i + k];
    if (!s.Used || !s.Show || s.Cell < 0 || s.Cell >= kGraphicCount) continue;
    SPR_DrawSprite(s, GraphicTable[s.Cell]);
  }
}
