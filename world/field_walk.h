// Field walking, collision and camera: the leader's walk with wall sliding, running, stairs and
// slopes, the collision test that unit movement shares (height bands of the collision layer and
// unit boxes), the leader's trail the followers walk along, the map-edge exits, and the scripted
// camera moves with their little path language.
#pragma once

#include <array>
#include <cstdint>

#include "world/map_view.h"  // DirectionTable

// Adds n steps in the direction to x and y; another code changes nothing.
void StepInDirection(int32_t direction, int32_t* x, int32_t* y, int32_t n);
// The direction when one unit step from (x, y) is free, -1 when a wall blocks it, -2 when a unit
// does; a negative direction comes back unchanged. Cells off a loaded map are walls; with no map
// loaded there are no walls.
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

struct LeaderPosRecord {
  int32_t x = 0, y = 0, z = 0, direction = 0;
};
extern LeaderPosRecord LastLeaderPos;
struct WalkDeltaRecord {
  int32_t dx = 1, dy = 1;
};
extern WalkDeltaRecord LastWalkDelta;
// 1 while running; the leader takes RunFlag + 1 steps a tick.
extern uint32_t RunFlag;
struct CameraCellRecord {
  int32_t x = 0, y = 0, map = 0;
};
extern CameraCellRecord LastCameraCell;

constexpr int32_t kCameraModeNone = 0;
constexpr int32_t kCameraModeGlide = 2;
constexpr int32_t kCameraModePath = 4;
struct CameraMoveRecord {
  int32_t x = 0, y = 0, z = 0;  // target, camera pixels
  int32_t mode = kCameraModeNone;
  int32_t speed = 0;  // pixels a tick; 0 lets a glide pick its own
  int32_t distance = 0;
  std::array<char, 256> path{};
  int32_t path_pos = 0;
  int32_t steps = 0;
  int32_t pixels = 0;
};
extern CameraMoveRecord CameraMove;

// One step of the leader with sliding along walls: the direction taken, or -1.
int32_t WalkUnit(int32_t direction);
// When the straight step down (0) or up (4) is walled: 2 or 6 to slide toward the nearer opening
// (ties left), -1 with none, -2 when a unit stands beside. FindVerticalSlide is the same for a
// step left (2) or right (6), giving 4 (ties) or 0.
int32_t FindHorizontalSlide(int32_t direction);
int32_t FindVerticalSlide(int32_t direction);
// The play tick's walk: held direction, mouse, running, steps, trail, edge exits, touch checks.
void UpdatePlayerWalk();
// Moves the camera n pixels in the direction (a negative direction does nothing) and keeps it on
// the map.
void MoveFieldCamera(int32_t direction, int32_t pixels);
void PlaceLeaderAtCamera();
void JumpLeaderToCamera();
// After the party has been put back on the map from outside the walking (a battle fought on the
// field hands positions back from its own grid): when the leader is not where the camera shows
// him, or stands where his body touches a wall or no step leads on, the camera and he move to
// the nearest place where he stands free, the followers closing up on him. False when he
// already stood well (nothing changes) or the map has no such place.
bool PlaceLeaderOnFreeGround();
void RecordLeaderTrail();
// Entry i of the trail; the outputs stay as they were for an i outside 0-255.
void GetTrailEntry(int32_t i, int32_t* x, int32_t* y, int32_t* z, int32_t* direction);

void StartCameraMove(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t speed,
                     const char* path);
void UpdateCameraMove();
int32_t IsCameraMoving();
void ClearCameraMove();

// Walking state back to a fresh game (tests, start-up).
void ResetFieldWalk();
