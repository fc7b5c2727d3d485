/*
 * Creates and frees the screen's surfaces, works out the 16-bit pixel layout, and offers locking,
 * filling, blitting and presenting on top of the platform layer. InitDisplay drops an earlier set
 * of surfaces, makes a new one and then fills PixelFormat, which the colour conversions depend on.
 * The global surface pointers only refer to surfaces; ownership lies in g_owned_surfaces, so a
 * surface is freed by removing it from that list. Locks, unlocks, RGB fills and presents share one
 * retry rule, which can restore all the screen surfaces in the middle of a call.
 */
#include "engine/display.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/debug_messages.h"
#include "core/game_text.h"
#include "core/state_registry.h"
#include "platform/message_box.h"

// All zero until ReadPixelFormat fills it; a colour converted earlier would have its channels laid
// over each other at bit 0.
PixelFormatRecord PixelFormat{};
uint32_t FullScreen = 1;
int32_t ScreenWidth = 640;
int32_t ScreenHeight = 480;
int32_t ScreenBitsPerPixel = 16;

Surface* PrimarySurface = nullptr;
Surface* DrawSurface = nullptr;
Surface* VideoBackSurface = nullptr;
Surface* SystemBackSurface = nullptr;
Surface* WorkSurface = nullptr;
WindowHandle MainWindow = nullptr;

namespace {

// True from the moment InitDisplay starts creating surfaces, so that ReleaseDisplay also cleans up
// after a failed start.
bool g_display_open = false;
// Every surface made here lives in this list until it is freed.
std::vector<std::unique_ptr<Surface>> g_owned_surfaces;
[[maybe_unused]] const bool kStateListed =
    ListProgramState(DrawSurface, FullScreen, MainWindow, PixelFormat, PrimarySurface,
                     ScreenBitsPerPixel, ScreenHeight, ScreenWidth, SystemBackSurface,
                     VideoBackSurface, WorkSurface, g_display_open, g_owned_surfaces);

std::vector<std::unique_ptr<Surface>>& OwnedSurfaces() { return g_owned_surfaces; }

// Destroys the surface by erasing its owner from the list and nulls the pointer it was given.
// Other copies of that pointer are left dangling.
void FreeSurface(Surface*& surface) {
  if (!surface) return;
  auto& owned = OwnedSurfaces();
  // The predicate reads the pointer by reference, so it may be nulled only after the erase.
  std::erase_if(owned, [&](const std::unique_ptr<Surface>& s) { return s.get() == surface; });
  surface = nullptr;
}

platform::PixelLayout DisplayLayout() { return platform::CurrentBackend().layout; }

// Unlike CreateOffscreenSurface, this neither clears the surface nor gives it a colour key.
Surface* CreateScreenSurface() {
  auto s = platform::CreateSurface(ScreenWidth, ScreenHeight, DisplayLayout());
  if (!s) return nullptr;
  Surface* raw = s.get();
  OwnedSurfaces().push_back(std::move(s));
  return raw;
}

// The retry rule of lock, unlock and the RGB fill: restore a lost surface and try again,
// try again on anything else, but only so often.
template <typename Operation>
int32_t WithRestoreRetry(Operation op, bool return_still_drawing) {
  int32_t result = platform::kSurfaceFailed;
  for (int attempt = 0; attempt < kSurfaceRetryLimit; ++attempt) {
    result = op();
    // A missing surface will not appear by trying again, so it ends the loop just as success does.
    if (result == platform::kSurfaceOk || result == platform::kSurfaceMissing) return result;
    if (result == platform::kSurfaceLost) {
      // A successful restore leads to the next attempt and counts against the limit. A failed one
      // ends the call with the restore's own code.
      int32_t restored = RestoreSurfaces();
      if (restored != 0) return restored;
    } else if (result == platform::kSurfaceStillDrawing && return_still_drawing) {
      return result;
    }
  }
  return result;
}

}  // namespace

// Blue is not shifted, so the layout must keep it in the lowest bits. In 5-6-5, the colour (255,
// 128, 8) becomes 31 << 11 | 32 << 5 | 1 = 0xFC01.
uint16_t MakeColour16(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(((r >> PixelFormat.RedLoss) << PixelFormat.RedPos) |
                               ((g >> PixelFormat.GreenLoss) << PixelFormat.GreenPos) |
                               (b >> PixelFormat.BlueLoss));
}

void SetPixelFormatFor(platform::PixelLayout layout) {
  // The surface serves only to carry the layout and is gone on return. If it cannot be created,
  // PixelFormat stays as it was.
  auto surface = platform::CreateSurface(1, 1, layout);
  ReadPixelFormat(surface.get());
}

