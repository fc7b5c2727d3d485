/*
 * Runs the title's load sub-screen as a small state machine on SubScreenState. LoadScreen goes
 * from step 0, which sets up windows, pictures and slot headers, through step 1, which slides and
 * takes input, to the step that closes. DrawLoadScreen paints the slot that sub_cursor points at
 * and draws nothing outside step 1. LoadScreenInput moves that cursor and reports a result, which
 * LoadScreen turns into next_frame_state before it starts the closing slide. OpenWindows and
 * CloseWindows must stay matched, as one gives back what the other takes.
 */
#include "frontend/load_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/digits.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/pad_tests.h"
#include "engine/sound_front.h"
#include "frontend/frontend_stage.h"
#include "frontend/save_files.h"
#include "menus/life_bar.h"
#include "world/tag_text.h"

namespace {

constexpr int32_t kWindowCount = 5;
constexpr int32_t kSlotWindow = 0, kPlaceWindow = 1, kPartyWindow = 2, kTimeWindow = 3,
                  kCaptionWindow = 4;
constexpr int32_t kFirstFigureSlot = 10;  // slot 10 + m: member m's figures; 18 the caption
constexpr int32_t kCaptionSlot = 18;
constexpr int32_t kFigureSize = 40;

// While sliding, a window is drawn slide * f / 144 pixels away from its place, so f = 144 is
// wholly shut and 0 is open. At f = 72 the slot titles sit 170 pixels above their open position.
struct LoadWindow {
  int32_t x, y, w, h;
  int32_t slide_dx, slide_dy;  // the offset of a closed window
};
constexpr std::array<LoadWindow, kWindowCount> kWindows = {{
    {40, 74, 332, 242, 0, -340},   // the slot titles, from above
    {40, 324, 560, 132, -600, 0},  // the place line, from the left
    {380, 74, 220, 194, 300, 0},   // the party, from the right
    {380, 276, 220, 40, 0, 200},   // the play time, from below
    {260, 24, 120, 40, 0, 456},    // the caption, from below
}};

PixelTarget Stage() { return PixelTarget{640, 480, StagePixels()}; }

// 0 nothing, 1 cancelled, 2 a game was loaded.
int32_t LoadScreenInput() {
  int16_t& cursor = SubScreenState.sub_cursor;
  bool moved = false;
  if (PadPressed.up) {
    // The ends stop the cursor rather than wrap it. A cursor of -1 becomes 0 on either key:
    // max(-2, 0) and min(0, 8).
    cursor = static_cast<int16_t>(std::max(cursor - 1, 0));
    moved = true;
  }
  if (PadPressed.down) {
    cursor = static_cast<int16_t>(std::min(cursor + 1, kSaveSlotCount - 1));
    moved = true;
  }
  // The pointer is the real selection. A pad move drags it onto the new row, so that on the next
  // tick, with no pad press, GetClickedRegion finds that row and not the old one.
  if (moved)
    WarpCursorToRegion(1, cursor);
  else
    cursor = static_cast<int16_t>(GetClickedRegion(-1));
  if (IsDecidePressed() && cursor >= 0) {
    // Only a slot whose header was read sound loads; LoadGame checks the file once more.
    if (SaveSlotHeaders[static_cast<size_t>(cursor)].format != kSaveFormatEmpty &&
        LoadGame(cursor) == 1) {
      DrawLifeBar();
      PlaySoundEffect("148");
      return 2;
    }
    PlaySoundEffect("028");
    return 0;
  }
  if (IsCancelPressed()) {
    if (IsAnyButtonPressed()) WarpCursorToRegion(0, SubScreenState.title_cursor);
    PlaySoundEffect("149");
    return 1;
  }
  return 0;
}

void OpenWindows() {
  SelectMouseGroup(1);
  BeginSubScreenRun();
  for (int32_t n = 0; n < kWindowCount; ++n) {
    const LoadWindow& w = kWindows[static_cast<size_t>(n)];
    SetSubWindowRect(n, w.x, w.y, w.w, w.h);
  }
  // Rows are 24 pixels high from y 86, so slot 8 covers 278 to 301. Region number and slot number
  // are the same, which lets LoadScreenInput use the region as its cursor.
  for (int32_t k = 0; k < kSaveSlotCount; ++k)
    SetMouseRegion(1, static_cast<uint32_t>(k), 48, 86 + 24 * k, 316, 24, 1);
  AllocSubWindowText(kSlotWindow);
  LoadPicture("win.bmp", kWindowSheetSlot);
  for (int32_t n = 0; n < kSaveSlotCount; ++n) {
    char name[16];
    // Numbers 00 to 08 go to picture slots 10 to 18, so the last one lands in kCaptionSlot.
    std::snprintf(name, sizeof name, "load%02d.bmp", n);
    LoadPicture(name, kFirstFigureSlot + n);
    SetPictureFrames(kFirstFigureSlot + n, 0, kFigureSize, kFigureSize);
  }
  // Must come before the titles below, which are built from the headers and states it fills.
  ReadSaveSlotHeaders();
  // The list is composed once and not redrawn while the screen is open.
  const int32_t colour = GetTextColor();
  for (int32_t k = 0; k < kSaveSlotCount; ++k) {
    char title[128];
    const uint8_t format = GetSaveSlotTitle(k, title, sizeof title);
    SetTextColor(format != kSaveFormatEmpty ? 0 : 1);
    DrawSubWindowText(kSlotWindow, 4, 6 + 24 * k, title);
  }
  SetTextColor(colour);
}

void CloseWindows() {
  SelectMouseGroup(0);
  ClearMouseGroup(1);
  FreeSubWindowText(kSlotWindow);
  for (int32_t n = 0; n < kWindowCount; ++n) FreeSubWindow(n);
  FreePicture(kWindowSheetSlot);
  FreePictureRange(kFirstFigureSlot, kCaptionSlot);
  SubScreenState.active = 0;
  BeginSubScreenRun();
  // Back to step 0, so that the next opening runs OpenWindows again.
  SubScreenState.step = 0;
}

// The order of the tests matters: 0 of 0 counts as full and gives 3. With a maximum of 100, 100
// gives 3, 0 gives 2, 20 to 99 give 5 and 1 to 19 give 8. DrawPartyPanel uses it for mp as well.
int32_t HpColourRow(int32_t value, int32_t maximum) {
  if (value == maximum) return 3;
  if (value == 0) return 2;
  if (value >= maximum / 5) return 5;
  return 8;
}

void DrawPartyPanel(const SaveHeaderRecord& h) {
  const PixelTarget target = Stage();
  for (int32_t k = 0; k < 8; ++k) {
    const uint8_t m = h.member[static_cast<size_t>(k)];
    if (m == kNoSavedMember) continue;
    // The left column fills before the right one: k = 5 lands at x 486, y 128.
    const int32_t x = 384 + 102 * (k / 4), y = 84 + 44 * (k % 4);
    // A figure changes frame every fourth tick; adding k shifts neighbours by a tick so that they
    // do not all step together.
    const int32_t frame = (SequenceState.tick_counter + k) / 4 % 4;
    // Capping at 7 keeps the picture slot at 17 or below, clear of the caption's slot 18.
    DrawPictureFrame(x, y, kFirstFigureSlot + std::min<int32_t>(m, 7), 0, 0, 128, frame);
    SetNumberFormat(10, 2, 0, 12);
    DrawNumber(target, x + 40, y, 0, -11);
    DrawNumber(target, x + 80, y, h.level[static_cast<size_t>(k)], 2);
    SetNumberFormat(10, 2, 0, 0);
    DrawNumber(target, x + 60, y + 13, 0, -10);
    DrawNumber(target, x + 60, y + 26, 0, -10);
    const int32_t max_hp = h.max_hp[static_cast<size_t>(k)], max_mp = h.max_mp[static_cast<size_t>(k)];
    const int32_t hp = h.hp[static_cast<size_t>(k)], mp = h.mp[static_cast<size_t>(k)];
    SetNumberFormat(10, 3, 0, 3);
    DrawNumber(target, x + 70, y + 13, max_hp, 2);
    DrawNumber(target, x + 70, y + 26, max_mp, 2);
    SetNumberFormat(10, 3, 0, HpColourRow(hp, max_hp));
    DrawNumber(target, x + 30, y + 13, hp, 2);
    SetNumberFormat(10, 3, 0, HpColourRow(mp, max_mp));
    DrawNumber(target, x + 30, y + 26, mp, 2);
  }
}

void DrawPlayTimePanel(const SaveHeaderRecord* h) {
  const PixelTarget target = Stage();
  SetNumberFormat(12, 3, 0, 0);
  DrawNumber(target, 392, 284, 0, -3);
  if (h) {
    // Milliseconds, cut down by whole divisions: 3725000 shows as 1 hour, 02 minutes, 05 seconds.
    // Hours are not wrapped.
    const uint32_t p = h->play_time;
    DrawNumber(target, 484, 284, static_cast<int32_t>(p / 1000 / 60 / 60), 0);
    SetNumberFormat(12, 2, 0, 0);
    DrawNumber(target, 518, 284, 0, -2);
    DrawNumber(target, 530, 284, static_cast<int32_t>(p / 1000 / 60 % 60), 3);
    DrawNumber(target, 554, 284, 0, -2);
    DrawNumber(target, 566, 284, static_cast<int32_t>(p / 1000 % 60), 3);
    return;
  }
  SetNumberFormat(12, 2, 0, 0);
  DrawNumber(target, 494, 284, 0, -7);
  DrawNumber(target, 518, 284, 0, -2);
  DrawNumber(target, 530, 284, 0, -7);
  DrawNumber(target, 554, 284, 0, -2);
  DrawNumber(target, 566, 284, 0, -7);
}

}  // namespace

