// The attack action (least version until it is built: an attack ends on its first update
// without effect).
#pragma once

#include <cstdint>

// side 0 a party member, 1 a monster.
void BeginAttackAction(int32_t side, int32_t unit, int32_t kind, int32_t count, int32_t attribute);
// 0 running, 1 ended, 2 ended without effect.
int32_t UpdateAttackAction();
// The counter-attack a monster action provoked: the field slot that strikes back and the phase
// the dungeon returns to afterwards (least version: none is ever recorded).
int32_t GetPendingCounterSlot();
int32_t GetPendingCounterPhase();
