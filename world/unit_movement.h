// Unit movement: the move order of each of the 72 map objects (walk, glide, jump, turn, wander,
// fade, and the movement mini-script) and the per-tick step that carries it out.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t kUnitMoveCount = 72;
constexpr int32_t kMoveScriptSize = 256;

// Move kinds.
constexpr int16_t kMoveNone = 0;
constexpr int16_t kMoveRandom = 1;
constexpr int16_t kMoveWalk = 2;
constexpr int16_t kMoveGlide = 3;
constexpr int16_t kMoveScriptOnce = 4;      // paused while an event script runs
constexpr int16_t kMoveScriptLoop = 5;      // paused while an event script runs
constexpr int16_t kMoveScriptOnceEvent = 6; // also during events, then without collision
constexpr int16_t kMoveScriptLoopEvent = 7; // also during events
constexpr int16_t kMoveJump = 8;
constexpr int16_t kMoveTurn = 9;
constexpr int16_t kMoveFade = 10;

struct UnitMoveRecord {
  int32_t target_x = 0;  // pixels
  int32_t target_y = 0;
  int32_t target_z = 0;
  int16_t kind = kMoveNone;
  uint16_t param = 0;    // the jump height
  int16_t speed = 0;     // pixels per tick; ticks for a jump or a fade
  int16_t turn_target = 0;
  std::array<char, kMoveScriptSize> script{};
  int16_t script_pos = 0;
  int16_t step_count = 0;  // also the fade's tick counter and the jump's tick
  // Pixels walked inside the current 8-pixel step; the jump's rise per tick; the fade's keep flag.
  int16_t progress = 0;
  // The jump's base height and previous base height; the random walk's side and tick counter.
  int16_t work_a = 0;
  int16_t work_b = 0;
  int16_t work_c = 0;
  int16_t saved_direction = 0;
  int16_t saved_kind = 0;
  int16_t saved_speed = 0;
  uint16_t leg_length = 0;  // 8-pixel steps
  uint16_t pause = 0;       // ticks
  int32_t area_x0 = 0, area_y0 = 0, area_x1 = 0, area_y1 = 0;  // units
};

extern std::array<UnitMoveRecord, kUnitMoveCount> UnitMove;

// Every order cleared (map change, start-up).
void ClearUnitMoves();
void ClearUnitMove(int32_t record);

// The object's pixel position, height and direction; and the reverse. A pixel position is
// 8 x unit + fine offset with the fine offset 0-7, also left of and above the map's origin.
void GetObjectPos(int32_t object, int32_t* x, int32_t* y, int32_t* z, int32_t* direction);
void SetObjectPos(int32_t object, int32_t x, int32_t y, int32_t z, int32_t direction);

// Gives a record a target, kind, parameter, speed and (when not null) mini-script.
void StartUnitMove(int32_t record, int32_t x, int32_t y, int32_t z, int32_t kind, int32_t param,
                   int32_t speed, const char* script);
void SetUnitRandomWalk(int32_t record, int32_t leg_length, int32_t pause, int32_t x0, int32_t y0,
                       int32_t x1, int32_t y1, int32_t speed);
void SetUnitTurn(int32_t record, int32_t direction);
void SetUnitFade(int32_t record, int32_t ticks, int32_t keep);

// One tick of the object's order; script_running is the event script's state (0 none).
void UnitMoveStep(int32_t object, int32_t script_running);
// False for kinds 0, 1 and 5 (and for a record outside the table).
bool IsUnitMoving(int32_t record);
// Stops an NPC being talked to, keeping its direction, kind and speed; and gives them back.
void SuspendUnitMove(int32_t object);
void ResumeUnitMove(int32_t object);

// One tick of walking in a direction: 1 when an 8-pixel step is complete or there is nothing to
// do, else 0.
int32_t MoveOneStep(int32_t object, int32_t direction, int32_t script_running);
// Moves the object n pixels in the direction, facing it, in the walk or run pose.
void ShiftObject(int32_t object, int32_t direction, int32_t n);
