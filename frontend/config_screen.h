// The configuration sub-screen (least version until the configuration screen is built: it closes
// on its first step).
#pragma once

#include <cstdint>

namespace platform {
struct Surface;
}

void OpenConfigScreen();
// -1 while the screen is open, anything else when it has closed.
int32_t ConfigScreen();
void DrawConfigScreen(platform::Surface* surface);
// Non-zero while the screen under the open sub-screen must still be drawn.
int32_t IsSubScreenBackdropShown();
