/*
 * Carries one attack from its start to its payout. BeginAttackAction resets AttackState, has
 * FindAttackTargets fill AttackTargetList with units and hit delays, then rolls criticals and
 * dodges into AttackFlags and the list's marks. UpdateAttackAction follows once a tick: it runs
 * the phase for the attack's kind while no end step is set, then the end steps, and returns 1 when
 * the phase is done and the hit sparks have ended. Listed units are member ids or monster indices
 * depending on the attacking side, so a unit number means nothing without that side.
 */
#include "combat/attack_action.h"

#include <algorithm>

#include "combat/attack_phases.h"
#include "combat/battle_numbers.h"
#include "combat/hit_sequencer.h"
#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/field_battle.h"
#include "engine/sound_channels.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/gold.h"
#include "party/growth.h"
#include "party/items.h"
#include "party/roster.h"
#include "techniques/technique_machine.h"
#include "world/map_file.h"
#include "world/map_view.h"

AttackStateRecord AttackState;
AttackTargetListRecord AttackTargetList;
AttackFlagsRecord AttackFlags;
std::array<int32_t, 8> LevelUpFlags{};
PendingCounterAttackRecord PendingCounterAttack{};
// Only the side effect of the initialiser matters: it hands the five records above to
// ListGameState during static initialisation.
[[maybe_unused]] const bool kStateListed =
    ListGameState(AttackFlags, AttackState, AttackTargetList, LevelUpFlags, PendingCounterAttack);

namespace {

// Marks a launch or flight tick that is not set. As the largest 32-bit value, it lies beyond any
// tick an attack counts up to.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// The weapons with critical rules of their own.
constexpr int16_t kWeaponBonusForItsOwner = 185;  // its bonus counts only with the member's flag
constexpr int16_t kWeaponAllOrNothing = 190;      // every swing a critical or a miss
constexpr int16_t kWeaponDeathBlowA = 230;        // may kill outright
constexpr int16_t kWeaponDeathBlowB = 242;
// The technique whose strikes are a critical or a miss, and the two that leave a condition.
constexpr int32_t kTechniqueAllOrNothing = 47;
constexpr int32_t kTechniquePetrifies = 53;
constexpr int32_t kTechniqueParalyses = 54;
// A body class from which a monster shrugs off a death blow.
constexpr uint8_t kDeathBlowImmuneBody = 23;
// Conditions the attack reads.
constexpr int32_t kCondSureHit = 18;
constexpr int32_t kCondEvadeNext = 19;

// Values of a member's action field: PrepareMemberAttack turns 8 into 10 when the swing is a
// critical.
constexpr int16_t kStateAttack = 8;
constexpr int16_t kStateCriticalAttack = 10;

bool MemberSide(int32_t side) { return side == kAttackSideParty || side == kAttackSidePartyOnParty; }
// The kind of the units a side hits, as the conditions name it.
int32_t TargetKindOf(int32_t side) {
  return side == kAttackSideParty || side == kAttackSideAlliedMonster ? kSideMonster : kSideMember;
}

// The end can only move later, so the animation, the flight and the dodges may each ask for their
// own end in any order.
void RaiseEndTick(uint32_t at_least) { AttackState.end_tick = std::max(AttackState.end_tick, at_least); }

// Targets past the capacity are dropped silently. The order of the calls is kept, and
// FindAttackTargets relies on it when it reads the last delay.
void Append(int32_t unit, int32_t delay) {
  if (AttackTargetList.count >= kAttackTargetCapacity) return;
  const auto k = static_cast<size_t>(AttackTargetList.count);
  AttackTargetList.unit[k] = static_cast<int16_t>(unit);
  AttackTargetList.delay[k] = static_cast<int16_t>(delay);
  ++AttackTargetList.count;
}

// The attack animation of the attacker: its animation-data slot and number.
void AttackAnimationOf(int32_t side, int32_t attacker, int32_t* slot, int32_t* anime) {
  *slot = -1;
  *anime = 0;
  // Members use the odd animation slots 1, 3 and 5 for field slots 0 to 2. A member outside those
  // slots leaves slot at -1, which the caller treats as an animation of length 0.
  if (MemberSide(side)) {
    const PartyMemberRecord* m = ExistingMember(attacker);
    if (!m || m->field_slot > 2) return;
    *slot = 2 * m->field_slot + 1;
    *anime = m->direction & 7;
    return;
  }
  if (!IsMonsterUnit(attacker)) return;
  const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(attacker)];
  const MonsterRecordData& r = MonsterRecordOf(attacker);
  // The clamp keeps the index inside attack_anime whatever the unit record holds.
  const uint32_t attack_slot = std::min<uint32_t>(u.attack_slot, kMonsterAttackSlots - 1);
  *slot = 2 * static_cast<int32_t>(u.type_slot) + kMonsterBankFirst + 1;
  *anime = static_cast<int32_t>(u.facing & 7) + r.attack_anime[attack_slot];
}

