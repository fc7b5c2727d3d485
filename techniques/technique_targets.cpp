/*
 * Runs the player's target choice one tick at a time, with TechniqueState.finish_step as the
 * sub-step. The square choice goes from picking a square (0) through starting the map scroll (1)
 * and waiting for it while the cursor glides back (2) to confirming the marked area (3). A
 * single-target technique confirms straight from step 0, and the member choice has no other step.
 * Confirming fills the hit list, spends the MP and moves to the running phase; cancelling spends
 * nothing. The chooser remembers its cursor square and scroll offset between ticks.
 */
#include "techniques/technique_targets.h"

#include <algorithm>

#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/party_walk.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/sprite_tables.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/growth.h"
#include "party/roster.h"
#include "techniques/technique_machine.h"
#include "world/map_view.h"

namespace {

constexpr int32_t kCentreX = 320, kCentreY = 240;
constexpr int32_t kGiantCentreX = 160, kGiantCentreY = 272;
constexpr int32_t kSquare = 64;
constexpr int32_t kGiantSpotX = 20, kGiantSpotY = 8;
constexpr int32_t kMarkerLayer = 128;

struct Chooser {
  bool first_tick_done = false;
  int32_t scroll_x = 0, scroll_y = 0;
  // Held as the square's top-left corner; the cursor sprite and the mouse are placed 32 pixels
  // further in, at its centre.
  int32_t cursor_x = kCentreX - 32, cursor_y = kCentreY - 32;  // the remembered square corner
};
Chooser g_chooser;
[[maybe_unused]] const bool kStateListed = ListGameState(g_chooser);

int32_t CentreX() { return IsGiantMonsterFloor() ? kGiantCentreX : kCentreX; }
int32_t CentreY() { return IsGiantMonsterFloor() ? kGiantCentreY : kCentreY; }

bool DecidePressed() { return GetMouseButton(3) || PadPressed.button[0] || PadPressed.button[2]; }
bool CancelPressed() { return GetMouseButton(2) || PadPressed.button[1]; }

// A cell value reduced to the first cell of its grid square.
int32_t SquareOf(int32_t v, int32_t offset) { return (v - offset) / 4 * 4; }
// The grid's origin in map cells differs between the two kinds of map. It must be the same for
// both squares of a subtraction, or the shift is off.
int32_t OffsetX() { return IsFieldBattle() ? 16 : 18; }
int32_t OffsetY() { return IsFieldBattle() ? 12 : 14; }

// The corner of the screen-grid square under a screen point.
int32_t SquareCornerX(int32_t x) { return ((x - kFieldViewLeft) >> 6) * kSquare + kFieldViewLeft; }
// The shift by 6 divides by the 64-pixel square: a point 100 pixels below the view's top gives the
// corner at 64.
int32_t SquareCornerY(int32_t y) { return ((y - kFieldViewTop) >> 6) * kSquare + kFieldViewTop; }

bool SquareOpen(int32_t corner_x, int32_t corner_y) {
  int32_t cx = 0, cy = 0;
  ScreenToMapTile(corner_x, corner_y, &cx, &cy);
  return GetMapObstacleAttr(cx, cy) == 0;
}

void MousePoint(int32_t* x, int32_t* y) {
  int16_t mx = 0, my = 0;
  GetMousePos(&mx, &my);
  *x = mx;
  *y = my;
}

void MouseCell(int32_t* cx, int32_t* cy) {
  int32_t mx = 0, my = 0;
  MousePoint(&mx, &my);
  ScreenToMapTile(mx, my, cx, cy);
}

const PartyMemberRecord& Actor() { return PartyMember[static_cast<size_t>(TechniqueState.actor)]; }

// The camera shift from the actor's square to the square under the mouse.
void SetShiftToMouseSquare(bool giant_fixed_spot) {
  const PartyMemberRecord& a = Actor();
  int32_t cx = 0, cy = 0;
  MouseCell(&cx, &cy);
  // On a giant monster's floor an area technique looks at one fixed square, wherever the mouse is.
  if (IsGiantMonsterFloor() && giant_fixed_spot) {
    TechniqueState.shift_x = kGiantSpotX - SquareOf(a.x, 18);
    TechniqueState.shift_y = kGiantSpotY - SquareOf(a.y, 14);
    return;
  }
  const int32_t ox = IsGiantMonsterFloor() ? 18 : OffsetX(), oy = IsGiantMonsterFloor() ? 14 : OffsetY();
  // Both ends are reduced to whole squares first, so the shift is a multiple of 4 cells. With
  // offset 18, mouse cell 27 gives 8 and actor cell 18 gives 0: a shift of 8 cells, two squares.
  TechniqueState.shift_x = SquareOf(cx, ox) - SquareOf(a.x, ox);
  TechniqueState.shift_y = SquareOf(cy, oy) - SquareOf(a.y, oy);
}

void FreeInstances(int32_t first, int32_t count) {
  for (int32_t i = first; i < first + count; ++i) SPR_FreeSpriteAnime(i);
}

int32_t BoxCount(int32_t r) { return (2 * r + 1) * (2 * r + 1); }

// The only place where the choice spends MP, so it must run once per technique. It leaves the
// cursor sprites and the chooser's first-tick flag to the callers.
void Confirm() {
  TechniqueState.phase = kTechniqueRunning;
  TechniqueState.finish_step = 0;
  if (TechniqueState.data) UseMemberMP(TechniqueState.actor, TechniqueState.data->mp_cost);
}

void Cancel() {
  TechniqueState.phase = kTechniqueCancelled;
  TechniqueState.finish_step = 0;
  TechniquePromptFlag = 0;
  g_chooser.first_tick_done = false;
}

void PlaceCursor(int32_t x, int32_t y) {
  SPR_SetSpriteAnime(kTechniqueCursorInstance, x, y, kTechniqueCommonSet, 1);
}

// Moves an offset 16 pixels nearer to 0 without crossing it: 40 goes to 24, 8, then 0.
int32_t StepToward0(int32_t v) { return v > 0 ? std::max(v - 16, 0) : std::min(v + 16, 0); }

void ChooseSquare(int32_t range, int32_t area) {
  TechniqueStateRecord& s = TechniqueState;
  if (!g_chooser.first_tick_done) {
    WarpCursor(kCentreX, kCentreY);
    PlaceCursor(kCentreX, kCentreY);
    g_chooser.first_tick_done = true;
    g_chooser.cursor_x = kCentreX - 32;
    g_chooser.cursor_y = kCentreY - 32;
  }
  // With no range there is no square to pick: the actor's own square is taken and the area step
  // begins on the next tick.
  if (range == 0) {
    s.shift_x = s.shift_y = 0;
    s.finish_step = 1;
    return;
  }
  const int32_t selectable = TrackTechniqueCursor(kSquare * range);
  // A decide press does not count while the frame count is still 0. On a selectable square without
  // a monster the press changes nothing and the choice stays open.
  if (DecidePressed() && s.frames > 0 && selectable) {
    int32_t cx = 0, cy = 0;
    MouseCell(&cx, &cy);
    if (area == 0) {
      // The result is the monster index plus one, 0 meaning none, hence the m - 1 in the hit slot.
      const int32_t m = FindMonsterNearTile(cx, cy);
      if (m != 0) {
        s.hits.count = 1;
        s.hits.slot[0] = {0, m - 1};
        SetShiftToMouseSquare(false);
        Confirm();
        // Instance 578 is the cursor and the markers follow from 579, so the count is the box plus
        // one: range 1 frees 578 to 587.
        FreeInstances(kTechniqueCursorInstance, BoxCount(range) + 1);
        g_chooser.first_tick_done = false;
        SetDungeonPhase(9);
      }
    } else if (FillTechniqueHitsInArea(cx, cy, area) > 0) {
      // No MP is spent yet: the hits found here only prove that the area holds a monster, and step
      // 3 still has to be confirmed.
      SetShiftToMouseSquare(true);
      FreeInstances(kTechniqueMarkerFirst, BoxCount(range));
      s.finish_step = 1;
    }
    return;
  }
  if (CancelPressed()) {
    Cancel();
    FreeInstances(kTechniqueCursorInstance, BoxCount(range) + 1);
  }
}

void ScrollAndShowArea(int32_t area) {
  TechniqueStateRecord& s = TechniqueState;
  g_chooser.scroll_x = StepToward0(g_chooser.scroll_x);
  g_chooser.scroll_y = StepToward0(g_chooser.scroll_y);
  PlaceCursor(CentreX() + g_chooser.scroll_x, CentreY() + g_chooser.scroll_y);
  s.marker_x = kCentreX + g_chooser.scroll_x;
  s.marker_y = kCentreY + g_chooser.scroll_y;
  // Markers are laid out around the view's centre, so they wait until the map stands still; until
  // then the sub-step stays at 2.
  if (IsMapScrolling()) return;
  const PartyMemberRecord& a = Actor();
  int32_t k = 0;
  for (int32_t dy = -area; dy <= area; ++dy)
    for (int32_t dx = -area; dx <= area; ++dx) {
      if (GetMapObstacleAttr(a.x + s.shift_x + 4 * dx, a.y + s.shift_y + 4 * dy) != 0) continue;
      // Blocked squares take no number, so the markers stay packed from 579 and the box-sized free
      // in ConfirmArea covers them all.
      const int32_t inst = kTechniqueMarkerFirst + k++;
      SPR_SetSpriteAnime(inst, CentreX() + 64 * dx, CentreY() + 64 * dy, kTechniqueCommonSet, 0);
      SPR_SetSpriteAnimeLayer(inst, kMarkerLayer);
    }
  s.finish_step = 3;
}

void ConfirmArea(int32_t area) {
  TechniqueStateRecord& s = TechniqueState;
  if (DecidePressed()) {
    Confirm();
    FreeInstances(kTechniqueCursorInstance, BoxCount(area) + 1);
    const PartyMemberRecord& a = Actor();
    // The scan starts the list again from zero, so it holds the monsters standing there at the
    // moment of confirmation, not those found when the square was picked.
    FillTechniqueHitsInArea(a.x + s.shift_x, a.y + s.shift_y, area);
    SetDungeonPhase(9);
    g_chooser.first_tick_done = false;
  } else if (CancelPressed()) {
    Cancel();
    FreeInstances(kTechniqueCursorInstance, BoxCount(area) + 1);
  }
}

}  // namespace

