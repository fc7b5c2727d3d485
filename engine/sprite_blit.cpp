/*
 * Copies 8-bit indexed pixels through a palette into 16-bit memory, with clipping done before any
 * pixel is touched. Blit cuts the box with ClipOf and ClipBox, then Dispatch turns the run-time
 * flags into template arguments, so Rows and Pixel carry no mode tests in their inner loop. Shadow
 * and Scaled have their own clipping and loops, because a slanted row or a stretched box cannot
 * use the plain cut. The functions return 0 when the clipping leaves nothing and 1 otherwise.
 */
#include "engine/sprite_blit.h"

#include <algorithm>

namespace sprite_blit {
namespace {

struct Masks {
  uint32_t avg, carry;
  uint32_t red, green, blue;
};

// Picks the masks for 5-6-5 pixels when green reaches 63, else for 5-5-5. avg clears the lowest
// bit of each channel, and carry holds the bit just above each channel, for example bits 5, 11 and
// 16 in 5-6-5.
Masks CurrentMasks() {
  if (PixelFormat.GreenMax == 63) return {0xF7DE, 0x10820, 0xF800, 0x07E0, 0x001F};
  return {0x7BDE, 0x8420, 0x7C00, 0x03E0, 0x001F};
}

// The clip rectangle, or the whole buffer, never reaching outside the buffer.
Rect ClipOf(const BlitArgs& a) {
  Rect r = a.clip ? *a.clip : Rect{0, 0, a.pitch, a.buffer_height};
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, a.pitch);
  r.bottom = std::min(r.bottom, a.buffer_height);
  return r;
}

// The box clip, mirror-aware: a mirrored direction takes its source cut from the other side.
bool ClipBox(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t& sx, int32_t& sy,
             const Rect& c, bool flip_h, bool flip_v) {
  if (x + w < c.left || x >= c.right || y + h < c.top || y >= c.bottom) return false;
  // When mirrored, the left edge on screen shows the right end of the source, so shrinking w is
  // enough. With w = 10 and 3 columns cut, Rows starts at source column 6 and so drops 9, 8 and 7.
  if (x < c.left) {
    int32_t d = c.left - x;
    w -= d;
    if (!flip_h) sx += d;
    x = c.left;
  }
  if (y < c.top) {
    int32_t d = c.top - y;
    h -= d;
    if (!flip_v) sy += d;
    y = c.top;
  }
  if (x + w > c.right) {
    int32_t e = x + w - c.right;
    w = c.right - x;
    if (flip_h) sx += e;
  }
  if (y + h > c.bottom) {
    int32_t e = y + h - c.bottom;
    h = c.bottom - y;
    if (flip_v) sy += e;
  }
  return w >= 1 && h >= 1;
}

template <Op kOp, bool kOpaqueMode>
inline void Pixel(uint16_t* d, uint8_t b, const uint16_t* pal, uint16_t colour, const Masks& m) {
  if constexpr (kOp == Op::Copy) {
    if (kOpaqueMode || b) *d = pal[b];
  } else if constexpr (kOp == Op::Half) {
    // With the low bits masked off, the shift cannot push a bit of one channel into the channel
    // below it.
    if (kOpaqueMode || b) *d = static_cast<uint16_t>(((*d & m.avg) + (pal[b] & m.avg)) >> 1);
  } else if constexpr (kOp == Op::Add) {
    if (b) {
      // The cleared low bits leave room for each channel's carry. A carry q becomes q - (q >> 5),
      // which fills the five bits below it: blue 20 + 16 = 36 sets bit 5, and 32 - 1 = 31
      // saturates blue.
      uint32_t sum = (*d & m.avg) + (pal[b] & m.avg);
      uint32_t q = sum & m.carry;
      *d = static_cast<uint16_t>(sum | (q - (q >> 5)));
    }
  } else if constexpr (kOp == Op::Sub) {
    if (b) {
      uint32_t dv = *d, sv = pal[b];
      uint32_t r = (dv & m.red) > (sv & m.red) ? (dv & m.red) - (sv & m.red) : 0;
      uint32_t g = (dv & m.green) > (sv & m.green) ? (dv & m.green) - (sv & m.green) : 0;
      uint32_t bl = (dv & m.blue) > (sv & m.blue) ? (dv & m.blue) - (sv & m.blue) : 0;
      *d = static_cast<uint16_t>(r | g | bl);
    }
  } else {
    if (b) *d = colour;
  }
}

// Expects a box that is already clipped, since it makes no bounds checks. Mirroring changes just
// the order in which the source is read; the destination runs left to right and top to bottom.
template <Op kOp, bool kFlipH, bool kFlipV, bool kOpaqueMode>
void Rows(const BlitArgs& a, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
          int32_t sy) {
  const Masks m = CurrentMasks();
  for (int32_t j = 0; j < h; ++j) {
    const uint8_t* srow =
        a.src + static_cast<ptrdiff_t>(kFlipV ? sy + h - 1 - j : sy + j) * a.src_pitch;
    uint16_t* drow = a.dst + static_cast<ptrdiff_t>(y + j) * a.pitch + x;
    if constexpr (kFlipH) {
      const uint8_t* s = srow + sx + w - 1;
      for (int32_t i = 0; i < w; ++i) Pixel<kOp, kOpaqueMode>(drow + i, s[-i], a.palette, a.colour, m);
    } else {
      const uint8_t* s = srow + sx;
      for (int32_t i = 0; i < w; ++i) Pixel<kOp, kOpaqueMode>(drow + i, s[i], a.palette, a.colour, m);
    }
  }
}

template <Op kOp>
void Dispatch(bool fh, bool fv, bool opaque, const BlitArgs& a, int32_t x, int32_t y, int32_t w,
              int32_t h, int32_t sx, int32_t sy) {
  if (opaque) {
    if (fh && fv) Rows<kOp, true, true, true>(a, x, y, w, h, sx, sy);
    else if (fh) Rows<kOp, true, false, true>(a, x, y, w, h, sx, sy);
    else if (fv) Rows<kOp, false, true, true>(a, x, y, w, h, sx, sy);
    else Rows<kOp, false, false, true>(a, x, y, w, h, sx, sy);
  } else {
    if (fh && fv) Rows<kOp, true, true, false>(a, x, y, w, h, sx, sy);
    else if (fh) Rows<kOp, true, false, false>(a, x, y, w, h, sx, sy);
    else if (fv) Rows<kOp, false, true, false>(a, x, y, w, h, sx, sy);
    else Rows<kOp, false, false, false>(a, x, y, w, h, sx, sy);
  }
}

}  // namespace

