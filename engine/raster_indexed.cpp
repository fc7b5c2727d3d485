// Indexed blits and palettes.
#include "engine/raster_indexed.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/raster_common.h"

const Rect ScaledBlitClipRect{0, 0, 640, 480};

namespace raster {

bool ClipScaledTo(int32_t& sx, int32_t& sy, int32_t& sw, int32_t& sh, int32_t& dx, int32_t& dy,
                  int32_t& dw, int32_t& dh, const Edges& e) {
  const int64_t dx0 = dx, dy0 = dy, dw0 = dw, dh0 = dh, sw0 = sw, sh0 = sh;
  if (dx0 > e.right || dy0 > e.bottom || dx0 + dw0 < e.left || dy0 + dh0 < e.top) return false;
  int64_t SX = sx, SY = sy, SW = sw, SH = sh, DX = dx, DY = dy, DW = dw, DH = dh;
  // The divisions below only happen with a positive destination size: a cut at the left needs
  // dx0 < left <= dx0 + dw0, one at the right dx0 <= right < dx0 + dw0.
  if (dx0 < e.left) {
    int64_t t = sw0 * (e.left - dx0) / dw0;
    SX += t;
    SW -= t;
    DW -= e.left - dx0;
    DX = e.left;
  }
  if (dx0 + dw0 > e.right) {
    SW -= sw0 * (dx0 + dw0 - e.right) / dw0;
    DW -= dx0 + dw0 - e.right;
  }
  if (dy0 < e.top) {
    int64_t t = sh0 * (e.top - dy0) / dh0;
    SY += t;
    SH -= t;
    DH -= e.top - dy0;
    DY = e.top;
  }
  if (dy0 + dh0 > e.bottom) {
    SH -= sh0 * (dy0 + dh0 - e.bottom) / dh0;
    DH -= dy0 + dh0 - e.bottom;
  }
  auto narrow = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  sx = narrow(SX);
  sy = narrow(SY);
  sw = narrow(SW);
  sh = narrow(SH);
  dx = narrow(DX);
  dy = narrow(DY);
  dw = narrow(DW);
  dh = narrow(DH);
  return sw != 0 && sh != 0 && dw != 0 && dh != 0;
}

#if defined(__x86_64__) && defined(__GNUC__) && defined(__OPTIMIZE__)
#define VOSTRIM_PERMUTE_LOOKUP 1
// Palette look-ups 32 at a time: the 256 colours sit in eight 512-bit registers, and two-table
// word permutes pick each byte's colour among 64 of them, the top two bits of the byte choosing
// between the four results.
__attribute__((target("avx512f,avx512bw"))) static void LookupColoursPermute(
    uint16_t* __restrict colours, uint8_t* __restrict bytes, const uint8_t* __restrict s, int32_t n,
    const uint16_t* __restrict palette) {
  const __m512i p0 = _mm512_loadu_si512(palette), p1 = _mm512_loadu_si512(palette + 32),
                p2 = _mm512_loadu_si512(palette + 64), p3 = _mm512_loadu_si512(palette + 96),
                p4 = _mm512_loadu_si512(palette + 128), p5 = _mm512_loadu_si512(palette + 160),
                p6 = _mm512_loadu_si512(palette + 192), p7 = _mm512_loadu_si512(palette + 224);
  const __m512i bit6 = _mm512_set1_epi16(0x40), bit7 = _mm512_set1_epi16(0x80);
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    if (bytes) _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i), raw);
    const __m512i idx = _mm512_cvtepu8_epi16(raw);
    const __m512i t0 = _mm512_permutex2var_epi16(p0, idx, p1);
    const __m512i t1 = _mm512_permutex2var_epi16(p2, idx, p3);
    const __m512i t2 = _mm512_permutex2var_epi16(p4, idx, p5);
    const __m512i t3 = _mm512_permutex2var_epi16(p6, idx, p7);
    const __mmask32 b6 = _mm512_test_epi16_mask(idx, bit6);
    const __mmask32 b7 = _mm512_test_epi16_mask(idx, bit7);
    const __m512i low = _mm512_mask_blend_epi16(b6, t0, t1);
    const __m512i high = _mm512_mask_blend_epi16(b6, t2, t3);
    _mm512_storeu_si512(colours + i, _mm512_mask_blend_epi16(b7, low, high));
  }
  for (; i < n; ++i) {
    if (bytes) bytes[i] = s[i];
    colours[i] = palette[s[i]];
  }
}
#endif