void ResetTechniqueTargetChoice() { g_chooser = Chooser{}; }

int32_t FillTechniqueHitsInArea(int32_t x, int32_t y, int32_t r) {
  TechniqueHitList& h = TechniqueState.hits;
  h.count = 0;
  for (int32_t dy = -r; dy <= r; ++dy)
    for (int32_t dx = -r; dx <= r; ++dx) {
      // One square is 4 cells, so r = 1 probes offsets -4, 0 and 4 both ways. There is no check
      // for duplicates: a monster reported for two squares takes two slots.
      const int32_t m = FindMonsterNearTile(x + 4 * dx, y + 4 * dy);
      if (m == 0 || h.count >= kTechniqueHitSlots) continue;
      h.slot[static_cast<size_t>(h.count++)] = {1, m - 1};
    }
  return h.count;
}

int32_t FillTechniqueHitsOnScreen(int32_t x, int32_t y) {
  TechniqueHitList& h = TechniqueState.hits;
  h.count = 0;
  for (int32_t dy = -3; dy <= 3; ++dy)
    for (int32_t dx = -4; dx <= 4; ++dx) {
      const int32_t m = FindMonsterNearTile(x + 4 * dx, y + 4 * dy);
      // The view's 63 squares can outnumber the 32 slots; rows are scanned from the top, so the
      // upper ones fill the list first.
      if (m == 0 || h.count >= kTechniqueHitSlots) continue;
      h.slot[static_cast<size_t>(h.count++)] = {1, m - 1};
    }
  return h.count;
}

