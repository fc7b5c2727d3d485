// Blend blit families.
#include "engine/raster_blend.h"

#include <algorithm>

#include "engine/raster_common.h"

using namespace raster;

namespace {

// One row operation per family; `kOpaque` is whether index 0 is drawn too.
template <bool kOpaque>
struct HalfRow {
  // Both row forms read colours through this palette, and m holds the averaging mask, which clears
  // the lowest bit of every channel so that no bit shifts into the neighbouring channel.
  const uint16_t* palette;
  uint32_t m;
  template <bool kMirror>
  void operator()(uint16_t* d, const uint8_t* s, int32_t w, std::bool_constant<kMirror>) const {
    const uint16_t mask = static_cast<uint16_t>(m);
    // Halving before the add loses the low bits: in 5-6-5, 0xFFFF over 0xFFFF gives 0x7BEF +
    // 0x7BEF = 0xF7DE, so even equal colours come out slightly darker.
    BlendRow<kOpaque, kMirror>(d, s, w, palette, [mask](uint16_t dp, uint16_t c) {
      return static_cast<uint16_t>(((dp & mask) >> 1) + ((c & mask) >> 1));
    });
  }
};

// The blend pass of an additive row read left to right.
VOSTRIM_RASTER_CLONES void AddCombine(uint16_t* __restrict d, const uint16_t* __restrict colours,
                                      const uint8_t* __restrict bytes, int32_t n, uint32_t m,
                                      uint32_t k) {
  // A zero byte writes the old pixel back, so the loop has no branch and stores to all n
  // destination pixels, drawn or not.
  for (int32_t i = 0; i < n; ++i) d[i] = Select(bytes[i], AddSat(d[i], colours[i], m, k), d[i]);
}

// The additive row. Left-to-right rows look up their colours first and then blend in AddCombine,
// which can be built for several instruction sets; mirrored rows go through BlendRow, which reads
// the source backwards. Both give AddSat's result, whose masking also drops low bits: a drawn
// black over 0xFFFF leaves 0xF7DE in 5-6-5.
struct AddRow {
  const uint16_t* palette;
  uint32_t m, k;
  template <bool kMirror>
  void operator()(uint16_t* d, const uint8_t* s, int32_t w, std::bool_constant<kMirror>) const {
    const uint32_t mm = m, kk = k;
    if constexpr (kMirror) {
      BlendRow<false, kMirror>(d, s, w, palette,
                               [mm, kk](uint16_t dp, uint16_t c) { return AddSat(dp, c, mm, kk); });
    } else {
      // The look-up buffers live on the stack, so a wider row is worked in pieces: 1000 pixels
      // take one pass of 640 and one of 360.
      constexpr int32_t kChunk = 640;
      uint16_t colours[kChunk];
      uint8_t bytes[kChunk];
      for (int32_t base = 0; base < w; base += kChunk) {
        const int32_t n = std::min(kChunk, w - base);
        LookupColours(colours, bytes, s + base, n, palette);
        // In 5-6-5, blue 0x001F plus 0x0002 overflows: the halves sum to 0x0010, the carry becomes
        // the run 0x001F, and the stored pixel is 0x003F.
        AddCombine(d + base, colours, bytes, n, mm, kk);
      }
    }
  }
};

// The subtracting row compares whole channels, so unlike the add and the 50 percent blend it loses
// no low bits: red 20 minus red 25 gives 0, and red 20 minus red 5 gives 15.
struct SubRow {
  const uint16_t* palette;
  BlendMasks bm;
  template <bool kMirror>
  void operator()(uint16_t* d, const uint8_t* s, int32_t w, std::bool_constant<kMirror>) const {
    const BlendMasks m = bm;
    BlendRow<false, kMirror>(d, s, w, palette,
                             [m](uint16_t dp, uint16_t c) { return SubSat(dp, c, m); });
  }
};

// Needs no palette, because the source byte only decides between the fixed colour and the pixel
// already there.
struct SilhouetteRow {
  uint16_t colour;
  template <bool kMirror>
  void operator()(uint16_t* __restrict d, const uint8_t* __restrict s, int32_t w,
                  std::bool_constant<kMirror> dir) const {
    for (int32_t i = 0; i < w; ++i) d[i] = SourceByte(s, i, dir) ? colour : d[i];
  }
};

// Clips without drawing: the additive members in BlitOpaque mode.
struct NoRow {
  // The empty body leaves IndexedFrame to do its clipping and return 1 or 0 without touching the
  // destination.
  template <bool kMirror>
  void operator()(uint16_t*, const uint8_t*, int32_t, std::bool_constant<kMirror>) const {}
};

template <bool kMirrorH, bool kFlipV>
int32_t HalfImpl(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                 int32_t width, int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
                 int32_t src_pitch, const uint16_t* palette, uint32_t mode, const Rect* clip) {
  uint32_t m = CurrentMasks().average;
  // Either this record or the HalfRow passed beside it draws the rows, depending on the active
  // path, so their opaque setting and palette must agree.
  const FusedBlit fused{FusedKind::kHalf, mode == BlitOpaque, palette};
  // Opacity is a template argument of the row, so the run-time mode has to be turned into one of
  // two instantiations here.
  if (mode == BlitOpaque)
    return IndexedFrame<kMirrorH, kFlipV>(dst, x, y, pitch, buffer_height, width, height, src,
                                          src_x, src_y, src_pitch, clip, HalfRow<true>{palette, m},
                                          fused);
  return IndexedFrame<kMirrorH, kFlipV>(dst, x, y, pitch, buffer_height, width, height, src, src_x,
                                        src_y, src_pitch, clip, HalfRow<false>{palette, m}, fused);
}

template <bool kMirrorH, bool kFlipV>
int32_t AddImpl(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                int32_t width, int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
                int32_t src_pitch, const uint16_t* palette, uint32_t mode, const Rect* clip) {
  // No fused record is passed, so the vector paths cannot draw here either; the caller still
  // learns whether the rectangle was visible.
  if (mode == BlitOpaque)
    return IndexedFrame<kMirrorH, kFlipV>(dst, x, y, pitch, buffer_height, width, height, src,
                                          src_x, src_y, src_pitch, clip, NoRow{});
  BlendMasks bm = CurrentMasks();
  return IndexedFrame<kMirrorH, kFlipV>(dst, x, y, pitch, buffer_height, width, height, src, src_x,
                                        src_y, src_pitch, clip,
                                        AddRow{palette, bm.average, bm.carry},
                                        FusedBlit{FusedKind::kAdd, false, palette});
}

template <bool kMirrorH, bool kFlipV>
int32_t SubImpl(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                int32_t width, int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
                int32_t src_pitch, const uint16_t* palette, const Rect* clip) {
  // The mode is not passed down to this family, so the key on index 0 holds even for BlitOpaque.
  return IndexedFrame<kMirrorH, kFlipV>(dst, x, y, pitch, buffer_height, width, height, src, src_x,
                                        src_y, src_pitch, clip, SubRow{palette, CurrentMasks()},
                                        FusedBlit{FusedKind::kSub, false, palette});
}

}  // namespace

