/*
 * Runs an attack tick by tick. A phase function reads the attacker's animation: a hit-flagged
 * command spawns hit effects, or for ranged attacks launches a projectile that spawns them when it
 * arrives. Those effects hold sub-hits with a start tick, and LandAttackSubHits later turns each
 * due one into damage, spark, sound and bouncing number. The phases share AttackState,
 * AttackTargetList and HitEffect, and entry t of the target list is read together with hit effect
 * t. Whatever still has to play pushes end_tick further out, and a phase ends only once tick has
 * caught up with it.
 */
#include "combat/attack_phases.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "combat/attack_action.h"
#include "combat/battle_numbers.h"
#include "combat/damage_formula.h"
#include "combat/hit_sequencer.h"
#include "core/debug_messages.h"
#include "core/random.h"
#include "dungeon/dungeon_draw.h"
#include "dungeon/party_walk.h"
#include "engine/sound_channels.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/growth.h"
#include "party/items.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "world/map_view.h"

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;
// A command's code counts as a hit only if these upper four bits, the hit type, are not all zero:
// 0x1001 strikes, 0x0001 does nothing.
constexpr uint32_t kHitTypeBits = 0xF000;
// The hit code of a member's arrow or bolt: type 1, one sub-hit.
constexpr uint32_t kProjectileHitCode = 4097;
// Flat amount for each monster that fades out, whatever its own exp and gold are.
constexpr int32_t kKillClassExp = 20;
// Distance a boomerang moves a tick, by its step: fast out, slowing to the turn.
constexpr std::array<int32_t, 17> kBoomerangSpeed{16, 16, 16, 16, 16, 16, 16, 16, 8,
                                                  8,  8,  8,  4,  4,  4,  2,  2};
// The same number serves as a monster's state and as a member's action.
constexpr int16_t kStateDodgeHop = 25;

AttackStateRecord& A() { return AttackState; }
bool MemberSide() { return A().side == kAttackSideParty || A().side == kAttackSidePartyOnParty; }
// The side kind's targets are monsters for sides 0 and 3.
bool MonsterTargets(int32_t side) { return side == kAttackSideParty || side == kAttackSideAlliedMonster; }

// Takes 64 bits so that a tick plus a duration cannot wrap before the clamp. A request never
// shortens the attack: at tick 10 a wait of 32 sets 42, and a later request for 30 leaves 42.
void RaiseEndTick(uint64_t at_least) {
  const auto v = static_cast<uint32_t>(std::min<uint64_t>(at_least, 0xFFFFFFFEu));
  A().end_tick = std::max(A().end_tick, v);
}

// Null on the monster sides as well as for a member that does not exist, so callers need only one
// check.
PartyMemberRecord* AttackerMember() { return MemberSide() ? ExistingMember(A().attacker) : nullptr; }

// The attacker's sprite instance: a member's field slot, a monster's 107 + index; -1 none.
int32_t AttackerInstance() {
  // Only field slots 0 to 2 have a sprite instance; a member with a higher slot gets -1 and
  // therefore neither hits nor launches.
  if (MemberSide()) {
    const PartyMemberRecord* m = AttackerMember();
    return m && m->field_slot <= 2 ? m->field_slot : -1;
  }
  return IsMonsterUnit(A().attacker) ? kMonsterInstanceFirst + A().attacker : -1;
}

// The hit code of the attacker's animation command, on the command's first tick only, so that
// each hit-flagged command counts once.
uint32_t CurrentHitCode() {
  // A command lasts several ticks, but after its tick 0 this gives 0. Without that test one swing
  // would spawn a new hit effect on every tick of the command.
  const int32_t instance = AttackerInstance();
  if (instance < 0 || SPR_GetSpriteAnimeTick(instance) != 0) return 0;
  return static_cast<uint32_t>(SPR_GetSpriteAnimeUserCode(instance)) & 0xFFFF;
}

MonsterUnitRecord* TargetMonster(int32_t unit) {
  return IsMonsterUnit(unit) ? &MonsterUnit[static_cast<size_t>(unit)] : nullptr;
}
PartyMemberRecord* TargetMember(int32_t unit) { return ExistingMember(unit); }

// A unit that cannot be found reports kActionRemoved, so the caller gets a state to compare in
// every case.
int32_t TargetState(int32_t side, int32_t unit) {
  if (MonsterTargets(side)) {
    const MonsterUnitRecord* u = TargetMonster(unit);
    return u ? static_cast<int32_t>(u->state) : kActionRemoved;
  }
  const PartyMemberRecord* m = TargetMember(unit);
  return m ? m->action : kActionRemoved;
}

