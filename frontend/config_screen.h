// The configuration screen: effects, frame skipping, message and key wait, voice, music, the
// input mode and the key layout of either mode, with defaults, OK and cancel. It edits working
// copies of the settings; OK writes them back, saves and applies them, cancel drops them. It runs
// as a title sub-screen and during play (the field's F3, the menu's settings window).
#pragma once

#include <array>
#include <cstdint>


namespace platform {
struct Surface;
}

// Grid cursor indices of the buttons and of the layout lines.
constexpr int32_t kConfigKeyLayout = 21, kConfigPadLayout = 22;
constexpr int32_t kConfigDefaults = 24, kConfigOk = 25, kConfigCancel = 26;

struct PictureRect {
  int32_t x, y, w, h;
};

// Source rectangles in "config01.bmp" of the key pictures of the layout panels, by panel row x 3
// + layout.
extern const std::array<PictureRect, 33> KeyLayoutCells;
extern const std::array<PictureRect, 24> PadLayoutCells;

void OpenConfigScreen();
// -1 while the screen runs (and at once when it is not the open sub-screen), 0 on the tick it
// has closed.
int32_t ConfigScreen();
// Draws the screen over what the surface holds (play modes): lock, draw, unlock.
void DrawConfigScreen(platform::Surface* surface);
// Draws the screen on the front-end stage's canvas (the title).
void DrawConfigScreenOnStage();
// Non-zero while the screen under the open sub-screen must still be drawn.
int32_t IsSubScreenBackdropShown();

// OK puts the settings into effect through the function the program installs at start (saving
// them, music, cursor and key layout); without one they are only saved.
void SetSettingsApplier(void (*apply)());