// The variable arguments carry the mode together with its comma. With "mode, " the call ends in
// palette, mode, clip; with nothing it ends in palette, clip, which is what SubImpl takes. The
// cast to void covers the family that ignores the mode.
#define VOSTRIM_BLEND_MEMBER(NAME, IMPL, H, V, ...)                                             \
  int32_t NAME(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,       \
               int32_t width, int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y, \
               int32_t src_pitch, const uint16_t* palette, uint32_t mode, const Rect* clip) {   \
    (void)mode;                                                                                 \
    return IMPL<H, V>(dst, x, y, pitch, buffer_height, width, height, src, src_x, src_y,        \
                      src_pitch, palette, __VA_ARGS__ clip);                                    \
  }

// The trailing comma in these lines is required, since it supplies the separator before clip. The
// two flags are mirror, then flip, and must match the suffix of the name.
VOSTRIM_BLEND_MEMBER(HalfBlitIndexed, HalfImpl, false, false, mode, )
VOSTRIM_BLEND_MEMBER(HalfBlitIndexedFlipH, HalfImpl, true, false, mode, )
VOSTRIM_BLEND_MEMBER(HalfBlitIndexedFlipV, HalfImpl, false, true, mode, )
VOSTRIM_BLEND_MEMBER(HalfBlitIndexedFlipHV, HalfImpl, true, true, mode, )
VOSTRIM_BLEND_MEMBER(AddBlitIndexed, AddImpl, false, false, mode, )
VOSTRIM_BLEND_MEMBER(AddBlitIndexedFlipH, AddImpl, true, false, mode, )
VOSTRIM_BLEND_MEMBER(AddBlitIndexedFlipV, AddImpl, false, true, mode, )
VOSTRIM_BLEND_MEMBER(AddBlitIndexedFlipHV, AddImpl, true, true, mode, )
VOSTRIM_BLEND_MEMBER(SubBlitIndexed, SubImpl, false, false, )
VOSTRIM_BLEND_MEMBER(SubBlitIndexedFlipH, SubImpl, true, false, )
VOSTRIM_BLEND_MEMBER(SubBlitIndexedFlipV, SubImpl, false, true, )
VOSTRIM_BLEND_MEMBER(SubBlitIndexedFlipHV, SubImpl, true, true, )

