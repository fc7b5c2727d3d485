#include "frontend/title_screen.h"

#include "engine/display.h"
#include "platform/clock.h"
#include "platform/events.h"

namespace {
uint32_t g_next_title_tick = 0;
}  // namespace

int32_t UpdateTitle() {
  uint32_t now = platform::NowMs();
  if (!platform::TimeReached(now, g_next_title_tick)) {
    platform::WakeAt(g_next_title_tick);  // the game sleeps until the tick is due
    return -1;
  }
  g_next_title_tick = now + 33;
  platform::WakeAt(g_next_title_tick);
  ClearSurface(SystemBackSurface);
  BltFastClipped(DrawSurface, 0, 0, 640, 480, SystemBackSurface, 0, 0, 0, nullptr);
  PresentFrame(MainWindow, DrawSurface);
  return -1;
}
