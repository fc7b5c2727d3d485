// The effect scripts of spells 31-36: the MP-draining bolt (31), the attack- and
// defence-lowering bolts (33, 35), the attack and defence raised on the cast's target (32, 34)
// and the escape (36), which flashes the party and hands over to the dungeon's escape fade.
#pragma once

#include <cstdint>

void RunSpellScript31();
void RunSpellScript32();
void RunSpellScript33();
void RunSpellScript34();
void RunSpellScript35();
void RunSpellScript36();

// Spell 31's MP transfer from the struck unit (a monster index for casts on monsters, a field
// slot for casts on the party) to the caster, 0-8 MP, with a number for each.
void DrainMagicPoints(int32_t caster, int32_t unit);
// A number shown as a hit shows it, without any damage: the first free hit slot takes it; the
// hit count grows in any case.
void AddMagicHitNumber(int32_t side, int32_t unit, int32_t kind, int32_t value);
// Mode 0 raises, mode 1 lowers the attack (defence) of a unit for 10 turns; other modes do
// nothing. side 0 names a member record, 1 a monster index.
void ApplyAttackModifier(int32_t mode, int32_t side, int32_t unit);
void ApplyDefenceModifier(int32_t mode, int32_t side, int32_t unit);
