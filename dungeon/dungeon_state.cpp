/*
 * Holds the state that a dungeon tick shares with other subsystems, and sets the mode up on entry.
 * Small values sit in one private record behind getters and setters; the work surface and the zoom
 * are open globals, and all three are listed as game state. EnterDungeonMode prepares keys, view,
 * table and digits and then picks the first phase from whatever is pending at that moment.
 */
#include "dungeon/dungeon_state.h"

#include "casino/monster_bet.h"
#include "core/debug_messages.h"
#include "core/state_registry.h"
#include "dungeon/floor_builder.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/input.h"
#include "engine/software_cursor.h"
#include "magic/casting.h"
#include "menus/menu_windows.h"
#include "monsters/monster_data.h"
#include "techniques/technique_machine.h"
#include "world/map_composer.h"

Surface* DungeonWorkSurface = nullptr;
DungeonZoomRecord DungeonZoom;

namespace {
// EnterDungeonMode itself writes just surface_choice and countdown_icons here; the sub-mode,
// stairs and latch carry over from the last session unless a caller sets them.
struct DungeonModeState {
  int32_t sub_mode = kSubModeNone;
  uint32_t surface_choice = 1;
  uint32_t field_battle = 0;
  uint32_t stairs_taken = 0;
  int32_t choice_latch = -1;
  int16_t mouse_x = 0, mouse_y = 0;
  ImageBuf countdown_icons;
};
DungeonModeState g_mode;
[[maybe_unused]] const bool kStateListed = ListGameState(DungeonWorkSurface, DungeonZoom, g_mode);
}  // namespace

int32_t GetDungeonSubMode() { return g_mode.sub_mode; }
void SetDungeonSubMode(int32_t mode) {
  // A refused request leaves the earlier sub-mode in force, so a caller can't rely on reading back
  // what it set.
  if (mode == kSubModeTechniqueWindows && IsGiantMonsterFloor()) return;
  g_mode.sub_mode = mode;
}
int32_t IsFieldBattle() { return static_cast<int32_t>(g_mode.field_battle); }
void SetFieldBattle(int32_t flag) { g_mode.field_battle = static_cast<uint32_t>(flag); }

// Request 1 is settled against VideoBackSurface at the call, so a surface created later needs a
// new request. Other numbers change nothing.
void SelectBackSurface(int32_t request) {
  if (request == 2) g_mode.surface_choice = 2;
  if (request == 1) g_mode.surface_choice = VideoBackSurface ? 1 : 2;
}
uint32_t GetBackSurfaceChoice() { return g_mode.surface_choice; }
void SetDungeonZoom(uint32_t on) { DungeonZoom.on = on; }
void SetDungeonZoomRects(int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy,
                         int32_t sw, int32_t sh) {
  // The whole record is replaced below, so the switch is saved first; changing the rectangles
  // never turns the zoom on or off.
  const uint32_t on = DungeonZoom.on;
  DungeonZoom = {on, dx, dy, dw, dh, sx, sy, sw, sh};
}

void ZoomDungeonViewFrom(int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  SetDungeonZoomRects(kFieldViewLeft, kFieldViewTop, kFieldViewWidth, kFieldViewHeight, sx, sy, sw,
                      sh);
}

void ResetDungeonZoomRects() {
  ZoomDungeonViewFrom(kFieldViewLeft, kFieldViewTop, kFieldViewWidth, kFieldViewHeight);
}

int32_t ReportDungeonPhaseError() {
  DebugPrint("フラグエラー(%d)\n", GetDungeonPhase());
  return GetDungeonPhase();
}
// The order is a priority: a cast started while a menu is still active reports 3, not 1.
int32_t GetBusyActivity() {
  if (GetMagicPhase() != 0) return 3;
  if (GetTechniquePhase() != 0) return 2;
  if (IsMenuActive()) return 1;
  return 0;
}

uint32_t GetStairsTaken() { return g_mode.stairs_taken; }
void SetStairsTaken(uint32_t stairs) { g_mode.stairs_taken = stairs; }
int32_t GetChoiceLatch() { return g_mode.choice_latch; }
void SetChoiceLatch(int32_t latch) { g_mode.choice_latch = latch; }
void SetDungeonMousePos(int16_t x, int16_t y) {
  g_mode.mouse_x = x;
  g_mode.mouse_y = y;
}
void GetDungeonMousePos(int16_t* x, int16_t* y) {
  if (x) *x = g_mode.mouse_x;
  if (y) *y = g_mode.mouse_y;
}

void EnterDungeonMode() {
  if (KeyModeInForce() == kKeyModeKeyMouse) SetKeyBindings(&KeyLayoutAt(GameSettings.KeyConfig));
  SelectBackSurface(1);
  SetMapViewSize(kFieldViewWidth, kFieldViewHeight);
  SetCursorClip(kFieldViewLeft, kFieldViewTop, kFieldViewRight, kFieldViewBottom);
  LoadDungeonTable();
  FreeDigitSheet();
  LoadDigitSheet();
  // A technique still running from before would otherwise go on inside the new session.
  if (GetTechniquePhase() != 0) AbortTechnique();
  // A bet fight wins over a field battle when both flags are set.
  if (IsMonsterBetActive()) {
    SetDungeonPhase(kPhaseStartBetFight);
  } else if (IsFieldBattle()) {
    SetDungeonPhase(kPhaseStartFieldBattle);
  } else {
    SetDungeonPhase(kPhaseBuildFloor);
  }
  LoadPacImage("grpdata.pac", "daeth321.bmp", &g_mode.countdown_icons);
}

const ImageBuf& CountdownIconPicture() { return g_mode.countdown_icons; }

void FreeDungeonModeImages() { FreeImageBuf(&g_mode.countdown_icons); }
