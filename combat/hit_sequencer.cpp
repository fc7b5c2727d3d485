/*
 * Turns packed hit codes into timed bursts on battle targets and plays them out as sparks,
 * bouncing numbers, damage, reactions and rewards. Spawning takes a free record from HitEffect and
 * schedules sub-hits in it; SpawnHitEffect also lists that record in UnitHitList under its target.
 * A sequence opens with BeginMonsterHitSequence, then its caller advances the frame with
 * NextHitFrame and runs UpdateHitSequencer between advances. A listed unit goes through landing
 * and reaction, and a killed monster through experience and gold as well. ResetHitSequencer frees
 * the shared records at the end. The death fade of a party member runs apart from the sequence.
 */
#include "combat/hit_sequencer.h"

#include <algorithm>
#include <cstdlib>

#include "combat/attack_action.h"
#include "combat/battle_numbers.h"
#include "combat/damage_formula.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_draw.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/field_battle.h"
#include "dungeon/party_walk.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/gold.h"
#include "party/growth.h"
#include "party/party_sprites.h"
#include "party/roster.h"

std::array<HitEffectRecord, kHitEffectCount> HitEffect{};
uint32_t HitSparkCount = 0;
HitSequenceRecord HitSequence;
std::array<UnitHitListRecord, kUnitHitListCount> UnitHitList{};
// The value itself is not needed; the initializer is there for its call, which hands the four
// objects to ListGameState during static initialization.
[[maybe_unused]] const bool kStateListed =
    ListGameState(HitEffect, HitSequence, HitSparkCount, UnitHitList);

namespace {
// Where sub-hit i of n is laid out along the pattern's line.
constexpr std::array<std::array<int8_t, 8>, 8> kLayout = {{
    {7}, {3, 11}, {3, 7, 11}, {1, 5, 9, 13}, {2, 5, 8, 11, 14}, {1, 3, 5, 7, 9, 11},
    {1, 3, 5, 7, 8, 9, 11}, {0, 1, 2, 3, 4, 5, 6, 7}}};

// Moves the point by sub-hit i's offset along the line chosen by pattern. n must be 1 to 8, since
// it picks the kLayout row. For n = 3 the entries 3, 7, 11 give d = -16, 0, 16, so the burst is
// centred on the target. Pattern 0 scatters at random instead, and a pattern without a case leaves
// the point as it is.
void SparkPoint(uint32_t pattern, uint32_t n, uint32_t i, int32_t* x, int32_t* z) {
  const int32_t d = 4 * kLayout[n - 1][i] - 28;
  switch (pattern) {
    case 0: *x += GameRand() % 32 - 16; *z += GameRand() % 32 - 16; break;
    case 2: *z -= d; break;
    case 3: *x -= d; *z -= d; break;
    case 4: *x -= d; break;
    case 5: *x -= d; *z += d; break;
    case 6: *z += d; break;
    case 7: *x += d; *z += d; break;
    case 8: *x += d; break;
    case 9: *x += d; *z -= d; break;
    default: break;
  }
}
// Tells which table a target number indexes: MonsterUnit for sides 0 and 3, PartyMember for the
// rest. AttackerFacing splits the sides differently, because there it is the attacker's kind that
// counts.
bool MonsterSide(uint32_t side) { return side == 0 || side == 3; }

// The target's screen point; false when there is no such unit.
bool TargetPoint(uint32_t side, int32_t target, int32_t* x, int32_t* y) {
  if (MonsterSide(side)) {
    if (!IsMonsterUnit(target)) return false;
    GetMonsterScreenPos(target, x, y);
    return true;
  }
  if (!IsMemberId(target)) return false;
  GetMemberScreenPos(static_cast<uint32_t>(target), x, y);
  return true;
}

// The first free hit effect, taken and cleared; -1 when all 32 are in use.
int32_t TakeHitEffect(uint32_t side, int32_t target) {
  for (int32_t k = 0; k < kHitEffectCount; ++k) {
    HitEffectRecord& e = HitEffect[static_cast<size_t>(k)];
    if (HitEffectUsed(e)) continue;
    // Assigning a fresh record also frees the sub-hits left from the previous use, so
    // AddSubHitEntry starts from an empty array. Flags of 1 mean used, with state
    // kHitEffectLanding.
    e = HitEffectRecord{};
    e.flags = 1;
    e.side = static_cast<uint8_t>(side);
    e.target = static_cast<uint32_t>(target);
    return k;
  }
  return -1;
}

// A target that evades hops aside: action state 25 from its first frame.
void StartDodgeHop(uint32_t side, int32_t target) {
  // The target indexes the table unchecked, so TargetPoint must have accepted it first. Frame and
  // offset start at zero because StepHop counts from there and adds to the offset.
  if (MonsterSide(side)) {
    MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(target)];
    u.state = 25;
    u.action_frame = 0;
    u.offset_x = 0;
  } else {
    PartyMemberRecord& m = PartyMember[static_cast<size_t>(target)];
    m.action = 25;
    m.action_ticks = 0;
    m.fine_x = 0;
  }
}

