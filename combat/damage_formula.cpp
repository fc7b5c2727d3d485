/*
 * Turns one physical hit into a damage number. CalcAttackDamageCore loads attacker and target into
 * the same Fighter shape, so members and monsters share one formula, then applies conditions,
 * stances, spirit, modifiers and the element ratio in a fixed order. The weapon effect and the
 * technique multiplier follow the cap, and the iron wall has the last word. A call is no pure
 * query: it draws random numbers and may heal the member or set a condition on the monster, so it
 * belongs to a hit that really lands.
 */
#include "combat/damage_formula.h"

#include <array>
#include <cstddef>

#include "core/random.h"
#include "dungeon/dungeon_state.h"
#include "monsters/monster_data.h"
#include "party/growth.h"
#include "techniques/technique_machine.h"

namespace {

// Elemental values run 0-10000; "no element" stands in the middle for both sides.
constexpr int32_t kElementNeutral = 5000;
constexpr int32_t kElementScale = 10000;
// Level 1 gives 0, level 3 gives 4000 and level 6 gives 10000, which puts neutral 5000 between
// levels 3 and 4.
constexpr int32_t kMonsterElementStep = 2000;
// Where each element 1-6 sits among a monster record's six element bytes (78-83).
constexpr std::array<size_t, 6> kMonsterElementByte = {0, 1, 4, 3, 2, 5};

// Condition 2 and 3 fields: the down bit marks a lowered modifier, a bare turn count a raised one.
constexpr int32_t kModifierDown = 16;
// A condition id, not an amount; the cut itself, to 70 percent, is applied only when a monster
// attacks.
constexpr int32_t kDefenceCut = 11;

bool IsMemberSide(int32_t side) { return side == kMemberHitsMonster || side == kMemberHitsMember; }
bool TargetIsMember(int32_t side) {
  return side == kMonsterHitsMember || side == kMemberHitsMember;
}

// One side of a hit as the formula sees it.
struct Fighter {
  // The side used for condition lookups, not a DamageSide value.
  int32_t unit_side = kSideMember;
  int32_t unit = 0;
  int32_t power = 0;    // attack for the attacker, defence for the target
  int32_t spirit = 0;
  int32_t element = 0;  // elemental value for the hit's element
};

// Must pass before Gather, which indexes the unit arrays without a check of its own.
bool ValidUnit(bool member, int32_t unit) { return member ? IsMemberId(unit) : IsMonsterUnit(unit); }

// Needs attribute 1-6, since 0 would index before the table; Gather handles 0 itself. Attribute 3
// reads byte 4 and attribute 5 reads byte 2, the others their own position.
int32_t MonsterElementValue(int32_t monster, int32_t attribute) {
  const MonsterRecordData& r = MonsterRecordOf(monster);
  const int32_t level = r.element_bytes[kMonsterElementByte[static_cast<size_t>(attribute - 1)]];
  return (level - 1) * kMonsterElementStep;
}

Fighter Gather(bool member, int32_t unit, bool attacking, int32_t attribute) {
  Fighter f;
  f.unit_side = member ? kSideMember : kSideMonster;
  f.unit = unit;
  if (member) {
    const PartyMemberRecord& r = PartyMember[static_cast<size_t>(unit)];
    f.power = attacking ? GetMemberAttack(unit) : GetMemberDefence(unit);
    f.spirit = r.stats.spirit;
    f.element = attribute == 0 ? kElementNeutral : r.elements[static_cast<size_t>(attribute - 1)];
  } else {
    const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(unit)];
    f.power = attacking ? u.stats.str : u.stats.dur;
    f.spirit = u.stats.spirit;
    f.element = attribute == 0 ? kElementNeutral : MonsterElementValue(unit, attribute);
  }
  return f;
}

int32_t Condition(const Fighter& f, int32_t id) { return GetUnitCondition(f.unit_side, f.unit, id); }
bool HasStance(const Fighter& f, uint8_t flag) { return (Condition(f, kCondStanceFlags) & flag) != 0; }

// A modifier condition applied to a value: lowered halves it, raised adds half.
int32_t ApplyModifier(const Fighter& f, int32_t id, int32_t value) {
  const int32_t field = Condition(f, id);
  // The down bit is tested first because a lowered field is nonzero too and would otherwise count
  // as raised. A value of 41 becomes 20 lowered and 61 raised.
  if (field & kModifierDown) return value * 50 / 100;
  if (field != 0) return value * 150 / 100;
  return value;
}

