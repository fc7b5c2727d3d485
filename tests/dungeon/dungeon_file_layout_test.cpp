// "DAT\Dungeon.dat" read from a row typed in byte by byte at the offsets of its table (not built
// by the project's dungeon writer).
#include <gtest/gtest.h>

#include "dungeon/floor_builder.h"
#include "tests/support/record_bytes.h"

namespace {

using testing_support::CountedFile;
using testing_support::RecordBytes;

// The row under test is the second of two, so each expected value also depends on the reader
// stepping a full 84 bytes past the zero-filled first row. The name takes offsets 0 to 35 and the
// numbers follow at their own offsets. Places the row leaves unset, such as 56 and 68, have no
// expectation here.
TEST(DungeonFileLayout, ADungeonRow) {
  RecordBytes d(84);
  d.Text(0, "Deep Cave").I16(36, 3).I16(38, 4).I16(40, 5).U8(44, 2);
  d.I16(46, 7).I16(48, 63).I16(50, 40).I16(52, 24).I16(54, 6);
  d.I16(58, 2).I16(60, 30).I16(62, 44).I16(64, 4);
  // 200 is above 127, so a reader taking this byte as signed would give -56 and fail the
  // cycle_first check.
  d.U8(66, 200).U8(67, 8).U8(69, 16);
  d.U32(72, 11).U32(76, 12).U8(80, 9).U8(81, 1).U8(82, 2).U8(83, 1);
  DungeonTableRecord table;
  ASSERT_TRUE(ReadDungeonTable(CountedFile(2, {RecordBytes(84).bytes(), d.bytes()}), &table));
  EXPECT_EQ(table.count, 2u);
  const DungeonEntry& e = table.entries[1];
  EXPECT_STREQ(e.name.data(), "Deep Cave");
  EXPECT_EQ(e.chip_picture, 3);
  EXPECT_EQ(e.object_anime, 4);
  EXPECT_EQ(e.part_set, 5);
  EXPECT_EQ(e.variations, 2);
  EXPECT_EQ(e.event_floor, 7);
  EXPECT_EQ(e.event_map, 63);
  EXPECT_EQ(e.event_x, 40);
  EXPECT_EQ(e.event_y, 24);
  EXPECT_EQ(e.event_direction, 6);
  EXPECT_EQ(e.exit_map, 2);
  EXPECT_EQ(e.exit_x, 30);
  EXPECT_EQ(e.exit_y, 44);
  EXPECT_EQ(e.exit_direction, 4);
  EXPECT_EQ(e.cycle_first, 200);
  EXPECT_EQ(e.cycle0_length, 8);
  EXPECT_EQ(e.cycle1_length, 16);
  EXPECT_EQ(e.up_stairs_object, 11u);
  EXPECT_EQ(e.down_stairs_object, 12u);
  EXPECT_EQ(e.bgm, 9);
  EXPECT_EQ(e.caption_floor, 1);
  EXPECT_EQ(e.direction_rule, 2);
  EXPECT_EQ(e.fixed_map, 1);
}

}  // namespace
