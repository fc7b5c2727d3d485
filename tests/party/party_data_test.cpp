// The character data files, the experience tables and a character's record built from its data.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "party/growth.h"
#include "platform/text.h"
#include "tests/party/party_fixture.h"

namespace {

using party_testing::PartyTest;

// Character 1 of class 2 (the class row that grows 3 HP, 1 MP, 2 STR, 1 DUR and 1 MGC a level
// and adds 10 % to the maximum HP), changing through classes 2, 5, 7, 0, 0, 0.
constexpr const char* kOneCharacter = R"(
char 1
  name "測試員"
  start_class 2
  special_weapon 1
  level 1
  hp 10
  max_hp 100
  mp 5
  max_mp 40
  str 20
  dur 15
  mgc 12
  spirit 30
  elements 10 20 30 40 50 60 7
  growth_hp 5
  growth_mp 2
  growth_str 1
  growth_dur 1
  growth_mgc 1
  equipment 11 22 33 4
  class_levels 2 1 0 0 0 0
  look_kinds 7 8 9 10 11
class 2
  hp_growth 3
  mp_growth 1
  str_growth 2
  dur_growth 1
  mgc_growth 1
  hp_percent 10
change 1
  classes 2 5 7 0 0 0
count magic 48
magic 1 3 1 2 1
magic 1 4 1 2 2
magic 1 5 3 2 0
magic 1 6 1 5 0
count skill 128
skill 1 9 1 5 0
)";

// The figures stand as plain numbers so that the table builder and the two sum functions are
// checked against something worked apart from them. For p = 80, h(1) = (10 + 2) / 2 = 6 and h(2) =
// (20 + 8) / 2 = 14; the step sums are then 14 and 28, and the thresholds 14 and 14 + 28 = 42.
TEST_F(PartyTest, ExperienceTablesFollowTheDoubleSumOfEachGrowthRate) {
  StartWith("");
  struct Row {
    int32_t member, percent;
    std::array<uint32_t, 6> at_1_2_3_5_10_98;
  };
  // Worked from h(v, p) = ((v(100 - p)) / 2 + v²p / 40) / 2, the step sums S and the threshold
  // sums T; p = 100 gives h = 1, 5, 11, 20, 31 for v = 1-5 and S(1) = 1 + 10, so T = 11, 27, 54,
  // 101, 179.
  const Row rows[] = {
      {0, 80, {14, 42, 94, 320, 2390, 8813434}},
      {3, 100, {11, 27, 54, 179, 1605, 10005555}},
      {2, 60, {16, 55, 130, 452, 3145, 7618863}},
  };
  const std::array<size_t, 6> levels = {1, 2, 3, 5, 10, 98};
  for (const Row& r : rows) {
    EXPECT_EQ(kExpGrowthPercent[static_cast<size_t>(r.member)], r.percent);
    // Index 0 is the experience at level 1, so index n holds what it takes to have gained n
    // levels. A character at level L therefore reads entry L - 1, and level 99 reads entry 98.
    EXPECT_EQ(ExpTable[static_cast<size_t>(r.member)][0], 0u);
    for (size_t k = 0; k < levels.size(); ++k) {
      EXPECT_EQ(ExpTable[static_cast<size_t>(r.member)][levels[k]], r.at_1_2_3_5_10_98[k])
          << "member " << r.member << " level " << levels[k];
      // The function has to agree with the stored table when it is given the member's percentage,
      // because the table is indexed by member while the function knows only the rate.
      EXPECT_EQ(CalcLevelThreshold(static_cast<int32_t>(levels[k]), r.percent),
                static_cast<int32_t>(r.at_1_2_3_5_10_98[k]));
    }
  }
  EXPECT_EQ(CalcLevelStepSum(1, 100), 11);
  // The step sum at 5 is 11 + 5 + 11 + 20 + 31 = 78, which is also the gap between the thresholds
  // 101 and 179.
  EXPECT_EQ(CalcLevelStepSum(5, 100), 78);
  // The tables are built level by level; every level holds the double sum of its own.
  for (size_t m = 0; m < ExpTable.size(); ++m)
    for (int32_t level = 1; level < kMaxLevel; ++level)
      ASSERT_EQ(ExpTable[m][static_cast<size_t>(level)],
                static_cast<uint32_t>(CalcLevelThreshold(level, kExpGrowthPercent[m])))
          << "member " << m << " level " << level;
}

