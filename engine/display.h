// The 640x480 16-bit display: its five surfaces, the screen's pixel format and the small
// surface services (lock, fills, colour key, clipped fast blit, presenting a frame).
#pragma once

#include <cstdint>

#include "platform/video.h"

using Surface = platform::Surface;

// A rectangle with exclusive right and bottom edges.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The view window that the field, the dungeon and the menus over them draw into: 576x448
// pixels of the 640x480 screen, 32 in from the left and 16 down from the top.
constexpr int32_t kFieldViewLeft = 32, kFieldViewTop = 16;
constexpr int32_t kFieldViewWidth = 576, kFieldViewHeight = 448;
constexpr int32_t kFieldViewRight = kFieldViewLeft + kFieldViewWidth;
constexpr int32_t kFieldViewBottom = kFieldViewTop + kFieldViewHeight;
constexpr Rect kFieldViewRect{kFieldViewLeft, kFieldViewTop, kFieldViewRight, kFieldViewBottom};

// What a lock hands out: the first pixel, the pitch in bytes and the size.
struct SurfaceDesc {
  uint16_t* pixels = nullptr;
  int32_t pitch = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The screen's 16-bit layout, read from the draw surface at start.
struct PixelFormatRecord {
  uint8_t BlueMax, GreenMax, RedMax;
  uint8_t BlueLoss, GreenLoss, RedLoss;
  uint8_t BluePos, GreenPos, RedPos;
  uint16_t RedMask, GreenMask, BlueMask;
};
extern PixelFormatRecord PixelFormat;

// The display request that the program entry sets before InitDisplay.
extern uint32_t FullScreen;
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern int32_t ScreenBitsPerPixel;

extern Surface* PrimarySurface;
extern Surface* DrawSurface;
extern Surface* VideoBackSurface;
extern Surface* SystemBackSurface;
extern Surface* WorkSurface;

// How often a lock, unlock, fill or present tries again on an error before returning it.
constexpr int kSurfaceRetryLimit = 16;

using WindowHandle = void*;
// The game's one window: null until the program creates it, and again once it is destroyed.
extern WindowHandle MainWindow;

// Returns non-zero when the display is ready, 0 when a step failed.
uintptr_t InitDisplay(WindowHandle window);
void ReleaseDisplay();
int32_t RestoreSurfaces();
int32_t LockSurface(Surface* surface, SurfaceDesc* desc);
int32_t LockSurfaceAlt(Surface* surface, SurfaceDesc* desc);
int32_t UnlockSurface(Surface* surface);
int32_t ReadPixelFormat(Surface* surface);
// Fills PixelFormat for a layout directly (tests, tools and the picture loaders' callers).
void SetPixelFormatFor(platform::PixelLayout layout);
Surface* CreateOffscreenSurface(int32_t width, int32_t height, uint32_t caps);
void FreeOffscreenSurface(Surface* surface);
int32_t ClearSurface(Surface* surface);
int32_t FillRectRaw(Surface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                    uint16_t colour);
int32_t FillRectRGB(Surface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                    int32_t r, int32_t g, int32_t b);
int32_t SetColorKey(Surface* surface, uint16_t key);
int32_t BltFastClipped(Surface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                       Surface* src, int32_t src_x, int32_t src_y, int32_t use_colour_key,
                       const Rect* clip);
int32_t PresentFrame(WindowHandle window, Surface* surface);

// An 8-bit colour in the screen's format.
uint16_t MakeColour16(uint8_t r, uint8_t g, uint8_t b);

// Capability bits of CreateOffscreenSurface (kept for the callers; memory placement is moot here).
constexpr uint32_t kSurfaceCapsOffscreen = 0x40;
constexpr uint32_t kSurfaceCapsSystemMemory = 0x800;