void TargetScreenPoint(int32_t side, int32_t unit, int32_t* x, int32_t* y) {
  *x = *y = 0;
  if (MonsterTargets(side)) {
    if (!TargetMonster(unit)) return;
    GetMonsterScreenPos(unit, x, y);
  } else if (TargetMember(unit)) {
    GetMemberScreenPos(static_cast<uint32_t>(unit), x, y);
  }
}

// Gives the first entry that holds the unit, or -1 for a unit outside the list.
int32_t ListEntryOf(int32_t unit) {
  for (int32_t k = 0; k < AttackTargetList.count; ++k)
    if (AttackTargetList.unit[static_cast<size_t>(k)] == unit) return k;
  return -1;
}

// The order of the list decides who is struck: only the first `entries` places are served, fewer
// if the list is shorter, and free places (-1) are passed over. The code is read once, so all of
// them receive the same hit.
void SpawnOnEntries(int32_t entries) {
  const uint32_t code = CurrentHitCode();
  if ((code & kHitTypeBits) == 0) return;
  for (int32_t k = 0; k < std::min<int32_t>(entries, AttackTargetList.count); ++k) {
    const int32_t unit = AttackTargetList.unit[static_cast<size_t>(k)];
    if (unit >= 0) SpawnAttackHitOn(code, unit, A().attribute);
  }
}

// The reaction of entry t while its hit effect lands, or its kill popup while that runs.
void ReactEntry(int32_t t) {
  // The entry's number doubles as its hit effect's number, so the two lists have to be filled in
  // the same order. In other effect states the target is left alone.
  switch (HitEffectState(t)) {
    case kHitEffectLanding: StepAttackTarget(t); break;
    case kHitEffectKillPopup: StepKillPopupTimer(t); break;
    default: break;
  }
}
void ReactEveryEntry() {
  for (int32_t t = 0; t < AttackTargetList.count; ++t) ReactEntry(t);
}

// The end of an attack phase: members take the end steps (or not), the rest ends at once.
int32_t EndPhase(bool end_steps) {
  // With end steps the attack stays active and 0 is returned, as it still has the tally and what
  // follows to go through; without them it is cleared here and 1 tells the caller it is over.
  if (end_steps) {
    A().end_step = kAttackEndTally;
    return 0;
  }
  A().active = 0;
  return 1;
}

void FreeProjectiles() {
  for (int32_t k = 0; k < kAttackProjectileCapacity; ++k) SPR_FreeSpriteAnime(kProjectileInstanceFirst + k);
}

// A hop aside over seven ticks: three steps of 10 out, three back.
template <typename Frame, typename Offset>
bool StepHop(Frame& frame, Offset& offset_x, Offset& offset_y, bool still, uint32_t end) {
  // The frame is counted up before it is tested, so the offset runs 10, 20, 30, 20, 10, 0 over
  // frames 1 to 6. The last tick clears frame and offsets, so the next hop starts from rest. With
  // `still` the time passes without any movement.
  ++frame;
  if (!still) {
    if (frame >= 1 && frame <= 3) offset_x = static_cast<Offset>(offset_x + 10);
    if (frame >= 4 && frame <= 6) offset_x = static_cast<Offset>(offset_x - 10);
  }
  if (frame < end) return false;
  frame = 0;
  offset_x = 0;
  offset_y = 0;
  return true;
}