// The entry of the attack's target list that names target, -1 when none does.
int32_t TargetEntryOf(int32_t target) {
  for (size_t k = 0; k < AttackTargetList.unit.size(); ++k)
    if (AttackTargetList.unit[k] == target) return static_cast<int32_t>(k);
  return -1;
}

// Decodes the hit code into effect slot and adds its sub-hits from base_tick on, spaced over
// twice the spread in ticks; a miss gets its first sub-hit only. The start tick of the last
// sub-hit added, 0 when none was.
uint32_t ScheduleSubHits(int32_t slot, uint32_t code, int32_t x, int32_t y, uint32_t base_tick) {
  // For example, code 0x1234 gives type 1, count 2, spread 4 and pattern 4. The step is then 4 *
  // 512 / 2 = 1024, so the sub-hits start at base_tick + 2 and base_tick + 6, with sparks at x +
  // 16 and x - 16.
  HitEffectRecord& e = HitEffect[static_cast<size_t>(slot)];
  e.type = (code >> 12) & 15;
  e.count = ((code >> 9) & 7) + 1;
  e.spread = ((code >> 4) & 31) + 1;
  e.pattern = code & 15;
  // Never more sub-hits than the spread, so that they stay at least two ticks apart.
  if (e.count * 10 / e.spread >= 10) e.count = e.spread;
  // Ticks between sub-hits in 1/256 units, so that rounding does not add up over the burst. Spread
  // 5 and count 3 give 853, which puts the starts at offsets 0, 3 and 6 before the fixed 2 is
  // added.
  const uint32_t step = e.spread * 512 / e.count;
  uint32_t last = 0;
  for (uint32_t i = 0; i < (e.miss ? 1u : e.count); ++i) {
    int32_t sx = x, sz = 32;
    SparkPoint(e.pattern, e.count, i, &sx, &sz);
    // The extra 2 keeps even the first sub-hit ahead of the frame it was spawned on.
    // LandSequenceSubHit compares for equality, so a start tick already passed would never land.
    const uint32_t start = base_tick + ((step * i) >> 8) + 2;
    if (AddSubHitEntry(slot, sx, y, sz, start) >= 0) last = start;
  }
  return last;
}

}  // namespace

int32_t CountHitFramesOfAnime(int32_t slot, int32_t anime) {
  int32_t n = 0;
  const AnimeCommand* c = AnimeCommandsOf(slot, anime, &n);
  int32_t hits = 0;
  // A null command list counts as no hits. The mask is the type field of a hit code, the same test
  // by which the spawn functions turn away a code without a burst.
  for (int32_t k = 0; c && k < n; ++k)
    if (c[k].UserCode & 0xF000) ++hits;
  return hits;
}

