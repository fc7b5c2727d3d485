// Which part of the game runs this frame: the value the frame state machine dispatches on.
// Kept on the ground floor so that every mode can ask it or hand over to the next.
#pragma once

#include <cstdint>

enum GameStateValue : int32_t {
  kStateStartUp = 0,
  kStateOpening = 1,
  kStateTitle = 2,
  kStateFieldMapChange = 3,
  kStateField = 4,
  kStateWorldMap = 5,
  kStateDungeonPrepare = 6,
  kStateDungeon = 7,
  kStateEnding = 11,
  kStateShutdown = 12,
  kStateDebugDialog = 13,
};

// Sets the state; returns the one before.
int32_t SetGameState(int32_t state);
int32_t GetGameState();
