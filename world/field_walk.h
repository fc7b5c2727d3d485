// Field walking, collision and camera: the pieces that unit movement and the party's following
// use. Until field walking is built, the collision layer is a stand-in set of walled unit
// positions (no height bands) and the trail is only what callers put into it; the event layer is
// the loaded map's, and the unit boxes are tested as the field tests them.
#pragma once

#include <array>
#include <cstdint>

#include "world/map_view.h"  // DirectionTable

// Adds n steps in the direction to x and y; another code changes nothing.
void StepInDirection(int32_t direction, int32_t* x, int32_t* y, int32_t n);
// The direction when one unit step from (x, y) is free, -1 when a wall blocks it, -2 when a unit
// does; a negative direction comes back unchanged.
int32_t CanUnitMoveTo(int32_t object, int32_t direction, int32_t x, int32_t y, int32_t w,
                      int32_t h, int32_t z);
bool UnitBoxOverlaps(int32_t record, int32_t x, int32_t y, int32_t w, int32_t h, int32_t z);
// Stairs on leaving and entering a cell: the height change of the view (-8, 8 or 0).
int32_t LeaveStairsCell(int32_t object, int32_t direction, int32_t k);
int32_t EnterStairsCell(int32_t object, int32_t direction, int32_t k);
// The first non-zero event-layer word over the units [x, x + w) x [y, y + h), 0 when none.
uint16_t GetEventAt(int32_t x, int32_t y, int32_t w, int32_t h);

// The leader's last 256 positions, newest first.
struct PartyTrailEntry {
  int32_t x = 0, y = 0, z = 0;
  uint16_t direction = 0;
  uint16_t walk_flags = 0;
  uint16_t action = 0;
};
constexpr int32_t kPartyTrailLength = 256;
extern std::array<PartyTrailEntry, kPartyTrailLength> PartyTrail;

// The stand-in collision layer: walls at unit positions (for every height).
void SetStandInWall(int32_t x, int32_t y);
void ClearStandInWalls();
