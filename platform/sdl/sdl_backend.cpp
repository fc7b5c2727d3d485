#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

#include "platform/sdl/sdl_debug_dialog.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/text.h"

namespace platform::sdl {
namespace {

struct Video {
  bool initialised = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // The frame last shown, and whether the window needs it shown again (uncovered, resized).
  std::vector<uint16_t> shown;
  bool must_show = true;
  bool shift_at_start = false;
};

Video g;

bool InitVideo() {
  if (g.initialised) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "vostrim: no display: %s\n", SDL_GetError());
    return false;
  }
  g.initialised = true;
  return true;
}

void DestroyTexture() {
  if (g.texture) SDL_DestroyTexture(g.texture);
  g.texture = nullptr;
  g.must_show = true;
}

}  // namespace

bool OpenWindow(std::string_view title_big5) {
  if (g.window) return true;
  if (!InitVideo()) return false;
  std::string title = ToUtf8(title_big5, TextEncoding::Big5);
  g.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640,
                              480, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!g.window) {
    std::fprintf(stderr, "vostrim: cannot open the window: %s\n", SDL_GetError());
    return false;
  }
  g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_ACCELERATED);
  if (!g.renderer) g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_SOFTWARE);
  if (g.renderer) {
    SDL_RenderSetLogicalSize(g.renderer, 640, 480);
    SDL_RenderSetIntegerScale(g.renderer, SDL_TRUE);
    SDL_SetRenderDrawColor(g.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g.renderer);
    SDL_RenderPresent(g.renderer);
  }
  SDL_StartTextInput();
  SDL_RaiseWindow(g.window);
  // The keyboard state is only known once events have been pumped.
  SDL_PumpEvents();
  const char* windowed = std::getenv("VOSTRIM_WINDOWED");
  g.shift_at_start = (SDL_GetModState() & KMOD_SHIFT) != 0 ||
                     (windowed && std::strcmp(windowed, "1") == 0);
  return true;
}

void CloseWindow() {
  DestroyTexture();
  if (g.renderer) SDL_DestroyRenderer(g.renderer);
  if (g.window) SDL_DestroyWindow(g.window);
  g.renderer = nullptr;
  g.window = nullptr;
}

bool WindowIsOpen() { return g.window != nullptr; }

