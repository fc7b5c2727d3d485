#include "core/game_state.h"

#include "core/state_registry.h"

namespace {
int32_t g_game_state = kStateStartUp;
[[maybe_unused]] const bool kStateListed = ListProgramState(g_game_state);
}

int32_t SetGameState(int32_t state) {
  int32_t previous = g_game_state;
  g_game_state = state;
  return previous;
}

int32_t GetGameState() { return g_game_state; }
