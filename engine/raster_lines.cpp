// Raster lines.
#include "engine/raster_lines.h"

#include <algorithm>
#include <cstdlib>

#include "core/debug_messages.h"
#include "engine/raster_common.h"

using raster::Narrow;

namespace {

// One end point against the sides, then against the top and bottom, with the 8.8 slope q.
void ClipPoint(int64_t& x, int64_t& y, int64_t q, int64_t left, int64_t top, int64_t right,
               int64_t bottom) {
  // The side test comes first and moves y along the slope: with left 0, the point (-10, 0) and q
  // 128 (half a pixel across per row), y rises by 10 * 256 / 128 = 20, giving (0, 20). q must not
  // be 0 here.
  if (x < left) {
    y += ((left - x) * 256) / q;
    x = left;
  } else if (x > right) {
    y += ((right - x) * 256) / q;
    x = right;
  }
  // This works on the y the side test may just have moved. The x it shifts is not tested against
  // the sides again, so a point can leave here still outside.
  if (y < top) {
    x += ((top - y) * q) / 256;
    y = top;
  } else if (y > bottom) {
    x += ((bottom - y) * q) / 256;
    y = bottom;
  }
}

// A clipped line still reaching far outside the rectangle (it passed by a corner, or the slope's
// rounding carried it out) is not stepped through: only lines that end near the destination are.
bool NearRect(int64_t x, int64_t y, int32_t pitch, int32_t height) {
  int64_t margin = int64_t{pitch} + height + 16;
  return x >= -margin && x <= pitch + margin && y >= -margin && y <= height + margin;
}

// Steps an already clipped line from the second point toward the first, calling plot(pixel) for
// every pixel, with a null pixel for a step that falls outside the destination.
template <typename Plot>
void StepClipped(uint16_t* dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t pitch,
                 int32_t buffer_height, Plot plot) {
  // With both ends near the destination, the number of steps below is bounded by its size.
  if (!NearRect(x0, y0, pitch, buffer_height) || !NearRect(x1, y1, pitch, buffer_height)) return;
  int64_t dx = int64_t{x0} - x1, dy = int64_t{y0} - y1;
  const int64_t sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
  dx = std::llabs(dx);
  dy = std::llabs(dy);
  int64_t x = x1, y = y1, e = 0;
  auto put = [&] {
    plot(x >= 0 && x < pitch && y >= 0 && y < buffer_height ? dst + y * pitch + x : nullptr);
  };
  // The longer axis moves every step and e decides when the shorter one follows. From (0, 0)
  // toward (4, 2) the pixels are (0, 0), (1, 0), (2, 1) and (3, 1): the first point itself is not
  // plotted, and two equal points plot nothing.
  if (dx >= dy) {
    for (int64_t n = 0; n < dx; ++n) {
      put();
      x += sx;
      e += dy;
      // dy is at most dx, so one subtraction brings e back below dx.
      if (e >= dx) {
        y += sy;
        e -= dx;
      }
    }
  } else {
    for (int64_t n = 0; n < dy; ++n) {
      put();
      y += sy;
      e += dx;
      if (e >= dy) {
        x += sx;
        e -= dy;
      }
    }
  }
}

// Clips, then steps; plot(pixel) runs for the pixels inside the destination only.
template <typename Plot>
void StepLine(uint16_t* dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t pitch,
              int32_t buffer_height, Plot plot) {
  if (!ClipLine(&x0, &y0, &x1, &y1, 0, 0, pitch, buffer_height)) return;
  StepClipped(dst, x0, y0, x1, y1, pitch, buffer_height, [&](uint16_t* p) {
    if (p) plot(p);
  });
}

struct Channels {
  uint32_t r, g, b;
};

// Channels as the add and subtract lines take them: red without a mask, each in 8 bits.
Channels Split(uint16_t p) {
  // Blue is masked but not shifted, so its mask has to start at bit 0.
  return {static_cast<uint32_t>(p >> PixelFormat.RedPos) & 0xFF,
          static_cast<uint32_t>((p & PixelFormat.GreenMask) >> PixelFormat.GreenPos) & 0xFF,
          static_cast<uint32_t>(p & PixelFormat.BlueMask) & 0xFF};
}

// Nothing is masked here: a channel above its maximum would spill into its neighbour, so callers
// limit the values first.
uint16_t Pack(Channels c) {
  return static_cast<uint16_t>((c.r << PixelFormat.RedPos) | (c.g << PixelFormat.GreenPos) | c.b);
}

}  // namespace

