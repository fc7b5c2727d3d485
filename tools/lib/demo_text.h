// Text set with the game's own font face into the demo's 8-bit pictures: labels, names and
// marks that the screens show as pictures. Nothing is drawn when the face is not installed.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tools {

// An 8-bit picture being drawn: `width` x `height` palette indices, top row first.
struct IndexedCanvas {
  std::span<uint8_t> px;
  int32_t width = 0;
  int32_t height = 0;
};

// The width in pixels of a text set in `cell`-pixel characters (one cell a Big5 character).
int32_t DemoTextWidth(std::string_view utf8, int32_t cell);

// Draws the text with its top-left corner at (x, y), the ink in index `ink` and, when `edge` is
// not 0, a one-pixel edge in index `edge` around the ink. Ink outside the canvas is cut off.
void DrawDemoText(const IndexedCanvas& canvas, int32_t x, int32_t y, std::string_view utf8,
                  int32_t cell, uint8_t ink, uint8_t edge);

}  // namespace tools
