// The instant-kill abilities after the duel's swing: a leap at the target, the kill rolled
// against the actor's level in one class, the zoom back out and the battle faded back in.
#pragma once

#include <cstdint>

// One tick of steps 10-12, with the duel's actor and target positions (moved in place).
void RunInstantKillAbility(int32_t step, int32_t* actor_x, int32_t* actor_y, int32_t* target_x,
                           int32_t* target_y);
// The threshold T of ability 90-93 for the member: a kill needs rand() % 100 above it; -1 for
// an ability without a kill row.
int32_t InstantKillThreshold(int32_t id, int32_t member);
// 1 when the draw (rand() % 100) kills: above the threshold, never in a battle on a field map
// or on the giant's floor.
int32_t RollInstantKill(int32_t id, int32_t member, int32_t draw);