int32_t TrackTechniqueCursor(int32_t r) {
  int32_t mx = 0, my = 0;
  MousePoint(&mx, &my);
  const int32_t mouse_corner_x = SquareCornerX(mx), mouse_corner_y = SquareCornerY(my);
  bool selectable = false;
  int32_t corner_x = g_chooser.cursor_x, corner_y = g_chooser.cursor_y;
  // The actor's square spans 288 to 352 by 208 to 272, and r widens it on each side: range 1
  // accepts x between 224 and 416.
  if (288 - r < mx && mx < 352 + r && 208 - r < my && my < 272 + r &&
      SquareOpen(mouse_corner_x, mouse_corner_y)) {
    selectable = true;
    corner_x = mouse_corner_x;
    corner_y = mouse_corner_y;
  }
  int32_t dx = 0, dy = 0;
  // One direction is taken per tick, right before left before down before up, so there is no
  // diagonal step.
  if (PadPressed.right) dx = 1;
  else if (PadPressed.left) dx = -1;
  else if (PadPressed.down) dy = 1;
  else if (PadPressed.up) dy = -1;
  if (dx != 0 || dy != 0) {
    // The clamp works on corners: with range 1 the pad can reach x corners 224 to 352 and no
    // further.
    const int32_t nx = std::clamp(mouse_corner_x + kSquare * dx, 288 - r, 288 + r);
    const int32_t ny = std::clamp(mouse_corner_y + kSquare * dy, 208 - r, 208 + r);
    if (SquareOpen(nx, ny)) {
      corner_x = nx;
      corner_y = ny;
      // The mouse is moved along because the next tick starts again from its position; without it
      // the pad's step would be lost.
      WarpCursor(nx + 32, ny + 32);
      selectable = true;
    }
  }
  if (selectable) {
    g_chooser.cursor_x = corner_x;
    g_chooser.cursor_y = corner_y;
    PlaceCursor(corner_x + 32, corner_y + 32);
  }
  return selectable ? 1 : 0;
}