void SetWindowFullScreen(bool full_screen) {
  if (!g.window) return;
  if (full_screen) {
    SDL_SetWindowFullscreen(g.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(g.window, 0);
    SDL_SetWindowSize(g.window, 640, 480);
    SDL_SetWindowBordered(g.window, SDL_TRUE);
    SDL_SetWindowPosition(g.window, 0, 0);
  }
}

void SetSystemCursorVisible(bool visible) {
  if (InitVideo()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// The 32-bit format the frame is uploaded in: the window's own when it is one of the two that
// take 0xFFRRGGBB words as they are (a software renderer then copies rows without converting),
// else ARGB8888, which every accelerated renderer takes natively.
Uint32 UploadFormat() {
  const Uint32 window_format = g.window ? SDL_GetWindowPixelFormat(g.window) : 0;
  if (window_format == SDL_PIXELFORMAT_RGB888 || window_format == SDL_PIXELFORMAT_ARGB8888)
    return window_format;
  return SDL_PIXELFORMAT_ARGB8888;
}

int32_t UploadFrame(const Surface& frame) {
  if (!g.renderer) return kSurfaceFailed;
  if (!g.texture) {
    g.texture = SDL_CreateTexture(g.renderer, UploadFormat(), SDL_TEXTUREACCESS_STREAMING, 640, 480);
    if (!g.texture) return kSurfaceFailed;
    SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_NONE);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(g.texture, nullptr, &pixels, &pitch) != 0) return kSurfaceFailed;
  // Both pixel layouts are widened by our own code, once, into the texture.
  ConvertFrameToArgb8888(frame, static_cast<uint32_t*>(pixels), pitch / 4);
  SDL_UnlockTexture(g.texture);
  return kSurfaceOk;
}

int32_t Present(const Surface& frame) {
  // A frame that is the one on the screen already is not shown again: on a still picture (the
  // title, a paused scene) the game then costs next to nothing between ticks.
  const size_t n = static_cast<size_t>(frame.pitch_pixels) * 480;
  if (!g.must_show && g.texture && frame.pixels.size() >= n && g.shown.size() == n &&
      std::memcmp(g.shown.data(), frame.pixels.data(), n * 2) == 0)
    return kSurfaceOk;
  if (int32_t r = UploadFrame(frame)) return r;
  if (frame.pixels.size() >= n) g.shown.assign(frame.pixels.begin(), frame.pixels.begin() + static_cast<ptrdiff_t>(n));
  g.must_show = false;
  SDL_RenderClear(g.renderer);
  SDL_RenderCopy(g.renderer, g.texture, nullptr, nullptr);
  SDL_RenderPresent(g.renderer);
  return kSurfaceOk;
}

void WarpMouse(int x, int y) {
  if (!g.window) return;
  // Game coordinates to window coordinates through the letterboxed scale.
  int w = 0, h = 0;
  SDL_GetWindowSize(g.window, &w, &h);
  int scale = std::max(1, std::min(w / 640, h / 480));
  int ox = (w - 640 * scale) / 2, oy = (h - 480 * scale) / 2;
  SDL_WarpMouseInWindow(g.window, ox + x * scale, oy + y * scale);
}

bool PollEvent(Event& event) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (int taken = TakeDialogWindowEvent(e, event)) {  // the dialog window's own events
      if (taken == 2) return true;
      continue;
    }
    switch (e.type) {
      case SDL_QUIT:
        event = {EventKind::CloseRequested, 0};
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          event = {EventKind::CloseRequested, 0};
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED) {
          g.must_show = true;
          break;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          event = {EventKind::FocusGained, 0};
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Keys released while away would otherwise stay held.
          for (int i = 0; i < 256; ++i) SetKeyHeld(i, false);
          event = {EventKind::FocusLost, 0};
          return true;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        int code = PcScanCodeFromSdl(e.key.keysym.scancode);
        if (code < 0) break;
        bool down = e.type == SDL_KEYDOWN;
        SetKeyHeld(code, down);
        if (e.key.repeat) break;
        event = {down ? EventKind::KeyDown : EventKind::KeyUp, code};
        return true;
      }
      case SDL_TEXTINPUT: {
        // Only single-byte characters matter to the game (its typed words are letters).
        unsigned char c = static_cast<unsigned char>(e.text.text[0]);
        if (c != 0 && c < 0x80 && e.text.text[1] == 0) {
          event = {EventKind::Character, c};
          return true;
        }
        break;
      }
      case SDL_MOUSEMOTION:
        SetMousePosition(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                     : e.button.button == SDL_BUTTON_RIGHT ? 1
                     : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                            : -1;
        SetMousePosition(e.button.x, e.button.y);
        if (button >= 0) SetMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      default:
        break;
    }
  }
  return false;
}

bool EventPending() {
  SDL_PumpEvents();
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

void IdlePass(int ms) {
  if (!g.initialised) return;
  if (ms <= 0) {
    SDL_PumpEvents();
    return;
  }
  SDL_WaitEventTimeout(nullptr, ms);
}

bool ShiftHeldAtStart() { return g.shift_at_start; }

void ShowMessageBox(const std::string& caption_utf8, const std::string& text_utf8) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption_utf8.c_str(),
                               text_utf8.c_str(), g.window) != 0)
    std::fprintf(stderr, "%s: %s\n", caption_utf8.c_str(), text_utf8.c_str());
}

void Shutdown() {
  CloseDialogWindow();
  CloseJoystick();
  CloseWindow();
  if (g.initialised) SDL_Quit();
  g.initialised = false;
}

}  // namespace platform::sdl
