// The character page: the framed upper block that the four character screen tabs share (face,
// name, level, class, HP and MP gauges, condition lamps, the four equipment slots), its slanted
// label bars and class labels, and the step that puts a region of a foreground/background
// canvas pair onto MenuScreen.
#pragma once

#include <cstdint>

#include "engine/raster16.h"

// Puts the region (x, y, w, h) of a canvas pair onto MenuScreen: the frozen backdrop opaque,
// the background blended 50 %, the foreground keyed. A canvas of the screen's size is read at
// the region's own position, a smaller one (buffer_w x buffer_h) from its origin. Canvases that
// are not allocated take no part.
void PresentRegion(int32_t x, int32_t y, int32_t w, int32_t h, const Canvas16 &fg,
                   const Canvas16 &bg, int32_t buffer_w = 640, int32_t buffer_h = 480);