// Takes the first free sub-hit of the effect and returns its index, or -1 for a bad slot or when
// all 16 are in use. Coordinates are stored unsigned and cast back on use, so negative ones
// survive. Spark and number start at the same point, but only the number moves afterwards.
int32_t AddSubHitEntry(int32_t slot, int32_t x, int32_t y, int32_t z, uint32_t start_tick) {
  if (slot < 0 || slot >= kHitEffectCount) return -1;
  auto& subs = HitEffect[static_cast<size_t>(slot)].sub_hits;
  for (int32_t k = 0; k < kSubHitCount; ++k) {
    SubHitRecord& h = subs[static_cast<size_t>(k)];
    if (SubHitUsed(h)) continue;
    h = SubHitRecord{};
    h.flags = 1;
    h.owner = static_cast<uint8_t>(slot);
    h.spark_x = static_cast<uint32_t>(x);
    h.spark_y = static_cast<uint32_t>(y);
    h.spark_z = static_cast<uint32_t>(z);
    h.number_x = static_cast<uint32_t>(x);
    h.number_y = static_cast<uint32_t>(y);
    h.start_tick = start_tick;
    h.amplitude = 8;
    return k;
  }
  return -1;
}

uint32_t SpawnAttackHitEffect(int32_t side, int32_t attacker, int32_t target, uint32_t code,
                              uint32_t tick, int32_t attribute) {
  if ((code & 0xF000) == 0 || target == -1) return 0;
  const auto s = static_cast<uint32_t>(side);
  int32_t x = 0, y = 0;
  // The target is checked before a slot is taken, so a burst on a unit that does not exist uses up
  // no hit effect.
  if (!TargetPoint(s, target, &x, &y)) return 0;
  const int32_t slot = TakeHitEffect(s, target);
  if (slot < 0) return 0;
  HitEffectRecord& e = HitEffect[static_cast<size_t>(slot)];
  e.attacker = static_cast<uint32_t>(attacker);
  e.attribute = static_cast<uint32_t>(attribute);
  // A target that dodged once evades every later burst of the same attack.
  if (const int32_t k = TargetEntryOf(target); k >= 0 && AttackTargetList.mark[static_cast<size_t>(k)] != 0) {
    e.miss = 1;
    // Changing the mark to kTargetDodged makes the hop start only once, while the mark itself
    // stays nonzero and keeps later bursts missing.
    if (AttackTargetList.mark[static_cast<size_t>(k)] == kTargetWillDodge) {
      AttackTargetList.mark[static_cast<size_t>(k)] = kTargetDodged;
      StartDodgeHop(s, target);
    }
  }
  // A positive attribute replaces the pattern with 1, which SparkPoint has no case for, so all
  // sparks of the burst sit on the target's point.
  if (attribute > 0) code = (code & 0x0FFF) | 1;
  const uint32_t last = ScheduleSubHits(slot, code, x, y, tick);
  // A missed burst still has its one sub-hit scheduled, but reports 0, so the caller cannot tell
  // it from a burst that was not spawned.
  return e.miss ? 0 : last;
}

void StepSubHitBounce(SubHitRecord& h, int32_t x, int32_t y) {
  const auto amp = static_cast<int32_t>(h.amplitude);
  const auto step = static_cast<int32_t>(h.bounce_step);
  if (amp > 4) {
    // This is the distance from the top of the arc, not the height above the ground. With
    // amplitude 8, steps 0, 8 and 15 put the number at y - 24, y - 88 and y - 39.
    const int32_t height = std::abs(amp - step % (2 * amp));
    h.number_x = static_cast<uint32_t>(x + (SubHitBouncesRight(h) ? 2 * step : -2 * step) - 32);
    h.number_y = static_cast<uint32_t>(y + height * height - amp * amp - 24);
    ++h.bounce_step;
    // The step is not reset between bounces, so the sideways drift continues through both. Step 16
    // ends the first arc and lowers the amplitude to 6; step 24 is the next multiple of 12 and
    // lowers it to 4, which ends the bounce.
    if (h.bounce_step % static_cast<uint32_t>(2 * amp) != 0) return;
    h.amplitude -= 2;
    if (h.amplitude > 4) return;
  }
  SetSubHitState(h, kSubHitDone);
  h.bounce_step = 0;
  h.amplitude = 8;
}