void LookupColours(uint16_t* __restrict colours, uint8_t* __restrict bytes,
                   const uint8_t* __restrict s, int32_t n, const uint16_t* __restrict palette) {
#ifdef VOSTRIM_PERMUTE_LOOKUP
  static const bool permute = __builtin_cpu_supports("avx512bw");
  if (permute && n >= 32) {
    LookupColoursPermute(colours, bytes, s, n, palette);
    return;
  }
#endif
  if (bytes) {
    for (int32_t i = 0; i < n; ++i) {
      bytes[i] = s[i];
      colours[i] = palette[s[i]];
    }
  } else {
    for (int32_t i = 0; i < n; ++i) colours[i] = palette[s[i]];
  }
}

Edges ScaledBounds(int32_t pitch, int32_t buffer_height, const Rect* clip) {
  return Intersect(EdgesOf(ScaledBlitClipRect), BufferClip(clip, pitch, buffer_height));
}

}  // namespace raster

using namespace raster;

int32_t ClipBlit(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int32_t* src_x,
                 int32_t* src_y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  int32_t X = *x, Y = *y, W = *width, H = *height, SX = *src_x, SY = *src_y;
  Edges e{left, top, right, bottom};
  int64_t x64 = X, y64 = Y;
  if (x64 + W < left || X >= right || y64 + H < top || Y >= bottom) return 0;
  bool visible = ClipMirrored(X, Y, W, H, SX, SY, e, false, false);
  *x = X;
  *y = Y;
  *width = W;
  *height = H;
  *src_x = SX;
  *src_y = SY;
  return visible ? 1 : 0;
}

int32_t ClipScaledBlit(int32_t* src_x, int32_t* src_y, int32_t* src_width, int32_t* src_height,
                       int32_t* dst_x, int32_t* dst_y, int32_t* dst_width, int32_t* dst_height) {
  return ClipScaledTo(*src_x, *src_y, *src_width, *src_height, *dst_x, *dst_y, *dst_width,
                      *dst_height, EdgesOf(ScaledBlitClipRect))
             ? 1
             : 0;
}

namespace {

// Opaque row: every byte through the palette.
struct OpaqueRow {
  const uint16_t* palette;
  template <bool kMirror>
  void operator()(uint16_t* __restrict d, const uint8_t* __restrict s, int32_t w,
                  std::bool_constant<kMirror> dir) const {
    if constexpr (!kMirror) {
      LookupColours(d, nullptr, s, w, palette);
    } else {
      const uint16_t* pal = palette;
      for (int32_t i = 0; i < w; ++i) d[i] = pal[SourceByte(s, i, dir)];
    }
  }
};

// Transparent row: index 0 keeps the destination.
struct KeyedRow {
  const uint16_t* palette;
  template <bool kMirror>
  void operator()(uint16_t* __restrict d, const uint8_t* __restrict s, int32_t w,
                  std::bool_constant<kMirror> dir) const {
    (void)dir;
    BlendRow<false, kMirror>(d, s, w, palette, [](uint16_t, uint16_t c) { return c; });
  }
};

template <bool kMirrorH, bool kFlipV>
int32_t IndexedCopy(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                    int32_t width, int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
                    int32_t src_pitch, const uint16_t* palette, bool opaque, const Rect* clip) {
  if (opaque) {
    return IndexedFrame<kMirrorH, kFlipV>(dst, x, y, pitch, buffer_height, width, height, src,
                                          src_x, src_y, src_pitch, clip, OpaqueRow{palette});
  }
  return IndexedFrame<kMirrorH, kFlipV>(dst, x, y, pitch, buffer_height, width, height, src, src_x,
                                        src_y, src_pitch, clip, KeyedRow{palette});
}

}  // namespace

