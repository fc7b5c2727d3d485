// 16-bit raster on buffers and canvases.
#include "engine/raster16.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/raster_common.h"

using namespace raster;

namespace {

// Does no clipping of its own, so the rectangle must already lie inside the buffer. A width or
// height of zero or less writes nothing.
VOSTRIM_RASTER_CLONES void FillRows(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                                    int32_t width, int32_t height, uint16_t colour) {
  for (int32_t j = 0; j < height; ++j) {
    uint16_t* __restrict d = PixelAt(dst, x, y + j, pitch);
    for (int32_t i = 0; i < width; ++i) d[i] = colour;
  }
}

// Averages one colour with the pixels already there, again without clipping.
VOSTRIM_RASTER_CLONES void BlendRows(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                                     int32_t width, int32_t height, uint16_t colour, uint32_t m) {
  // The colour's half is the same for every pixel, so it is worked out once. Both sides are masked
  // before the shift, which keeps a channel's low bit from sliding into its neighbour. With a mask
  // of 0xF7DE, 0xFFFF becomes 0xF7DE and then 0x7BEF; two such halves add up to 0xF7DE, so the sum
  // cannot overflow 16 bits.
  const uint16_t half = static_cast<uint16_t>((colour & m) >> 1);
  const uint16_t mask = static_cast<uint16_t>(m);
  for (int32_t j = 0; j < height; ++j) {
    uint16_t* __restrict d = PixelAt(dst, x, y + j, pitch);
    for (int32_t i = 0; i < width; ++i) d[i] = static_cast<uint16_t>(((d[i] & mask) >> 1) + half);
  }
}

// The colour of the gradients' rows, from 8.8 accumulators.
uint16_t GradientColour(int32_t r, int32_t g, int32_t b) {
  // Red and blue drop the 8 fraction bits and 3 more to reach 5 bits: 255 * 256 = 65280, and 65280
  // >> 11 = 31. Green drops its fraction first and then as many bits as the current pixel layout
  // asks for.
  return static_cast<uint16_t>(((r >> 11) << PixelFormat.RedPos) |
                               (((g >> 8) >> PixelFormat.GreenLoss) << PixelFormat.GreenPos) |
                               (b >> 11));
}

// Calls row once per line, top to bottom, with the packed colour of that line. The height must be
// at least 1 because the steps divide by it; both callers return early otherwise.
template <typename RowOp>
void GradientRows(int32_t height, uint8_t red0, uint8_t green0, uint8_t blue0, uint8_t red1,
                  uint8_t green1, uint8_t blue1, RowOp row) {
  int32_t r = red0 * 256, g = green0 * 256, b = blue0 * 256;
  // The division is by height, not height - 1, so the last row stops about one step short of the
  // second colour. Red 0 to 255 over 4 rows steps by 16320 and gives the 5-bit values 0, 7, 15 and
  // 23. Truncation toward zero keeps rising and falling channels from overshooting their end
  // value.
  const int32_t dr = (red1 - red0) * 256 / height, dg = (green1 - green0) * 256 / height,
                db = (blue1 - blue0) * 256 / height;
  for (int32_t j = 0; j < height; ++j) {
    row(j, GradientColour(r, g, b));
    r += dr;
    g += dg;
    b += db;
  }
}

// Clips against the whole buffer, with no clip rectangle and no mirroring. All six values are
// passed by reference, so callers must draw with the changed ones and must stop when it returns
// false.
bool ClipToBuffer(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t& sx, int32_t& sy,
                  int32_t pitch, int32_t buffer_height) {
  return ClipMirrored(x, y, w, h, sx, sy, BufferClip(nullptr, pitch, buffer_height), false, false);
}

// Shared by the keyed and the unkeyed blend. The rows are declared __restrict, so source and
// destination rows must not overlap.
VOSTRIM_RASTER_CLONES void BlendCopy(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                                     int32_t buffer_height, int32_t width, int32_t height,
                                     const uint16_t* src, int32_t src_x, int32_t src_y,
                                     int32_t src_pitch, uint32_t key) {
  if (!ClipToBuffer(x, y, width, height, src_x, src_y, pitch, buffer_height)) return;
  const uint16_t m = static_cast<uint16_t>(CurrentMasks().average);
  const bool keyed = key != BlitOpaque;
  // A key above 0xFFFF matches no pixel; keep it out of the 16-bit comparison.
  const bool key_can_match = keyed && key <= 0xFFFF;
  const uint16_t k = static_cast<uint16_t>(key);
  for (int32_t j = 0; j < height; ++j) {
    uint16_t* __restrict d = PixelAt(dst, x, y + j, pitch);
    const uint16_t* __restrict s = PixelAt(src, src_x, src_y + j, src_pitch);
    if (key_can_match) {
      for (int32_t i = 0; i < width; ++i) {
        uint16_t blended = static_cast<uint16_t>(((d[i] & m) >> 1) + ((s[i] & m) >> 1));
        // The blend is computed for every pixel and the key only selects the result, so a keyed
        // pixel is written back with its own old value.
        d[i] = s[i] == k ? d[i] : blended;
      }
    } else {
      for (int32_t i = 0; i < width; ++i)
        d[i] = static_cast<uint16_t>(((d[i] & m) >> 1) + ((s[i] & m) >> 1));
    }
  }
}

// The opaque scaled copy with the same stepping as ScaledIndexedRows: the source column of each
// destination column worked out once, each shown source row gathered into its first
// destination row once, and the rows that repeat it copied from that one (a zoomed view shows
// most source rows twice).
void ScaledRowsByTable16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t dw, int32_t dh,
                         const uint16_t* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                         int32_t src_pitch) {
  // The table has a fixed size, so dw must not exceed kMaxScaledRow; ScaleBlit16 checks this
  // before choosing this path.
  std::array<int32_t, kMaxScaledRow> column;
  ScaledColumns(column.data(), sw, dw);
  // Each destination row adds sh and each source row takes off dh, so exactly dh rows are written
  // without a division. Enlarging 2 rows to 4: a goes 0, 2, 4 and back to 0, so each source row
  // appears twice. Shrinking 4 rows to 2: after row 0, a is 4 - 2 = 2, so row 1 is skipped, row 2
  // is drawn and row 3 is skipped.
  int32_t a = 0;
  int32_t row = y;
  for (int32_t r = 0; r < sh; ++r) {
    if (a >= dh) {
      a -= dh;
      continue;  // a source row that no destination row shows
    }
    const uint16_t* __restrict s = PixelAt(src, sx, sy + r, src_pitch);
    uint16_t* __restrict first = PixelAt(dst, x, row, pitch);
    for (int32_t i = 0; i < dw; ++i) first[i] = s[column[static_cast<size_t>(i)]];
    ++row;
    a += sh;
    while (a < dh) {
      std::memcpy(PixelAt(dst, x, row, pitch), first, static_cast<size_t>(dw) * sizeof(uint16_t));
      ++row;
      a += sh;
    }
    a -= dh;
  }
}

}  // namespace

