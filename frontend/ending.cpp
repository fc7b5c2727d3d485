/*
 * Plays the staff roll as a function of the time elapsed since loading finished: pictures,
 * scrolling credits and the closing strip and mark are computed afresh for each frame from
 * SequenceState.elapsed. RunStaffRoll loads, waits and fades out by steps, while DrawEndingScene
 * draws only during the roll step. Both use the same slots and times, so a change to one timetable
 * must be checked against the others.
 */
#include "frontend/ending.h"

#include <algorithm>
#include <cstdio>

#include "core/int_math.h"
#include "core/state_registry.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/sound_front.h"
#include "frontend/frontend_stage.h"

namespace {

constexpr int32_t kClosingStripSlot = 23, kClosingMarkSlot = 63, kFirstEndingSlot = 40;
constexpr uint8_t kStepRoll = 1, kStepDone = 26;

uint32_t g_next_tick = 0;
[[maybe_unused]] const bool kStateListed = ListGameState(g_next_tick);

constexpr std::array<EndingPictureTime, 16> MakePictureTimes() {
  std::array<EndingPictureTime, 16> times{};
  for (int32_t k = 0; k < 16; ++k) times[static_cast<size_t>(k)] = {9800 * k, kFirstEndingSlot + k};
  return times;
}

int32_t Now() { return static_cast<int32_t>(SequenceState.elapsed); }

void DrawPictures() {
  // Stopping at 153000 keeps the last picture, which starts at 147000, from reaching its fade-out.
  const int32_t t = std::clamp(Now(), 0, 153000);
  bool drawn = false;
  for (int32_t k = 0; k < 16; ++k) {
    const EndingPictureTime& e = EndingPictureTimes[static_cast<size_t>(k)];
    const int32_t s = e.start_ms;
    int32_t a = 0;
    if (s < t) {
      // Fades in over 2 s; once full, the value is taken from the time left of the 9.8 s. Picture
      // 0 has 64 at 1000 ms and again at 8800 ms.
      a = Clamp(t - s, 0, 2000) * 128 / 2000;
      if (a == 128) a = Clamp(s + 9800 - t, 0, 2000) * 128 / 2000;
    }
    if (a <= 0) continue;
    if (k == 15) {
      // The last picture rests at half brightness and rises to full at 153 s.
      const int32_t b = t < 152000 ? a / 2 : Clamp(t - 152000, 0, 1000) * 64 / 1000 + 64;
      DrawPicture(0, 0, e.slot, 1, 0, b);
    } else {
      DrawPicture(0, 0, e.slot, 1, 0, a);
    }
    drawn = true;
  }
  if (!drawn) ClearScreenRect(0, 0, 640, 480);
}

void DrawCredits() {
  const int32_t t = Now();
  const int32_t q = Clamp(t, 0, 138000);
  // The roll climbs 480 pixels in 14.4 s and stops at 138 s. An entry starting at 12000 enters at
  // y = 480 and reaches 0 at 26400 ms: 400 - 880 + 480.
  const int32_t scroll = q * 480 / 14400;
  const int32_t fade = Clamp(t - 145000, 0, 1000) * 128 / 1000;
  for (const StaffRollEntry& e : StaffRollTable) {
    if (static_cast<int32_t>(e.start_ms) >= q) continue;
    const int32_t y = static_cast<int32_t>(e.start_ms) * 480 / 14400 - scroll + 480;
    DrawPicture(220 + e.x_offset, y, e.slot, 0, 2, 128 - fade);
  }
  for (int32_t k = 0; k < 50; ++k) {
    // Each column runs 60 ms ahead of its right neighbour, so the strip appears and vanishes from
    // left to right. The last column is full at 148940, before the switch to fading out at 149000.
    const int32_t v = t + (50 - k) * 3000 / 50;
    const int32_t b = t > 149000 ? 128 - Clamp(v - 152000, 0, 1000) * 128 / 1000
                                 : Clamp(v - 148000, 0, 1000) * 128 / 1000;
    if (b != 0) DrawPicturePart(170 + 8 * k, 240, 8 * k, 0, 8, 64, kClosingStripSlot, 0, 2, b);
  }
  for (int32_t k = 0; k < 16; ++k) {
    // The mark appears the same way and is complete before 156000, when leaving becomes possible.
    const int32_t b = Clamp(t + (16 - k) * 1000 / 16 - 155000, 0, 1000) * 128 / 1000;
    if (b != 0) DrawPicturePart(496 + 8 * k, 416, 8 * k, 0, 8, 48, kClosingMarkSlot, 0, 2, b);
  }
}

bool LeaveInput() {
  return PadLevel.button[0] != 0 || PadLevel.button[1] != 0 || PadLevel.button[2] != 0 ||
         IsMouseButtonOnScreen(3) != 0;
}

}  // namespace

const std::array<EndingPictureTime, 16> EndingPictureTimes = MakePictureTimes();

const std::array<StaffRollEntry, 23> StaffRollTable = {{
    {0, 0, -60},       {2000, 1, 0},      {7000, 2, 0},      {12000, 3, 0},
    {20000, 4, 0},     {22000, 5, 0},     {27000, 6, 0},     {32000, 7, 0},
    {40000, 8, 0},     {45000, 9, 0},     {48000, 10, 0},    {51000, 11, 0},
    {54000, 12, 0},    {60000, 13, 0},    {68000, 14, 0},    {78000, 15, 0},
    {93000, 16, 0},    {105000, 17, 0},   {108000, 18, 0},   {112000, 19, 0},
    {116000, 20, -70}, {129000, 21, 0},   {130000, 22, -40},
}};

int32_t RunStaffRoll() {
  SequenceStateRecord& s = SequenceState;
  switch (s.step) {
    case 0: {
      FreePictureRange(0, 64);
      char name[32];
      for (int32_t n = 0; n <= 23; ++n) {
        std::snprintf(name, sizeof name, "staff%02d.bmp", n);
        LoadPicture(name, n);
      }
      for (int32_t n = 1; n <= 16; ++n) LoadEndingPicture(n, kFirstEndingSlot + n - 1);
      LoadEndingPicture(99, kClosingMarkSlot);
      s.step = kStepRoll;
      s.fade_start = 0;
      PlayBgm(4, 0, 255, 1);
      // Reset after loading, so that loading time doesn't count towards the roll.
      ResetSequenceClock();
      s.brightness = 128;
      return 0;
    }
    case kStepRoll:
      // fade_start latches the request: releasing the button doesn't stop the fade, which takes
      // 128 calls.
      if (s.elapsed > 156000 && s.fade_start == 0 && LeaveInput()) s.fade_start = 1;
      if (s.fade_start != 0) {
        if (s.brightness > 0) --s.brightness;
        if (s.brightness == 0) s.step = kStepDone;
      }
      return 0;
    default:
      s.step = 0;
      FreePictures();
      StopBgm();
      return 1;
  }
}

void DrawEndingScene(uint16_t*) {
  if (SequenceState.step != kStepRoll) {
    ClearScreenRect(0, 0, 640, 480);
    return;
  }
  DrawPictures();
  DrawCredits();
}

int32_t EndingMain() { return RunSequenceMain(RunStaffRoll); }

int32_t UpdateEnding() { return RunFrontEndTick(&g_next_tick, EndingMain, DrawEndingScene); }

void ResetEnding() { g_next_tick = 0; }