// On failure the outputs are left untouched, so callers set them beforehand and check the result
// where the place matters.
bool AttackerPlace(int32_t side, int32_t attacker, int32_t* x, int32_t* y, int32_t* facing) {
  if (MemberSide(side)) {
    const PartyMemberRecord* m = ExistingMember(attacker);
    if (!m) return false;
    *x = m->x;
    *y = m->y;
    *facing = m->direction & 7;
    return true;
  }
  if (!IsMonsterUnit(attacker)) return false;
  const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(attacker)];
  *x = u.x;
  *y = u.y;
  *facing = static_cast<int32_t>(u.facing & 7);
  return true;
}

int32_t FieldMemberIdAt(int32_t x, int32_t y) {
  // FieldMemberAt counts slots from 1, so a result of 0 becomes -1 here and is rejected with the
  // other bad slots.
  const int32_t s = FieldMemberAt(x, y) - 1;
  if (s < 0 || s > 2 || !FieldParty[static_cast<size_t>(s)].used) return -1;
  const auto member = static_cast<int32_t>(FieldParty[static_cast<size_t>(s)].member);
  return IsMemberId(member) ? member : -1;
}

// The tallies are unsigned; capping them at the largest int32_t keeps a huge one from turning
// negative in the cast.
int32_t AsAmount(uint32_t value) { return static_cast<int32_t>(std::min<uint32_t>(value, 0x7FFFFFFF)); }

// The class bonus of the critical chance: the member's current class k at class level L.
int32_t ClassCriticalBonus(const PartyMemberRecord& m) {
  // current_class counts from 0 and class_no from 1, hence the added 1. The first slot that
  // matches gives the level; without a match the bonus is 0.
  const int32_t k = m.current_class + 1;
  int32_t level = 0;
  for (const ClassSlot& c : m.class_slots)
    if (c.class_no == k) {
      level = c.level;
      break;
    }
  if (level <= 0) return 0;
  switch (k) {
    case 4: return 2 * level;
    case 13: return 2 * level + 16;
    case 20: return 2 * level + 32;
    // Bare hands pay far more here: at level 5 the bonus is 40 unarmed but 8 with a weapon. At
    // level 1 both give 0.
    case 23: return m.equipment[kEquipWeapon] > 0 ? 2 * level - 2 : 10 * (level - 1);
    default: return 0;
  }
}

// The id alone is not enough: a technique counts as running only while its phase is not zero.
bool TechniqueRunning(int32_t id) { return GetTechniquePhase() != 0 && GetTechniqueId() == id; }

// A 50/50 roll between a critical hit and a miss of every target.
int32_t GambleRoll() {
  if (ChanceAbove(50)) {
    AttackFlags.critical = 1;
    return 1;
  }
  AttackFlags.all_miss = 1;
  return 0;
}

