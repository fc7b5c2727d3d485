// Indexed blits and palettes.
#include "engine/raster_indexed.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/raster_common.h"

// Turns 8-bit indexed pixels into 16-bit colours through a palette, copies them as bytes, clips
// rectangles and recomputes palettes or single colours. The unscaled 16-bit blits are thin
// wrappers around IndexedCopy, which chooses a row functor by opacity and hands it to
// IndexedFrame; the scaled blit passes its blend to ScaledIndexedBlit instead. Two tint routes
// exist: AdjustPaletteRGB builds per-channel tables for 256 entries, while the single-colour
// functions go through Tint5. The rectangle declared here is shared state: ScaledBounds and
// ClipScaledBlit both read it, so changing it moves the limits of both.
const Rect ScaledBlitClipRect{0, 0, 640, 480};

namespace raster {

namespace {

// One direction of the scaled clip: the destination run (d, dn) cut to [lo, hi), the source run
// (s, sn) losing its share of each cut, worked out from the sizes passed in (d0, dn0, sn0).
void ClipScaledAxis(int64_t& s, int64_t& sn, int64_t& d, int64_t& dn, int64_t sn0, int64_t d0,
                    int64_t dn0, int64_t lo, int64_t hi) {
  // The divisions only happen with a positive destination size: a cut at the low end needs
  // d0 < lo <= d0 + dn0, one at the high end d0 <= hi < d0 + dn0.
  if (d0 < lo) {
    // The source loses the same fraction as the destination. With sn0 = 50, d0 = -20, dn0 = 100
    // and lo = 0, t is 50 * 20 / 100 = 10, so the source starts 10 further on with 40 left, and
    // the destination becomes 80 long from 0. The division truncates, so a fractional share stays
    // in the source.
    const int64_t t = sn0 * (lo - d0) / dn0;
    s += t;
    sn -= t;
    dn -= lo - d0;
    d = lo;
  }
  if (d0 + dn0 > hi) {
    // Worked from the original sizes, not those left by the low cut, so the two cuts are
    // independent. Continuing the example with hi = 60: the end, 80, overshoots by 20, the source
    // drops another 10 to 30 and the destination shrinks to 60. The start of the source doesn't
    // move here.
    sn -= sn0 * (d0 + dn0 - hi) / dn0;
    dn -= d0 + dn0 - hi;
  }
}

}  // namespace

// Clips both axes in 64-bit copies and then stores them through the references. The early
// rejection stores nothing; past it the cut values are written back even when the result is false.
bool ClipScaledTo(int32_t& sx, int32_t& sy, int32_t& sw, int32_t& sh, int32_t& dx, int32_t& dy,
                  int32_t& dw, int32_t& dh, const Edges& e) {
  const int64_t dx0 = dx, dy0 = dy, dw0 = dw, dh0 = dh;
  // Strict comparisons let a rectangle that merely touches an edge through. Rejecting everything
  // wholly outside first is what keeps the divisors in ClipScaledAxis positive whenever a cut is
  // made.
  if (dx0 > e.right || dy0 > e.bottom || dx0 + dw0 < e.left || dy0 + dh0 < e.top) return false;
  int64_t SX = sx, SY = sy, SW = sw, SH = sh, DX = dx, DY = dy, DW = dw, DH = dh;
  ClipScaledAxis(SX, SW, DX, DW, sw, dx0, dw0, e.left, e.right);
  ClipScaledAxis(SY, SH, DY, DH, sh, dy0, dh0, e.top, e.bottom);
  sx = Narrow(SX);
  sy = Narrow(SY);
  sw = Narrow(SW);
  sh = Narrow(SH);
  dx = Narrow(DX);
  dy = Narrow(DY);
  dw = Narrow(DW);
  dh = Narrow(DH);
  // Catches the touching rectangles: one ending exactly at e.left loses its whole width to the cut
  // and arrives here with dw = 0. It also rejects sizes that were zero to begin with.
  return sw != 0 && sh != 0 && dw != 0 && dh != 0;
}

#if defined(__x86_64__) && defined(__GNUC__) && defined(__OPTIMIZE__)
// Defined only where the permute version is compiled, so LookupColours can test one name instead
// of repeating the condition.
#define VOSTRIM_PERMUTE_LOOKUP 1
// Palette look-ups 32 at a time: the 256 colours sit in eight 512-bit registers, and two-table
// word permutes pick each byte's colour among 64 of them, the top two bits of the byte choosing
// between the four results.
__attribute__((target("avx512f,avx512bw"))) static void LookupColoursPermute(
    uint16_t* __restrict colours, uint8_t* __restrict bytes, const uint8_t* __restrict s, int32_t n,
    const uint16_t* __restrict palette) {
  // Loads 8 * 32 = 256 entries up front, so the palette must be full length even if the row uses
  // few indices. The loads are unaligned, so the palette needs no special alignment.
  const __m512i p0 = _mm512_loadu_si512(palette), p1 = _mm512_loadu_si512(palette + 32),
                p2 = _mm512_loadu_si512(palette + 64), p3 = _mm512_loadu_si512(palette + 96),
                p4 = _mm512_loadu_si512(palette + 128), p5 = _mm512_loadu_si512(palette + 160),
                p6 = _mm512_loadu_si512(palette + 192), p7 = _mm512_loadu_si512(palette + 224);
  const __m512i bit6 = _mm512_set1_epi16(0x40), bit7 = _mm512_set1_epi16(0x80);
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    // Keeps a copy of the indices for callers that need them after the look-up; null means colours
    // only.
    if (bytes) _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i), raw);
    const __m512i idx = _mm512_cvtepu8_epi16(raw);
    // The permute reads only the low six bits of each index: five choose a word and the sixth
    // chooses between the two registers. All four quarters of the palette are therefore looked up
    // for each byte, and three of the answers are discarded below.
    const __m512i t0 = _mm512_permutex2var_epi16(p0, idx, p1);
    const __m512i t1 = _mm512_permutex2var_epi16(p2, idx, p3);
    const __m512i t2 = _mm512_permutex2var_epi16(p4, idx, p5);
    const __m512i t3 = _mm512_permutex2var_epi16(p6, idx, p7);
    const __mmask32 b6 = _mm512_test_epi16_mask(idx, bit6);
    const __mmask32 b7 = _mm512_test_epi16_mask(idx, bit7);
    // A set mask bit takes the second operand. Byte 200 is 192 + 8: its low six bits give 8, bit 6
    // takes t3 over t2, and bit 7 takes high over low, which yields entry 8 of the last quarter,
    // palette[200].
    const __m512i low = _mm512_mask_blend_epi16(b6, t0, t1);
    const __m512i high = _mm512_mask_blend_epi16(b6, t2, t3);
    _mm512_storeu_si512(colours + i, _mm512_mask_blend_epi16(b7, low, high));
  }
  // Finishes the last n % 32 pixels singly, so nothing beyond n is read from the source or written
  // to the outputs.
  for (; i < n; ++i) {
    if (bytes) bytes[i] = s[i];
    colours[i] = palette[s[i]];
  }
}
#endif

