/*
 * Plans the monsters' steps by writing walk orders and tests whether a step is open; the units
 * themselves are not moved here. A chase asks the path search for a direction, writes the order
 * and then looks for a clash with another monster, and it falls back to a wander when the search
 * or the clash test fails. Positions are map cells while a step is one block of 4 x 4 cells, hence
 * the divisions by 4.
 */
#include "monsters/monster_movement.h"

#include <cstdlib>

#include "core/random.h"
#include "dungeon/automap.h"
#include "monsters/monster_ai.h"
#include "monsters/monster_placement.h"
#include "party/roster.h"
#include "world/map_file.h"
#include "world/map_view.h"

namespace {

constexpr int32_t kPathBudget = 200;

MonsterUnitRecord& Unit(int32_t m) { return MonsterUnit[static_cast<size_t>(m)]; }
MonsterOrderRecord& Order(int32_t m) { return MonsterOrder[static_cast<size_t>(m)]; }
DirectionStep Step(int32_t d) { return DirectionTable[static_cast<size_t>(d & 7)]; }
int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

// The part of the floor (64 x 64 cells) a position lies in.
struct PartCell {
  int32_t x, y;
  bool operator==(const PartCell&) const = default;
};
// Part borders lie at x = 18 + 64 n and y = 11 + 64 n: x 81 gives 63 >> 6 = 0, x 82 gives 1, and x
// 17 rounds down to -1.
PartCell PartCellOf(int32_t x, int32_t y) { return {(x - 18) >> 6, (y - 11) >> 6}; }

// Without a leader on the field the monster's own cell is returned, so the callers' sign
// differences become (0, 0), which is no direction.
void LeaderCell(int32_t m, int32_t* lx, int32_t* ly) {
  if (!GetFieldMemberCell(0, lx, ly)) {
    *lx = Unit(m).x;
    *ly = Unit(m).y;
  }
}

void OrderWalk(int32_t m, int32_t d) {
  MonsterOrderRecord& o = Order(m);
  o.kind = kOrderWalk;
  o.direction = d;
  o.target = -1;
}

// Counts eighth turns the shorter way round, 0 to 4: directions 1 and 7 differ by 6, so the result
// is 2.
int32_t AngularDistance(int32_t a, int32_t b) {
  const int32_t diff = std::abs(a - b);
  return std::min(diff, 8 - diff);
}

// True when another monster stands on, or has planned a step onto, the block the monster's
// walk order leads to.
bool WalkMeetsAnother(int32_t m) {
  // The direction is read from the order, so OrderWalk has to run first.
  const MonsterUnitRecord& u = Unit(m);
  const DirectionStep s = Step(Order(m).direction);
  const int32_t bx = u.x / 4 + s.dx, by = u.y / 4 + s.dy;
  for (int32_t i = 0; i < kMonsterUnitCount; ++i) {
    if (i == m || !Unit(i).active) continue;
    int32_t ox = Unit(i).x >> 2, oy = Unit(i).y >> 2;
    // A monster with a walk order counts at its destination, not at the block it is about to
    // leave.
    if (Order(i).kind == kOrderWalk) {
      ox += Step(Order(i).direction).dx;
      oy += Step(Order(i).direction).dy;
    }
    if (ox == bx && oy == by) return true;
  }
  return false;
}

}  // namespace

int32_t DirectionOfStep(int32_t dx, int32_t dy) {
  for (int32_t d = 0; d < 8; ++d)
    if (Step(d).dx == dx && Step(d).dy == dy) return d;
  return -1;
}