int32_t BlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                    int32_t width, int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
                    int32_t src_pitch, const uint16_t* palette, uint32_t mode, const Rect* clip) {
  return IndexedCopy<false, false>(dst, x, y, pitch, buffer_height, width, height, src, src_x,
                                   src_y, src_pitch, palette, mode == BlitOpaque, clip);
}

int32_t BlitIndexedFlipH(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                         int32_t width, int32_t height, const uint8_t* src, int32_t src_x,
                         int32_t src_y, int32_t src_pitch, const uint16_t* palette,
                         uint32_t /*mode*/, const Rect* clip) {
  return IndexedCopy<true, false>(dst, x, y, pitch, buffer_height, width, height, src, src_x, src_y,
                                  src_pitch, palette, false, clip);
}

int32_t BlitIndexedFlipV(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                         int32_t width, int32_t height, const uint8_t* src, int32_t src_x,
                         int32_t src_y, int32_t src_pitch, const uint16_t* palette,
                         uint32_t /*mode*/, const Rect* clip) {
  return IndexedCopy<false, true>(dst, x, y, pitch, buffer_height, width, height, src, src_x, src_y,
                                  src_pitch, palette, false, clip);
}

int32_t BlitIndexedFlipHV(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                          int32_t width, int32_t height, const uint8_t* src, int32_t src_x,
                          int32_t src_y, int32_t src_pitch, const uint16_t* palette, uint32_t mode,
                          const Rect* clip) {
  return IndexedCopy<true, true>(dst, x, y, pitch, buffer_height, width, height, src, src_x, src_y,
                                 src_pitch, palette, mode == BlitOpaque, clip);
}

int32_t Blit8(uint8_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
              int32_t width, int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
              int32_t src_pitch, uint32_t mode, const Rect* clip) {
  Edges e = BufferClip(clip, pitch, buffer_height);
  if (!ClipMirrored(x, y, width, height, src_x, src_y, e, false, false)) return 0;
  for (int32_t j = 0; j < height; ++j) {
    uint8_t* __restrict d = ByteAt(dst, x, y + j, pitch);
    const uint8_t* __restrict s = ByteAt(src, src_x, src_y + j, src_pitch);
    if (mode == BlitOpaque) {
      std::memmove(d, s, static_cast<size_t>(width));
    } else {
      for (int32_t i = 0; i < width; ++i) d[i] = s[i] ? s[i] : d[i];
    }
  }
  return 1;
}

int32_t ScaleBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                         int32_t dst_width, int32_t dst_height, const uint8_t* src, int32_t src_x,
                         int32_t src_y, int32_t src_width, int32_t src_height, int32_t src_pitch,
                         const uint16_t* palette, uint32_t mode, const Rect* clip) {
  if (!ClipScaledTo(src_x, src_y, src_width, src_height, x, y, dst_width, dst_height,
                    ScaledBounds(pitch, buffer_height, clip)))
    return 0;
  auto fill = [palette](uint16_t* d, uint8_t b, int32_t n) {
    uint16_t c = palette[b];
    for (int32_t i = 0; i < n; ++i) d[i] = c;
  };
  auto copy = [](uint16_t, uint16_t c) { return c; };
  if (mode == BlitOpaque) {
    ScaledIndexedRowsByTable<true>(dst, x, y, pitch, dst_width, dst_height, src, src_x, src_y,
                                   src_width, src_height, src_pitch, palette, copy, fill);
  } else {
    ScaledIndexedRowsByTable<false>(dst, x, y, pitch, dst_width, dst_height, src, src_x, src_y,
                                    src_width, src_height, src_pitch, palette, copy,
                                    [fill](uint16_t* d, uint8_t b, int32_t n) {
                                      if (b) fill(d, b, n);
                                    });
  }
  return 1;
}

