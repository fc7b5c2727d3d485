// Which implementation of the platform services runs: a real SDL2 desktop, or the headless
// backend that tests and vostrim-run drive with a virtual clock and scripted input.
#pragma once

#include <cstdint>

namespace platform {

enum class BackendKind { Sdl, Headless };

enum class PixelLayout { Rgb565, Rgb555 };

struct BackendOptions {
  BackendKind kind = BackendKind::Sdl;
  PixelLayout layout = PixelLayout::Rgb565;
  int desktop_bits_per_pixel = 16;  // what the desktop-depth query answers (headless only)
  bool shift_held_at_start = false; // SHIFT down from the first moment (headless only)
  bool single_instance = true;      // a second copy of the game ends at once
};

// Chooses the backend once, before anything else of the platform is used.
void SelectBackend(const BackendOptions& options);
const BackendOptions& CurrentBackend();
inline bool IsHeadless() { return CurrentBackend().kind == BackendKind::Headless; }

// The backend the environment asks for: headless when VOSTRIM_HEADLESS=1, else SDL.
BackendOptions BackendFromEnvironment();

// Releases whatever the backend opened (window, audio device). Safe to call twice.
void ShutdownBackend();

}  // namespace platform
