/*
 * Decides what each monster does in its turn and records it as one entry of MonsterOrder, indexed
 * like MonsterUnit. ThinkMonster picks a rule by alliance and AI type; the rules go through the
 * attack slots, search for targets, draw random numbers and write an attack or spell order, or
 * else hand over to the movement planners. The target searches refill the shared
 * MonsterTargetCandidate list from scratch, so an order must be written from it before another
 * search runs. The healer's search fills a grid of its own, which is read back in the same way.
 */
#include "monsters/monster_ai.h"

#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "magic/spell_aiming.h"
#include "magic/spell_data.h"
#include "monsters/monster_movement.h"
#include "monsters/monster_phase.h"
#include "monsters/monster_placement.h"
#include "monsters/monster_techniques.h"
#include "party/roster.h"
#include "world/map_file.h"
#include "world/map_view.h"

std::array<MonsterOrderRecord, kMonsterUnitCount> MonsterOrder{};
// Holds the result of the last search, filled from the front; entries past the returned count are
// -1 in all three fields.
std::array<MonsterTargetCandidateRecord, 3> MonsterTargetCandidate{};

namespace {

// Technique targeting classes of the technique table.
enum Targeting : int32_t {
  kTargetSelf = 1,
  // Classes 2, 6 and 9 share one search for adjacent members; 9 differs in the order class it
  // writes, 8 instead of 1.
  kTargetAdjacentMember = 2,
  // Classes 3, 4 and 11 become order classes 2, 3 and 10 by subtracting 1, so these values cannot
  // be renumbered freely.
  kTargetLine = 3,
  kTargetLineFar = 4,
  kTargetArea = 5,
  kTargetAdjacentMember2 = 6,
  kTargetAdjacentMonster = 8,
  kTargetAdjacentMemberTech = 9,
  kTargetSelfLowHp = 10,
  kTargetLineWide = 11,
};
// Must equal the size of MonsterTargetCandidate, because AddCandidate checks nothing else before
// it writes an entry.
constexpr int32_t kCandidateCount = 3;
constexpr int32_t kWoundedColumns = 9, kWoundedRows = 7;

// Row by row, the wounded monster found on each block around the healer, or 65535 where there is
// none. Index 0 is a real monster, so 0 cannot mark an empty cell.
std::array<int32_t, kWoundedColumns * kWoundedRows> g_wounded_grid{};
[[maybe_unused]] const bool kStateListed =
    ListGameState(MonsterOrder, MonsterTargetCandidate, g_wounded_grid);

MonsterUnitRecord& Unit(int32_t m) { return MonsterUnit[static_cast<size_t>(m)]; }
MonsterOrderRecord& Order(int32_t m) { return MonsterOrder[static_cast<size_t>(m)]; }
bool Has(int32_t m, int32_t condition) {
  return GetUnitCondition(kSideMonster, m, condition) != 0;
}

// Paralysis, sleep, petrification and stop keep a monster from thinking at all.
bool CannotThink(int32_t m) {
  return Has(m, kCondParalysis) || Has(m, kCondSleep) || Has(m, kCondPetrified) || Has(m, 17);
}

// Hit points in thousandths of the maximum: 45 of 150 gives 300. A maximum of 0 gives 0, which
// avoids the division and counts as low health.
int32_t HpPermille(int32_t m) {
  const UnitStats& s = Unit(m).stats;
  return s.max_hp_base ? s.hp * 1000 / s.max_hp_base : 0;
}

// Mode 2 adds the low-health case: at 300 thousandths or less attack planning is skipped and only
// movement is planned. Condition 16 has that effect in every mode.
bool OnlyMoves(int32_t m, int32_t mode) {
  return Has(m, 16) || (mode == 2 && HpPermille(m) <= 300);
}

// The edges count as inside: with an origin of 10, x may run from 10 to 46. Spells are gated by
// this box.
bool InViewBox(int32_t m) {
  const MonsterUnitRecord& u = Unit(m);
  return MapView.origin_x <= u.x && u.x <= MapView.origin_x + 36 && MapView.origin_y <= u.y &&
         u.y <= MapView.origin_y + 28;
}

// The edges count as outside: with an origin of 10, x may run from 11 to 45.
bool StrictlyInView(int32_t m) {
  const MonsterUnitRecord& u = Unit(m);
  return MapView.origin_x < u.x && u.x < MapView.origin_x + 36 && MapView.origin_y < u.y &&
         u.y < MapView.origin_y + 28;
}

void ResetCandidates() {
  for (MonsterTargetCandidateRecord& c : MonsterTargetCandidate) c = {-1, -1, -1};
}

// Adds an entry while the list has room; the number of entries afterwards.
int32_t AddCandidate(int32_t count, int32_t target, int32_t direction, int32_t distance) {
  if (count >= kCandidateCount) return count;
  MonsterTargetCandidate[static_cast<size_t>(count)] = {target, direction, distance};
  return count + 1;
}

int32_t SlotAttackNo(int32_t m, int32_t slot) {
  return GetMonsterAttackNo(slot, static_cast<int32_t>(Unit(m).type_slot));
}

// Leaves done and the spell fields as they were; SetMonsterMeleeOrder clears the spell fields
// itself afterwards.
void WriteAttack(int32_t m, int32_t order_class, int32_t direction, int32_t target, int32_t slot) {
  MonsterOrderRecord& o = Order(m);
  o.kind = kOrderAttack;
  o.order_class = order_class;
  o.direction = direction;
  o.target = target;
  o.attack_slot = slot;
}

// The index e must be below the count the last search returned, since later entries would give a
// target and direction of -1.
void WriteAttackOnCandidate(int32_t m, int32_t order_class, int32_t e, int32_t slot) {
  const MonsterTargetCandidateRecord& c = MonsterTargetCandidate[static_cast<size_t>(e)];
  WriteAttack(m, order_class, c.direction, c.target, slot);
}

void ClearSpellFields(MonsterOrderRecord& o) { o.spell = o.aim_x = o.aim_y = o.aim_direction = -1; }

void OrderConfusedSwing(int32_t m, int32_t count, int32_t slot) {
  const int32_t t = GameRand() % count;
  int32_t r = 0;
  // All eight draws advance the random sequence, but the last one alone sets r.
  for (int32_t k = 0; k < 8; ++k) r = GameRand() % 8;
  if (t == r)
    WriteAttackOnCandidate(m, 1, t, slot);
  else
    WriteAttack(m, 1, r, -1, slot);
  ClearSpellFields(Order(m));
}

void OrderSpell(int32_t m, int32_t slot, int32_t spell, int32_t ax, int32_t ay, int32_t ad) {
  MonsterOrderRecord& o = Order(m);
  o.kind = kOrderSpell;
  o.order_class = 0;
  // A spell aimed at a point comes with ad = -1, so the order takes the monster's present facing
  // while aim_direction keeps the -1.
  o.direction = ad >= 0 ? ad : static_cast<int32_t>(Unit(m).facing);
  o.target = -1;
  o.attack_slot = slot;
  o.spell = spell;
  o.aim_x = ax;
  o.aim_y = ay;
  o.aim_direction = ad;
  o.done = 0;
}

// A first pass over the melee slots. A confused monster beside a member is sure to swing here;
// another one does so on draws 71 to 99, so 29 times in 100 for each melee slot. A failed draw is
// not final, as PlanWeightedSlots can still choose melee.
bool PlanMonsterMeleeFirst(int32_t m) {
  for (int32_t slot = 0; slot < kMonsterAttackSlots; ++slot) {
    if (GetMonsterActionKind(SlotAttackNo(m, slot)) != kMonsterActionMelee) continue;
    const int32_t count = FindMonsterMeleeTargets(0, m);
    if (count > 0 && Has(m, kCondConfusion)) {
      OrderConfusedSwing(m, count, slot);
      return true;
    }
    if (count > 0 && GameRand() % 100 > 70) {
      SetMonsterMeleeOrder(m, GameRand() % count, slot);
      return true;
    }
  }
  return false;
}

bool TrySpellSlot(int32_t m, int32_t slot, int32_t spell) {
  if (Has(m, kCondSilence) || !InViewBox(m)) return false;
  int32_t ax = -1, ay = -1, ad = -1;
  if (!ChooseMonsterSpellTarget(m, spell, &ax, &ay, &ad)) return false;
  // A spell with a valid target goes on with draws 71 to 99 only.
  if (GameRand() % 100 <= 70) return false;
  // An attack spell aimed at a point needs a second draw of 0 to 50, so it passes about 15 times
  // in 100 (0.29 x 0.51), and is refused outright while spell_count is 2.
  if (GetMagicCategory(spell) == kMagicCategoryAttack && ad == -1) {
    if (MonsterPhase.spell_count == 2) return false;
    if (GameRand() % 100 > 50) return false;
  }
  OrderSpell(m, slot, spell, ax, ay, ad);
  return true;
}

// PlanWeightedSlots stops on both kOrdered and kThinkEnds; the latter ends the think without
// writing an order, so neither a later slot nor the chase gets a turn.
enum class SlotResult { kNothing, kOrdered, kThinkEnds };

SlotResult TryTechniqueSlot(int32_t m, int32_t slot, const MonsterTechRow& row) {
  // Found by pointer distance, so row must refer into MonsterTechData itself; a copied row would
  // give a meaningless number.
  const int32_t row_no = static_cast<int32_t>(&row - MonsterTechData.data());
  switch (row.targeting) {
    case kTargetSelf: {
      int32_t lx = 0, ly = 0;
      if (!GetFieldMemberCell(0, &lx, &ly)) return SlotResult::kNothing;
      const MonsterUnitRecord& u = Unit(m);
      // Compares against field slot 0 alone, and both axes must differ by less than 8, which is
      // less than two steps of 4.
      if (std::abs(lx - u.x) >= 8 || std::abs(ly - u.y) >= 8) return SlotResult::kNothing;
      if (GameRand() % 100 <= 30 || IsMonsterSelfTechBlocked(m, row_no)) return SlotResult::kNothing;
      WriteAttack(m, 0, static_cast<int32_t>(u.facing), m, slot);
      return SlotResult::kOrdered;
    }
    case kTargetAdjacentMember:
    case kTargetAdjacentMember2:
    case kTargetAdjacentMemberTech: {
      const int32_t count = FindMonsterMeleeTargets(0, m);
      if (count <= 0) return SlotResult::kNothing;
      WriteAttackOnCandidate(m, row.targeting == kTargetAdjacentMemberTech ? 8 : 1,
                             GameRand() % count, slot);
      return SlotResult::kOrdered;
    }
    case kTargetLine:
    case kTargetLineFar:
    case kTargetLineWide: {
      const int32_t count = FindMonsterLineTargets(m, row.reach);
      if (count <= 0) return SlotResult::kNothing;
      // With a target in line, draws 0 to 50 end the think with nothing ordered, so the monster
      // holds back about half the time.
      if (GameRand() % 100 <= 50) return SlotResult::kThinkEnds;
      int32_t e = GameRand() % count;
      // Moves the pick to the nearest listed member in the same direction: if the draw fell on one
      // at distance 3 and another stands at distance 1 on that line, the nearer one becomes the
      // target.
      for (int32_t j = 0; j < kCandidateCount; ++j) {
        const MonsterTargetCandidateRecord& cj = MonsterTargetCandidate[static_cast<size_t>(j)];
        const MonsterTargetCandidateRecord& ce = MonsterTargetCandidate[static_cast<size_t>(e)];
        if (j != e && cj.target != -1 && cj.direction == ce.direction && cj.distance < ce.distance)
          e = j;
      }
      WriteAttackOnCandidate(m, row.targeting - 1, e, slot);
      return SlotResult::kOrdered;
    }
    case kTargetArea: {
      const int32_t facing = GetMonsterBestFacing(m);
      if (facing == -1) return SlotResult::kNothing;
      // The target is the member in field slot 0, whoever made this side the best one; the
      // direction carries the actual aim.
      WriteAttack(m, 4, facing, static_cast<int32_t>(FieldParty[0].member), slot);
      return SlotResult::kOrdered;
    }
    case kTargetAdjacentMonster: {
      const int32_t count = FindAdjacentMonsterTargets(m);
      if (count <= 0) return SlotResult::kNothing;
      WriteAttackOnCandidate(m, 7, GameRand() % count, slot);
      return SlotResult::kOrdered;
    }
    case kTargetSelfLowHp:
      // The division drops the last digit: 299 thousandths becomes 29 and passes, 300 becomes 30
      // and is refused.
      if (!StrictlyInView(m) || HpPermille(m) / 10 >= 30) return SlotResult::kNothing;
      WriteAttack(m, 7, static_cast<int32_t>(Unit(m).facing), m, slot);
      return SlotResult::kOrdered;
    default:
      return SlotResult::kNothing;
  }
}

// The weighted choice over the four slots: true when the think is over.
bool PlanWeightedSlots(int32_t m, bool* giant_order) {
  // The draw fixes only where the round starts. A start at slot 2 tries 2, 3, 0 and 1 until one of
  // them ends the think.
  const int32_t start = WeightedAttackSlot(GameRand() % 100);
  for (int32_t k = 0; k < kMonsterAttackSlots; ++k) {
    const int32_t slot = (start + k) % kMonsterAttackSlots;
    const int32_t attack_no = SlotAttackNo(m, slot);
    switch (GetMonsterActionKind(attack_no)) {
      case kMonsterActionMelee: {
        const int32_t count = FindMonsterMeleeTargets(0, m);
        if (count > 0) {
          // No further draw is made here, so an adjacent member is attacked as soon as the round
          // reaches a melee slot.
          SetMonsterMeleeOrder(m, GameRand() % count, slot);
          return true;
        }
        break;
      }
      case kMonsterActionMagic:
        if (TrySpellSlot(m, slot, attack_no - kFirstSpellAttack)) return true;
        break;
      case kMonsterActionTechnique: {
        // Amnesia rules out techniques alone; melee and spell slots of the same monster stay
        // usable.
        if (Has(m, kCondAmnesia)) break;
        const MonsterTechRow* row = GetMonsterTechRow(attack_no);
        if (!row) break;
        if (IsGiantMonsterFloor()) {
          // The boss's techniques are all performed alike; a later slot may still replace it.
          WriteAttack(m, 11, 0, m, slot);
          *giant_order = true;
          break;
        }
        if (TryTechniqueSlot(m, slot, *row) != SlotResult::kNothing) return true;
        break;
      }
      default:
        break;
    }
  }
  return false;
}

}  // namespace

