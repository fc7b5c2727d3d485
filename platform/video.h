// 16-bit pixel surfaces in memory, the game window and the presenting of finished frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace platform {

// Result codes of surface operations; 0 is success, like the display API the game was made for.
enum SurfaceResult : int32_t {
  kSurfaceOk = 0,
  kSurfaceLost = 1,          // contents gone; Restore brings the surface back (cleared)
  kSurfaceStillDrawing = 2,  // busy for the moment; trying again helps
  kSurfaceFailed = 3,        // any other failure
  kSurfaceMissing = 4,       // no surface was given
};

struct Surface {
  int width = 0;
  int height = 0;
  int pitch_pixels = 0;
  PixelLayout layout = PixelLayout::Rgb565;
  std::vector<uint16_t> pixels;
  uint16_t colour_key = 0;
  bool has_colour_key = false;
  bool locked = false;
  // Fault injection for tests: a lost surface until restored, a persistent error,
  // or a number of "still drawing" answers before an operation succeeds.
  bool lost = false;
  int32_t forced_error = kSurfaceOk;
  int still_drawing_count = 0;
};

std::unique_ptr<Surface> CreateSurface(int width, int height, PixelLayout layout);

// The channel masks of a layout, as the display reports them.
struct ChannelMasks {
  uint16_t red, green, blue;
};
ChannelMasks MasksOf(PixelLayout layout);

int32_t SurfaceLock(Surface* surface, uint16_t** pixels, int32_t* pitch_bytes);
int32_t SurfaceUnlock(Surface* surface);
int32_t SurfaceRestore(Surface* surface);
// Fills an already clipped rectangle.
int32_t SurfaceFill(Surface* surface, int x, int y, int width, int height, uint16_t colour);
// Copies an already clipped rectangle; with use_key, source pixels equal to the source's
// colour key are not copied.
int32_t SurfaceBlitFast(Surface* dst, int x, int y, Surface* src, int src_x, int src_y,
                        int width, int height, bool use_key);

// The game window. Its title is in the game's encoding.
bool OpenWindow(std::string_view title_big5);
void CloseWindow();
bool WindowIsOpen();
// Full screen (desktop size, integer-scaled, letterboxed) or a 640x480 window.
void SetWindowFullScreen(bool full_screen);
void SetSystemCursorVisible(bool visible);

int DesktopBitsPerPixel();

// Shows a finished 640x480 frame. The screen surface it goes to, when given, answers its own
// faults first (a lost screen surface loses the present as a lost frame does).
int32_t PresentSurface(Surface* frame, Surface* screen = nullptr);

// The 640x480 frame as 32-bit pixels 0xFFRRGGBB (what renderers take without converting), each
// channel widened by repeating its top bits, in one pass; `out_pitch` in pixels.
void ConvertFrameToArgb8888(const Surface& frame, uint32_t* out, int out_pitch);
// Rows [first_row, end_row) only; `out` points at the output's row 0.
void ConvertFrameRowsToArgb8888(const Surface& frame, int first_row, int end_row, uint32_t* out,
                                int out_pitch);

// Headless: the last frame presented (empty before the first) and how many were presented.
const Surface& LastPresentedFrame();
uint64_t PresentedFrameCount();

}  // namespace platform