namespace {

// The green shift that takes green at five bits in both layouts.
int GreenShift5() {
  return PixelFormat.GreenMax == 63 ? PixelFormat.GreenPos + 1 : PixelFormat.GreenPos;
}

uint8_t FactorRule8(uint32_t v, uint32_t f) {
  if (f <= 128) return static_cast<uint8_t>((v * f) >> 7);
  return static_cast<uint8_t>(v + (((255 - v) * (f - 128)) >> 7));
}

uint32_t FactorRule5(uint32_t v, uint32_t f) {
  if (f <= 128) return (v * f) >> 7;
  return v + (((31 - v) * (f - 127)) >> 7);
}

void Tint5(uint16_t colour, uint8_t red, uint8_t green, uint8_t blue, uint32_t* r, uint32_t* g,
           uint32_t* b) {
  *r = FactorRule5((colour & PixelFormat.RedMask) >> PixelFormat.RedPos, red);
  *g = FactorRule5((colour & PixelFormat.GreenMask) >> GreenShift5(), green);
  *b = FactorRule5(colour & PixelFormat.BlueMask, blue);
}

}  // namespace

void AdjustPaletteRGB(uint16_t* dst_palette, const uint16_t* src_palette, uint8_t red,
                      uint8_t green, uint8_t blue) {
  // One table per channel for the 32 values a channel can have at five bits.
  std::array<uint16_t, 32> rt, gt, bt;
  for (uint32_t v = 0; v < 32; ++v) {
    uint32_t wide = (v << 3) & 0xFF;
    rt[v] = static_cast<uint16_t>((FactorRule8(wide, red) >> 3) << PixelFormat.RedPos);
    gt[v] = static_cast<uint16_t>((FactorRule8(wide, green) >> PixelFormat.GreenLoss)
                                  << PixelFormat.GreenPos);
    bt[v] = static_cast<uint16_t>(FactorRule8(wide, blue) >> 3);
  }
  const int gs = GreenShift5();
  for (int i = 0; i < 256; ++i) {
    uint16_t p = src_palette[i];
    uint32_t r = ((p & PixelFormat.RedMask) >> PixelFormat.RedPos) & 31;
    uint32_t g = ((p & PixelFormat.GreenMask) >> gs) & 31;
    uint32_t b = p & PixelFormat.BlueMask & 31;
    dst_palette[i] = static_cast<uint16_t>(rt[r] | gt[g] | bt[b]);
  }
}

void TintColour16(uint16_t* result, uint16_t colour, uint8_t red, uint8_t green, uint8_t blue) {
  uint32_t r, g, b;
  Tint5(colour, red, green, blue, &r, &g, &b);
  *result = static_cast<uint16_t>((r << PixelFormat.RedPos) | (g << GreenShift5()) | b);
}

void TintColour16ToRGB(uint8_t* result, uint16_t colour, uint8_t red, uint8_t green, uint8_t blue) {
  uint32_t r, g, b;
  Tint5(colour, red, green, blue, &r, &g, &b);
  result[0] = static_cast<uint8_t>(b << 3);
  result[1] = static_cast<uint8_t>(g << 3);
  result[2] = static_cast<uint8_t>(r << 3);
}

int32_t DrawIndexedImageToSurface(Surface* surface, int32_t x, int32_t y, int32_t width,
                                  int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
                                  int32_t src_pitch, const uint16_t* palette, uint32_t mode,
                                  const Rect* clip) {
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return 0;
  BlitIndexed(desc.pixels, x, y, desc.pitch / 2, desc.height, width, height, src, src_x, src_y,
              src_pitch, palette, mode, clip);
  UnlockSurface(surface);
  return 1;
}