int32_t LoadScreen() {
  if (SequenceState.step != kTitleLoadScreen || SubScreenState.active != 1) return -1;
  switch (SubScreenState.step) {
    case 0:
      OpenWindows();
      SubScreenState.step = 1;
      return -1;
    case 1:
      // A false result means the screen is still sliding or open. On true, the fallthrough below
      // closes it within the same tick.
      if (!StepSubScreenRun(true)) {
        if (SubScreenInputAllowed()) {
          const int32_t r = LoadScreenInput();
          if (r == 2) SubScreenState.next_frame_state = 3;
          if (r == 1) SubScreenState.next_frame_state = 2;
          // Either result starts the closing slide; next_frame_state is set beforehand and waits
          // until the screen has gone.
          if (r != 0) MarkSubScreenClosing();
        }
        return -1;
      }
      SubScreenState.step = 2;
      [[fallthrough]];
    default:
      CloseWindows();
      return 0;
  }
}

void DrawLoadScreen(uint16_t*) {
  const SubScreenStateRecord& s = SubScreenState;
  if (SequenceState.step != kTitleLoadScreen || s.active != 1 || s.step != 1) return;
  if (IsSubScreenBackdropShown() != 0) {
    const int32_t f = OpenCurve[static_cast<size_t>(SubScreenSlideIndex())];
    for (int32_t n = 0; n < kWindowCount; ++n) {
      const LoadWindow& w = kWindows[static_cast<size_t>(n)];
      DrawSubWindowFrame(n, w.slide_dx * f / 144, w.slide_dy * f / 144);
    }
    // The frames have just been drawn above, so this is the moment to capture them. The later
    // ticks put the captured images back with DrawSubWindowBackdrop.
    if (s.compose_pending != 0) {
      for (int32_t n = 0; n < kWindowCount; ++n) CaptureSubWindowBackdrop(n);
      SubScreenState.compose_pending = 0;
    }
    return;
  }
  for (int32_t n = 0; n < kWindowCount; ++n) DrawSubWindowBackdrop(n);
  DrawSubWindowTextImage(kSlotWindow);
  const int32_t cursor = s.sub_cursor;
  // Null for no cursor and for a slot with an empty format; the party is then left out and the
  // time panel draws its form without a time.
  const SaveHeaderRecord* used =
      cursor >= 0 && cursor < kSaveSlotCount &&
              SaveSlotHeaders[static_cast<size_t>(cursor)].format != kSaveFormatEmpty
          ? &SaveSlotHeaders[static_cast<size_t>(cursor)]
          : nullptr;
  if (used) DrawPartyPanel(*used);
  DrawPlayTimePanel(used);
  DrawPicture(276, 32, kCaptionSlot, 0, 0, 128);
  DrawHotspotCursor(1, cursor, SequenceState.tick_counter);
  // The place line is drawn for empty and damaged slots too, as GetSaveSlotPlace has a text for
  // each.
  if (cursor >= 0) {
    char place[128];
    GetSaveSlotPlace(cursor, place, sizeof place);
    const int32_t colour = GetTextColor();
    SetTextColor(0);
    DrawTagText(StagePixels(), 48, 332, 640, 480, Big5View::FromBytes(place));
    SetTextColor(colour);
  }
}