TEST_F(PartyTest, TheSixFilesFillTheirTables) {
  StartWith(std::string(kOneCharacter) + R"(
tech 4
  name "旋風"
  mp 6
  type 4
  sub_type 2
  radius 1
  view_shift 2
  weapon_kinds 0x0102
  attribute 3
  ability 1
  actor_anime 1
  shared_anime 1
  description "說明"
)");
  // These checks read the data tables, not a party member: no one has joined yet, so the numbers
  // are those of the source before any growth, and the learn rows carry only the flags written
  // there.
  const CharacterDefaultsRecord& c = CharacterDefaults[1];
  // The source is UTF-8 but the tables hold Big5, so the expected text is converted before the
  // bytes are compared.
  EXPECT_STREQ(c.name.data(), platform::Utf8ToBig5("測試員").c_str());
  EXPECT_EQ(c.class_no, 2);
  EXPECT_EQ(c.special_weapon, 1);
  EXPECT_EQ(c.stats.max_hp_base, 100);
  EXPECT_EQ(c.stats.str, 20);
  EXPECT_EQ(c.stats.spirit, 30);
  EXPECT_EQ(c.elements, (std::array<int16_t, 7>{10, 20, 30, 40, 50, 60, 7}));
  EXPECT_EQ(c.growth.max_hp_base, 5);
  EXPECT_EQ(c.growth.mgc, 1);
  EXPECT_EQ(c.equipment, (std::array<int16_t, 4>{11, 22, 33, 4}));
  EXPECT_EQ(c.class_slots[0].level, 2);
  EXPECT_EQ(c.class_slots[1].level, 1);
  EXPECT_EQ(c.look_weapon_kinds, (std::array<int16_t, 5>{7, 8, 9, 10, 11}));
  EXPECT_EQ(ClassData[2].hp_growth, 3);
  EXPECT_EQ(ClassData[2].hp_percent, 10);
  EXPECT_EQ(ClassChangeRule[1].class_no, (std::array<uint8_t, 6>{2, 5, 7, 0, 0, 0}));
  const TechniqueDataRecord& t = TechniqueData[4];
  EXPECT_STREQ(t.name.data(), platform::Utf8ToBig5("旋風").c_str());
  EXPECT_EQ(t.mp_cost, 6);
  EXPECT_EQ(t.effect_type, 4);
  EXPECT_EQ(t.sub_type, 2);
  EXPECT_EQ(t.area_radius, 1);
  EXPECT_EQ(t.view_shift, 2);
  EXPECT_EQ(t.weapon_kinds, 0x0102);
  EXPECT_EQ(t.attribute, 3);
  EXPECT_EQ(t.ability, 1);
  EXPECT_EQ(t.actor_anime, 1);
  EXPECT_EQ(t.shared_anime, 1);
  EXPECT_STREQ(t.description.data(), platform::Utf8ToBig5("說明").c_str());
  EXPECT_EQ(MagicLearnTable[1][3].flags, 1);
  EXPECT_EQ(MagicLearnTable[1][3].class_no, 2);
  EXPECT_EQ(MagicLearnTable[1][3].level, 1);
  EXPECT_EQ(TechLearnTable[1][9].class_no, 5);
  // StartWith has already loaded the tables once through InitPartyData. Loading again shows that
  // the result is 1 when the files are all present, and that a repeated load is allowed.
  EXPECT_EQ(InitPartyTables(), 1);
}