int32_t CanMonsterStep(int32_t monster, int32_t direction) {
  if (!IsMonsterUnit(monster) || direction < 0 || direction > 7) return -1;
  const MonsterUnitRecord& u = Unit(monster);
  const DirectionStep s = Step(direction);
  if (s.dx < 0 && u.x < 1) return -1;
  if (s.dx > 0 && u.x > MapWidth - 19) return -1;
  if (s.dy < 0 && u.y < 1) return -1;
  if (s.dy > 0 && u.y > MapHeight - 15) return -1;
  // The target is the corner cell of the neighbouring block: x 22 with dx 1 gives 20 + 4 = 24.
  const int32_t tx = (u.x & ~3) + 4 * s.dx;
  const int32_t ty = ((u.y >> 2) + s.dy) * 4;
  if (GetMapAttr(tx, ty) != 0) return -1;
  if (FindMonsterAtTile(monster, tx, ty) != -1) return -1;
  // The monster's own index coming back from either planned-move search is no obstacle.
  const int32_t after = FindMonsterAfterMoves(monster, tx, ty);
  if (after != -1 && after != monster) return -1;
  const int32_t earlier = FindMonsterAfterEarlierMoves(monster, tx, ty);
  if (earlier != -1 && earlier != monster) return -1;
  if (FieldMemberAt(tx, ty)) return -1;
  return direction;
}

// With no open direction just the order's kind is cleared; its direction and target keep their old
// values.
int32_t PlanMonsterWander(int32_t monster, int32_t mode, int32_t) {
  const int32_t d = ChooseWanderDirection(monster, mode);
  if (d != -1)
    OrderWalk(monster, d);
  else
    Order(monster).kind = kOrderNone;
  return d;
}

int32_t PlanAlliedWander(int32_t monster, int32_t mode, int32_t unused) {
  return PlanMonsterWander(monster, mode, unused);
}

int32_t ChooseWanderDirection(int32_t monster, int32_t mode) {
  const MonsterUnitRecord& u = Unit(monster);
  int32_t lx = 0, ly = 0;
  LeaderCell(monster, &lx, &ly);
  const int32_t sx = Sign(lx - u.x), sy = Sign(ly - u.y);
  // Below 30% counts as low: 29 of 100 gives 290, 30 gives 300 and does not. A zero maximum skips
  // the division.
  const bool low = u.stats.max_hp_base && u.stats.hp * 1000 / u.stats.max_hp_base < 300;
  int32_t d = -1;
  if (mode == 4 || (mode == 2 && low)) {
    d = ChooseFleeDirection(monster);
  } else if (u.engaged) {
    d = (sx == 0 && sy == 0) ? GameRand() % 8 : DirectionOfStep(sx, sy);
  } else {
    std::array<int32_t, 8> allowed{};
    int32_t count = 0;
    for (int32_t k = 0; k < 8; ++k)
      if (CanMonsterStep(monster, k) >= 0) allowed[static_cast<size_t>(count++)] = k;
    d = count ? allowed[static_cast<size_t>(GameRand() % count)] : -1;
  }
  // Flee and random picks were tested already; this check refuses a blocked step towards the
  // leader, for which no way round is sought.
  return d >= 0 ? CanMonsterStep(monster, d) : -1;
}

// Straight away from the leader is tried first, then the two directions beside it. If those are
// blocked, the open direction furthest in angle from the leader wins; the direct step towards the
// leader is never taken.
int32_t ChooseFleeDirection(int32_t monster) {
  const MonsterUnitRecord& u = Unit(monster);
  int32_t lx = 0, ly = 0;
  LeaderCell(monster, &lx, &ly);
  const int32_t sx = Sign(lx - u.x), sy = Sign(ly - u.y);
  const int32_t away = DirectionOfStep(-sx, -sy);
  if (away >= 0) {
    for (int32_t d : {away, (away + 7) % 8, (away + 1) % 8})
      if (CanMonsterStep(monster, d) >= 0) return d;
  }
  const int32_t toward = DirectionOfStep(sx, sy);
  int32_t best = -1, best_score = -1;
  for (int32_t d = 0; d < 8; ++d) {
    if (d == toward || CanMonsterStep(monster, d) < 0) continue;
    const int32_t score = toward >= 0 ? AngularDistance(d, toward) : 0;
    // An equal score replaces the earlier pick on draws of 61 to 99. With the leader towards 0,
    // directions 2 and 6 both score 2, so 6 displaces 2 in 39 of 100 cases.
    if (score > best_score) {
      best = d;
      best_score = score;
    } else if (score == best_score && GameRand() % 100 > 60) {
      best = d;
    }
  }
  return best;
}