// Scores each of the four sides by rings, not by heads: a ring adds at most 1 however many members
// stand in it, so a side scores 0 to 2. A tie keeps the side listed first, and an invalid index
// also gives -1.
int32_t GetMonsterBestFacing(int32_t monster) {
  if (!IsMonsterUnit(monster)) return -1;
  const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(monster)];
  const int32_t x = u.x, y = u.y;
  struct Side {
    int32_t direction;
    // The block of ring d at lateral offset k on this side.
    int32_t (*bx)(int32_t x, int32_t d, int32_t k);
    int32_t (*by)(int32_t y, int32_t d, int32_t k);
  };
  static constexpr Side kSides[] = {
      {0, [](int32_t x, int32_t, int32_t k) { return x + 4 * k; },
       [](int32_t y, int32_t d, int32_t) { return y + 4 * d + 4; }},
      {2, [](int32_t x, int32_t d, int32_t) { return x - 4 * d - 4; },
       [](int32_t y, int32_t, int32_t k) { return y + 4 * k; }},
      {4, [](int32_t x, int32_t, int32_t k) { return x - 4 * k; },
       [](int32_t y, int32_t d, int32_t) { return y - 4 * d - 4; }},
      {6, [](int32_t x, int32_t d, int32_t) { return x + 4 * d + 4; },
       [](int32_t y, int32_t, int32_t k) { return y + 4 * k; }},
  };
  int32_t best = -1, best_count = 0;
  for (const Side& s : kSides) {
    int32_t count = 0;
    // Ring 0 is the one block next to the monster, ring 1 the three blocks behind it. For a
    // monster at (40, 40), side 2 checks (36, 40), then x = 32 with y = 36, 40 and 44.
    for (int32_t d = 0; d <= 1; ++d) {
      for (int32_t k = -d; k <= d; ++k) {
        if (FieldMemberNear(s.bx(x, d, k), s.by(y, d, k))) {
          ++count;
          break;
        }
      }
    }
    if (count > best_count) {
      best_count = count;
      best = s.direction;
    }
  }
  return best;
}