// The end steps: the tally, the level-ups one by one, and the closing wait.
void RunEndStep() {
  AttackStateRecord& a = AttackState;
  switch (a.end_step) {
    case kAttackEndTally:
      // Gold is paid together with experience. With no experience tallied, both are skipped along
      // with the level-ups, and the closing wait starts at once.
      if (a.exp_tally != 0) {
        const bool allied_kill = a.side == kAttackSideAlliedMonster && IsMonsterUnit(a.attacker) &&
                                 MonsterUnit[static_cast<size_t>(a.attacker)].allied != 0;
        // A kill by an allied monster goes through its allied value to ShareExpWithOwner; other
        // kills are shared by ShareExpAll.
        if (allied_kill) {
          ShareExpWithOwner(static_cast<int32_t>(MonsterUnit[static_cast<size_t>(a.attacker)].allied),
                            AsAmount(a.exp_tally));
        } else {
          ShareExpAll(AsAmount(a.exp_tally));
        }
        AddMoney(AsAmount(a.gold_tally), 1);
        a.end_step = kAttackEndLevelUps;
      } else {
        a.end_step = kAttackEndClosing;
      }
      a.end_wait = 0;
      break;
    case kAttackEndLevelUps:
      // Each level-up holds the marks on the screen for 17 ticks before the table is asked again.
      if (a.end_wait > 16) a.end_wait = 0;
      // After a hold runs out, the reset above lets this same tick ask CheckLevelUp again, so
      // level-ups follow each other without a gap. The step is left with end_wait at 0, where the
      // closing count has to begin.
      if (a.end_wait != 0) {
        ++a.end_wait;
      } else if (CheckLevelUp(LevelUpFlags)) {
        a.end_wait = 1;
      } else {
        a.end_step = kAttackEndClosing;
      }
      break;
    case kAttackEndClosing:
      if (++a.end_wait < 17) break;
      // Class experience is paid here, after the wait, even when the tally step had no experience
      // to share.
      GainClassExp(AsAmount(a.class_exp_tally));
      ResetHitSequencer();
      a.active = 0;
      a.end_step = kAttackEndNone;
      // With active cleared, UpdateAttackAction no longer overwrites this flag, so it stays up
      // over the following ticks until the sparks have ended.
      AttackFlags.phase_done = 1;
      if (IsFieldBattle() && GetMonsterCount() == 0) ClearFieldActors();
      break;
    default: break;
  }
}

int32_t RunAttackPhase() {
  switch (AttackState.kind) {
    case kAttackMelee: return AttackPhaseSingle();
    case kAttackReach: return AttackPhaseReach();
    case 3: case 7: case 11: case 15: return AttackPhaseRanged();
    case kAttackSweep: return AttackPhaseSweep();
    default: return 0;
  }
}

bool SparksFinished() {
  for (int32_t i = kHitSparkInstanceFirst; i < kHitSparkInstanceFirst + kHitSparkInstances; ++i) {
    const SprAnimeRecord& s = SprAnime[static_cast<size_t>(i)];
    // Unused instances count as finished, so an attack without sparks is not held up.
    if (s.Used && !SPR_IsSpriteAnimeEnd(i)) return false;
  }
  return true;
}

// A technique's strike that stuns or binds the monster it hit, now and then.
void ApplyTechniqueAftermath() {
  if (!MemberSide(AttackState.side) || GetTechniquePhase() == 0) return;
  const int32_t id = GetTechniqueId();
  int32_t condition = 0;
  if (id == kTechniquePetrifies) condition = kCondPetrified;
  if (id == kTechniqueParalyses) condition = kCondParalysis;
  if (condition == 0) return;
  if (!ChanceAbove(80)) return;
  const auto target = static_cast<int32_t>(HitEffect[0].target);
  if (IsMonsterUnit(target)) SetUnitCondition(kSideMonster, target, condition, 1, 0);
}

}  // namespace

