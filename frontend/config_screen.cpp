/*
 * Runs the settings screen as a step machine kept in SubScreenState: step 0 copies the settings
 * and loads the pictures, step 1 is the grid, and step 2 is the choice among three layouts, which
 * leads back to step 1. ConfigScreen advances the steps and handles input once a tick, while the
 * drawing functions show whatever step and cursors they find there. A grid cursor is numbered row
 * * 3 + column, and the cell table, the mouse regions, key movement and the help lookup all depend
 * on that numbering. Choices change only the working copies until the OK button is acted on.
 */
#include "frontend/config_screen.h"

#include <algorithm>
#include <cstring>

#include "core/game_state.h"
#include "core/game_text.h"
#include "core/int_math.h"
#include "core/state_registry.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/pad_tests.h"
#include "engine/sound_front.h"
#include "frontend/frontend_stage.h"
#include "platform/joystick.h"
#include "world/tag_text.h"

namespace {

constexpr int32_t kLabels = 10, kPanel = 11;  // "config00.bmp", "config01.bmp"

void (*g_apply_settings)() = nullptr;
// Nothing reads this constant; it exists for its initialiser, which enters the pointer in the
// state registry during static initialisation.
[[maybe_unused]] const bool kStateListed = ListProgramState(g_apply_settings);

// index is row * 3 + column, so the middle choice of row 3 is 10. The column is a place on the
// screen and need not equal value.
struct GridCell {
  int32_t index, row, value, x, y, sx, sy, sw, sh;
};

// The cells of rows 0-6: cursor index, row, the value written, position, source rectangle.
constexpr std::array<GridCell, 18> kGridCells = {{
    {0, 0, 0, 304, 84, 240, 120, 48, 24},   {1, 0, 1, 424, 84, 236, 144, 52, 24},
    {3, 1, 2, 280, 108, 144, 24, 72, 24},   {4, 1, 1, 364, 108, 216, 24, 72, 24},
    {5, 1, 0, 448, 108, 240, 72, 48, 24},   {6, 2, 0, 280, 132, 240, 48, 48, 24},
    {7, 2, 1, 364, 132, 240, 72, 48, 24},   {8, 2, 2, 448, 132, 240, 96, 48, 24},
    {9, 3, 0, 280, 156, 240, 48, 48, 24},   {10, 3, 1, 364, 156, 240, 72, 48, 24},
    {11, 3, 2, 448, 156, 240, 96, 48, 24},  {12, 4, 1, 304, 180, 240, 120, 48, 24},
    {13, 4, 0, 424, 180, 236, 144, 52, 24}, {15, 5, 1, 304, 204, 240, 120, 48, 24},
    {16, 5, 0, 424, 204, 236, 144, 52, 24}, {18, 6, 3, 280, 228, 144, 48, 96, 24},
    {19, 6, 1, 400, 228, 144, 96, 96, 24},  {-1, 0, 0, 0, 0, 0, 0, 0, 0},
}};

struct Region {
  int32_t index, x, y, w, h;
};
// For rows 0-6 these repeat the rectangles of kGridCells under the same index, so a cell moved
// there has to be moved here too, or the pointer would select beside the label. Indices 21 to 26
// have no grid cell; ActOnIndex handles them by name. The -1 entry is skipped when the regions are
// set.
constexpr std::array<Region, 23> kGridRegions = {{
    {0, 304, 84, 48, 24},   {1, 424, 84, 52, 24},   {3, 280, 108, 72, 24},
    {4, 364, 108, 72, 24},  {5, 448, 108, 48, 24},  {6, 280, 132, 48, 24},
    {7, 364, 132, 48, 24},  {8, 448, 132, 48, 24},  {9, 280, 156, 48, 24},
    {10, 364, 156, 48, 24}, {11, 448, 156, 48, 24}, {12, 304, 180, 48, 24},
    {13, 424, 180, 52, 24}, {15, 304, 204, 48, 24}, {16, 424, 204, 52, 24},
    {18, 280, 228, 96, 24}, {19, 400, 228, 96, 24}, {21, 280, 252, 96, 24},
    {22, 280, 276, 96, 24}, {24, 150, 300, 96, 24}, {25, 290, 300, 48, 24},
    {26, 400, 300, 96, 24}, {-1, 0, 0, 0, 0},
}};

// Ordered as DrawGrid computes the number: 0-6 for the rows of cells, 7 and 8 for the two layout
// lines, 9-11 for defaults, OK and cancel.
const char* const kConfigHelpTexts[12] = {
    "可以改變畫面切換等演出ＯＮ／ＯＦＦ。",
    "比起速度處理、可以採用高速的擬似處理。\n但是、動畫也許不能正確的播放、如果速度方面沒有問題的話請固定在<c3『普通』>就可以。",
    "改變訊息顯示時的等待按鍵時間。",
    "改變遊戲搖桿‧鍵盤的遊標在操作時的等待按鍵時間。",
    "改變劇情等等的語音播放ＯＮ／ＯＦＦ。",
    "可以改變ＢＧＭ的ＯＮ／ＯＦＦ。",
    "切換<c3『滑鼠‧鍵盤　ＭＯＤＥ』>及、\n<c3『遊戲搖桿　ＭＯＤＥ』>。\n<c2※註><c3『遊戲搖桿　ＭＯＤＥ』>在遊戲中無法使用滑鼠。",
    "可以改變鍵盤按鍵的分配。",
    "可以改變遊戲搖桿按鍵的分配。",
    "所有的設定資料回復預設值。",
    "回復所變更的設定資料。",
    "回復所變更的設定資料。",
};

// Three texts for the keyboard layouts, then three for the controller's; DrawLayoutPanel adds 3 to
// the layout number for the latter.
const char* const kLayoutHelpTexts[6] = {
    "使用標準鍵盤配置。",
    "使用左撇子專用鍵盤配置。\n數字鍵改為按鍵、以<c3ＷＡＳＺ鍵>來進行移動。",
    "使用與遊戲搖桿相同配置。",
    "使用標準按鍵的配置。",
    "使用與標準相反的配置。",
    "４個按鍵的搖桿操作、採用無障礙的配置。",
};

// Below the help, while joystick mode is chosen and no controller is attached: the keyboard and
// the mouse still work then, and the player is told why.
const char* const kNoControllerNote = "<c2※><c3未連接遊戲搖桿>、現在以滑鼠‧鍵盤操作。";

// The pictures stand ten to a line, each ten on another line of the sheet: i = 23 gives x = 24 * 3
// = 72, y = 336. The test for 12 must come first, or the i < 20 case would take it.
constexpr PictureRect KeyCell(int32_t i) {
  if (i == 12) return {96, 312, 120, 24};  // the wide key of the standard layout's fifth row
  if (i < 10) return {24 * i, 264, 24, 24};
  if (i < 20) return {24 * (i - 10), 288, 24, 24};
  if (i < 30) return {24 * (i - 20), 336, 24, 24};
  return {24 * (i - 30), 384, 24, 24};
}
constexpr PictureRect PadCell(int32_t i) {
  if (i < 10) return {24 * i, 240, 24, 24};
  if (i < 20) return {24 * (i - 10), 408, 24, 24};
  return {24 * (i - 20), 432, 24, 24};
}
// Calls cell for each index from 0 to N - 1, so the order of the finished table is the panel row *
// 3 + layout numbering its readers use.
template <size_t N, typename F>
constexpr std::array<PictureRect, N> MakeCells(F cell) {
  std::array<PictureRect, N> cells{};
  for (size_t i = 0; i < N; ++i) cells[i] = cell(static_cast<int32_t>(i));
  return cells;
}

// The mode chosen on this screen, which can differ from KeyMode until OK copies it over.
bool WorkingKeyboardMode() { return SubScreenState.working_key_mode == kKeyModeKeyMouse; }

// The mouse follows and moves the cursor in the title, and during play in keyboard-and-mouse
// mode only (joystick mode without a controller reads the mouse too).
bool MouseInUse() {
  // Asks for the mode in force, not the working one, so trying the other mode in the grid doesn't
  // change how the pointer behaves before OK.
  return GetGameState() == kStateTitle || KeyModeInForce() == kKeyModeKeyMouse;
}

// The column of a row that shows its working value.
int32_t WorkingColumn(int32_t row) {
  const GameSettingsRecord& w = SubScreenState.working_settings;
  switch (row) {
    case 0: return Clamp(w.EffectSkip, 0, 1);
    // The cells of this row run from value 2 down to 0, hence the subtraction: FrameSkip 2 gives
    // column 0, which is index 3, whose value is 2. Voice and music are reversed in the same way.
    // The clamps keep an out-of-range setting from sending the cursor into another row.
    case 1: return Clamp(2 - w.FrameSkip, 0, 2);
    case 2: return Clamp(w.MessageWait, 0, 2);
    case 3: return Clamp(w.KeyWait, 0, 2);
    case 4: return Clamp(1 - w.VoiceSwitch, 0, 1);
    case 5: return Clamp(1 - w.MusicSwitch, 0, 1);
    case 6:
    case 7: return WorkingKeyboardMode() ? 0 : 1;
    // Row 8 holds the buttons and has no value, so moving down into it lands on column 2, the
    // cancel button.
    default: return 2;
  }
}

// Rows 1, 2, 3 and 8 have three places and the others two. Indices such as 2 or 14 therefore don't
// exist, and key movement has to clamp with this to avoid them.
int32_t LastColumn(int32_t row) {
  return (row == 1 || row == 2 || row == 3 || row == 8) ? 2 : 1;
}

void WriteCellValue(const GridCell& cell) {
  GameSettingsRecord& w = SubScreenState.working_settings;
  // The inverse of WorkingColumn by way of the table: a new row needs its case here, in
  // WorkingValueOfRow and in WorkingColumn, or the lit cell and the cursor will disagree.
  switch (cell.row) {
    case 0: w.EffectSkip = cell.value; break;
    case 1: w.FrameSkip = cell.value; break;
    case 2: w.MessageWait = cell.value; break;
    case 3: w.KeyWait = cell.value; break;
    case 4: w.VoiceSwitch = cell.value; break;
    case 5: w.MusicSwitch = cell.value; break;
    case 6: SubScreenState.working_key_mode = cell.value; break;
    default: break;
  }
}

int32_t WorkingValueOfRow(int32_t row) {
  const GameSettingsRecord& w = SubScreenState.working_settings;
  switch (row) {
    case 0: return w.EffectSkip;
    case 1: return w.FrameSkip;
    case 2: return w.MessageWait;
    case 3: return w.KeyWait;
    case 4: return w.VoiceSwitch;
    case 5: return w.MusicSwitch;
    default: return SubScreenState.working_key_mode;
  }
}

const GridCell* FindCell(int32_t index) {
  // The cursor can be -1, the same number as the table's closing entry. Without the index >= 0
  // test that entry would match, and its row 0 and value 0 would overwrite EffectSkip.
  for (const GridCell& c : kGridCells)
    if (c.index >= 0 && c.index == index) return &c;
  return nullptr;
}

// The pointer back onto the title menu item when a key (not the mouse) closed the screen.
void WarpBackToTitleItem() {
  if (IsAnyButtonPressed()) WarpCursorToRegion(0, SubScreenState.title_cursor);
}

// Carries out the choice at a grid index and returns 1 when the screen is to close, 0 when it
// stays open. An index with neither a cell nor a case, -1 included, changes nothing.
int32_t ActOnIndex(int32_t index) {
  SubScreenStateRecord& s = SubScreenState;
  if (const GridCell* cell = FindCell(index)) {
    WriteCellValue(*cell);
    return 0;
  }
  switch (index) {
    case kConfigKeyLayout:
    case kConfigPadLayout:
      // Opens the layout choice only for the line of the working mode: 21 in keyboard mode, 22
      // otherwise. The mouse can reach the other line, but deciding there has no effect.
      if ((index == kConfigKeyLayout) == WorkingKeyboardMode()) {
        SelectMouseGroup(2);
        s.step = 2;
      }
      return 0;
    case kConfigDefaults:
      // Fills the working copies only, so cancel still drops the defaults. FrameSkip 0, for
      // example, lights the right-hand cell, index 5.
      s.working_settings.EffectSkip = 0;
      s.working_settings.FrameSkip = 0;
      s.working_settings.MessageWait = 1;
      s.working_settings.KeyWait = 1;
      s.working_settings.VoiceSwitch = 1;
      s.working_settings.MusicSwitch = 1;
      s.working_key_mode = kKeyModeKeyMouse;
      s.working_settings.KeyConfig = 0;
      s.working_settings.PadConfig = 0;
      return 0;
    case kConfigOk:
      WarpBackToTitleItem();
      // Both globals must be written before the call below: the applier takes no arguments, so the
      // new values can't be handed to it.
      GameSettings = s.working_settings;
      KeyMode = s.working_key_mode;
      if (g_apply_settings)
        g_apply_settings();
      else
        SaveSettings();
      return 1;
    case kConfigCancel:
      WarpBackToTitleItem();
      PlaySoundEffect("149");
      return 1;
    default:
      return 0;
  }
}

// Moves the grid cursor by keys or by the mouse, then acts on it. A key movement takes precedence
// within a tick; the mouse is read only when there was none. The result is that of ActOnIndex, 1
// to close.
int32_t ConfigGridInput() {
  SubScreenStateRecord& s = SubScreenState;
  const int32_t start = s.sub_cursor;
  int32_t cursor = s.sub_cursor;
  bool moved = false;
  if (PadPressed.up || PadPressed.down) {
    // Changing rows goes to the place of that row's current value, not to the same column: down
    // from index 1 with FrameSkip 0 gives row 1, column 2, index 5. A cursor of -1 counts as row
    // 0, since -1 / 3 is 0.
    const int32_t row = Clamp(cursor / 3 + (PadPressed.up ? -1 : 1), 0, 8);
    cursor = row * 3 + Clamp(WorkingColumn(row), 0, LastColumn(row));
    moved = true;
  } else if (PadPressed.left || PadPressed.right) {
    const int32_t row = cursor / 3;
    int32_t column = Clamp(cursor % 3 + (PadPressed.left ? -1 : 1), 0, LastColumn(row));
    // Row 7 is two lines on the screen but one row to the keys, and they can only stand on the
    // line of the working mode.
    if (row == 7) column = WorkingKeyboardMode() ? 0 : 1;
    cursor = row * 3 + column;
    moved = true;
  }
  // The pointer is taken along with the cursor; left where it was, it would pull the cursor back
  // on the next tick without a key.
  if (moved && MouseInUse()) WarpCursorToRegion(1, cursor);
  if (!moved && MouseInUse()) cursor = GetClickedRegion(-1);
  s.sub_cursor = static_cast<int16_t>(cursor);
  // The movement sound is held back during the first counts of the opening.
  if (s.open_counter >= 11 && cursor != start) PlaySoundEffect("147");
  if (IsDecidePressed()) {
    PlaySoundEffect("148");
    return ActOnIndex(cursor);
  }
  // The cancel key takes the same path as the cancel button, wherever the cursor stands.
  if (IsCancelPressed()) return ActOnIndex(kConfigCancel);
  return 0;
}

// Moves among the three layouts, wrapping at both ends. sub_cursor stays on the line that opened
// the choice, and that line tells which setting receives the result.
void LayoutChoiceInput() {
  SubScreenStateRecord& s = SubScreenState;
  const int32_t start = s.layout_cursor;
  int32_t cursor = s.layout_cursor;
  bool moved = false;
  if (PadPressed.left) {
    cursor = WrapIndex(cursor - 1, 3);
    moved = true;
  } else if (PadPressed.right) {
    cursor = WrapIndex(cursor + 1, 3);
    moved = true;
  }
  if (moved && MouseInUse()) WarpCursorToRegion(2, cursor);
  if (!moved && MouseInUse()) cursor = GetClickedRegion(-1);
  s.layout_cursor = static_cast<int16_t>(cursor);
  if (cursor != start) PlaySoundEffect("147");
  // Deciding needs a layout under the cursor, because the number is stored as it is; at -1 the
  // press is passed over and the choice stays open.
  if (IsDecidePressed() && cursor != -1) {
    // A key press puts the pointer back on the opening line, so the grid's next mouse reading
    // finds the same cursor there.
    if (IsAnyButtonPressed()) WarpCursorToRegion(1, s.sub_cursor);
    PlaySoundEffect("148");
    if (s.sub_cursor == kConfigKeyLayout)
      s.working_settings.KeyConfig = cursor;
    else
      s.working_settings.PadConfig = cursor;
    SelectMouseGroup(1);
    s.step = 1;
  } else if (IsCancelPressed()) {
    if (IsAnyButtonPressed()) WarpCursorToRegion(1, s.sub_cursor);
    PlaySoundEffect("149");
    SelectMouseGroup(1);
    s.step = 1;
  }
}

// Prepares what the later steps use: working copies, three windows, mouse group 1 for the grid and
// group 2 for the layouts, and the pictures. CloseStep has to release the same set.
void OpenStep() {
  SubScreenStateRecord& s = SubScreenState;
  SelectMouseGroup(1);
  BeginSubScreenRun();
  s.working_key_mode = KeyMode;
  s.working_settings = GameSettings;
  SetSubWindowRect(0, 240, 24, 160, 40);
  SetSubWindowRect(1, 120, 72, 400, 266);
  SetSubWindowRect(2, 40, 348, 560, 108);
  for (const Region& r : kGridRegions)
    if (r.index >= 0) SetMouseRegion(1, static_cast<uint32_t>(r.index), r.x, r.y, r.w, r.h, 1);
  // The three layout choices lie side by side, at x = 176, 272 and 368.
  for (uint32_t j = 0; j < 3; ++j) SetMouseRegion(2, j, 176 + 96 * static_cast<int32_t>(j), 300, 96, 24, 1);
  LoadPicture("win.bmp", kWindowSheetSlot);
  LoadPicture("config00.bmp", kLabels);
  LoadPicture("config01.bmp", kPanel);
  SetPictureFrames(kPanel, 1, 240, 24);
  s.step = 1;
}

void CloseStep() {
  SubScreenStateRecord& s = SubScreenState;
  SelectMouseGroup(0);
  ClearMouseGroup(1);
  ClearMouseGroup(2);
  // With active cleared, ConfigScreen and the drawing functions return at once, and step 0 makes
  // the next opening start from OpenStep again.
  s.active = 0;
  BeginSubScreenRun();
  s.step = 0;
  for (int32_t n = 0; n < 3; ++n) FreeSubWindow(n);
  FreePicture(kWindowSheetSlot);
  FreePicture(kLabels);
  FreePicture(kPanel);
}

void DrawHelp(const char* text) {
  SetTextColor(0);
  DrawTagTextEx(StagePixels(), 48, 356, 640, 480, ToBig5(text), 27);
}

// The help window's fourth line, under the three lines of the longest help text.
void DrawNoControllerNote() {
  // Tests the working mode, so the note appears as soon as joystick mode is picked in the grid,
  // before OK.
  if (SubScreenState.working_key_mode != kKeyModeJoystick || platform::JoystickAttached()) return;
  SetTextColor(0);
  DrawTagTextEx(StagePixels(), 48, 428, 640, 480, ToBig5(kNoControllerNote), 27);
}

void DrawCaption() { DrawPicturePart(248, 32, 144, 0, 144, 24, kLabels, 0, 0, 128); }

void DrawGrid() {
  const SubScreenStateRecord& s = SubScreenState;
  for (int32_t r = 0; r < 8; ++r)
    DrawPicturePart(128, 84 + 24 * r, 0, 24 * r, 144, 24, kLabels, 0, 0, 128);
  for (const GridCell& c : kGridCells) {
    if (c.index < 0) continue;
    // The cell that holds the working value is drawn at full brightness and the others at half. A
    // value no cell has leaves the whole row dim.
    const int32_t b = WorkingValueOfRow(c.row) == c.value ? 128 : 64;
    DrawPicturePart(c.x, c.y, c.sx, c.sy, c.sw, c.sh, kLabels, 0, 0, b);
  }
  const int32_t kb = WorkingKeyboardMode() ? 128 : 64, pb = WorkingKeyboardMode() ? 64 : 128;
  DrawPicturePart(280, 252, 144, 72, 96, 24, kLabels, 0, 0, kb);
  // The name of the chosen layout is cut from the label sheet at y = 120, 144 or 168 for layout 0,
  // 1 or 2; the clamp keeps other values inside that strip.
  DrawPicturePart(400, 252, 144, 120 + 24 * Clamp(s.working_settings.KeyConfig, 0, 2), 94, 24,
                  kLabels, 0, 0, kb);
  DrawPicturePart(280, 276, 144, 96, 96, 24, kLabels, 0, 0, pb);
  DrawPicturePart(400, 276, 144, 120 + 24 * Clamp(s.working_settings.PadConfig, 0, 2), 94, 24,
                  kLabels, 0, 0, pb);
  DrawPicturePart(156, 300, 0, 192, 96, 24, kLabels, 0, 0, 128);
  DrawPicturePart(290, 300, 144, 192, 48, 24, kLabels, 0, 0, 128);
  DrawPicturePart(400, 300, 192, 192, 96, 24, kLabels, 0, 0, 128);
  // On the layout line of the other mode, where deciding does nothing, the cursor isn't drawn,
  // though the help text still is.
  const bool hidden = (s.sub_cursor == kConfigPadLayout && WorkingKeyboardMode()) ||
                      (s.sub_cursor == kConfigKeyLayout && !WorkingKeyboardMode());
  if (!hidden) DrawHotspotCursor(1, s.sub_cursor, SequenceState.tick_counter);
  const int32_t c = s.sub_cursor;
  if (c < 0) return;
  int32_t help = -1;
  // Rows of cells share one text per row: indices 9 to 11 all give text 3. Index 23 belongs to
  // nothing and leaves help at -1.
  if (c <= 20) help = c / 3;
  if (c == kConfigKeyLayout) help = 7;
  if (c == kConfigPadLayout) help = 8;
  if (c >= kConfigDefaults && c <= kConfigCancel) help = 9 + (c - kConfigDefaults);
  if (help >= 0) DrawHelp(kConfigHelpTexts[help]);
}

void DrawPanelCell(const PictureRect& cell, int32_t x, int32_t y) {
  DrawPicturePart(x, y, cell.x, cell.y, cell.w, cell.h, kPanel, 0, 0, 128);
}

void DrawLayoutPanel() {
  const SubScreenStateRecord& s = SubScreenState;
  const bool keyboard = s.sub_cursor == kConfigKeyLayout;
  const int32_t working = Clamp(keyboard ? s.working_settings.KeyConfig
                                         : s.working_settings.PadConfig, 0, 2);
  // The panel previews the layout under the cursor, and shows the stored one when the cursor is on
  // none. Both numbers are clamped to 0-2 because they index the cell tables and help texts.
  const int32_t L = s.layout_cursor >= 0 ? Clamp(s.layout_cursor, 0, 2) : working;
  if (keyboard) {
    DrawPicturePart(234, 80, 0, 192, 240, 24, kPanel, 0, 0, 128);
    // Frame 4 of the label column is left out for the keyboard; the controller's panel below uses
    // frames 0 to 6 in order.
    constexpr int32_t kLabelFrames[7] = {0, 1, 2, 3, 5, 6, 7};
    for (int32_t r = 0; r < 7; ++r)
      DrawPictureFrame(136, 107 + 24 * r, kPanel, 0, 0, 128, kLabelFrames[r]);
    for (int32_t r = 0; r < 4; ++r) {
      const PictureRect& cell = KeyLayoutCells[static_cast<size_t>(r * 3 + L)];
      // Subtracting the width lines the cells up on their right edge, x = 388, so a 24-pixel cell
      // starts at 364.
      DrawPanelCell(cell, 388 - cell.w, 107 + 24 * r);
    }
    DrawPanelCell({24, 360, 72, 24}, 388, 179);
    DrawPanelCell({0, 360, 24, 24}, 364, 227);
    // Layout 0 has the 120-pixel cell here, which starts 40 pixels further left than the 24-pixel
    // ones.
    DrawPanelCell(KeyLayoutCells[static_cast<size_t>(12 + L)], L == 0 ? 324 : 364, 203);
    const PictureRect& row5 = KeyLayoutCells[static_cast<size_t>(15 + L)];
    DrawPanelCell(row5, 364 - row5.w, 227);
    DrawPanelCell(KeyLayoutCells[static_cast<size_t>(18 + L)], 388, 227);
    // Positions of panel rows 7 to 10, set out as a cross. The last index read is 10 * 3 + 2 = 32,
    // the end of the 33 cells.
    constexpr int32_t kFurther[4][2] = {{364, 251}, {340, 263}, {388, 263}, {364, 275}};
    for (int32_t r = 7; r <= 10; ++r)
      DrawPanelCell(KeyLayoutCells[static_cast<size_t>(r * 3 + L)], kFurther[r - 7][0],
                    kFurther[r - 7][1]);
  } else {
    DrawPicturePart(234, 80, 0, 216, 240, 24, kPanel, 0, 0, 128);
    for (int32_t r = 0; r < 7; ++r) DrawPictureFrame(136, 107 + 24 * r, kPanel, 0, 0, 128, r);
    for (int32_t r = 0; r < 6; ++r) {
      const PictureRect& cell = PadLayoutCells[static_cast<size_t>(r * 3 + L)];
      DrawPanelCell(cell, 388 - cell.w, 107 + 24 * r);
    }
    DrawPanelCell({24, 360, 72, 24}, 388, 179);
    DrawPanelCell({0, 360, 24, 24}, 364, 251);
    DrawPanelCell(PadLayoutCells[static_cast<size_t>(18 + L)], 340, 251);
    DrawPanelCell(PadLayoutCells[static_cast<size_t>(21 + L)], 388, 251);
  }
  // Brightness marks the stored layout, not the one under the cursor, so the player can compare
  // the two while moving.
  for (int32_t j = 0; j < 3; ++j)
    DrawPicturePart(184 + 96 * j, 300, 144, 120 + 24 * j, 84, 24, kLabels, 0, 0,
                    j == working ? 128 : 64);
  DrawHotspotCursor(2, s.layout_cursor, SequenceState.tick_counter);
  DrawHelp(kLayoutHelpTexts[(keyboard ? 0 : 3) + L]);
}

// How far each window is displaced at the start of the slide. For the first two, top plus distance
// is the stage's height: 24 + 456 = 72 + 408 = 480.
constexpr int32_t kSlideDistance[3] = {456, 408, 156};

}  // namespace

