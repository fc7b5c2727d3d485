/*
 * Hands script values on to the map view, the weather and the life bar, keeping no state of its
 * own.
 */
#include "world/screen_effect_commands.h"

#include "core/game_observer.h"
#include "engine/raster_rects.h"
#include "party/life_bar_link.h"
#include "world/field_map_loader.h"
#include "world/map_view.h"

void ShakeScreenCmd(int32_t mode, int32_t wave, int32_t speed, int32_t percent) {
  SetScreenShake(mode, wave, speed, percent);
}
void StartFieldTintFadeCmd(int32_t r, int32_t g, int32_t b, int32_t frames, int32_t flag) {
  // Colours and frame count are cut to their low byte: 256 becomes 0, 300 frames become 44, and -1
  // becomes 255. The flag passes through whole.
  StartFieldTintFade(r & 255, g & 255, b & 255, frames & 255, flag);
}
int32_t IsFieldTintFadingCmd() {
  NotifyObserver(__func__, {});
  return IsFieldTintFading();
}
void SetFieldPaletteLevelCmd(int32_t level) {
  NotifyObserver(__func__, {level});
  SetFieldPaletteLevel(level);
}

void SetLifeBarVisibleCmd(int32_t flag) {
  LifeBarSetVisible(flag);
}

void SetFieldEffect(int32_t n) {
  // A number outside 0-3 leaves the current weather as it is.
  switch (n) {
    case 0:
      StopWeather();
      break;
    case 1:
      StartWeather(2);
      break;
    case 2:
      StartWeather(1);
      break;
    case 3:
      StartWeather(3);
      break;
    default:
      break;
  }
}
