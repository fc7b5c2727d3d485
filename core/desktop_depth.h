// The depth of the desktop the game window opens on.
#pragma once

#include <cstdint>

// 1 when the desktop shows `bits` bits per pixel, else 0.
int32_t IsDesktopDepth(int32_t bits);
int32_t GetDesktopBitsPerPixel();