// Converts n indices to colours and, when bytes is not null, copies the indices too. The restrict
// qualifiers require that the outputs overlap neither each other nor the inputs. Zero or negative
// n writes nothing.
void LookupColours(uint16_t* __restrict colours, uint8_t* __restrict bytes,
                   const uint8_t* __restrict s, int32_t n, const uint16_t* __restrict palette) {
#ifdef VOSTRIM_PERMUTE_LOOKUP
  // Only where the AVX-512 path is in force, so that forcing a lesser path leaves no AVX-512
  // code in the indexed blits.
  if (n >= 32 && ActivePath() == IndexedBlitPath::kAvx512) {
    // Shorter rows skip this call because the vector loop would not run even once and the eight
    // register loads would be wasted.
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

// The fixed rectangle is intersected with the buffer clip, so a buffer larger than 640 by 480
// still gets scaled output only in that area, and a smaller one limits it further.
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
  // The sums are taken in 64 bits so that a large position plus size cannot wrap and look visible.
  // Returning here leaves the caller's values untouched, since the work so far was on copies.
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
      // The null argument asks for colours alone: an opaque row has no transparency test that
      // would need the indices afterwards.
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
    // The blend ignores the destination colour and returns the palette colour, which makes this a
    // plain copy wherever the index is not 0. Direction is already fixed by kMirror, so the tag
    // argument is only there to match the call.
    BlendRow<false, kMirror>(d, s, w, palette, [](uint16_t, uint16_t c) { return c; });
  }
};

template <bool kMirrorH, bool kFlipV>
int32_t IndexedCopy(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                    int32_t width, int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
                    int32_t src_pitch, const uint16_t* palette, bool opaque, const Rect* clip) {
  // Describes the same copy as data, next to the row functor that performs it. The two must agree
  // on opacity and palette, because IndexedFrame receives both.
  const FusedBlit fused{FusedKind::kCopy, opaque, palette};
  if (opaque) {
    return IndexedFrame<kMirrorH, kFlipV>(dst, x, y, pitch, buffer_height, width, height, src,
                                          src_x, src_y, src_pitch, clip, OpaqueRow{palette}, fused);
  }
  return IndexedFrame<kMirrorH, kFlipV>(dst, x, y, pitch, buffer_height, width, height, src, src_x,
                                        src_y, src_pitch, clip, KeyedRow{palette}, fused);
}

}  // namespace

