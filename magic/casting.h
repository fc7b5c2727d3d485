// The spell casting state machine (least version until casting is built: no cast ever runs).
#pragma once

#include <cstdint>

// 0 idle; the phases of a running cast otherwise.
int32_t GetMagicPhase();
void UpdateMagic();
// One tick of the cast's finishing phases; 1 when it is done.
int32_t FinishMagicCast();
// Starts the spell of the roster slot's equipped item; 1 when a cast started.
int32_t CastEquippedItemMagic(int32_t roster_slot);
