/*
 * Drives one monster technique at a time from start to collection and applies what it leaves
 * behind. StartMonsterTech fills the shared record, after which targets may be added;
 * UpdateMonsterTech then commits a requested phase, sends the tick to the effect family chosen by
 * number and user, and counts it. Effects move themselves on through SetMonsterTechPhase until the
 * phase is -1, and FinishMonsterTech clears the record so that another start is accepted. The
 * second half turns technique numbers into conditions, heals and summons, with targets checked
 * against the party as it stood at the start.
 */
#include "monsters/monster_techniques.h"

#include <optional>

#include "combat/damage_popups.h"
#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "monsters/monster_placement.h"
#include "monsters/technique_effects_area.h"
#include "monsters/technique_effects_lines.h"
#include "monsters/technique_effects_status.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "world/map_view.h"

MonsterTechEffectRecord MonsterTechEffect{};
int32_t MonsterTechSummoned = -1;

namespace {

constexpr int32_t kSummonedType = 12;

// The last frame's case of a technique number without an effect, so it is reported once.
int32_t g_missing_reported = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(MonsterTechEffect, MonsterTechSummoned, g_missing_reported);

void ResetRecord() {
  // A fresh record has its targets at 0, which is a real field slot, so the empty mark -1 has to
  // be written separately or AddMonsterTechTarget would find no free entry.
  MonsterTechEffect = MonsterTechEffectRecord{};
  MonsterTechEffect.targets.fill(-1);
}

// The member now standing in a field slot, -1 for a free or out-of-range slot.
int32_t FieldSlotMember(int32_t slot) {
  if (slot < 0 || slot >= kFieldSlots) return -1;
  const FieldPartyEntry& f = FieldParty[static_cast<size_t>(slot)];
  if (!f.used || f.member >= static_cast<uint32_t>(kPartyMemberCount)) return -1;
  if (!PartyMember[f.member].used) return -1;
  return static_cast<int32_t>(f.member);
}

// A chance draw of the conditions: the target resists when rand() % 100 <= T.
bool ConditionResisted(int32_t chance, int32_t resistance) {
  // With draws of 0 to 99, chance 70 and resistance 0 make the threshold 30, so 0 to 30 resist and
  // 69 of 100 land.
  const int32_t r = GameRand() % 100;
  const int32_t threshold = 100 - (chance * 100 - resistance) / 100;
  return r <= threshold;
}

}  // namespace

void StartMonsterTech(int32_t monster, int32_t technique) {
  MonsterTechEffectRecord& e = MonsterTechEffect;
  // An ended technique still has phase -1, so a start is refused until FinishMonsterTech has
  // collected it.
  if (e.phase != 0) {
    DebugMessage("monster technique %d asked while %d runs\n", technique, e.technique);
    return;
  }
  // Phase 1 is written directly, not requested, so the next UpdateMonsterTech runs the effect's
  // first step at frame 0.
  e.phase = 1;
  e.frame = 0;
  e.ticks = 0;
  e.technique = technique;
  e.user = monster;
  e.target_count = 0;
  // The list is emptied here, so targets have to be added after the start, not before.
  e.targets.fill(-1);
  for (int32_t s = 0; s < kFieldSlots; ++s)
    e.party_snapshot[static_cast<size_t>(s)] = FieldParty[static_cast<size_t>(s)].member;
  ResetMonsterTechEffectState();
}

void AddMonsterTechTarget(int32_t target) {
  MonsterTechEffectRecord& e = MonsterTechEffect;
  // Duplicates are kept as separate entries. A target of -1 must not be passed, since it would
  // raise the count and leave the entry looking free.
  for (int32_t& t : e.targets) {
    if (t != -1) continue;
    t = target;
    ++e.target_count;
    return;
  }
}

int32_t IsMonsterTechRunning() { return MonsterTechEffect.phase; }

int32_t SetMonsterTechPhase(int32_t phase) {
  // Only a note is made, so the effect goes on with the rest of its tick under the old phase and
  // frame.
  MonsterTechEffect.pending = 1;
  MonsterTechEffect.pending_phase = phase;
  return phase;
}

void CommitMonsterTechPhase() {
  MonsterTechEffectRecord& e = MonsterTechEffect;
  // The flag is separate from the phase number because 0 is itself a phase number. Asking for the
  // current phase again restarts its frame count.
  if (!e.pending) return;
  e.phase = e.pending_phase;
  e.frame = 0;
  e.pending = 0;
  e.pending_phase = 0;
}

