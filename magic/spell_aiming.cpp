/*
 * Finds a monster's spell aim by looking at the map in blocks of four cells around the caster. The
 * spell's category picks the attack or the support path; on the attack path the target type then
 * picks a bolt direction, a place or a cast without aim. The answer comes in two parts: a non-zero
 * result means cast, and x, y or dir say where. Nothing is kept between calls, but a successful
 * bolt aim draws from the shared random generator and so moves its sequence on.
 */
#include "magic/spell_aiming.h"

#include <array>

#include "core/random.h"
#include "magic/spell_data.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/roster.h"
#include "world/map_view.h"

namespace {

// Marks an empty grid block, so a unit number stored in a byte has to stay below 255.
constexpr uint8_t kNone = 255;
constexpr int32_t kBoltSteps = 4;

// Two 17 x 17 grids by block offset (dx + 8, dy + 8) from the caster.
struct AimGrids {
  std::array<uint8_t, 17 * 17> row{};
  std::array<uint8_t, 17 * 17> unit{};
  // Zero is a valid unit number, so the grids must start out filled with kNone; otherwise blocks
  // nobody filled would read as unit 0.
  AimGrids() {
    row.fill(kNone);
    unit.fill(kNone);
  }
  // Valid for offsets -8 to 8, unchecked: (-4, 2) gives 4 + 17 * 10 = 174.
  static size_t At(int32_t dx, int32_t dy) { return static_cast<size_t>((dx + 8) + 17 * (dy + 8)); }
};

void ClearAim(int32_t* x, int32_t* y, int32_t* dir) {
  if (x) *x = -1;
  if (y) *y = -1;
  if (dir) *dir = -1;
}

const MonsterUnitRecord& Unit(int32_t m) { return MonsterUnit[static_cast<size_t>(m)]; }

int32_t FieldSlotMember(int32_t s) {
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(s)];
  return e.used && IsMemberId(static_cast<int32_t>(e.member)) ? static_cast<int32_t>(e.member) : -1;
}

// The bolt aim along the eight directions, four steps at most. `allied` looks for monsters
// other than the caster and stops at members; else it looks for members and stops at monsters.
int32_t AimBolt(int32_t caster, bool allied, int32_t* dir) {
  std::array<bool, 8> found{};
  int32_t count = 0;
  const int32_t cx = Unit(caster).x, cy = Unit(caster).y;
  for (int32_t d = 0; d < 8; ++d) {
    int32_t x = cx, y = cy;
    for (int32_t step = 0; step < kBoltSteps; ++step) {
      x += 4 * DirectionTable[static_cast<size_t>(d)].dx;
      y += 4 * DirectionTable[static_cast<size_t>(d)].dy;
      // The obstacle test comes before the unit tests, so a unit on a blocked cell is not found,
      // nor is one behind it.
      if (GetMapObstacleAttr(x, y) != 0) break;
      if (allied) {
        if (FieldMemberAt(x, y)) break;
        const int32_t m = FindMonsterNearTile(x, y) - 1;
        // Should the near lookup give the caster itself, the direction ends without a hit.
        if (m == caster) break;
        if (m >= 0) {
          found[static_cast<size_t>(d)] = true;
          ++count;
          break;
        }
      } else {
        if (FindMonsterAtTile(-1, x, y) >= 0) break;
        if (FieldMemberAt(x, y)) {
          found[static_cast<size_t>(d)] = true;
          ++count;
          break;
        }
      }
    }
  }
  if (count != 0) {
    // Draws again until a direction with a hit comes up; the count test is what guarantees that
    // this ends.
    int32_t d = GameRand() % 8;
    while (!found[static_cast<size_t>(d)]) d = GameRand() % 8;
    *dir = d;
  }
  return count;
}

// The unit grid entry of a block: a member record for side 1, a monster other than the caster
// for side 3.
uint8_t PlaceUnitAt(int32_t side, int32_t caster, int32_t x, int32_t y) {
  if (side == 3) {
    const int32_t m = FindMonsterAtTile(-1, x, y);
    return m >= 0 && m != caster ? static_cast<uint8_t>(m) : kNone;
  }
  const int32_t s = FieldMemberAt(x, y);
  // The lookup's result is used as field slot + 1, with 0 for nobody.
  if (s <= 0) return kNone;
  const int32_t member = FieldSlotMember(s - 1);
  return member >= 0 ? static_cast<uint8_t>(member) : kNone;
}

void UnitCell(int32_t side, uint8_t unit, int32_t* x, int32_t* y) {
  if (side == 3) {
    *x = Unit(unit).x;
    *y = Unit(unit).y;
  } else {
    *x = PartyMember[unit].x;
    *y = PartyMember[unit].y;
  }
}

// The outputs are cleared before the checks, so a refusal leaves them at -1. Target types 3 and 4
// need the caster in the view box; type 2 does not.
int32_t TypedAttackAim(int32_t monster, int32_t spell, bool allied, int32_t* x, int32_t* y,
                       int32_t* dir) {
  ClearAim(x, y, dir);
  if (!IsMonsterUnit(monster)) return 0;
  switch (GetMagicTargetType(spell)) {
    case 2: return AimBolt(monster, allied, dir);
    case 3:
      return IsMonsterInViewBox(monster) ? ChooseMonsterSpellPlace(allied ? 3 : 1, monster, x, y) : 0;
    // Answers 1 with x, y and dir still at -1: cast, with no aim.
    case 4: return IsMonsterInViewBox(monster) ? 1 : 0;
    default: return 0;
  }
}

}  // namespace