// Returns 0 only for a null surface. At any depth other than 16 it reports success and leaves
// PixelFormat alone.
int32_t ReadPixelFormat(Surface* surface) {
  if (ScreenBitsPerPixel != 16) return 1;
  if (!surface) return 0;
  platform::ChannelMasks masks = platform::MasksOf(surface->layout);
  // Counts the zero bits below the mask: 0xF800 gives 11, and an empty mask gives 16.
  auto position = [](uint16_t mask) {
    uint8_t pos = 0;
    while (pos < 16 && !(mask & (1u << pos))) ++pos;
    return pos;
  };
  PixelFormat.RedPos = position(masks.red);
  PixelFormat.GreenPos = position(masks.green);
  PixelFormat.BluePos = position(masks.blue);
  PixelFormat.RedMax = static_cast<uint8_t>(masks.red >> PixelFormat.RedPos);
  PixelFormat.GreenMax = static_cast<uint8_t>(masks.green >> PixelFormat.GreenPos);
  PixelFormat.BlueMax = static_cast<uint8_t>(masks.blue >> PixelFormat.BluePos);
  // The loss is the number of low bits an 8-bit channel gives up: 3 for a 5-bit channel with
  // maximum 31, otherwise 2 as for 6 bits.
  PixelFormat.RedLoss = PixelFormat.RedMax == 31 ? 3 : 2;
  PixelFormat.GreenLoss = PixelFormat.GreenMax == 31 ? 3 : 2;
  PixelFormat.BlueLoss = PixelFormat.BlueMax == 31 ? 3 : 2;
  // The masks are rebuilt from the positions, which relies on blue lying lowest, green above it
  // and red on top. For 5-6-5, positions 5 and 11 give 0x001F, 0x07E0 and 0xF800.
  PixelFormat.BlueMask = static_cast<uint16_t>((1u << PixelFormat.GreenPos) - 1);
  PixelFormat.GreenMask =
      static_cast<uint16_t>(((1u << PixelFormat.RedPos) - 1) & ~PixelFormat.BlueMask);
  uint16_t red = static_cast<uint16_t>(0xFFFFu & ~((1u << PixelFormat.RedPos) - 1));
  // Five bits of green mean a 5-5-5 layout whose top bit belongs to no channel: red at position 10
  // gives 0xFC00, cut here to 0x7C00.
  if (PixelFormat.GreenLoss == 3) red &= 0x7FFF;
  PixelFormat.RedMask = red;
  return 1;
}

// The capability bits are ignored. The new surface is filled with 0 and keyed on 0, so a keyed
// blit from it copies nothing until something is drawn. The list owns it until
// FreeOffscreenSurface.
Surface* CreateOffscreenSurface(int32_t width, int32_t height, uint32_t) {
  auto s = platform::CreateSurface(width, height, DisplayLayout());
  if (!s) {
    DebugMessage("製作ＳＵＲＦＡＣＥ失敗");
    return nullptr;
  }
  Surface* raw = s.get();
  OwnedSurfaces().push_back(std::move(s));
  ClearSurface(raw);
  SetColorKey(raw, 0);
  return raw;
}

// The pointer arrives by value, so the caller's own copy is not nulled and must not be used again.
void FreeOffscreenSurface(Surface* surface) { FreeSurface(surface); }