void UpdateMonsterTech() {
  MonsterTechEffectRecord& e = MonsterTechEffect;
  if (e.phase <= 0) return;
  CommitMonsterTechPhase();
  // Tested again because the commit may just have brought in the ended phase, which must not reach
  // an effect.
  if (e.phase <= 0) return;
  // Unlike frame, ticks is not reset by a phase change. Ticks 0 to 899 reach the effect, and the
  // call after them ends it.
  if (e.ticks >= kMonsterTechTickLimit) {
    // An effect that waits on something that never comes must not hold the fight for ever.
    DebugMessage("monster technique %d ended by force after %d ticks\n", e.technique, e.ticks);
    ForceEndMonsterTechEffect();
    e.phase = kMonsterTechEnded;
    e.pending = 0;
    e.pending_phase = 0;
    return;
  }
  DispatchMonsterTechEffect();
  ++e.frame;
  ++e.ticks;
}

namespace {
// The family of a technique number that a row of the dispatch names; none for the numbers that
// fall to the last row.
std::optional<MonsterTechKind> ListedMonsterTechKind(int32_t technique) {
  using K = MonsterTechKind;
  // Below 40 only 11 has a row; from 40 to 128 only 123 and 124 have none.
  switch (technique) {
    case 43: case 47: case 48: case 49: case 50: case 51: case 55: case 56: case 60: case 61:
    case 62: case 68: case 69: case 70: case 71: case 72: case 79: case 80: case 81: case 82:
    case 86: case 87: case 88: case 89: case 90: case 91: case 92: case 93: case 108: case 109:
    case 110: case 111: case 112: case 119: case 120: case 122: case 128:
      return K::kAttack;
    case 45: case 46: case 52: case 73: case 76: case 77: case 78: case 117: return K::kFlash;
    case 83: return K::kTransform;
    case 74: case 75: case 94: case 95: case 96: return K::kPulse;
    case 66: return K::kDrain;
    case 59: case 63: return K::kSpin;
    case 84: case 85: return K::kSteal;
    case 11: case 102: return K::kReach;
    case 106: return K::kImpact;
    case 40: case 41: case 42: case 53: return K::kStatus;
    case 107: return K::kSwallow;
    case 44: case 57: return K::kDash;
    case 58: return K::kLoopLeap;
    case 121: return K::kLeap;
    case 104: case 105: return K::kBlast;
    case 126: return K::kCountdown;
    case 97: case 98: case 99: case 100: case 101: case 103: case 118: return K::kBeam;
    case 114: return K::kCircleBeam;
    case 125: return K::kSpiral;
    case 127: return K::kStreak;
    case 64: case 65: case 67: case 116: return K::kBreath;
    case 54: return K::kMeteor;
    case 115: return K::kBombard;
    case 113: return K::kOrb;
    // An empty answer, not kAttack, lets the callers tell a listed plain attack from a number
    // without a row.
    default: return std::nullopt;
  }
}
}  // namespace

MonsterTechKind GetMonsterTechKind(int32_t technique, int32_t user) {
  // A listed number wins over the user's type: a giant using 43 makes a plain attack, while 5 or
  // 123 gives it the giant's strike.
  if (const auto listed = ListedMonsterTechKind(technique)) return *listed;
  return GetMonsterUnitTypeId(user) == kGiantMonsterType ? MonsterTechKind::kGiantStrike
                                                         : MonsterTechKind::kAttack;
}

int32_t IsUnlistedMonsterTech(int32_t technique) {
  return technique >= kFirstTechAttack && !ListedMonsterTechKind(technique) ? 1 : 0;
}

void DispatchMonsterTechEffect() {
  const MonsterTechEffectRecord& e = MonsterTechEffect;
  if (e.phase <= 0) return;
  const MonsterTechKind kind = GetMonsterTechKind(e.technique, e.user);
  bool missing = false;
  switch (kind) {
    case MonsterTechKind::kAttack: MonsterTechAttackEffect(); break;
    case MonsterTechKind::kFlash: MonsterTechFlashEffect(); break;
    case MonsterTechKind::kTransform: MonsterTechTransformEffect(); break;
    case MonsterTechKind::kPulse: MonsterTechPulseEffect(); break;
    case MonsterTechKind::kStatus: MonsterTechStatusEffect(); break;
    case MonsterTechKind::kDrain: MonsterTechDrainEffect(); break;
    case MonsterTechKind::kSteal: MonsterTechStealEffect(); break;
    case MonsterTechKind::kCountdown: MonsterTechCountdownEffect(); break;
    case MonsterTechKind::kBeam: MonsterTechBeamEffect(); break;
    case MonsterTechKind::kCircleBeam: MonsterTechCircleBeamEffect(); break;
    case MonsterTechKind::kSpiral: MonsterTechSpiralEffect(); break;
    case MonsterTechKind::kStreak: MonsterTechStreakEffect(); break;
    case MonsterTechKind::kBreath: MonsterTechBreathEffect(); break;
    case MonsterTechKind::kMeteor: MonsterTechMeteorEffect(); break;
    case MonsterTechKind::kBombard: MonsterTechBombardEffect(); break;
    case MonsterTechKind::kOrb: MonsterTechOrbEffect(); break;
    default:
      // A family whose effect this build lacks waits for the attack action as a plain attack.
      missing = !RunMonsterTechAreaEffect(kind) && !RunMonsterTechLineEffect(kind);
      if (missing) MonsterTechAttackEffect();
      break;
  }
  // A technique row (40 and up) that falls to the last row, or whose effect this build lacks, is
  // reported once, not every frame.
  const int32_t unknown = IsUnlistedMonsterTech(e.technique) || missing ? 1 : 0;
  // The flag holds the last dispatch's answer, so a run of ticks with 123 reports on the first
  // one, and the dispatch of a known effect rearms the message.
  if (unknown && !g_missing_reported) DebugMessage("技が無いんです[%d]\n", e.technique);
  g_missing_reported = unknown;
}

