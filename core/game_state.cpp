/*
 * Keeps the game state and the dungeon phase as two independent values. The setters store what
 * they are given without checking it, and hand back the earlier value so that a caller can put it
 * back later.
 */
#include "core/game_state.h"

#include "core/state_registry.h"

namespace {
int32_t g_game_state = kStateStartUp;
uint32_t g_dungeon_phase = kPhaseCommand;
[[maybe_unused]] const bool kProgramStateListed = ListProgramState(g_game_state);
[[maybe_unused]] const bool kStateListed = ListGameState(g_dungeon_phase);
}  // namespace

int32_t SetGameState(int32_t state) {
  int32_t previous = g_game_state;
  g_game_state = state;
  return previous;
}

int32_t GetGameState() { return g_game_state; }

int32_t GetDungeonPhase() { return static_cast<int32_t>(g_dungeon_phase); }
int32_t SetDungeonPhase(int32_t phase) {
  const uint32_t previous = g_dungeon_phase;
  g_dungeon_phase = static_cast<uint32_t>(phase);
  return static_cast<int32_t>(previous);
}
