// The frame state machine over GameState (its table is modes/game_states) and the start-up and
// shutdown of all subsystems.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void RunGameFrame();
void InitGame();
void ShutdownGame();
// Begins reading the game fonts' files while the rest of start-up goes on (ReadFontFilesAhead).
void ReadGameFontsAhead();
void BuildGameFonts();

// The names of the start-up and shutdown steps in the order they ran (for tests and debugging).
const std::vector<std::string>& StartupTrace();
const std::vector<std::string>& ShutdownTrace();

// Back to the state of a freshly started program (state 0, nothing started).
void ResetFrameState();
