// The four monster files read from records typed in byte by byte at the offsets of their tables
// (not built by the project's monster writer): "DAT\mnstr.dat", "DAT\mnstr2.dat",
// "DAT\MnstrAct.dat" and "DAT\MnstTech.dat".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "monsters/monster_data.h"
#include "tests/support/harness.h"
#include "tests/support/record_bytes.h"

namespace {

using testing_support::CountedFile;
using testing_support::RecordBytes;

// Each test types one record with a different value in nearly every field, so a reader that mixes
// up two offsets gives a visible mismatch. In the record, placement and technique tests the filled
// record follows blank ones, which also exposes a wrong record size. The bytes then pass through
// the real reader, from disk for the monster records and straight from memory for the other
// tables, and the checks look at the global tables it fills. Those tables outlive a test, so
// teardown resets them before the base class finishes.
class MonsterFileLayoutTest : public testing_support::HeadlessTest {
 protected:
  void TearDown() override {
    InitMonsters();
    for (MonsterRecordData& r : MonsterRecord) r = {};
    HeadlessTest::TearDown();
  }
};

// The record of type t lies at 4 + 92 t; the reader takes it alone, whatever the count says.
TEST_F(MonsterFileLayoutTest, AMonsterRecordAtItsTypesOffset) {
  RecordBytes m(92);
  // The stats block starts at byte 20, so its offsets are written as 20 + n: current HP, for
  // instance, is at 20 + 12 = 32.
  m.Text(0, "Gargoyle").U8(17, 15).U8(18, 8);
  m.U8(20 + 0, 3).U32(20 + 4, 250).U32(20 + 8, 90).U16(20 + 12, 300).U16(20 + 14, 320);
  m.U16(20 + 16, 40).U16(20 + 18, 44).I16(20 + 26, 55).I16(20 + 28, 66).I16(20 + 30, 77);
  m.U8(20 + 34, 120).U8(60, 4);
  m.I16(62, 1).I16(64, 41).I16(66, 131).I16(68, 2);
  // Two neighbouring four-byte arrays filled in one pass: 70-73 get 8 to 11 and 74-77 get 20 to
  // 23.
  for (uint32_t k = 0; k < 4; ++k) m.U8(70 + k, 8 + k).U8(74 + k, 20 + k);
  for (uint32_t k = 0; k < 6; ++k) m.U8(78 + k, 31 + k);
  m.U8(85, 6).U8(87, 12).U8(88, 34);
  // The stated count is 1 although three records follow; type 2 starts at 4 + 92 x 2 = 188.
  const std::vector<uint8_t> file =
      CountedFile(1, {RecordBytes(92).bytes(), RecordBytes(92).bytes(), m.bytes()});
  std::filesystem::create_directories(data_ / "DAT");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the reader opens the file.
  std::ofstream(data_ / "DAT" / "mnstr.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // Type 2 is asked for in slot 0, and the result is indexed by slot, not by type.
  ReadMonsterRecords({2, 0, 0, 0, 0});
  const MonsterRecordData& r = MonsterRecord[0];
  EXPECT_STREQ(r.name.data(), "Gargoyle");
  EXPECT_EQ(r.body_class, 15);
  EXPECT_EQ(r.family, 8);
  EXPECT_EQ(r.stats.level, 3);
  EXPECT_EQ(r.stats.exp, 250u);
  EXPECT_EQ(r.stats.gold, 90u);
  EXPECT_EQ(r.stats.hp, 300);
  EXPECT_EQ(r.stats.max_hp_base, 320);
  EXPECT_EQ(r.stats.mp, 40);
  EXPECT_EQ(r.stats.max_mp_base, 44);
  EXPECT_EQ(r.stats.str, 55);
  EXPECT_EQ(r.stats.dur, 66);
  EXPECT_EQ(r.stats.mgc, 77);
  EXPECT_EQ(r.stats.spirit, 120);
  EXPECT_EQ(r.growth_type, 4);
  EXPECT_EQ(r.attack_no, (std::array<int16_t, 4>{1, 41, 131, 2}));
  EXPECT_EQ(r.attack_anime, (std::array<uint8_t, 4>{8, 9, 10, 11}));
  EXPECT_EQ(r.hit_anime, (std::array<uint8_t, 4>{20, 21, 22, 23}));
  EXPECT_EQ(r.element_bytes, (std::array<uint8_t, 6>{31, 32, 33, 34, 35, 36}));  // bytes 78-83
  EXPECT_EQ(r.ai_type, 6);
  EXPECT_EQ(r.theft_item, (std::array<uint8_t, 2>{12, 34}));
}

TEST_F(MonsterFileLayoutTest, APlacementRow) {
  RecordBytes p(24);
  p.I16(0, 2).I16(2, 3);
  for (int32_t s = 0; s < 5; ++s) {
    // Type and level alternate as 16-bit pairs after the two leading fields: slot 2 has its type
    // at byte 12 and its level at 14.
    const auto at = static_cast<size_t>(4 + 4 * s);
    // The -3 shows that the type is read as signed and stored unchanged.
    p.I16(at, s == 2 ? -3 : 10 + s).I16(at + 2, 20 + s);
  }
  ASSERT_TRUE(ReadMonsterPlacementFile(CountedFile(2, {RecordBytes(24).bytes(), p.bytes()})));
  EXPECT_EQ(MonsterPlacementCount, 2);
  const MonsterPlacementRow& row = MonsterPlacement[1];
  EXPECT_EQ(row.dungeon, 2);
  EXPECT_EQ(row.floor, 3);
  EXPECT_EQ(row.type, (std::array<int16_t, 5>{10, 11, -3, 13, 14}));
  EXPECT_EQ(row.level, (std::array<int16_t, 5>{20, 21, 22, 23, 24}));
}

// Row n - 1 of the action file belongs to attack number n; its kind is byte 17.
TEST_F(MonsterFileLayoutTest, AnActionRowAndATechniqueRow) {
  const auto action = [](uint8_t kind) {
    return RecordBytes(18).Text(0, "ignored").U8(17, kind).bytes();
  };
  // The kinds are out of step with the attack numbers, so returning the number itself would fail
  // for attacks 2 and 3.
  ASSERT_TRUE(ReadMonsterActionFile(CountedFile(3, {action(1), action(3), action(2)})));
  EXPECT_EQ(GetMonsterActionKind(1), kMonsterActionMelee);
  EXPECT_EQ(GetMonsterActionKind(2), kMonsterActionTechnique);
  EXPECT_EQ(GetMonsterActionKind(3), kMonsterActionMagic);

  // Row r belongs to attack number r + 40.
  RecordBytes t(25);
  t.Text(0, "Stone Gaze").U8(18, 3).U8(19, 1).U8(20, 2).U8(21, 5).U8(22, 9).U8(23, 11).U8(24, 4);
  // The blank row 0 takes attack number 40, which puts the typed row at 41.
  ASSERT_TRUE(ReadMonsterTechFile(CountedFile(2, {RecordBytes(25).bytes(), t.bytes()})));
  const MonsterTechRow* row = GetMonsterTechRow(41);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->name.data(), "Stone Gaze");
  EXPECT_EQ(row->reach, 3);
  EXPECT_EQ(row->extra_effect, 1);
  EXPECT_EQ(row->projectile, 2);
  EXPECT_EQ(row->attribute, 5);
  EXPECT_EQ(row->plain_hit_effect, 9);
  EXPECT_EQ(row->targeting, 11);
  EXPECT_EQ(row->graphic, 4);
}

}  // namespace