// Returns the first index whose threshold lies below r: 61 to 99 give slot 0, 31 to 60 slot 1, 11
// to 30 slot 2 and 1 to 10 slot 3. A draw of 0 exceeds no threshold and falls through to slot 0,
// making the shares 40, 30, 20 and 10 in 100.
int32_t WeightedAttackSlot(int32_t r) {
  constexpr std::array<int32_t, 4> kWeights = {60, 30, 10, 0};
  for (int32_t i = 0; i < 4; ++i)
    if (r > kWeights[static_cast<size_t>(i)]) return i;
  return 0;
}

int32_t GetMonsterAttackNo(int32_t slot, int32_t type_slot) {
  if (slot < 0 || slot > 3 || !IsMonsterTypeSlot(type_slot)) {
    DebugMessage("Err: GetMonsterAttackNo");
    return -1;
  }
  // Read as unsigned, so a stored number is never negative and -1 can only mean bad arguments.
  return static_cast<uint16_t>(MonsterRecord[static_cast<size_t>(type_slot)].attack_no[static_cast<size_t>(slot)]);
}

// Takes an index into the candidate list, not a field slot, so it belongs directly after a melee
// search. Clearing the spell fields keeps an earlier spell's aim out of the new order.
void SetMonsterMeleeOrder(int32_t monster, int32_t candidate, int32_t slot) {
  WriteAttackOnCandidate(monster, 1, candidate, slot);
  ClearSpellFields(Order(monster));
}