int32_t CountHitFramesPassed(int32_t instance, int32_t slot, int32_t anime) {
  const int32_t now = SPR_GetSpriteAnimeStep(instance);
  int32_t n = 0;
  const AnimeCommand* c = AnimeCommandsOf(slot, anime, &n);
  int32_t hits = 0;
  // The command being played is not counted until the animation has moved past it. Taking the
  // smaller of the two limits keeps a step beyond the end of the list from reading outside it.
  for (int32_t k = 0; c && k < std::min(n, now); ++k)
    if (c[k].UserCode & 0xF000) ++hits;
  return hits;
}

int32_t GetHitFrameCount(int32_t slot, int32_t anime) { return CountHitFramesOfAnime(slot, anime); }

void BeginMonsterHitSequence(int32_t side, int32_t attacker) {
  // A done flag left at 1 would let UpdateHitSequencer close the new sequence before anything
  // landed. The bounce toggle is not reset, so the left and right alternation carries on from the
  // previous sequence.
  HitSequence.done = 0;
  HitSequence.side = static_cast<uint32_t>(side);
  HitSequence.attacker = static_cast<uint32_t>(attacker);
  HitSequence.frame = 0;
}

// Counts before returning, so the first frame handed out is 1. Advance by one between updates: a
// sub-hit lands only on the frame equal to its start tick, and a frame skipped over leaves it
// waiting.
uint32_t NextHitFrame() { return ++HitSequence.frame; }

void SpawnHitEffect(uint32_t code, int32_t target) {
  if ((code & 0xF000) == 0 || target == -1) return;
  const uint32_t side = HitSequence.side;
  int32_t x = 0, y = 0;
  // The upper bound protects UnitHitList, which is indexed by target below.
  if (!TargetPoint(side, target, &x, &y) || target >= kUnitHitListCount) return;
  const int32_t slot = TakeHitEffect(side, target);
  if (slot < 0) return;
  HitEffectRecord& e = HitEffect[static_cast<size_t>(slot)];
  if (const int32_t k = TargetEntryOf(target); k >= 0 && AttackTargetList.mark[static_cast<size_t>(k)] == kTargetWillDodge) {
    AttackTargetList.mark[static_cast<size_t>(k)] = kTargetDodged;
    e.miss = 1;
    StartDodgeHop(side, target);
  }
  // The burst is timed from the sequence's current frame. The effect's own attacker field stays 0
  // here, as landing takes the attacker from HitSequence.
  ScheduleSubHits(slot, code, x, y, HitSequence.frame);
  UnitHitListRecord& list = UnitHitList[static_cast<size_t>(target)];
  // Only the first burst puts the unit into the landing phase; later ones join the list without
  // disturbing the phase it has reached.
  if (list.count == 0) list.phase = kUnitHitLanding;
  if (list.count < kHitEffectCount) list.effects[static_cast<size_t>(list.count)] = static_cast<uint32_t>(slot);
  // The total shows from 9 on, so a running display is pulled back to 8 and shows again from its
  // start at the next update. A timer already below 8 is left alone.
  list.popup_timer = std::clamp(list.popup_timer, 0, 8);
  list.count = std::min(list.count + 1, kHitEffectCount);
}

void SetHitEffectMiss(int32_t slot, uint8_t value) {
  if (slot < 0 || slot >= kHitEffectCount) return;
  HitEffectRecord& e = HitEffect[static_cast<size_t>(slot)];
  // The mark is read when a sub-hit lands, so a change affects those still waiting. The number of
  // sub-hits was settled at scheduling and does not change.
  if (HitEffectUsed(e)) e.miss = value;
}