void StepDownMonster(int32_t t, int32_t unit, MonsterUnitRecord& u) {
  // The fall waits for the last tick of the attacker's animation. The signed arithmetic matters:
  // with an anim_length of 0 the limit is -1 rather than a huge unsigned number that would never
  // be reached.
  if (static_cast<int64_t>(A().tick) < static_cast<int64_t>(A().anim_length) - 1) return;
  if (IsGiantMonsterFloor()) {
    // The giant is not faded: the whole screen darkens over 33 ticks.
    if (u.fade == 0) RaiseEndTick(uint64_t{A().tick} + 32);
    // The tint falls by 4 a tick, from 100 at fade 0 to 0 at fade 25, and is held at 0 for the
    // remaining ticks.
    const int32_t tint = std::max(0, 100 - 4 * static_cast<int32_t>(u.fade));
    SetScreenTintPercent(tint, tint, tint);
    if (++u.fade < 33) return;
    // Leaving the down state keeps this step from running again. The giant is not removed here,
    // and its popup starts with all three tallies at zero, so its fall adds no reward to this
    // attack.
    u.state = kActionIdle;
    SetHitEffectState(t, kHitEffectKillPopup);
    HitEffect[static_cast<size_t>(t)].popup_timer = 0;
    A().exp_tally = A().gold_tally = A().class_exp_tally = 0;
    return;
  }
  // Raised on the first fade tick only, to keep the phase running until the monster is gone. The
  // brightness then drops from 128 to 8 over fades 0 to 15.
  if (u.fade == 0) RaiseEndTick(uint64_t{A().tick} + 16);
  SetMonsterBrightness(unit, 128 - 8 * static_cast<int32_t>(u.fade));
  if (++u.fade < 16) return;
  // Read before RemoveMonster, so the reward does not depend on what the removal leaves in the
  // record.
  const uint32_t exp = u.stats.exp, gold = u.stats.gold;
  SetMonsterShadow(unit, 0);
  RemoveMonster(unit);
  u.state = kActionIdle;
  // In a bet fight the monster disappears without a popup and without adding to the tallies.
  if (IsMonsterBetFight()) return;
  HitEffectRecord& e = HitEffect[static_cast<size_t>(t)];
  SetHitEffectState(t, kHitEffectKillPopup);
  e.popup_timer = 0;
  e.kill_exp = exp;
  e.kill_gold = gold;
  e.kill_class_exp = kKillClassExp;
  A().exp_tally += exp;
  A().gold_tally += gold;
  A().class_exp_tally += kKillClassExp;
  // The popup timer needs 33 steps to pass 32; 34 ticks let it finish before the phase can end.
  RaiseEndTick(uint64_t{A().tick} + 34);
}

// The index is the spark number from SparkOf. Sparks 5 to 10 are those of elements 1 to 6; number
// 4 and numbers beyond 11 have no sound of their own.
const char* HitSoundOf(int32_t spark) {
  switch (spark) {
    case 0: return "WAV\\093.wav";
    case 1: return "WAV\\094.wav";
    case 2: return "WAV\\096.wav";
    case 3: return "WAV\\097.wav";
    case 5: return "WAV\\108.wav";
    case 6: return "WAV\\110.wav";
    case 7: return "WAV\\115.wav";
    case 8: return "WAV\\093.wav";
    case 9: return "WAV\\119.wav";
    case 10: return "WAV\\093.wav";
    case 11: return "WAV\\082.wav";
    default: return nullptr;
  }
}

// The spark of a landing sub-hit: the hit's element first, then the member's weapon's.
int32_t SparkOf(const HitEffectRecord& e) {
  // An element maps to its number plus 4, so element 2 shows spark 6, and it takes precedence over
  // the weapon. Without any element a member's hit uses its type as it is, while a monster's uses
  // one less: type 1 gives spark 1 for a member and spark 0 for a monster.
  if (e.attribute > 0) return static_cast<int32_t>(e.attribute) + 4;
  if (e.side == kAttackSideParty || e.side == kAttackSidePartyOnParty) {
    const PartyMemberRecord* m = ExistingMember(static_cast<int32_t>(e.attacker));
    ItemData weapon;
    GetItemData(m ? m->equipment[kEquipWeapon] : 0, &weapon);
    if (m && weapon.attribute > 0) return weapon.attribute + 4;
    return static_cast<int32_t>(e.type);
  }
  return static_cast<int32_t>(e.type) - 1;
}

int32_t MaxHpOf(int32_t side, int32_t unit) {
  if (MonsterTargets(side)) {
    const MonsterUnitRecord* u = TargetMonster(unit);
    return u ? u->stats.max_hp_base : 0;
  }
  const PartyMemberRecord* m = TargetMember(unit);
  return m ? m->stats.max_hp_base : 0;
}

void Flash() {
  SetScreenTintPercent(199, 199, 199);
  AttackFlags.flash = 1;
}

// Sub-hit 0 leans by the tick and a coin; every later one the other way from the one before.
void ChooseBounceDirection(HitEffectRecord& e, int32_t s) {
  // The later sub-hits read the direction stored in the one before, so if sub-hit 0 goes right, 1
  // goes left and 2 goes right again, and the numbers of one burst spread to both sides.
  uint32_t right = 0;
  if (s == 0) {
    right = (A().tick + HitSparkCount + static_cast<uint32_t>(GameRand() % 2)) & 1;
  } else {
    right = SubHitBouncesRight(e.sub_hits[static_cast<size_t>(s - 1)]) ? 0 : 1;
  }
  SetSubHitBouncesRight(e.sub_hits[static_cast<size_t>(s)], right != 0);
}

