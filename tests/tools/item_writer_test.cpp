// The item table writer: readable source to "item.dat" and back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/lib/item_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds item tables from text, checks single bytes of the result, and turns tables back into text
// to see that the text builds the same table again. The expected layout is a four-byte
// little-endian record count followed by records of 260 bytes, so record n starts at 4 + n * 260.
// U32 and U16 read numbers at such offsets without checking the range, which is why the file's
// size is asserted before the field checks in the first test.
uint32_t U32(const Bytes& b, size_t at) {
  // The top byte is widened before its shift: a plain uint8_t becomes a signed int, and 0x80 or
  // more shifted by 24 would not fit one.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}
uint16_t U16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

TEST(ItemWriter, FieldsLandAtTheirOffsets) {
  const char* source =
      "# a comment\n"
      "item 2 短劍\n"
      "  kind 6\n  effects 4096\n  price 120\n  attack 8\n  defence -2\n  magic 3\n"
      "  attack2 4\n  defence2 5\n  magic2 6\n  critical 7\n  attribute 9\n  spell 10\n"
      "  technique 11\n  range 4\n  pierce 1\n  equip 0x81\n  discard 2\n  level 12\n"
      "  commonness 3\n  raw 96 de ad\n";
  Bytes file;
  std::string error;
  ASSERT_TRUE(BuildItemFile(source, &file, &error)) << error;
  // Only item 2 is in the source, yet ids 0 and 1 get records too: 4 + 3 * 260 = 784 bytes.
  ASSERT_EQ(file.size(), 4u + 3 * 260);
  EXPECT_EQ(U32(file, 0), 3u);  // the highest id + 1
  const size_t r = 4 + 2 * 260;
  EXPECT_EQ(Bytes(file.begin() + r, file.begin() + r + 7),
            (Bytes{0xB5, 0x75, 0xBC, 0x43, 0, 0, 0}));  // 短劍 in Big5, then NULs
  EXPECT_EQ(U32(file, r + 20), 6u);
  EXPECT_EQ(U32(file, r + 24), 4096u);
  EXPECT_EQ(U32(file, r + 28), 120u);
  EXPECT_EQ(U16(file, r + 52), 8);
  // A negative field is stored as 16-bit two's complement: -2 is 0x10000 - 2 = 0xFFFE.
  EXPECT_EQ(U16(file, r + 54), 0xFFFE);
  EXPECT_EQ(U16(file, r + 56), 3);
  EXPECT_EQ(U16(file, r + 58), 4);
  EXPECT_EQ(U16(file, r + 60), 5);
  EXPECT_EQ(U16(file, r + 62), 6);
  EXPECT_EQ(U16(file, r + 64), 7);
  EXPECT_EQ((Bytes{file[r + 74], file[r + 75], file[r + 76], file[r + 77], file[r + 78]}),
            (Bytes{9, 10, 11, 4, 1}));
  EXPECT_EQ(U32(file, r + 80), 0x81u);
  EXPECT_EQ(U32(file, r + 84), 2u);
  EXPECT_EQ(U32(file, r + 88), 12u);
  EXPECT_EQ(U32(file, r + 92), 3u);
  // The offset of a raw line is decimal and counts from the record's start, while its bytes are
  // hex.
  EXPECT_EQ(file[r + 96], 0xDE);
  EXPECT_EQ(file[r + 97], 0xAD);
  // Records 0 and 1 were never named: all zero.
  for (size_t k = 4; k < r; ++k) ASSERT_EQ(file[k], 0) << k;
}

TEST(ItemWriter, SourceToBinaryToSourceGivesTheSameBinary) {
  Bytes first;
  std::string error;
  // The count of 6 leaves record 5 behind the highest item, 4, so the description has to carry the
  // count as well as the items.
  ASSERT_TRUE(BuildItemFile("count 6\nitem 1 草藥\n kind 1\n effects 1\n price 20\n"
                            "item 4 鎖子甲\n kind 19\n defence 24\n magic -4\n equip 0x0F\n",
                            &first, &error))
      << error;
  // Bytes no field names, and a name with something behind its NUL.
  first[4 + 4 * 260 + 40] = 0x11;
  first[4 + 4 * 260 + 79] = 0x22;
  first[4 + 4 * 260 + 259] = 0x33;
  // The name 草藥 takes four bytes and its NUL stands at 4. Byte 18 is behind that but still before
  // the kind at 20, so a description that stopped at the NUL would lose it.
  first[4 + 1 * 260 + 18] = 0x44;
  std::string described;
  ASSERT_TRUE(DescribeItemFile(first, &described, &error)) << error;
  Bytes second;
  ASSERT_TRUE(BuildItemFile(described, &second, &error)) << error << "\n" << described;
  // The binaries are compared, not the texts, since the description may word the same bytes
  // differently from the first source.
  EXPECT_EQ(second, first);
  EXPECT_NE(described.find("item 4 鎖子甲"), std::string::npos) << described;
}

TEST(ItemWriter, TheDemoListBuildsAndComesBack) {
  std::ifstream in(std::string(VOSTRIM_GOLDEN_DIR) + "/../../demo/items.txt");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  Bytes first, second;
  std::string error, described;
  ASSERT_TRUE(BuildItemFile(text.str(), &first, &error)) << error;
  EXPECT_EQ(U32(first, 0), 462u);  // the highest item is the smith's tools, 461
  ASSERT_TRUE(DescribeItemFile(first, &described, &error)) << error;
  ASSERT_TRUE(BuildItemFile(described, &second, &error)) << error;
  EXPECT_EQ(second, first);
}

TEST(ItemWriter, ADescriptionIsWrittenInBig5AtItsPlaceAndDescribedAgain) {
  Bytes file;
  std::string error, described;
  ASSERT_TRUE(BuildItemFile("item 1 x\n  description 恢復。\n  hp_rise 20\n", &file, &error))
      << error;
  // Record 1 starts at 4 + 260; the description at +96, the greatest max-HP rise at +46.
  const size_t at = 4 + 260;
  const std::vector<uint8_t> big5{0xAB, 0xEC, 0xB4, 0x5F, 0xA1, 0x43, 0x00};
  EXPECT_EQ(Bytes(file.begin() + at + 96, file.begin() + at + 103), big5);
  EXPECT_EQ(file[at + 46], 20);
  ASSERT_TRUE(DescribeItemFile(file, &described, &error)) << error;
  EXPECT_NE(described.find("  description 恢復。\n"), std::string::npos) << described;
  std::string too_long = "item 1 x\n  description ";
  // 82 characters of two bytes make 164, one over the limit. From 96 to the record's end at 260
  // there are 164 bytes, so 163 leave room for the NUL.
  for (int i = 0; i < 82; ++i) too_long += "字";
  EXPECT_FALSE(BuildItemFile(too_long + "\n", &file, &error));
  EXPECT_EQ(error, "line 2: description longer than 163 Big5 bytes");
}

TEST(ItemWriter, ErrorsNameTheLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  // Several cases sit just past a limit: id 512 follows the last one, 511; ten characters make 20
  // bytes where 19 fit; raw 259 has room for one byte and is given two.
  const Case cases[] = {
      {"kind 6\n", "line 1: a field before the first item line"},
      {"item 512 x\n", "line 1: bad item id '512'"},
      {"item 1 x\n colour 3\n", "line 2: unknown field 'colour'"},
      {"item 1 x\n attack 40000\n", "line 2: bad attack '40000'"},
      {"item 1 x\n pierce -1\n", "line 2: bad pierce '-1'"},
      {"item 1 一二三四五六七八九十\n", "line 1: name longer than 19 Big5 bytes"},
      {"item 1 x\n raw 259 01 02\n", "line 2: raw bytes past the record's end"},
      {"count 2\nitem 3 x\n", "line 2: count below the highest item id + 1"},
  };
  for (const Case& c : cases) {
    Bytes file;
    std::string error;
    EXPECT_FALSE(BuildItemFile(c.source, &file, &error)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
  }
  std::string source, error;
  // Two bytes are too few even for the four-byte count.
  EXPECT_FALSE(DescribeItemFile(Bytes{1, 2}, &source, &error));
  EXPECT_FALSE(DescribeItemFile(Bytes{1, 2, 0, 0}, &source, &error));  // 513 records
}

}  // namespace