#undef VOSTRIM_BLEND_MEMBER

int32_t ScaleHalfBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                             int32_t buffer_height, int32_t dst_width, int32_t dst_height,
                             const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_width,
                             int32_t src_height, int32_t src_pitch, const uint16_t* palette,
                             uint32_t mode, const Rect* clip) {
  // The mask is read once per call, so a change of pixel layout takes effect from the next blit.
  const uint16_t mask = static_cast<uint16_t>(CurrentMasks().average);
  return ScaledIndexedBlit(dst, x, y, pitch, buffer_height, dst_width, dst_height, src, src_x,
                           src_y, src_width, src_height, src_pitch, palette, mode, clip,
                           [mask](uint16_t d, uint16_t c) { return Half(d, c, mask); });
}

int32_t SilhouetteBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                              int32_t buffer_height, int32_t width, int32_t height,
                              const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_pitch,
                              uint16_t colour, const Rect* clip) {
  // Without a fused record IndexedFrame runs this row operation whichever path is active.
  return IndexedFrame<false, false>(dst, x, y, pitch, buffer_height, width, height, src, src_x,
                                    src_y, src_pitch, clip, SilhouetteRow{colour});
}

namespace {

// Clips the box of the full-height picture, although the shadow fills only its lower half: a
// picture of height 40 at y covers rows y + 20 to y + 39. One shadow row stands for two source
// rows, hence the doubled vertical cuts.
bool ClipShadow(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t& sx, int32_t& sy,
                const Edges& e, bool mirror) {
  int64_t X = x, Y = y, W = w, H = h, SX = sx, SY = sy;
  // A box that just touches the left or top edge passes this test and is rejected by the size test
  // at the end.
  if (X + W < e.left || X >= e.right || Y + H < e.top || Y >= e.bottom) return false;
  if (X < e.left) {
    int64_t d = e.left - X;
    W -= d;
    // In a mirrored row the left columns come from the end of the source run, so shortening the
    // width already drops them; the right-hand cut is the one that moves the source start.
    if (!mirror) SX += d;
    X = e.left;
  }
  // With y = -30, height 40 and top 0, ten shadow rows are hidden: the height becomes 20, the
  // source starts 20 rows lower and y becomes -10, so the lower half again begins at row 0.
  if (Y + H / 2 < e.top) {
    int64_t d = e.top - (Y + H / 2);
    H -= 2 * d;
    SY += 2 * d;
    Y = e.top - H / 2;
  }
  if (X + W > e.right) {
    if (mirror) SX += X + W - e.right;
    W = e.right - X;
  }
  // The lowest shadow rows come from the last source rows, so only the height shrinks and the
  // source start stays. The slant moves one pixel right every two rows, so x follows: a cut of 10
  // takes 20 source rows and adds 5 to x.
  if (Y + H > e.bottom) {
    int64_t cut = Y + H - e.bottom;
    X += cut / 2;
    H -= 2 * cut;
  }
  // The values are written back even when the remaining size is empty, so after a 0 result the
  // arguments may have changed.
  x = Narrow(X);
  y = Narrow(Y);
  w = Narrow(W);
  h = Narrow(H);
  sx = Narrow(SX);
  sy = Narrow(SY);
  return W > 0 && H > 0;
}

// Clips in two stages: ClipShadow trims the unslanted box, then each row is limited to the real
// bounds after its slant is added. Rows are drawn from the bottom up.
template <bool kMirror>
int32_t Shadow(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height, int32_t w,
               int32_t h, const uint8_t* src, int32_t sx, int32_t sy, int32_t src_pitch,
               uint16_t colour, const Rect* clip) {
  const Edges c = BufferClip(clip, pitch, buffer_height);
  // The row formula below needs the height from before the clip.
  const int32_t h0 = h;
  Edges box = c;
  // Widens the box to the left so that columns which the slant pushes into view are kept. With
  // clip left 100 and width 40 the limit is 90: a picture at x = 92 stays whole, and a row slanted
  // by 10 starts at column 102.
  box.left =
      clip
          ? static_cast<int32_t>(std::max<int64_t>(INT32_MIN, static_cast<int64_t>(c.left) - w / 4))
          : 0;
  if (!ClipShadow(x, y, w, h, sx, sy, box, kMirror)) return 0;
  const int32_t n = h / 2;
  for (int32_t i = 0; i < n; ++i) {
    // The offsets run 0, 1, 1, 2, 2, 3 from the bottom row upward.
    const int64_t slant = (i + 1) / 2;
    // After a top cut y lies above the clip and y + h is the new lower end. Otherwise y is unmoved
    // and the old half height locates the shadow: y = 450, height 40, bottom 480 leaves h = 20,
    // and the first row is 450 + 10 + 20 - 1 = 479.
    const int64_t row = y < c.top ? int64_t{y} + h - 1 - i : int64_t{y} + n + h0 / 2 - 1 - i;
    if (row < c.top || row >= c.bottom) continue;
    // Takes every second source row from the last one up; with n = h / 2 the index never goes
    // above row sy.
    const uint8_t* s = ByteAt(src, sx, sy + h - 1 - 2 * i, src_pitch);
    uint16_t* d = PixelAt(dst, 0, static_cast<int32_t>(row), pitch);
    if constexpr (!kMirror) {
      // Source pixel j lands on column base + j.
      const int64_t base = x + slant;
      // These limits keep base + j within the clip columns: base 92 with clip left 100 starts at j
      // = 8.
      const int64_t j0 = std::max<int64_t>(0, c.left - base);
      const int64_t j1 = std::min<int64_t>(w, c.right - base);
      for (int64_t j = j0; j < j1; ++j)
        if (s[j]) d[base + j] = colour;
    } else {
      // Source pixel j lands on column base - j.
      const int64_t base = int64_t{x} + w - 1 + slant;
      // The limits are reversed because columns fall as j grows: base 645 with clip right 640
      // starts at j = 6, which is column 639.
      const int64_t j0 = std::max<int64_t>(0, base - c.right + 1);
      const int64_t j1 = std::min<int64_t>(w, base - c.left + 1);
      for (int64_t j = j0; j < j1; ++j)
        if (s[j]) d[base - j] = colour;
    }
  }
  // Reports that the clipped box was not empty; a remaining height of 1 gives n = 0 and draws no
  // row.
  return 1;
}

}  // namespace