// Settles one due sub-hit in a fixed order: a target already down cancels it, a miss shows without
// damage, and otherwise the damage is worked out, shown, dealt and counted.
void LandSubHit(int32_t slot, int32_t s) {
  HitEffectRecord& e = HitEffect[static_cast<size_t>(slot)];
  SubHitRecord& h = e.sub_hits[static_cast<size_t>(s)];
  const auto side = static_cast<int32_t>(e.side);
  const auto target = static_cast<int32_t>(e.target);
  // Tested on landing and not on spawning, because an earlier sub-hit of the same attack may have
  // felled the target in between.
  if (TargetState(side, target) >= kActionDown) {
    h.flags = 0;  // the target is already down: the sub-hit vanishes
    return;
  }
  // A miss still enters the bouncing state, since its icon is drawn at the place of the number. It
  // gets no spark, and 32 ticks are reserved for it to be seen.
  if (e.miss) {
    LoadSoundChannel(kAttackHitChannel, "WAV\\103.wav");
    PlaySoundChannel(kAttackHitChannel, 0);
    SetSubHitState(h, kSubHitBouncing);
    h.damage = 0;
    RaiseEndTick(uint64_t{A().tick} + 32);
    ChooseBounceDirection(e, s);
    StepAttackNumberBounce(slot, s);
    return;
  }
  const int32_t spark = SparkOf(e);
  PlayAttackHitSound(spark);
  // The share is rounded down: a damage of 100 over 3 hit frames gives 100 x 256 / 3 = 8533, then
  // 8533 / 256 = 33 for each. With hit_frames 0 the damage stays whole.
  int32_t damage = CalcAttackDamage(side, static_cast<int32_t>(e.attacker), target,
                                    static_cast<int32_t>(e.attribute));
  // Each hit frame of the animation deals its share.
  if (A().hit_frames >= 1)
    damage = static_cast<int32_t>((static_cast<int64_t>(damage) * 256 / A().hit_frames) / 256);
  h.number_kind = kNumberWhite;
  // Doubling comes after the split, so a share of 33 becomes 66.
  if (AttackFlags.critical) {
    damage *= 2;
    Flash();
  }
  // A death blow replaces the damage with the target's full max_hp_base, so neither the split nor
  // a critical changes it. Targets outside the list have no such mark.
  const int32_t entry = ListEntryOf(target);
  if (entry >= 0 && AttackTargetList.death_blow[static_cast<size_t>(entry)]) {
    damage = MaxHpOf(side, target);
    Flash();
    h.number_kind = kNumberDeathBlow;
  }
  h.damage = static_cast<uint32_t>(damage);
  // HitSparkCount picks the sprite instance and is raised only afterwards, so the next spark takes
  // the following instance. A spark of 20 frames still reserves 32 ticks for the number; one of 50
  // reserves 50.
  const int32_t length =
      SpawnSubHitSpark(static_cast<int32_t>(HitSparkCount), static_cast<int32_t>(h.spark_x),
                       static_cast<int32_t>(h.spark_y), static_cast<int32_t>(h.spark_z), spark);
  RaiseEndTick(uint64_t{A().tick} + static_cast<uint64_t>(std::max(length, 32)));
  ++HitSparkCount;
  SetSubHitState(h, kSubHitBouncing);
  ChooseBounceDirection(e, s);
  StepAttackNumberBounce(slot, s);
  // Last step of the hit: a monster also gets the attack's facing, and a member is damaged through
  // the field slot, so only if that slot is 0 to 2.
  if (MonsterTargets(side)) {
    DamageMonster(target, damage, A().facing);
  } else if (const PartyMemberRecord* m = TargetMember(target); m && m->field_slot <= 2) {
    DamageFieldMember(m->field_slot, damage);
  }
  ++e.landed;
  e.damage_total += static_cast<uint32_t>(damage);
  // The total starts at -1, meaning not hit. It is lifted to 0 before the first addition, or a hit
  // of 33 would be shown as 32.
  if (target >= 0 && target < kAttackTargetCapacity) {
    int32_t& total = AttackFlags.unit_damage_total[static_cast<size_t>(target)];
    if (total < 0) total = 0;
    total += damage;
  }
}

