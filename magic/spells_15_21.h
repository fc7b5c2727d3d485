// The effect scripts of spells 15-21: the rain of falling lights that strikes every unit around
// the caster (15), the instant kill on one monster (16) and along a beam (17), the heals of one
// target (18) and of every target in turn (19), the great heal that also clears the ailments
// (20) and the revival of a fallen member chosen in the magic menu (21). Each runs once a tick
// while its cast is in the effect phase. Beside them the small operations they rely on.
#pragma once

#include <array>
#include <cstdint>

// Entry k is the unit standing k + 1 blocks ahead of the caster, plus 1; 0 means nobody.
extern std::array<int32_t, 8> LineTargetList;

void RunSpellScript15();
void RunSpellScript16();
void RunSpellScript17();
void RunSpellScript18();
void RunSpellScript19();
void RunSpellScript20();
void RunSpellScript21();

// Fills the line list with the opponents standing in the first `length` blocks (at most 8) in
// the direction: monsters for a member's cast, field members (slot + 1) for a monster's.
void FindLineTargets(int32_t facing, int32_t length);
// The magic heal of one target (a field slot for a party cast, a monster index for a monster's):
// the HP actually restored, its number shown.
int32_t HealMagicTarget(int32_t target);
// Shows a number of the given kind for a result already applied (a member record or a monster
// index); dropped when all number slots are in use.
void AddMagicHitResult(int32_t kind, int32_t target, int32_t amount);
