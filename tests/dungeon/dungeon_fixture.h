// A dungeon world built at test time: a dungeon table, a part-map set in "mapdata.pac", three
// field members, and helpers to pick the clock value whose layout has a given centre cell.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "dungeon/automap.h"
#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/field_battle.h"
#include "dungeon/floor_builder.h"
#include "engine/display.h"
#include "engine/sprite_engine.h"
#include "engine/sprite_tables.h"
#include "monsters/monster_data.h"
#include "party/party_member.h"
#include "platform/clock.h"
#include "tests/support/harness.h"
#include "tools/lib/dungeon_writer.h"
#include "tools/lib/monster_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/map_composer.h"
#include "world/map_file.h"
#include "world/map_view.h"
#include "world/transfers.h"

namespace dungeon_test {

// The part set number 7 has to match the set that WriteData builds. The event and exit
// destinations differ in map, cell and direction, so a test can tell which way out was taken.
inline DungeonEntry PlainDungeon() {
  DungeonEntry e;
  SetDungeonName(&e, "試煉洞窟");
  e.part_set = 7;
  e.variations = 1;
  e.event_floor = 9;
  e.event_map = 40;
  e.event_x = 11;
  e.event_y = 12;
  e.event_direction = 2;
  e.exit_map = 30;
  e.exit_x = 21;
  e.exit_y = 22;
  e.exit_direction = 4;
  e.up_stairs_object = 9;    // object 10
  e.down_stairs_object = 19; // object 20
  e.caption_floor = 1;
  return e;
}

// The first clock value from `from` on whose layout starts with that centre mask.
inline uint32_t ClockForCentre(uint16_t mask, uint32_t from = 1000) {
  // The mask must be 1 to 15, or the search never ends. A draw of 29 gives 29 % 15 + 1 = 15. Each
  // try reseeds the game's generator, which is left one draw past the returned seed.
  for (uint32_t t = from;; ++t) {
    GameSrand(t);
    if (GameRand() % 15 + 1 == mask) return t;
  }
}

// Tests work on global game state, so it is reset both before and after each one. SetUp writes the
// data files first, because LoadDungeonTable reads them back; a test then calls Enter to build a
// floor.
class DungeonTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ResetWorld();
    entries_ = {PlainDungeon()};
    WriteData();
    ASSERT_EQ(LoadDungeonTable(), 1);
    InitMonsters();
    PutParty(3);
    SetDungeonTestMode(0);
  }
  void TearDown() override {
    ResetWorld();
    HeadlessTest::TearDown();
  }
  static void ResetWorld() {
    FreeMonsters();
    FreeMapEngine();
    UnloadTileMap();
    SPR_Release();
    ResetSpriteTables();
    MapView = MapViewState{};
    MapWidth = MapHeight = 0;
    MapData64 = MapData64Record{};
    DungeonFloorState = DungeonFloorStateRecord{};
    DungeonTable = DungeonTableRecord{};
    TransferRequest = TransferRequestRecord{};
    SetDungeonPhase(0);
    SetFieldBattle(0);
    ClearPartyMembers();
    // Empty slots hold all ones as the member number because 0 is a real member: PutParty puts
    // member 0 in slot 0.
    PartyRoster.fill(PartyRosterEntry{0, 0xFFFFFFFFu, -1});
    FieldParty.fill(FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu});
  }
  // Files are built from the fields as they stand at the call. A failed ASSERT returns from this
  // method only, and its caller runs on.
  void WriteData() {
    std::filesystem::create_directories(data_ / "DAT");
    const std::vector<uint8_t> table = BuildDungeonFile(entries_);
    FILE* f = std::fopen((data_ / "DAT" / "Dungeon.dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(table.data(), 1, table.size(), f);
    // Closing flushes the buffered bytes, so a later load sees the whole table.
    std::fclose(f);
    std::vector<PacMemberSource> members = BuildPartMapSet(7, 2, style_);
    members.insert(members.end(), extra_members_.begin(), extra_members_.end());
    ASSERT_TRUE(WritePacArchive(data_ / "mapdata.pac", members));
    // One plain monster type on every floor of dungeon 0.
    MonsterFiles monsters;
    monsters.records[1].ai_type = 1;
    monsters.records[1].stats.max_hp_base = 10;
    // Floors 0 to 15 reach past event_floor 9 of the plain dungeon.
    for (int16_t floor = 0; floor < 16; ++floor)
      monsters.placement.push_back({0, floor, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}});
    ASSERT_TRUE(WriteMonsterFiles(monsters, data_ / "DAT"));
  }
  // n members in the field party, each with 50 of 100 HP.
  static void PutParty(int32_t n) {
    // Member, roster slot and field slot share one index. Entries from n up are left alone, so a
    // smaller party after SetUp's three needs a clear first.
    for (int32_t i = 0; i < n; ++i) {
      PartyMemberRecord& m = PartyMember[static_cast<size_t>(i)];
      m.used = 1;
      m.stats.level = 1;
      m.stats.hp = 50;
      m.stats.max_hp_base = 100;
      m.field_slot = static_cast<uint16_t>(i);
      PartyRoster[static_cast<size_t>(i)] = PartyRosterEntry{1, static_cast<uint32_t>(i), i};
      FieldParty[static_cast<size_t>(i)] =
          FieldPartyEntry{1, static_cast<uint32_t>(i), static_cast<uint32_t>(i)};
    }
  }
  // Enters dungeon 0 at a floor with the clock at t.
  static int32_t Enter(uint32_t t, int32_t floor, int32_t stairs_parameter = 0) {
    // The clock is set before the floor is generated because the layout follows from it.
    platform::SetVirtualTime(t);
    TransferRequest.map = 0;
    TransferRequest.param1 = floor;
    TransferRequest.param2 = stairs_parameter;
    return GenerateDungeonFloor(0, 0);
  }
  static int32_t CountChests() {
    int32_t n = 0;
    for (const TreasureChestRecord& c : TreasureChest) n += c.state != 0;
    return n;
  }
  static int32_t CountSwitches() {
    int32_t n = 0;
    for (const FloorSwitchRecord& s : FloorSwitch) n += s.state != 0;
    return n;
  }
  // A change made after SetUp reaches the game only through WriteData and then LoadDungeonTable.
  std::vector<DungeonEntry> entries_;
  PartMapStyle style_;
  // Appended after the part maps in mapdata.pac.
  std::vector<PacMemberSource> extra_members_;
};

}  // namespace dungeon_test