// A projectile reaches a target: a member's bolt strikes with one plain sub-hit, a monster's
// with the hit of its attack's technique row, which may spread to the members around.
void StrikeOnArrival(int32_t unit) {
  AttackStateRecord& a = A();
  if (MemberSide()) {
    SpawnAttackHitOn(kProjectileHitCode, unit, a.attribute);
  } else if (IsMonsterUnit(a.attacker)) {
    const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(a.attacker)];
    // The slot is limited to the last valid one, so an out-of-range attack_slot cannot index past
    // attack_no.
    const uint32_t slot = std::min<uint32_t>(u.attack_slot, kMonsterAttackSlots - 1);
    const int32_t attack_no = MonsterRecordOf(a.attacker).attack_no[slot];
    if (const MonsterTechRow* row = GetMonsterTechRow(attack_no)) {
      // The type goes into the upper four bits and the 1 asks for one sub-hit: a row with
      // attribute 2 gives 6 x 4096 + 1 = 24577, a plain row with effect 1 gives 4097.
      const uint32_t code = row->attribute != 0 ? (row->attribute + 4u) * 4096u + 1u
                                                : row->plain_hit_effect * 4096u + 1u;
      SpawnAttackHitOn(code, unit, a.attribute);
      // A monster struck by an allied monster has no party around it to spread to.
      if (row->extra_effect != 0 && a.side == kAttackSideMonster)
        SpreadHitToNeighbours(unit, code, a.attribute);
    } else {
      DebugMessage("attack number %d has no technique row to hit with\n", attack_no);
    }
  }
  // Keeps the phase going for the whole length of the attacker's animation, counted from the
  // arrival.
  const int32_t instance = AttackerInstance();
  if (instance >= 0)
    RaiseEndTick(uint64_t{a.tick} + static_cast<uint64_t>(std::max(SPR_GetSpriteAnimeFrames(instance), 0)));
}

// The reach and the sweep: each hit frame strikes the first `entries` targets at once.
int32_t AttackPhaseOnEntries(int32_t entries) {
  // Hits are spawned before the tick is raised, so they are stamped with the tick on which the
  // command began.
  SpawnOnEntries(entries);
  ++A().tick;
  RestoreAttackerPose();
  ReactEveryEntry();
  if (A().tick < A().end_tick) return 0;
  return EndPhase(MemberSide());
}

}  // namespace

uint32_t SpawnAttackHitOn(uint32_t code, int32_t target, int32_t attribute) {
  const uint32_t last = SpawnAttackHitEffect(A().side, A().attacker, target, code, A().tick, attribute);
  RaiseEndTick(last);
  return last;
}

int32_t AttackPhaseSingle() {
  // Only entry 0 is ever struck or moved in this phase, however long the list is.
  SpawnOnEntries(1);
  RestoreAttackerPose();
  if (AttackTargetList.count > 0) ReactEntry(0);
  ++A().tick;
  if (A().tick < A().end_tick) return 0;
  return EndPhase(A().side == kAttackSideParty || A().side == kAttackSideAlliedMonster);
}

// The reach strikes the first two entries, the sweep the first three.
int32_t AttackPhaseReach() { return AttackPhaseOnEntries(2); }
int32_t AttackPhaseSweep() { return AttackPhaseOnEntries(3); }

int32_t AttackPhaseRanged() {
  AttackStateRecord& a = A();
  // Moving comes before launching, so a new projectile stays at its starting point for the tick of
  // its launch. Launches stop when the attack animation is over.
  MoveProjectiles();
  if (a.tick < a.anim_length) LaunchProjectiles();
  ++a.tick;
  RestoreAttackerPose();
  ReactEveryEntry();
  if (a.boomerang && a.tick == a.boomerang_turn) a.boomerang_phase = 2;
  const auto launched = static_cast<int32_t>(std::min<uint32_t>(a.projectiles, kAttackProjectileCapacity));
  for (int32_t k = 0; k < launched; ++k) {
    const uint32_t launch = a.launch_tick[static_cast<size_t>(k)];
    if (launch == kNone) continue;
    for (int32_t t = 0; t < AttackTargetList.count; ++t) {
      const int32_t delay = AttackTargetList.delay[static_cast<size_t>(t)];
      // The tick has already been raised here: launched at 10 with a delay of 5, the target is
      // struck when it reads 16. The test is for equality, so a projectile strikes an entry once.
      // An entry with delay -1 would need the launch tick itself, which has passed.
      if (static_cast<int64_t>(a.tick) != static_cast<int64_t>(launch) + delay + 1) continue;
      StrikeOnArrival(AttackTargetList.unit[static_cast<size_t>(t)]);
      // A plain projectile is spent on its first target; clearing its launch tick stops both its
      // flight and further strikes. Piercing ones and boomerangs fly on to later entries.
      if (!a.pierce && !a.boomerang) {
        a.launch_tick[static_cast<size_t>(k)] = kNone;
        SPR_FreeSpriteAnime(kProjectileInstanceFirst + k);
      }
      // One projectile strikes at most one entry a tick. Leaving the loop also skips the
      // neighbours that StrikeOnArrival may just have added to the list.
      break;
    }
  }
  // Unlike the other phases this one still runs when tick equals end_tick and finishes on the next
  // tick; projectiles left in flight are removed then.
  if (a.tick <= a.end_tick) return 0;
  FreeProjectiles();
  return EndPhase(MemberSide());
}

