// Private helpers shared by the raster sources (not for use outside engine/raster*.cpp and
// engine/picture_draw.cpp): the blend masks of the screen layout, the clip rectangle arithmetic
// and the two-pixel level operations.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/display.h"
#include "engine/raster_indexed.h"

// The hottest whole-buffer loops are also built for AVX2 and picked at load time when the
// processor has it; other machines run the baseline build of the same code.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__)
#define VOSTRIM_RASTER_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define VOSTRIM_RASTER_CLONES
#endif

namespace raster {

// Masks of the current layout, read once per call from PixelFormat.
struct BlendMasks {
  uint32_t average;  // clears the lowest bit of each channel
  uint32_t carry;    // the bit just above each channel of a masked sum
  uint32_t red, green, blue;
};

inline BlendMasks CurrentMasks() {
  if (PixelFormat.GreenMax == 63) return {0xF7DE, 0x10820, 0xF800, 0x07E0, 0x001F};
  return {0x7BDE, 0x8420, 0x7C00, 0x03E0, 0x001F};
}

// The shift that takes green at five bits in both layouts (its top five bits in 5-6-5).
inline int GreenShift5() {
  return PixelFormat.GreenMax == 63 ? PixelFormat.GreenPos + 1 : PixelFormat.GreenPos;
}

// 50 percent blend. Both halves have their low channel bits cleared, so halving each before the
// add is exact and the sum stays inside 16 bits (which lets the loops work in 16-bit lanes).
inline uint16_t Half(uint32_t d, uint32_t s, uint32_t m) {
  return static_cast<uint16_t>(((d & m) >> 1) + ((s & m) >> 1));
}

// Saturating add: the carry of an overflowed channel turns into a run of ones over it. The carry
// bits themselves stay in the sum (a blue overflow sets the lowest green bit, and so on).
// Worked out in 16 bits: the masked halves add without overflow to half the 17-bit sum, whose
// carry bits then sit one place lower; the low 16 bits of every step come out as in 17 bits.
inline uint16_t AddSat(uint32_t d, uint32_t s, uint32_t m, uint32_t k) {
  const uint16_t half = static_cast<uint16_t>(((d & m) >> 1) + ((s & m) >> 1));
  const uint16_t q = static_cast<uint16_t>(half & (k >> 1));
  return static_cast<uint16_t>(static_cast<uint16_t>(half << 1) |
                               static_cast<uint16_t>((q << 1) - (q >> 4)));
}

// Saturating subtract: per channel the difference when the destination is larger, else 0.
inline uint16_t SubSat(uint16_t d, uint16_t s, const BlendMasks& m) {
  const uint16_t r = static_cast<uint16_t>(m.red), g = static_cast<uint16_t>(m.green),
                 b = static_cast<uint16_t>(m.blue);
  const uint16_t dr = d & r, sr = s & r, dg = d & g, sg = s & g, db = d & b, sb = s & b;
  return static_cast<uint16_t>((dr > sr ? dr - sr : 0) | (dg > sg ? dg - sg : 0) |
                               (db > sb ? db - sb : 0));
}

// `drawn` where the source byte is not 0, else `kept`, without a branch: the bytes of a picture
// change too irregularly for branch prediction.
inline uint16_t Select(uint8_t byte, uint16_t drawn, uint16_t kept) {
  const uint16_t mask = static_cast<uint16_t>(-static_cast<int32_t>(byte != 0));
  return static_cast<uint16_t>((drawn & mask) | (kept & ~mask));
}

// A 64-bit intermediate of the clip code brought back to 32 bits, saturating.
inline int32_t Narrow(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A rectangle as edges, the working form of the clip code.
struct Edges {
  int32_t left, top, right, bottom;
};

inline Edges EdgesOf(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The given clip rectangle (or none = the whole buffer) cut to the buffer itself, so that no
// rectangle a caller passes can make a routine write outside its destination.
inline Edges BufferClip(const Rect* clip, int32_t pitch, int32_t buffer_height) {
  Edges e{0, 0, std::max(pitch, 0), std::max(buffer_height, 0)};
  if (clip) {
    e.left = std::max(e.left, clip->left);
    e.top = std::max(e.top, clip->top);
    e.right = std::min(e.right, clip->right);
    e.bottom = std::min(e.bottom, clip->bottom);
  }
  return e;
}

inline Edges Intersect(Edges a, Edges b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// The blit clip, with the source correction of a mirrored direction taken from the other side.
// Sums are formed in 64 bits so that no position or size a caller passes can overflow.
inline bool ClipMirrored(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t& sx, int32_t& sy,
                         const Edges& e, bool mirror_h, bool flip_v) {
  int64_t X = x, Y = y, W = w, H = h, SX = sx, SY = sy;
  if (X + W < e.left || X >= e.right || Y + H < e.top || Y >= e.bottom) return false;
  if (X < e.left) {
    int64_t d = e.left - X;
    W -= d;
    if (!mirror_h) SX += d;
    X = e.left;
  }
  if (Y < e.top) {
    int64_t d = e.top - Y;
    H -= d;
    if (!flip_v) SY += d;
    Y = e.top;
  }
  if (X + W > e.right) {
    int64_t cut = X + W - e.right;
    if (mirror_h) SX += cut;
    W = e.right - X;
  }
  if (Y + H > e.bottom) {
    int64_t cut = Y + H - e.bottom;
    if (flip_v) SY += cut;
    H = e.bottom - Y;
  }
  x = static_cast<int32_t>(X);
  y = static_cast<int32_t>(Y);
  w = static_cast<int32_t>(W);
  h = static_cast<int32_t>(H);
  sx = Narrow(SX);
  sy = Narrow(SY);
  return W >= 1 && H >= 1;
}

// The scaled-blit clip against any rectangle: every cut is worked out from the values passed in,
// the source losing its share of what the destination loses.
bool ClipScaledTo(int32_t& sx, int32_t& sy, int32_t& sw, int32_t& sh, int32_t& dx, int32_t& dy,
                  int32_t& dw, int32_t& dh, const Edges& e);

// The rectangle the scaled blits are bounded by: the fixed 640x480 rectangle, the destination's
// own size and the caller's clip rectangle, whichever is smallest.
Edges ScaledBounds(int32_t pitch, int32_t buffer_height, const Rect* clip);

inline uint16_t* PixelAt(uint16_t* base, int32_t x, int32_t y, int32_t pitch) {
  return base + static_cast<ptrdiff_t>(y) * pitch + x;
}
inline const uint16_t* PixelAt(const uint16_t* base, int32_t x, int32_t y, int32_t pitch) {
  return base + static_cast<ptrdiff_t>(y) * pitch + x;
}
inline const uint8_t* ByteAt(const uint8_t* base, int32_t x, int32_t y, int32_t pitch) {
  return base + static_cast<ptrdiff_t>(y) * pitch + x;
}
inline uint8_t* ByteAt(uint8_t* base, int32_t x, int32_t y, int32_t pitch) {
  return base + static_cast<ptrdiff_t>(y) * pitch + x;
}

// The pair masks: every channel of two pixels side by side in one of two words with at least
// five free bits above it.
struct PairMasks {
  uint32_t m1, m2;
};
inline PairMasks CurrentPairMasks() {
  uint32_t rb = PixelFormat.RedMask | PixelFormat.BlueMask;
  uint32_t g = PixelFormat.GreenMask;
  return {(rb << 16) | g, (g << 16) | rb};
}

// Every channel of a pixel pair scaled to floor(v * level / 32), level 0 to 32.
inline uint32_t ScalePair(uint32_t p, uint32_t level, const PairMasks& pm) {
  return ((((p & pm.m1) >> 5) * level) & pm.m1) | ((((p & pm.m2) * level) >> 5) & pm.m2);
}

// Every channel moved towards its maximum: v + floor((max - v) * k / 32), k 1 to 32.
inline uint32_t BrightenPair(uint32_t p, uint32_t k, const PairMasks& pm) {
  uint32_t a = p & pm.m1, b = p & pm.m2;
  return ((a + ((pm.m1 - a) >> 5) * k) & pm.m1) | ((b + (((pm.m2 - b) * k) >> 5)) & pm.m2);
}

// Two pixels as one 32-bit value, the left pixel in the low half.
inline uint32_t LoadPair(const uint16_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 16);
}
inline void StorePair(uint16_t* p, uint32_t v) {
  p[0] = static_cast<uint16_t>(v);
  p[1] = static_cast<uint16_t>(v >> 16);
}

}  // namespace raster

namespace raster {

// The sprite-sized blit families (the plain, mirrored and flipped copies, 50 percent, add and
// subtract) also run as one pass per row: palette look-up, colour key and blend together, in
// portable code, with AVX2 or with AVX-512 (IndexedBlitPath). The row operations below are the
// plain form, the reference the other paths must match pixel for pixel.
enum class FusedKind : uint8_t { kNone, kCopy, kHalf, kAdd, kSub };

struct FusedBlit {
  FusedKind kind = FusedKind::kNone;
  bool opaque = false;  // index 0 drawn too
  const uint16_t* palette = nullptr;
};

// The clipped rows of an unscaled indexed blit: the first destination row, the first source
// row (for a mirrored copy, the address of its last pixel), the step from one source row to the
// next (negative when flipped) and the clipped size.
struct ClippedRows {
  uint16_t* dst;
  ptrdiff_t dst_pitch;
  const uint8_t* src;
  ptrdiff_t src_step;
  int32_t width, height;
};

// The path the blits run on now (read on every blit; chosen once, changed only by
// SetIndexedBlitPath).
IndexedBlitPath ActivePath();

// The one-pass rows of each path. Each draws exactly what the plain row operations would.
void DrawRowsPortable(const ClippedRows& rows, const FusedBlit& blit, bool mirror);
void DrawRowsAvx2(const ClippedRows& rows, const FusedBlit& blit, bool mirror);
void DrawRowsAvx512(const ClippedRows& rows, const FusedBlit& blit, bool mirror);
// Whether the processor (and this build) has the instructions of the vector paths.
bool ProcessorHasAvx2Rows();
bool ProcessorHasAvx512Rows();

// Calls the form of a path's row template ROWS<kind, opaque, mirror>(rows, palette, masks) that
// `blit` and `mirror` ask for. A macro rather than a template, so that every form is expanded
// inside the calling function and keeps the path's target attributes.
#define VOSTRIM_ROWS_KEYED(ROWS, KIND, rows, blit, mirror, masks)                  \
  do {                                                                          \
    if ((blit).opaque) {                                                        \
      if (mirror)                                                               \
        ROWS<KIND, true, true>(rows, (blit).palette, masks);                    \
      else                                                                      \
        ROWS<KIND, true, false>(rows, (blit).palette, masks);                   \
    } else {                                                                    \
      if (mirror)                                                               \
        ROWS<KIND, false, true>(rows, (blit).palette, masks);                   \
      else                                                                      \
        ROWS<KIND, false, false>(rows, (blit).palette, masks);                  \
    }                                                                           \
  } while (false)
#define VOSTRIM_DRAW_ROW_FORMS(ROWS, rows, blit, mirror, masks)                              \
  switch ((blit).kind) {                                                                  \
    case FusedKind::kCopy: VOSTRIM_ROWS_KEYED(ROWS, FusedKind::kCopy, rows, blit, mirror, masks); break; \
    case FusedKind::kHalf: VOSTRIM_ROWS_KEYED(ROWS, FusedKind::kHalf, rows, blit, mirror, masks); break; \
    case FusedKind::kAdd: VOSTRIM_ROWS_KEYED(ROWS, FusedKind::kAdd, rows, blit, mirror, masks); break;   \
    case FusedKind::kSub: VOSTRIM_ROWS_KEYED(ROWS, FusedKind::kSub, rows, blit, mirror, masks); break;   \
    case FusedKind::kNone: break;                                                         \
  }

// Draws the rows on the active path (not the plain one).
void DrawFusedRows(const ClippedRows& rows, const FusedBlit& blit, bool mirror);

// The frame of every unscaled indexed blitter: clip (mirror-aware where asked), then hand each
// destination row with its source row to the row operation. For a mirrored copy the source
// pointer is the row's last pixel and the operation reads it backwards; the operation learns the
// direction from its last argument (a std::bool_constant). A family that has a one-pass form
// names it in `fused`, which then draws the rows instead unless the plain path is in force.
template <bool kMirrorH, bool kFlipV, typename RowOp>
inline int32_t IndexedFrame(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                            int32_t buffer_height, int32_t w, int32_t h, const uint8_t* src,
                            int32_t sx, int32_t sy, int32_t src_pitch, const Rect* clip,
                            RowOp row, FusedBlit fused = {}) {
  Edges e = BufferClip(clip, pitch, buffer_height);
  if (!ClipMirrored(x, y, w, h, sx, sy, e, kMirrorH, kFlipV)) return 0;
  if (fused.kind != FusedKind::kNone && ActivePath() != IndexedBlitPath::kPlain) {
    const ClippedRows rows{
        PixelAt(dst, x, y, pitch), pitch,
        ByteAt(src, kMirrorH ? sx + w - 1 : sx, kFlipV ? sy + h - 1 : sy, src_pitch),
        kFlipV ? -static_cast<ptrdiff_t>(src_pitch) : static_cast<ptrdiff_t>(src_pitch), w, h};
    DrawFusedRows(rows, fused, kMirrorH);
    return 1;
  }
  for (int32_t j = 0; j < h; ++j) {
    uint16_t* d = PixelAt(dst, x, y + j, pitch);
    int32_t source_row = kFlipV ? sy + h - 1 - j : sy + j;
    const uint8_t* s = ByteAt(src, kMirrorH ? sx + w - 1 : sx, source_row, src_pitch);
    row(d, s, w, std::bool_constant<kMirrorH>{});
  }
  return 1;
}

// Reads pixel i of a row in the row's direction.
template <bool kMirror>
inline uint8_t SourceByte(const uint8_t* s, int32_t i, std::bool_constant<kMirror>) {
  if constexpr (kMirror) {
    return s[-i];
  } else {
    return s[i];
  }
}

// One row of an indexed blend in two passes: the palette look-ups first (into a small buffer,
// one load each), then the blend over the buffer, which the compiler turns into vector code.
// combine(d, c) gives the new pixel for destination d under palette colour c; unless kOpaque a
// source byte 0 keeps the destination.
// The look-up pass of BlendRow for a row read left to right; `bytes` may be null when the
// source bytes are not wanted.
void LookupColours(uint16_t* __restrict colours, uint8_t* __restrict bytes,
                   const uint8_t* __restrict s, int32_t n, const uint16_t* __restrict palette);

template <bool kOpaque, bool kMirror, typename Combine>
inline void BlendRow(uint16_t* __restrict d, const uint8_t* __restrict s, int32_t w,
                     const uint16_t* __restrict palette, Combine combine) {
  constexpr int32_t kChunk = 640;
  uint16_t colours[kChunk];
  uint8_t bytes[kChunk];
  for (int32_t base = 0; base < w; base += kChunk) {
    const int32_t n = std::min(kChunk, w - base);
    if constexpr (kMirror) {
      for (int32_t i = 0; i < n; ++i) {
        const uint8_t b = s[-(base + i)];
        bytes[i] = b;
        colours[i] = palette[b];
      }
    } else {
      LookupColours(colours, bytes, s + base, n, palette);
    }
    uint16_t* __restrict row = d + base;
    for (int32_t i = 0; i < n; ++i) {
      const uint16_t v = combine(row[i], colours[i]);
      row[i] = kOpaque ? v : Select(bytes[i], v, row[i]);
    }
  }
}

// The stepping of the scaled blits. The clipped destination rectangle receives exactly dh rows
// of dw pixels; every source pixel k (a byte or a 16-bit pixel) hands the run of destination
// pixels it covers to span(d, source pixel, n).
template <typename Source, typename SpanOp>
inline void ScaledIndexedRows(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t dw,
                              int32_t dh, const Source* src, int32_t sx, int32_t sy, int32_t sw,
                              int32_t sh, int32_t src_pitch, SpanOp span) {
  int32_t a = 0;
  int32_t row = y;
  for (int32_t r = 0; r < sh; ++r) {
    const Source* s = src + static_cast<ptrdiff_t>(sy + r) * src_pitch + sx;
    while (a < dh) {
      uint16_t* d = PixelAt(dst, x, row, pitch);
      int32_t b = 0;
      for (int32_t k = 0; k < sw; ++k) {
        int32_t n = 0;
        while (b < dw) {
          ++n;
          b += sw;
        }
        b -= dw;
        if (n) span(d, s[k], n);
        d += n;
      }
      ++row;
      a += sh;
    }
    a -= dh;
  }
}

// The same stepping with the source column of every destination column worked out once per
// call (the horizontal stepping is the same on every row), and each source row expanded to a
// destination row of colours once, however many destination rows show it. combine(d, c) gives
// the new pixel for destination d under palette colour c; unless kOpaque a source byte 0 keeps
// the destination. The scaled blits are bounded by the 640-pixel-wide fixed rectangle, so a row
// has at most kMaxScaledRow pixels; a wider one takes the stepping above through span().
constexpr int32_t kMaxScaledRow = 640;

// The source column of each of the dw destination columns (at most kMaxScaledRow), by the
// stepping of ScaledIndexedRows.
inline void ScaledColumns(int32_t* column, int32_t sw, int32_t dw) {
  int32_t o = 0, b = 0;
  for (int32_t k = 0; k < sw; ++k) {
    while (b < dw) {
      column[o++] = k;
      b += sw;
    }
    b -= dw;
  }
}

template <bool kOpaque, typename Combine, typename SpanOp>
inline void ScaledIndexedRowsByTable(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t dw,
                                     int32_t dh, const uint8_t* src, int32_t sx, int32_t sy,
                                     int32_t sw, int32_t sh, int32_t src_pitch,
                                     const uint16_t* __restrict palette, Combine combine,
                                     SpanOp span) {
  if (dw > kMaxScaledRow || dw < 1 || sw < 1) {
    ScaledIndexedRows(dst, x, y, pitch, dw, dh, src, sx, sy, sw, sh, src_pitch, span);
    return;
  }
  int32_t column[kMaxScaledRow];  // source columns may pass 65535
  uint16_t colours[kMaxScaledRow];
  uint8_t bytes[kMaxScaledRow];
  ScaledColumns(column, sw, dw);
  int32_t a = 0;
  int32_t row = y;
  for (int32_t r = 0; r < sh; ++r) {
    if (a >= dh) {
      a -= dh;
      continue;  // a source row that no destination row shows
    }
    const uint8_t* s = ByteAt(src, sx, sy + r, src_pitch);
    for (int32_t i = 0; i < dw; ++i) {
      bytes[i] = s[column[i]];
      colours[i] = palette[bytes[i]];
    }
    while (a < dh) {
      uint16_t* __restrict d = PixelAt(dst, x, row, pitch);
      for (int32_t i = 0; i < dw; ++i) {
        const uint16_t v = combine(d[i], colours[i]);
        d[i] = kOpaque ? v : Select(bytes[i], v, d[i]);
      }
      ++row;
      a += sh;
    }
    a -= dh;
  }
}

}  // namespace raster

namespace raster {

// The colour-factor rule at 8 bits per channel (128 unchanged, below darkens, above brightens),
// arranged so that one formula without branches serves every factor: for a factor f <= 128 a
// channel v becomes (v * f) >> 7; above it v + (((255 - v) * (f - 128)) >> 7), and 255 - v is
// v ^ 0xFF for an 8-bit v.
struct FactorRule {
  uint16_t mul_r, mul_g, mul_b;
  uint16_t flip_r, flip_g, flip_b;
};

inline uint16_t FactorMul(uint32_t f) { return static_cast<uint16_t>(f <= 128 ? f : f - 128); }
inline uint16_t FactorFlip(uint32_t f) { return static_cast<uint16_t>(f <= 128 ? 0 : 0xFF); }

inline FactorRule MakeFactorRule(uint32_t red, uint32_t green, uint32_t blue) {
  return {FactorMul(red),  FactorMul(green),  FactorMul(blue),
          FactorFlip(red), FactorFlip(green), FactorFlip(blue)};
}

// One 8-bit channel value v8 changed by the rule, with mul and flip from FactorMul and
// FactorFlip of its factor.
inline uint16_t FactorChannel(uint16_t v8, uint16_t mul, uint16_t flip) {
  return static_cast<uint16_t>(((static_cast<uint16_t>(v8 ^ flip) * mul) >> 7) + (v8 & flip));
}

}  // namespace raster

namespace raster {

// The factor rule with the layout's shifts fixed at compile time, so that the loops using it
// vectorise in 16-bit lanes.
template <bool k565>
struct FixedLayout {
  static constexpr int kRedPos = k565 ? 11 : 10;
  static constexpr int kGreenShift5 = k565 ? 6 : 5;
  static constexpr int kGreenPos = 5;
  static constexpr int kGreenLoss = k565 ? 2 : 3;
  static constexpr uint16_t kRedMask = k565 ? 0xF800 : 0x7C00;
  static constexpr uint16_t kGreenMask = k565 ? 0x07E0 : 0x03E0;
  static constexpr uint16_t kBlueMask = 0x001F;
};

template <bool k565>
inline uint16_t ApplyFactorRuleFixed(uint16_t p, uint16_t mul_r, uint16_t mul_g, uint16_t mul_b,
                                     uint16_t flip_r, uint16_t flip_g, uint16_t flip_b) {
  using L = FixedLayout<k565>;
  uint16_t r8 = static_cast<uint16_t>(((p >> L::kRedPos) & 31) << 3);
  uint16_t g8 = static_cast<uint16_t>(((p >> L::kGreenShift5) & 31) << 3);
  uint16_t b8 = static_cast<uint16_t>((p & 31) << 3);
  r8 = FactorChannel(r8, mul_r, flip_r);
  g8 = FactorChannel(g8, mul_g, flip_g);
  b8 = FactorChannel(b8, mul_b, flip_b);
  return static_cast<uint16_t>(((r8 >> 3) << L::kRedPos) | ((g8 >> L::kGreenLoss) << L::kGreenPos) |
                               (b8 >> 3));
}

inline bool Is565Layout() { return PixelFormat.GreenMax == 63; }

// Calls f(std::bool_constant<k565>) for the current layout.
template <typename F>
inline decltype(auto) WithLayout(F&& f) {
  if (Is565Layout()) return f(std::true_type{});
  return f(std::false_type{});
}

// Every channel of one pixel scaled to floor(v * level / 32), level 0 to 32: the same values as
// ScalePair gives for each half of a pair, worked out in 16 bits.
template <bool k565>
inline uint16_t ScalePixel(uint16_t p, uint16_t level) {
  using L = FixedLayout<k565>;
  uint16_t r = static_cast<uint16_t>((((p >> L::kRedPos) & 31) * level) >> 5);
  uint16_t g = static_cast<uint16_t>((((p & L::kGreenMask) >> L::kGreenPos) * level) >> 5);
  uint16_t b = static_cast<uint16_t>(((p & 31) * level) >> 5);
  return static_cast<uint16_t>((r << L::kRedPos) | (g << L::kGreenPos) | b);
}

}  // namespace raster

namespace raster {

// The surface form of an indexed blitter: lock, draw into the locked memory (byte pitch / 2,
// surface height), unlock. 0 without drawing when the lock fails, else 1.
template <typename Blitter>
inline int32_t DrawLocked(Surface* surface, Blitter blit, int32_t x, int32_t y, int32_t width,
                          int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
                          int32_t src_pitch, const uint16_t* palette, uint32_t mode,
                          const Rect* clip) {
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return 0;
  blit(desc.pixels, x, y, desc.pitch / 2, desc.height, width, height, src, src_x, src_y, src_pitch,
       palette, mode, clip);
  UnlockSurface(surface);
  return 1;
}

// The scaled indexed blit: the scaled clip (bounded by the fixed rectangle, the buffer and the
// clip), then every destination pixel under source byte b becomes combine(d, palette[b]); unless
// mode is BlitOpaque a byte 0 leaves its pixels alone.
template <typename Combine>
inline int32_t ScaledIndexedBlit(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                                 int32_t buffer_height, int32_t dw, int32_t dh, const uint8_t* src,
                                 int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t src_pitch,
                                 const uint16_t* palette, uint32_t mode, const Rect* clip,
                                 Combine combine) {
  if (!ClipScaledTo(sx, sy, sw, sh, x, y, dw, dh, ScaledBounds(pitch, buffer_height, clip)))
    return 0;
  auto span = [palette, combine](uint16_t* d, uint8_t b, int32_t n) {
    const uint16_t c = palette[b];
    for (int32_t i = 0; i < n; ++i) d[i] = combine(d[i], c);
  };
  if (mode == BlitOpaque) {
    ScaledIndexedRowsByTable<true>(dst, x, y, pitch, dw, dh, src, sx, sy, sw, sh, src_pitch,
                                   palette, combine, span);
  } else {
    ScaledIndexedRowsByTable<false>(dst, x, y, pitch, dw, dh, src, sx, sy, sw, sh, src_pitch,
                                    palette, combine, [span](uint16_t* d, uint8_t b, int32_t n) {
                                      if (b) span(d, b, n);
                                    });
  }
  return 1;
}

}  // namespace raster