void ResetHitSequencer() {
  for (HitEffectRecord& e : HitEffect) {
    // Clearing the flags is enough to free a record; the other fields keep old values until
    // TakeHitEffect overwrites them. HitSequence is not touched, which is why UpdateHitSequencer
    // clears its done flag itself.
    e.flags = 0;
    e.miss = 0;
    for (SubHitRecord& h : e.sub_hits) h.flags = 0;
  }
  ClearAttackTargetList();
  for (UnitHitListRecord& list : UnitHitList) list = UnitHitListRecord{};
  AttackFlags.unit_damage_total.fill(-1);
  HitSparkCount = 0;
  AttackFlags.critical = 0;
  AttackFlags.all_miss = 0;
}

namespace {

// A sequence number bounces over the target's own point, 16 units higher than an attack's.
void StepSequenceBounce(const HitEffectRecord& e, SubHitRecord& h) {
  int32_t bx = 0, by = 0;
  // The point is read again on every step, so the number follows its target rather than staying
  // where the burst was spawned.
  TargetPoint(e.side, static_cast<int32_t>(e.target), &bx, &by);
  StepSubHitBounce(h, bx, by);
}

int32_t AttackerFacing() {
  const auto a = static_cast<int32_t>(HitSequence.attacker);
  // Sides 0 and 2 have a party member attacking, sides 1 and 3 a monster. An attacker that is not
  // a valid unit gives facing 0.
  const bool member = HitSequence.side == 0 || HitSequence.side == 2;
  if (member) return IsMemberId(a) ? PartyMember[static_cast<size_t>(a)].direction : 0;
  return IsMonsterUnit(a) ? static_cast<int32_t>(MonsterUnit[static_cast<size_t>(a)].facing) : 0;
}

// Lands sub-hit s of hit effect slot when the sequence reaches its tick; 1 once it is done.
int32_t LandSequenceSubHit(int32_t slot, int32_t s) {
  HitEffectRecord& e = HitEffect[static_cast<size_t>(slot)];
  SubHitRecord& h = e.sub_hits[static_cast<size_t>(s)];
  switch (SubHitState(h)) {
    case kSubHitWaiting: break;
    // The tick on which the bounce ends still returns 0; the sub-hit reports done from the next
    // tick on.
    case kSubHitBouncing: StepSequenceBounce(e, h); return 0;
    default: return 1;
  }
  if (HitSequence.frame != h.start_tick) return 0;
  const uint32_t side = HitSequence.side;
  const auto target = static_cast<int32_t>(e.target);
  h.number_kind = kNumberWhite;
  int32_t damage = 0;
  // A dodged burst deals nothing; its one number shows the miss icon.
  if (!e.miss) {
    damage = CalcAttackDamage(static_cast<int32_t>(side), static_cast<int32_t>(HitSequence.attacker), target,
                              static_cast<int32_t>(e.attribute));
    // Each sub-hit deals the damage divided by the attack's hit frames, rounded down: 100 over 3
    // frames gives 33. The 64-bit product keeps the factor of 256 from overflowing. With no hit
    // frames the damage stays whole.
    if (AttackState.hit_frames >= 1)
      damage = static_cast<int32_t>((static_cast<int64_t>(damage) * 256 / AttackState.hit_frames) >> 8);
    if (AttackFlags.critical) {
      // Doubling comes after the division, so the share above becomes 66 and the stored number
      // matches what is dealt.
      damage *= 2;
      SetScreenTintPercent(199, 199, 199);
      AttackFlags.flash = 1;
    }
    SpawnSubHitSpark(static_cast<int32_t>(HitSparkCount), static_cast<int32_t>(h.spark_x),
                     static_cast<int32_t>(h.spark_y), static_cast<int32_t>(h.spark_z),
                     static_cast<int32_t>(e.type) - 1);
    ++HitSparkCount;
  }
  h.damage = static_cast<uint32_t>(damage);
  // Leaving the waiting state before the damage is dealt means a second update on the same frame
  // cannot land this sub-hit twice.
  SetSubHitState(h, kSubHitBouncing);
  SetSubHitBouncesRight(h, (HitSequence.bounce_toggle & 1) != 0);
  StepSequenceBounce(e, h);
  if (!e.miss) {
    if (MonsterSide(side)) {
      DamageMonster(target, damage, AttackerFacing());
    } else if (IsMemberId(target)) {
      // A member is damaged by field slot, not by member id, so the slot is looked up first.
      DamageFieldMember(static_cast<int16_t>(PartyMember[static_cast<size_t>(target)].field_slot), damage);
    }
    ++e.landed;
    e.damage_total += static_cast<uint32_t>(damage);
    UnitHitList[static_cast<size_t>(target)].damage_total += static_cast<uint32_t>(damage);
  }
  // Misses count too, so successive numbers drift to alternate sides whether or not they hit.
  ++HitSequence.bounce_toggle;
  return 0;
}

// The sub-hits of every burst listed for unit u; 1 when the last of them reported done.
int32_t LandUnitHits(UnitHitListRecord& list) {
  // Every used sub-hit is stepped, but each result overwrites the one before, so the last used
  // sub-hit of the last listed burst decides. A list without used sub-hits gives 0 and stays in
  // the landing phase.
  int32_t last = 0;
  for (int32_t k = 0; k < list.count; ++k) {
    const auto slot = static_cast<int32_t>(list.effects[static_cast<size_t>(k)]);
    if (slot < 0 || slot >= kHitEffectCount) continue;
    for (int32_t s = 0; s < kSubHitCount; ++s)
      if (SubHitUsed(HitEffect[static_cast<size_t>(slot)].sub_hits[static_cast<size_t>(s)]))
        last = LandSequenceSubHit(slot, s);
  }
  return last;
}

// The dodge hop: +10 on frames 1-3, -10 on frames 4-6, over at frame 7; the giant stays put
// and is over at frame 8. True on the frame the hop ends.
template <typename Counter, typename Offset>
bool StepHop(Counter& frame, Offset& dx, Offset& dy, bool giant) {
  ++frame;
  if (giant) {
    if (frame < 8) return false;
  } else if (frame <= 3) {
    dx = static_cast<Offset>(dx + 10);
    return false;
  } else if (frame <= 6) {
    dx = static_cast<Offset>(dx - 10);
    return false;
  }
  // The offsets 10, 20, 30, 20, 10, 0 already bring the unit back; clearing them and the counter
  // leaves a clean start for the next hop.
  frame = 0;
  dx = 0;
  dy = 0;
  return true;
}

// The counter rises on four calls and the fifth returns true and resets it. It is shared, so
// several hurt units in one sequence advance the same count.
bool StepHurtWait() {
  if (HitSequence.hurt_wait > 3) {
    HitSequence.hurt_wait = 0;
    return true;
  }
  ++HitSequence.hurt_wait;
  return false;
}

int32_t MonsterDownStep(int32_t u, MonsterUnitRecord& m) {
  if (IsGiantMonsterFloor()) {
    // The giant is not removed here: the screen darkens over it instead.
    const int32_t tint = std::max<int32_t>(100 - 4 * static_cast<int32_t>(m.fade), 0);
    SetScreenTintPercent(tint, tint, tint);
    // The tint falls by 4 per tick and stays at 0 from fade 25 on. This branch returns 0 every
    // time, so the giant does not reach the reward phases through it.
    ++m.fade;
    return 0;
  }
  // Brightness goes from 128 down to 8 over 16 ticks, and the monster is removed on the last of
  // them.
  SetMonsterBrightness(u, 128 - 8 * static_cast<int32_t>(m.fade));
  if (++m.fade < 16) return 0;
  // The rewards are copied before RemoveMonster, so they do not depend on what it leaves in the
  // record.
  const uint32_t exp = m.stats.exp, gold = m.stats.gold;
  SetMonsterShadow(u, 0);
  RemoveMonster(u);
  m.state = kActionIdle;
  // A bet fight adds no rewards, yet the function still returns 2, so the unit passes through the
  // experience and gold phases.
  if (!IsMonsterBetFight()) {
    UnitHitListRecord& list = UnitHitList[static_cast<size_t>(u)];
    for (int32_t k = 0; k < list.count; ++k) {
      const auto slot = static_cast<int32_t>(list.effects[static_cast<size_t>(k)]);
      SetHitEffectState(slot, kHitEffectKillPopup);
      if (slot >= 0 && slot < kHitEffectCount) HitEffect[static_cast<size_t>(slot)].popup_timer = 0;
    }
    list.reward_exp += exp;
    list.gold += gold;
  }
  return 2;
}

}  // namespace

