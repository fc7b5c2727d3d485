// The party's data files read from records typed in byte by byte at the offsets of their tables
// (not built by the project's writers): "DAT\Char.dat", "DAT\Class.dat", "DAT\ClssChng.dat",
// "DAT\Tech.dat", "DAT\MgcLarn.dat", "DAT\TechLarn.dat" and "DAT\item.dat".
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "party/items.h"
#include "party/party_member.h"
#include "tests/support/record_bytes.h"

namespace {

using testing_support::CountedFile;
using testing_support::RecordBytes;

// Hands the party's file readers records whose bytes are set one offset at a time, so that a wrong
// offset, width or sign shows up as a wrong field. RecordBytes places the values, CountedFile
// joins the records into a file image, a reader fills a global table from it, and the test
// compares that table field by field. The learn files are put together by hand instead. The tables
// outlive a test, so TearDown empties them.
class DataFileLayoutTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CharacterDefaults.fill({});
    ClassData.fill({});
    ClassChangeRule.fill({});
    TechniqueData.fill({});
    for (auto& rows : MagicLearnTable) rows.fill({});
    for (auto& rows : TechLearnTable) rows.fill({});
    // Parses a file with a count of 0 and no records, in place of the fill that the tables above
    // get.
    ParseItemTable(CountedFile(0, {}));
  }
};

TEST_F(DataFileLayoutTest, ACharacterRow) {
  RecordBytes r(164);
  r.Text(0, "Ab").I16(18, 7).U8(20, 1);
  // Level-1 stats at 24: level, experience, gold, HP, max-HP base, MP, max-MP base, the three
  // bonuses, STR, DUR, MGC, spirit.
  r.U8(24 + 0, 1).U32(24 + 4, 0x01020304).U32(24 + 8, 77).U16(24 + 12, 123).U16(24 + 14, 456);
  r.U16(24 + 16, 78).U16(24 + 18, 89).I16(24 + 20, -5).I16(24 + 22, 6).I16(24 + 24, 7);
  // A spirit of 150 needs an unsigned byte: read as signed it would come out as 150 - 256 = -106.
  r.I16(24 + 26, 111).I16(24 + 28, 222).I16(24 + 30, 333).U8(24 + 34, 150);
  for (int k = 0; k < 7; ++k) r.I16(64 + 2 * k, 3 + k);
  r.U16(94, 12).U16(98, 4).I16(106, 3).I16(108, -2).I16(110, 5);  // the growth that is read
  r.I16(120, 30).I16(122, 40).I16(124, 50).I16(126, 3);
  // Each class slot takes four bytes with its level in the second, so slot 0 has it at byte 129
  // and slot 5 at 128 + 20 + 1 = 149.
  for (int k = 0; k < 6; ++k) r.U8(128 + 4 * k + 1, k + 1);  // the class levels
  for (int k = 0; k < 5; ++k) r.I16(152 + 2 * k, 6 + k);
  // The blank record in front puts the filled one in row 1, which also checks the 164-byte step
  // from row to row. Row 0 must then stay empty, as the last line of the test confirms.
  ASSERT_TRUE(ReadCharacterFile(CountedFile(2, {RecordBytes(164).bytes(), r.bytes()})));
  const CharacterDefaultsRecord& c = CharacterDefaults[1];
  EXPECT_STREQ(c.name.data(), "Ab");
  EXPECT_EQ(c.class_no, 7);
  EXPECT_EQ(c.special_weapon, 1);
  EXPECT_EQ(c.stats.level, 1);
  EXPECT_EQ(c.stats.exp, 0x01020304u);
  EXPECT_EQ(c.stats.gold, 77u);
  EXPECT_EQ(c.stats.hp, 123);
  EXPECT_EQ(c.stats.max_hp_base, 456);
  EXPECT_EQ(c.stats.mp, 78);
  EXPECT_EQ(c.stats.max_mp_base, 89);
  EXPECT_EQ(c.stats.str_bonus, -5);
  EXPECT_EQ(c.stats.dur_bonus, 6);
  EXPECT_EQ(c.stats.mgc_bonus, 7);
  EXPECT_EQ(c.stats.str, 111);
  EXPECT_EQ(c.stats.dur, 222);
  EXPECT_EQ(c.stats.mgc, 333);
  EXPECT_EQ(c.stats.spirit, 150);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(c.elements[static_cast<size_t>(k)], 3 + k) << k;
  EXPECT_EQ(c.growth.max_hp_base, 12);
  EXPECT_EQ(c.growth.max_mp_base, 4);
  EXPECT_EQ(c.growth.str, 3);
  EXPECT_EQ(c.growth.dur, -2);
  EXPECT_EQ(c.growth.mgc, 5);
  EXPECT_EQ(c.equipment, (std::array<int16_t, 4>{30, 40, 50, 3}));
  for (int k = 0; k < 6; ++k) EXPECT_EQ(c.class_slots[static_cast<size_t>(k)].level, k + 1) << k;
  EXPECT_EQ(c.look_weapon_kinds, (std::array<int16_t, 5>{6, 7, 8, 9, 10}));
  EXPECT_EQ(CharacterDefaults[0].class_no, 0);
}

