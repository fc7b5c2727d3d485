// The frame state machine's table: for each GameState what runs on entering it, on every frame
// in it and on leaving it. Every entry is a plain function; a state without a frame function
// does nothing (8, 9 and 10 are never used, 13 waits for the debug start dialog).
#pragma once

#include <cstdint>

struct GameStateHandlers {
  // Once, in the first frame of the state, before its frame function.
  void (*enter)() = nullptr;
  // Every frame: the next GameState, or -1 to stay. A state may also be changed from inside a
  // frame (a battle on the field map, the dungeon's own exits); the change takes effect then.
  int32_t (*frame)() = nullptr;
  // Once, when the state has been left (in the frame that left it when the table made the change,
  // else at the start of the next frame).
  void (*leave)() = nullptr;
};

constexpr int32_t kGameStateCount = 14;
// The handlers of a state; an empty entry for a state outside the table.
GameStateHandlers GameStateHandlersOf(int32_t state);
// The shell puts its own start-up (0) and shutdown (12) into the table, as it is the floor that
// starts and stops everyone.
void SetGameStateHandlers(int32_t state, GameStateHandlers handlers);

// Runs one frame of the current state: its enter when the state is new, its frame function,
// and the change to the state that function returns.
void RunGameStateFrame();
// Forgets which state was entered last (a freshly started program).
void ResetGameStates();