int32_t BlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                    int32_t width, int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
                    int32_t src_pitch, const uint16_t* palette, uint32_t mode, const Rect* clip) {
  // The mode is compared as a whole, not tested for a bit, so 0x10001 draws with index 0
  // transparent.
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
  // Clipping rewrites the position, size and source origin in place, so the row loop below works
  // on visible pixels only and needs no bounds tests.
  if (!ClipMirrored(x, y, width, height, src_x, src_y, e, false, false)) return 0;
  for (int32_t j = 0; j < height; ++j) {
    uint8_t* __restrict d = ByteAt(dst, x, y + j, pitch);
    const uint8_t* __restrict s = ByteAt(src, src_x, src_y + j, src_pitch);
    if (mode == BlitOpaque) {
      std::memmove(d, s, static_cast<size_t>(width));
    } else {
      // A zero index writes the destination byte back to itself, so each byte in the row is stored
      // whether or not it changes.
      for (int32_t i = 0; i < width; ++i) d[i] = s[i] ? s[i] : d[i];
    }
  }
  return 1;
}

int32_t ScaleBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                         int32_t dst_width, int32_t dst_height, const uint8_t* src, int32_t src_x,
                         int32_t src_y, int32_t src_width, int32_t src_height, int32_t src_pitch,
                         const uint16_t* palette, uint32_t mode, const Rect* clip) {
  // Only the blend is chosen here, storing the palette colour as it is; mode and clip are passed
  // on for ScaledIndexedBlit to apply.
  return ScaledIndexedBlit(dst, x, y, pitch, buffer_height, dst_width, dst_height, src, src_x,
                           src_y, src_width, src_height, src_pitch, palette, mode, clip,
                           [](uint16_t, uint16_t c) { return c; });
}

namespace {

// Scales a five-bit value, v being at most 31 or 31 - v would wrap. Up to 128 it multiplies: v =
// 20, f = 64 gives 10. Above, it moves v towards 31: f = 191 gives 20 + (11 * 64 >> 7) = 25.
// Subtracting 127 rather than 128 makes f = 255 a full 128/128 step, reaching 31.
uint32_t FactorRule5(uint32_t v, uint32_t f) {
  if (f <= 128) return (v * f) >> 7;
  return v + (((31 - v) * (f - 127)) >> 7);
}

// Splits a colour into five-bit channels and scales each. Blue is masked but not shifted, so this
// relies on blue occupying the lowest bits of the pixel format.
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
  const FactorRule f = MakeFactorRule(red, green, blue);
  // Entries hold channel values already shifted into place, so a palette entry costs three
  // look-ups and two ORs instead of three factor calculations.
  std::array<uint16_t, 32> rt, gt, bt;
  for (uint16_t v = 0; v < 32; ++v) {
    // The factor is applied on an eight-bit scale, where level 31 becomes 248, and the result is
    // then reduced to the width of the channel.
    const uint16_t wide = static_cast<uint16_t>(v << 3);
    rt[v] =
        static_cast<uint16_t>((FactorChannel(wide, f.mul_r, f.flip_r) >> 3) << PixelFormat.RedPos);
    // Green is reduced by GreenLoss instead of the fixed 3 used for red and blue, so its output
    // follows the format's own green width although its input has 32 levels.
    gt[v] = static_cast<uint16_t>((FactorChannel(wide, f.mul_g, f.flip_g) >> PixelFormat.GreenLoss)
                                  << PixelFormat.GreenPos);
    bt[v] = static_cast<uint16_t>(FactorChannel(wide, f.mul_b, f.flip_b) >> 3);
  }
  const int gs = GreenShift5();
  for (int i = 0; i < 256; ++i) {
    uint16_t p = src_palette[i];
    // The masks with 31 keep the indices inside the 32-entry tables whatever the format's channel
    // widths.
    uint32_t r = ((p & PixelFormat.RedMask) >> PixelFormat.RedPos) & 31;
    uint32_t g = ((p & PixelFormat.GreenMask) >> gs) & 31;
    uint32_t b = p & PixelFormat.BlueMask & 31;
    // Each entry depends only on the source entry of the same index, read before this store, which
    // is why adjusting a palette in place works.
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
  // Widening by a shift leaves the low three bits zero, so a full channel of 31 comes out as 248,
  // not 255. The result must have room for three bytes.
  result[0] = static_cast<uint8_t>(b << 3);
  result[1] = static_cast<uint8_t>(g << 3);
  result[2] = static_cast<uint8_t>(r << 3);
}

int32_t DrawIndexedImageToSurface(Surface* surface, int32_t x, int32_t y, int32_t width,
                                  int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
                                  int32_t src_pitch, const uint16_t* palette, uint32_t mode,
                                  const Rect* clip) {
  // BlitIndexed is passed as the drawing function; the pixel address, pitch and buffer height it
  // needs are not among these arguments and come from DrawLocked. A picture clipped away entirely
  // still counts as success here.
  return DrawLocked(surface, BlitIndexed, x, y, width, height, src, src_x, src_y, src_pitch,
                    palette, mode, clip);
}
