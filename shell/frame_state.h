// The frame state machine over GameState and the start-up and shutdown of all subsystems.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

int32_t SetGameState(int32_t state);
int32_t GetGameState();

void RunGameFrame();
void InitGame();
void ShutdownGame();
void BuildGameFonts();
void PrepareDungeonMode();

// The names of the start-up and shutdown steps in the order they ran (for tests and debugging).
const std::vector<std::string>& StartupTrace();
const std::vector<std::string>& ShutdownTrace();

// Back to the state of a freshly started program (state 0, nothing started).
void ResetFrameState();
