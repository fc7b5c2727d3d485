/*
 * Runs the title screen as a tick-driven state machine: an intro, a four-row menu, its sub screens
 * and a fade out. UpdateTitle gates the ticks by time and calls TitleMain, which loads the
 * pictures, hands each running tick to TitleMenu and finally returns the next state's number, or
 * -1 while the title goes on. DrawTitleScreen only paints what SequenceState and SubScreenState
 * describe, so logic and drawing meet in step and tick_counter. A sub screen leaves its outcome in
 * next_frame_state, which decides between fading out and returning to the menu.
 */
#include "frontend/title_screen.h"

#include <algorithm>

#include "core/game_text.h"
#include "core/int_math.h"
#include "core/state_registry.h"
#include "engine/digits.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/pad_tests.h"
#include "engine/software_cursor.h"
#include "engine/sound_front.h"
#include "frontend/config_screen.h"
#include "frontend/frontend_stage.h"
#include "frontend/load_screen.h"
#include "frontend/save_files.h"
#include "menus/life_bar.h"
#include "menus/menu_windows.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "world/field_state.h"

namespace {

constexpr int32_t kBackground = 0, kItems = 1, kLogoSheet = 2;
constexpr int32_t kIdleMs = 53000;

// Time on the platform clock before which UpdateTitle does no work.
uint32_t g_next_tick = 0;
int32_t g_draw_counter = 0;
// One clear is enough for the whole slide of the intro, because the area the two background copies
// cover only grows; TitleMain lowers the flag when it sets the screen up again.
bool g_intro_cleared = false;
[[maybe_unused]] const bool kStateListed =
    ListGameState(g_next_tick, g_draw_counter, g_intro_cleared);

// What the menu's picture is drawn from: it stands still once the glow has risen, and is drawn
// again only when the highlighted row or the brightness moves. The stage canvas keeps the last
// drawn picture (the background covers all of it), so a menu tick with the same picture copies
// it out as it stands.
struct MenuPicture {
  int32_t glow = -1;
  int32_t cursor = 0;
  int32_t brightness = 0;
  bool operator==(const MenuPicture&) const = default;
};
MenuPicture g_menu_drawn;  // glow -1: nothing drawn that a tick may keep
[[maybe_unused]] const bool kMenuPictureListed = ListGameState(g_menu_drawn);

void ForgetMenuPicture() { g_menu_drawn = MenuPicture{}; }

// Whether the opaque background paints every pixel of the canvas (without it the drawers'
// blends would build up on what the canvas held, so the menu is drawn every tick).
bool BackgroundCoversTheCanvas() {
  const ImageBuf* bg = StagePicture(kBackground);
  return bg && bg->width >= 640 && bg->height >= 480;
}

// What differs between the two confirmation windows.
struct ConfirmWindow {
  uint8_t title_step;
  int32_t x, y, w, h;
  int32_t region_x, region_width;
  const char* yes_text;
  const char* cancel_text;
  int32_t cancel_dx;
  // Goes into next_frame_state on acceptance. It has to equal the leave_state that TitleMenu
  // passes to ReturnFromSubScreen for this window (3 for a new game, 12 for quitting), or
  // accepting would lead back to the menu.
  int16_t yes_state;
};

// The mouse rows sit 8 pixels inside the window on both sides: x 240 + 8 = 248, width 160 - 16 =
// 144. The quit window follows the same rule with 230 and 180.
const ConfirmWindow kNewGameWindow = {kTitleNewGameConfirm, 240, 220, 160, 64, 248, 144,
                                      "<c3開　始　遊　戲>", "<c3　　取　消　　>", 0, 3};
const ConfirmWindow kQuitWindow = {kTitleQuitConfirm, 230, 220, 180, 64, 238, 164,
                                   "<c3　　結束遊戲　　>", "<c3　　取　消　　>", 8, 12};

void DrawLogo(int32_t mode, int32_t b, int32_t level = 32) {
  DrawPicturePart(80, 40, 0, 0, 500, 260, kLogoSheet, 0, mode, b, level);
}
void DrawSubtitle(int32_t mode, int32_t b, int32_t level = 32) {
  DrawPicturePart(336, 220, 200, 260, 300, 60, kLogoSheet, 0, mode, b, level);
}
void DrawGlow(int32_t b, int32_t level = 32) {
  DrawPicturePart(350, 244, 0, 260, 200, 60, kLogoSheet, 0, 2, b, level);
}
// The four menu rows; the highlighted one (when given) from the right half.
void DrawItems(int32_t mode, int32_t b, int32_t highlighted = -1, int32_t level = 32) {
  for (int32_t k = 0; k < 4; ++k)
    DrawPicturePart(176, 300 + 40 * k, k == highlighted ? 288 : 0, 40 * k, 288, 40, kItems, 0,
                    mode, b, level);
}

void SetMenuRegions() {
  ClearMouseGroup(0);
  // These rectangles repeat the positions that DrawItems uses, so the two must change together;
  // region k is also the cursor value of row k.
  for (uint32_t k = 0; k < 4; ++k) SetMouseRegion(0, k, 176, 300 + 40 * k, 288, 40, 1);
  SelectMouseGroup(0);
}

void DrawIntro(int32_t t) {
  if (t < 30) {
    if (!g_intro_cleared) {
      ClearScreenRect(0, 0, 640, 480);
      g_intro_cleared = true;
    }
    // Two copies of the background slide in, from above and from below, 16 rows a tick. At t = 10
    // they cover rows 0-159 and 320-479, with the cleared gap between them; at t = 20 they reach
    // down to row 319 and up to row 160, so rows 160-319 overlap.
    const int32_t y1 = (t - 30) * 480 / 30, y2 = (30 - t) * 480 / 30;
    // End of the overlap, or y2 while the copies do not meet yet. The lower copy is split here:
    // its first m - y2 rows are drawn with mode 3 over the upper copy, the rest with mode 0. At t
    // = 20 that is 160 rows; at t = 10 it is none.
    const int32_t m = std::max(y2, y1 + 480);
    DrawPicture(0, y1, kBackground, 1, 0, 128);
    DrawPicturePart(0, y2, 0, 0, 640, m - y2, kBackground, 1, 3, 128);
    DrawPicturePart(0, m, 0, m - y2, 640, 480 - (m - y2), kBackground, 1, 0, 128);
  } else if (t <= 46) {
    DrawPicture(0, 0, kBackground, 1, 0, 128);
    DrawLogo(4, Clamp(t - 30, 0, 16) * 8);
    // The subtitle starts 10 ticks after the logo, so it stands at 6 * 8 = 48 when this branch
    // ends at t = 46. The next branch uses the same formula to carry it on to 128 at t = 56.
    DrawSubtitle(4, Clamp(t - 40, 0, 16) * 8);
  } else {
    const int32_t n = Clamp(t - 46, 0, 16);
    // Dims from 128 to 64 by t = 62, the value the menu draws the background with, so the change
    // to the menu step shows no jump.
    DrawPicture(0, 0, kBackground, 1, 0, 128 - n * 4);
    DrawLogo(0, 128);
    DrawSubtitle(4, Clamp(t - 40, 0, 16) * 8);
    DrawItems(4, n * 8);
  }
}

void DrawConfirmWindow(const ConfirmWindow& w) {
  DrawTitleBackdrop();
  if (SubScreenState.step != 1) return;
  const int32_t k = SubScreenSlideIndex();
  // Horizontal slide offset, scaled from the curve in whole pixels: a curve value of 72 would give
  // 400 * 72 / 144 = 200. The cursor is drawn only at slide index 0.
  const int32_t dx = 400 * OpenCurve[static_cast<size_t>(k)] / 144;
  DrawSubWindowFrame(0, dx, 0);
  DrawSubWindowLabel(0, dx, 0, ToBig5(w.yes_text));
  DrawSubWindowLabel(0, dx + w.cancel_dx, 24, ToBig5(w.cancel_text));
  if (k == 0) DrawHotspotCursor(1, SubScreenState.sub_cursor, SequenceState.tick_counter);
}

// Cursor moves and the decide or cancel of a confirmation: 0 nothing, 1 cancelled, 2 accepted.
int32_t ConfirmInput(const ConfirmWindow& w) {
  int16_t& cursor = SubScreenState.sub_cursor;
  bool moved = false;
  if (PadPressed.up) {
    cursor = static_cast<int16_t>(std::max(cursor - 1, 0));
    moved = true;
  }
  if (PadPressed.down) {
    cursor = static_cast<int16_t>(std::min(cursor + 1, 1));
    moved = true;
  }
  // A pad move takes the mouse pointer along to the new row. Without the warp, the next tick
  // without a move would read the row back from the pointer and undo the step.
  if (moved)
    WarpCursorToRegion(1, cursor);
  else
    cursor = static_cast<int16_t>(GetClickedRegion(-1));
  if (IsDecidePressed()) {
    if (cursor == 0) {
      if (w.title_step == kTitleNewGameConfirm) {
        // The reset has to come first, since it empties the party; member 0 must then be in the
        // roster before its slot can be looked up for the field party. All of this happens on
        // acceptance, while the window has yet to close.
        ResetNewGame();
        AddPartyMember(0, 1);
        JoinFieldParty(FindRosterSlotOfMember(0));
        DrawLifeBar();
      }
      return 2;
    }
    if (cursor == 1) return 1;
    return 0;
  }
  if (IsCancelPressed()) {
    if (IsAnyButtonPressed()) WarpCursorToRegion(0, SubScreenState.title_cursor);
    return 1;
  }
  return 0;
}

// Returns -1 while the window is open or is not the current one, and 0 once, on the tick that
// closes it. Step 0 sets up, step 1 takes input until the closing run ends, and step 2 cleans up.
int32_t RunConfirm(const ConfirmWindow& w) {
  if (SequenceState.step != w.title_step || SubScreenState.active != 1) return -1;
  switch (SubScreenState.step) {
    case 0:
      SelectMouseGroup(1);
      BeginSubScreenRun();
      SetSubWindowRect(0, w.x, w.y, w.w, w.h);
      for (uint32_t k = 0; k < 2; ++k)
        SetMouseRegion(1, k, w.region_x, 228 + 24 * static_cast<int32_t>(k), w.region_width, 24,
                       1);
      LoadPicture("win.bmp", kWindowSheetSlot);
      SubScreenState.step = 1;
      return -1;
    case 1: {
      if (!StepSubScreenRun(false)) {
        if (SubScreenInputAllowed()) {
          const int32_t r = ConfirmInput(w);
          if (r == 2) SubScreenState.next_frame_state = w.yes_state;
          // Cancelling stores 2, which matches neither leave state, so ReturnFromSubScreen goes
          // back to the menu.
          if (r == 1) SubScreenState.next_frame_state = 2;
          if (r != 0) MarkSubScreenClosing();
        }
        return -1;
      }
      // Cleanup follows in the same tick. It puts the step back to 0, so that the next sub screen
      // starts with its own setup.
      SubScreenState.step = 2;
      [[fallthrough]];
    }
    default:
      FreePicture(kWindowSheetSlot);
      SelectMouseGroup(0);
      ClearMouseGroup(1);
      FreeSubWindow(0);
      SubScreenState.active = 0;
      BeginSubScreenRun();
      SubScreenState.step = 0;
      return 0;
  }
}

// After a confirmation or the load screen closed: play, or back to the menu.
void ReturnFromSubScreen(int16_t leave_state) {
  if (SubScreenState.next_frame_state == leave_state) {
    SequenceState.step = kTitleLeaving;
    FadeBgm(180, 30);
  } else {
    SequenceState.step = kTitleMenuStep;
  }
  ResetSequenceClock();
  // Both targets count from 0: the fade out starts at full strength, and the menu's glow rises
  // again over 16 ticks.
  SequenceState.tick_counter = 0;
}

void InitTitleScreen() {
  InitSequenceScreen();
  ShowCursorSprite(1);
  FreeMenuSystem();
  InitMenuSystem();
}

}  // namespace

