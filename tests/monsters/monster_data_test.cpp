#include <array>
#include <cstring>

#include "core/random.h"
#include "platform/clock.h"
#include "engine/sprite_tables.h"
#include "tests/monsters/monster_fixture.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/monster_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"

namespace monster_testing {
namespace {

using MonsterDataTest = MonsterTest;

MonsterFiles DemoFiles() {
  MonsterFiles files;
  MonsterRecordData wolf = MonsterTest::Record(1);
  std::copy_n("wolf", 5, wolf.name.begin());
  wolf.body_class = 7;
  wolf.attack_no = {1, 41, 131, 2};
  wolf.element_bytes = {1, 2, 3, 4, 5, 6};
  wolf.theft_item = {12, 34};
  files.records[1] = wolf;
  MonsterRecordData bat = MonsterTest::Record(3);
  std::copy_n("bat", 4, bat.name.begin());
  files.records[3] = bat;
  files.placement.push_back({2, 1, {1, 0, -3, 3, 0}, {4, 0, 0, 6, 0}});
  files.placement.push_back({2, 2, {3, 0, 0, 0, 1}, {8, 0, 0, 0, 9}});
  files.action_kinds = {{1, 1}, {2, 1}, {41, 3}, {131, 2}};
  MonsterTechRow bite;
  std::copy_n("bite", 5, bite.name.begin());
  bite.reach = 3;
  bite.projectile = 1;
  bite.attribute = 2;
  bite.targeting = 3;
  bite.graphic = 4;
  files.techs[41] = bite;
  return files;
}

TEST_F(MonsterDataTest, TheFourFilesLoadIntoTheirTablesAndTheFloorsTypes) {
  ASSERT_TRUE(WriteMonsterFiles(DemoFiles(), data_ / "DAT"));
  InitMonsters();
  EXPECT_EQ(MonsterPlacementCount, 2);
  EXPECT_EQ(MonsterPlacement[1].floor, 2);
  EXPECT_EQ(MonsterPlacement[0].type[2], -3);
  EXPECT_EQ(MonsterPlacement[0].level[3], 6);
  EXPECT_EQ(GetMonsterActionKind(41), kMonsterActionTechnique);
  EXPECT_EQ(GetMonsterActionKind(131), kMonsterActionMagic);
  EXPECT_EQ(GetMonsterActionKind(200), 0);
  ASSERT_NE(GetMonsterTechRow(41), nullptr);
  EXPECT_EQ(GetMonsterTechRow(41)->reach, 3);
  EXPECT_EQ(GetMonsterTechRow(41)->graphic, 4);
  EXPECT_STREQ(GetMonsterTechRow(41)->name.data(), "bite");
  EXPECT_EQ(GetMonsterTechRow(40)->targeting, 0);  // the row before was written empty
  EXPECT_EQ(GetMonsterTechRow(42), nullptr);

  // Row 0: types 1, none, none (-3), 3, none.
  LoadFloorMonsters(2, 1);
  EXPECT_EQ(GetMonsterTypeId(0), 1);
  EXPECT_EQ(GetMonsterTypeId(1), -1);
  EXPECT_EQ(GetMonsterTypeId(2), -1);
  EXPECT_EQ(GetMonsterTypeId(3), 3);
  EXPECT_STREQ(MonsterRecord[0].name.data(), "wolf");
  EXPECT_EQ(MonsterRecord[0].attack_no[2], 131);
  EXPECT_EQ(MonsterRecord[0].element_bytes[5], 6);
  EXPECT_EQ(MonsterRecord[0].theft_item[1], 34);
  EXPECT_EQ(MonsterRecord[3].ai_type, 3);
  // Row 1 puts type 1 in slot 4, where the search finds it.
  LoadFloorMonsters(2, 2);
  EXPECT_EQ(FindMonsterTypeSlot(1), 4);
  EXPECT_EQ(FindMonsterTypeSlot(3), 0);
  EXPECT_EQ(FindMonsterTypeSlot(2), -1);
  // No row for the floor: nothing changes.
  LoadFloorMonsters(9, 9);
  EXPECT_EQ(GetMonsterTypeId(4), 1);
}

// A base bank of `cells` one-cell patterns of side x side pixels on a small picture, with one
// standing animation.
std::vector<uint8_t> BaseBankOf(int32_t cells, const std::string& picture, int16_t side = 4) {
  MsafFile f;
  f.pictures = {picture};
  for (int32_t c = 0; c < cells; ++c) {
    MsafCell cell;
    cell.width = cell.height = side;
    f.patterns.push_back({cell});
  }
  f.animations.push_back({MsafShow(0, 4), MsafEnd()});
  return BuildMsaf(f);
}

// Each slot's two banks share its 512 cells from 1152 + 512 x slot: the base bank first, the
// action bank right after the base bank's cells. A base bank of more than 256 cells draws only a
// developer message and its type stays loaded; an action bank that would run into the next
// slot's cells is not loaded (the monster keeps its variant with an empty bank), and the next
// slot's cells stay as they were.
TEST_F(MonsterDataTest, ALargeBaseBankKeepsItsTypeAndNoBankRunsIntoTheNextSlot) {
  MonsterFiles files;
  for (int32_t t = 1; t <= 3; ++t) {
    MonsterRecordData r = MonsterTest::Record(1);
    r.name = {};
    std::copy_n("type", 4, r.name.begin());
    r.name[4] = static_cast<char>('0' + t);
    files.records[static_cast<size_t>(t)] = r;
  }
  ASSERT_TRUE(WriteMonsterFiles(files, data_ / "DAT"));
  const std::vector<uint8_t> pixels(16, 1);
  const BmpRgb palette[] = {{0, 0, 0}, {200, 50, 50}};
  ASSERT_TRUE(WritePacArchive(
      data_ / "grpdata.pac",
      {{"pic.bmp", BuildBmp8(4, 4, pixels, palette), false},
       {"mnst0000.msa", BaseBankOf(256, "pic.bmp"), false},  // type 1: half the slot's cells
       {"mnst0010.msa", BaseBankOf(300, "pic.bmp"), false},  // type 2: more than 256
       {"mnst0011.msa", BaseBankOf(212, "pic.bmp"), false},  // 300 + 212 = 512: fits
       {"mnst0012.msa", BaseBankOf(213, "pic.bmp", 3), false},  // one cell too many
       {"mnst0020.msa", BaseBankOf(2, "pic.bmp"), false}}));  // type 3: a small bank
  InitMonsters();
  LoadFloorMonsterTypes({1, 2, 3, 0, 0});
  EXPECT_EQ(GetMonsterTypeId(0), 1);
  EXPECT_EQ(MonsterActionCellFirst[0], 1152 + 256);
  EXPECT_STREQ(MonsterRecord[0].name.data(), "type1");

  EXPECT_EQ(GetMonsterTypeId(1), 2);
  EXPECT_EQ(SPR_GetAnimeCount(kMonsterBankFirst + 2), 1u);
  EXPECT_EQ(MonsterActionCellFirst[1], 1152 + 512 + 300);
  EXPECT_STREQ(MonsterRecord[1].name.data(), "type2");
  EXPECT_EQ(GetMonsterTypeId(2), 3);
  EXPECT_EQ(MonsterActionCellFirst[2], 1152 + 2 * 512 + 2);

  const int32_t m = Put(1, 10, 10);
  ASSERT_GE(m, 0) << "the large type registers";
  LoadMonsterVariantGraphics(m, 1);  // the last of its 212 cells is cell 1152 + 1024 - 1
  EXPECT_EQ(SPR_GetAnimeCount(kMonsterBankFirst + 3), 1u);
  EXPECT_EQ(MonsterTypeSlot[1].loaded_variant, 1);
  LoadMonsterVariantGraphics(m, 2);  // 213 cells would reach cell 1152 + 1024, slot 2's first
  EXPECT_EQ(SPR_GetAnimeCount(kMonsterBankFirst + 3), 0u);
  EXPECT_EQ(MonsterTypeSlot[1].loaded_variant, 2);
  EXPECT_EQ(GraphicTable[1152 + 2 * 512].Width, 4) << "slot 2's first cell is its own";
  EXPECT_EQ(SPR_GetAnimeCount(kMonsterBankFirst + 4), 1u) << "slot 2's base bank stays";
}

TEST_F(MonsterDataTest, ATypePastTheRecordFileLeavesAnEmptyRecordNotTheOldOne) {
  ASSERT_TRUE(WriteMonsterFiles(DemoFiles(), data_ / "DAT"));
  LoadFloorMonsterTypes({1, 0, 0, 0, 0});
  ASSERT_STREQ(MonsterRecord[0].name.data(), "wolf");
  LoadFloorMonsterTypes({9, 0, 0, 0, 0});  // the file holds types 0-3
  EXPECT_EQ(GetMonsterTypeId(0), 9);
  EXPECT_STREQ(MonsterRecord[0].name.data(), "");
  EXPECT_EQ(MonsterRecord[0].attack_no[0], 0);
}

TEST_F(MonsterDataTest, TableCountsAreReadUpToTheRoomAndTheRowsPresent) {
  struct Case {
    uint32_t stated;
    size_t rows_present;
    int32_t expected;
  };
  const Case cases[] = {{5000, 301, 300}, {1000, 2, 2}, {1, 5, 1}, {0, 3, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> file(4 + c.rows_present * kMonsterPlacementBytes, 0);
    std::memcpy(file.data(), &c.stated, 4);
    ASSERT_TRUE(ReadMonsterPlacementFile(file));
    EXPECT_EQ(MonsterPlacementCount, c.expected) << c.stated << " " << c.rows_present;
  }
  std::vector<uint8_t> techs(4 + 95 * kMonsterTechBytes, 0);
  techs[0] = 200;
  ASSERT_TRUE(ReadMonsterTechFile(techs));
  EXPECT_EQ(MonsterTechCount, kMonsterTechCapacity);
  EXPECT_FALSE(ReadMonsterActionFile(std::vector<uint8_t>{1, 2}));
}

TEST_F(MonsterDataTest, LevelOneGivesTheBaseStatsWithHpAndSpFull) {
  MonsterRecordData r = Record(1);
  r.stats.hp = 3;
  r.stats.max_hp_base = 40;
  r.stats.mp = 0;
  r.stats.max_mp_base = 12;
  r.stats.str = 9;
  r.stats.exp = 11;
  r.stats.gold = 6;
  r.stats.word36 = 77;
  GiveType(0, 5, r);
  const int32_t m = Put(0, 40, 41);
  ASSERT_GE(m, 0);
  SetEventMonsterLevelStats(m, 0);  // below 1 counts as 1
  const UnitStats& s = Unit(m).stats;
  EXPECT_EQ(s.level, 1);
  EXPECT_EQ(s.max_hp_base, 40);
  EXPECT_EQ(s.hp, 40);
  EXPECT_EQ(s.mp, 12);
  EXPECT_EQ(s.str, 9);
  EXPECT_EQ(s.exp, 11u);
  EXPECT_EQ(s.gold, 6u);
  EXPECT_EQ(s.word36, 0);
}

// A type-2 monster at level 10: nine levels of (65, 25, 30, 45, 20) tenths, each with a noise
// of rand() % 30 - 15 drawn in the order HP, SP, STR, DUR, MGC after a reseed from the clock.
TEST_F(MonsterDataTest, AGrowthTypeTwoMonsterAtLevelTenGrowsByItsRowAndTheNoise) {
  MonsterRecordData r = Record(1);
  r.growth_type = 2;
  r.stats.max_hp_base = 100;
  r.stats.max_mp_base = 20;
  r.stats.str = 10;
  r.stats.dur = 12;
  r.stats.mgc = 5;
  r.stats.exp = 7;
  r.stats.gold = 3;
  GiveType(0, 5, r);
  const int32_t m = Put(0, 40, 41);
  ASSERT_GE(m, 0);
  SetEventMonsterLevelStats(m, 10);

  Lcg lcg{platform::NowMs()};
  std::array<int32_t, 5> tenths{};
  const std::array<int32_t, 5> row = {65, 25, 30, 45, 20};
  for (int level = 2; level <= 10; ++level)
    for (size_t k = 0; k < 5; ++k) tenths[k] += row[k] + lcg.Next() % 30 - 15;
  const UnitStats& s = Unit(m).stats;
  EXPECT_EQ(s.level, 10);
  EXPECT_EQ(s.max_hp_base, 100 + tenths[0] / 10);
  EXPECT_EQ(s.hp, s.max_hp_base);
  EXPECT_EQ(s.max_mp_base, 20 + tenths[1] / 10);
  EXPECT_EQ(s.str, 10 + tenths[2] / 10);
  EXPECT_EQ(s.dur, 12 + tenths[3] / 10);
  EXPECT_EQ(s.mgc, 5 + tenths[4] / 10);
  // Nine noises of -15..14 around 9 x 65: between (585 - 135) / 10 and (585 + 126) / 10.
  EXPECT_GE(s.max_hp_base, 145);
  EXPECT_LE(s.max_hp_base, 171);
  EXPECT_EQ(s.exp, 70u);
  EXPECT_EQ(s.gold, 30u);
}

TEST_F(MonsterDataTest, AGrowthTypeOutsideTheTableGrowsNothingButTheRewards) {
  MonsterRecordData r = Record(1);
  r.growth_type = 9;
  r.stats.max_hp_base = 30;
  r.stats.exp = 4;
  GiveType(0, 5, r);
  const int32_t m = Put(0, 40, 41);
  SetEventMonsterLevelStats(m, 20);
  EXPECT_EQ(Unit(m).stats.max_hp_base, 30);
  EXPECT_EQ(Unit(m).stats.exp, 80u);
}

// L = max(1, level - rand() % 3), the draw taken before the stats reseed the generator.
TEST_F(MonsterDataTest, RandomPlacementLowersTheLevelByNoMoreThanTwoAndNeverBelowOne) {
  GiveType(0, 5, Record(1));
  const int32_t m = Put(0, 40, 41);
  bool lowered_to_one = false;
  for (uint32_t seed = 1; seed < 40; ++seed) {
    for (int32_t level : {2, 3, 10}) {
      GameSrand(seed);
      Lcg lcg{seed};
      const int32_t expected = std::max(1, level - lcg.Next() % 3);
      SetMonsterLevelStats(m, level);
      EXPECT_EQ(Unit(m).stats.level, expected) << seed << " " << level;
      lowered_to_one = lowered_to_one || (level == 3 && expected == 1);
    }
  }
  EXPECT_TRUE(lowered_to_one);
}

TEST_F(MonsterDataTest, SpiritIsCappedAndAlliesAreSetOnlyOnActiveUnits) {
  GiveType(0, 5, Record(1));
  const int32_t a = Put(0, 40, 41);
  const int32_t b = Put(0, 60, 41);
  Unit(a).stats.spirit = 195;
  Unit(b).stats.spirit = 10;
  AddMonsterSpirit(a, 20);
  EXPECT_EQ(Unit(a).stats.spirit, 200);
  EXPECT_EQ(Unit(b).stats.spirit, 10);
  AddMonsterSpiritEx(-1, 99, 5);
  EXPECT_EQ(Unit(a).stats.spirit, 200);
  EXPECT_EQ(Unit(b).stats.spirit, 15);
  SetMonsterAllied(40, 1);
  SetMonsterAllied(5, 1);  // not active
  EXPECT_EQ(Unit(a).allied, 0u);
  EXPECT_EQ(Unit(5).allied, 0u);
  SetMonsterAllied(-1, 1);
  EXPECT_EQ(Unit(a).allied, 1u);
  EXPECT_EQ(Unit(b).allied, 1u);
  EXPECT_EQ(GetMonsterUnitTypeId(a), 5);
  EXPECT_EQ(GetMonsterUnitTypeId(7), -1);
  EXPECT_EQ(IsGiantMonsterFloor(), 0);
  GiveType(0, kGiantMonsterType, Record(1));
  EXPECT_EQ(IsGiantMonsterFloor(), 1);
}

}  // namespace
}  // namespace monster_testing