void ClearAttackTargetList() {
  AttackTargetList.count = 0;
  AttackTargetList.unit.fill(-1);
  AttackTargetList.delay.fill(-1);
  AttackTargetList.mark.fill(0);
  AttackTargetList.death_blow.fill(0);
}

void BeginAttackAction(int32_t side, int32_t attacker, int32_t kind, int32_t range,
                       int32_t attribute) {
  // The order below matters: range, pierce, boomerang and flight_ticks must be set before
  // FindAttackTargets, which reads or replaces them, and the rolls need its finished list.
  AttackStateRecord& a = AttackState;
  a.active = 1;
  a.flight_start = 0;
  a.end_step = kAttackEndNone;
  a.side = static_cast<uint8_t>(side & 3);
  a.attacker = static_cast<int16_t>(attacker);

  int32_t slot = -1, anime = 0;
  AttackAnimationOf(a.side, attacker, &slot, &anime);
  int32_t x = 0, y = 0, facing = 0;
  AttackerPlace(a.side, attacker, &x, &y, &facing);
  a.facing = static_cast<int16_t>(facing);
  const int32_t length = slot >= 0 ? SPR_GetAnimeFrames(slot, anime) : 0;
  a.anim_length = a.end_tick = static_cast<uint32_t>(std::max(length, 0));
  // Both counts fall back to 0 when the attacker has no animation slot, so the attack then starts
  // with an end tick of 0.
  a.hit_frames = slot >= 0 ? static_cast<uint32_t>(std::max(CountHitFramesOfAnime(slot, anime), 0)) : 0;

  ClearAttackTargetList();
  a.launch_tick.fill(kNone);
  a.exp_tally = a.gold_tally = a.class_exp_tally = 0;
  a.projectiles = 0;

  a.kind = static_cast<uint8_t>(kind);
  a.range = a.pierce = a.boomerang = 0;
  switch (kind) {
    case kAttackMelee: case kAttackSweep: a.range = 1; break;
    case kAttackReach: a.range = 2; a.pierce = 1; break;
    case 3: case 7: case 11: case 15:
      a.range = static_cast<uint8_t>(std::clamp(range, 0, 255));
      // Piercing and returning are flag bits within the kind number, so the four ranged kinds
      // share one case.
      a.pierce = (kind & kAttackPiercingFlag) ? 1 : 0;
      a.boomerang = (kind & kAttackReturningFlag) ? 1 : 0;
      break;
    default: DebugMessage("attack kind %d runs no attack phase\n", kind); break;
  }
  a.boomerang_phase = 0;
  a.boomerang_step = 0;
  a.boomerang_turn = 255;
  a.flight_ticks = kNone;
  a.projectile_step = 16;
  a.attribute = static_cast<uint8_t>(attribute);
  a.tick = 0;

  FindAttackTargets(a.side, attacker, kind);

  if (MemberSide(a.side)) {
    PrepareMemberAttack(attacker);
    if (AttackFlags.critical && AttackTargetList.count > 0) AddMemberSpirit(attacker, 3);
    // all_miss replaces the separate dodge rolls: every entry is marked, whatever the target.
    if (AttackFlags.all_miss) {
      SetTargetMark(-1, kTargetWillDodge);
    } else {
      RollAttackDodges();
    }
  }
  // A counter already pending makes its member dodge this monster's attack. The mark only takes
  // hold if that member was found as a target.
  if (a.side == kAttackSideMonster && PendingCounterAttack.pending == 1 &&
      PendingCounterAttack.field_slot < FieldParty.size()) {
    const FieldPartyEntry& e = FieldParty[PendingCounterAttack.field_slot];
    if (e.used) SetTargetMark(static_cast<int32_t>(e.member), kTargetWillDodge);
  }
  if (a.side == kAttackSideMonster || a.side == kAttackSideAlliedMonster) {
    const int32_t target_kind = TargetKindOf(a.side);
    for (int32_t k = 0; k < AttackTargetList.count; ++k) {
      const int32_t unit = AttackTargetList.unit[static_cast<size_t>(k)];
      // The condition is good for one attack: it is used up as the mark is set, and only by units
      // that are in the target list.
      if (!GetUnitCondition(target_kind, unit, kCondEvadeNext)) continue;
      AttackTargetList.mark[static_cast<size_t>(k)] = kTargetWillDodge;
      SetUnitCondition(target_kind, unit, kCondEvadeNext, 0, 0);
    }
  }
  if (MemberSide(a.side)) {
    if (a.boomerang) {
      LoadSoundChannel(kAttackSwingChannel, "WAV\\102.wav");
      PlaySoundChannel(kAttackSwingChannel, 1);
    } else if (a.range <= 2 && GetTechniquePhase() == 0) {
      LoadSoundChannel(kAttackSwingChannel, "WAV\\024b.wav");
      PlaySoundChannel(kAttackSwingChannel, 0);
    }
  }
}