int32_t FinishMonsterTech() {
  MonsterTechEffectRecord& e = MonsterTechEffect;
  // Nothing to wait for once the record has been cleared under the runner.
  if (e.phase == 0) return 1;
  if (e.phase != kMonsterTechEnded || EffectPopupsActive()) return 0;
  // Has to come before the clear, which sets technique and user back to their idle values.
  if ((e.technique == 104 || e.technique == 105) && IsMonsterUnit(e.user)) RemoveMonster(e.user);
  ClearMonsterTechEffect();
  return 1;
}

void ClearMonsterTechEffect() {
  // ResetRecord leaves MonsterTechSummoned alone, since the summon's fade-in clears it itself.
  ResetRecord();
  ResetMonsterTechEffectState();
}

// ---- Results ----

void ApplyMonsterTechResult() {
  const MonsterTechEffectRecord& e = MonsterTechEffect;
  const int32_t user = e.user;
  // Technique 74 becomes row 34; HealMonsterTechUser adds the 40 back when it looks the row up.
  const int32_t row = e.technique - kFirstTechAttack;
  auto self = [user](int32_t id, int32_t value, int32_t turns) {
    if (IsMonsterUnit(user) && MonsterUnit[static_cast<size_t>(user)].active)
      SetUnitCondition(kSideMonster, user, id, value, turns);
  };
  // Summons and self-conditions here are paired with rows in IsMonsterSelfTechBlocked: 46 sets
  // condition 0 and row 6 tests 0, 76 sets 3 and row 36 tests 3. A change to one side needs the
  // other.
  switch (e.technique) {
    case 40: InflictMonsterTechCondition(50, 20, 1, 10); break;
    case 41: InflictMonsterTechCondition(70, kCondPoison, 1, 0); break;
    case 42: InflictMonsterTechCondition(70, kCondSleep, 1, 0); break;
    case 45:
    case 52: SummonMonsterNearUser(user, kSummonedType); break;
    case 46: self(0, 1, 0); break;
    case 48: InflictMonsterTechCondition(80, kCondPoison, 1, 0); break;
    case 53: InflictMonsterTechCondition(60, kCondParalysis, 1, 0); break;
    case 54: InflictMonsterTechCondition(60, kCondPetrified, 1, 0); break;
    case 55: InflictMonsterTechCondition(50, kCondPetrified, 1, 0); break;
    case 64: InflictMonsterTechCondition(50, kCondPetrified, 1, 0); break;
    case 67: InflictMonsterTechCondition(50, kCondPossessed, 1, 0); break;
    case 69: InflictMonsterTechCondition(15, kCondPetrified, 1, 0); break;
    case 70: InflictMonsterTechCondition(30, kCondParalysis, 1, 0); break;
    case 73: self(7, 1, 0); break;
    case 74: HealMonsterTechUser(user, row, 20); break;
    case 75: HealMonsterTechUser(user, row, 50); break;
    case 76: self(3, 0, 15); break;
    case 77: self(2, 0, 15); break;
    case 78: self(4, 0, 15); break;
    case 81: InflictMonsterTechCondition(15, kCondPetrified, 1, 0); break;
    case 82: InflictMonsterTechCondition(15, kCondParalysis, 1, 0); break;
    case 87: InflictMonsterTechCondition(15, kCondPetrified, 1, 0); break;
    case 90: InflictMonsterTechCondition(15, kCondParalysis, 1, 0); break;
    case 94: HealMonsterTechUser(user, row, 30); break;
    case 98: InflictMonsterTechCondition(60, kCondSleep, 1, 0); break;
    case 99: InflictMonsterTechCondition(60, kCondPetrified, 1, 0); break;
    case 100: InflictMonsterTechCondition(60, kCondParalysis, 1, 0); break;
    case 108: InflictMonsterTechCondition(70, kCondParalysis, 1, 0); break;
    case 109: InflictMonsterTechCondition(60, kCondPetrified, 1, 0); break;
    case 110: InflictMonsterTechCondition(50, kCondSilence, 1, 0); break;
    case 112: InflictMonsterTechCondition(40, kCondPoison, 1, 0); break;
    default: break;
  }
}