// Mode 0 fills the rectangle as given, so the caller must have clipped it, and returns 1 even for
// an empty one. Mode 2 clips for itself. Other modes draw nothing and return 0.
int32_t FillRectMode(uint16_t* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t pitch, int32_t buffer_height, uint16_t colour, int32_t mode) {
  if (mode == 0) {
    FillRows(dst, x, y, pitch, width, height, colour);
    return 1;
  }
  // BlendFillRect16 takes width and height before pitch and buffer_height, while FillRect16 takes
  // them after. All four are int32_t, so the compiler would not notice a swap.
  if (mode == 2) return BlendFillRect16(dst, x, y, width, height, pitch, buffer_height, colour);
  return 0;
}

int32_t FillRect16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                   int32_t width, int32_t height, uint16_t colour) {
  // A fill has no source; these only satisfy the clipper's parameters.
  int32_t sx = 0, sy = 0;
  if (!ClipToBuffer(x, y, width, height, sx, sy, pitch, buffer_height)) return 0;
  FillRows(dst, x, y, pitch, width, height, colour);
  return 1;
}

int32_t BlendFillRect16(uint16_t* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                        int32_t pitch, int32_t buffer_height, uint16_t colour) {
  // 64-bit copies keep x + width and y + height from overflowing for extreme arguments.
  int64_t X = x, Y = y, W = width, H = height;
  if (W < 1 || H < 1 || X + W < 1 || Y + H < 1 || X >= pitch || Y >= buffer_height) return 0;
  if (X < 0) {
    // X is negative here, so adding it cuts the hidden part: x = -10 with width 30 leaves 20
    // columns starting at 0.
    W += X;
    X = 0;
  }
  if (Y < 0) {
    H += Y;
    Y = 0;
  }
  W = std::min<int64_t>(W, pitch - X);
  H = std::min<int64_t>(H, buffer_height - Y);
  // After the first test this can only trigger when pitch or buffer_height is itself zero or less
  // and x or y was negative.
  if (W < 1 || H < 1) return 0;
  BlendRows(dst, static_cast<int32_t>(X), static_cast<int32_t>(Y), pitch, static_cast<int32_t>(W),
            static_cast<int32_t>(H), colour, CurrentMasks().average);
  return 1;
}

