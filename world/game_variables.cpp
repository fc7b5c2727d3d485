#include "world/game_variables.h"

#include "core/settings.h"

std::array<int32_t, kGameVariableCount> GameVariables{};

void ClearGameVariables() { GameVariables.fill(0); }

void SetScriptGlobalStart(int32_t episode, int32_t progress) {
  GameVariables[kGameVarEpisode] = episode;
  GameVariables[kGameVarProgress] = progress;
}

void CopyEndingFlagToScript() { GameVariables[kGameVarEndingFlag] = EndingFlag; }