void InflictMonsterTechCondition(int32_t chance, int32_t id, int32_t value, int32_t turns) {
  const MonsterTechEffectRecord& e = MonsterTechEffect;
  for (int32_t i = 0; i < e.target_count && i < kMonsterTechTargetCount; ++i) {
    const int32_t slot = e.targets[static_cast<size_t>(i)];
    // The -1 answer is tested first below, which also keeps an out-of-range slot from indexing the
    // snapshot.
    const int32_t m = FieldSlotMember(slot);
    // Only a member that stands in the slot since the start can be struck.
    if (m < 0 || static_cast<uint32_t>(m) != e.party_snapshot[static_cast<size_t>(slot)]) continue;
    const PartyMemberRecord& member = PartyMember[static_cast<size_t>(m)];
    // Only petrification takes an attribute into account: elements[1] of 200 gives 200 * 100 / 400
    // = 50. Other conditions pass 0.
    const int32_t resistance = id == kCondPetrified ? member.elements[1] * 100 / 400 : 0;
    // Drawn before the stance is looked at, so each member struck uses up one random number
    // whether or not it holds the iron wall.
    const bool resisted = ConditionResisted(chance, resistance);
    if (resisted || (GetUnitCondition(kSideMember, m, kCondStanceFlags) & kStanceIronWall)) {
      int32_t cx = 0, cy = 0, sx = 0, sy = 0;
      GetFieldMemberCell(slot, &cx, &cy);
      MapTileToScreen(cx, cy, &sx, &sy);
      AddDamagePopup(sx, sy, 0, -1);
      continue;
    }
    SetUnitCondition(kSideMember, m, id, value, turns);
  }
}

void HealMonsterTechUser(int32_t monster, int32_t row, int32_t percent) {
  if (!IsMonsterUnit(monster) || !MonsterUnit[static_cast<size_t>(monster)].active) return;
  const MonsterTechRow* tech = GetMonsterTechRow(row + kFirstTechAttack);
  if (!tech || tech->targeting != 1) return;
  // Multiplying first keeps the fraction: 37 HP at 20 percent gives 740 / 100 = 7, where dividing
  // first would give 0.
  const int32_t amount = MonsterUnit[static_cast<size_t>(monster)].stats.max_hp_base * percent / 100;
  const int32_t added = HealMonster(monster, amount);
  int32_t sx = 0, sy = 0;
  GetMonsterScreenPos(monster, &sx, &sy);
  AddDamagePopup(sx, sy, 1, added);
}

void SummonMonsterNearUser(int32_t monster, int32_t type_id) {
  if (!IsMonsterUnit(monster) || !MonsterUnit[static_cast<size_t>(monster)].active) return;
  const int32_t slot = FindMonsterTypeSlot(type_id);
  if (slot < 0) return;
  const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(monster)];
  // Directions are tried in table order, four cells out, and the first free spot decides. When all
  // are blocked nothing is summoned.
  for (const DirectionStep& d : DirectionTable) {
    const int32_t x = u.x + 4 * d.dx, y = u.y + 4 * d.dy;
    if (FieldMemberAt(x, y) || FindMonsterNearTile(x, y)) continue;
    // Clearing the two low bits rounds down to a multiple of four, so x 13 is looked up at 12.
    if (GetMapAttr(x & ~3, y & ~3) != 0) continue;
    const int32_t unit = RegisterMonster(slot, u.stats.level, x, y);
    if (unit >= 0) MonsterTechSummoned = unit;
    return;
  }
}

int32_t IsMonsterSelfTechBlocked(int32_t monster, int32_t row) {
  auto holds = [monster](int32_t id) {
    return GetUnitCondition(kSideMonster, monster, id) != 0 ? 1 : 0;
  };
  // Rows are technique numbers less 40: 5 and 12 are the summons 45 and 52, refused once the
  // monster count has reached its limit.
  switch (row) {
    case 5:
    case 12: return GetMonsterCount() >= GetMonsterLimit() ? 1 : 0;
    case 6: return holds(0);
    case 33: return holds(7);
    case 36: return holds(3);
    case 37: return holds(2);
    case 38: return holds(4);
    // A row not named above is refused, so a further self-aimed technique needs its own case.
    default: return 1;
  }
}