int32_t ShadowBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                          int32_t width, int32_t height, const uint8_t* src, int32_t src_x,
                          int32_t src_y, int32_t src_pitch, uint16_t colour, const Rect* clip) {
  return Shadow<false>(dst, x, y, pitch, buffer_height, width, height, src, src_x, src_y, src_pitch,
                       colour, clip);
}

int32_t ShadowBlitIndexedFlipH(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                               int32_t buffer_height, int32_t width, int32_t height,
                               const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_pitch,
                               uint16_t colour, const Rect* clip) {
  return Shadow<true>(dst, x, y, pitch, buffer_height, width, height, src, src_x, src_y, src_pitch,
                      colour, clip);
}

// Uses the edges exactly as given, without the widening to the left that Shadow applies before its
// own clip.
int32_t ClipShadowBlit(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int32_t* src_x,
                       int32_t* src_y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return ClipShadow(*x, *y, *width, *height, *src_x, *src_y, {left, top, right, bottom}, false);
}

int32_t ClipShadowBlitFlipH(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int32_t* src_x,
                            int32_t* src_y, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) {
  return ClipShadow(*x, *y, *width, *height, *src_x, *src_y, {left, top, right, bottom}, true);
}

int32_t AddBlitIndexedToSurface(Surface* surface, int32_t x, int32_t y, int32_t width,
                                int32_t height, const uint8_t* src, int32_t src_x, int32_t src_y,
                                int32_t src_pitch, const uint16_t* palette, uint32_t mode,
                                const Rect* clip) {
  // The blitter's own result is dropped, so 1 is returned even when the picture lies wholly
  // outside the clip or the mode draws nothing.
  return DrawLocked(surface, AddBlitIndexed, x, y, width, height, src, src_x, src_y, src_pitch,
                    palette, mode, clip);
}