void OpenNewGameConfirm() { OpenSubScreen(kTitleNewGameConfirm); }
void OpenLoadScreen() { OpenSubScreen(kTitleLoadScreen); }
void OpenQuitConfirm() { OpenSubScreen(kTitleQuitConfirm); }

int32_t NewGameConfirm() { return RunConfirm(kNewGameWindow); }
int32_t QuitConfirm() { return RunConfirm(kQuitWindow); }

void TitleMenu() {
  SequenceStateRecord& s = SequenceState;
  const uint32_t t = s.tick_counter;
  switch (s.step) {
    case kTitleIntro:
      // The slide runs on the palette that TitleMain adjusted; the saved one returns as the slide
      // ends. The equality test relies on TitleMain advancing tick_counter by exactly one before
      // each call.
      if (t == 30) {
        ImageBuf& bg = s.pictures[kBackground];
        if (bg.palette.size() == 256) std::copy(s.saved_palette.begin(), s.saved_palette.end(),
                                                bg.palette.begin());
      }
      if (t >= 62) {
        s.step = kTitleMenuStep;
        s.tick_counter = 0;
        SetMenuRegions();
      }
      return;
    case kTitleMenuStep: {
      int16_t& cursor = SubScreenState.title_cursor;
      bool moved = false;
      if (PadPressed.up) {
        cursor = static_cast<int16_t>(std::max(cursor - 1, 0));
        moved = true;
      }
      if (PadPressed.down) {
        cursor = static_cast<int16_t>(std::min(cursor + 1, 3));
        moved = true;
      }
      if (moved)
        WarpCursorToRegion(0, cursor);
      else
        cursor = static_cast<int16_t>(GetClickedRegion(-1));
      if (IsDecidePressed()) {
        switch (cursor) {
          case 0: OpenNewGameConfirm(); break;
          case 1: OpenLoadScreen(); break;
          case 2: OpenConfigScreen(); break;
          case 3: OpenQuitConfirm(); break;
          default: break;
        }
      }
      // Left alone, the menu ends after 53 seconds with next state 1, taking the same fade out as
      // an accepted choice.
      if (s.elapsed > static_cast<uint32_t>(kIdleMs)) {
        FadeBgm(180, 30);
        s.step = kTitleLeaving;
        SubScreenState.next_frame_state = 1;
      }
      // Catches a step changed by an opened sub screen as well as by the idle exit, so the new
      // step counts its ticks from 0.
      if (s.step != kTitleMenuStep) {
        ResetSequenceClock();
        s.tick_counter = 0;
      }
      return;
    }
    case kTitleLeaving:
      // The picture reaches 0 at t = 32, so the pictures are freed only after the fade is
      // complete. Sub state 2 makes the next TitleMain call clean up and return, and the step is
      // already set for another intro.
      if (t >= 33) {
        ClearMouseGroup(0);
        s.step = kTitleIntro;
        s.sub_state = 2;
      }
      return;
    case kTitleNewGameConfirm:
      if (NewGameConfirm() == 0) ReturnFromSubScreen(3);
      return;
    case kTitleLoadScreen:
      if (LoadScreen() == 0) ReturnFromSubScreen(3);
      return;
    case kTitleConfigScreen:
      if (ConfigScreen() == 0) {
        s.step = kTitleMenuStep;
        ResetSequenceClock();
        s.tick_counter = 0;
      }
      return;
    case kTitleQuitConfirm:
      if (QuitConfirm() == 0) ReturnFromSubScreen(12);
      return;
    default:
      return;
  }
}

