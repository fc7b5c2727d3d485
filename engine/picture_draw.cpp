// Picture drawing on image buffers.
#include "engine/picture_draw.h"

#include <algorithm>
#include <array>

#include "engine/bmp_picture.h"
#include "engine/raster16.h"
#include "engine/raster_blend.h"
#include "engine/raster_common.h"

using namespace raster;

namespace {

// A screen buffer arrives as a bare pointer, so its size cannot be checked: it must hold 640 by
// 480 pixels with rows 640 pixels apart.
constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;

// A 16-bit destination, an 8-bit or a 16-bit source, by pointer and size; null pixels when the
// record does not hold a whole picture of its size.
struct Dst16 {
  uint16_t* pixels = nullptr;
  // The width doubles as the row pitch, counted in pixels, in the calls below.
  int32_t width = 0, height = 0;
};
struct Src8 {
  const uint8_t* pixels = nullptr;
  // Indexed by a whole source byte without a range check, so it must have 256 entries.
  const uint16_t* palette = nullptr;
  int32_t width = 0, height = 0;
};
struct Src16 {
  const uint16_t* pixels = nullptr;
  int32_t width = 0, height = 0;
};

// Zero or negative sizes give 0 instead of a huge unsigned product, and the record checks below
// treat 0 as no picture.
size_t Area(int32_t w, int32_t h) {
  return w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
}

// Borrows the record's pixels, so the view must not outlive them. A buffer larger than width times
// height is accepted; a smaller one gives null pixels, which makes the drawing functions return 0.
Dst16 DstOf(ImageBuf* image) {
  if (!image || Area(image->width, image->height) == 0 ||
      image->pixels16.size() < Area(image->width, image->height))
    return {};
  return {image->pixels16.data(), image->width, image->height};
}
Dst16 ScreenDst(uint16_t* screen) {
  if (!screen) return {};
  return {screen, kScreenWidth, kScreenHeight};
}
// Besides the pixel count this asks for 256 palette entries, because any byte from 0 to 255 may
// occur in the picture.
Src8 Src8Of(const ImageBuf* image) {
  if (!image || Area(image->width, image->height) == 0 ||
      image->pixels.size() < Area(image->width, image->height) || image->palette.size() < 256)
    return {};
  return {image->pixels.data(), image->palette.data(), image->width, image->height};
}
Src16 Src16Of(const ImageBuf* image) {
  if (!image || Area(image->width, image->height) == 0 ||
      image->pixels16.size() < Area(image->width, image->height))
    return {};
  return {image->pixels16.data(), image->width, image->height};
}

// The picture clip against the destination window and the source picture (left, top, width,
// height each); false when nothing is left.
bool ClipPicture(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t& sx, int32_t& sy,
                 const Edges& dst_window, int32_t src_width, int32_t src_height) {
  // Taken in 64 bits so that edges far apart cannot overflow. An empty window is turned away
  // before the sizes are narrowed for the clip call.
  const int64_t dw = int64_t{dst_window.right} - dst_window.left;
  const int64_t dh = int64_t{dst_window.bottom} - dst_window.top;
  if (dw < 1 || dh < 1) return false;
  ClipBlitRect2(&x, &y, &w, &h, &sx, &sy, dst_window.left, dst_window.top, static_cast<int32_t>(dw),
                static_cast<int32_t>(dh), 0, 0, src_width, src_height);
  return w >= 1 && h >= 1;
}

// The source side of the picture clip alone (the blitter then clips the destination against
// the clip rectangle): no part outside the source picture is read.
bool ClipToSource(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t& sx, int32_t& sy,
                  int32_t src_width, int32_t src_height) {
  // The work is done on 64-bit copies and written back only on success, so a false return leaves
  // the caller's values as they were.
  int64_t X = x, Y = y, W = w, H = h, SX = sx, SY = sy;
  // A negative source start skips the columns that do not exist, and the destination moves along
  // with it: x 10, w 20, sx -5 becomes x 15, w 15, sx 0.
  if (SX < 0) {
    X -= SX;
    W += SX;
    SX = 0;
  }
  if (SY < 0) {
    Y -= SY;
    H += SY;
    SY = 0;
  }
  // When the start lies past the right edge the difference is zero or negative, so the test below
  // refuses the picture.
  W = std::min<int64_t>(W, src_width - SX);
  H = std::min<int64_t>(H, src_height - SY);
  // Skipping source columns can push the position out of the 32-bit range, for instance x at
  // INT32_MAX with sx -1; such a picture is refused rather than wrapped. The sizes need no such
  // test, as they are at most the source's own.
  if (W < 1 || H < 1 || X < INT32_MIN || X > INT32_MAX || Y < INT32_MIN || Y > INT32_MAX)
    return false;
  x = static_cast<int32_t>(X);
  y = static_cast<int32_t>(Y);
  w = static_cast<int32_t>(W);
  h = static_cast<int32_t>(H);
  sx = static_cast<int32_t>(SX);
  sy = static_cast<int32_t>(SY);
  return true;
}

// The destination window of a picture operation: the clip rectangle cut to the destination, or
// the whole destination.
Edges DestinationBounds(const Dst16& d, const Rect* clip) {
  return BufferClip(clip, d.width, d.height);
}

// The scaled picture clip against a window, after which the source rectangle must lie inside
// the source picture (it is never read outside it).
bool ClipScaledPicture(int32_t& x, int32_t& y, int32_t& dw, int32_t& dh, int32_t& sx, int32_t& sy,
                       int32_t& sw, int32_t& sh, const Edges& window, int32_t src_width,
                       int32_t src_height) {
  // Empty or negative sizes are refused before the scaled clip sees them, and again afterwards,
  // since the clip may leave nothing.
  if (dw < 1 || dh < 1 || sw < 1 || sh < 1) return false;
  if (!ClipScaledTo(sx, sy, sw, sh, x, y, dw, dh, window)) return false;
  if (dw < 1 || dh < 1 || sw < 1 || sh < 1) return false;
  // A source rectangle that still sticks out is refused as a whole, not trimmed. The sums are in
  // 64 bits so that a large start plus a large size cannot wrap and pass.
  return sx >= 0 && sy >= 0 && int64_t{sx} + sw <= src_width && int64_t{sy} + sh <= src_height;
}

// Clamps before narrowing; the cast alone would turn 300 into 44 and -1 into 255.
uint8_t Factor(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Only 128 in all three channels counts as no tint; the callers then use the picture's own palette
// or a plain blitter.
bool Neutral(int32_t r, int32_t g, int32_t b) { return r == 128 && g == 128 && b == 128; }

// The rows of the scaled pair blenders: each destination row comes from one source row, and
// `row(d, s)` draws it.
template <typename Source, typename RowOp>
void ScaledPairRows(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t dh,
                    const Source* src_base, int32_t sy, int32_t sh, int32_t src_pitch, RowOp row) {
  // The accumulator a grows by the source height for each row drawn and drops by the destination
  // height for each source row, so exactly dh rows come out. With sh 2 and dh 3, source row 0 is
  // drawn at a 0 and 2, then row 1 at a 1, giving rows 0, 0, 1. With sh 3 and dh 1, only row 0 is
  // drawn.
  int32_t a = 0, line = y;
  for (int32_t r = 0; r < sh; ++r) {
    const Source* s = src_base + static_cast<ptrdiff_t>(sy + r) * src_pitch;
    while (a < dh) {
      row(PixelAt(dst, x, line, pitch), s);
      ++line;
      a += sh;
    }
    a -= dh;
  }
}

// Applies op to the destination pair at d, or to its left pixel alone when the pair would
// reach past the row's end.
template <typename PairOp>
inline void TreatPair(uint16_t* d, bool whole, PairOp op) {
  // A lone pixel is widened into the low half of the pair value, which is the left pixel, and the
  // high half of the result is dropped. The neighbour is neither read nor written.
  if (whole) {
    StorePair(d, op(LoadPair(d)));
  } else {
    d[0] = static_cast<uint16_t>(op(d[0]));
  }
}

// The scaled pair blenders: each destination pair shows one source pixel in both its pixels, the
// horizontal accumulator growing by twice the source width per pair. With an odd destination
// width the last pair reaches one column past the rectangle; that column is drawn as well while
// it lies left of `right_limit` (the clip's right edge, or the row's end), and otherwise only the
// pair's left pixel is.
template <typename PairOp>
void ScaledIndexedPairs(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t dw, int32_t dh,
                        const uint8_t* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                        int32_t src_pitch, const uint16_t* palette, bool opaque,
                        int32_t right_limit, PairOp op) {
  // Without these checks a zero width would make the pair loop pointless and a zero step would
  // never end it.
  if (dw < 1 || sw < 1) return;
  // In 64 bits, since the limit and x are separate arguments and their difference need not fit in
  // 32.
  const int64_t room = int64_t{right_limit} - x;  // columns from x that may be written
  ScaledPairRows(dst, x, y, pitch, dh, src + sx, sy, sh, src_pitch,
                 [&](uint16_t* d, const uint8_t* s) {
                   // b is the horizontal accumulator and o the column offset of the next pair.
                   // Both start afresh on every row.
                   int32_t b = 0, o = 0;
                   for (int32_t k = 0; k < sw; ++k) {
                     const uint8_t byte = s[k];
                     const uint32_t c = palette[byte];
                     const uint32_t both = c | (c << 16);
                     // With sw 2 and dw 5 the first source pixel is drawn at offsets 0 and 4 - 4 +
                     // 2 = 2, while b goes 0, 4, 8; b then drops to 3 and the second pixel is
                     // drawn at offset 4. That third pair covers columns 4 and 5, and column 5 is
                     // the one past the rectangle: it is written if room is 6 or more.
                     while (b < dw) {
                       // Index 0 is the transparent one unless the picture is opaque. The offset
                       // and the accumulator advance either way, so a skipped pair leaves its gap
                       // in place.
                       if (opaque || byte)
                         TreatPair(d + o, o + 1 < room, [&](uint32_t p) { return op(p, both); });
                       o += 2;
                       b += 2 * sw;
                     }
                     b -= dw;
                   }
                 });
}

// Scales what is on the destination by level and adds the palette colour as it stands. The palette
// must already carry the source's share, because the sum is a plain 32-bit add and a channel that
// runs over would carry into its neighbour.
void ScaleAlphaPairs(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t dw, int32_t dh,
                     const uint8_t* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                     int32_t src_pitch, const uint16_t* palette, int32_t level, uint32_t key,
                     int32_t right_limit) {
  // Read once per call; the row loops then share the same masks.
  const PairMasks pm = CurrentPairMasks();
  const uint32_t l = static_cast<uint32_t>(level);
  // For indexed pictures the key is only a switch: BlitOpaque draws every index, and any other
  // value skips index 0 whatever the number is.
  ScaledIndexedPairs(dst, x, y, pitch, dw, dh, src, sx, sy, sw, sh, src_pitch, palette,
                     key == BlitOpaque, right_limit,
                     [&](uint32_t p, uint32_t both) { return ScalePair(p, l, pm) + both; });
}

// Leaves the destination at full strength and adds the palette colour to it, which is why it needs
// neither masks nor a level. Any dimming of the source has to be in the palette beforehand.
void ScaleAddPairs(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t dw, int32_t dh,
                   const uint8_t* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                   int32_t src_pitch, const uint16_t* palette, uint32_t key, int32_t right_limit) {
  ScaledIndexedPairs(dst, x, y, pitch, dw, dh, src, sx, sy, sw, sh, src_pitch, palette,
                     key == BlitOpaque, right_limit,
                     [](uint32_t p, uint32_t both) { return p + both; });
}

// Source pairs scaled onto destination pairs; the last pair of an odd width as above.
void ScaleAddLevelPairs(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t dst_width,
                        int32_t dst_height, const uint16_t* src, int32_t src_x, int32_t src_y,
                        int32_t src_pitch, int32_t src_width, int32_t src_height, int32_t level,
                        int32_t right_limit) {
  // A source narrower than two pixels has no whole pair to show.
  if (dst_width < 1 || src_width < 2 || dst_height < 1 || src_height < 1) return;
  const PairMasks pm = CurrentPairMasks();
  const uint32_t l = static_cast<uint32_t>(level);
  // The last column of an odd source width belongs to no pair and is not drawn.
  const int32_t source_pairs = src_width / 2;
  const int64_t room = int64_t{right_limit} - x;
  ScaledPairRows(dst, x, y, pitch, dst_height, src + src_x, src_y, src_height, src_pitch,
                 [&](uint16_t* d, const uint16_t* s) {
                   int32_t b = 0, o = 0;
                   for (int32_t k = 0; k < source_pairs; ++k) {
                     // Scaled once per source pair and reused for each destination pair that shows
                     // it.
                     const uint32_t add = ScalePair(LoadPair(s + 2 * k), l, pm);
                     // Whole pairs are repeated here, not single pixels: with src_width 4 and
                     // dst_width 8, b takes the values 0 and 4 for each source pair, so a row A B
                     // C D is added as A B A B C D C D.
                     while (b < dst_width) {
                       if (o < dst_width)
                         TreatPair(d + o, o + 1 < room, [&](uint32_t p) { return p + add; });
                       o += 2;
                       b += src_width;
                     }
                     b -= dst_width;
                   }
                 });
}

// Works in three steps: clip, choose the palette, then hand over to the blitter for the mode. Null
// pixels or a picture clipped to nothing return 0; otherwise the result is the blitter's own.
int32_t DrawImage8On(const Dst16& d, int32_t x, int32_t y, const Src8& s, int32_t sx, int32_t sy,
                     int32_t w, int32_t h, uint32_t key, int32_t mode, int32_t red, int32_t green,
                     int32_t blue, const Rect* clip) {
  if (!d.pixels || !s.pixels) return 0;
  Edges bounds = DestinationBounds(d, clip);
  if (!clip) {
    // With no clip rectangle both sides are cut here, against the whole destination and the source
    // picture.
    if (!ClipPicture(x, y, w, h, sx, sy, bounds, s.width, s.height)) return 0;
  } else {
    // The blitter clips against the rectangle; the source side is cut here so that no part
    // outside the picture is read.
    if (!ClipToSource(x, y, w, h, sx, sy, s.width, s.height)) return 0;
  }
  // The width goes down to a multiple of four after clipping, so up to three columns at the right
  // edge are not drawn: 7 becomes 4, and 3 becomes 0.
  w &= ~3;
  // The blitters get a rectangle even when the caller gave none; it is then the whole destination.
  const Rect r{bounds.left, bounds.top, bounds.right, bounds.bottom};
  // This mode takes its strength from red alone and uses the picture's own palette; green and blue
  // have no effect.
  if (mode == 3)
    return PairAddBlitIndexed(d.pixels, x, y, d.width, d.height, w, h, s.pixels, sx, sy, s.width,
                              s.palette, Factor(red), key, &r);
  // Filled only when there is a tint, and declared at this level because the blitter calls below
  // read it through palette.
  std::array<uint16_t, 256> tinted;
  const uint16_t* palette = s.palette;
  if (!Neutral(red, green, blue)) {
    TintPaletteRGB(tinted.data(), s.palette, Factor(red), Factor(green), Factor(blue));
    palette = tinted.data();
  }
  // Any mode other than 1, 2 and 3 is drawn as a plain copy.
  switch (mode) {
    case 1:
      return HalfBlitIndexed(d.pixels, x, y, d.width, d.height, w, h, s.pixels, sx, sy, s.width,
                             palette, key, &r);
    case 2:
      return AddBlitIndexed(d.pixels, x, y, d.width, d.height, w, h, s.pixels, sx, sy, s.width,
                            palette, key, &r);
    default:
      return BlitIndexed(d.pixels, x, y, d.width, d.height, w, h, s.pixels, sx, sy, s.width,
                         palette, key, &r);
  }
}

// level is the share of the destination that stays, in 32nds: low levels show more of the picture.
// Levels 1 to 31 are blended, and the ends are handled apart.
int32_t DrawImage8AlphaOn(const Dst16& d, int32_t x, int32_t y, const Src8& s, int32_t sx,
                          int32_t sy, int32_t w, int32_t h, uint32_t key, int32_t level,
                          int32_t red, int32_t green, int32_t blue) {
  if (!d.pixels || !s.pixels) return 0;
  if (!ClipPicture(x, y, w, h, sx, sy, DestinationBounds(d, nullptr), s.width, s.height)) return 0;
  w &= ~3;
  // Nothing of the destination is to remain, so this is a plain draw in mode 0. It clips a second
  // time, which changes nothing, as the rectangle already fits.
  if (level <= 0) return DrawImage8On(d, x, y, s, sx, sy, w, h, key, 0, red, green, blue, nullptr);
  // At 32 and above the picture would have no share left, so nothing is drawn and 0 is returned.
  // The width test catches widths that the rounding above took to 0.
  if (level >= 32 || w < 2) return 0;
  std::array<uint16_t, 256> adjusted;
  const uint16_t* palette = s.palette;
  if (!Neutral(red, green, blue)) {
    AdjustPaletteRGB(adjusted.data(), s.palette, Factor(red), Factor(red), Factor(red));
    palette = adjusted.data();
  }
  AlphaBlitIndexed(d.pixels, x, y, d.width, d.height, w, h, s.pixels, sx, sy, s.width, palette, key,
                   level);
  return 1;
}

int32_t DrawImage8ScaledOn(const Dst16& d, int32_t x, int32_t y, int32_t dw, int32_t dh,
                           const Src8& s, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                           uint32_t key, int32_t mode, int32_t red, int32_t green, int32_t blue,
                           const Rect* clip) {
  if (!d.pixels || !s.pixels) return 0;
  // Without a rectangle from the caller the shared ScaledBlitClipRect applies, so the result
  // depends on its current setting. Either one is cut to the destination.
  const Edges window =
      Intersect(clip ? EdgesOf(*clip) : EdgesOf(ScaledBlitClipRect), DestinationBounds(d, nullptr));
  if (!ClipScaledPicture(x, y, dw, dh, sx, sy, sw, sh, window, s.width, s.height)) return 0;
  // Only the upper end is limited here; negative values are raised to 0 later, by Factor or by the
  // max for q.
  red = std::min(red, 255);
  green = std::min(green, 255);
  blue = std::min(blue, 255);
  std::array<uint16_t, 256> adjusted;
  // The same window again as a Rect, the form in which the two scaled blitters at the end take it.
  const Rect bounds{window.left, window.top, window.right, window.bottom};
  if (mode == 3 || mode == 4) {
    // Rounding down to a multiple of four keeps the two shares in step, since the destination
    // level is counted in steps of four. With red 67, q is 64: the palette is weighted by 64 and
    // the destination is kept at 32 - 16 = 16 of 32.
    const int32_t q = std::max(red, 0) & ~3;
    AdjustPaletteRGB(adjusted.data(), s.palette, Factor(q), Factor(q), Factor(q));
    if (mode == 4) {
      // The window's right edge is passed on, so that the spare column of an odd width is drawn
      // only inside the clip.
      ScaleAlphaPairs(d.pixels, x, y, d.width, dw, dh, s.pixels, sx, sy, sw, sh, s.width,
                      adjusted.data(), 32 - q / 4, key, window.right);
    } else {
      ScaleAddPairs(d.pixels, x, y, d.width, dw, dh, s.pixels, sx, sy, sw, sh, s.width,
                    adjusted.data(), key, window.right);
    }
    return 1;
  }
  // Modes outside 0, 1, 3 and 4 draw nothing and return 0.
  if (mode != 0 && mode != 1) return 0;
  const uint16_t* palette = s.palette;
  // A tint is worked into a copy of the palette, so the picture's own palette is left unchanged
  // and the pixel loops need no tint step.
  if (!Neutral(red, green, blue)) {
    AdjustPaletteRGB(adjusted.data(), s.palette, Factor(red), Factor(green), Factor(blue));
    palette = adjusted.data();
  }
  if (mode == 0)
    return ScaleBlitIndexed(d.pixels, x, y, d.width, d.height, dw, dh, s.pixels, sx, sy, sw, sh,
                            s.width, palette, key, &bounds);
  return ScaleHalfBlitIndexed(d.pixels, x, y, d.width, d.height, dw, dh, s.pixels, sx, sy, sw, sh,
                              s.width, palette, key, &bounds);
}

// The tint decides the path: mode 3 comes first, then untinted drawing by mode, then an equal
// level in all channels, and last a separate factor per channel. With any tint, modes other than 3
// are not looked at.
int32_t DrawImage16On(const Dst16& d, int32_t x, int32_t y, const Src16& s, int32_t sx, int32_t sy,
                      int32_t w, int32_t h, uint32_t key, int32_t mode, int32_t red, int32_t green,
                      int32_t blue, const Rect* clip) {
  if (!d.pixels || !s.pixels) return 0;
  // Both sides are cut here, which matters because the level blitters below get no clip rectangle
  // of their own.
  if (!ClipPicture(x, y, w, h, sx, sy, DestinationBounds(d, clip), s.width, s.height)) return 0;
  // Has to come before the neutral test, whose switch would send mode 3 to its default and draw
  // nothing at 128. The level is red in steps of four, so 128 gives 32 and 64 gives 16.
  if (mode == 3) {
    BlitAddLevel16(d.pixels, x, y, d.width, d.height, w, h, s.pixels, sx, sy, s.width, red / 4,
                   key);
    return 1;
  }
  if (Neutral(red, green, blue)) {
    switch (mode) {
      case 0:
        return Blit16(d.pixels, x, y, d.width, d.height, w, h, s.pixels, sx, sy, s.width, key);
      case 1:
        BlendBlit16(d.pixels, x, y, d.width, d.height, w, h, s.pixels, sx, sy, s.width, key);
        return 1;
      case 2:
        BlendBlit16NoKey(d.pixels, x, y, d.width, d.height, w, h, s.pixels, sx, sy, s.width,
                         s.height, key);
        return 1;
      default:
        return 0;
    }
  }
  // Equal channels need no per-channel work: one level serves all three, so 64 becomes 16 and 192
  // becomes 48, which the blitter takes as brightening.
  if (red == green && green == blue) {
    BlitCopyLevel16(d.pixels, x, y, d.width, d.height, w, h, s.pixels, sx, sy, s.width, red / 4,
                    key);
    return 1;
  }
  // The record carries 16-bit positions and sizes; the clip above keeps them inside both
  // pictures, so only pictures too large for it are refused.
  if (std::max({d.width, d.height, s.width, s.height}) > 0xFFFF) return 0;
  // Zeroed first, so a field not set below is 0 and not stray memory.
  TintBlitParams p{};
  p.dst = d.pixels;
  // After the clip the positions are not negative and lie inside pictures of at most 65535 on a
  // side, so these casts keep their values.
  p.dst_x = static_cast<uint16_t>(x);
  p.dst_y = static_cast<uint16_t>(y);
  p.dst_pitch = static_cast<uint16_t>(d.width);
  p.dst_height = static_cast<uint16_t>(d.height);
  // The record holds the size twice, and both copies get the clipped size.
  p.width = p.width2 = static_cast<uint16_t>(w);
  p.height = p.height2 = static_cast<uint16_t>(h);
  p.src = s.pixels;
  p.src_x = static_cast<uint16_t>(sx);
  p.src_y = static_cast<uint16_t>(sy);
  p.src_pitch = static_cast<uint16_t>(s.width);
  p.src_height = static_cast<uint16_t>(s.height);
  p.red = Factor(red);
  p.green = Factor(green);
  p.blue = Factor(blue);
  p.key = key;
  // Null when the caller gave no rectangle. The positions and sizes above are already cut to it.
  p.clip = clip;
  TintBlit16(&p);
  return 1;
}

// Knows two modes, 0 for a scaled copy and 3 for adding at a level; anything else returns 0
// without drawing. Only mode 0 looks at the key.
int32_t DrawImage16ScaledOn(const Dst16& d, int32_t x, int32_t y, int32_t dw, int32_t dh,
                            const Src16& s, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                            uint32_t key, int32_t mode, int32_t level, const Rect* clip) {
  if (!d.pixels || !s.pixels) return 0;
  const Edges window =
      Intersect(clip ? EdgesOf(*clip) : EdgesOf(ScaledBlitClipRect), DestinationBounds(d, nullptr));
  if (!ClipScaledPicture(x, y, dw, dh, sx, sy, sw, sh, window, s.width, s.height)) return 0;
  // No rectangle is passed along, because the clip is already worked into the positions and both
  // sizes.
  if (mode == 0)
    return ScaleBlit16(d.pixels, x, y, d.width, d.height, dw, dh, s.pixels, sx, sy, s.width,
                       s.height, sw, sh, key);
  if (mode == 3) {
    // The level drops from steps of 1 to steps of 4, so 128 becomes 32. The source pitch is
    // s.width, the full picture's width, while sw is only the part shown.
    ScaleAddLevelPairs(d.pixels, x, y, d.width, dw, dh, s.pixels, sx, sy, s.width, sw, sh,
                       level / 4, window.right);
    return 1;
  }
  return 0;
}

}  // namespace

int32_t DrawImage8(ImageBuf* dst, int32_t x, int32_t y, const ImageBuf* src, int32_t src_x,
                   int32_t src_y, int32_t width, int32_t height, uint32_t key, int32_t mode,
                   int32_t red, int32_t green, int32_t blue, const Rect* clip) {
  // A null or too short record turns into a view with null pixels, which the drawing function
  // answers with 0, so the records need no check here.
  return DrawImage8On(DstOf(dst), x, y, Src8Of(src), src_x, src_y, width, height, key, mode, red,
                      green, blue, clip);
}

int32_t DrawImage8Alpha(ImageBuf* dst, int32_t x, int32_t y, const ImageBuf* src, int32_t src_x,
                        int32_t src_y, int32_t width, int32_t height, uint32_t key, int32_t level,
                        int32_t red, int32_t green, int32_t blue) {
  return DrawImage8AlphaOn(DstOf(dst), x, y, Src8Of(src), src_x, src_y, width, height, key, level,
                           red, green, blue);
}

int32_t DrawImage8Scaled(ImageBuf* dst, int32_t x, int32_t y, int32_t dst_width, int32_t dst_height,
                         const ImageBuf* src, int32_t src_x, int32_t src_y, int32_t src_width,
                         int32_t src_height, uint32_t key, int32_t mode, int32_t red, int32_t green,
                         int32_t blue, const Rect* clip) {
  return DrawImage8ScaledOn(DstOf(dst), x, y, dst_width, dst_height, Src8Of(src), src_x, src_y,
                            src_width, src_height, key, mode, red, green, blue, clip);
}

int32_t DrawImage16(ImageBuf* dst, int32_t x, int32_t y, const ImageBuf* src, int32_t src_x,
                    int32_t src_y, int32_t width, int32_t height, uint32_t key, int32_t mode,
                    int32_t red, int32_t green, int32_t blue, const Rect* clip) {
  return DrawImage16On(DstOf(dst), x, y, Src16Of(src), src_x, src_y, width, height, key, mode, red,
                       green, blue, clip);
}

int32_t DrawImage16Scaled(ImageBuf* dst, int32_t x, int32_t y, int32_t dst_width,
                          int32_t dst_height, const ImageBuf* src, int32_t src_x, int32_t src_y,
                          int32_t src_width, int32_t src_height, uint32_t key, int32_t mode,
                          int32_t level, const Rect* clip) {
  return DrawImage16ScaledOn(DstOf(dst), x, y, dst_width, dst_height, Src16Of(src), src_x, src_y,
                             src_width, src_height, key, mode, level, clip);
}

namespace {

// The cross-fade of one row, pixel by pixel in 16-bit lanes (level 0 to 32).
template <bool k565>
void CrossFadeRow(uint16_t* __restrict d, const uint16_t* __restrict a,
                  const uint16_t* __restrict b, int32_t n, uint16_t la, uint16_t lb) {
  // The pointers are __restrict, so the destination row must not overlap a source row. The two
  // weights add up to 32, which keeps each channel's sum from running into the next.
  for (int32_t i = 0; i < n; ++i)
    d[i] = static_cast<uint16_t>(ScalePixel<k565>(a[i], la) + ScalePixel<k565>(b[i], lb));
}

}  // namespace

// Mixes two pictures as first times 32 - level plus second times level, in 32nds: 0 shows the
// first alone and 32 the second. Apart from the null checks nothing is clipped, so the rectangle
// must lie inside all three buffers.
VOSTRIM_RASTER_CLONES void CrossFade16(uint16_t* dst, int32_t x, int32_t y, int32_t dst_pitch,
                                       int32_t width, int32_t height, const uint16_t* first,
                                       int32_t first_x, int32_t first_y, int32_t first_pitch,
                                       const uint16_t* second, int32_t second_x, int32_t second_y,
                                       int32_t second_pitch, int32_t level) {
  if (!dst || !first || !second) return;
  // Whole pairs only: with width 7 there are 3 pairs, and the seventh column keeps its old
  // content.
  const int32_t pairs = width / 2;
  if (level < 0 || level > 32) {
    // Outside 0 to 32 the pair arithmetic no longer keeps the channels apart; do it as the
    // pairs do so the result stays what it always was.
    const PairMasks pm = CurrentPairMasks();
    // Negative weights wrap to large unsigned values, which is well defined: level 40 gives la as
    // 2 to the 32nd minus 8.
    const uint32_t la = static_cast<uint32_t>(32 - level), lb = static_cast<uint32_t>(level);
    for (int32_t j = 0; j < height; ++j) {
      uint16_t* d = PixelAt(dst, x, y + j, dst_pitch);
      const uint16_t* a = PixelAt(first, first_x, first_y + j, first_pitch);
      const uint16_t* b = PixelAt(second, second_x, second_y + j, second_pitch);
      for (int32_t i = 0; i < pairs; ++i)
        StorePair(d + 2 * i,
                  ScalePair(LoadPair(a + 2 * i), la, pm) + ScalePair(LoadPair(b + 2 * i), lb, pm));
    }
    return;
  }
  const uint16_t la = static_cast<uint16_t>(32 - level), lb = static_cast<uint16_t>(level);
  // The pixel layout is settled once, outside the loops, and reaches the row function as a
  // compile-time constant, so no pixel has to test it. The row length of 2 * pairs covers the same
  // columns as the pair loop above.
  WithLayout([&](auto layout) {
    constexpr bool k565 = decltype(layout)::value;
    for (int32_t j = 0; j < height; ++j)
      CrossFadeRow<k565>(PixelAt(dst, x, y + j, dst_pitch),
                         PixelAt(first, first_x, first_y + j, first_pitch),
                         PixelAt(second, second_x, second_y + j, second_pitch), 2 * pairs, la, lb);
  });
}

// Wrappers.

int32_t DrawImage8ToImage(ImageBuf* dst, int32_t x, int32_t y, const ImageBuf* src, int32_t src_x,
                          int32_t src_y, int32_t width, int32_t height, uint32_t key, int32_t mode,
                          int32_t level, const Rect* clip) {
  // One level stands for all three channels, so 128 draws untinted.
  return DrawImage8(dst, x, y, src, src_x, src_y, width, height, key, mode, level, level, level,
                    clip);
}

int32_t DrawImage8ToScreenRgb(uint16_t* screen, int32_t x, int32_t y, const ImageBuf* src,
                              int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                              uint32_t key, int32_t mode, int32_t red, int32_t green, int32_t blue,
                              const Rect* clip) {
  // The bare pointer becomes a 640 by 480 view and then takes the same path as an image; a null
  // screen returns 0.
  return DrawImage8On(ScreenDst(screen), x, y, Src8Of(src), src_x, src_y, width, height, key, mode,
                      red, green, blue, clip);
}

int32_t DrawImage8ToScreen(uint16_t* screen, int32_t x, int32_t y, const ImageBuf* src,
                           int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                           uint32_t key, int32_t mode, int32_t level, const Rect* clip) {
  return DrawImage8ToScreenRgb(screen, x, y, src, src_x, src_y, width, height, key, mode, level,
                               level, level, clip);
}

int32_t DrawImage8ScaledToImage(ImageBuf* dst, int32_t x, int32_t y, int32_t dst_width,
                                int32_t dst_height, const ImageBuf* src, int32_t src_x,
                                int32_t src_y, int32_t src_width, int32_t src_height, uint32_t key,
                                int32_t mode, int32_t level, const Rect* clip) {
  return DrawImage8Scaled(dst, x, y, dst_width, dst_height, src, src_x, src_y, src_width,
                          src_height, key, mode, level, level, level, clip);
}

int32_t DrawImage8ScaledToScreenRgb(uint16_t* screen, int32_t x, int32_t y, int32_t dst_width,
                                    int32_t dst_height, const ImageBuf* src, int32_t src_x,
                                    int32_t src_y, int32_t src_width, int32_t src_height,
                                    uint32_t key, int32_t mode, int32_t red, int32_t green,
                                    int32_t blue, const Rect* clip) {
  // With a null clip this still obeys ScaledBlitClipRect, unlike the unscaled screen draws, which
  // then use the whole screen.
  return DrawImage8ScaledOn(ScreenDst(screen), x, y, dst_width, dst_height, Src8Of(src), src_x,
                            src_y, src_width, src_height, key, mode, red, green, blue, clip);
}

int32_t DrawImage8ScaledToScreen(uint16_t* screen, int32_t x, int32_t y, int32_t dst_width,
                                 int32_t dst_height, const ImageBuf* src, int32_t src_x,
                                 int32_t src_y, int32_t src_width, int32_t src_height, uint32_t key,
                                 int32_t mode, int32_t level, const Rect* clip) {
  return DrawImage8ScaledToScreenRgb(screen, x, y, dst_width, dst_height, src, src_x, src_y,
                                     src_width, src_height, key, mode, level, level, level, clip);
}

int32_t DrawImage8AlphaToImage(ImageBuf* dst, int32_t x, int32_t y, const ImageBuf* src,
                               int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                               uint32_t key, int32_t level) {
  // Three times 128 is the neutral tint, so the picture's own palette is blended without an
  // adjusted copy.
  return DrawImage8Alpha(dst, x, y, src, src_x, src_y, width, height, key, level, 128, 128, 128);
}

int32_t DrawImage8AlphaToScreenRgb(uint16_t* screen, int32_t x, int32_t y, const ImageBuf* src,
                                   int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                                   uint32_t key, int32_t level, int32_t red, int32_t green,
                                   int32_t blue) {
  return DrawImage8AlphaOn(ScreenDst(screen), x, y, Src8Of(src), src_x, src_y, width, height, key,
                           level, red, green, blue);
}

int32_t DrawImage8AlphaToScreen(uint16_t* screen, int32_t x, int32_t y, const ImageBuf* src,
                                int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                                uint32_t key, int32_t level) {
  return DrawImage8AlphaToScreenRgb(screen, x, y, src, src_x, src_y, width, height, key, level, 128,
                                    128, 128);
}

int32_t DrawImage16ToImage(ImageBuf* dst, int32_t x, int32_t y, const ImageBuf* src, int32_t src_x,
                           int32_t src_y, int32_t width, int32_t height, uint32_t key, int32_t mode,
                           int32_t level, const Rect* clip) {
  // As the three channels are equal, the per-channel tint record is not used from here: a level
  // other than 128 goes to the single-level copy, or in mode 3 to the adding blitter.
  return DrawImage16(dst, x, y, src, src_x, src_y, width, height, key, mode, level, level, level,
                     clip);
}

int32_t DrawImage16ToScreenRgb(uint16_t* screen, int32_t x, int32_t y, const ImageBuf* src,
                               int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                               uint32_t key, int32_t mode, int32_t red, int32_t green, int32_t blue,
                               const Rect* clip) {
  return DrawImage16On(ScreenDst(screen), x, y, Src16Of(src), src_x, src_y, width, height, key,
                       mode, red, green, blue, clip);
}

int32_t DrawImage16ToScreen(uint16_t* screen, int32_t x, int32_t y, const ImageBuf* src,
                            int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                            uint32_t key, int32_t mode, int32_t level, const Rect* clip) {
  return DrawImage16ToScreenRgb(screen, x, y, src, src_x, src_y, width, height, key, mode, level,
                                level, level, clip);
}

int32_t DrawImage16ScaledToScreen(uint16_t* screen, int32_t x, int32_t y, int32_t dst_width,
                                  int32_t dst_height, const ImageBuf* src, int32_t src_x,
                                  int32_t src_y, int32_t src_width, int32_t src_height,
                                  uint32_t key, int32_t mode, int32_t level, const Rect* clip) {
  // The level is used only in mode 3; in mode 0 the picture is copied at its own brightness.
  return DrawImage16ScaledOn(ScreenDst(screen), x, y, dst_width, dst_height, Src16Of(src), src_x,
                             src_y, src_width, src_height, key, mode, level, clip);
}

int32_t CopyScreenToImage(ImageBuf* dst, int32_t x, int32_t y, const uint16_t* screen,
                          int32_t src_x, int32_t src_y, int32_t width, int32_t height, uint32_t key,
                          int32_t mode, int32_t level, const Rect* clip) {
  if (!screen) return 0;
  // The screen is the source this time, so its 640 by 480 size bounds what is read, while the clip
  // rectangle applies to the image drawn into.
  return DrawImage16On(DstOf(dst), x, y, Src16{screen, kScreenWidth, kScreenHeight}, src_x, src_y,
                       width, height, key, mode, level, level, level, clip);
}

// Inner blenders.

void BlitAddLevel16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t /*buffer_height*/,
                    int32_t width, int32_t height, const uint16_t* src, int32_t src_x,
                    int32_t src_y, int32_t src_pitch, int32_t level, uint32_t key) {
  // Nothing is clipped in this function; the caller must pass a rectangle inside both buffers.
  const PairMasks pm = CurrentPairMasks();
  const uint32_t l = static_cast<uint32_t>(level);
  // The key is compared with a whole pair as one 32-bit value, so it has to hold the transparent
  // colour in both halves. A pair with just one transparent pixel does not match and is added in
  // full.
  const bool keyed = key != BlitOpaque;
  const int32_t pairs = width / 2;
  for (int32_t j = 0; j < height; ++j) {
    uint16_t* __restrict d = PixelAt(dst, x, y + j, pitch);
    const uint16_t* __restrict s = PixelAt(src, src_x, src_y + j, src_pitch);
    for (int32_t i = 0; i < pairs; ++i) {
      uint32_t sp = LoadPair(s + 2 * i);
      uint32_t dp = LoadPair(d + 2 * i);
      uint32_t v = dp + ScalePair(sp, l, pm);
      // A transparent pair writes the old destination value back, so each pair is stored either
      // way.
      StorePair(d + 2 * i, keyed && sp == key ? dp : v);
    }
  }
}

