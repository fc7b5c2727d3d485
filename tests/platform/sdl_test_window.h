// The SDL backend's window for the tests that drive it: on the display in DISPLAY (an X server,
// Xvfb included) or, without one, on SDL's offscreen video driver, with plain memory frames
// (the GL drivers behind the accelerated paths leak at exit, which the sanitizer build would
// report).
#pragma once

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/backend.h"
#include "platform/video.h"

// The game's window, or null when no SDL video driver opens one.
inline SDL_Window* OpenSdlTestWindow(const char* title) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_RENDER_DRIVER", "software", 0);
  ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  platform::BackendOptions options;
  options.kind = platform::BackendKind::Sdl;
  platform::SelectBackend(options);
  if (!platform::OpenWindow(title)) return nullptr;
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
  return window;
}

// Back to the headless backend the other tests use.
inline void CloseSdlTestWindow() {
  platform::ShutdownBackend();
  platform::BackendOptions headless;
  headless.kind = platform::BackendKind::Headless;
  platform::SelectBackend(headless);
}
