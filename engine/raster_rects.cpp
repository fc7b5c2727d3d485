// Rectangles, frames, colour operations and screen shake.
#include "engine/raster_rects.h"

#include <algorithm>

#include "core/state_registry.h"
#include "engine/bmp_picture.h"
#include "engine/picture_draw.h"
#include "engine/raster16.h"
#include "engine/raster_common.h"

using namespace raster;

ScreenShakeRecord ScreenShakeState;
// Keeps the value of the last tick: SetScreenShake does not touch it, so after a switch-off the
// old offset stands until UpdateScreenShake runs again.
ShakeOffsetRecord ShakeOffset;
[[maybe_unused]] const bool kStateListed = ListGameState(ScreenShakeState, ShakeOffset);

namespace {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;

// The rectangle clip of the rectangle drawers: the rectangle cut to the window; false when
// nothing is left.
bool ClipRectTo(int32_t& x, int32_t& y, int32_t& w, int32_t& h, const Edges& window) {
  // The extents are taken in 64 bits because the difference of two 32-bit edges can overflow.
  const int64_t ww = int64_t{window.right} - window.left;
  const int64_t wh = int64_t{window.bottom} - window.top;
  if (ww < 1 || wh < 1) return false;
  int32_t sx = 0, sy = 0;
  ClipBlitRect(&x, &y, &w, &h, &sx, &sy, window.left, window.top, static_cast<int32_t>(ww),
               static_cast<int32_t>(wh));
  return w >= 1 && h >= 1;
}

void DrawRectOn(uint16_t* pixels, int32_t pitch, int32_t buffer_height, int32_t x, int32_t y,
                int32_t w, int32_t h, uint16_t colour, int32_t mode, int32_t level,
                const Rect* clip) {
  if (!pixels) return;
  // The clip rewrites the local x, y, w and h. It has to come before the switch, because
  // AddColourRect16 and LevelFillRect16 do no clipping of their own and would write outside the
  // buffer.
  if (!ClipRectTo(x, y, w, h, BufferClip(clip, pitch, buffer_height))) return;
  switch (mode) {
    case kRectSolid:
      FillRectMode(pixels, x, y, w, h, pitch, buffer_height, colour, 0);
      break;
    case kRectBlend:
      BlendFillRect16(pixels, x, y, w, h, pitch, buffer_height, colour);
      break;
    case kRectAdd:
      AddColourRect16(pixels, x, y, w, h, pitch, buffer_height, colour);
      break;
    case kRectLevel:
      LevelFillRect16(pixels, x, y, w, h, pitch, buffer_height, colour, level);
      break;
    default:
      break;
  }
}

bool Holds16(const ImageBuf* image) {
  return image && image->width > 0 && image->height > 0 &&
         image->pixels16.size() >= static_cast<size_t>(image->width) * image->height;
}

// The squares of the hue-wheel border, clockwise from the top-left corner.
template <typename Square>
void RainbowSquares(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t phase, int32_t size,
                    Square square) {
  if (w < 1 || h < 1) return;
  const int32_t s = size < 2 ? 1 : size;
  // n is half the count of border pixels and the number of squares in one turn of the wheel. A 10
  // x 6 box gives n = 14, so one-pixel squares make 28 steps, two full turns.
  const int64_t n = int64_t{w} + h - 2;
  if (n < 1) return;  // a single pixel has no frame to lay
  // Phase 50 moves the start by exactly n squares, which is the same hue again. With n = 14, phase
  // 25 starts at k = 7 and hue 7 * 192 / 14 = 96.
  uint64_t k = static_cast<uint64_t>(phase) * static_cast<uint64_t>(n) / 50;
  auto next = [&](int32_t px, int32_t py) {
    square(px, py, s, HueToColour(static_cast<int32_t>((k % n) * 192 / n)));
    ++k;
  };
  // Each side stops one square short of its far corner, which the next side starts with. For w =
  // 16 and s = 4 the top side lays 0, 4 and 8, and the right side begins at 12.
  for (int32_t i = 0; i <= w - s - 1; ++i)
    if (i % s == 0) next(x + i, y);
  for (int32_t j = 0; j <= h - s - 1; ++j)
    if (j % s == 0) next(x + w - s, y + j);
  for (int32_t i = w - s; i >= s; --i)
    if (i % s == 0) next(x + i, y + h - s);
  for (int32_t j = h - s; j >= s; --j)
    if (j % s == 0) next(x, y + j);
}

// Channels must lie in 0-255, as nothing is masked here. In a 5-6-5 layout (255, 128, 8) becomes
// 31, 32 and 1, that is 0xFC01.
uint16_t PackRgb8(int32_t r, int32_t g, int32_t b) {
  return static_cast<uint16_t>(((r >> 3) << PixelFormat.RedPos) |
                               ((g >> PixelFormat.GreenLoss) << PixelFormat.GreenPos) | (b >> 3));
}

// The eight frame pieces of the window sheet, laid round the box.
template <typename Piece>
void LayFrame(int32_t x, int32_t y, int32_t w, int32_t h, Piece piece) {
  // The count rounds down and the corners cover the rest: at w = 20 the pieces reach 16 pixels and
  // the right corner lies over 12 to 19.
  for (int32_t i = 0; i < w / 8; ++i) {
    piece(x + 8 * i, y, 8, 0);
    piece(x + 8 * i, y + h - 8, 8, 16);
  }
  for (int32_t j = 0; j < h / 8; ++j) {
    piece(x + w - 8, y + 8 * j, 16, 8);
    piece(x, y + 8 * j, 0, 8);
  }
  // The corners go last because the edge runs start at the corner positions and have already drawn
  // edge pieces there.
  piece(x, y, 0, 0);
  piece(x + w - 8, y, 16, 0);
  piece(x, y + h - 8, 0, 16);
  piece(x + w - 8, y + h - 8, 16, 16);
}

template <typename Row>
void GradientRowsOfBox(int32_t h, uint8_t r0, uint8_t g0, uint8_t b0, uint8_t r1, uint8_t g1,
                       uint8_t b1, Row row) {
  // The weight of the second colour runs from 0 to span - 1, so the last row stops one step short
  // of it. For h = 16 and red 0 to 255, row 4 gets 4 * 255 / 8 = 127 and row 7 gets 223. The loop
  // runs only when span is at least 1, so the division is never by 0.
  const int32_t span = h - 8;
  for (int32_t r = 0; r <= h - 9; ++r) {
    const int32_t red = (r * r1 + (span - r) * r0) / span;
    const int32_t green = (r * g1 + (span - r) * g0) / span;
    const int32_t blue = (r * b1 + (span - r) * b0) / span;
    row(r, PackRgb8(red, green, blue));
  }
}

// Channels at five bits (green at its top five in 5-6-5) and back.
struct Five {
  uint32_t r, g, b;
};
Five SplitFive(uint16_t p) {
  return {static_cast<uint32_t>((p & PixelFormat.RedMask) >> PixelFormat.RedPos) & 31,
          static_cast<uint32_t>((p & PixelFormat.GreenMask) >> GreenShift5()) & 31,
          static_cast<uint32_t>(p & PixelFormat.BlueMask) & 31};
}
// Each channel must be at most 31 or it spills into its neighbour. The lowest green bit of 5-6-5
// is lost on the way, so 0xFFFF split and packed comes back as 0xFFDF.
uint16_t PackFive(Five c) {
  return static_cast<uint16_t>((c.r << PixelFormat.RedPos) | (c.g << GreenShift5()) | c.b);
}

// The shake waves, indexed by step mod 32: kinds 0 to 2, then the horizontal wave of mode 3.
constexpr std::array<std::array<int8_t, 32>, 4> kShakeWaves{{
    {0, 4, 8, 12, 15, 12, 8, 4, 0, -4, -8, -12, -15, -12, -8, -4,
     0, 4, 8, 12, 15, 12, 8, 4, 0, -4, -8, -12, -15, -12, -8, -4},
    {0, 6, 11, 14, 15, 14, 11, 6, 0, -6, -11, -14, -15, -14, -11, -6,
     0, 6, 11, 14, 15, 14, 11, 6, 0, -6, -11, -14, -15, -14, -11, -6},
    {0, 6, 11, 14, 15, 14, 11, 6,  0,  -5, -9, -12, -13, -12, -9, -5,
     0, 5, 8,  10, 8,  5,  0,  -5, -8, -5, 0,  4,   6,   4,   0,  -4},
    {0, 4,  8,  12,  15,  15,  15,  15,  15,  15,  15,  15,  15,  12,  8,  4,
     0, -4, -8, -12, -15, -15, -15, -15, -15, -15, -15, -15, -15, -12, -8, -4},
}};
constexpr int kHorizontalWave = 3;
constexpr uint16_t kLastWaveKind = 2;

}  // namespace

