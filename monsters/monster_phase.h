// The monsters' phase and action runner (least version until the monster phase is built: no
// monster acts, so their phases hand the turn straight back to the party).
#pragma once

#include <cstdint>

int32_t CountPendingMonsterActions();
// Handlers of the monster phases 3, 6 and 12, and of 5, 7 and 13.
void RunMonsterPhase();
void RunMonsterActions();
// Turns the current map's monster NPCs into monster units (least version: there are none).
void RegisterNpcMonsters();