// StartWith is not called here, so the data folder has no party files. The 9 put into the class
// table beforehand shows that a failed load returns 0 without clearing what the table held.
TEST_F(PartyTest, MissingFilesKeepTheTablesAndAreReportedOnlyAsFailure) {
  ClassData[3].hp_growth = 9;
  EXPECT_EQ(InitPartyTables(), 0);
  EXPECT_EQ(ClassData[3].hp_growth, 9);
}

TEST_F(PartyTest, CountsPastATablesCapacityReadOnlyUpToTheCapacity) {
  // 30 class rows, each 38 bytes with its HP growth at byte 18: rows 0-24 are read, 25-29 are
  // not (the table holds 25).
  std::vector<uint8_t> file(4 + 30 * kClassDataBytes, 0);
  // The count is four bytes, little-endian, ahead of the rows; 30 fits in the first byte and the
  // others stay zero.
  file[0] = 30;
  for (size_t r = 0; r < 30; ++r) file[4 + r * kClassDataBytes + 18] = static_cast<uint8_t>(r + 1);
  ASSERT_TRUE(ReadClassFile(file));
  // Row r carries r + 1, so a row read from the wrong place shows up as a wrong number. Row 24
  // must hold 25; the values 26 to 30 lie past the table's end and must not be stored.
  for (size_t r = 0; r < ClassData.size(); ++r) EXPECT_EQ(ClassData[r].hp_growth, r + 1);

  // A count of 9 characters with a file one and a half records long: the first record is read,
  // the rest stays as it was.
  CharacterDefaults[1].class_no = 77;
  std::vector<uint8_t> chars(4 + kCharacterDefaultsBytes + kCharacterDefaultsBytes / 2, 0);
  chars[0] = 9;
  chars[4 + 18] = 5;
  // The 6 lies in the half record, at the place of its class number. If the partial record were
  // read, the 77 set above would turn into 6.
  chars[4 + kCharacterDefaultsBytes + 18] = 6;
  ASSERT_TRUE(ReadCharacterFile(chars));
  EXPECT_EQ(CharacterDefaults[0].class_no, 5);
  EXPECT_EQ(CharacterDefaults[1].class_no, 77);

  // A head that says 4 billion techniques but holds none.
  const std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0xFF};
  // The count alone does not make the file bad: the rows are limited by the bytes that follow,
  // here none, and the read still succeeds. A file of two bytes fails because it cannot hold the
  // four-byte count.
  EXPECT_TRUE(ReadTechniqueFile(huge));
  EXPECT_FALSE(ReadClassChangeFile(std::vector<uint8_t>{1, 0}));
}

TEST_F(PartyTest, ALearnFileOfFortyRowsLeavesTheOtherRowsOfEveryCharacter) {
  // Row 45 is filled in advance for all characters, since a file of 40 rows reaches only rows 0 to
  // 39 and has to leave it alone.
  for (auto& rows : MagicLearnTable) rows[45] = LearnRow{1, 9, 9};
  std::vector<uint8_t> file(4 + 8 * 40 * 3, 0);
  file[0] = 40;
  // A row is three bytes: flags, class, level. The file lays out 40 rows for one character, then
  // 40 for the next, so the class byte of member 2's last row is at 4 + (2 * 40 + 39) * 3 + 1 =
  // 362.
  for (size_t m = 0; m < 8; ++m) file[4 + (m * 40 + 39) * 3 + 1] = static_cast<uint8_t>(m + 1);
  ASSERT_TRUE(ReadMagicLearnFile(file));
  for (size_t m = 0; m < 8; ++m) {
    EXPECT_EQ(MagicLearnTable[m][39].class_no, m + 1);
    EXPECT_EQ(MagicLearnTable[m][45].class_no, 9);
  }
  // More rows than a character has: the extra rows of each block are stepped over.
  std::vector<uint8_t> wide(4 + 8 * 50 * 3, 0);
  wide[0] = 50;
  for (size_t m = 0; m < 8; ++m) {
    // Row 47 is the last one the table keeps and row 48 the first one dropped. The reader must
    // still move on by 50 rows a character: with a step of 48, member 1's row 47 would come from
    // its row 45 in the file, which is zero.
    wide[4 + (m * 50 + 47) * 3 + 1] = static_cast<uint8_t>(20 + m);
    wide[4 + (m * 50 + 48) * 3 + 1] = 99;
  }
  ASSERT_TRUE(ReadMagicLearnFile(wide));
  for (size_t m = 0; m < 8; ++m) EXPECT_EQ(MagicLearnTable[m][47].class_no, 20 + m);
}

