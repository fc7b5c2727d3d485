// The spell table and the magic rules: loading the two files, the menus' queries, the magic
// damage formula with its elemental term, and elemental growth after a cast.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "magic/casting.h"
#include "magic/spell_data.h"
#include "monsters/monster_data.h"
#include "party/conditions.h"
#include "party/items.h"
#include "party/party_member.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/harness.h"
#include "tools/lib/item_writer.h"
#include "tools/lib/le_bytes.h"
#include "tools/lib/magic_writer.h"

namespace {

constexpr const char* kSpells = R"(
spell 0 火球
  cost 4
  row 1
  category 1
  target 2
  text 向前方射出火球。
spell 1 治癒
  cost -3
  row 2
  category 2
  target 5
spell 2 空白
attr 1 7 100 -2000 0 0 0 30 7
attr 2 0 -1 -1 -1 -1 -1 -1 0
)";

std::vector<uint8_t> CountThen(uint32_t count, size_t records, size_t record_bytes) {
  std::vector<uint8_t> file(4 + records * record_bytes, 0);
  for (int i = 0; i < 4; ++i) file[static_cast<size_t>(i)] = static_cast<uint8_t>(count >> (8 * i));
  // A spell record's cost is its number.
  if (record_bytes > 18)
    for (size_t r = 0; r < records; ++r) file[4 + r * record_bytes + 18] = static_cast<uint8_t>(r);
  return file;
}

class SpellDataTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    HeadlessTest::TearDown();
  }
  static void Reset() {
    ClearPartyMembers();
    PartyRoster.fill({0, 0xFFFFFFFFu, -1});
    FieldParty.fill({0, 0xFFFFFFFFu, 0xFFFFFFFFu});
    for (auto& rows : MagicLearnTable) rows.fill({});
    MonsterUnit.fill({});
    MonsterRecord.fill({});
    MagicData.fill({});
    MagicCount = 0;
    MgcAttr.fill({});
    MgcAttrCount = 0;
    MagicCast = {};
    ParseItemTable(std::vector<uint8_t>(4, 0));
    SetGameState(kStateDungeon);
  }
  void WriteSpells(const char* source) {
    std::string error;
    ASSERT_TRUE(WriteMagicFiles(data_ / "DAT", source, &error)) << error;
  }
  // Roster slot `slot` holds member m, standing on field slot `slot`.
  static PartyMemberRecord& Member(int32_t slot, int32_t m, int16_t mgc) {
    PartyRoster[static_cast<size_t>(slot)] = {1, static_cast<uint32_t>(m), slot};
    FieldParty[static_cast<size_t>(slot)] = {1, static_cast<uint32_t>(m), static_cast<uint32_t>(slot)};
    PartyMemberRecord& r = PartyMember[static_cast<size_t>(m)];
    r.used = 1;
    r.stats.level = 1;
    r.stats.mgc = mgc;
    return r;
  }
  // Monster i of type slot s with the six element bytes as stored.
  static MonsterUnitRecord& Monster(int32_t i, uint32_t s, int16_t mgc, std::array<uint8_t, 6> bytes) {
    MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(i)];
    u.active = 1;
    u.type_slot = s;
    u.stats.mgc = mgc;
    MonsterRecord[s].element_bytes = bytes;
    return u;
  }
  static void GiveArmour(PartyMemberRecord& r, int32_t armour_cut, int32_t accessory_cut) {
    const std::string source = "item 1 甲\n  kind 19\n  critical " + std::to_string(armour_cut) +
                               "\nitem 2 環\n  kind 21\n  critical " +
                               std::to_string(accessory_cut) + "\n";
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(BuildItemFile(source, &file, &error)) << error;
    ASSERT_TRUE(ParseItemTable(file));
    r.equipment[kEquipArmour] = 1;
    r.equipment[kEquipAccessory] = accessory_cut ? 2 : 0;
  }
};