// Sub state 0 loads and sets up, 1 runs, and any other value releases everything and returns
// next_frame_state, which is read before it is cleared.
int32_t TitleMain() {
  SequenceStateRecord& s = SequenceState;
  switch (s.sub_state) {
    case 0: {
      ExitFieldMode();
      SetSequenceFrameRate(60);
      LoadDigitSheet();
      SetNumberFormat(10, 6, 1, 0);
      LoadPicture("title00.bmp", kBackground);
      LoadPicture("title01.bmp", kItems);
      LoadPicture("title02.bmp", kLogoSheet);
      ImageBuf& bg = s.pictures[kBackground];
      if (bg.palette.size() == 256) {
        // The copy must precede the adjustment, which reads the saved colors and writes the
        // picture's palette.
        std::copy(bg.palette.begin(), bg.palette.end(), s.saved_palette.begin());
        AdjustPaletteRGB(bg.palette.data(), s.saved_palette.data(), 64, 64, 64);
      }
      InitTitleScreen();
      g_intro_cleared = false;
      ForgetMenuPicture();
      s.sub_state = 1;
      s.brightness = 128;
      PlayBgm(3, 1, 180, 1);
      FadeBgm(255, 30);
      return -1;
    }
    case 1:
      ++s.tick_counter;
      TitleMenu();
      return -1;
    default: {
      StopBgm();
      FreePictures();
      for (int32_t n = 0; n < kSubWindowCount; ++n) FreeSubWindow(n);
      FreeDigitSheet();
      s.sub_state = 0;
      const int32_t next = SubScreenState.next_frame_state;
      SubScreenState.next_frame_state = 0;
      return next;
    }
  }
}