// The spirit factor in percent: 75 at spirit 0, 100 at 100, 125 at 200.
int32_t SpiritPercent(int32_t spirit) { return (spirit + 300) * 100 / 400; }

// Works on damage that is already capped, so 999 can become 1398 or 2097.
int32_t TechniqueMultiplied(int32_t damage) {
  switch (GetTechniqueId()) {
    case 43:
    case 45:
      return damage * 140 / 100;
    case 44:
    case 46:
      return damage * 210 / 100;
    default:
      return damage;
  }
}

// ---- Weapon effects ----
enum class WeaponEffect { kFamilyBonus, kCondition, kHealHp, kHealMp };
// For the two healing effects the value is the amount of HP or MP given back.
struct WeaponSpecial {
  int32_t weapon;
  WeaponEffect effect;
  int32_t value;      // the family of a bonus, the condition id of a condition weapon
  int32_t bound = 0;  // a condition weapon's chance bound
};
// One row per weapon: the search stops at the first match, so a second row for the same weapon
// would have no effect.
constexpr WeaponSpecial kWeaponSpecials[] = {
    {174, WeaponEffect::kFamilyBonus, 3},   {251, WeaponEffect::kFamilyBonus, 3},
    {292, WeaponEffect::kFamilyBonus, 3},   {312, WeaponEffect::kFamilyBonus, 3},
    {184, WeaponEffect::kFamilyBonus, 4},   {274, WeaponEffect::kFamilyBonus, 4},
    {349, WeaponEffect::kFamilyBonus, 4},   {189, WeaponEffect::kFamilyBonus, 7},
    {215, WeaponEffect::kFamilyBonus, 7},   {231, WeaponEffect::kFamilyBonus, 7},
    {250, WeaponEffect::kFamilyBonus, 7},   {275, WeaponEffect::kFamilyBonus, 7},
    {310, WeaponEffect::kFamilyBonus, 7},   {245, WeaponEffect::kFamilyBonus, 2},
    {313, WeaponEffect::kFamilyBonus, 5},
    {176, WeaponEffect::kCondition, kCondSleep, 80},
    {227, WeaponEffect::kCondition, kCondSleep, 80},
    {323, WeaponEffect::kCondition, kCondSleep, 80},
    {243, WeaponEffect::kCondition, kCondSleep, 60},
    {214, WeaponEffect::kCondition, kCondPossessed, 80},
    {330, WeaponEffect::kCondition, kCondPossessed, 80},
    {348, WeaponEffect::kCondition, kCondPossessed, 90},
    {228, WeaponEffect::kCondition, kCondAmnesia, 80},
    {291, WeaponEffect::kCondition, kCondAmnesia, 90},
    {229, WeaponEffect::kCondition, kCondParalysis, 80},
    {241, WeaponEffect::kCondition, kCondPoison, 70},
    {303, WeaponEffect::kCondition, kCondPoison, 85},
    {331, WeaponEffect::kCondition, kCondPoison, 80},
    {246, WeaponEffect::kCondition, kCondPetrified, 80},
    {247, WeaponEffect::kCondition, kCondConfusion, 70},
    {290, WeaponEffect::kCondition, kCondSilence, 90},
    {324, WeaponEffect::kCondition, kCondSilence, 80},
    {342, WeaponEffect::kCondition, 17, 80},
    {188, WeaponEffect::kHealHp, 3},
    {249, WeaponEffect::kHealMp, 1},
};

const WeaponSpecial* FindWeaponSpecial(int32_t weapon) {
  for (const WeaponSpecial& w : kWeaponSpecials)
    if (w.weapon == weapon) return &w;
  return nullptr;
}

}  // namespace

int32_t CalcAttackDamage(int32_t side, int32_t attacker, int32_t target, int32_t attribute) {
  return CalcAttackDamageCore(side, attacker, target, attribute);
}