void DrawRect16(ImageBuf* dst, int32_t x, int32_t y, int32_t width, int32_t height, uint16_t colour,
                int32_t mode, int32_t level, const Rect* clip) {
  if (!Holds16(dst)) return;
  DrawRectOn(dst->pixels16.data(), dst->width, dst->height, x, y, width, height, colour, mode,
             level, clip);
}

void DrawRect16Screen(uint16_t* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                      uint16_t colour, int32_t mode, int32_t level, const Rect* clip) {
  DrawRectOn(screen, kScreenWidth, kScreenHeight, x, y, width, height, colour, mode, level, clip);
}

void DrawRectOutline16Screen(uint16_t* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                             uint16_t colour, const Rect* clip) {
  DrawRect16Screen(screen, x, y, 1, height, colour, kRectSolid, 32, clip);
  DrawRect16Screen(screen, x + width - 1, y, 1, height, colour, kRectSolid, 32, clip);
  DrawRect16Screen(screen, x, y, width, 1, colour, kRectSolid, 32, clip);
  DrawRect16Screen(screen, x, y + height - 1, width, 1, colour, kRectSolid, 32, clip);
}

void AddColourRect16(uint16_t* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t pitch, int32_t /*buffer_height*/, uint16_t colour) {
  const BlendMasks bm = CurrentMasks();
  const uint32_t cr = colour & bm.red, cg = colour & bm.green, cb = colour & bm.blue;
  for (int32_t j = 0; j < height; ++j) {
    uint16_t* __restrict d = PixelAt(dst, x, y + j, pitch);
    for (int32_t i = 0; i < width; ++i) {
      const uint32_t p = d[i];
      // Each channel is added in place, and a carry past its top bit makes the sum larger than the
      // mask, so the minimum catches it. In 5-6-5 green, 0x0600 + 0x0400 = 0x0A00 is cut to
      // 0x07E0.
      d[i] = static_cast<uint16_t>(std::min((p & bm.red) + cr, bm.red) |
                                   std::min((p & bm.green) + cg, bm.green) |
                                   std::min((p & bm.blue) + cb, bm.blue));
    }
  }
}