TEST_F(SpellDataTest, LoadsBothFilesAndAnswersTheMenusQueries) {
  WriteSpells(kSpells);
  EXPECT_EQ(LoadMagicData(), 1);
  ASSERT_EQ(GetMagicCount(), 3);
  char name[18];
  GetMagicName(0, name);
  EXPECT_EQ(std::string(name), platform::Utf8ToBig5("火球"));
  EXPECT_EQ(GetMagicCost(0), 4);
  EXPECT_EQ(GetMagicCost(1), -3);  // sign-extended
  EXPECT_EQ(GetMagicCategory(1), kMagicCategorySupport);
  EXPECT_EQ(GetMagicTargetType(0), 2);
  EXPECT_EQ(MagicData[0].attr_row, 1);
  EXPECT_EQ(std::string(MagicData[0].description.data()), platform::Utf8ToBig5("向前方射出火球。"));
  ASSERT_EQ(MgcAttrCount, 2);
  EXPECT_EQ(MgcAttr[0].value[1], 100);
  EXPECT_EQ(MgcAttr[0].value[2], -2000);
  // Spells outside the table answer nothing.
  GetMagicName(3, name);
  EXPECT_EQ(name[0], '\0');
  EXPECT_EQ(GetMagicCost(-1), 0);
  EXPECT_EQ(GetMagicCategory(64), 0);
}

TEST_F(SpellDataTest, MissingFilesLeaveTheTablesAsTheyWere) {
  WriteSpells(kSpells);
  ASSERT_EQ(LoadMagicData(), 1);
  std::filesystem::remove(data_ / "DAT" / "Magic.dat");
  std::filesystem::remove(data_ / "DAT" / "MgcAttr.dat");
  EXPECT_EQ(LoadMagicData(), 0);
  EXPECT_EQ(GetMagicCount(), 3);
  EXPECT_EQ(MgcAttrCount, 2);
  // The game starts without them: the count stays 0.
  Reset();
  EXPECT_EQ(InitMagic(), 0);  // no grpdata.pac either
  EXPECT_EQ(GetMagicCount(), 0);
}

TEST_F(SpellDataTest, CountsAreReadUpToTheTablesRoomAndTheWholeRecordsPresent) {
  struct Case {
    uint32_t declared;
    size_t present;
    int32_t kept;
  };
  for (const Case& c : {Case{100, 70, 64}, Case{10, 4, 4}, Case{3, 9, 3}, Case{0, 2, 0}}) {
    std::vector<uint8_t> file = CountThen(c.declared, c.present, kMagicRecordBytes);
    file.push_back(0xAA);  // a partial record is never read
    ASSERT_TRUE(ParseMagicFile(file));
    EXPECT_EQ(MagicCount, c.kept) << c.declared << " " << c.present;
    if (c.kept > 0) {
      EXPECT_EQ(GetMagicCost(c.kept - 1), c.kept - 1);
    }
  }
  for (const Case& c : {Case{20, 12, 8}, Case{5, 3, 3}}) {
    ASSERT_TRUE(ParseMgcAttrFile(CountThen(c.declared, c.present, kMgcAttrRowBytes)));
    EXPECT_EQ(MgcAttrCount, c.kept);
  }
  // Read from the data folder: a file longer than the table's room still gives its first 64.
  std::vector<uint8_t> big = CountThen(70, 70, kMagicRecordBytes);
  std::filesystem::create_directories(data_ / "DAT");
  ASSERT_TRUE(platform::WriteFileAtomic(data_ / "DAT" / "MAGIC.DAT", big.data(), big.size()));
  MagicCount = 0;
  EXPECT_EQ(LoadMagicData(), 1);
  EXPECT_EQ(MagicCount, 64);
  EXPECT_EQ(GetMagicCost(63), 63);
  MagicCount = 7;
  EXPECT_FALSE(ParseMagicFile(std::vector<uint8_t>{1, 0, 0}));
  EXPECT_EQ(MagicCount, 7);
}

