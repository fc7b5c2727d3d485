/*
 * Runs the travel map, on which the party picks a connected place and walks there. UpdateWorldMap
 * waits until a tick is due, reads input, lets WorldMapMain do the load, run or leave step, and
 * draws. While running, progress is 0 for a standing party, counts up during the walk and equals
 * kWorldMapWalkSteps on arrival. Arriving and cancelling both fade the screen to 0, after which
 * LeaveScreen sets up the transfer to the current location's field map. WorldMapState keeps all of
 * this between ticks.
 */
#include "modes/world_map_mode.h"

#include <algorithm>

#include "core/game_text.h"
#include "core/int_math.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/input.h"
#include "engine/pad_tests.h"
#include "engine/picture_draw.h"
#include "engine/raster_indexed.h"
#include "engine/software_cursor.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_draw.h"
#include "party/party_sprites.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "world/choice_list.h"
#include "world/field_state.h"
#include "world/transfers.h"
#include "world/world_map.h"

namespace {

constexpr const char* kArchive = "grpdata.pac";
constexpr std::array<int32_t, 12> kFunctionKeys = {kKeyF1, kKeyF2, kKeyF3, kKeyF4,
                                                   kKeyF5, kKeyF6, kKeyF7, kKeyF8,
                                                   kKeyF9, kKeyF10, kKeyF11, kKeyF12};

// The connection k of a location, or -1.
int32_t ConnectionOf(const WorldMapLocation& place, int32_t k) {
  // Both the index and the stored number are checked, so a caller can pass a list answer straight
  // in and has only to test for -1.
  if (k < 0 || k >= kWorldMapConnections) return -1;
  const int32_t n = place.connections[static_cast<size_t>(k)];
  return n >= 0 && n < kWorldMapLocationCount ? n : -1;
}

void LoadScreen() {
  WorldMapStateRecord& w = WorldMapState;
  w.tick_period = 33;
  LoadImage8FromPac(kArchive, "move00.bmp", &w.world_picture);
  LoadImage8FromPac(kArchive, "move01.bmp", &w.second_picture);
  w.back_surface_choice = 2;
  // The screen fades in by 8 a tick, taking 16 ticks to reach 128. The target must not be 0 here,
  // because RunScreen takes two zeros as the end of the screen.
  w.brightness = 0;
  w.target_brightness = 128;
  LoadMemberSpriteAt(0, 0);
  SPR_SetSpriteAnime2(0, 320, 240, 0, 0, 0);
  LoadDigitSheet();
  SetNumberFormat(10, 3, 0, 0);
  LoadWindowSheet();
  const WorldMapLocation& here = WorldMapLocationAt(w.current);
  for (int32_t k = 0; k < kWorldMapConnections; ++k) {
    const int32_t n = ConnectionOf(here, k);
    // Stopping at the first gap keeps bar k equal to connection k, which RunScreen relies on when
    // it looks up the answer. Skipping gaps instead would shift the later bars.
    if (n < 0) break;
    AddChoiceBar(ToBig5(WorldMapLocations[static_cast<size_t>(n)].name));
  }
  SPR_SetBright2(128, 128, 128);
  w.sub_state = kWorldMapRun;
}

void RunScreen() {
  WorldMapStateRecord& w = WorldMapState;
  if (w.brightness == 0 && w.target_brightness == 0) {
    w.sub_state = kWorldMapLeave;  // the leaving work is done on the next tick
    return;
  }
  // A place with no connections has no bars to wait for: cancelling must still be possible, or
  // the party could never leave it.
  const int32_t ready = StepChoices() || ChoiceList.count == 0;
  const int32_t chosen = ChoiceInput();
  // Both targets in use, 0 and 128, are multiples of 8, so the steps land on them exactly.
  if (w.brightness < w.target_brightness) w.brightness += 8;
  else if (w.brightness > w.target_brightness) w.brightness -= 8;

  const WorldMapLocation& a = WorldMapLocationAt(w.current);
  const WorldMapLocation& b = WorldMapLocationAt(w.destination);
  const int32_t p = w.progress;
  const int32_t q = kWorldMapWalkSteps - p;
  // A weighted mean of both places: with a.x 100 and b.x 200, half the steps give 150. Multiplying
  // before dividing keeps the fraction from being lost early.
  const int32_t x = (a.x * q + b.x * p) / kWorldMapWalkSteps + kWorldMapOriginX;
  const int32_t y = (a.y * q + b.y * p) / kWorldMapWalkSteps + kWorldMapOriginY;
  int32_t anime = 0;
  // Walking uses animation 8 plus the direction, and arriving drops the 8 to stand facing the same
  // way: 11 becomes 3. Repeating the remainder during the fade leaves 3 unchanged.
  if (p > 0 && p < kWorldMapWalkSteps) anime = 8 + Direction8(a.x, a.y, b.x, b.y);
  else if (p == kWorldMapWalkSteps) anime = w.last_anime % 8;
  w.last_anime = anime;
  SPR_SetSpriteAnimePos(0, x, y, anime);
  SPR_SetSpriteAnimeBright(0, static_cast<uint8_t>(std::clamp(w.brightness, 0, 255)));
  SPR_UpdateSpriteAnime();

  if (p > 0 && p < kWorldMapWalkSteps) {
    ++w.progress;
    return;
  }
  // Progress stays at its end value during the fade-out. Since both ends are now the same place,
  // the party is drawn on the same spot until LeaveScreen resets it.
  if (p == kWorldMapWalkSteps) {
    w.target_brightness = 0;
    w.current = w.destination;
    return;
  }
  if (!ready) return;
  // The bars stay up while a cancelled screen fades out, and a choice made then starts the
  // walk; the fade ending first leaves from where the party stands.
  if (chosen >= 0) {
    const int32_t n = ConnectionOf(a, chosen);
    // An answer without a valid connection is ignored and the party stays where it is.
    if (n >= 0) {
      w.destination = static_cast<int16_t>(n);
      w.progress = 1;
    }
  } else if (chosen < 0 && IsCancelPressed()) {
    w.target_brightness = 0;
    w.progress = 0;
  }
}

int32_t LeaveScreen() {
  WorldMapStateRecord& w = WorldMapState;
  FreeImageBuf(&w.world_picture);
  FreeImageBuf(&w.second_picture);
  SPR_FreeSpriteAnime(0);
  SPR_FreeAnime(0, 0);
  FreeDigitSheet();
  FreeWindowSheet();
  // A cancelled list is still up; it must not follow the party onto the field map.
  CloseChoices();
  const WorldMapLocation& here = WorldMapLocationAt(w.current);
  // After a cancel, current is still the place the party started from, so it arrives there again.
  SetTransferToMap(2, 0, 0, here.map, here.arrival_x, here.arrival_y, here.direction);
  w.progress = 0;
  w.destination = 0;
  // The next visit has to load everything again. DrawScreen still runs on this tick, and its test
  // for the run step keeps it from the pictures and digits just freed.
  w.sub_state = kWorldMapLoad;
  return 4;
}

void DrawScreen() {
  WorldMapStateRecord& w = WorldMapState;
  w.back_surface = w.back_surface_choice == 1 ? VideoBackSurface : SystemBackSurface;
  Surface* target = w.back_surface;
  SPR_SetTargetSurface(target);
  SPR_SetClipRect(kWorldMapOriginX, kWorldMapOriginY, kWorldMapOriginX + kWorldMapViewWidth,
                  kWorldMapOriginY + kWorldMapViewHeight);
  if (w.sub_state == kWorldMapRun && target) {
    SurfaceDesc desc;
    // Drawing straight into the pixels needs the lock, which is released before the sprites and
    // choices are drawn.
    if (LockSurface(target, &desc) == 0) {
      // The screen-memory drawers assume a whole 640x480 picture (pitch in bytes).
      const bool whole_screen = desc.pixels && desc.pitch == 640 * 2 && desc.height >= 480;
      if (whole_screen && !w.world_picture.pixels.empty()) {
        const Rect clip = {kWorldMapOriginX, kWorldMapOriginY,
                           kWorldMapOriginX + kWorldMapViewWidth,
                           kWorldMapOriginY + kWorldMapViewHeight};
        DrawImage8ToScreen(desc.pixels, kWorldMapOriginX, kWorldMapOriginY, &w.world_picture, 0,
                           0, w.world_picture.width, w.world_picture.height, BlitOpaque, 0,
                           w.brightness, &clip);
      }
      if (whole_screen) {
        DrawNumber(PixelTarget{640, desc.height, desc.pixels}, kWorldMapOriginX,
                   kWorldMapOriginY, static_cast<int32_t>(w.frame_rate), 2);
      }
      UnlockSurface(target);
    }
  }
  SPR_DrawSprites();
  DrawChoices(target);
  // The back surface can be null, in which case nothing is copied but the frame is still
  // presented.
  if (target)
    BltFastClipped(DrawSurface, kWorldMapOriginX, kWorldMapOriginY, kWorldMapViewWidth,
                   kWorldMapViewHeight, target, kWorldMapOriginX, kWorldMapOriginY, 0, nullptr);
  DrawCursor(DrawSurface);
  PresentFrame(MainWindow, DrawSurface);
}

}  // namespace