const std::array<PictureRect, 33> KeyLayoutCells = MakeCells<33>(KeyCell);
const std::array<PictureRect, 24> PadLayoutCells = MakeCells<24>(PadCell);

void SetSettingsApplier(void (*apply)()) { g_apply_settings = apply; }

void OpenConfigScreen() { OpenSubScreen(kTitleConfigScreen); }

int32_t ConfigScreen() {
  SubScreenStateRecord& s = SubScreenState;
  if (SequenceState.step != kTitleConfigScreen || s.active != 1) return -1;
  ++SequenceState.tick_counter;
  switch (s.step) {
    case 0:
      OpenStep();
      return -1;
    case 1:
      // A result of 1 from the input only marks the closing. The screen goes on returning -1 until
      // the run reports its end, and the windows and pictures stay loaded until then.
      if (!StepSubScreenRun(true)) {
        if (SubScreenInputAllowed() && ConfigGridInput() == 1) MarkSubScreenClosing();
        return -1;
      }
      CloseStep();
      return 0;
    case 2:
      LayoutChoiceInput();
      return -1;
    default:
      CloseStep();
      return 0;
  }
}

void DrawConfigScreenOnStage() {
  const SubScreenStateRecord& s = SubScreenState;
  if (SequenceState.step != kTitleConfigScreen || s.active != 1) return;
  // While the windows slide, only their frames are drawn, displaced by distance * f / 144: the
  // full distance at f = 144 and none at 0.
  if (s.step == 1 && IsSubScreenBackdropShown() != 0) {
    const int32_t f = OpenCurve[static_cast<size_t>(SubScreenSlideIndex())];
    for (int32_t n = 0; n < 3; ++n) DrawSubWindowFrame(n, 0, kSlideDistance[n] * f / 144);
    // The backdrops are captured once per request, after the frames and before any label or text
    // is drawn, so later frames can restore clean windows and write the current contents over
    // them.
    if (s.compose_pending != 0) {
      for (int32_t n = 0; n < 3; ++n) CaptureSubWindowBackdrop(n);
      SubScreenState.compose_pending = 0;
    }
    return;
  }
  if (s.step != 1 && s.step != 2) return;
  for (int32_t n = 0; n < 3; ++n) DrawSubWindowBackdrop(n);
  DrawCaption();
  if (s.step == 1)
    DrawGrid();
  else
    DrawLayoutPanel();
  DrawNoControllerNote();
}