void RestoreAttackerPose() {
  AttackStateRecord& a = A();
  // Does nothing until the last tick of the attack animation, then acts on every later call of the
  // phase.
  if (static_cast<int64_t>(a.tick) < static_cast<int64_t>(a.anim_length) - 1) return;
  const int32_t instance = AttackerInstance();
  if (MemberSide()) {
    PartyMemberRecord* m = AttackerMember();
    // A member who threw a boomerang holds the pose until phase 3, when it has come back.
    if (!m || (a.boomerang && a.boomerang_phase != 3)) return;
    ReturnMemberToIdle(*m);
    if (instance < 0) return;
    SPR_SetSpriteAnimeFlags(instance, kAnimeEndLoop);
    // Slots 0, 1 and 2 get priorities 128, 127 and 126, for both parts of the sprite.
    const auto priority = static_cast<uint8_t>(128 - m->field_slot);
    SPR_SetSpriteAnimePartPriority(instance, 0, priority);
    SPR_SetSpriteAnimePartPriority(instance, 1, priority);
    return;
  }
  if (!IsMonsterUnit(a.attacker)) return;
  MonsterUnit[static_cast<size_t>(a.attacker)].state = kActionIdle;
  SPR_SetSpriteAnimePartPriority(instance, 0, 128);
  SPR_SetSpriteAnimePartPriority(instance, 1, 128);
  SPR_SetSpriteAnimeFlags(instance, kAnimeEndLoop);
}

// Advances one target's reaction and returns it to idle when that is done. Only a monster has a
// fall to play here; a member in any state other than hop or hurt is left as it is.
void StepAttackTarget(int32_t t) {
  if (t < 0 || t >= AttackTargetList.count) return;
  const int32_t unit = AttackTargetList.unit[static_cast<size_t>(t)];
  if (MonsterTargets(A().side)) {
    MonsterUnitRecord* u = TargetMonster(unit);
    if (!u) return;
    switch (u->state) {
      case kStateDodgeHop: {
        // The giant does not move aside: its offsets stay put and it is only held in the dodge
        // state, for 8 ticks instead of 7.
        const bool giant = IsGiantMonsterFloor() != 0;
        if (StepHop(u->action_frame, u->offset_x, u->offset_y, giant, giant ? 8 : 7)) u->state = kActionIdle;
        break;
      }
      case kActionHurt:
        if (SPR_IsSpriteAnimeEnd(kMonsterInstanceFirst + unit)) u->state = kActionIdle;
        break;
      case kActionDown: StepDownMonster(t, unit, *u); break;
      default: break;
    }
    return;
  }
  PartyMemberRecord* m = TargetMember(unit);
  if (!m) return;
  if (m->action == kStateDodgeHop) {
    if (StepHop(m->action_ticks, m->fine_x, m->fine_y, false, 7)) m->action = kActionIdle;
  } else if (m->action == kActionHurt && m->field_slot <= 2 && SPR_IsSpriteAnimeEnd(m->field_slot)) {
    m->action = kActionIdle;
  }
}

void StepKillPopupTimer(int32_t t) {
  // Bounded by the number of hit effects, not by the target list, because only the effect is
  // touched. The 33rd step closes the popup.
  if (t < 0 || t >= kHitEffectCount || HitEffectState(t) != kHitEffectKillPopup) return;
  HitEffectRecord& e = HitEffect[static_cast<size_t>(t)];
  if (++e.popup_timer > 32) SetHitEffectState(t, kHitEffectDone);
}