int32_t IsMonsterInViewBox(int32_t monster) {
  if (!IsMonsterUnit(monster)) return 0;
  const MonsterUnitRecord& u = Unit(monster);
  const int32_t vx = MapView.origin_x, vy = MapView.origin_y;
  // With origin_x 10 the accepted x runs from 11 to 45; 10 and 46 are outside.
  return vx < u.x && u.x < vx + 36 && vy < u.y && u.y < vy + 28 ? 1 : 0;
}

int32_t ChooseMonsterSpellTarget(int32_t monster, int32_t spell, int32_t* x, int32_t* y,
                                 int32_t* dir) {
  ClearAim(x, y, dir);
  // A spell not in the table has category 0 and ends in the default branch.
  switch (GetMagicCategory(spell)) {
    case kMagicCategoryAttack: return ChooseMonsterAttackSpellTarget(monster, spell, x, y, dir);
    case kMagicCategorySupport: return ChooseMonsterSupportSpellTarget(monster, spell, x, y, dir);
    default: return 0;
  }
}

int32_t ChooseMonsterAttackSpellTarget(int32_t monster, int32_t spell, int32_t* x, int32_t* y,
                                       int32_t* dir) {
  return TypedAttackAim(monster, spell, false, x, y, dir);
}

int32_t ChooseMonsterSupportSpellTarget(int32_t monster, int32_t spell, int32_t* x, int32_t* y,
                                        int32_t* dir) {
  ClearAim(x, y, dir);
  if (GetMagicTargetType(spell) != 5 || !IsMonsterInViewBox(monster)) return 0;
  return ChooseWoundedMonsterPlace(1, monster, x, y);
}

int32_t ChooseAlliedMonsterSpellTarget(int32_t monster, int32_t spell, int32_t* x, int32_t* y,
                                       int32_t* dir) {
  if (GetMagicCategory(spell) != kMagicCategoryAttack) return 0;
  return ChooseAlliedAttackSpellTarget(monster, spell, x, y, dir);
}

int32_t ChooseAlliedAttackSpellTarget(int32_t monster, int32_t spell, int32_t* x, int32_t* y,
                                      int32_t* dir) {
  return TypedAttackAim(monster, spell, true, x, y, dir);
}

// Fills 9 x 9 blocks around the caster, then takes the first occupied one, lowest y first and then
// lowest x, so scan order and not distance decides.
int32_t ChooseMonsterSpellPlace(int32_t side, int32_t caster, int32_t* x, int32_t* y) {
  ClearAim(x, y, nullptr);
  if (!IsMonsterUnit(caster)) return 0;
  const int32_t cx = Unit(caster).x, cy = Unit(caster).y;
  AimGrids g;
  for (int32_t dy = -4; dy <= 4; ++dy)
    for (int32_t dx = -4; dx <= 4; ++dx) {
      // Rows within two blocks of the caster get 1, the outer ones 2; the search around a near
      // unit accepts only 1.
      g.row[AimGrids::At(dx, dy)] = (dy >= -2 && dy <= 2) ? 1 : 2;
      g.unit[AimGrids::At(dx, dy)] = PlaceUnitAt(side, caster, cx + 4 * dx, cy + 4 * dy);
    }
  for (int32_t fy = -4; fy <= 4; ++fy)
    for (int32_t fx = -4; fx <= 4; ++fx) {
      const uint8_t first = g.unit[AimGrids::At(fx, fy)];
      if (first == kNone) continue;
      // More than two blocks away on either axis: the aim is the found block itself.
      if (fx < -2 || fx > 2 || fy < -2 || fy > 2) {
        *x = cx + 4 * fx;
        *y = cy + 4 * fy;
        return first + 1;
      }
      // Occupied blocks in the 5 x 5 around the first unit overwrite x and y in turn, so the last
      // one wins: with units at offsets (-1, 0) and (1, 1) the aim is the second's cell, while the
      // result still names the first. The first block qualifies too, so x and y do get set.
      for (int32_t ey = -2; ey <= 2; ++ey)
        for (int32_t ex = -2; ex <= 2; ++ex) {
          const size_t at = AimGrids::At(fx + ex, fy + ey);
          if (g.row[at] == 1 && g.unit[at] != kNone) UnitCell(side, g.unit[at], x, y);
        }
      return first + 1;
    }
  return 0;
}

int32_t ChooseWoundedMonsterPlace(int32_t /*side*/, int32_t caster, int32_t* x, int32_t* y) {
  ClearAim(x, y, nullptr);
  if (!IsMonsterUnit(caster)) return 0;
  const int32_t cx = Unit(caster).x, cy = Unit(caster).y;
  for (int32_t dy = -2; dy <= 2; ++dy)
    for (int32_t dx = -2; dx <= 2; ++dx) {
      // The caster's own block is scanned as well, so it can choose itself.
      const int32_t m = FindMonsterAtTile(-1, cx + 4 * dx, cy + 4 * dy);
      if (m < 0) continue;
      const UnitStats& s = Unit(m).stats;
      const uint32_t max_hp = s.max_hp_base;
      // A zero maximum is skipped before the division. The percentage is cut to a whole number:
      // 399 of 1000 gives 39 and is chosen, 400 gives 40 and is not.
      if (max_hp == 0 || static_cast<uint32_t>(s.hp) * 100u / max_hp >= 40u) continue;
      *x = Unit(m).x;
      *y = Unit(m).y;
      return m + 1;
    }
  return 0;
}