int32_t WorldMapMain() {
  switch (WorldMapState.sub_state) {
    case kWorldMapLoad: LoadScreen(); return -1;
    case kWorldMapRun: RunScreen(); return -1;
    case kWorldMapLeave: return LeaveScreen();
    // An unknown value starts over with loading on the next tick.
    default: WorldMapState.sub_state = kWorldMapLoad; return -1;
  }
}

int32_t UpdateWorldMap() {
  WorldMapStateRecord& w = WorldMapState;
  const uint32_t now = platform::NowMs();
  // A tick once the clock has passed the next-tick time, as field mode does.
  if (static_cast<int32_t>(now - w.next_tick) <= 0) {
    platform::WakeAt(w.next_tick + 1);  // the game sleeps until the tick is due
    return -1;
  }
  // Counted from the present time, so missed ticks are dropped and not caught up.
  w.next_tick = now + static_cast<uint32_t>(w.tick_period);
  platform::WakeAt(w.next_tick + 1);

  if (!w.counting) {
    w.counting = 1;
    w.count_start = now;
  }
  ++w.frame_count;
  if (now - w.count_start > 1000) {
    // The rate is scaled by the time really passed: 31 frames in 1023 ms give 30.
    w.frame_rate = w.frame_count * 1000 / (now - w.count_start);
    w.frame_count = 0;
    w.count_start = now;
  }

  RunInputStep(InputStep::WorldMap);
  int32_t result = WorldMapMain();
  DrawScreen();

  std::array<uint8_t, 12> pressed{};
  for (size_t k = 0; k < kFunctionKeys.size(); ++k) {
    const uint8_t held = IsKeyHeldNow(kFunctionKeys[k]) ? 1 : 0;
    // Only the change from released to held counts, so a key kept down acts once.
    pressed[k] = held && !w.function_keys_held[k];
    w.function_keys_held[k] = held;
  }
  // Switches between back surfaces 1 and 2; this tick is already drawn, so the change shows on the
  // next one.
  if (pressed[4]) w.back_surface_choice = w.back_surface_choice == 1 ? 2 : 1;
  if (pressed[6]) result = 4;
  return result;
}