void BlitCopyLevel16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t /*buffer_height*/,
                     int32_t width, int32_t height, const uint16_t* src, int32_t src_x,
                     int32_t src_y, int32_t src_pitch, int32_t level, uint32_t key) {
  const PairMasks pm = CurrentPairMasks();
  const bool keyed = key != BlitOpaque;
  // Up to 32 the level scales the source down; above that only the excess counts, as brightening:
  // 48 brightens by 16. The destination does not enter the result, except where the key keeps it.
  const bool brighten = level > 32;
  const uint32_t l = static_cast<uint32_t>(brighten ? level - 32 : level);
  const int32_t pairs = width / 2;
  for (int32_t j = 0; j < height; ++j) {
    uint16_t* __restrict d = PixelAt(dst, x, y + j, pitch);
    const uint16_t* __restrict s = PixelAt(src, src_x, src_y + j, src_pitch);
    for (int32_t i = 0; i < pairs; ++i) {
      uint32_t sp = LoadPair(s + 2 * i);
      uint32_t v = brighten ? BrightenPair(sp, l, pm) : ScalePair(sp, l, pm);
      // The destination is read only for a transparent pair, and then stored back unchanged.
      StorePair(d + 2 * i, keyed && sp == key ? LoadPair(d + 2 * i) : v);
    }
  }
}