int32_t LevelFillRect16(uint16_t* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                        int32_t pitch, int32_t buffer_height, uint16_t colour, int32_t level) {
  if (level == 0) {
    FillRectMode(dst, x, y, width, height, pitch, buffer_height, colour, 0);
    return 1;
  }
  if (level == 16) {
    FillRectMode(dst, x, y, width, height, pitch, buffer_height, colour, 2);
    return 1;
  }
  if (level == 32) return 1;
  // The colour is scaled once, before the loop. Level 8 gives f = 96, which is 24/32 of 128, while
  // the pixels beneath are kept at 8/32.
  const uint8_t f = static_cast<uint8_t>((32 - level) * 4);
  TintColourRGB(&colour, f, f, f);
  const PairMasks pm = CurrentPairMasks();
  // Two copies of the scaled colour let one addition serve two neighbouring pixels. The addition
  // has no clamp: it relies on the two shares together not overfilling a channel.
  const uint32_t both = colour | (static_cast<uint32_t>(colour) << 16);
  const uint32_t l = static_cast<uint32_t>(level);
  const int32_t pairs = width / 2;
  for (int32_t j = 0; j < height; ++j) {
    uint16_t* __restrict d = PixelAt(dst, x, y + j, pitch);
    for (int32_t i = 0; i < pairs; ++i)
      StorePair(d + 2 * i, ScalePair(LoadPair(d + 2 * i), l, pm) + both);
  }
  return 1;
}

void FillRect8(ImageBuf* dst, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t value,
               const Rect* clip) {
  if (!dst || dst->width < 1 || dst->height < 1 ||
      dst->pixels.size() < static_cast<size_t>(dst->width) * dst->height)
    return;
  if (!ClipRectTo(x, y, width, height, BufferClip(clip, dst->width, dst->height))) return;
  for (int32_t j = 0; j < height; ++j)
    std::fill_n(ByteAt(dst->pixels.data(), x, y + j, dst->width), width, value);
}

uint16_t HueToColour(int32_t hue) {
  const int32_t h = ((hue % 192) + 192) % 192;
  // One channel over the wheel: dark for 64 steps, rising for 32, full for 64 and falling for 32.
  // The three channels read it 64 steps apart, so step 0 is blue, 64 green, 128 red, and 96 gives
  // (255, 248, 0).
  auto ramp = [](int32_t p) {
    if (p < 64) return 0;
    if (p < 96) return (p - 64) * 8;
    if (p < 160) return 255;
    return (191 - p) * 8;
  };
  return PackRgb8(ramp(h), ramp((h + 64) % 192), ramp((h + 128) % 192));
}