// Sends off the next projectile when the attacker's animation begins a hit-flagged command, up to
// three in one attack. Its launch tick is what MoveProjectiles and the arrival test count from.
void LaunchProjectiles() {
  AttackStateRecord& a = A();
  const uint32_t code = CurrentHitCode();
  if ((code & kHitTypeBits) == 0 || a.projectiles >= kAttackProjectileCapacity) return;
  const int32_t attacker = AttackerInstance();
  if (attacker < 0) return;
  const auto k = static_cast<int32_t>(a.projectiles);
  int32_t x = 0, y = 0, z = 0;
  SPR_GetSpriteAnimePos2(attacker, &x, &y, &z, nullptr);
  const int32_t slot = SprAnime[static_cast<size_t>(attacker)].DataSlot;
  const DirectionStep d = DirectionTable[static_cast<size_t>(a.facing & 7)];
  // A member's projectile pictures are the last eight animations of the member's own sprite, one
  // for each facing: with 24 animations and facing 3 it is number 19. A monster's begin at the
  // hit_anime of its current attack.
  int32_t anime = a.facing & 7;
  if (MemberSide()) {
    anime += static_cast<int32_t>(SPR_GetAnimeCount(slot)) - 8;
  } else {
    const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(a.attacker)];
    anime += MonsterRecordOf(a.attacker).hit_anime[std::min<uint32_t>(u.attack_slot, kMonsterAttackSlots - 1)];
  }
  SPR_SetSpriteAnime2(kProjectileInstanceFirst + k, x + 48 * d.dx, y + 48 * d.dy, z, slot, anime);
  if (MemberSide() && !a.boomerang) {
    LoadSoundChannel(kAttackSwingChannel, "WAV\\103.wav");
    PlaySoundChannel(kAttackSwingChannel, 0);
  }
  a.launch_tick[static_cast<size_t>(k)] = a.tick;
  // For a boomerang flight_ticks is the tick of its return, not a duration as for other
  // projectiles. Thrown at tick 10, it turns at 27 and is back at 46.
  if (a.boomerang) {
    a.boomerang_phase = 1;
    a.boomerang_step = 0;
    a.boomerang_turn = static_cast<uint8_t>(a.tick + 17);
    a.flight_ticks = a.tick + 36;
  }
  // Relies on the last entry having the longest delay. Launched at tick 10 with a last delay of
  // 12, the phase lasts at least until tick 23, when that target is struck.
  if (AttackTargetList.count > 0) {
    const int32_t last = AttackTargetList.delay[static_cast<size_t>(AttackTargetList.count - 1)];
    RaiseEndTick(static_cast<uint64_t>(std::max<int64_t>(int64_t{a.tick} + last + 1, 0)));
  }
  ++a.projectiles;
}

void MoveProjectiles() {
  AttackStateRecord& a = A();
  const DirectionStep d = DirectionTable[static_cast<size_t>(a.facing & 7)];
  const auto count = static_cast<int32_t>(std::min<uint32_t>(a.projectiles, kAttackProjectileCapacity));
  if (a.boomerang) {
    if (a.boomerang_phase != 1 && a.boomerang_phase != 2) return;
    // Phase 3 is what lets RestoreAttackerPose put the thrower back to idle; the sound on the
    // swing channel is stopped at the same moment.
    if (a.tick == a.flight_ticks) {
      FreeProjectiles();
      a.boomerang_phase = 3;
      StopSoundChannel(kAttackSwingChannel);
      return;
    }
    // One throw makes 16 moves out, 174 units in all, and 19 back, 208 units. As it started 48
    // units in front of the thrower, it vanishes 14 units short of them.
    const int32_t speed = kBoomerangSpeed[std::min<size_t>(a.boomerang_step, kBoomerangSpeed.size() - 1)];
    const int32_t sign = a.boomerang_phase == 1 ? 1 : -1;
    for (int32_t k = 0; k < count; ++k) {
      const int32_t i = kProjectileInstanceFirst + k;
      int32_t x = 0, y = 0, z = 0;
      SPR_GetSpriteAnimePos2(i, &x, &y, &z, nullptr);
      SPR_SetSpriteAnimeLocation(i, x + sign * speed * d.dx, y + sign * speed * d.dy, z);
    }
    // The step climbs on the way out and is walked down again on the way back, so the return
    // begins slowly and gathers speed; at step 0 it stays at full speed.
    if (a.boomerang_phase == 1) {
      ++a.boomerang_step;
    } else if (a.boomerang_step > 0) {
      --a.boomerang_step;
    }
    return;
  }
  // The projectile rests for one tick as it reaches the end of its reach.
  if (a.tick == static_cast<uint32_t>(a.flight_start) + 4u * a.range) return;
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t launch = a.launch_tick[static_cast<size_t>(k)];
    if (launch == kNone) continue;
    const int32_t i = kProjectileInstanceFirst + k;
    // Summed in 64 bits because flight_ticks may still be 0xFFFFFFFF, meaning no limit. In 32 bits
    // a launch at tick 5 would give 4 and the projectile would be freed at once.
    if (uint64_t{a.tick} < uint64_t{launch} + a.flight_ticks) {
      int32_t x = 0, y = 0, z = 0;
      SPR_GetSpriteAnimePos2(i, &x, &y, &z, nullptr);
      SPR_SetSpriteAnimeLocation(i, x + a.projectile_step * d.dx, y + a.projectile_step * d.dy, z);
    } else {
      SPR_FreeSpriteAnime(i);
    }
  }
}