// Returns 0 with the end points untouched, or 1 with the clipped ends written back. A 1 does not
// promise that both ends lie inside, so callers still check them.
int32_t ClipLine(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t left, int32_t top,
                 int32_t width, int32_t height) {
  // Both limits are inclusive: left 0 and width 640 give right 639.
  const int64_t right = int64_t{left} + width - 1, bottom = int64_t{top} + height - 1;
  int64_t ax = *x0, ay = *y0, bx = *x1, by = *y1;
  if ((ax < left && bx < left) || (ax > right && bx > right) || (ay < top && by < top) ||
      (ay > bottom && by > bottom))
    return 0;
  // The test above has already dropped a vertical line outside the sides, so only y needs
  // limiting.
  if (ax == bx) {
    *y0 = Narrow(std::clamp<int64_t>(ay, top, bottom));
    *y1 = Narrow(std::clamp<int64_t>(by, top, bottom));
    return 1;
  }
  // Level lines must be finished here, since the slope below divides by ay - by.
  if (ay == by) {
    *x0 = Narrow(std::clamp<int64_t>(ax, left, right));
    *x1 = Narrow(std::clamp<int64_t>(bx, left, right));
    return 1;
  }
  const int64_t q = ((ax - bx) * 256) / (ay - by);
  // ClipPoint divides by q, and a steep line can truncate to 0: 1 across and 300 down gives 256 /
  // 300 = 0.
  if (q == 0) {
    DebugPrint("除到０\n");
    return 0;
  }
  // Both ends use the slope of the unclipped line, so moving one does not bend the other.
  ClipPoint(ax, ay, q, left, top, right, bottom);
  ClipPoint(bx, by, q, left, top, right, bottom);
  *x0 = Narrow(ax);
  *y0 = Narrow(ay);
  *x1 = Narrow(bx);
  *y1 = Narrow(by);
  return 1;
}

void DrawLine16(uint16_t* dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t pitch,
                int32_t buffer_height, uint16_t colour, int32_t /*flag*/) {
  StepLine(dst, x0, y0, x1, y1, pitch, buffer_height, [colour](uint16_t* p) { *p = colour; });
}

void DrawAddLine(uint16_t* dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t pitch,
                 int32_t buffer_height, uint16_t colour, int32_t /*flag*/) {
  const Channels k = Split(colour);
  const Channels max{PixelFormat.RedMax, PixelFormat.GreenMax, PixelFormat.BlueMax};
  // With a red maximum of 31, 20 + 15 makes 35 and is stored as 31.
  StepLine(dst, x0, y0, x1, y1, pitch, buffer_height, [=](uint16_t* p) {
    Channels d = Split(*p);
    *p = Pack({std::min((d.r + k.r) & 0xFF, max.r), std::min((d.g + k.g) & 0xFF, max.g),
               std::min((d.b + k.b) & 0xFF, max.b)});
  });
}

void DrawSubLine(uint16_t* dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t pitch,
                 int32_t buffer_height, uint16_t colour, int32_t /*flag*/) {
  const Channels k = Split(colour);
  // The channels are unsigned, so each is compared before subtracting; 5 - 9 would wrap instead of
  // stopping at 0.
  StepLine(dst, x0, y0, x1, y1, pitch, buffer_height, [=](uint16_t* p) {
    Channels d = Split(*p);
    *p = Pack({d.r > k.r ? d.r - k.r : 0, d.g > k.g ? d.g - k.g : 0, d.b > k.b ? d.b - k.b : 0});
  });
}

void DrawGradientLine(uint16_t* dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t pitch,
                      int32_t buffer_height, int32_t red0, int32_t green0, int32_t blue0,
                      int32_t red1, int32_t green1, int32_t blue1) {
  // Clipping comes before the colour steps are worked out, so the gradient spans the clipped line,
  // not the original one.
  if (!ClipLine(&x0, &y0, &x1, &y1, 0, 0, pitch, buffer_height)) return;
  if (!NearRect(x0, y0, pitch, buffer_height) || !NearRect(x1, y1, pitch, buffer_height)) return;
  const int64_t r0 = red0 & 0xFF, g0 = green0 & 0xFF, b0 = blue0 & 0xFF;
  const int64_t r1 = red1 & 0xFF, g1 = green1 & 0xFF, b1 = blue1 & 0xFF;
  int64_t r = r0 * 256, g = g0 * 256, b = b0 * 256;
  const int64_t dx = int64_t{x0} - x1, dy = int64_t{y0} - y1;
  // A single point would make n zero, the divisor of the colour steps.
  if (dx == 0 && dy == 0) return;
  const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  // Steps are 8.8 and truncate toward zero, so a channel never passes its end value: 0 to 255 over
  // 100 pixels steps by 652 and reaches 252 on the last pixel.
  const int64_t step_r = ((r1 - r0) * 256) / n, step_g = ((g1 - g0) * 256) / n,
                step_b = ((b1 - b0) * 256) / n;
  auto colour = [&]() {
    return static_cast<uint16_t>((((r >> 8) >> 3) << PixelFormat.RedPos) |
                                 (((g >> 8) >> PixelFormat.GreenLoss) << PixelFormat.GreenPos) |
                                 ((b >> 8) >> 3));
  };
  auto advance = [&] {
    r += step_r;
    g += step_g;
    b += step_b;
  };
  if (dx == 0 || dy == 0) {
    // Straight lines run from the upper or the left end, whichever point that is.
    const bool first_starts = dx == 0 ? y0 < y1 : x0 < x1;
    // The first colour goes to the starting end, so swapping the two points does not turn the
    // gradient round.
    int64_t x = first_starts ? x0 : x1, y = first_starts ? y0 : y1;
    for (int64_t i = 0; i < n; ++i) {
      if (x >= 0 && x < pitch && y >= 0 && y < buffer_height) dst[y * pitch + x] = colour();
      advance();
      if (dx == 0) {
        ++y;
      } else {
        ++x;
      }
    }
    return;
  }
  // Sloped lines start at the second point, which gets the first colour. The colour advances on
  // null steps too, keeping it matched to the position along the line.
  StepClipped(dst, x0, y0, x1, y1, pitch, buffer_height, [&](uint16_t* p) {
    if (p) *p = colour();
    advance();
  });
}