void DrawTitleBackdrop() {
  // Fades the menu picture over the first 8 sub screen frames. Frame 0 has level 32 and b 128, the
  // same strengths as the risen menu; frame 4 has 16 and 96; from frame 8 on the level is 0.
  const int32_t g = Clamp(8 - SubScreenFrames(), 0, 8);
  const int32_t level = g * 4, b = g * 8 + 64;
  DrawPicturePart(0, 0, 0, 0, 640, 480, kBackground, 1, 0, 64, level);
  DrawLogo(0, b, level);
  DrawSubtitle(0, b, level);
  DrawGlow(b, level);
  DrawItems(0, b, -1, level);
}

void DrawTitleScreen(uint16_t* screen) {
  const SequenceStateRecord& s = SequenceState;
  const int32_t t = s.tick_counter;
  if (s.step != kTitleMenuStep) ForgetMenuPicture();  // another picture takes the canvas
  switch (s.step) {
    case kTitleIntro:
      DrawIntro(t);
      return;
    case kTitleMenuStep: {
      const MenuPicture picture{Clamp(t, 0, 16), SubScreenState.title_cursor, s.brightness};
      // Returning without drawing is valid only because the canvas still holds this same picture.
      if (picture == g_menu_drawn && BackgroundCoversTheCanvas()) return;
      DrawPicture(0, 0, kBackground, 1, 0, 64);
      DrawLogo(0, 128);
      DrawSubtitle(0, 128);
      DrawGlow(picture.glow * 8);
      DrawItems(0, 128, picture.cursor);
      g_menu_drawn = picture;
      return;
    }
    case kTitleLeaving: {
      // Falls by 4 a tick from 128. The background gets half, so at t = 0 it has the menu's 64.
      const int32_t a = Clamp((32 - t) * 128 / 32, 0, 128);
      DrawPicture(0, 0, kBackground, 1, 0, a / 2);
      DrawLogo(0, a);
      DrawSubtitle(0, a);
      DrawGlow(a);
      DrawItems(0, a);
      return;
    }
    case kTitleNewGameConfirm:
      DrawConfirmWindow(kNewGameWindow);
      return;
    case kTitleQuitConfirm:
      DrawConfirmWindow(kQuitWindow);
      return;
    case kTitleLoadScreen:
      if (IsSubScreenBackdropShown() != 0) DrawTitleBackdrop();
      DrawLoadScreen(screen);
      return;
    case kTitleConfigScreen:
      if (IsSubScreenBackdropShown() != 0) DrawTitleBackdrop();
      DrawConfigScreenOnStage();
      return;
    default:
      return;
  }
}

