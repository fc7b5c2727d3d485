/*
 * Asks the platform for the desktop's depth and compares it.
 */
#include "core/desktop_depth.h"

#include "platform/video.h"

int32_t IsDesktopDepth(int32_t bits) { return GetDesktopBitsPerPixel() == bits ? 1 : 0; }

int32_t GetDesktopBitsPerPixel() { return platform::DesktopBitsPerPixel(); }