TEST_F(DataFileLayoutTest, AClassRowAndAClassChangeRow) {
  RecordBytes c(38);
  c.I16(18, 11).I16(20, 12).I16(22, 13).I16(24, 14).I16(26, 15);
  c.I16(28, 21).I16(30, 22).I16(32, 23).I16(34, -24).I16(36, 25);
  // Two blank records come first, so the filled one starts 2 x 38 = 76 bytes into the rows and
  // must land in row 2.
  ASSERT_TRUE(ReadClassFile(CountedFile(3, {RecordBytes(38).bytes(), RecordBytes(38).bytes(),
                                            c.bytes()})));
  const ClassDataRecord& k = ClassData[2];
  EXPECT_EQ(k.hp_growth, 11);
  EXPECT_EQ(k.mp_growth, 12);
  EXPECT_EQ(k.str_growth, 13);
  EXPECT_EQ(k.dur_growth, 14);
  EXPECT_EQ(k.mgc_growth, 15);
  EXPECT_EQ(k.hp_percent, 21);
  EXPECT_EQ(k.mp_percent, 22);
  EXPECT_EQ(k.str_percent, 23);
  EXPECT_EQ(k.dur_percent, -24);
  EXPECT_EQ(k.mgc_percent, 25);

  RecordBytes change(12);
  for (int s = 0; s < 6; ++s) change.U8(static_cast<size_t>(s), 10 + s);
  change.U8(6, 99);  // bytes 6-11 are not read
  ASSERT_TRUE(ReadClassChangeFile(CountedFile(1, {change.bytes()})));
  for (size_t s = 0; s < 6; ++s) EXPECT_EQ(ClassChangeRule[0].class_no[s], 10 + s) << s;
}

TEST_F(DataFileLayoutTest, ATechniqueRow) {
  RecordBytes t(202);
  t.Text(0, "Slash").U8(17, 9).U8(18, 2).U8(19, 3).U8(20, 4).I16(22, 2).I16(24, -1);
  // The weapon kinds have bits in both bytes, so reading only the low byte would give 5 instead of
  // 0x0105.
  t.U16(26, 0x0105).U8(28, 6).U8(32, 1).U16(34, 1).U16(36, 1).Text(38, "A long cut.");
  ASSERT_TRUE(ReadTechniqueFile(CountedFile(1, {t.bytes()})));
  const TechniqueDataRecord& d = TechniqueData[0];
  EXPECT_STREQ(d.name.data(), "Slash");
  EXPECT_EQ(d.mp_cost, 9);
  EXPECT_EQ(d.effect_param, 2);
  EXPECT_EQ(d.effect_type, 3);
  EXPECT_EQ(d.sub_type, 4);
  EXPECT_EQ(d.area_radius, 2);
  EXPECT_EQ(d.view_shift, -1);
  EXPECT_EQ(d.weapon_kinds, 0x0105);
  EXPECT_EQ(d.attribute, 6);
  EXPECT_EQ(d.ability, 1);
  EXPECT_EQ(d.actor_anime, 1);
  EXPECT_EQ(d.shared_anime, 1);
  EXPECT_STREQ(d.description.data(), "A long cut.");
}