// Compares squared distances; on a tie the lower unit index stays, and -1 means no other unit is
// active.
int32_t FindNearestMonster(int32_t monster) {
  const MonsterUnitRecord& u = Unit(monster);
  int32_t best = -1;
  int64_t best_distance = 0;
  for (int32_t i = 0; i < kMonsterUnitCount; ++i) {
    if (i == monster || !Unit(i).active) continue;
    const int64_t dx = Unit(i).x - u.x, dy = Unit(i).y - u.y;
    const int64_t distance = dx * dx + dy * dy;
    if (best == -1 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

void PlanMonsterChase(int32_t monster, int32_t mode) {
  const MonsterUnitRecord& u = Unit(monster);
  int32_t lx = 0, ly = 0;
  if (!GetFieldMemberCell(0, &lx, &ly) || !(PartCellOf(lx, ly) == PartCellOf(u.x, u.y))) {
    PlanMonsterWander(monster, mode);
    return;
  }
  int32_t d = FindMonsterPath(nullptr, lx / 4, (ly - 2) / 4, u.x / 4, u.y / 4, kPathBudget, 0, 0);
  if (d < 0 || d > 7) {
    PlanMonsterWander(monster, mode);
    return;
  }
  // A step that would land exactly on a field member's cell is given up, and the monster stays
  // where it is beside the party.
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    int32_t cx = 0, cy = 0;
    if (GetFieldMemberCell(s, &cx, &cy) && cx == u.x + 4 * Step(d).dx &&
        cy == u.y + 4 * Step(d).dy) {
      Order(monster).kind = kOrderNone;
      return;
    }
  }
  // Confusion swaps the path's direction for a random open one; if eight draws all miss, the
  // path's direction stands.
  if (GetUnitCondition(kSideMonster, monster, kCondConfusion)) {
    for (int32_t k = 0; k < 8; ++k) {
      const int32_t random = GameRand() % 8;
      if (CanMonsterStep(monster, random) >= 0) {
        d = random;
        break;
      }
    }
  }
  d = CanMonsterStep(monster, d);
  if (d == -1) return;
  OrderWalk(monster, d);
  // The order had to be written before this test. On a clash the wander replaces it with another
  // step or with none.
  if (WalkMeetsAnother(monster)) PlanMonsterWander(monster, mode);
}

void PlanAlliedChase(int32_t monster) {
  const int32_t t = FindNearestMonster(monster);
  if (t == -1) {
    PlanAlliedWander(monster, 0);
    return;
  }
  const MonsterUnitRecord& u = Unit(monster);
  const MonsterUnitRecord& other = Unit(t);
  if (!(PartCellOf(other.x, other.y) == PartCellOf(u.x, u.y))) {
    PlanAlliedWander(monster, 0);
    return;
  }
  int32_t d = FindMonsterPath(nullptr, other.x / 4, (other.y - 2) / 4, u.x / 4, u.y / 4,
                              kPathBudget, 0, 0);
  // Draws of 0 to 10, 11 in 100, drop even a found path for a wander.
  if (d < 0 || d > 7 || GameRand() % 100 <= 10) {
    PlanAlliedWander(monster, 0);
    return;
  }
  d = CanMonsterStep(monster, d);
  if (d < 0) {
    PlanAlliedWander(monster, 0);
    return;
  }
  OrderWalk(monster, d);
  if (WalkMeetsAnother(monster)) PlanAlliedWander(monster, 0);
}