// Weights the palette by the source's share once, then for each pixel scales the destination by
// level and adds the weighted colour. The rectangle is not clipped here, and the caller passes the
// palette unweighted.
VOSTRIM_RASTER_CLONES void AlphaBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                                            int32_t /*buffer_height*/, int32_t width,
                                            int32_t height, const uint8_t* src, int32_t src_x,
                                            int32_t src_y, int32_t src_pitch,
                                            const uint16_t* palette, uint32_t key, int32_t level) {
  std::array<uint16_t, 256> weighted;
  // The source's share on the palette's scale, where 128 is the whole: level 8 gives 24 * 4 = 96,
  // and level 32 gives 0.
  const uint8_t f = static_cast<uint8_t>((32 - level) * 4);
  AdjustPaletteRGB(weighted.data(), palette, f, f, f);
  const int32_t n = (width / 2) * 2;  // whole pairs only
  const bool opaque = key == BlitOpaque;
  if (level < 0 || level > 32) {
    // Outside 0 to 32 keep the pair arithmetic itself.
    const PairMasks pm = CurrentPairMasks();
    const uint32_t l = static_cast<uint32_t>(level);
    for (int32_t j = 0; j < height; ++j) {
      uint16_t* d = PixelAt(dst, x, y + j, pitch);
      const uint8_t* s = ByteAt(src, src_x, src_y + j, src_pitch);
      for (int32_t i = 0; i < n; i += 2) {
        const uint8_t b0 = s[i], b1 = s[i + 1];
        // Kept apart from the result, because a transparent half is restored from it below.
        const uint32_t p = LoadPair(d + i);
        uint32_t v = ScalePair(p, l, pm) + (weighted[b0] | (uint32_t{weighted[b1]} << 16));
        // Index 0 on the left puts the old low half back and keeps the blended high half; the next
        // line does the same for the right pixel. With both indices 0 the pair ends up as it was.
        if (!opaque && !b0) v = (v & 0xFFFF0000u) | (p & 0xFFFFu);
        if (!opaque && !b1) v = (v & 0x0000FFFFu) | (p & 0xFFFF0000u);
        StorePair(d + i, v);
      }
    }
    return;
  }
  // Within 0 to 32 the pair arithmetic is per pixel the same as channel by channel, and a pair
  // with one transparent half changes only its other pixel: so go pixel by pixel.
  const uint16_t l = static_cast<uint16_t>(level);
  WithLayout([&](auto layout) {
    constexpr bool k565 = decltype(layout)::value;
    auto combine = [l](uint16_t d, uint16_t c) {
      return static_cast<uint16_t>(ScalePixel<k565>(d, l) + c);
    };
    for (int32_t j = 0; j < height; ++j) {
      uint16_t* d = PixelAt(dst, x, y + j, pitch);
      const uint8_t* s = ByteAt(src, src_x, src_y + j, src_pitch);
      // Whether index 0 is drawn is chosen per row as a template argument, so the pixel loop does
      // not test the key.
      if (opaque) {
        BlendRow<true, false>(d, s, n, weighted.data(), combine);
      } else {
        BlendRow<false, false>(d, s, n, weighted.data(), combine);
      }
    }
  });
}