TEST_F(PartyTest, JoiningAtLevelOneAddsTheClassGrowthOnceAndDrawsNothing) {
  StartWith(kOneCharacter);
  // The number drawn after the join equals the first number after the same seed, which holds only
  // if the join took none. Code that draws later in the same sequence depends on this.
  GameSrand(77);
  AddPartyMember(1, 1);
  const int32_t next = GameRand();
  GameSrand(77);
  EXPECT_EQ(GameRand(), next);

  const PartyMemberRecord& r = PartyMember[1];
  EXPECT_EQ(r.used, 1);
  EXPECT_EQ(r.field_slot, kOffMapFieldSlot);
  EXPECT_EQ(r.stats.level, 1);
  EXPECT_EQ(r.stats.exp, 0u);
  // Only the class row is added at level 1: 100 + 3 = 103. The character's own growth of 5 is left
  // for levels gained after the first.
  EXPECT_EQ(r.stats.max_hp_base, 103);
  EXPECT_EQ(r.stats.max_mp_base, 41);
  EXPECT_EQ(r.stats.str, 22);
  EXPECT_EQ(r.stats.dur, 16);
  EXPECT_EQ(r.stats.mgc, 13);
  EXPECT_EQ(r.stats.spirit, 30);
  // Class 2 is the current class (byte 1): 103 + 10 % = 113 HP; MP to the base.
  EXPECT_EQ(r.current_class, 1);
  // HP and MP are filled up to the maximum and the 10 and 5 of the data are not used. Ten percent
  // of 103 is cut to 10, which gives 113.
  EXPECT_EQ(r.stats.hp, 113);
  EXPECT_EQ(r.stats.mp, 41);
  EXPECT_EQ(r.special_weapon, 1);
  EXPECT_STREQ(r.name.data(), platform::Utf8ToBig5("測試員").c_str());
  EXPECT_EQ(r.equipment, (std::array<int16_t, 4>{11, 22, 33, 4}));
  // The six elements are stored a hundredfold in the record, while the seventh value is kept apart
  // and unscaled.
  EXPECT_EQ(r.elements, (std::array<int16_t, 6>{1000, 2000, 3000, 4000, 5000, 6000}));
  EXPECT_EQ(r.element7, 7);
  // The slots are put together from two files: the class numbers come from the change row, and the
  // levels from the character's own row.
  const std::array<uint8_t, 6> classes = {2, 5, 7, 0, 0, 0};
  const std::array<uint8_t, 6> levels = {2, 1, 0, 0, 0, 0};
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(r.class_slots[k].class_no, classes[k]);
    EXPECT_EQ(r.class_slots[k].level, levels[k]);
    EXPECT_EQ(r.class_slots[k].exp, 0);
  }
  // Class 2 at level 2 teaches rows whose level byte is below 2; row 5 is never taught by a
  // class level; class 5 at level 1 teaches row 6 and technique 9.
  EXPECT_TRUE(MagicLearnTable[1][3].flags & kLearned);
  EXPECT_FALSE(MagicLearnTable[1][4].flags & kLearned);
  EXPECT_FALSE(MagicLearnTable[1][5].flags & kLearned);
  EXPECT_TRUE(MagicLearnTable[1][6].flags & kLearned);
  EXPECT_TRUE(TechLearnTable[1][9].flags & kLearned);
  EXPECT_EQ(PartyRoster[0].used, 1u);
  EXPECT_EQ(PartyRoster[0].member, 1u);
  EXPECT_EQ(PartyRoster[0].field_slot, -1);
}