uintptr_t InitDisplay(WindowHandle) {
  // Without this, a second call would overwrite the global pointers while the old surfaces stayed
  // in the list.
  ReleaseDisplay();
  // A window shares the desktop's colour depth; when that differs from the game's, the player is
  // told and full screen is used instead.
  if (FullScreen == 0 && platform::DesktopBitsPerPixel() != ScreenBitsPerPixel) {
    ShowGameMessageBox(ToBig5("情報"), ToBig5("無法執行重疊視窗模式\n改採用全螢幕模式執行"));
    FullScreen = 1;
  }
  g_display_open = true;
  platform::SetWindowFullScreen(FullScreen != 0);
  PrimarySurface = CreateScreenSurface();
  if (FullScreen) {
    SetColorKey(PrimarySurface, 0);
    DrawSurface = CreateScreenSurface();  // the back buffer of the flipping chain
    VideoBackSurface = CreateOffscreenSurface(ScreenWidth, ScreenHeight, kSurfaceCapsOffscreen);
    SystemBackSurface = CreateOffscreenSurface(
        ScreenWidth, ScreenHeight, kSurfaceCapsOffscreen | kSurfaceCapsSystemMemory);
    WorkSurface = CreateOffscreenSurface(ScreenWidth, ScreenHeight,
                                         kSurfaceCapsOffscreen | kSurfaceCapsSystemMemory);
    // The first clear gives PresentFrame a black picture to show; the second makes the draw
    // surface black again, whatever presenting left in it.
    ClearSurface(DrawSurface);
    PresentFrame(nullptr, DrawSurface);
    ClearSurface(DrawSurface);
  } else {
    DrawSurface = CreateOffscreenSurface(ScreenWidth, ScreenHeight,
                                         kSurfaceCapsOffscreen | kSurfaceCapsSystemMemory);
    VideoBackSurface = CreateOffscreenSurface(ScreenWidth, ScreenHeight, kSurfaceCapsOffscreen);
    SystemBackSurface = CreateOffscreenSurface(
        ScreenWidth, ScreenHeight, kSurfaceCapsOffscreen | kSurfaceCapsSystemMemory);
    WorkSurface = CreateOffscreenSurface(ScreenWidth, ScreenHeight,
                                         kSurfaceCapsOffscreen | kSurfaceCapsSystemMemory);
  }
  // A draw surface that could not be created is null and makes ReadPixelFormat return 0, so the
  // surfaces made so far are released again.
  if (ScreenBitsPerPixel == 16 && ReadPixelFormat(DrawSurface) != 1) {
    ReleaseDisplay();
    return 0;
  }
  return 1;
}

// Frees the five screen surfaces only; others made with CreateOffscreenSurface stay with their
// callers. Without an open display it does nothing, so repeated calls are harmless.
void ReleaseDisplay() {
  if (!g_display_open) return;
  FreeSurface(SystemBackSurface);
  FreeSurface(VideoBackSurface);
  FreeSurface(WorkSurface);
  FreeSurface(DrawSurface);
  FreeSurface(PrimarySurface);
  g_display_open = false;
}

int32_t RestoreSurfaces() {
  // The primary and draw surfaces come first, and a failure of either ends the call before the
  // off-screen ones are tried.
  int32_t result = platform::SurfaceRestore(PrimarySurface);
  if (result != 0) return result;
  result = platform::SurfaceRestore(DrawSurface);
  if (result != 0) return result;
  // The three off-screen surfaces are all tried; a missing one is no failure of the others.
  auto restore = [](Surface* s) { return s ? platform::SurfaceRestore(s) : 0; };
  // The bitwise OR does not short-circuit, which is what lets all three run. Test the result only
  // against 0, as two different error codes would merge into one value.
  return restore(WorkSurface) | restore(VideoBackSurface) | restore(SystemBackSurface);
}

// The descriptor is reset first, and width and height are filled in only when the lock succeeds.
// The pitch is in bytes, so code that steps through 16-bit pixels has to halve it. A successful
// lock is to be paired with UnlockSurface.
int32_t LockSurface(Surface* surface, SurfaceDesc* desc) {
  if (!surface || !desc) return platform::kSurfaceMissing;
  *desc = SurfaceDesc{};
  return WithRestoreRetry(
      [&] {
        int32_t r = platform::SurfaceLock(surface, &desc->pixels, &desc->pitch);
        if (r == 0) {
          desc->width = surface->width;
          desc->height = surface->height;
        }
        return r;
      },
      false);
}

int32_t LockSurfaceAlt(Surface* surface, SurfaceDesc* desc) { return LockSurface(surface, desc); }

int32_t UnlockSurface(Surface* surface) {
  if (!surface) return platform::kSurfaceMissing;
  return WithRestoreRetry([&] { return platform::SurfaceUnlock(surface); }, false);
}

int32_t ClearSurface(Surface* surface) {
  if (!surface) return platform::kSurfaceMissing;
  // One attempt only: a lost surface is reported to the caller and not restored here.
  return platform::SurfaceFill(surface, 0, 0, surface->width, surface->height, 0);
}

namespace {
// Cuts the rectangle to the surface in place. On a 640-wide surface, x = -10 with w = 30 becomes x
// = 0, w = 20, and x = 700 with w = 50 becomes x = 640, w = 0. The results always fit 32 bits
// again.
void ClipFill(const Surface* s, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
  // In 64 bits: a far-off rectangle from a script must not overflow on its way to the edge.
  int64_t right = int64_t{x} + w, bottom = int64_t{y} + h;
  int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  right = std::min<int64_t>(right, s->width);
  bottom = std::min<int64_t>(bottom, s->height);
  x = static_cast<int32_t>(std::min<int64_t>(left, s->width));
  y = static_cast<int32_t>(std::min<int64_t>(top, s->height));
  w = static_cast<int32_t>(std::max<int64_t>(right - left, 0));
  h = static_cast<int32_t>(std::max<int64_t>(bottom - top, 0));
}
}  // namespace

