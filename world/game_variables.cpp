/*
 * Keeps the script variables in one registered array; ClearGameVariables wipes every entry, so the
 * two setters must run after it.
 */
#include "world/game_variables.h"

#include "core/settings.h"
#include "core/state_registry.h"

std::array<int32_t, kGameVariableCount> GameVariables{};
[[maybe_unused]] const bool kStateListed = ListGameState(GameVariables);

void ClearGameVariables() { GameVariables.fill(0); }

void SetScriptGlobalStart(int32_t episode, int32_t progress) {
  GameVariables[kGameVarEpisode] = episode;
  GameVariables[kGameVarProgress] = progress;
}

// A one-time copy: later changes to EndingFlag don't reach entry 2 by themselves.
void CopyEndingFlagToScript() { GameVariables[kGameVarEndingFlag] = EndingFlag; }