TEST_F(PartyTest, JoiningAtLevelFiveGrowsFourLevelsWithTwentyDraws) {
  StartWith(kOneCharacter);
  GameSrand(5);
  // The expected draws are taken first from the same seed, each turned into -1, 0 or 1. The number
  // after the twentieth is kept to prove that the join uses exactly 20.
  std::array<int32_t, 20> r{};
  for (int32_t& v : r) v = GameRand() % 3 - 1;
  const int32_t after = GameRand();
  GameSrand(5);
  AddPartyMember(1, 5);
  EXPECT_EQ(GameRand(), after);
  // Per level: HP 5 + 3, MP 2 + 1, STR 1 + 2, DUR 1 + 1, MGC 1 + 1, each with its draw.
  const std::array<int32_t, 5> base = {103, 41, 22, 16, 13};
  const std::array<int32_t, 5> step = {8, 3, 3, 2, 2};
  std::array<int32_t, 5> want = base;
  // The draws run level by level, and within a level in the order HP, MP, STR, DUR, MGC, so
  // changing that order changes the results for a given seed. HP ends at 103 + 4 * 8 = 135, give
  // or take 4.
  for (size_t level = 0; level < 4; ++level)
    for (size_t k = 0; k < 5; ++k) want[k] += step[k] + r[level * 5 + k];
  const UnitStats& s = PartyMember[1].stats;
  EXPECT_EQ(s.max_hp_base, want[0]);
  EXPECT_EQ(s.max_mp_base, want[1]);
  EXPECT_EQ(s.str, want[2]);
  EXPECT_EQ(s.dur, want[3]);
  EXPECT_EQ(s.mgc, want[4]);
  EXPECT_EQ(s.level, 5);
  EXPECT_EQ(s.exp, ExpTable[1][4]);
  // p = 75: h = 6, 16, 26, 40 for v = 1-4, S(1) = 6 + 7, so S = 13, 29, 55, 95 and T(4) = 192.
  EXPECT_EQ(s.exp, 192u);
}

TEST_F(PartyTest, LevelsAndMemberIdsOutsideTheirRangesAreClampedOrRefused) {
  StartWith(kOneCharacter);
  AddPartyMember(1, 150);
  EXPECT_EQ(PartyMember[1].stats.level, 99);
  EXPECT_EQ(PartyMember[1].stats.exp, ExpTable[1][98]);
  // Ids run from 0 to 7. The refused ids must not use up a roster entry either: member 1 holds
  // entry 0, and entry 1 has to be free still.
  AddPartyMember(8, 1);
  AddPartyMember(-2, 1);
  EXPECT_EQ(PartyRoster[1].used, 0u);
  AddPartyMember(2, 0);
  EXPECT_EQ(PartyMember[2].stats.level, 1);
}

TEST_F(PartyTest, AFullRosterTakesNoOneAndTouchesNoRecord) {
  StartWith(kOneCharacter);
  // Eight joins fill the roster while leaving member 1 out, with member 0 joining a second time in
  // that place. Member 1's record is thus unused when the ninth join is tried.
  for (int32_t m = 0; m < 8; ++m) AddPartyMember(m == 1 ? 0 : m, 3);
  // The 42 is a marker: a join that prepared the record before looking for a free entry would
  // overwrite it with level 10.
  PartyMember[1].stats.level = 42;
  AddPartyMember(1, 10);
  EXPECT_EQ(PartyMember[1].stats.level, 42);
  EXPECT_EQ(PartyMember[1].used, 0);
}