int32_t UpdateTitle() {
  const uint32_t now = platform::NowMs();
  if (!platform::TimeReached(now, g_next_tick)) {
    platform::WakeAt(g_next_tick);  // the game sleeps until the tick is due
    return -1;
  }
  // Counted from now, not from the missed due time, so a late tick is not followed by a burst of
  // catch-up ticks.
  g_next_tick = now + static_cast<uint32_t>(SequenceState.tick_period);
  platform::WakeAt(g_next_tick);
  SequenceState.elapsed = now - SequenceState.clock_start;
  ReadSequenceInput();
  SelectCursor(17);
  const int32_t r = TitleMain();
  StepVolumeFades();
  // Logic runs on each due tick, drawing only on some. The increment below also follows a draw, so
  // the count restarts at 1: FrameSkip 0 draws on each tick after the first, FrameSkip 1 on every
  // second one.
  if (g_draw_counter >= GameSettings.FrameSkip + 1) {
    ComposeSequenceFrame(DrawTitleScreen);
    PresentSequenceFrame(1);
    g_draw_counter = 0;
  }
  ++g_draw_counter;
  return r;
}

// Resets only this screen's own variables; SequenceState and SubScreenState keep their values. A
// due time of 0 and a forgotten picture drop what an earlier run left behind.
void ResetTitleScreen() {
  g_next_tick = 0;
  g_draw_counter = 0;
  g_intro_cleared = false;
  ForgetMenuPicture();
}