// Counts orders of kind 8, 10 and 17; walks and empty orders are left out.
int32_t CountPendingMonsterActions() {
  int32_t n = 0;
  for (const MonsterOrderRecord& o : MonsterOrder)
    if (o.kind == kOrderAttack || o.kind == 10 || o.kind == kOrderSpell) ++n;
  return n;
}

void ThinkMonster(int32_t monster) {
  if (!IsMonsterUnit(monster) || !Unit(monster).active) return;
  // Alliance is tested before the type, so an allied monster never follows its own AI type. Mode 0
  // also means low health does not keep it from attacking.
  if (Unit(monster).allied) return ThinkAlliedMonster(monster, 0);
  switch (MonsterRecordOf(monster).ai_type) {
    case 1: return ThinkMonsterType1(monster);
    case 2: return ThinkMonsterType2(monster);
    case 3:
    case 6: return ThinkMonsterCommon(monster, 2);
    case 4:
    case 7: return ThinkMonsterCommon(monster, 0);
    case 5: return ThinkMonsterType5(monster);
    default: return;
  }
}

void ThinkMonsterType1(int32_t monster) { ThinkMonsterCommon(monster, 0); }

void ThinkMonsterCommon(int32_t monster, int32_t mode) {
  if (CannotThink(monster)) return;
  if (!OnlyMoves(monster, mode)) {
    if (PlanMonsterMeleeFirst(monster)) return;
    bool giant_order = false;
    if (PlanWeightedSlots(monster, &giant_order) || giant_order) return;
  }
  // The giant monster plans no movement; when no slot yields an order, its order stays as it was.
  if (GetMonsterUnitTypeId(monster) == kGiantMonsterType) return;
  PlanMonsterChase(monster, mode);
}

