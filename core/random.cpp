/*
 * Each draw advances one shared seed and returns its bits 16 to 30; seed 1 gives 41 first.
 */
#include "core/random.h"

#include "core/state_registry.h"

namespace {
uint32_t g_seed = 1;
[[maybe_unused]] const bool kStateListed = ListGameState(g_seed);
}

int32_t GameRand() {
  g_seed = g_seed * 214013u + 2531011u;
  return static_cast<int32_t>((g_seed >> 16) & 0x7FFF);
}

void GameSrand(uint32_t seed) { g_seed = seed; }

uint32_t GameRandState() { return g_seed; }