TEST_F(SpellDataTest, TextsEndInsideTheirFieldsWhateverTheFileHolds) {
  std::vector<uint8_t> file = CountThen(1, 1, kMagicRecordBytes);
  std::memset(file.data() + 4, 'A', kMagicRecordBytes);
  ASSERT_TRUE(ParseMagicFile(file));
  char name[18];
  GetMagicName(0, name);
  EXPECT_EQ(std::string(name), std::string(17, 'A'));
  EXPECT_EQ(std::strlen(MagicData[0].description.data()), 130u);
}

TEST_F(SpellDataTest, CountLearnedMagicSkipsAttackSpellsOnlyInFieldModeWhenAsked) {
  WriteSpells(kSpells);
  ASSERT_EQ(LoadMagicData(), 1);
  Member(0, 4, 0);
  MagicLearnTable[4][0].flags = kLearned;           // attack
  MagicLearnTable[4][1].flags = kLearned | 1;       // support
  MagicLearnTable[4][2].flags = kLearnable;         // not learned
  MagicLearnTable[4][3].flags = kLearned;           // past the spell count
  EXPECT_EQ(CountLearnedMagic(0, 0), 2);
  EXPECT_EQ(CountLearnedMagic(-1, 1), 2);  // not in field mode
  SetGameState(kStateField);
  EXPECT_EQ(CountLearnedMagic(-1, 1), 1);
  EXPECT_EQ(CountLearnedMagic(-1, 0), 2);
  EXPECT_EQ(CountLearnedMagic(1, 0), 0);  // nobody there
  EXPECT_EQ(CountLearnedMagic(7, 0), 0);
}

