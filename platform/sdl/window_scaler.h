// Internal to the platform layer: the 640x480 frame shown in a window of 32-bit 0x00RRGGBB
// words (the X server's shared image), scaled by a whole number into the window's middle. No
// SDL here, so the tests and the benchmark drive it on plain memory.
#pragma once

#include <cstdint>

#include "platform/video.h"

namespace platform::sdl {

// Where the picture lies in a window of w x h pixels: the largest whole scale that fits (at
// least 1), centred; a window smaller than the picture puts its edges outside (x or y < 0).
struct Letterbox {
  int scale = 1, x = 0, y = 0;
};
Letterbox LetterboxIn(int w, int h);

// The window's pixels: `pitch_pixels` words from one row to the next.
struct WindowPixels {
  uint32_t* pixels = nullptr;
  int pitch_pixels = 0;
  int width = 0, height = 0;
};

// Frame rows [first, end) widened to 0xFFRRGGBB and written as squares of box.scale pixels at
// the box's place, in one pass (no picture in between); whatever falls outside the window is
// left out and nothing outside those rows' squares is written.
void ScaleFrameRows(const Surface& frame, int first, int end, const WindowPixels& window,
                    const Letterbox& box);

}  // namespace platform::sdl