// A learn file is a u32 row count n, then for each of the eight characters in turn n rows of
// {flags, class number, class level}; the rows past n keep what they held.
TEST_F(DataFileLayoutTest, TheLearnFilesHoldEightBlocksOfTheirRowCount) {
  for (const bool magic : {true, false}) {
    SCOPED_TRACE(magic);
    // The two files get different row counts, so a reader with a fixed count fails on one of them.
    // With the count word they are 4 + 8 x 2 x 3 = 52 and 4 + 8 x 3 x 3 = 76 bytes long.
    const uint32_t n = magic ? 2 : 3;
    std::vector<uint8_t> file = RecordBytes(4).U32(0, n).bytes();
    for (uint32_t m = 0; m < 8; ++m)
      for (uint32_t row = 0; row < n; ++row) {
        // The class number names both character and row, so a row stored under the wrong character
        // is noticed: character 7, row 2 gives 10 x 7 + 2 = 72.
        const std::vector<uint8_t> bytes =
            RecordBytes(3).U8(0, 0x80 | row).U8(1, 10 * m + row).U8(2, m).bytes();
        file.insert(file.end(), bytes.begin(), bytes.end());
      }
    // This marker goes into row n, the first one the file does not cover, and must still be there
    // after the read.
    LearnRow kept{1, 2, 3};
    if (magic) {
      for (auto& rows : MagicLearnTable) rows[n] = kept;
      ASSERT_TRUE(ReadMagicLearnFile(file));
    } else {
      for (auto& rows : TechLearnTable) rows[n] = kept;
      ASSERT_TRUE(ReadTechLearnFile(file));
    }
    for (uint32_t m = 0; m < 8; ++m) {
      const auto& rows = magic ? MagicLearnTable[m].data() : TechLearnTable[m].data();
      for (uint32_t row = 0; row < n; ++row) {
        EXPECT_EQ(rows[row].flags, 0x80 | row) << m << " " << row;
        EXPECT_EQ(rows[row].class_no, 10 * m + row) << m << " " << row;
        EXPECT_EQ(rows[row].level, m) << m << " " << row;
      }
      EXPECT_EQ(rows[n].flags, 1) << m;
      EXPECT_EQ(rows[n].level, 3) << m;
    }
  }
}

TEST_F(DataFileLayoutTest, AnItemRecord) {
  RecordBytes i(260);
  i.Text(0, "Herb").I32(20, 19).U32(24, 0x1001).I32(28, 120);
  i.I16(52, 11).I16(54, 12).I16(56, 13).I16(58, 14).I16(60, -15).I16(62, 16).U16(64, 25);
  i.U8(74, 3).U8(75, 5).U8(76, 7).U8(77, 4).U8(78, 1);
  // The mask 0x85 has bits 0, 2 and 7 set, one bit for each member number. That is why
  // CanEquipItem accepts member 7 below and refuses member 1.
  i.U32(80, 0x85).I32(84, 2).U32(88, 6).U32(92, 4);
  ASSERT_TRUE(ParseItemTable(CountedFile(2, {RecordBytes(260).bytes(), i.bytes()})));
  ItemData d{};
  GetItemData(1, &d);
  EXPECT_STREQ(d.name.data(), "Herb");
  EXPECT_EQ(d.kind, 19);
  EXPECT_EQ(d.use_effects, 0x1001u);
  EXPECT_EQ(d.price, 120);
  EXPECT_EQ(d.attack, 11);
  EXPECT_EQ(d.defence, 12);
  EXPECT_EQ(d.magic, 13);
  EXPECT_EQ(d.attack2, 14);
  EXPECT_EQ(d.defence2, -15);
  EXPECT_EQ(d.magic2, 16);
  EXPECT_EQ(d.critical_or_ward, 25);
  EXPECT_EQ(d.attribute, 3);
  EXPECT_EQ(d.teaches_spell, 5);
  EXPECT_EQ(d.teaches_technique, 7);
  EXPECT_EQ(d.range, 4);
  EXPECT_EQ(d.pierce, 1);
  EXPECT_EQ(d.equip_mask, 0x85u);
  EXPECT_EQ(d.discard_rule, 2);
  EXPECT_EQ(d.appearance_level, 6u);
  EXPECT_EQ(d.commonness, 4u);
  EXPECT_EQ(GetItemKind(1), 19);
  EXPECT_EQ(CanEquipItem(7, 1), 1);
  EXPECT_EQ(CanEquipItem(1, 1), 0);
}

}  // namespace