TEST_F(SpellDataTest, ElementMagicLevel) {
  PartyMemberRecord& r = Member(0, 1, 0);
  r.elements = {4999, 5000, 7999, 8000, 10000, 123};
  // Monster bytes as stored: element 2 reads byte 4 and element 4 reads byte 2.
  Monster(0, 1, 0, {1, 6, 3, 0, 4, 2});
  struct Case {
    int32_t side, who, spell, expected;
  };
  const Case cases[] = {
      {0, 0, 0, 4999},  {0, 0, 2, 4999},  {0, 0, 3, 5000},    {0, 0, 6, 7999},
      {0, 0, 9, 8000},  {0, 0, 14, 10000}, {0, 0, 17, 123},   {0, 0, 18, 0},
      {0, 0, 37, 0},    {0, 5, 0, 0},      {1, 0, 0, 0},      {1, 0, 3, 10000},
      {1, 0, 6, 6000},  {1, 0, 9, -2000},  {1, 0, 12, 4000},  {1, 0, 17, 2000},
      {1, 0, 18, -2000}, {1, 0, 40, -2000}, {1, 32, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetElementMagicLevel(c.side, c.who, c.spell), c.expected)
        << c.side << " " << c.who << " " << c.spell;
  SetUnitCondition(kSideMember, 1, kCondPossessed, 1, 0);
  SetUnitCondition(kSideMonster, 0, kCondPossessed, 1, 0);
  EXPECT_EQ(GetElementMagicLevel(0, 0, 0), 2499);
  EXPECT_EQ(GetElementMagicLevel(0, 0, 3), 2500);
  EXPECT_EQ(GetElementMagicLevel(1, 0, 9), -1000);
  EXPECT_EQ(GetElementMagicLevel(1, 0, 6), 3000);
}

// Seed 1 gives the draws 41, 18467, 6334, ...
struct DamageCase {
  const char* what;
  int32_t mode;
  int32_t spell;
  int32_t expected;
  int32_t draws;  // numbers drawn by the spread
};

class MagicDamageTest : public SpellDataTest {
 protected:
  void SetUp() override {
    SpellDataTest::SetUp();
    // Roster slot 0: member 2 with MGC 300 and fire 5000; roster slot 1: member 3 with MGC 400.
    Member(0, 2, 300).elements = {5000, 0, 0, 0, 0, 0};
    Member(1, 3, 400);
    // Monster 0: MGC 500, all bytes neutral (1).
    Monster(0, 0, 500, {1, 1, 1, 1, 1, 1});
  }
  // Runs a case from seed 1 and checks how many numbers it drew.
  void Check(const DamageCase& c, int32_t caster, int32_t target) {
    GameSrand(1);
    EXPECT_EQ(CalcMagicDamage(c.mode, caster, c.spell, target), c.expected) << c.what;
    const int32_t next[] = {41, 18467, 6334};
    EXPECT_EQ(GameRand(), next[c.draws]) << c.what;
  }
};

TEST_F(MagicDamageTest, PlainCastsOfEachMode) {
  // Mode 0: F = 5000/200 + 100 = 125, B = 300 x 125 / 300 = 125; draw 41: 125 + 41/4 - 15 = 120
  // passes; draw 18467: 18467 mod 125 = 92, 125 + 23 - 15 = 133.
  Check({"member on monster", 0, 0, 133, 2}, 0, 0);
  // Mode 1: B = 500 x 100 / 500 = 100; 18467 mod 100 = 67: 100 + 16 - 12 = 104.
  Check({"monster on member", 1, 3, 104, 2}, 0, 1);
  // Mode 2: B = 400 x 100 / 400 = 100 (spell 3, neither has water) -> 104.
  Check({"member on member", 2, 3, 104, 2}, 1, 1);
  // Mode 3: B = 500 x 100 / 400 = 125; 92/4 = 23: 125 + 23 - 15 = 133.
  Check({"monster on monster", 3, 0, 133, 2}, 0, 0);
  // Spells 18 on: the member has no element (0), the monster counts as byte 0 (-2000):
  // F = 2000/200 + 100 = 110, B = 110; 18467 mod 110 = 97: 110 + 24 - 13 = 121.
  Check({"no element", 0, 20, 121, 2}, 0, 0);
}

TEST_F(MagicDamageTest, ArmourReductionsInTheModesThatHitAMember) {
  GiveArmour(PartyMember[3], 20, 0);
  // 104 x 80 / 100 = 83.
  Check({"20 % armour", 1, 3, 83, 2}, 0, 1);
  Check({"20 % armour, member caster", 2, 3, 83, 2}, 1, 1);
  GiveArmour(PartyMember[3], 60, 40);
  Check({"100 % in all", 1, 3, 0, 2}, 0, 1);
  GiveArmour(PartyMember[3], 60, 60);
  Check({"above 100 % stops at no damage", 1, 3, 0, 2}, 0, 1);
}

TEST_F(MagicDamageTest, WeakCastGivesOneAfterASingleDraw) {
  PartyMember[2].stats.mgc = 0;
  // B = 0 is raised to 1: 1 + (41 mod 1)/4 - 1/8 = 1 is not above 1.
  Check({"no magic", 0, 0, 1, 1}, 0, 0);
  PartyMember[2].stats.mgc = 2;
  // B = 2 x 125 / 300 = 0 -> 1.
  Check({"tiny magic", 0, 0, 1, 1}, 0, 0);
}

TEST_F(MagicDamageTest, ElementalFactorBounds) {
  PartyMember[2].elements[0] = 10000;
  // F = 150, B = 150; 41 mod 150 = 41: 150 + 10 - 18 passes; 18467 mod 150 = 17: 150 + 4 - 18.
  Check({"factor 150", 0, 0, 136, 2}, 0, 0);
  PartyMember[2].elements[0] = 0;
  MonsterRecord[0].element_bytes[0] = 6;
  // F = -10000/200 + 100 = 50, B = 50; 18467 mod 50 = 17: 50 + 4 - 6 = 48.
  Check({"factor 50", 0, 0, 48, 2}, 0, 0);
}

TEST_F(MagicDamageTest, StanceFlagsAndConditions) {
  SetUnitCondition(kSideMember, 2, kCondStanceFlags, -1, kStanceMagicDouble);
  Check({"caster's stance 2 doubles", 0, 0, 266, 2}, 0, 0);
  SetUnitCondition(kSideMonster, 0, kCondStanceFlags, -1, kStanceIronWall);
  Check({"target's stance 4 after the doubling", 0, 0, 0, 2}, 0, 0);
  SetUnitCondition(kSideMember, 2, kCondStanceFlags, -1, 0);
  SetUnitCondition(kSideMonster, 0, kCondStanceFlags, -1, 0);

  SetUnitCondition(kSideMember, 0, kCondPartyMagicHalved, 0, 2);
  Check({"party-wide 31 halves a member's cast", 0, 0, 66, 2}, 0, 0);
  // Not a monster's: mode 1 stays 104.
  Check({"party-wide 31 spares a monster's cast", 1, 3, 104, 2}, 0, 1);
  SetUnitCondition(kSideMember, 0, kCondPartyMagicHalved, 0, 0);

  SetUnitCondition(kSideMember, 0, kCondPartyAttributesHalved, 0, 2);
  // Ec = 2500: F = 112, B = 112; 41: 112 + 10 - 14 passes; 18467 mod 112 = 99: 112 + 24 - 14.
  Check({"party-wide 32 halves both elements", 0, 0, 122, 2}, 0, 0);
  SetUnitCondition(kSideMember, 0, kCondPartyAttributesHalved, 0, 0);

  SetUnitCondition(kSideMember, 2, kCondPossessed, 1, 0);
  // M = 150, Ec = 2500: F = 112, B = 56; 41: 56 + 10 - 7 passes; 18467 mod 56 = 43: 56 + 10 - 7.
  Check({"possessed caster", 0, 0, 59, 2}, 0, 0);
  SetUnitCondition(kSideMember, 2, kCondPossessed, 0, 0);

  // Magic power down (the modifier's bit value 16): M = 240, B = 100 -> 104.
  SetUnitCondition(kSideMember, 2, kCondMagicMod, 1, 3);
  Check({"magic power down", 0, 0, 104, 2}, 0, 0);
  // Up: M = 360, B = 150 -> 136 (as the factor-150 case).
  SetUnitCondition(kSideMember, 2, kCondMagicMod, 0, 3);
  Check({"magic power up", 0, 0, 136, 2}, 0, 0);
}

TEST_F(MagicDamageTest, ConditionThirteenReturnsTheCastsCostToAMemberTarget) {
  MagicCount = 4;
  MagicData[3].cost = 5;
  PartyMember[3].stats.mp = 10;
  PartyMember[3].stats.max_mp_base = 100;
  SetUnitCondition(kSideMember, 3, 13, 1, 0);
  SetUnitCondition(kSideMonster, 0, 13, 1, 0);
  MagicCast.spell = 3;
  Check({"monster on member", 1, 3, 104, 2}, 0, 1);
  EXPECT_EQ(PartyMember[3].stats.mp, 15);
  // Member 3 (MGC 400) on the monster: B = 400 x 100 / 300 = 133; 18467 mod 133 = 113:
  // 133 + 28 - 16 = 145.
  Check({"member on monster", 0, 3, 145, 2}, 1, 0);
  EXPECT_EQ(PartyMember[3].stats.mp, 15);  // the caster is no target; a monster gains nothing
  // Spell 0 as the cast's spell returns nothing.
  MagicCast.spell = 0;
  MagicData[0].cost = 7;
  Check({"spell 0", 1, 3, 104, 2}, 0, 1);
  EXPECT_EQ(PartyMember[3].stats.mp, 15);
}

TEST_F(MagicDamageTest, TechniqueNumbersAndBadModes) {
  // Technique 112 (bit 15): M = 450, no element: Et = -2000, F = 110, B = 165;
  // 41 mod 165 = 41: 165 + 10 - 20 passes; 18467 mod 165 = 152: 165 + 38 - 20 = 183.
  Check({"technique 112", 0, 0x8000 | 112, 183, 2}, 0, 0);
  GameSrand(1);
  EXPECT_EQ(GetMagicDamage(0, 0, 0x8000 | 112, 0), 183);  // the techniques' entry
  Check({"mode 4", 4, 0, 0, 0}, 0, 0);
  Check({"mode -1", -1, 0, 0, 0}, 0, 0);
}

TEST(ApplyMagicAttrGrowth, AddsFiveTimesTheRowClampedToTheElementRange) {
  MgcAttrCount = 2;
  MgcAttr[0].value = {7, 100, -2000, 0, 3000, -1, 30, 7};
  PartyMemberRecord r;
  r.used = 1;
  r.elements = {9700, 5000, 10, 0, 5, 9990};
  ApplyMagicAttrGrowth(&r, 0);
  EXPECT_EQ(r.elements, (std::array<int16_t, 6>{10000, 0, 10, 10000, 0, 10000}));
  // Row number 0 (none) reaches here as -1; rows past those read change nothing; nor does a
  // record that does not exist.
  r.elements = {1, 2, 3, 4, 5, 6};
  ApplyMagicAttrGrowth(&r, -1);
  ApplyMagicAttrGrowth(&r, 2);
  ApplyMagicAttrGrowth(&r, 8);
  r.used = 0;
  ApplyMagicAttrGrowth(&r, 0);
  EXPECT_EQ(r.elements, (std::array<int16_t, 6>{1, 2, 3, 4, 5, 6}));
  MgcAttrCount = 0;
  MgcAttr.fill({});
}

}  // namespace