void ThinkAlliedMonster(int32_t monster, int32_t mode) {
  if (CannotThink(monster)) return;
  if (!OnlyMoves(monster, mode)) {
    for (int32_t slot = 0; slot < kMonsterAttackSlots; ++slot) {
      if (GetMonsterActionKind(SlotAttackNo(monster, slot)) != kMonsterActionMelee) continue;
      const int32_t count = FindAlliedMeleeTargets(monster);
      // Draws 51 to 99 attack at once, 49 in 100 for each melee slot; otherwise the weighted round
      // below gets its turn.
      if (count > 0 && GameRand() % 100 > 50) {
        SetMonsterMeleeOrder(monster, GameRand() % count, slot);
        return;
      }
    }
    const int32_t start = WeightedAttackSlot(GameRand() % 100);
    for (int32_t k = 0; k < kMonsterAttackSlots; ++k) {
      const int32_t slot = (start + k) % kMonsterAttackSlots;
      const int32_t attack_no = SlotAttackNo(monster, slot);
      const int32_t kind = GetMonsterActionKind(attack_no);
      if (kind == kMonsterActionMelee) {
        const int32_t count = FindAlliedMeleeTargets(monster);
        if (count > 0) return SetMonsterMeleeOrder(monster, GameRand() % count, slot);
      } else if (kind == kMonsterActionMagic && InViewBox(monster)) {
        const int32_t spell = attack_no - kFirstSpellAttack;
        int32_t ax = -1, ay = -1, ad = -1;
        if (ChooseAlliedMonsterSpellTarget(monster, spell, &ax, &ay, &ad)) {
          // An attack spell aimed at a point is passed over on draws 51 to 99, and the round goes
          // on with the next slot.
          if (GetMagicCategory(spell) == kMagicCategoryAttack && ad == -1 &&
              GameRand() % 100 > 50)
            continue;
          return OrderSpell(monster, slot, spell, ax, ay, ad);
        }
        // Without a target for the spell the order is emptied, and draws 81 to 99 give up the
        // remaining slots and go straight to the chase.
        Order(monster).kind = kOrderNone;
        if (GameRand() % 100 > 80) break;
      }
    }
  }
  PlanAlliedChase(monster);
}