void DrawRainbowBorder(ImageBuf* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                       uint32_t phase, int32_t square_size) {
  RainbowSquares(x, y, width, height, phase, square_size,
                 [&](int32_t px, int32_t py, int32_t s, uint16_t colour) {
                   DrawRect16(dst, px, py, s, s, colour, kRectSolid, 32, nullptr);
                 });
}

void DrawRainbowBox(uint16_t* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                    uint32_t phase, int32_t square_size) {
  RainbowSquares(x, y, width, height, phase, square_size,
                 [&](int32_t px, int32_t py, int32_t s, uint16_t colour) {
                   DrawRect16Screen(screen, px, py, s, s, colour, kRectSolid, 32, nullptr);
                 });
}

void DrawShadedMask(ImageBuf* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                    const ImageBuf* sheet, uint8_t red0, uint8_t green0, uint8_t blue0,
                    uint8_t red1, uint8_t green1, uint8_t blue1, int32_t mode) {
  LayFrame(x, y, width, height, [&](int32_t px, int32_t py, int32_t sx, int32_t sy) {
    DrawImage8ToImage(dst, px, py, sheet, sx, sy, 8, 8, 0, 0, 128, nullptr);
  });
  // The rows begin 4 pixels inside the box, so they cover the inner half of the 8-pixel frame and
  // must follow it.
  GradientRowsOfBox(height, red0, green0, blue0, red1, green1, blue1,
                    [&](int32_t r, uint16_t colour) {
                      DrawRect16(dst, x + 4, y + 4 + r, width - 8, 1, colour, mode, 32, nullptr);
                    });
}

void DrawShadedMaskShadowed(ImageBuf* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                            const ImageBuf* sheet, uint8_t red0, uint8_t green0, uint8_t blue0,
                            uint8_t red1, uint8_t green1, uint8_t blue1, int32_t level) {
  LayFrame(x, y, width, height, [&](int32_t px, int32_t py, int32_t sx, int32_t sy) {
    DrawImage8AlphaToImage(dst, px, py, sheet, sx, sy, 8, 8, 0, level);
  });
  // Maps level 0-32 onto 16-32, so the inside and the shadow keep at least half of what lies
  // beneath: level 0 gives 16, level 16 gives 24.
  const int32_t l2 = level / 2 + 16;
  GradientRowsOfBox(
      height, red0, green0, blue0, red1, green1, blue1, [&](int32_t r, uint16_t colour) {
        DrawRect16(dst, x + 4, y + 4 + r, width - 8, 1, colour, kRectLevel, l2, nullptr);
      });
  const uint16_t shadow = static_cast<uint16_t>(
      (4 << PixelFormat.RedPos) | ((32 >> PixelFormat.GreenLoss) << PixelFormat.GreenPos) | 4);
  // Both shadow strips lie outside the box. The right one runs down to y + height + 3 and the
  // bottom one ends at x + width - 1, so their corner is blended only once.
  DrawRect16(dst, x + width, y + 4, 4, height, shadow, kRectLevel, l2, nullptr);
  DrawRect16(dst, x + 4, y + height, width - 4, 4, shadow, kRectLevel, l2, nullptr);
}

void MakeShadedBox(ImageBuf* result, int32_t src_x, int32_t src_y, int32_t width, int32_t height,
                   const ImageBuf* background, int32_t source_kind, const ImageBuf* window_sheet,
                   int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  if (!result) return;
  const int64_t w = int64_t{width} + 4, h = int64_t{height} + 4;
  if (w < 1 || h < 1 || w * h > (int64_t{1} << 26)) {
    *result = ImageBuf{};
    return;
  }
  *result = ImageBuf{};
  AllocImage16(static_cast<int32_t>(w), static_cast<int32_t>(h), result);
  if (source_kind == 0 || source_kind == 1) {
    const int32_t sx = source_kind == 1 ? src_x + 32 : src_x;
    const int32_t sy = source_kind == 1 ? src_y + 16 : src_y;
    DrawImage16ToImage(result, 0, 0, background, sx, sy, result->width, result->height, 0, 0, 128,
                       nullptr);
  }
  DrawShadedMask(result, 0, 0, width, height, window_sheet, 0, 0, 255, 255, 255, 255, kRectBlend);
}

