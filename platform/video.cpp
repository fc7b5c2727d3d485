/*
 * Keeps 16-bit surfaces in plain memory, fills and copies rectangles on them, and passes window
 * calls and finished frames to the headless or the SDL backend, as IsHeadless() answers at that
 * moment. Lock, fill, copy and present ask PendingFault first and return its code before any pixel
 * is touched. PresentSurface then checks the frame's size and hands it on. The conversion
 * functions are separate from this path and widen a frame's rows into the caller's 32-bit buffer.
 */
#include "platform/video.h"

#include <algorithm>

#include "platform/headless/headless_backend.h"
#include "platform/pixel_widen.h"
#include "platform/sdl/sdl_backend.h"

namespace platform {
namespace {

// Injected faults answer first, in the order a real display would meet them.
int32_t PendingFault(Surface* s) {
  if (!s) return kSurfaceMissing;
  if (s->lost) return kSurfaceLost;
  if (s->forced_error != kSurfaceOk) return s->forced_error;
  // Each call uses up one busy answer: a count of 2 gives two kSurfaceStillDrawing results and
  // then success. An operation should therefore ask once per surface.
  if (s->still_drawing_count > 0) {
    --s->still_drawing_count;
    return kSurfaceStillDrawing;
  }
  return kSurfaceOk;
}

}  // namespace

std::unique_ptr<Surface> CreateSurface(int width, int height, PixelLayout layout) {
  if (width <= 0 || height <= 0) return nullptr;
  auto s = std::make_unique<Surface>();
  s->width = width;
  s->height = height;
  // Rows lie without gaps here, but the code below steps by pitch_pixels and not by width.
  s->pitch_pixels = width;
  s->layout = layout;
  s->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  return s;
}

ChannelMasks MasksOf(PixelLayout layout) {
  if (layout == PixelLayout::Rgb555) return {0x7C00, 0x03E0, 0x001F};
  return {0xF800, 0x07E0, 0x001F};
}

// The outputs are written only on success. The pitch is in bytes, two for each pixel, so a
// 640-pixel row gives 1280.
int32_t SurfaceLock(Surface* s, uint16_t** pixels, int32_t* pitch_bytes) {
  if (int32_t r = PendingFault(s)) return r;
  s->locked = true;
  *pixels = s->pixels.data();
  *pitch_bytes = s->pitch_pixels * 2;
  return kSurfaceOk;
}

int32_t SurfaceUnlock(Surface* s) {
  if (int32_t r = PendingFault(s)) return r;
  s->locked = false;
  return kSurfaceOk;
}

int32_t SurfaceRestore(Surface* s) {
  if (!s) return kSurfaceMissing;
  // PendingFault is not used here, because it would answer kSurfaceLost and the surface could
  // never be restored. A forced error still wins and leaves the surface lost.
  if (s->forced_error != kSurfaceOk) return s->forced_error;
  if (s->lost) {
    std::fill(s->pixels.begin(), s->pixels.end(), 0);
    s->lost = false;
  }
  return kSurfaceOk;
}

int32_t SurfaceFill(Surface* s, int x, int y, int width, int height, uint16_t colour) {
  if (int32_t r = PendingFault(s)) return r;
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // The sum is taken in 64 bits so that a large x plus width cannot overflow. With x = -10 and
  // width = 30 the filled columns are 0 to 19.
  int x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + width, s->width));
  int y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + height, s->height));
  for (int row = y0; row < y1; ++row) {
    uint16_t* line = s->pixels.data() + static_cast<size_t>(row) * s->pitch_pixels;
    // A rectangle wholly to the left has x1 below x0; the larger of the two makes the range empty
    // instead of backwards.
    std::fill(line + x0, line + std::max(x0, x1), colour);
  }
  return kSurfaceOk;
}

int32_t SurfaceBlitFast(Surface* dst, int x, int y, Surface* src, int src_x, int src_y,
                        int width, int height, bool use_key) {
  if (int32_t r = PendingFault(dst)) return r;
  // The destination answers first; while it is at fault, the source's busy count is not used up.
  if (int32_t r = PendingFault(src)) return r;
  // Whatever the caller clipped, never touch memory outside either surface.
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || src_x < 0 || src_y < 0 ||
      int64_t{x} + width > dst->width || int64_t{y} + height > dst->height ||
      int64_t{src_x} + width > src->width || int64_t{src_y} + height > src->height)
    return kSurfaceFailed;
  // Only use_key decides whether the key applies; has_colour_key is not looked at here.
  const uint16_t key = src->colour_key;
  for (int row = 0; row < height; ++row) {
    const uint16_t* from =
        src->pixels.data() + static_cast<size_t>(src_y + row) * src->pitch_pixels + src_x;
    uint16_t* to = dst->pixels.data() + static_cast<size_t>(y + row) * dst->pitch_pixels + x;
    if (use_key) {
      for (int i = 0; i < width; ++i)
        if (from[i] != key) to[i] = from[i];
    } else {
      std::copy(from, from + width, to);
    }
  }
  return kSurfaceOk;
}

