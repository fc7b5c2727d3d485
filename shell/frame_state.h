// The frame state machine over GameState (its table is modes/game_states) and the start-up and
// shutdown of all subsystems.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void RunGameFrame();
void InitGame();
void ShutdownGame();
void BuildGameFonts();

// The names of the start-up and shutdown steps in the order they ran (for tests and debugging).
const std::vector<std::string>& StartupTrace();
const std::vector<std::string>& ShutdownTrace();

// True from InitGame until ShutdownGame.
bool GameStarted();
// The start-up's steps that start a game's subsystems (all but the font face, the sound device,
// the music window, the fonts and the settings), in the start-up's order.
void StartGameSubsystems();