void UpdateTechniqueAreaTarget() {
  TechniqueStateRecord& s = TechniqueState;
  if (!s.data) return;
  const int32_t range = TechniqueTargetRange(*s.data), area = TechniqueAreaRadius(*s.data);
  switch (s.finish_step) {
    case 0: ChooseSquare(range, area); break;
    case 1:
      // A cell is 16 pixels wide on screen, so a shift of 8 cells scrolls 128 pixels, which the
      // cursor then covers in 8 ticks.
      g_chooser.scroll_x = s.shift_x * 16;
      g_chooser.scroll_y = s.shift_y * 16;
      RequestMapScroll(g_chooser.scroll_x, g_chooser.scroll_y);
      PlaceCursor(CentreX() + g_chooser.scroll_x, CentreY() + g_chooser.scroll_y);
      s.finish_step = 2;
      ScrollAndShowArea(area);
      break;
    case 2: ScrollAndShowArea(area); break;
    case 3: ConfirmArea(area); break;
    default: break;
  }
}

void UpdateTechniqueMemberTarget() {
  TechniqueStateRecord& s = TechniqueState;
  if (s.finish_step != 0 || !s.data) return;
  int32_t cx = 0, cy = 0;
  MouseCell(&cx, &cy);
  const int32_t near = FieldMemberNear(cx, cy);
  // The result is the field slot plus one, 0 meaning nobody is near.
  if (near != 0) {
    const int32_t slot = near - 1;
    TechniquePromptFlag = 1;
    GetMemberScreenPos(FieldParty[static_cast<size_t>(slot)].member, &s.marker_x, &s.marker_y);
    // The hit slot gets a field slot here, not a monster index. A confirmation returns before the
    // cancel test, so it wins when both buttons are down.
    if (GetMouseButton(3) && TechniqueAreaRadius(*s.data) == 0) {
      s.hits.count = 1;
      s.hits.slot[0] = {0, slot};
      Confirm();
      SetDungeonPhase(9);
      return;
    }
  }
  if (GetMouseButton(2)) Cancel();
}
