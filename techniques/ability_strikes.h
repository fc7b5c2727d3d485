// The abilities that play as a strike scene of their own.
#pragma once

#include <cstdint>

// One tick of the scene; the sound request for the next tick (0 none, 1 "162", 2 the voice).
int32_t RunAbilityStrikeScene();