// Nothing is clipped and the buffer height is ignored, so the caller must keep the rectangle
// inside. The result is 1 even when nothing is drawn.
int32_t GradientFillRect(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                         int32_t /*buffer_height*/, int32_t width, int32_t height, uint8_t red0,
                         uint8_t green0, uint8_t blue0, uint8_t red1, uint8_t green1,
                         uint8_t blue1) {
  if (height < 1) return 1;
  GradientRows(height, red0, green0, blue0, red1, green1, blue1,
               [&](int32_t j, uint16_t c) { FillRows(dst, x, y + j, pitch, width, 1, c); });
  return 1;
}

int32_t BlendGradientFillRect(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                              int32_t /*buffer_height*/, int32_t width, int32_t height,
                              uint8_t red0, uint8_t green0, uint8_t blue0, uint8_t red1,
                              uint8_t green1, uint8_t blue1) {
  // Guards the division by height in GradientRows.
  if (height < 1) return 1;
  const uint32_t m = CurrentMasks().average;
  GradientRows(height, red0, green0, blue0, red1, green1, blue1,
               [&](int32_t j, uint16_t c) { BlendRows(dst, x, y + j, pitch, width, 1, c, m); });
  return 1;
}

VOSTRIM_RASTER_CLONES int32_t Blit16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                                     int32_t buffer_height, int32_t width, int32_t height,
                                     const uint16_t* src, int32_t src_x, int32_t src_y,
                                     int32_t src_pitch, uint32_t key) {
  if (!ClipToBuffer(x, y, width, height, src_x, src_y, pitch, buffer_height)) return 0;
  // A key above 0xFFFF must count as opaque before it is narrowed: 0x1F81F would otherwise turn
  // into 0xF81F and hide real pixels.
  const bool opaque = key == BlitOpaque || key > 0xFFFF;
  const uint16_t k = static_cast<uint16_t>(key);
  // Rows go top to bottom, so a copy within one picture to an overlapping place further down would
  // read rows already overwritten.
  for (int32_t j = 0; j < height; ++j) {
    uint16_t* __restrict d = PixelAt(dst, x, y + j, pitch);
    const uint16_t* __restrict s = PixelAt(src, src_x, src_y + j, src_pitch);
    if (opaque) {
      std::memmove(d, s, static_cast<size_t>(width) * sizeof(uint16_t));
    } else {
      for (int32_t i = 0; i < width; ++i) d[i] = s[i] == k ? d[i] : s[i];
    }
  }
  return 1;
}

void BlendBlit16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                 int32_t width, int32_t height, const uint16_t* src, int32_t src_x, int32_t src_y,
                 int32_t src_pitch, uint32_t key) {
  BlendCopy(dst, x, y, pitch, buffer_height, width, height, src, src_x, src_y, src_pitch, key);
}

// The key is ignored: BlitOpaque is passed on, so pixels of the key colour are blended too.
void BlendBlit16NoKey(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                      int32_t width, int32_t height, const uint16_t* src, int32_t src_x,
                      int32_t src_y, int32_t src_pitch, int32_t /*src_height*/, uint32_t /*key*/) {
  BlendCopy(dst, x, y, pitch, buffer_height, width, height, src, src_x, src_y, src_pitch,
            BlitOpaque);
}

int32_t ScaleBlit16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch, int32_t buffer_height,
                    int32_t dst_width, int32_t dst_height, const uint16_t* src, int32_t src_x,
                    int32_t src_y, int32_t src_pitch, int32_t /*src_buffer_height*/,
                    int32_t src_width, int32_t src_height, uint32_t key) {
  if (dst_width < 1 || dst_height < 1 || src_width < 1 || src_height < 1) return 0;
  if (!ClipScaledTo(src_x, src_y, src_width, src_height, x, y, dst_width, dst_height,
                    ScaledBounds(pitch, buffer_height, nullptr)))
    return 0;
  const bool keyed = key != BlitOpaque;
  // A colour key beyond 16 bits matches no pixel: the copy is opaque.
  if (dst_width <= kMaxScaledRow && (!keyed || key > 0xFFFF)) {
    ScaledRowsByTable16(dst, x, y, pitch, dst_width, dst_height, src, src_x, src_y, src_width,
                        src_height, src_pitch);
    return 1;
  }
  ScaledIndexedRows(dst, x, y, pitch, dst_width, dst_height, src, src_x, src_y, src_width,
                    src_height, src_pitch, [keyed, key](uint16_t* d, uint16_t c, int32_t n) {
                      // The pixel is compared with the full 32-bit key, so a key above 0xFFFF
                      // simply never matches. Returning leaves all n destination pixels as they
                      // were.
                      if (keyed && c == key) return;
                      for (int32_t i = 0; i < n; ++i) d[i] = c;
                    });
  return 1;
}