// Takes a colour already in the screen's format and, unlike FillRectRGB, tries the fill once.
int32_t FillRectRaw(Surface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                    uint16_t colour) {
  if (!surface) return platform::kSurfaceMissing;
  ClipFill(surface, x, y, width, height);
  return platform::SurfaceFill(surface, x, y, width, height, colour);
}

int32_t FillRectRGB(Surface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                    int32_t r, int32_t g, int32_t b) {
  if (!surface) return platform::kSurfaceMissing;
  ClipFill(surface, x, y, width, height);
  // Each channel is narrowed to its low 8 bits, so 256 wraps to 0 and is not held at 255.
  uint16_t colour = MakeColour16(static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                 static_cast<uint8_t>(b));
  return WithRestoreRetry(
      [&] { return platform::SurfaceFill(surface, x, y, width, height, colour); }, false);
}

// The key is a raw 16-bit pixel value, compared in the surface's own format, not an RGB colour.
int32_t SetColorKey(Surface* surface, uint16_t key) {
  if (!surface) return platform::kSurfaceMissing;
  surface->colour_key = key;
  surface->has_colour_key = true;
  return platform::kSurfaceOk;
}

int32_t BltFastClipped(Surface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                       Surface* src, int32_t src_x, int32_t src_y, int32_t use_colour_key,
                       const Rect* clip) {
  if (!dst || !src) return platform::kSurfaceMissing;
  // Without a clip the whole destination is the limit; a given clip is used as it stands.
  Rect c = clip ? *clip : Rect{0, 0, dst->width, dst->height};
  // Clipped in 64 bits, so that no position or size overflows on the way.
  int64_t bx = x, by = y, bw = width, bh = height, sx = src_x, sy = src_y;
  if (bx + bw < c.left || bx > c.right || by + bh < c.top || by > c.bottom)
    return platform::kSurfaceOk;
  // Cutting the left or top edge moves the source along by the same amount, so the visible part
  // does not shift: x = -5, width 20 and src_x 100 against a left edge of 0 become x = 0, width 15
  // and src_x 105. The position must change last, as the other two steps use its old value.
  if (bx < c.left) {
    bw -= c.left - bx;
    sx += c.left - bx;
    bx = c.left;
  }
  if (by < c.top) {
    bh -= c.top - by;
    sy += c.top - by;
    by = c.top;
  }
  if (bx + bw > c.right) bw = c.right - bx;
  if (by + bh > c.bottom) bh = c.bottom - by;
  // Rectangles that only touch an edge of the clip pass the first test and end here with nothing
  // left to copy.
  if (bw <= 0 || bh <= 0) return platform::kSurfaceOk;
  // A rectangle beyond any surface's reach is refused as the blit itself would refuse it.
  if (bw > INT32_MAX || bh > INT32_MAX || sx < INT32_MIN || sy < INT32_MIN ||
      sx + bw > INT32_MAX || sy + bh > INT32_MAX)
    return platform::kSurfaceFailed;
  int32_t result = platform::kSurfaceFailed;
  for (int attempt = 0; attempt < kSurfaceRetryLimit; ++attempt) {
    result = platform::SurfaceBlitFast(
        dst, static_cast<int32_t>(bx), static_cast<int32_t>(by), src, static_cast<int32_t>(sx),
        static_cast<int32_t>(sy), static_cast<int32_t>(bw), static_cast<int32_t>(bh),
        use_colour_key != 0);
    // Unlike WithRestoreRetry, the blit is not repeated after a restore; the caller receives the
    // restore's result.
    if (result == platform::kSurfaceLost) return RestoreSurfaces();
    if (result != platform::kSurfaceStillDrawing) return result;
  }
  return result;
}

// In full screen a surface that is still drawing is reported at once instead of being tried again,
// so the caller does not wait; in a window it is retried up to the limit.
int32_t PresentFrame(WindowHandle, Surface* surface) {
  // Full screen shows the back buffer; a window shows the surface it is given.
  Surface* shown = FullScreen ? DrawSurface : surface;
  if (!shown) return platform::kSurfaceMissing;
  // The flip and the window blit both go through the primary surface, which may be lost too.
  return WithRestoreRetry([&] { return platform::PresentSurface(shown, PrimarySurface); },
                          FullScreen != 0);
}