void FindAttackTargets(int32_t side, int32_t attacker, int32_t kind) {
  AttackStateRecord& a = AttackState;
  int32_t search = 0;
  switch (kind) {
    case kAttackMelee: case kAttackSweep: search = 1; break;
    case kAttackReach: search = 2; break;
    case 3: case 7: case 11: case 15: search = a.range; break;
    default: break;
  }
  // Only the count is reset; old units, delays and marks stay in the arrays. The lookups by unit
  // scan whole arrays, so ClearAttackTargetList has to run first, as BeginAttackAction does.
  AttackTargetList.count = 0;
  int32_t x = 0, y = 0, facing = 0;
  const bool placed = AttackerPlace(side, attacker, &x, &y, &facing);
  const bool ranged = kind >= 3 && kind <= 15;

  if (placed && kind == kAttackSweep) {
    // Adding 7 modulo 8 is one step back without going negative: facing 0 checks directions 0, 1
    // and 7. All hits of a sweep land on tick 1.
    for (const int32_t d : {facing, (facing + 1) % 8, (facing + 7) % 8}) {
      const DirectionStep s = DirectionTable[static_cast<size_t>(d)];
      const int32_t monster = FindMonsterAtTile(-1, x + 4 * s.dx, y + 4 * s.dy);
      if (monster >= 0) Append(monster, 1);
    }
  } else if (placed) {
    const DirectionStep s = DirectionTable[static_cast<size_t>(facing)];
    // Each step is 4 map units long and adds 4 ticks: targets at steps 1, 2 and 3 get delays 2, 6
    // and 10, or 1, 5 and 9 for a returning shot of the party. Without piercing, the search ends
    // at the first unit found.
    for (int32_t n = side == kAttackSideMonster ? 0 : 1; n <= search; ++n) {
      const int32_t bx = x + 4 * n * s.dx, by = y + 4 * n * s.dy;
      int32_t found = -1;
      int32_t delay = 4 * n - 2;
      if (side == kAttackSideParty) {
        if (ranged && IsRangedSearchObstacle(bx, by)) {
          search = n;  // the projectile stops at the wall
          break;
        }
        found = FindMonsterAtTile(-1, bx, by);
        if (a.boomerang) delay = 4 * n - 3;
      } else if (side == kAttackSideMonster || side == kAttackSidePartyOnParty) {
        found = FieldMemberIdAt(bx, by);
      } else {
        found = FindMonsterAtTile(attacker, bx, by);
      }
      if (found < 0) continue;
      Append(found, delay);
      if (!a.pierce) break;
    }
  }

  if (AttackTargetList.count > 0) {
    if (MemberSide(side)) {
      AddMemberSpiritBelow(attacker, 100, 1);
    } else {
      AddMonsterSpiritEx(attacker, 100, 1);
    }
    if (kind == kAttackSweep || !a.pierce) {
      const int16_t last = AttackTargetList.delay[static_cast<size_t>(AttackTargetList.count - 1)];
      // The last entry is the final hit, so the flight ends there. A piercing attack instead flies
      // its full range: with range 2 that is 6 ticks.
      a.flight_ticks = static_cast<uint32_t>(static_cast<int32_t>(last));
    } else if (a.boomerang) {
      RaiseEndTick(a.anim_length + 36);
    } else {
      a.flight_ticks = static_cast<uint32_t>(std::max(4 * a.range - 2, 0));
      RaiseEndTick(a.flight_ticks);
    }
    return;
  }
  if (a.boomerang) {
    RaiseEndTick(a.anim_length + 36);
  } else {
    // search was cut short if a wall was met: range 5 with a wall at step 3 flies 10 ticks. A
    // missed sweep gets 1 tick, the same as the delay of its hits.
    a.flight_ticks = static_cast<uint32_t>(std::max(4 * search - (kind == kAttackSweep ? 3 : 2), 0));
    RaiseEndTick(a.flight_ticks);
  }
}

