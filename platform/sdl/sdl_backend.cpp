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
#include "platform/sdl/window_scaler.h"
#include "platform/text.h"

namespace platform::sdl {
namespace {

struct Video {
  bool initialised = false;
  SDL_Window* window = nullptr;
  // The frame widened to 32 bits, for a screen whose pixels are not 0x00RRGGBB words: SDL then
  // converts and scales it into the window.
  SDL_Surface* staging = nullptr;
  // The frame last shown, and whether the window needs it shown again (uncovered, resized).
  std::vector<uint16_t> shown;
  bool must_show = true;
  bool shift_at_start = false;
  // The idle pass has just read the display connection (its wait ends on an event or its time).
  bool just_pumped = false;
};
Video g;

bool InitVideo() {
  if (g.initialised) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "vostrim: no display: %s\n", SDL_GetError());
    return false;
  }
  g.initialised = true;
  // On X11 the window's pixels are the server's shared image, filled by our own conversion.
  // SDL's default would put a 3D renderer behind the window instead, which with a software
  // OpenGL costs several times the game's whole drawing. Elsewhere (Wayland) SDL has no such
  // image and keeps its own way.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return true;
}

void DestroyStaging() {
  if (g.staging) SDL_FreeSurface(g.staging);
  g.staging = nullptr;
  g.must_show = true;
}

Letterbox WindowLetterbox() {
  int w = 640, h = 480;
  if (g.window) SDL_GetWindowSize(g.window, &w, &h);
  return LetterboxIn(w, h);
}

// Window coordinates to game coordinates (rounded down, so a point left of or above the
// picture is negative).
int ToGame(int v, int offset, int scale) {
  const int d = v - offset;
  return d >= 0 ? d / scale : -((-d + scale - 1) / scale);
}

void SetMouseFromWindow(int x, int y) {
  const Letterbox box = WindowLetterbox();
  SetMousePosition(ToGame(x, box.x, box.scale), ToGame(y, box.y, box.scale));
}

bool TakesArgbWords(const SDL_Surface* s) {
  return s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000u &&
         s->format->Gmask == 0x0000FF00u && s->format->Bmask == 0x000000FFu;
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
  DestroyStaging();
  if (g.window) SDL_DestroyWindow(g.window);
  g.window = nullptr;
}

bool WindowIsOpen() { return g.window != nullptr; }

void SetWindowFullScreen(bool full_screen) {
  if (!g.window) return;
  if (full_screen) {
    // The full-screen request is the window manager's to carry out; without one (a bare X
    // server) nobody does, yet SDL takes the window for the display's size from then on, so
    // the picture, centred for the display, would land off the real window. Laid over the
    // display first, the window has that size either way.
    SDL_Rect display;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(g.window), &display) == 0) {
      SDL_SetWindowPosition(g.window, display.x, display.y);
      SDL_SetWindowSize(g.window, display.w, display.h);
    }
    SDL_SetWindowFullscreen(g.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(g.window, 0);
    SDL_SetWindowSize(g.window, 640, 480);
    SDL_SetWindowBordered(g.window, SDL_TRUE);
    // The window's outer corner at the screen's top left: SDL places the picture area, so the
    // frame's title bar and left edge go before it (none without a window manager).
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(g.window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
    SDL_SetWindowPosition(g.window, left, top);
  }
}