// Both palettes hold 256 entries and may be the same array, as each entry is read before it is
// written. The level must be 0-32, since 32 - l is unsigned.
void TintPalette(uint16_t* dst_palette, const uint16_t* src_palette, uint8_t level) {
  const uint32_t l = level;
  for (int i = 0; i < 256; ++i) {
    Five c = SplitFive(src_palette[i]);
    const uint32_t grey = (c.r + c.g + c.b) / 3;
    // Pure red (31, 0, 0) has grey 10; at level 16 red becomes (16 * 10 + 16 * 31) >> 5 = 20 and
    // the other two become 5.
    auto mix = [&](uint32_t v) { return (((32 - l) * grey + l * v) >> 5) & 31; };
    dst_palette[i] = PackFive({mix(c.r), mix(c.g), mix(c.b)});
  }
}

void GreyPalette(uint16_t* dst_palette, const uint16_t* src_palette) {
  for (int i = 0; i < 256; ++i) {
    Five c = SplitFive(src_palette[i]);
    dst_palette[i] = PackFive({31 - c.r, 31 - c.g, 31 - c.b});
  }
}

uint16_t AverageColour16(uint16_t a, uint16_t b) {
  const BlendMasks bm = CurrentMasks();
  // Halving before the addition keeps the sum inside the channel, and the last mask removes the
  // bit shifted out below. In blue that bit is simply gone: 31 averaged with 31 gives 30.
  auto avg = [&](uint32_t m) { return (((a & m) >> 1) + ((b & m) >> 1)) & m; };
  return static_cast<uint16_t>(avg(bm.red) | avg(bm.green) | avg(bm.blue));
}

uint16_t AddColourSat16(uint16_t a, uint16_t b) {
  if (b == 0) return a;
  if (a == 0) return b;
  const BlendMasks bm = CurrentMasks();
  auto add = [&](uint32_t m) { return std::min((a & m) + (b & m), m); };
  return static_cast<uint16_t>(add(bm.red) | add(bm.green) | add(bm.blue));
}

void ColourSpan16(uint16_t* row, int32_t count, uint16_t colour, int32_t operation) {
  if (!row) return;
  switch (operation) {
    case 0:
      for (int32_t i = 0; i < count; ++i) row[i] = colour;
      break;
    case 1:
      for (int32_t i = 0; i < count; ++i) row[i] = AverageColour16(row[i], colour);
      break;
    case 2:
      for (int32_t i = 0; i < count; ++i) row[i] = AddColourSat16(row[i], colour);
      break;
    default:
      break;
  }
}

void SetScreenShake(int32_t mode, int32_t kind, int32_t speed, int32_t amplitude) {
  ScreenShakeState.mode = static_cast<uint16_t>(mode);
  if (mode == 0) return;
  // A new shake starts at the head of the wave; switching off returns above and leaves step, kind
  // and speed alone.
  ScreenShakeState.step = 0;
  ScreenShakeState.kind = static_cast<uint16_t>(std::clamp<int32_t>(kind, 0, kLastWaveKind));
  ScreenShakeState.speed = static_cast<uint16_t>(speed < 1 ? 1 : speed);
  ScreenShakeState.amplitude = static_cast<uint16_t>(amplitude);
}

int32_t UpdateScreenShake() {
  ScreenShakeRecord& s = ScreenShakeState;
  const uint16_t kind = std::min(s.kind, kLastWaveKind);
  // Kind 2 ends after one pass. Clearing the mode here makes the switch below give offset 0 in
  // this same tick, and the caller gets 0 back.
  if (kind == 2 && static_cast<int16_t>(s.step) >= 32) {
    s.mode = 0;
    s.step = 0;
  }
  // The step counter may wrap at 65536 without a jump in the wave, because 65536 is a multiple of
  // 32.
  const int32_t index = s.step % 32;
  const int32_t wave = kShakeWaves[kind][index];
  const int32_t amplitude = s.amplitude;
  int32_t x = 0, y = 0;
  switch (s.mode) {
    case 1:
      x = wave * amplitude / 100;
      break;
    case 2:
      y = wave * amplitude / 100;
      break;
    case 3:
      // The sideways movement of mode 3 is half as strong: at amplitude 100 the peak of 15 gives 7
      // across and 15 down.
      x = kShakeWaves[kHorizontalWave][index] * amplitude / 200;
      y = wave * amplitude / 100;
      break;
    default:
      break;
  }
  ShakeOffset.x = static_cast<int16_t>(x);
  ShakeOffset.y = static_cast<int16_t>(y);
  // Advanced after use, so the first tick after SetScreenShake shows step 0, which is no movement.
  s.step = static_cast<uint16_t>(s.step + s.speed);
  return s.mode;
}