TEST_F(PartyTest, RejoiningWithLevelMinusOneKeepsTheRecordButNotTheExperience) {
  StartWith(kOneCharacter);
  AddPartyMember(1, 7);
  PartyMember[1].conditions.w[3] = 0x00800000;  // poisoned
  // The copy is taken after the condition is set but before the action and fine position, since
  // those two are expected to be reset on joining, not kept.
  const PartyMemberRecord before = PartyMember[1];
  PartyMember[1].action = 26;
  PartyMember[1].fine_x = 5;
  InitPartyData();
  EXPECT_EQ(PartyMember[1].used, 0);
  // A level of -1 means the record is taken as it stands instead of being built from the data
  // again. It relies on InitPartyData having cleared the used mark but not the stats.
  AddPartyMember(1, -1);
  const PartyMemberRecord& r = PartyMember[1];
  EXPECT_EQ(r.used, 1);
  EXPECT_EQ(r.stats.level, 7);
  EXPECT_EQ(r.stats.exp, 0u);
  EXPECT_EQ(r.stats.str, before.stats.str);
  EXPECT_EQ(r.conditions.w[3], 0x00800000u);
  EXPECT_EQ(r.name, before.name);
  EXPECT_EQ(r.action, 0);
  EXPECT_EQ(r.fine_x, 0);
}

TEST_F(PartyTest, GrowthStopsAtTheCapsAndANegativeStatStaysNegative) {
  StartWith(R"(
char 0
  start_class 1
  max_hp 990
  str 995
  dur -40
  growth_hp 20
  growth_str 20
  growth_dur -30
)");
  AddPartyMember(0, 3);
  EXPECT_EQ(PartyMember[0].stats.max_hp_base, 999);
  EXPECT_EQ(PartyMember[0].stats.str, 999);
  // Two levels take 2 * 30 from -40, giving -100, and the two draws can add at most 2. The result
  // is -98 or lower, below the bound of -97, so no floor at zero was applied.
  EXPECT_LT(PartyMember[0].stats.dur, -40 - 2 * 30 + 3);
}

TEST_F(PartyTest, AStartingClassOutsideTheTableGivesNoClassGrowth) {
  StartWith(R"(
char 0
  start_class 40
  max_hp 50
  str 10
class 0
  hp_growth 7
)");
  // Class 0 has a growth of 7 on purpose: if class 40 fell back to row 0, the maximum HP would be
  // 57 instead of 50.
  AddPartyMember(0, 1);
  EXPECT_EQ(PartyMember[0].stats.max_hp_base, 50);
  EXPECT_EQ(PartyMember[0].stats.str, 10);
  EXPECT_EQ(PartyMember[0].stats.hp, 50);
}

TEST_F(PartyTest, ANameFillingTheDataFieldIsCutOnAWholeCharacter) {
  // "A" then eight Big5 characters: 17 bytes with no room for the end mark in 17.
  const std::string eight = platform::Utf8ToBig5("一二三四五六七八");
  ASSERT_EQ(eight.size(), 16u);
  // The record is built by hand because the source writer refuses names longer than 16 bytes.
  CharacterDefaultsRecord row;
  row.name.fill(0);
  row.name[0] = 'A';
  std::copy(eight.begin(), eight.end(), row.name.begin() + 1);
  row.class_no = 1;
  std::vector<uint8_t> file(4 + kCharacterDefaultsBytes, 0);
  file[0] = 1;
  StoreCharacterDefaults(row, std::span<uint8_t, kCharacterDefaultsBytes>(file.data() + 4, kCharacterDefaultsBytes));
  ASSERT_TRUE(ReadCharacterFile(file));
  AddPartyMember(0, 1);
  // The member's name has room for 16 bytes and the end mark. "A" and seven characters take 15;
  // the eighth would have only its first byte kept, so it is dropped whole.
  const std::string want = "A" + eight.substr(0, 14);
  EXPECT_STREQ(PartyMember[0].name.data(), want.c_str());
  EXPECT_STREQ(GetCharacterName(0), want.c_str());

  std::array<char, 17> out{};
  const std::array<char, 5> plain = {'a', 'b', 'c', 0, 'x'};
  // The copy ends at the zero, so the x behind it is not taken over. The same output array is used
  // again below, where the shorter name must replace "abc" completely.
  CopyBig5Name(out, plain);
  EXPECT_STREQ(out.data(), "abc");
  // A lead byte at the very end of the data has no trail byte: it is left out.
  const std::array<char, 3> cut = {'a', static_cast<char>(0xA4), 0};
  CopyBig5Name(out, cut);
  EXPECT_STREQ(out.data(), "a");
}

