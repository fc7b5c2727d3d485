// The final abilities, played on the stage without the duel: bursts of rays fly out of the
// middle of the view, the screen flashes white and every target takes one heavy hit, paid for
// with the actor's MP (111), made of magic and attack (112) or paid for with its HP (113).
#pragma once

#include <cstdint>

// One tick of the running final ability.
void RunFinalAbilityEffect();
// The three scenes; each returns the sound request for the next tick (1 at f 0, 2 at f 10).
int32_t RunManaBurstAbility();
int32_t RunBlastAbility();
int32_t RunLifeBurstAbility();
// Four rays from (x, y - 64), the random generator reseeded from the clock first.
void AddRayBurst(int32_t x, int32_t y);
