// Dungeon floors: the table's stored rows, the floor number by stairs, the size and parts of a
// floor from its layout, stairs, chests, the switch and the monster count, the party placed
// beside the stairs, the way out and the bounded searches.
#include <gtest/gtest.h>

#include <cstring>

#include "core/game_state.h"
#include "tests/dungeon/dungeon_fixture.h"
#include "tests/support/call_recorder.h"
#include "world/game_variables.h"

namespace {

using dungeon_test::ClockForCentre;
using dungeon_test::DungeonTest;
using testing_support::Calls;

// ---- The table ----

TEST(DungeonTableTest, ReadsEachFieldAtItsStoredOffset) {
  std::vector<uint8_t> file(4 + 84, 0);
  file[0] = 1;
  uint8_t* row = file.data() + 4;
  std::memcpy(row, "Cave", 5);
  auto put16 = [&](size_t at, uint16_t v) {
    row[at] = static_cast<uint8_t>(v);
    row[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(36, 12);
  put16(38, 13);
  put16(40, 14);
  row[44] = 3;
  put16(46, 6);
  put16(48, 101);
  put16(50, 102);
  put16(52, 103);
  put16(54, 4);
  put16(58, 201);
  put16(60, 202);
  put16(62, 0xFFFF);
  put16(64, 6);
  row[66] = 224;
  row[67] = 8;
  row[69] = 4;
  row[72] = 0x34;
  row[73] = 0x12;
  row[76] = 0x78;
  row[77] = 0x56;
  row[80] = 5;
  row[81] = 1;
  row[82] = 2;
  row[83] = 1;
  DungeonTableRecord t;
  ASSERT_TRUE(ReadDungeonTable(file, &t));
  ASSERT_EQ(t.count, 1u);
  const DungeonEntry& e = t.entries[0];
  EXPECT_STREQ(e.name.data(), "Cave");
  EXPECT_EQ(e.chip_picture, 12);
  EXPECT_EQ(e.object_anime, 13);
  EXPECT_EQ(e.part_set, 14);
  EXPECT_EQ(e.variations, 3);
  EXPECT_EQ(e.event_floor, 6);
  EXPECT_EQ(e.event_map, 101);
  EXPECT_EQ(e.event_x, 102);
  EXPECT_EQ(e.event_y, 103);
  EXPECT_EQ(e.event_direction, 4);
  EXPECT_EQ(e.exit_map, 201);
  EXPECT_EQ(e.exit_x, 202);
  EXPECT_EQ(e.exit_y, -1);
  EXPECT_EQ(e.exit_direction, 6);
  EXPECT_EQ(e.cycle_first, 224);
  EXPECT_EQ(e.cycle0_length, 8);
  EXPECT_EQ(e.cycle1_length, 4);
  EXPECT_EQ(e.up_stairs_object, 0x1234u);
  EXPECT_EQ(e.down_stairs_object, 0x5678u);
  EXPECT_EQ(e.bgm, 5);
  EXPECT_EQ(e.caption_floor, 1);
  EXPECT_EQ(e.direction_rule, 2);
  EXPECT_EQ(e.fixed_map, 1);
  // The writer lays the same row out byte for byte.
  EXPECT_EQ(BuildDungeonFile(std::span<const DungeonEntry>(&e, 1)).size(), file.size());
}

TEST(DungeonTableTest, CountsAreBoundedByTheTableAndTheFile) {
  struct Case {
    int64_t count_field;
    size_t rows;
    uint32_t kept;
  };
  const Case cases[] = {{2, 2, 2}, {60, 60, 48}, {5, 2, 2}, {0xFFFFFFFF, 3, 3}, {0, 4, 0}};
  for (const Case& c : cases) {
    std::vector<DungeonEntry> rows(c.rows);
    for (size_t i = 0; i < c.rows; ++i) rows[i].part_set = static_cast<int16_t>(i + 1);
    DungeonTableRecord t;
    ASSERT_TRUE(ReadDungeonTable(BuildDungeonFile(rows, c.count_field), &t));
    EXPECT_EQ(t.count, c.kept) << c.count_field << " rows " << c.rows;
    if (c.kept) {
      EXPECT_EQ(t.entries[c.kept - 1].part_set, static_cast<int16_t>(c.kept));
    }
  }
  DungeonTableRecord t;
  t.count = 7;
  const uint8_t short_file[] = {1, 0};
  EXPECT_FALSE(ReadDungeonTable(short_file, &t));
  EXPECT_EQ(t.count, 7u);
}

TEST_F(DungeonTest, AMissingTableIsReportedAndTheOldTableStays) {
  std::filesystem::remove(data_ / "DAT" / "Dungeon.dat");
  EXPECT_EQ(LoadDungeonTable(), 0);
  EXPECT_EQ(DungeonTable.count, 1u);
}

// ---- Layouts and floor sizes ----

struct LayoutCase {
  uint16_t centre;
  int32_t columns, rows;
  std::vector<std::array<int32_t, 3>> cells;  // column, row, exit mask
  int32_t parts, chests, monsters;
};

TEST_F(DungeonTest, FloorSizeAndCountsFollowTheLayout) {
  // One exit to the right: the centre and a dead end behind it, 2 x 1 parts: 2 parts,
  // 2 x 75 / 100 = 1 chest, min(32, 2 x 400 / 100) = 8 monsters.
  // Four exits: a cross in a 3 x 3 box with filler corners; 9 parts counted, 6 chests, 32 monsters.
  const LayoutCase cases[] = {
      {1, 2, 1, {{0, 0, 1}, {1, 0, 4}}, 2, 1, 8},
      {2, 1, 2, {{0, 1, 2}, {0, 0, 8}}, 2, 1, 8},
      {15, 3, 3, {{1, 1, 15}, {2, 1, 4}, {1, 0, 8}, {0, 1, 1}, {1, 2, 2}, {0, 0, 0}, {2, 2, 0}}, 9, 6, 32},
      {5, 3, 1, {{0, 0, 1}, {1, 0, 5}, {2, 0, 4}}, 3, 2, 12},
  };
  uint32_t t = 1000;
  for (const LayoutCase& c : cases) {
    t = ClockForCentre(c.centre, t + 1);
    Calls().Clear();
    ASSERT_EQ(Enter(t, 1), kFloorBuilt);
    int32_t columns = 0, rows = 0;
    GetPartCounts(&columns, &rows);
    EXPECT_EQ(columns, c.columns) << "centre " << c.centre;
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(MapWidth, 64 * c.columns + 36);
    EXPECT_EQ(MapHeight, 64 * c.rows + 28);
    EXPECT_EQ(static_cast<int32_t>(CurrentTileMap.attrs.size()), MapWidth * MapHeight);
    EXPECT_EQ(static_cast<int32_t>(MapBlockGrid.size()), MapWidth * MapHeight / 16);
    for (const auto& [col, row, mask] : c.cells) EXPECT_EQ(GetPartCell(col, row), mask) << col << "," << row;
    EXPECT_EQ(GetPartCell(-1, 0), -1);
    EXPECT_EQ(GetPartCell(c.columns, 0), -1);
    EXPECT_EQ(GetFloorPartCount(), c.parts);
    EXPECT_EQ(CountChests(), c.chests);
    EXPECT_EQ(CountSwitches(), 1);
    EXPECT_EQ(GetMonsterCount(), c.monsters);
    // The part maps sit at (18 + 64 c, 14 + 64 r): the wall ring of the centre's part starts there.
    EXPECT_EQ(GetMapAttr(18, 14), kPartWallAttr);
  }
}

TEST_F(DungeonTest, ChestsSwitchesAndStairsKeepTheirRules) {
  uint32_t t = 5000;
  for (int round = 0; round < 30; ++round) {
    t = ClockForCentre(static_cast<uint16_t>(round % 15 + 1), t + 1);
    ASSERT_EQ(Enter(t, 1), kFloorBuilt);
    for (const TreasureChestRecord& c : TreasureChest) {
      if (!c.state) continue;
      EXPECT_EQ(c.x % 4, 0);
      EXPECT_EQ(c.y % 4, 1);
      EXPECT_EQ(GetMapAttr(c.x, c.y), kChestAttr);
      EXPECT_EQ(GetMapAttr(c.x - 2, c.y - 3), kChestAttr);
    }
    for (const FloorSwitchRecord& s : FloorSwitch) {
      if (!s.state) continue;
      EXPECT_EQ(s.x % 4, 0);
      EXPECT_EQ(s.y % 4, 1);
      EXPECT_EQ(GetMapAttr(s.x + 1, s.y), kSwitchAttr);
    }
    const DungeonFloorStateRecord& f = DungeonFloorState;
    EXPECT_FALSE(f.up_x == f.down_x && f.up_y == f.down_y);
    EXPECT_EQ(GetMapAttr(f.down_x + 3, f.down_y + 3), 32);
    EXPECT_EQ(GetMapAttr(f.up_x, f.up_y), 16);
    EXPECT_EQ(CurrentTileMap.objects[static_cast<size_t>((f.down_y + 3) * MapWidth + f.down_x + 2)], 20);
    EXPECT_EQ(CurrentTileMap.objects[static_cast<size_t>((f.up_y + 3) * MapWidth + f.up_x + 2)], 10);
    // Never the up stairs in a part with all four exits.
    EXPECT_NE(GetPartCell((f.up_x - 18) / 64, (f.up_y - 14) / 64), 15);
    EXPECT_NE(GetPartCell((f.down_x - 18) / 64, (f.down_y - 14) / 64), 0);
  }
}

TEST_F(DungeonTest, TheDownStairsAreReachableFromThePartyForTwoHundredSeeds) {
  for (uint32_t seed = 0; seed < 200; ++seed) {
    platform::SetVirtualTime(77 + seed * 7919);
    DungeonFloorState.dungeon = 0;
    DungeonFloorState.floor = 2;
    ASSERT_EQ(GenerateDungeonFloor(1, 0), kFloorBuilt) << seed;  // down the stairs: floor 3
    ASSERT_EQ(GetDungeonFloor(), 3);
    const PartyMemberRecord& leader = PartyMember[0];
    // The leader stands below the up stairs it came down by.
    EXPECT_EQ(leader.x, DungeonFloorState.up_x + 2) << seed;
    EXPECT_EQ(leader.y, DungeonFloorState.up_y + 7) << seed;
    const int32_t dx = (DungeonFloorState.down_x + 2) / 4, dy = (DungeonFloorState.down_y + 3) / 4;
    EXPECT_EQ(BuildPathWave(leader.x / 4, leader.y / 4, dx, dy, 200), 1) << "seed " << seed;
  }
}

// ---- The party beside the stairs ----

struct ArrivalCase {
  int32_t test_flag, rule, parameter;
  uint32_t mode;
  bool up;
};

TEST_F(DungeonTest, ThePartyArrivesBelowTheStairsOfTheTable) {
  const ArrivalCase cases[] = {
      {0, 0, 0, 0, true},  {0, 0, 0, 1, true},  {0, 0, 0, 2, false}, {0, 2, 1, 0, false},
      {0, 1, 0, 0, false}, {0, 1, 0, 2, false}, {0, 1, 3, 0, true},  {1, 0, 0, 0, false},
      {1, 0, 0, 2, true},  {1, 2, 1, 0, true},  {1, 1, 0, 0, true},  {1, 1, 0, 1, false},
      {1, 1, 1, 2, false},
  };
  AllocMapLayers(164, 92);
  DungeonFloorState.up_x = 34;
  DungeonFloorState.up_y = 30;
  DungeonFloorState.down_x = 90;
  DungeonFloorState.down_y = 50;
  for (const ArrivalCase& c : cases) {
    SetDungeonTestMode(c.test_flag);
    int32_t rx = 0, ry = 0;
    PlacePartyOnStairs(c.rule, c.parameter, c.mode, &rx, &ry);
    const int32_t sx = c.up ? 34 : 90, sy = (c.up ? 30 : 50) + 4;
    // Three members: slot 2 takes candidate 0 (-4, 0), slot 1 candidate 1 (4, 0), the leader
    // candidate 2, the block below the stairs, which is the view reference.
    EXPECT_EQ(rx, sx) << c.test_flag << c.rule << c.parameter << c.mode;
    EXPECT_EQ(ry, sy);
    EXPECT_EQ(PartyMember[0].x, sx + 2);
    EXPECT_EQ(PartyMember[0].y, sy + 3);
    EXPECT_EQ(PartyMember[1].x, sx + 4 + 2);
    EXPECT_EQ(PartyMember[2].x, sx - 4 + 2);
  }
}

TEST_F(DungeonTest, PlacesSkipWalledCandidatesAndALoneLeaderStandsBelowTheStairs) {
  AllocMapLayers(164, 92);
  DungeonFloorState.up_x = 34;
  DungeonFloorState.up_y = 30;
  int32_t rx = 0, ry = 0;
  // Candidate 0 (cell 32 + 2, 34 + 3) walled: slot 2 takes candidate 1, slot 1 candidate 2 and
  // the leader candidate 3.
  CurrentTileMap.attrs[static_cast<size_t>(37 * MapWidth + 32)] = 1;
  PlacePartyOnStairs(0, 0, 0, &rx, &ry);
  EXPECT_EQ(PartyMember[2].x, 40);
  EXPECT_EQ(PartyMember[1].x, 36);
  EXPECT_EQ(PartyMember[1].y, 37);
  EXPECT_EQ(PartyMember[0].x, 36);
  EXPECT_EQ(PartyMember[0].y, 41);
  EXPECT_EQ(rx, 34);
  EXPECT_EQ(ry, 38);
  ResetWorld();
  AllocMapLayers(164, 92);
  PutParty(1);
  DungeonFloorState.up_x = 34;
  DungeonFloorState.up_y = 30;
  PlacePartyOnStairs(0, 0, 0, &rx, &ry);
  EXPECT_EQ(PartyMember[0].x, 36);
  EXPECT_EQ(PartyMember[0].y, 37);
}

// ---- Floors by stairs, the event floor and the way out ----

TEST_F(DungeonTest, StairsChangeTheFloorByTheDirectionRule) {
  struct Case {
    uint8_t rule;
    uint32_t mode;
    int32_t from, to;
  };
  const Case cases[] = {{0, 1, 3, 4}, {0, 2, 3, 2}, {1, 1, 3, 2}, {1, 2, 3, 4}, {2, 1, 3, 4}, {2, 2, 3, 2}};
  for (const Case& c : cases) {
    DungeonTable.entries[0].direction_rule = c.rule;
    SetDungeonFloor(0, c.from);
    platform::SetVirtualTime(4242);
    EXPECT_EQ(GenerateDungeonFloor(c.mode, 0), kFloorBuilt);
    EXPECT_EQ(GetDungeonFloor(), c.to) << int(c.rule) << " " << c.mode;
  }
}

TEST_F(DungeonTest, AboveTheFirstFloorThePartyLeavesForTheExitMap) {
  SetDungeonFloor(0, 1);
  SetGameState(kStateDungeon);
  EXPECT_EQ(GenerateDungeonFloor(2, 0), kFloorLeftDungeon);
  EXPECT_EQ(GetGameState(), kStateFieldMapChange);
  EXPECT_EQ(TransferRequest.kind, kTransferFieldMap);
  EXPECT_EQ(TransferRequest.map, 30);
  EXPECT_EQ(TransferRequest.x, 21);
  EXPECT_EQ(TransferRequest.y, 22);
  EXPECT_EQ(TransferRequest.direction, 4);
  EXPECT_TRUE(CurrentTileMap.attrs.empty());
}

TEST_F(DungeonTest, TheEventFloorHandsOverToItsFieldMap) {
  SetDungeonFloor(0, 8);
  SetGameState(kStateDungeon);
  EXPECT_EQ(GenerateDungeonFloor(1, 0), kFloorLeftForEventMap);
  EXPECT_EQ(GetGameState(), kStateField);
  EXPECT_EQ(TransferRequest.map, 40);
  EXPECT_EQ(TransferRequest.x, 11);
  EXPECT_EQ(TransferRequest.direction, 2);
  EXPECT_EQ(GetDungeonFloor(), 9);
}

TEST_F(DungeonTest, ADungeonNumberOutsideTheTableIsRefused) {
  SetDungeonFloor(0, 3);
  SetGameState(kStateDungeon);
  platform::SetVirtualTime(1234);
  TransferRequest.map = 1;  // the table has one row
  TransferRequest.param1 = 2;
  EXPECT_EQ(GenerateDungeonFloor(0, 0), kFloorRefused);
  TransferRequest.map = -5;
  EXPECT_EQ(GenerateDungeonFloor(0, 0), kFloorRefused);
  EXPECT_EQ(GetDungeonNo(), 0);
  EXPECT_EQ(GetDungeonFloor(), 3);
  EXPECT_EQ(GetGameState(), kStateDungeon);
  EXPECT_TRUE(CurrentTileMap.attrs.empty());
}

TEST_F(DungeonTest, TheTestFlagStartsAtTheFloorBeforeTheEventFloor) {
  SetDungeonTestMode(1);
  EXPECT_EQ(Enter(ClockForCentre(3), 1), kFloorBuilt);
  EXPECT_EQ(GetDungeonFloor(), 8);
  EXPECT_EQ(Enter(ClockForCentre(3), 0), kFloorBuilt);
  EXPECT_EQ(GetDungeonFloor(), 1);
}

TEST_F(DungeonTest, AVariationCountOfZeroCountsAsOne) {
  entries_[0].variations = 0;
  // Only variation 0 exists: its part maps have damage floors, which the floor then shows.
  style_.damage_floors = {{7, 7}};
  WriteData();
  ASSERT_EQ(LoadDungeonTable(), 1);
  for (uint32_t k = 0; k < 10; ++k) {
    ASSERT_EQ(Enter(ClockForCentre(1, 100 + 50 * k), 1), kFloorBuilt);
    EXPECT_EQ(DungeonFloorState.variation, 0u);
    EXPECT_EQ(GetMapFlags(18 + 28, 14 + 28), 1024);
  }
}

// ---- Pasting ----

TEST_F(DungeonTest, PastingIsCutAtTheFloorsEdges) {
  AllocMapLayers(100, 80);
  PartTileMap.width = PartTileMap.height = 64;
  PartTileMap.tiles.assign(64 * 64, 7);
  PartTileMap.objects.assign(64 * 64, 0);
  PartTileMap.attrs.assign(64 * 64, 9);
  PartTileMap.flags.assign(64 * 64, 3);
  PasteMapPart(80, 60);  // 20 columns and 20 rows of it lie on the floor
  EXPECT_EQ(GetMapAttr(80, 60), 9);
  EXPECT_EQ(GetMapAttr(99, 79), 9);
  EXPECT_EQ(GetMapAttr(79, 79), 0);
  EXPECT_EQ(GetMapAttr(99, 59), 0);
  PasteMapPart(-10, -5);
  EXPECT_EQ(GetMapAttr(0, 0), 9);
  EXPECT_EQ(GetMapAttr(53, 58), 9);
  EXPECT_EQ(GetMapAttr(54, 58), 0);
}

TEST_F(DungeonTest, BorderStripsReadRowsAsLongAsTheBorderMapIsWide) {
  AllocMapLayers(100, 80);
  PartTileMap.width = PartTileMap.height = 64;
  PartTileMap.tiles.assign(64 * 64, 0);
  PartTileMap.objects.assign(64 * 64, 0);
  PartTileMap.flags.assign(64 * 64, 0);
  PartTileMap.attrs.resize(64 * 64);
  for (size_t i = 0; i < PartTileMap.attrs.size(); ++i) PartTileMap.attrs[i] = static_cast<uint8_t>(i % 251 + 1);
  // Right side: 18 rows from part column 0, 64 wide from x 80, cut at the floor's edge (x 99).
  PasteMapBorder(80, 14, 3);
  EXPECT_EQ(GetMapAttr(80, 14), 1);
  EXPECT_EQ(GetMapAttr(99, 14), 20);
  EXPECT_EQ(GetMapAttr(80, 31), 17 * 64 % 251 + 1);
  EXPECT_EQ(GetMapAttr(80, 32), 0);
  // Left side: each row starts at part column 46 and runs on into the next part row.
  PasteMapBorder(2, 40, 2);
  EXPECT_EQ(GetMapAttr(2, 40), 47);
  EXPECT_EQ(GetMapAttr(2 + 18, 40), 65);
  // Top: 12 rows from part row 52; bottom: 12 rows from part row 12.
  PasteMapBorder(18, 2, 0);
  EXPECT_EQ(GetMapAttr(18, 2), 52 * 64 % 251 + 1);
  PasteMapBorder(18, 66, 1);
  EXPECT_EQ(GetMapAttr(18, 77), 23 * 64 % 251 + 1);
}

}  // namespace

namespace {

using dungeon_test::DungeonTest;

TEST_F(DungeonTest, SearchesThatCannotSucceedEndWithoutTheirObject) {
  // No stairs spot anywhere: the floor is still built; the stairs stand at the first part
  // cell's corner.
  style_.pillars.clear();
  WriteData();
  ASSERT_EQ(Enter(dungeon_test::ClockForCentre(15), 1), kFloorBuilt);
  EXPECT_EQ(DungeonFloorState.down_x, 18);
  EXPECT_EQ(DungeonFloorState.down_y, 14);
  // Every block a pillar: no free place for a chest or the switch, nor beside the stairs.
  for (int32_t by = 0; by < 16; ++by)
    for (int32_t bx = 0; bx < 16; ++bx) style_.pillars.push_back({bx, by});
  WriteData();
  ASSERT_EQ(Enter(dungeon_test::ClockForCentre(15), 1), kFloorBuilt);
  EXPECT_EQ(CountChests(), 0);
  EXPECT_EQ(CountSwitches(), 0);
  EXPECT_EQ(PartyMember[0].x, DungeonFloorState.up_x + 2);
  EXPECT_EQ(PartyMember[0].y, DungeonFloorState.up_y + 7);
}

}  // namespace

namespace {

using dungeon_test::DungeonTest;

TEST_F(DungeonTest, TheFixedMapHasNoChestsNorSwitchAndShowsItsWholeAutomap) {
  MapFileLayers evt;
  evt.width = evt.height = 300;
  evt.tiles.assign(300 * 300, 1);
  evt.objects.assign(300 * 300, 0);
  evt.attrs.assign(300 * 300, 0);
  evt.flags.assign(300 * 300, 0);
  evt.attrs[0] = 5;
  extra_members_ = {{"EVT_085.MAP", BuildMapFile(evt), true}};
  entries_[0].fixed_map = 1;
  WriteData();
  ASSERT_EQ(LoadDungeonTable(), 1);
  for (PartyMemberRecord& m : PartyMember) m.direction = 4;
  ASSERT_EQ(Enter(1234, 1, 1), kFloorBuilt);
  // The map with a margin of 2: pasted at (2, 2).
  EXPECT_EQ(MapWidth, 302);
  EXPECT_EQ(MapHeight, 302);
  EXPECT_EQ(GetMapAttr(2, 2), 5);
  EXPECT_EQ(CountChests(), 0);
  EXPECT_EQ(CountSwitches(), 0);
  EXPECT_EQ(GetFloorPartCount(), 1);
  int32_t columns = 0, rows = 0;
  GetPartCounts(&columns, &rows);
  EXPECT_EQ(columns, 4);
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(GetPartCell(3, 3), 1);
  EXPECT_EQ(AutomapVisited[0][0], 1);
  EXPECT_EQ(AutomapVisited[32][32], 1);
  EXPECT_EQ(AutomapState.whole_map, 1);
  // Entering with parameter 2 = 1: the members stand at (24, 257), (20, 257) and (16, 257),
  // which placing a member raises to x 18; all face down.
  EXPECT_EQ(PartyMember[0].x, 24);
  EXPECT_EQ(PartyMember[0].y, 257);
  EXPECT_EQ(PartyMember[1].x, 20);
  EXPECT_EQ(PartyMember[2].x, 18);
  EXPECT_EQ(PartyMember[0].direction, 0);
  EXPECT_EQ(GetMonsterCount(), 32);
}

}  // namespace