// Does no clipping; the rectangles in the parameter block must already fit both pictures.
VOSTRIM_RASTER_CLONES void TintBlit16(const TintBlitParams* p) {
  const FactorRule f = MakeFactorRule(p->red, p->green, p->blue);
  const bool keyed = p->key != BlitOpaque && p->key <= 0xFFFF;
  const uint16_t k = static_cast<uint16_t>(p->key);
  // The layout arrives as a compile-time flag, so the pixel loop needs no test of it.
  WithLayout([&](auto layout) {
    constexpr bool k565 = decltype(layout)::value;
    for (int32_t j = 0; j < p->height; ++j) {
      uint16_t* __restrict d = PixelAt(p->dst, p->dst_x, p->dst_y + j, p->dst_pitch);
      const uint16_t* __restrict s = PixelAt(p->src, p->src_x, p->src_y + j, p->src_pitch);
      for (int32_t i = 0; i < p->width; ++i) {
        uint16_t tinted = ApplyFactorRuleFixed<k565>(s[i], f.mul_r, f.mul_g, f.mul_b, f.flip_r,
                                                     f.flip_g, f.flip_b);
        // The key is compared with the source colour before tinting, so a tint that happens to
        // produce the key colour is still drawn.
        d[i] = keyed && s[i] == k ? d[i] : tinted;
      }
    }
  });
}

// Tints in place, without clipping. Each call works on the result of the last, so repeated calls
// build up.
VOSTRIM_RASTER_CLONES void TintRect16(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                                      int32_t /*buffer_height*/, int32_t width, int32_t height,
                                      uint8_t red, uint8_t green, uint8_t blue) {
  const FactorRule f = MakeFactorRule(red, green, blue);
  WithLayout([&](auto layout) {
    constexpr bool k565 = decltype(layout)::value;
    for (int32_t j = 0; j < height; ++j) {
      uint16_t* __restrict d = PixelAt(dst, x, y + j, pitch);
      for (int32_t i = 0; i < width; ++i)
        d[i] = ApplyFactorRuleFixed<k565>(d[i], f.mul_r, f.mul_g, f.mul_b, f.flip_r, f.flip_g,
                                          f.flip_b);
    }
  });
}

int32_t PairAddBlitIndexed(uint16_t* dst, int32_t x, int32_t y, int32_t pitch,
                           int32_t buffer_height, int32_t width, int32_t height, const uint8_t* src,
                           int32_t src_x, int32_t src_y, int32_t src_pitch, const uint16_t* palette,
                           uint8_t level, uint32_t key, const Rect* clip) {
  if (!ClipMirrored(x, y, width, height, src_x, src_y, BufferClip(clip, pitch, buffer_height),
                    false, false))
    return 0;
  // The level is applied to the 256 palette entries once, leaving only lookups for the pixels.
  std::array<uint16_t, 256> adjusted;
  AdjustPaletteRGB(adjusted.data(), palette, level, level, level);
  const bool keyed = key != BlitOpaque;
  // Taken after clipping: a visible width of 7 gives 3 pairs, and the seventh column stays
  // untouched.
  const int32_t pairs = width / 2;
  for (int32_t j = 0; j < height; ++j) {
    uint16_t* d = PixelAt(dst, x, y + j, pitch);
    const uint8_t* s = ByteAt(src, src_x, src_y + j, src_pitch);
    for (int32_t i = 0; i < pairs; ++i) {
      // The left pixel fills the low half and the right one the high half: 0x0010 and 0x0800 make
      // 0x08000010. The key is compared with this whole adjusted pair, so key 0 skips a pair only
      // when both colours came out as 0.
      uint32_t v = adjusted[s[2 * i]] | (static_cast<uint32_t>(adjusted[s[2 * i + 1]]) << 16);
      if (keyed && v == key) continue;
      StorePair(d + 2 * i, LoadPair(d + 2 * i) + v);
    }
  }
  return 1;
}

void AllocCanvas16(Canvas16* canvas, int32_t width, int32_t height, uint16_t colour) {
  if (!canvas) return;
  // The new canvas is built first and then swapped in, so a failed allocation leaves the old one
  // intact. A width or height of zero or less leaves the canvas empty.
  Canvas16 fresh;
  if (width > 0 && height > 0) fresh.assign(static_cast<size_t>(width) * height, colour);
  canvas->swap(fresh);
}

void FreeCanvas16(Canvas16* canvas) {
  if (!canvas) return;
  // The temporary takes over the storage and frees it at the end of the statement; clearing alone
  // could keep the memory reserved.
  Canvas16().swap(*canvas);
}