int32_t CalcAttackDamageCore(int32_t side, int32_t attacker, int32_t target, int32_t attribute) {
  // A hit between units that cannot exist, or with an element outside 0-6, takes nothing.
  if (side < kMemberHitsMonster || side > kMonsterHitsMonster) return 0;
  if (attribute < 0 || attribute > 6) return 0;
  const bool member_attacks = IsMemberSide(side);
  const bool member_defends = TargetIsMember(side);
  if (!ValidUnit(member_attacks, attacker) || !ValidUnit(member_defends, target)) return 0;

  const Fighter a = Gather(member_attacks, attacker, true, attribute);
  const Fighter t = Gather(member_defends, target, false, attribute);
  int32_t attack = a.power, ea = a.element;
  int32_t defence = t.power, ed = t.element;

  // Possession weakens the element as well as the power: a neutral attacker drops from 5000 to
  // 2500, which alone lowers the ratio from 100 to 75 against a neutral target.
  if (Condition(a, kCondPossessed)) {
    attack >>= 1;
    ea >>= 1;
  }
  if (Condition(t, kCondPossessed)) {
    defence >>= 1;
    ed >>= 1;
  }
  // A party-wide condition, looked up on member 0, yet it halves both sides' elements, monsters
  // included. Attacker 10000 against target 5000 falls from ratio 150 to 125.
  if (GetUnitCondition(kSideMember, 0, kCondPartyAttributesHalved)) {
    ea /= 2;
    ed /= 2;
  }
  // A percentage: equal values give 100, 10000 against 0 gives 200, and 0 against 10000 gives 0.
  const int32_t ratio = (ea + kElementNeutral + (kElementNeutral - ed)) * 100 / kElementScale;

  if (member_attacks) {
    // Last stand trades defence for attack. The full defence is added after the possession
    // halving, so that halving does not touch it; the price is paid below, when a monster attacks.
    if (HasStance(a, kStanceLastStand)) attack += GetMemberDefence(attacker);
  } else {
    if (HasStance(t, kStanceLastStand)) defence = 0;
    if (Condition(t, kDefenceCut)) defence = defence * 70 / 100;
  }

  // Each side draws its own 0-4 percentage points, attacker first. Swapping or skipping a draw
  // would shift the random sequence for whatever draws next.
  const int32_t attack_spread = GameRand() % 5;
  const int32_t defence_spread = GameRand() % 5;
  attack = attack * (SpiritPercent(a.spirit) + attack_spread) / 100;
  // Defence is halved here and again in the damage line. With attack 100, defence 80, spirit 100
  // on both sides and no spread, 80 becomes 40, and (100 - 20) / 2 gives 40 damage at ratio 100.
  defence = (defence * (SpiritPercent(t.spirit) + defence_spread) / 100) / 2;

  // A charge replaces the attack modifier instead of stacking with it, so a charged attacker
  // ignores a lowered attack.
  if (HasStance(a, kStanceCharge))
    attack *= 2;
  else
    attack = ApplyModifier(a, kCondAttackMod, attack);
  defence = ApplyModifier(t, kCondDefenceMod, defence);

  int32_t damage = ((attack - defence / 2) / 2) * ratio / 100;
  if (damage > kDamageCap) damage = kDamageCap;
  // A defence that outweighs the attack, or a ratio of 0, still costs 1 point.
  if (damage <= 0) damage = 1;

  // Comes after the cap, so a family bonus can lift 999 to 1498. It does nothing while a technique
  // runs, so it cannot stack with the multiplier below.
  if (side == kMemberHitsMonster) damage = ApplyWeaponSpecial(attacker, target, damage);
  if (member_attacks && GetTechniquePhase() != 0) damage = TechniqueMultiplied(damage);
  // Stays last so that neither the floor of 1 nor a multiplier can bring the damage back.
  if (HasStance(t, kStanceIronWall)) damage = 0;
  return damage;
}

// Checks its own arguments because it can be called without the formula; whenever the weapon has
// no say, the damage comes back unchanged.
int32_t ApplyWeaponSpecial(int32_t member, int32_t monster, int32_t damage) {
  if (!ExistingMember(member) || !IsMonsterUnit(monster)) return damage;
  if (!MonsterUnit[static_cast<size_t>(monster)].active) return damage;
  if (IsFieldBattle() || IsGiantMonsterFloor() || GetTechniquePhase() != 0) return damage;

  const WeaponSpecial* w =
      FindWeaponSpecial(PartyMember[static_cast<size_t>(member)].equipment[kEquipWeapon]);
  if (!w) return damage;
  switch (w->effect) {
    case WeaponEffect::kFamilyBonus:
      // Integer arithmetic rounds down: 7 becomes 10.
      if (MonsterRecordOf(monster).family == w->value) damage = damage * 15 / 10;
      break;
    case WeaponEffect::kCondition:
      // The chance is tested only when the hit did damage; the damage itself does not change.
      if (damage >= 1 && ChanceAbove(w->bound)) SetUnitCondition(kSideMonster, monster, w->value, 1, 0);
      break;
    case WeaponEffect::kHealHp:
      // A fixed amount, whatever the size of the hit.
      if (damage >= 1) RecoverMemberHP(member, w->value);
      break;
    case WeaponEffect::kHealMp:
      if (damage >= 1) RecoverMemberMP(member, w->value);
      break;
  }
  return damage;
}