// The sequence's side decides whether u is a monster index or a member id. UpdateHitSequencer
// turns a result of 1 into the idle phase and 2 into the experience phase; 0 keeps the unit in its
// reaction.
int32_t MonsterFadeStep(int32_t u) {
  if (u < 0 || u >= kUnitHitListCount) return 0;
  if (MonsterSide(HitSequence.side)) {
    MonsterUnitRecord& m = MonsterUnit[static_cast<size_t>(u)];
    switch (m.state) {
      case 25:
        if (!StepHop(m.action_frame, m.offset_x, m.offset_y, IsGiantMonsterFloor() != 0)) return 0;
        m.state = kActionIdle;
        return 1;
      case kActionHurt:
        if (!StepHurtWait()) return 0;
        m.state = kActionIdle;
        return 1;
      case kActionDown: return MonsterDownStep(u, m);
      // The attack's own target step may have ended the hurt state already (its animation
      // reported its end): the reaction is over, and waiting on it would hold the turn.
      case kActionIdle: return 1;
      default: return 0;
    }
  }
  if (!IsMemberId(u)) return 0;
  // A member's reaction runs its course without ending the sequence.
  PartyMemberRecord& m = PartyMember[static_cast<size_t>(u)];
  if (m.action == 25) {
    if (StepHop(m.action_ticks, m.fine_x, m.fine_y, false)) m.action = kActionIdle;
  } else if (m.action == kActionHurt && StepHurtWait()) {
    m.action = kActionIdle;
  }
  return 0;
}