void ScaleTargetDelays(uint32_t step) {
  // A step of 0 would divide by zero and stop the shot: nothing changes.
  if (step == 0) return;
  AttackState.projectile_step = static_cast<uint8_t>(std::min<uint32_t>(step, 255));
  const int64_t divisor = static_cast<int64_t>(step) * 16;
  // This works out as delay * 16 / step + 1 in whole numbers. A delay of 6 becomes 7 at step 16,
  // 13 at step 8 and 4 at step 32. It rewrites the delays in place, so a second call would scale
  // the scaled values.
  for (int16_t& d : AttackTargetList.delay) d = static_cast<int16_t>(d * int64_t{256} / divisor + 1);
}

int32_t GetTargetMark(int32_t unit) {
  for (size_t k = 0; k < AttackTargetList.unit.size(); ++k)
    if (AttackTargetList.unit[k] == unit) return AttackTargetList.mark[k];
  return 0;
}

void SetTargetMark(int32_t unit, uint16_t value) {
  // -1 means everyone, and fills entries past the count too.
  if (unit == -1) {
    AttackTargetList.mark.fill(value);
    return;
  }
  for (size_t k = 0; k < AttackTargetList.unit.size(); ++k)
    if (AttackTargetList.unit[k] == unit) {
      AttackTargetList.mark[k] = value;
      return;
    }
}

int32_t RollMemberCritical(int32_t member) {
  const PartyMemberRecord* m = ExistingMember(member);
  if (!m) return 0;
  const int16_t weapon = m->equipment[kEquipWeapon];
  int32_t chance = 5;
  if (weapon > 0) {
    ItemData item;
    GetItemData(weapon, &item);
    if (weapon != kWeaponBonusForItsOwner || m->special_weapon != 0) chance += item.critical_or_ward;
  }
  // Example: 5 base, 10 from the weapon and 52 for class 20 at level 10 make 67, so the roll is
  // against 33. The cap of 75 keeps a normal swing from becoming a certain critical.
  chance += ClassCriticalBonus(*m);
  chance = std::min(chance, 75);
  AttackFlags.critical = ChanceAbove(100 - chance) ? 1 : 0;
  int32_t result = AttackFlags.critical ? 1 : 0;
  if (weapon == kWeaponAllOrNothing || TechniqueRunning(kTechniqueAllOrNothing)) result = GambleRoll();
  // This must follow the gamble, which may have just set all_miss. The returned result is not
  // changed, so a lost gamble still returns 0.
  if (GetUnitCondition(kSideMember, member, kCondSureHit)) AttackFlags.all_miss = 0;
  return result;
}