namespace {

TEST(MagicWriter, RefusesBadSourcesWithTheirLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"spell 64 x\n", "line 1: bad spell number"},
      {"# c\ncost 3\n", "line 2: 'cost' before any spell"},
      {"spell 0 一二三四五六七八九\n", "line 1: name longer than 17 Big5 bytes"},
      {"spell 0 a\n  cost 40000\n", "line 2: bad cost"},
      {"attr 9 0 0 0 0 0 0 0 0\n", "line 1: bad row number"},
      {"attr 1 0 0 0 0 0 0 0\n", "line 1: bad row value"},
      {"attr 1 0 0 0 0 0 0 0 0 0\n", "line 1: more than eight row values"},
      {"spell 0 a\n  colour 3\n", "line 2: unknown statement 'colour'"},
  };
  for (const Case& c : cases) {
    MagicFiles files;
    std::string error;
    EXPECT_FALSE(BuildMagicFiles(c.source, &files, &error)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
  }
}

TEST(MagicWriter, LaysOutTheRecordAtItsOffsets) {
  MagicFiles files;
  std::string error;
  ASSERT_TRUE(BuildMagicFiles("spell 1 a\n  cost -2\n  row 3\n  category 2\n  target 7\n"
                              "  text b\nattr 2 1 2 3 4 5 6 7 -8\n",
                              &files, &error))
      << error;
  ASSERT_EQ(files.magic.size(), 4u + 2 * 168);
  const uint8_t* r = files.magic.data() + 4 + 168;
  EXPECT_EQ(files.magic[0], 2);
  EXPECT_EQ(r[0], 'a');
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(r[18], 0xFE);
  EXPECT_EQ(r[19], 0xFF);
  EXPECT_EQ(r[20], 3);
  EXPECT_EQ(r[24], 2);
  EXPECT_EQ(r[28], 7);
  EXPECT_EQ(r[37], 'b');
  ASSERT_EQ(files.mgc_attr.size(), 4u + 2 * 16);
  EXPECT_EQ(files.mgc_attr[0], 2);
  EXPECT_EQ(files.mgc_attr[4 + 16 + 2], 2);     // row 2, value 1
  EXPECT_EQ(files.mgc_attr[4 + 16 + 14], 0xF8);  // row 2, value 7 = -8
  EXPECT_EQ(files.mgc_attr[4 + 16 + 15], 0xFF);
}

}  // namespace