// Looks in the eight directions around the struck member and gives each other field member found
// there the same hit. They are added to the target list so that their reactions are stepped and
// their death blow mark can be looked up.
void SpreadHitToNeighbours(int32_t member, uint32_t code, int32_t attribute) {
  const PartyMemberRecord* struck = ExistingMember(member);
  if (!struck) return;
  for (int32_t d = 0; d < 8; ++d) {
    const DirectionStep s = DirectionTable[static_cast<size_t>(d)];
    // FieldMemberNear counts slots from 1, so after the subtraction anything below 0 means nobody
    // is there.
    const int32_t slot = FieldMemberNear(struck->x + 4 * s.dx, struck->y + 4 * s.dy) - 1;
    if (slot < 0 || slot > 2 || !FieldParty[static_cast<size_t>(slot)].used) continue;
    const auto other = static_cast<int32_t>(FieldParty[static_cast<size_t>(slot)].member);
    if (other == member || !IsMemberId(other)) continue;
    // The list has room for 32 targets; a neighbour past it is not struck.
    if (AttackTargetList.count >= kAttackTargetCapacity) return;
    const auto k = static_cast<size_t>(AttackTargetList.count++);
    AttackTargetList.unit[k] = static_cast<int16_t>(other);
    AttackTargetList.delay[k] = -1;  // struck at once, never reached by a later projectile
    SpawnAttackHitOn(code, other, attribute);
  }
}

// Goes through all hit effects, whichever attack they came from. A waiting sub-hit lands only on
// the exact tick it is due, so this has to run for every value of the tick; a skipped one would
// leave it waiting.
void LandAttackSubHits() {
  for (int32_t slot = 0; slot < kHitEffectCount; ++slot) {
    HitEffectRecord& e = HitEffect[static_cast<size_t>(slot)];
    if (!HitEffectUsed(e)) continue;
    for (int32_t s = 0; s < kSubHitCount; ++s) {
      SubHitRecord& h = e.sub_hits[static_cast<size_t>(s)];
      if (!SubHitUsed(h)) continue;
      const uint32_t state = SubHitState(h);
      if (state == kSubHitWaiting && A().tick == h.start_tick) {
        // LandSubHit already makes the first bounce step, hence the else: a number must not be
        // stepped twice in one tick.
        LandSubHit(slot, s);
      } else if (state == kSubHitBouncing) {
        StepAttackNumberBounce(slot, s);
      }
    }
  }
}

// The number is anchored to where the target stands without its own displacement. Subtracting the
// offsets keeps it from swaying along while the target hops.
void StepAttackNumberBounce(int32_t effect, int32_t sub_hit) {
  if (effect < 0 || effect >= kHitEffectCount || sub_hit < 0 || sub_hit >= kSubHitCount) return;
  const HitEffectRecord& e = HitEffect[static_cast<size_t>(effect)];
  SubHitRecord& h = HitEffect[static_cast<size_t>(effect)].sub_hits[static_cast<size_t>(sub_hit)];
  const auto side = static_cast<int32_t>(e.side);
  const auto target = static_cast<int32_t>(e.target);
  int32_t bx = 0, by = 0;
  TargetScreenPoint(side, target, &bx, &by);
  if (MonsterTargets(side)) {
    if (const MonsterUnitRecord* u = TargetMonster(target)) {
      bx -= u->offset_x;
      by -= u->offset_y;
    }
  } else if (const PartyMemberRecord* m = TargetMember(target)) {
    bx -= m->fine_x;
    by -= m->fine_y;
  }
  // An attack's number stands 16 lower than a sequence's.
  StepSubHitBounce(h, bx, by + 16);
}

void PlayAttackHitSound(int32_t spark) {
  // Shots from afar and boomerangs all land with the same thud.
  const char* name = AttackState.boomerang || AttackState.range >= 3 ? "WAV\\099.wav" : HitSoundOf(spark);
  if (name) LoadSoundChannel(kAttackHitChannel, name);
  PlaySoundChannel(kAttackHitChannel, 0);
}
