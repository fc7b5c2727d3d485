#include "platform/sdl/window_scaler.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/pixel_widen.h"

namespace platform::sdl {
namespace {

// Built also for the wide vector units and picked at load time where the processor has them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__)
#define VOSTRIM_SCALE_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define VOSTRIM_SCALE_CLONES
#endif

// The usual full screen: every pixel widened once and stored as a pair into both of its rows.
// The pair is stored through memcpy, as the row may start at any word.
template <bool k565>
void WidenTwiceRow(const uint16_t* __restrict in, uint32_t* __restrict top,
                   uint32_t* __restrict bottom) {
  for (int i = 0; i < 640; ++i) {
    const uint64_t w = WidenPixel<k565>(in[i]);
    const uint64_t pair = w | (w << 32);
    std::memcpy(top + 2 * i, &pair, 8);
    std::memcpy(bottom + 2 * i, &pair, 8);
  }
}

// Any scale: the row widened and repeated into `line` (640 * scale words), or at scale 1
// straight into a window row that holds the whole of it.
template <bool k565>
void WidenScaledLine(const uint16_t* __restrict in, uint32_t* __restrict line, int scale) {
  if (scale == 1) {
    for (int i = 0; i < 640; ++i) line[i] = WidenPixel<k565>(in[i]);
    return;
  }
  for (int i = 0; i < 640; ++i, line += scale)
    std::fill(line, line + scale, WidenPixel<k565>(in[i]));
}

// `line` holds 640 * box.scale words.
VOSTRIM_SCALE_CLONES void ScaleRows(const uint16_t* frame, int frame_pitch, bool is565, int first,
                                    int end, const WindowPixels& window, const Letterbox& box,
                                    uint32_t* line) {
  const int s = box.scale;
  // The columns of the scaled row that lie inside the window.
  const int from = std::max(0, -box.x), to = std::min(640 * s, window.width - box.x);
  if (from >= to) return;
  // Window row dy from the scaled row's column `from` on (inside the window).
  auto row_at = [&](int dy) {
    return window.pixels + static_cast<size_t>(dy) * static_cast<size_t>(window.pitch_pixels) +
           (box.x + from);
  };
  for (int gy = first; gy < end; ++gy) {
    const uint16_t* src = frame + static_cast<size_t>(gy) * static_cast<size_t>(frame_pitch);
    const int top = box.y + gy * s;
    if (s == 2 && from == 0 && to == 1280 && top >= 0 && top + 1 < window.height) {
      if (is565)
        WidenTwiceRow<true>(src, row_at(top), row_at(top + 1));
      else
        WidenTwiceRow<false>(src, row_at(top), row_at(top + 1));
      continue;
    }
    if (top + s <= 0 || top >= window.height) continue;
    if (s == 1 && from == 0 && to == 640) {
      if (is565)
        WidenScaledLine<true>(src, row_at(top), 1);
      else
        WidenScaledLine<false>(src, row_at(top), 1);
      continue;
    }
    if (is565)
      WidenScaledLine<true>(src, line, s);
    else
      WidenScaledLine<false>(src, line, s);
    for (int k = 0; k < s; ++k) {
      const int dy = top + k;
      if (dy < 0 || dy >= window.height) continue;
      std::memcpy(row_at(dy), line + from, static_cast<size_t>(to - from) * 4);
    }
  }
}

}  // namespace

Letterbox LetterboxIn(int w, int h) {
  Letterbox box;
  box.scale = std::max(1, std::min(w / 640, h / 480));
  box.x = (w - 640 * box.scale) / 2;
  box.y = (h - 480 * box.scale) / 2;
  return box;
}

void ScaleFrameRows(const Surface& frame, int first, int end, const WindowPixels& window,
                    const Letterbox& box) {
  first = std::max(first, 0);
  end = std::min({end, frame.height, 480});
  if (first >= end || frame.width < 640 || box.scale < 1 || !window.pixels) return;
  static std::vector<uint32_t> line;
  line.resize(static_cast<size_t>(640) * static_cast<size_t>(box.scale));
  ScaleRows(frame.pixels.data(), frame.pitch_pixels, frame.layout == PixelLayout::Rgb565, first,
            end, window, box, line.data());
}

}  // namespace platform::sdl