// The result tells whether a box was left after clipping, not whether pixels changed: an opaque
// Add still returns 1.
int32_t Blit(Op op, bool flip_h, bool flip_v, const BlitArgs& a) {
  int32_t x = a.x, y = a.y, w = a.width, h = a.height, sx = a.src_x, sy = a.src_y;
  Rect c = ClipOf(a);
  if (!ClipBox(x, y, w, h, sx, sy, c, flip_h, flip_v)) return 0;
  bool opaque = a.mode == kOpaque;
  switch (op) {
    case Op::Copy: Dispatch<Op::Copy>(flip_h, flip_v, opaque, a, x, y, w, h, sx, sy); break;
    case Op::Half: Dispatch<Op::Half>(flip_h, flip_v, opaque, a, x, y, w, h, sx, sy); break;
    case Op::Add:
      // The additive copy in opaque mode draws nothing.
      if (!opaque) Dispatch<Op::Add>(flip_h, flip_v, false, a, x, y, w, h, sx, sy);
      break;
    case Op::Sub: Dispatch<Op::Sub>(flip_h, flip_v, false, a, x, y, w, h, sx, sy); break;
    case Op::Silhouette:
      Dispatch<Op::Silhouette>(false, false, false, a, x, y, w, h, sx, sy);
      break;
  }
  return 1;
}

