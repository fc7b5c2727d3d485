// The frame shown in the window's own pixels: where the letterbox puts it for a window size
// (worked by hand), and the one-pass widening and scaling held to a plain reference (every
// window pixel looked up in the frame widened by the tested conversion) on a few patterns, both
// pixel layouts, the usual scales, a centred box, a window smaller than the picture and bands of
// rows; nothing outside the band's squares is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl/window_scaler.h"
#include "platform/video.h"

namespace {

using platform::sdl::Letterbox;

TEST(WindowScaler, TheLetterboxIsTheLargestWholeScaleThatFitsCentred) {
  struct Case {
    int w, h;
    Letterbox box;
  };
  const Case cases[] = {
      {640, 480, {1, 0, 0}},        // the picture's own size
      {1280, 1024, {2, 0, 32}},     // full screen at twice the size, 32 rows of band above
      {1400, 960, {2, 60, 0}},      // 120 columns of band split on both sides
      {1279, 1024, {1, 319, 272}},  // one column short of twice the size
      {1920, 1440, {3, 0, 0}},
      {2000, 1500, {3, 40, 30}},
      {600, 400, {1, -20, -40}},    // smaller than the picture: its edges lie outside
  };
  for (const Case& c : cases) {
    const Letterbox box = platform::sdl::LetterboxIn(c.w, c.h);
    EXPECT_EQ(box.scale, c.box.scale) << c.w << "x" << c.h;
    EXPECT_EQ(box.x, c.box.x) << c.w << "x" << c.h;
    EXPECT_EQ(box.y, c.box.y) << c.w << "x" << c.h;
  }
}

constexpr uint32_t kUntouched = 0x12345678u;

enum class Pattern { Noise, Stripes, Corners };

std::unique_ptr<platform::Surface> MakeFrame(platform::PixelLayout layout, Pattern pattern) {
  auto frame = platform::CreateSurface(640, 480, layout);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint16_t v = 0;
      if (pattern == Pattern::Noise)
        v = static_cast<uint16_t>((static_cast<uint32_t>(y * 640 + x) * 2654435761u) >> 16);
      if (pattern == Pattern::Stripes) v = (x + y) % 3 == 0 ? 0xF800 : (x % 2 ? 0x07E0 : 0x001F);
      frame->pixels[static_cast<size_t>(y) * 640 + x] = v;
    }
  if (pattern == Pattern::Corners) {
    frame->pixels[0] = 0xFFFF;
    frame->pixels[639] = 0x8410;
    frame->pixels[static_cast<size_t>(479) * 640] = 0x0821;
    frame->pixels[static_cast<size_t>(479) * 640 + 639] = 0x7BEF;
  }
  return frame;
}

struct Window {
  int w, h;
};

// The window a plain per-pixel lookup gives: the pixel of each square from the frame widened
// whole, only in rows [first, end) of the picture; the rest stays untouched.
std::vector<uint32_t> Reference(const platform::Surface& frame, int first, int end, Window win,
                                int pitch, const Letterbox& box) {
  std::vector<uint32_t> widened(static_cast<size_t>(640) * 480);
  platform::ConvertFrameToArgb8888(frame, widened.data(), 640);
  std::vector<uint32_t> out(static_cast<size_t>(pitch) * win.h, kUntouched);
  for (int y = 0; y < win.h; ++y)
    for (int x = 0; x < win.w; ++x) {
      const int dx = x - box.x, dy = y - box.y;
      if (dx < 0 || dy < 0) continue;
      const int gx = dx / box.scale, gy = dy / box.scale;
      if (gx >= 640 || gy >= 480 || gy < first || gy >= end) continue;
      out[static_cast<size_t>(y) * pitch + x] = widened[static_cast<size_t>(gy) * 640 + gx];
    }
  return out;
}

TEST(WindowScaler, EveryWindowPixelIsThePlainLookupOfItsSquare) {
  struct Case {
    Window win;
    int first, end;
  };
  const Case cases[] = {
      {{640, 480}, 0, 480},     // scale 1, straight into the rows
      {{1280, 1024}, 0, 480},   // the usual full screen
      {{1280, 1024}, 479, 480}, // its last row, ending at the band under the picture
      {{1401, 961}, 100, 213},  // twice the size at an odd place, a band of rows
      {{2000, 1500}, 0, 480},   // three times the size, centred
      {{600, 400}, 0, 480},     // smaller than the picture: clipped on all four sides
      {{1281, 963}, 0, 1000},   // a band past the picture ends at its last row
  };
  const platform::PixelLayout layouts[] = {platform::PixelLayout::Rgb565,
                                           platform::PixelLayout::Rgb555};
  const Pattern patterns[] = {Pattern::Noise, Pattern::Stripes, Pattern::Corners};
  for (const Case& c : cases)
    for (platform::PixelLayout layout : layouts)
      for (Pattern pattern : patterns) {
        auto frame = MakeFrame(layout, pattern);
        const Letterbox box = platform::sdl::LetterboxIn(c.win.w, c.win.h);
        const int pitch = c.win.w + 3;  // the window's rows are longer than its width
        std::vector<uint32_t> out(static_cast<size_t>(pitch) * c.win.h, kUntouched);
        platform::sdl::ScaleFrameRows(*frame, c.first, c.end,
                                      {out.data(), pitch, c.win.w, c.win.h}, box);
        const std::vector<uint32_t> want = Reference(*frame, c.first, c.end, c.win, pitch, box);
        size_t wrong = 0, first_wrong = 0;
        for (size_t i = 0; i < out.size(); ++i)
          if (out[i] != want[i] && wrong++ == 0) first_wrong = i;
        EXPECT_EQ(wrong, 0u) << c.win.w << "x" << c.win.h << " rows " << c.first << "-" << c.end
                             << " layout " << static_cast<int>(layout) << " pattern "
                             << static_cast<int>(pattern) << ": first at x "
                             << first_wrong % pitch << " y " << first_wrong / pitch;
      }
}

// A few pixels worked from the geometry: at twice the size in 1280x1024, picture pixel (x, y)
// covers window pixels 2x..2x+1, 32+2y..33+2y.
TEST(WindowScaler, TwiceTheSizeFullScreenPutsEachPixelOnItsSquare) {
  auto frame = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  frame->pixels[static_cast<size_t>(7) * 640 + 5] = 0xF800;
  frame->pixels[static_cast<size_t>(479) * 640 + 639] = 0x001F;
  std::vector<uint32_t> out(static_cast<size_t>(1280) * 1024, kUntouched);
  platform::sdl::ScaleFrameRows(*frame, 0, 480, {out.data(), 1280, 1280, 1024},
                                platform::sdl::LetterboxIn(1280, 1024));
  auto at = [&](int x, int y) { return out[static_cast<size_t>(y) * 1280 + x]; };
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      EXPECT_EQ(at(10 + dx, 46 + dy), 0xFFFF0000u);
      EXPECT_EQ(at(1278 + dx, 990 + dy), 0xFF0000FFu);
    }
  EXPECT_EQ(at(12, 46), 0xFF000000u);
  EXPECT_EQ(at(10, 48), 0xFF000000u);
  EXPECT_EQ(at(0, 31), kUntouched);   // the band above
  EXPECT_EQ(at(0, 992), kUntouched);  // the band below
}

}  // namespace
