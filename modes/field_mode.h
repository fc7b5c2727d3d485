// Field mode: frame state 4 of the game. Its start, the timed tick with its pacing and frame
// skipping, what a tick does in each sub-mode (play, facility screens, slot machine, event
// pictures, configuration, the in-play menu, the return-to-title choice), the function keys,
// the draw-and-present step and the hand-over of the field map to a battle and back. The state
// the others read is in world/field_state.h.
#pragma once

#include <cstdint>

// What FieldModeFrame returns while field mode goes on; otherwise it returns the next GameState
// (kStateDungeonPrepare, kStateFieldMapChange, kStateWorldMap, kStateTitle or kStateEnding).
constexpr int32_t kFieldModeContinues = -1;
// Called on every pass of the message loop while GameState is 4: the next GameState, or
// kFieldModeContinues.
int32_t FieldModeFrame();
void InitFieldMode();
// One pass of the run sub-state; does nothing until the tick is due. Always
// kFieldModeContinues.
int32_t FieldTick();
void DrawFieldFrame();
void ComposeFieldFrame();
// The battle hand-over of script command 0xA5.
void HandFieldMapToBattle();
void TakeFieldMapBack();
