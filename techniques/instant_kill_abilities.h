// The instant-kill abilities' steps after the duel's swing.
#pragma once

#include <cstdint>

// One tick of steps 10-12, with the duel's actor and target positions.
void RunInstantKillAbility(int32_t step, int32_t actor_x, int32_t actor_y, int32_t target_x,
                           int32_t target_y);
