// "DAT\Magic.dat" and "DAT\MgcAttr.dat" read from records typed in byte by byte at the offsets of
// their tables (not built by the project's magic writer).
#include <gtest/gtest.h>

#include "magic/spell_data.h"
#include "party/party_member.h"
#include "tests/support/record_bytes.h"

namespace {

using testing_support::CountedFile;
using testing_support::RecordBytes;

class SpellFileLayoutTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ParseMagicFile(CountedFile(0, {}));
    ParseMgcAttrFile(CountedFile(0, {}));
  }
};

TEST_F(SpellFileLayoutTest, ASpellRecord) {
  RecordBytes s(168);
  s.Text(0, "Fire Bolt").I16(18, 12).U8(20, 3).U32(24, 1).U32(28, 7).Text(37, "Burns one foe.");
  ASSERT_TRUE(ParseMagicFile(CountedFile(2, {RecordBytes(168).bytes(), s.bytes()})));
  EXPECT_EQ(MagicCount, 2);
  const MagicDataRecord& m = MagicData[1];
  EXPECT_STREQ(m.name.data(), "Fire Bolt");
  EXPECT_EQ(m.cost, 12);
  EXPECT_EQ(GetMagicCost(1), 12);
  EXPECT_EQ(m.attr_row, 3);
  EXPECT_EQ(m.category, 1u);
  EXPECT_EQ(m.target_type, 7u);
  EXPECT_STREQ(m.description.data(), "Burns one foe.");
}

// Eight i16 values a row; values 1-6 change the elemental values 0-5, by five times the value
// and never below 0: 100 + 5 x (10, 20, -30, 40, 50, 60).
TEST_F(SpellFileLayoutTest, AnElementalGrowthRow) {
  RecordBytes row(16);
  for (int v = 0; v < 8; ++v) row.I16(static_cast<size_t>(2 * v), v == 3 ? -30 : 10 * v);
  ASSERT_TRUE(ParseMgcAttrFile(CountedFile(2, {RecordBytes(16).bytes(), row.bytes()})));
  for (int v = 0; v < 8; ++v)
    EXPECT_EQ(MgcAttr[1].value[static_cast<size_t>(v)], v == 3 ? -30 : 10 * v) << v;
  PartyMemberRecord member;
  member.used = 1;
  member.elements = {100, 100, 100, 100, 100, 100};
  ApplyMagicAttrGrowth(&member, 1);
  EXPECT_EQ(member.elements, (std::array<int16_t, 6>{150, 200, 0, 300, 350, 400}));
}

}  // namespace
