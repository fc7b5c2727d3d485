#include "engine/sprite_tables.h"
#include "dungeon/floor_builder.h"
#include "tests/monsters/monster_fixture.h"

namespace monster_testing {
namespace {

using MonsterPlacementTest = MonsterTest;

TEST_F(MonsterPlacementTest, RegistrationTakesTheFirstFreeUnitAndCounts) {
  GiveType(1, 7, Record(1));
  EXPECT_EQ(RegisterMonster(0, 1, 40, 41), -1);  // slot 0 holds no type
  const int32_t a = RegisterMonster(1, 1, 40, 41);
  const int32_t b = RegisterEventMonster(1, 4, 60, 41, 3);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(GetMonsterCount(), 2);
  EXPECT_EQ(GetMonsterLimit(), 2);  // an event registration sets the limit to the count
  EXPECT_EQ(Unit(b).facing, 3u);
  EXPECT_EQ(Unit(b).bank, 2u);
  EXPECT_EQ(Unit(b).stats.level, 4);
  int32_t anime = -1;
  EXPECT_GE(SPR_GetSpriteAnimeNo(kMonsterInstanceFirst + b, &anime), 0);
  EXPECT_EQ(anime, 3);
  RemoveMonster(a);
  EXPECT_EQ(RegisterMonster(1, 1, 80, 41), 0);  // the freed unit is taken again
}

TEST_F(MonsterPlacementTest, ASummonFillsAFreeUnitBesideTheMemberAndIsRefusedWhenAllAreUsed) {
  GiveType(2, 7, Record(1));
  PlaceMember(0, 0, 40, 41);
  PartyMember[0].stats.level = 12;
  // The first candidate (direction 0, one block down) is taken.
  const int32_t first = SummonAllyMonster(2, 0);
  ASSERT_EQ(first, 1);
  EXPECT_EQ(Unit(0).x, 40);
  EXPECT_EQ(Unit(0).y, 45);
  EXPECT_EQ(Unit(0).allied, 1u);
  EXPECT_EQ(Unit(0).stats.level, 12);
  // The next summon finds direction 0 covered and takes direction 1 (down-left).
  EXPECT_EQ(SummonAllyMonster(2, 0), 2);
  EXPECT_EQ(Unit(1).x, 36);
  EXPECT_EQ(Unit(1).y, 45);
  EXPECT_EQ(SummonAllyMonster(-1, 0), 0);
  // With all 32 units in use the summon gives 0 and nothing changes.
  for (int32_t i = 2; i < kMonsterUnitCount; ++i) Put(2, 100, 4 * i + 1);
  const int32_t count = GetMonsterCount();
  EXPECT_EQ(SummonAllyMonster(2, 0), 0);
  EXPECT_EQ(GetMonsterCount(), count);
}

TEST_F(MonsterPlacementTest, ASummonNextToAMemberSurroundedOnAllSidesRegistersNothing) {
  GiveType(0, 7, Record(1));
  PlaceMember(0, 0, 40, 41);
  for (const DirectionStep& s : DirectionTable) Put(0, 40 + 4 * s.dx, 41 + 4 * s.dy);
  const int32_t count = GetMonsterCount();
  EXPECT_EQ(SummonAllyMonster(0, 0), 0);
  EXPECT_EQ(GetMonsterCount(), count);
}

TEST_F(MonsterPlacementTest, AMultiPartBodyGetsItsPartsByTypeSlotAndTheBudgetRunsOut) {
  MonsterRecordData body = Record(1);
  body.body_class = kMultiPartBody;
  GiveType(3, 9, body);
  GiveType(2, 10, body);
  const int32_t big = RegisterMonster(3, 1, 40, 41);
  ASSERT_GE(big, 0);
  int32_t parts = 0;
  for (const MonsterPartRecord& p : MonsterPart)
    if (p.used && p.owner == static_cast<uint32_t>(big)) ++parts;
  EXPECT_EQ(parts, 2);
  EXPECT_EQ(MonsterPart[0].angle, 144u);
  EXPECT_EQ(MonsterPart[1].ordinal, 1u);
  const int32_t small = RegisterMonster(2, 1, 60, 41);
  EXPECT_EQ(MonsterPart[2].owner, static_cast<uint32_t>(small));
  EXPECT_EQ(MonsterPartBudget, 29);
  // Removing a body frees its parts but gives nothing back to the budget.
  RemoveMonster(big);
  EXPECT_EQ(MonsterPart[0].used, 0u);
  EXPECT_EQ(MonsterPart[1].used, 0u);
  EXPECT_EQ(MonsterPartBudget, 29);
  // Slot 3's entry is 3: once the budget is below 2 its bodies are refused.
  while (MonsterPartBudget >= 2) ASSERT_GE(RegisterMonster(3, 1, 100, 41), 0);
  EXPECT_EQ(RegisterMonster(3, 1, 100, 61), -2);
  FreeFloorMonsterTypes();
  EXPECT_EQ(MonsterPartBudget, kMonsterPartCount);
}

TEST_F(MonsterPlacementTest, AMultiPartBodyIsHurtAndFallsWithItsPartsAndTheyOrbitIt) {
  MonsterRecordData body = Record(1);
  body.body_class = kMultiPartBody;
  GiveType(0, 9, body);
  const int32_t m = RegisterMonster(0, 1, 40, 41);
  ASSERT_GE(m, 0);
  UpdateMonsters();
  // Angle 144 + 8 = 152; cos(152) is table entry 216, the part stays beside the body.
  EXPECT_EQ(MonsterPart[0].angle, 152u);
  const int32_t cosine = SineTable[216], sine = SineTable[152];
  EXPECT_EQ(MonsterPart[0].z, ((cosine >> 7) * 10) / 14 + (sine >> 9));
  SetMonsterBrightness(m, 64);
  SetMonsterSpriteAttr(-1, 0);
  const int32_t hp = Unit(m).stats.hp;
  EXPECT_EQ(DamageMonster(m, 30, 2), 0);
  EXPECT_EQ(Unit(m).stats.hp, hp - 30);
  EXPECT_EQ(Unit(m).state, static_cast<uint32_t>(kActionHurt));
  EXPECT_EQ(Unit(m).facing, 6u);  // turned toward the blow from direction 2
  EXPECT_EQ(GetMonsterCount(), 1);
  EXPECT_EQ(DamageMonster(m, 500, 0), 1);
  EXPECT_EQ(Unit(m).state, static_cast<uint32_t>(kActionDown));
  EXPECT_EQ(GetMonsterCount(), 0);
  EXPECT_EQ(DamageMonster(m, 5, 0), 1);  // already down: the count stays
  EXPECT_EQ(GetMonsterCount(), 0);
  RemoveMonster(m);
  for (const MonsterPartRecord& p : MonsterPart) EXPECT_EQ(p.used, 0u);
  int32_t anime = 0;
  EXPECT_EQ(SPR_GetSpriteAnimeNo(kMonsterPartInstanceFirst, &anime), -1);
}

TEST_F(MonsterPlacementTest, HittingAndHealingFollowTheHpExactly) {
  GiveType(0, 7, Record(1));
  const int32_t m = Put(0, 40, 41);
  Unit(m).stats.hp = 20;
  EXPECT_EQ(HealMonster(m, 50), 50);
  EXPECT_EQ(HealMonster(m, 90), 30);  // cut to what is missing
  EXPECT_EQ(HealMonster(m, 5), 0);  // full
  EXPECT_EQ(HealMonster(9, 5), 0);  // inactive
  Unit(m).stats.spirit = 0;
  EXPECT_EQ(HitMonster(m, 99), 0);
  EXPECT_EQ(Unit(m).stats.hp, 1);
  EXPECT_EQ(Unit(m).stats.spirit, 1);
  EXPECT_EQ(HitMonster(m, 1), 1);  // HP equal to the damage falls
  EXPECT_EQ(Unit(m).stats.hp, 0);
  EXPECT_EQ(Unit(m).stats.spirit, 21);
  EXPECT_EQ(GetMonsterCount(), 0);
  EXPECT_EQ(DamageMonster(20, 5, 0), 0);
}

TEST_F(MonsterPlacementTest, CellQueriesFindUnitsByBlockBodyBoxAndPlannedStep) {
  GiveType(0, 7, Record(1));
  PlaceMember(0, 0, 48, 41);
  const int32_t a = Put(0, 40, 41);
  const int32_t b = Put(0, 60, 41);
  EXPECT_EQ(FindMonsterAtTile(-1, 42, 43), a);
  EXPECT_EQ(FindMonsterAtTile(a, 42, 43), -1);
  // The body box: two columns left and three rows up of the cell are in, three columns not.
  EXPECT_EQ(FindMonsterNearTile(38, 38), a + 1);
  EXPECT_EQ(FindMonsterNearTile(37, 38), 0);
  EXPECT_EQ(FindMonsterNearTile(41, 42), a + 1);
  // b plans a step left: it counts at its next block for later and earlier planners alike.
  Order(b) = {0, kOrderWalk, -1, 2, -1, 0, -1, -1, -1, -1};
  EXPECT_EQ(FindMonsterAfterMoves(a, 56, 41), b);
  EXPECT_EQ(FindMonsterAfterMoves(a, 60, 41), -1);
  EXPECT_EQ(FindMonsterAfterEarlierMoves(a, 56, 41), -1);  // b plans after a
  EXPECT_EQ(FindMonsterAfterEarlierMoves(a, 60, 41), b);
  EXPECT_EQ(FindMonsterAfterEarlierMoves(31, 56, 41), b);
  CurrentTileMap.attrs[41 * kMapCells + 52] = 64;
  EXPECT_EQ(GetCellOccupancy(40, 41), 1);
  EXPECT_EQ(GetCellOccupancy(48, 41), 2);
  EXPECT_EQ(GetCellOccupancy(52, 41), 8);
  EXPECT_EQ(GetCellOccupancy(44, 41), 0);
  int32_t x = 0, y = 0;
  EXPECT_EQ(GetMonsterSquare(a, &x, &y), 1);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(GetMonsterCell(30, &x, &y), 0);
  // Screen position: (cell - view) x 16 + offset - sub-offset + (32, 16).
  MapView.origin_x = 30;
  MapView.origin_y = 35;
  MapView.sub_x = 4;
  Unit(a).offset_y = 8;
  GetMonsterScreenPos(a, &x, &y);
  EXPECT_EQ(x, 10 * 16 - 4 + 32);
  EXPECT_EQ(y, 6 * 16 + 8 + 16);
}

TEST_F(MonsterPlacementTest, RandomPlacementEndsWithoutATypeOrAFreePlace) {
  const std::array<int16_t, 5> levels{};
  EXPECT_EQ(PlaceRandomMonster(4, 4, levels), 0);  // no type loaded
  GiveType(0, 7, Record(1));
  EXPECT_EQ(PlaceRandomMonster(4, 4, levels), 0);  // no filled part cell on this floor
  SetDungeonFloor(9, 9);
  EXPECT_EQ(PlaceFloorMonsters(8), 0);             // no placement row for the floor
  EXPECT_EQ(GetMonsterCount(), 0);
}

}  // namespace
}  // namespace monster_testing
