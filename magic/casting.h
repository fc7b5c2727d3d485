// The spell cast (least version until the casting state machine is built: a cast starts unless
// a monster technique runs, and is over on the first FinishMagicCast; no phase is ever shown;
// the record keeps the state and the spell number only).
#pragma once

#include <cstdint>

// 0 idle; the phases of a running cast otherwise.
int32_t GetMagicPhase();
void UpdateMagic();
// Starts the spell of the roster slot's equipped item; 1 when a cast started.
int32_t CastEquippedItemMagic(int32_t roster_slot);
// 1 when the caster may cast the spell now. Party (side 0 or 2, who a member id): the member
// exists, its MP covers the cost, it is not silenced, and spell 37 is refused during a battle on
// a field map. Monster (side 1 or 3, who a monster index): not silenced.
int32_t CanCastMagic(int32_t side, int32_t who, int32_t spell);
// The member a spell 21 cast from the menu works on, set right after its StartMagicCast.
void SetMagicMenuTarget(int32_t member);
int32_t GetMagicMenuTarget();
// 1 when the cast started, 0 when it was refused.
int32_t StartMagicCast(int32_t side, int32_t caster, int32_t spell);
int32_t StartMagicCastAt(int32_t side, int32_t caster, int32_t x, int32_t y, int32_t spell);
// Non-zero once the running cast is over (also when none runs).
int32_t FinishMagicCast();
// 1 while a cast runs.
int32_t IsMagicCastActive();

struct MagicCastRecord {
  uint32_t active = 0;
  int32_t phase = 0;
  int32_t step = 0;
  int32_t spell = 0;  // the running or last spell
};
extern MagicCastRecord MagicCast;

// Back to no cast: not active, phase 0, step 0.
void ClearMagicCast();