void DrawConfigScreen(platform::Surface* surface) {
  if (SequenceState.step != kTitleConfigScreen || SubScreenState.active != 1 || !surface) return;
  SurfaceDesc desc;
  // A failed lock returns before anything is copied, and without the unlock at the end.
  if (LockSurface(surface, &desc) != 0) return;
  // The play mode's frame is taken onto the stage's canvas, the screen drawn over it and the
  // result put back.
  uint16_t* canvas = StagePixels();
  // Only the area common to the surface and the 640 x 480 canvas is copied, so a smaller surface
  // isn't overrun.
  const int32_t rows = std::min(desc.height, 480), cols = std::min(desc.width, 640);
  auto row_of = [&](int32_t y) {
    // pitch counts bytes, so the row is found through a byte pointer; the canvas rows are a fixed
    // 640 pixels of 2 bytes.
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(desc.pixels) +
                                       static_cast<size_t>(y) * desc.pitch);
  };
  for (int32_t y = 0; y < rows && desc.pixels; ++y)
    std::memcpy(canvas + y * 640, row_of(y), static_cast<size_t>(cols) * 2);
  DrawConfigScreenOnStage();
  for (int32_t y = 0; y < rows && desc.pixels; ++y)
    std::memcpy(row_of(y), canvas + y * 640, static_cast<size_t>(cols) * 2);
  UnlockSurface(surface);
}