void SetSystemCursorVisible(bool visible) {
  if (InitVideo()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

namespace {

// Shows picture rows [first, end) of the frame: widened and scaled whole-number times into the
// middle of the window in one pass of our own; only those rows reach the screen.
int32_t UploadRows(const Surface& frame, int first, int end) {
  if (!g.window) return kSurfaceFailed;
  SDL_Surface* window = SDL_GetWindowSurface(g.window);
  if (!window) return kSurfaceFailed;
  const Letterbox box = LetterboxIn(window->w, window->h);
  const bool exact = box.scale == 1 && window->w == 640 && window->h == 480;
  SDL_Rect band{0, box.y + first * box.scale, window->w, (end - first) * box.scale};
  if (!exact && g.must_show) band = SDL_Rect{0, 0, window->w, window->h};
  if (!TakesArgbWords(window)) {
    // A screen of another layout: the frame is widened into a picture of its own, which SDL
    // converts and scales as a whole.
    if (!g.staging) {
      g.staging = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!g.staging) return kSurfaceFailed;
      SDL_SetSurfaceBlendMode(g.staging, SDL_BLENDMODE_NONE);
    }
    ConvertFrameToArgb8888(frame, static_cast<uint32_t*>(g.staging->pixels), g.staging->pitch / 4);
    SDL_Rect to{box.x, box.y, 640 * box.scale, 480 * box.scale};
    if (!exact && g.must_show) SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
    if (SDL_BlitScaled(g.staging, nullptr, window, &to) != 0) return kSurfaceFailed;
    return SDL_UpdateWindowSurface(g.window) == 0 ? kSurfaceOk : kSurfaceFailed;
  }
  if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) return kSurfaceFailed;
  // The window's pixels are new after a resize: the bands beside the picture are black.
  if (!exact && g.must_show)
    SDL_memset(window->pixels, 0, static_cast<size_t>(window->h) * window->pitch);
  ScaleFrameRows(frame, first, end,
                 WindowPixels{static_cast<uint32_t*>(window->pixels), window->pitch / 4, window->w,
                              window->h},
                 box);
  if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
  return SDL_UpdateWindowSurfaceRects(g.window, &band, 1) == 0 ? kSurfaceOk : kSurfaceFailed;
}

}  // namespace

int32_t UploadFrame(const Surface& frame) { return UploadRows(frame, 0, 480); }

int32_t Present(const Surface& frame) {
  // Only the rows that differ from the frame on the screen are shown: on a still picture (the
  // title, a paused scene) nothing is, and a blinking cursor costs its own rows.
  const size_t pitch = static_cast<size_t>(frame.pitch_pixels);
  const size_t n = pitch * 480;
  if (frame.pixels.size() < n || frame.width < 640) return UploadFrame(frame);
  int first = 0, end = 480;
  if (!g.must_show && g.shown.size() == n) {
    const uint16_t* now = frame.pixels.data();
    const uint16_t* was = g.shown.data();
    auto same = [&](int y) { return std::memcmp(now + y * pitch, was + y * pitch, 640 * 2) == 0; };
    while (first < 480 && same(first)) ++first;
    if (first == 480) return kSurfaceOk;
    while (end > first && same(end - 1)) --end;
  }
  if (int32_t r = UploadRows(frame, first, end)) return r;
  g.shown.resize(n);
  std::memcpy(g.shown.data() + first * pitch, frame.pixels.data() + first * pitch,
              (end - first) * pitch * 2);
  g.must_show = false;
  return kSurfaceOk;
}

void WarpMouse(int x, int y) {
  if (!g.window) return;
  const Letterbox box = WindowLetterbox();
  SDL_WarpMouseInWindow(g.window, box.x + x * box.scale, box.y + y * box.scale);
}

namespace {

// Whether SDL's queue holds an event (SDL's own marker of an ended poll cycle is none).
bool QueueHoldsEvents() { return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE; }

}  // namespace

bool PollEvent(Event& event) {
  SDL_Event e;
  // The idle pass's wait leaves SDL's end-of-cycle marker queued, and a poll that meets it ends
  // there, ahead of events queued behind it: poll on while events wait.
  while (SDL_PollEvent(&e) || (QueueHoldsEvents() && SDL_PollEvent(&e))) {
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
        SetMouseFromWindow(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                     : e.button.button == SDL_BUTTON_RIGHT ? 1
                     : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                            : -1;
        SetMouseFromWindow(e.button.x, e.button.y);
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
  // Right after the idle pass's wait the connection has just been read: a second read would cost
  // its system calls every tick for nothing.
  if (!g.just_pumped) SDL_PumpEvents();
  g.just_pumped = false;
  return QueueHoldsEvents();
}

void IdlePass(int ms) {
  if (!g.initialised) return;
  if (ms <= 0)
    SDL_PumpEvents();
  else
    SDL_WaitEventTimeout(nullptr, ms);
  g.just_pumped = true;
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