void PrepareMemberAttack(int32_t member) {
  PartyMemberRecord* m = ExistingMember(member);
  if (!m) return;
  const bool attacking = m->action == kStateAttack;
  // Actions 20 to 24 get past this check only for the technique's gamble; the critical and
  // death-blow rolls below need action 8.
  if (!attacking && !(m->action >= 20 && m->action <= 24)) return;
  if (TechniqueRunning(kTechniqueAllOrNothing)) GambleRoll();
  if (!attacking) return;
  m->action = RollMemberCritical(member) ? kStateCriticalAttack : kStateAttack;
  const int16_t weapon = m->equipment[kEquipWeapon];
  if (weapon != kWeaponDeathBlowA && weapon != kWeaponDeathBlowB) return;
  // Whole-number division lowers the threshold by 1 for every ten levels: level 57 rolls against
  // 85.
  if (!ChanceAbove(90 - m->stats.level / 10)) return;
  // The death blow replaces whatever was rolled before, so the earlier critical or miss is wiped
  // first.
  AttackFlags.critical = 0;
  AttackFlags.all_miss = 0;
  m->action = kStateAttack;
  // A member struck by a member has no body class to resist with.
  if (AttackState.side == kAttackSideParty) {
    for (int32_t k = 0; k < AttackTargetList.count; ++k) {
      const int32_t unit = AttackTargetList.unit[static_cast<size_t>(k)];
      // One resistant monster among the targets cancels the blow for all of them, and the swing
      // stays a plain attack.
      if (IsMonsterUnit(unit) && MonsterRecordOf(unit).body_class >= kDeathBlowImmuneBody) return;
    }
  }
  for (int32_t k = 0; k < AttackTargetList.count; ++k) AttackTargetList.death_blow[static_cast<size_t>(k)] = 1;
  m->action = kStateCriticalAttack;
}

void RollAttackDodges() {
  const int32_t target_kind = TargetKindOf(AttackState.side);
  for (int32_t k = 0; k < AttackTargetList.count; ++k) {
    const bool dodges = ChanceAbove(95);
    const int32_t unit = AttackTargetList.unit[static_cast<size_t>(k)];
    // The roll is made before this check, so helpless targets use up a random number too, although
    // they cannot dodge.
    if (GetUnitCondition(target_kind, unit, kCondParalysis) || GetUnitCondition(target_kind, unit, kCondSleep) ||
        GetUnitCondition(target_kind, unit, kCondPetrified))
      continue;
    if (!dodges) continue;
    AttackTargetList.mark[static_cast<size_t>(k)] = kTargetWillDodge;
    // Leaves 13 ticks after the animation for the dodge to be seen: a 20-tick animation started at
    // tick 0 ends no earlier than tick 33.
    RaiseEndTick(AttackState.tick + AttackState.anim_length + 13);
  }
}

int32_t UpdateAttackAction() {
  AttackStateRecord& a = AttackState;
  if (a.active) {
    if (a.end_step == kAttackEndNone) {
      // The tint is put back before the phase runs, so a flash raised later in this tick stays
      // until the next one.
      if (AttackFlags.flash) {
        SetScreenTintPercent(100, 100, 100);
        AttackFlags.flash = 0;
      }
      AttackFlags.phase_done = static_cast<uint32_t>(RunAttackPhase());
    } else {
      RunEndStep();
    }
  }
  // Runs even with no active attack, and before the completion check below.
  LandAttackSubHits();
  if (!AttackFlags.phase_done || !SparksFinished()) return 0;
  // Cleared so that the end of an attack is reported, and its aftermath applied, only once.
  AttackFlags.phase_done = 0;
  ApplyTechniqueAftermath();
  return 1;
}

int32_t GetPendingCounterSlot() { return static_cast<int32_t>(PendingCounterAttack.field_slot); }
int32_t GetPendingCounterPhase() { return static_cast<int32_t>(PendingCounterAttack.return_phase); }

int32_t IsRangedSearchObstacle(int32_t x, int32_t y) {
  // The map's edge stops a shot as a wall does.
  if (x < 0 || y < 0 || x >= MapWidth || y >= MapHeight) return 1;
  return GetMapObstacleAttr(x, y) != 0 ? 1 : 0;
}
