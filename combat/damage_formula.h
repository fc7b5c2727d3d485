// How much a physical hit takes: the attacker's attack against the target's defence, both scaled
// by spirit and a small random spread, weighed by the hit's element, the modifiers and stances,
// capped, then the member's weapon effect and the technique multipliers. Also the monster AI's
// query of the side the most field members stand on.
#pragma once

#include <cstdint>

// Who hits whom: the attacker and the target are member ids or monster indices by the kind.
enum DamageSide : int32_t {
  kMemberHitsMonster = 0,
  kMonsterHitsMember = 1,
  kMemberHitsMember = 2,
  kMonsterHitsMonster = 3,
};

// The largest damage the formula itself gives; a weapon bonus or a technique may go beyond it.
constexpr int32_t kDamageCap = 999;

// The damage of one hit with element `attribute` (0 none, 1-6): 0 when the target's iron-wall
// stance blocks it, else 1 or more. A member's weapon may heal the member or set a condition on
// the target monster as it lands.
int32_t CalcAttackDamage(int32_t side, int32_t attacker, int32_t target, int32_t attribute);
int32_t CalcAttackDamageCore(int32_t side, int32_t attacker, int32_t target, int32_t attribute);

// The damage after the member's equipped weapon has had its say against the monster.
int32_t ApplyWeaponSpecial(int32_t member, int32_t monster, int32_t damage);