bool OpenWindow(std::string_view title_big5) {
  if (IsHeadless()) return headless::OpenWindow();
  return sdl::OpenWindow(title_big5);
}

void CloseWindow() {
  if (IsHeadless())
    headless::CloseWindow();
  else
    sdl::CloseWindow();
}

bool WindowIsOpen() { return IsHeadless() ? headless::WindowIsOpen() : sdl::WindowIsOpen(); }

void SetWindowFullScreen(bool full_screen) {
  if (!IsHeadless()) sdl::SetWindowFullScreen(full_screen);
}

void SetSystemCursorVisible(bool visible) {
  if (!IsHeadless()) sdl::SetSystemCursorVisible(visible);
}

int DesktopBitsPerPixel() {
  if (IsHeadless()) return CurrentBackend().desktop_bits_per_pixel;
  return 16;  // the SDL backend converts every frame, so the game always sees a 16-bit desktop
}

int32_t PresentSurface(Surface* frame, Surface* screen) {
  // When the screen is the frame itself it is asked once, or a single present would use up two
  // busy answers.
  if (screen && screen != frame) {
    if (int32_t r = PendingFault(screen)) return r;
  }
  if (int32_t r = PendingFault(frame)) return r;
  // A larger frame is accepted; a smaller one would leave the 640x480 picture without pixels.
  if (frame->width < 640 || frame->height < 480) return kSurfaceFailed;
  if (IsHeadless()) return headless::Present(*frame);
  return sdl::Present(*frame);
}

namespace {

// Built also for the wide vector units and picked at load time where the processor has them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__)
#define VOSTRIM_WIDEN_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define VOSTRIM_WIDEN_CLONES
#endif

// One row: 5-6-5 or 5-5-5 to 8-8-8, written so that the compiler can vectorise it.
template <bool k565>
void WidenRow(const uint16_t* __restrict in, uint32_t* __restrict out, int n) {
  for (int i = 0; i < n; ++i) out[i] = WidenPixel<k565>(in[i]);
}

// The layout is chosen once per row and is a template argument inside, which keeps the test out of
// the pixel loop.
VOSTRIM_WIDEN_CLONES void WidenFrame(const uint16_t* in, int in_pitch, uint32_t* out,
                                      int out_pitch, int w, int h, bool is565) {
  for (int y = 0; y < h; ++y) {
    const uint16_t* src = in + static_cast<size_t>(y) * in_pitch;
    uint32_t* row = out + static_cast<size_t>(y) * out_pitch;
    if (is565)
      WidenRow<true>(src, row, w);
    else
      WidenRow<false>(src, row, w);
  }
}

}  // namespace

void ConvertFrameToArgb8888(const Surface& frame, uint32_t* out, int out_pitch) {
  ConvertFrameRowsToArgb8888(frame, 0, 480, out, out_pitch);
}

void ConvertFrameRowsToArgb8888(const Surface& frame, int first_row, int end_row, uint32_t* out,
                                int out_pitch) {
  const int w = std::min(frame.width, 640);
  first_row = std::max(first_row, 0);
  // Rows -5 to 500 of a 640x480 frame become 0 to 480; a range left empty writes nothing.
  end_row = std::min({end_row, frame.height, 480});
  if (first_row >= end_row || w <= 0) return;
  // Source and output both advance by first_row, so separate calls can fill different bands of one
  // buffer.
  WidenFrame(frame.pixels.data() + static_cast<size_t>(first_row) * frame.pitch_pixels,
             frame.pitch_pixels, out + static_cast<size_t>(first_row) * out_pitch, out_pitch, w,
             end_row - first_row, frame.layout == PixelLayout::Rgb565);
}

const Surface& LastPresentedFrame() { return headless::LastFrame(); }
uint64_t PresentedFrameCount() { return headless::FrameCount(); }

}  // namespace platform