TEST_F(PartyTest, TheWriterRoundTripsItsOwnFilesAndTheDemoSource) {
  std::ifstream in(std::string(VOSTRIM_SOURCE_DIR) + "/demo/party.txt", std::ios::binary);
  const std::string demo{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // An empty source builds without an error, so a demo file that could not be opened would pass
  // the round trip unnoticed but for this check.
  ASSERT_FALSE(demo.empty());
  for (const std::string& source : {demo, std::string(kOneCharacter)}) {
    PartyFiles first, second;
    std::string text, error;
    ASSERT_TRUE(BuildPartyFiles(source, &first, &error)) << error;
    ASSERT_TRUE(DisassemblePartyFiles(first, &text, &error)) << error;
    ASSERT_TRUE(BuildPartyFiles(text, &second, &error)) << error << "\n" << text;
    // The bytes are compared and not the two texts, because the disassembled text need not be laid
    // out like the source it came from.
    for (size_t f = 0; f < kPartyFileCount; ++f) EXPECT_EQ(first.bytes[f], second.bytes[f]) << f;
  }
}

TEST_F(PartyTest, TheDemoNamesEightCharactersWithTheirClasses) {
  std::ifstream in(std::string(VOSTRIM_SOURCE_DIR) + "/demo/party.txt", std::ios::binary);
  StartWith(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  for (int32_t m = 0; m < 8; ++m) {
    EXPECT_GT(std::strlen(GetCharacterName(m)), 0u) << m;
    const int16_t cls = CharacterDefaults[static_cast<size_t>(m)].class_no;
    // The starting class and the change row come from different files. A joined record takes its
    // class slots from the change row, so the first class there has to match the starting class.
    EXPECT_EQ(ClassChangeRule[static_cast<size_t>(m)].class_no[0], cls) << m;
    AddPartyMember(m, 1);
    EXPECT_GT(PartyMember[static_cast<size_t>(m)].stats.hp, 0) << m;
  }
}

TEST(PartyWriter, ErrorsNameTheLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  // Line numbers count from 1. The count error names no line: char 3 needs a count of at least 4.
  // 70000 does not fit the 16 bits of an HP field, and nine characters are 18 bytes in Big5.
  const Case cases[] = {
      {"char 0\n  nosuch 1\n", "line 2: no field 'nosuch' in a char"},
      {"  hp 1\n", "line 1: a field line 'hp' outside a record"},
      {"char 0\n  hp 70000\n", "line 2: bad hp '70000'"},
      {"char 0\n  name \"一二三四五六七八九\"\n", "line 2: name is longer than 16 bytes"},
      {"char 0\n  elements 1 2\n", "line 2: elements takes 7 numbers"},
      {"char 3\ncount char 2\n", "count of char is below a record written"},
      {"magic 8 0 1 1 1\n", "line 1: bad member '8'"},
      {"char 1\nchar 1\n", "line 2: char 1 is written twice"},
  };
  for (const Case& c : cases) {
    PartyFiles files;
    std::string error;
    EXPECT_FALSE(BuildPartyFiles(c.source, &files, &error)) << c.source;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