// Takes a palette that already carries the source's share, unlike AlphaBlitIndexed, which weights
// it itself.
void ScaleAlphaBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                           int32_t /*buffer_height*/, int32_t dst_width, int32_t dst_height,
                           const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_width,
                           int32_t src_height, int32_t src_pitch, const uint16_t* palette,
                           int32_t level, uint32_t key) {
  // The pitch serves as the right limit: with no clip rectangle, the spare column of an odd width
  // is drawn up to the end of the row.
  ScaleAlphaPairs(dst, x, y, pitch, dst_width, dst_height, src, src_x, src_y, src_width, src_height,
                  src_pitch, palette, level, key, pitch);
}

// The level is accepted but has no effect, so the strength of the added picture comes from the
// palette alone.
void ScaleAddBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                         int32_t /*buffer_height*/, int32_t dst_width, int32_t dst_height,
                         const uint8_t* src, int32_t src_x, int32_t src_y, int32_t src_width,
                         int32_t src_height, int32_t src_pitch, const uint16_t* palette,
                         int32_t /*level*/, uint32_t key) {
  ScaleAddPairs(dst, x, y, pitch, dst_width, dst_height, src, src_x, src_y, src_width, src_height,
                src_pitch, palette, key, pitch);
}

// The key is accepted but has no effect: every source pair is added, whatever its colour.
void ScaleBlitAddLevel16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t dst_width,
                         int32_t dst_height, const uint16_t* src, int32_t src_x, int32_t src_y,
                         int32_t src_pitch, int32_t src_width, int32_t src_height, int32_t level,
                         uint32_t /*key*/) {
  ScaleAddLevelPairs(dst, x, y, pitch, dst_width, dst_height, src, src_x, src_y, src_pitch,
                     src_width, src_height, level, pitch);
}

// Writes 256 entries, so both tables must be that long. If either pointer is null, nothing is
// written.
void TintPaletteRGB(uint16_t* dst_palette, const uint16_t* src_palette, uint8_t red, uint8_t green,
                    uint8_t blue) {
  if (!dst_palette || !src_palette) return;
  for (int i = 0; i < 256; ++i) TintColour16(&dst_palette[i], src_palette[i], red, green, blue);
}

void TintColourRGB(uint16_t* colour, uint8_t red, uint8_t green, uint8_t blue) {
  if (!colour) return;
  // The colour is both input and output, so calling this twice applies the tint twice.
  TintColour16(colour, *colour, red, green, blue);
}