// A monster with the healer's attack number in any slot cures first and follows the common rule
// only when nobody nearby is wounded. FindWoundedMonsters has to run before FirstWoundedMonster,
// which reads the grid it fills.
void ThinkMonsterType2(int32_t monster) {
  bool healer = false;
  for (int32_t slot = 0; slot < kMonsterAttackSlots; ++slot)
    healer = healer || SlotAttackNo(monster, slot) == kHealerAttackNo;
  if (healer && FindWoundedMonsters(monster) >= 1) {
    MonsterOrderRecord& o = Order(monster);
    o.kind = kOrderSpell;
    o.spell = kHealerSpell;
    o.order_class = 0;
    o.direction = 0;
    o.target = -1;
    // The cure is cast on the wounded monster the search found.
    const int32_t patient = FirstWoundedMonster();
    if (patient >= 0) {
      o.aim_x = Unit(patient).x;
      o.aim_y = Unit(patient).y;
      o.aim_direction = -1;
    }
    return;
  }
  ThinkMonsterType1(monster);
}

// Movement comes first: slots are considered only when PlanMonsterWander returns -1. Draws 76 to
// 99 start at slot 1, the others at slot 0.
void ThinkMonsterType5(int32_t monster) {
  if (PlanMonsterWander(monster, 4) != -1) return;
  const int32_t r = GameRand() % 100;
  const int32_t start = (r > 75 && r < 100) ? 1 : 0;
  for (int32_t k = 0; k < kMonsterAttackSlots; ++k) {
    const int32_t slot = (start + k) % kMonsterAttackSlots;
    // The search does not depend on the slot, so the first pass already decides: a member found is
    // attacked with the starting slot, whatever kind of action that slot holds.
    const int32_t count = FindMonsterMeleeTargets(0, monster);
    if (count > 0) {
      WriteAttackOnCandidate(monster, 1, GameRand() % count, slot);
      return;
    }
  }
  Order(monster).kind = kOrderNone;
}

// ---- Target searches ----

int32_t FindMonsterMeleeTargets(int32_t, int32_t monster) {
  ResetCandidates();
  const MonsterUnitRecord& u = Unit(monster);
  int32_t count = 0;
  for (int32_t d = 0; d < 8; ++d) {
    const DirectionStep step = DirectionTable[static_cast<size_t>(d)];
    for (int32_t s = 0; s < kFieldSlots; ++s) {
      int32_t cx = 0, cy = 0;
      if (GetFieldMemberCell(s, &cx, &cy) && cx == u.x + 4 * step.dx && cy == u.y + 4 * step.dy)
        count = AddCandidate(count, s, d, 1);
    }
  }
  return count;
}

