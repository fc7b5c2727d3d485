// The story variables: 256 values of 32 bits global to the game, set and read by scripts,
// saved with the game and read by the facilities and menus.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t kGameVariableCount = 256;
// Entries that code outside the scripts uses.
constexpr int32_t kGameVarEpisode = 0;
constexpr int32_t kGameVarProgress = 1;
constexpr int32_t kGameVarEndingFlag = 2;

extern std::array<int32_t, kGameVariableCount> GameVariables;

void ClearGameVariables();
void SetScriptGlobalStart(int32_t episode, int32_t progress);
// Entry 2 = the EndingFlag setting as it was loaded.
void CopyEndingFlagToScript();
