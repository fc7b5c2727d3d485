// Save files and the play clock (least version until the save files are built: the new-game
// reset, and loading a slot that always fails).
#pragma once

#include <cstdint>

// Resets the game state for a new game: empty party, bag and flags, no gold, episode 1, and a
// transfer to the first field map. 1.
int32_t ResetNewGame();
// Loads save slot 0-8; 1 when the game was loaded (never, until saves exist).
int32_t LoadGame(int32_t slot);