// Steps each unit's phase first, then handles the end of the sequence. A unit changes phase at
// most once per call, so a new phase begins its work on the next tick.
int32_t UpdateHitSequencer() {
  for (int32_t u = 0; u < kUnitHitListCount; ++u) {
    UnitHitListRecord& list = UnitHitList[static_cast<size_t>(u)];
    switch (list.phase) {
      case kUnitHitLanding: {
        if (list.count <= 0) break;
        const int32_t done = LandUnitHits(list);
        // The total-damage number shows while the timer is 9-22.
        if (++list.popup_timer > 22) {
          // Clearing the total with the timer means that hits landing later are summed as a new
          // number.
          list.popup_timer = 0;
          list.damage_total = 0;
        }
        if (done) {
          list.phase = kUnitHitReaction;
          list.popup_timer = 0;
        }
        break;
      }
      case kUnitHitReaction:
        switch (MonsterFadeStep(u)) {
          case 1:
            list.phase = kUnitHitIdle;
            list.popup_timer = 0;
            // One unit finishing is enough to set this; the remaining units still get their step
            // for this tick before the closing part below.
            HitSequence.done = 1;
            break;
          case 2:
            list.phase = kUnitHitExperience;
            list.popup_timer = 0;
            break;
          default: break;
        }
        break;
      case kUnitHitExperience:
        if (list.count <= 0) break;
        // Steps of 2 up to the limit of 32 hold the display for 17 ticks. The experience is paid
        // only after that, and the gold display that follows runs the same way.
        list.popup_timer += 2;
        if (list.popup_timer <= 32) break;
        list.popup_timer = 0;
        list.phase = kUnitHitGold;
        // A monster with a nonzero allied value has its experience go to that owner; otherwise it
        // is shared among all.
        if (const uint32_t owner = MonsterUnit[static_cast<size_t>(u)].allied; owner != 0)
          ShareExpWithOwner(static_cast<int32_t>(owner), static_cast<int32_t>(list.reward_exp));
        else
          ShareExpAll(static_cast<int32_t>(list.reward_exp));
        break;
      case kUnitHitGold:
        if (list.count <= 0) break;
        list.popup_timer += 2;
        if (list.popup_timer <= 32) break;
        list.popup_timer = 0;
        // The finished phase has no case in the switch, so the gold is paid once even if a
        // level-up keeps the sequence open for longer.
        list.phase = kUnitHitFinished;
        AddMoney(static_cast<int32_t>(list.gold), 1);
        HitSequence.done = 1;
        break;
      default: break;
    }
  }
  if (HitSequence.done != 1) return 0;
  // The done flag stays 1 during the hold, so later calls come back here. Zeroing the counter
  // reopens the check below, and the sequence closes once no level-up is left.
  if (HitSequence.level_up_wait > 16) HitSequence.level_up_wait = 0;
  // A level-up holds the sequence for 17 ticks, then the table is asked again.
  if (HitSequence.level_up_wait == 0 && !CheckLevelUp(LevelUpFlags)) {
    ResetHitSequencer();
    HitSequence.done = 0;
    if (IsFieldBattle() && GetMonsterCount() == 0) ClearFieldActors();
    return 1;
  }
  ++HitSequence.level_up_wait;
  return 0;
}