// The shadow fills the lower half of the sprite's box. For height 40 at y = 100, i runs from 0 to
// 19, the destination from row 139 up to 120, the source from row 39 up to 1 in steps of two, and
// the slant from 0 to 10 columns.
int32_t Shadow(bool flip_h, const BlitArgs& a) {
  Rect c = ClipOf(a);
  int32_t x = a.x, y = a.y, w = a.width, h = a.height, sx = a.src_x, sy = a.src_y;
  const int32_t h0 = a.height;
  // Rows are shifted right by the slant, so part of a box that lies left of the clip can still
  // come into view; the columns are tested again one by one below.
  const int32_t left = a.clip ? c.left - w / 4 : 0;
  if (x + w < left || x >= c.right || y + h < c.top || y >= c.bottom) return 0;
  if (x < left) {
    int32_t d = left - x;
    w -= d;
    if (!flip_h) sx += d;
    x = left;
  }
  if (y + h / 2 < c.top) {
    // Each shadow row stands for two source rows, so cutting d rows at the top takes 2 * d from
    // the source.
    int32_t d = c.top - (y + h / 2);
    h -= 2 * d;
    sy += 2 * d;
    y = c.top - h / 2;
  }
  if (x + w > c.right) {
    int32_t e = x + w - c.right;
    w = c.right - x;
    if (flip_h) sx += e;
  }
  if (y + h > c.bottom) {
    // Cutting e rows at the bottom must leave the others where they were. With e = 10 and height
    // 40, h becomes 20, the first row reads source row 19, and x moves by 5, the slant that row
    // had before the cut. h0 keeps its uncut distance from y.
    int32_t e = y + h - c.bottom;
    x += e / 2;
    h -= 2 * e;
  }
  if (w <= 0 || h <= 0) return 0;
  const int32_t n = h / 2;
  for (int32_t i = 0; i < n; ++i) {
    int32_t slant = (i + 1) / 2;
    int32_t dy = y < c.top ? y + h - 1 - i : y + n + h0 / 2 - 1 - i;
    if (dy < c.top || dy >= c.bottom) continue;
    const uint8_t* srow = a.src + static_cast<ptrdiff_t>(sy + h - 1 - 2 * i) * a.src_pitch + sx;
    uint16_t* drow = a.dst + static_cast<ptrdiff_t>(dy) * a.pitch;
    // Columns of this row that fall inside the clip.
    for (int32_t j = 0; j < w; ++j) {
      int32_t col = flip_h ? x + w - 1 + slant - j : x + slant + j;
      if (col < c.left || col >= c.right) continue;
      if (srow[j]) drow[col] = a.colour;
    }
  }
  return 1;
}

int32_t Scaled(const BlitArgs& a, int32_t sw0, int32_t sh0) {
  Rect c = ClipOf(a);
  c.right = std::min(c.right, 640);
  c.bottom = std::min(c.bottom, 480);
  int32_t dx = a.x, dy = a.y, dw = a.width, dh = a.height;
  int32_t sx = a.src_x, sy = a.src_y, sw = sw0, sh = sh0;
  const int32_t dw0 = dw, dh0 = dh;
  if (dw0 <= 0 || dh0 <= 0 || sw0 <= 0 || sh0 <= 0) return 0;
  if (dx > c.right || dy > c.bottom || dx + dw < c.left || dy + dh < c.top) return 0;
  if (dx < c.left) {
    // The source is cut in proportion: 32 of 128 destination columns from a source 64 wide takes
    // 64 * 32 / 128 = 16. The product is formed in 64 bits so that it cannot overflow.
    int32_t t = static_cast<int32_t>(int64_t{sw0} * (c.left - dx) / dw0);
    sx += t;
    sw -= t;
    dw -= c.left - dx;
    dx = c.left;
  }
  if (a.x + dw0 > c.right) {
    int32_t e = a.x + dw0 - c.right;
    sw -= static_cast<int32_t>(int64_t{sw0} * e / dw0);
    dw -= e;
  }
  if (dy < c.top) {
    int32_t t = static_cast<int32_t>(int64_t{sh0} * (c.top - dy) / dh0);
    sy += t;
    sh -= t;
    dh -= c.top - dy;
    dy = c.top;
  }
  if (a.y + dh0 > c.bottom) {
    int32_t e = a.y + dh0 - c.bottom;
    sh -= static_cast<int32_t>(int64_t{sh0} * e / dh0);
    dh -= e;
  }
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return 0;
  const bool opaque = a.mode == kOpaque;
  int32_t row = 0;
  int32_t acc_v = 0;
  // Both directions step with an integer accumulator instead of a division. From 2 source pixels
  // to 4, each is written twice; from 4 to 2, the accumulator is still full at pixels 1 and 3, so
  // just 0 and 2 are written.
  for (int32_t r = 0; r < sh && row < dh; ++r) {
    const uint8_t* srow = a.src + static_cast<ptrdiff_t>(sy + r) * a.src_pitch + sx;
    while (acc_v < dh && row < dh) {
      uint16_t* d = a.dst + static_cast<ptrdiff_t>(dy + row) * a.pitch + dx;
      int32_t col = 0;
      int32_t acc_h = 0;
      for (int32_t k = 0; k < sw && col < dw; ++k) {
        uint8_t b = srow[k];
        uint16_t v = a.palette[b];
        while (acc_h < dw && col < dw) {
          if (opaque || b) d[col] = v;
          ++col;
          acc_h += sw;
        }
        acc_h -= dw;
      }
      ++row;
      acc_v += sh;
    }
    acc_v -= dh;
  }
  return 1;
}

}  // namespace sprite_blit