// Walks outward in each direction up to reach steps and stops it at the map's edge, an obstacle or
// another monster, so nothing beyond these is listed.
int32_t FindMonsterLineTargets(int32_t monster, int32_t reach) {
  ResetCandidates();
  const MonsterUnitRecord& u = Unit(monster);
  int32_t count = 0;
  for (int32_t d = 0; d < 8; ++d) {
    const DirectionStep step = DirectionTable[static_cast<size_t>(d)];
    // The walk starts above y by a sixteenth of the height, in whole units: a height of 32 starts
    // 2 higher, one below 16 changes nothing.
    int32_t cx = u.x, cy = u.y - u.height / 16;
    for (int32_t n = 1; n <= reach; ++n) {
      cx += 4 * step.dx;
      cy += 4 * step.dy;
      if (cx < 0 || cy < 0 || cx >= MapWidth || cy >= MapHeight) break;
      if (GetMapObstacleAttr(cx, cy) != 0) break;
      if (FindMonsterAfterMoves(monster, cx, cy) != -1) break;
      // A member does not stop the walk, so one direction can list several, for instance at steps
      // 1 and 3. TryTechniqueSlot sorts out which is nearer.
      for (int32_t s = 0; s < kFieldSlots; ++s) {
        int32_t mx = 0, my = 0;
        if (GetFieldMemberCell(s, &mx, &my) && mx == cx && my == cy)
          count = AddCandidate(count, s, d, n);
      }
    }
  }
  return count;
}

// Lists monsters, not members, so target is a monster index here. A monster on or beyond the
// view's edge finds none.
int32_t FindAdjacentMonsterTargets(int32_t monster) {
  ResetCandidates();
  if (!StrictlyInView(monster)) return 0;
  const MonsterUnitRecord& u = Unit(monster);
  int32_t count = 0;
  for (int32_t d = 0; d < 8; ++d) {
    const DirectionStep step = DirectionTable[static_cast<size_t>(d)];
    const int32_t other = FindMonsterAfterMoves(monster, u.x + 4 * step.dx, u.y + 4 * step.dy);
    if (other != -1) count = AddCandidate(count, other, d, 1);
  }
  return count;
}

// Also lists monster indices, but looks one step away from the height-adjusted y and stops as soon
// as the list is full.
int32_t FindAlliedMeleeTargets(int32_t monster) {
  ResetCandidates();
  const MonsterUnitRecord& u = Unit(monster);
  int32_t count = 0;
  for (int32_t d = 0; d < 8 && count < kCandidateCount; ++d) {
    const DirectionStep step = DirectionTable[static_cast<size_t>(d)];
    const int32_t other = FindMonsterAfterEarlierMoves(monster, u.x + 4 * step.dx,
                                                       u.y - u.height / 16 + 4 * step.dy);
    if (other != -1) count = AddCandidate(count, other, d, 1);
  }
  return count;
}

// Rewrites every cell of the grid, so nothing from an earlier healer survives.
int32_t FindWoundedMonsters(int32_t monster) {
  const MonsterUnitRecord& u = Unit(monster);
  int32_t count = 0;
  for (int32_t row = 0; row < kWoundedRows; ++row) {
    for (int32_t col = 0; col < kWoundedColumns; ++col) {
      int32_t& cell = g_wounded_grid[static_cast<size_t>(row * kWoundedColumns + col)];
      cell = 65535;
      // Column 4, row 3 is the healer's own block; the grid spans x - 16 to x + 16 and y - 12 to y
      // + 12 in steps of 4.
      const int32_t i = FindMonsterAtTile(-1, u.x + 4 * (col - 4), u.y + 4 * (row - 3));
      if (i < 0) continue;
      const UnitStats& s = Unit(i).stats;
      // Wounded means 95 whole percent or less: 191 of 200 is cut to 95 and counts, 192 of 200 is
      // 96 and does not.
      if (s.max_hp_base == 0 || s.hp * 100 / s.max_hp_base >= 96) continue;
      cell = i;
      ++count;
    }
  }
  return count;
}

// Returns the first hit in row order, not the most badly hurt. Before any search the grid is all
// zeros and would read as monster 0.
int32_t FirstWoundedMonster() {
  for (int32_t cell : g_wounded_grid)
    if (cell != 65535) return cell;
  return -1;
}