uint32_t GetDownedFieldMask() {
  // With the members of slots 0 and 2 down, for example, the result is 5.
  uint32_t mask = 0;
  for (size_t s = 0; s < FieldParty.size(); ++s) {
    const FieldPartyEntry& e = FieldParty[s];
    if (e.used && IsMemberId(static_cast<int32_t>(e.member)) && PartyMember[e.member].action == kActionDown)
      mask |= 1u << s;
  }
  return mask;
}

int32_t StepMemberDeathFade(int32_t field_slot) {
  if (field_slot < 0 || field_slot >= static_cast<int32_t>(FieldParty.size())) return 0;
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(field_slot)];
  if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) return 0;
  const auto id = static_cast<int32_t>(e.member);
  PartyMemberRecord& m = PartyMember[e.member];
  if (m.action != kActionDown) return 0;
  ++m.action_ticks;
  // An equality test, so action_ticks has to count up from below 8 for the blend mode and shadow
  // change to happen.
  if (m.action_ticks == 8) {
    SPR_SetSpriteAnimeMode(field_slot, kMonsterAddMode);
    SetMemberShadow(static_cast<int32_t>(e.roster_slot), 0);
  }
  // Brightness starts at 128 on tick 4 and falls by 4 per tick to 16 on tick 32, the tick of
  // removal.
  if (m.action_ticks >= 4)
    SPR_SetSpriteAnimeBright(field_slot, static_cast<uint8_t>(std::max<int32_t>(144 - 4 * static_cast<int32_t>(m.action_ticks), 0)));
  if (m.action_ticks < 32) return 0;
  SetUnitCondition(kSideMember, id, kCondUnconscious, 1, 0);
  // Leaving kActionDown makes any further call return 0, so the removal is done and reported once.
  m.action = kActionRemoved;
  m.action_ticks = 0;
  CheckPartyWiped();
  ResetUnitConditions(kSideMember, id);
  // Set again after ResetUnitConditions, so that the member is left unconscious whatever the reset
  // cleared. The first call sets it ahead of CheckPartyWiped.
  SetUnitCondition(kSideMember, id, kCondUnconscious, 1, 0);
  RemoveDownedMember(field_slot);
  return 1;
}
