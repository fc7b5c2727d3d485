// The stored form of a character's record: every field at its offset, little-endian, and back.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "party/party_member.h"

namespace {

// Puts a value together from single bytes, lowest first, so the check does not lean on the load
// code or on the byte order of the machine: 18 17 16 15 gives 0x15161718. The width is at most 4.
uint32_t Le(const std::array<uint8_t, kPartyMemberBytes>& b, size_t at, size_t width) {
  uint32_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return v;
}

// A record whose every field holds a value no other field holds.
PartyMemberRecord DistinctRecord() {
  // Bytes within a field differ as well, so a swapped byte order shows up just like a swapped
  // field. A field added to the record needs a value here and a line in the offset table below.
  PartyMemberRecord m;
  UnitStats& s = m.stats;
  s.level = 0x11;
  s.reserved1 = {0x12, 0x13, 0x14};
  s.exp = 0x15161718;
  s.gold = 0x191A1B1C;
  s.hp = 0x1D1E;
  s.max_hp_base = 0x1F20;
  s.mp = 0x2122;
  s.max_mp_base = 0x2324;
  s.str_bonus = 0x2526;
  s.dur_bonus = 0x2728;
  // A negative value checks that the sign survives: -0x292A is stored as 0x10000 - 0x292A = 0xD6D6
  // and has to come back negative.
  s.mgc_bonus = -0x292A;
  s.str = 0x2B2C;
  s.dur = 0x2D2E;
  s.mgc = 0x2F30;
  s.reserved32 = 0x3132;
  s.spirit = 0x33;
  s.reserved35 = 0x34;
  s.word36 = 0x3536;
  s.reserved38 = 0x3738;
  // The words go up by one in each byte, from 0x40414243 to 0x45464748 for the sixth, which is
  // stored at 40 + 5 * 4 = 60.
  for (size_t i = 0; i < 6; ++i) m.conditions.w[i] = 0x40414243u + static_cast<uint32_t>(i) * 0x01010101u;
  m.conditions.reserved24 = {0x50, 0x51, 0x52, 0x53};
  m.conditions.b28 = 0x54;
  m.conditions.reserved29 = {0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B};
  m.conditions.b36 = 0x5C;
  m.conditions.reserved37 = {0x5D, 0x5E, 0x5F};
  // The pattern repeats only after 256 bytes, so a shift by a few bytes is noticed. The last of
  // the 1008 bytes has index 1007 and holds 7050 & 0xFF = 0x8A.
  for (size_t i = 0; i < m.reserved80.size(); ++i) m.reserved80[i] = static_cast<uint8_t>(i * 7 + 1);
  m.equipment = {0x0601, 0x0602, 0x0603, 0x0604};
  m.elements = {0x0701, 0x0702, 0x0703, 0x0704, 0x0705, 0x0706};
  m.element7 = -0x0707;
  m.used = 0x0801;
  m.field_slot = 0x0802;
  m.walk_flags = 0x0803;
  m.anime_slot = 0x0804;
  m.x = 0x0805;
  m.y = 0x0806;
  m.z = -0x0807;
  m.direction = 0x0808;
  m.action = 0x0809;
  m.box_width = 0x080A;
  m.box_depth = 0x080B;
  m.fine_x = 0x080C;
  m.fine_y = 0x080D;
  m.facing_ticks = 0x09010203;
  m.action_ticks = 0x0A010203;
  // All 17 bytes are set, with no zero among them, so the stored form must copy the name field
  // whole and not stop as a string copy would.
  for (size_t i = 0; i < m.name.size(); ++i) m.name[i] = static_cast<char>(0xA0 + i);
  m.current_class = 0xB1;
  m.special_weapon = 0xB2;
  m.reserved1163 = {0xB3, 0xB4, 0xB5, 0xB6, 0xB7};
  // A slot takes four bytes: class, level and a 16-bit experience. The sixth starts at 1168 + 5 *
  // 4 = 1188.
  for (size_t k = 0; k < 6; ++k)
    m.class_slots[k] = ClassSlot{static_cast<uint8_t>(0xC0 + k), static_cast<uint8_t>(0xD0 + k),
                                 static_cast<uint16_t>(0xE0F0 + k)};
  for (size_t i = 0; i < m.reserved1192.size(); ++i) m.reserved1192[i] = static_cast<uint8_t>(0x60 + i);
  return m;
}

TEST(PartyMemberStoredForm, EveryFieldSitsAtItsOffset) {
  std::array<uint8_t, kPartyMemberBytes> bytes{};
  StorePartyMember(DistinctRecord(), bytes);
  struct Field {
    size_t at, width;
    uint32_t value;
  };
  // The offsets are written out as numbers and not taken from the struct, so moving a field in the
  // record cannot move the expected place with it. Most arrays are checked at both ends, which
  // fixes their length too; the last byte, 1215, closes a record of 1216.
  const Field fields[] = {
      {0, 1, 0x11},          {1, 1, 0x12},          {3, 1, 0x14},
      {4, 4, 0x15161718},    {8, 4, 0x191A1B1C},    {12, 2, 0x1D1E},
      {14, 2, 0x1F20},       {16, 2, 0x2122},       {18, 2, 0x2324},
      {20, 2, 0x2526},       {22, 2, 0x2728},       {24, 2, 0x10000 - 0x292A},
      {26, 2, 0x2B2C},       {28, 2, 0x2D2E},       {30, 2, 0x2F30},
      {32, 2, 0x3132},       {34, 1, 0x33},         {35, 1, 0x34},
      {36, 2, 0x3536},       {38, 2, 0x3738},
      {40, 4, 0x40414243},   {60, 4, 0x45464748},   {64, 1, 0x50},
      {68, 1, 0x54},         {69, 1, 0x55},         {76, 1, 0x5C},
      {79, 1, 0x5F},         {80, 1, 1},            {1087, 1, (1007 * 7 + 1) & 0xFF},
      {1088, 2, 0x0601},     {1094, 2, 0x0604},     {1096, 2, 0x0701},
      {1106, 2, 0x0706},     {1108, 2, 0x10000 - 0x0707},
      {1110, 2, 0x0801},     {1112, 2, 0x0802},     {1114, 2, 0x0803},
      {1116, 2, 0x0804},     {1118, 2, 0x0805},     {1120, 2, 0x0806},
      {1122, 2, 0x10000 - 0x0807},                  {1124, 2, 0x0808},
      {1126, 2, 0x0809},     {1128, 2, 0x080A},     {1130, 2, 0x080B},
      {1132, 2, 0x080C},     {1134, 2, 0x080D},     {1136, 4, 0x09010203},
      {1140, 4, 0x0A010203}, {1144, 1, 0xA0},       {1160, 1, 0xB0},
      {1161, 1, 0xB1},       {1162, 1, 0xB2},       {1163, 1, 0xB3},
      {1167, 1, 0xB7},       {1168, 1, 0xC0},       {1169, 1, 0xD0},
      {1170, 2, 0xE0F0},     {1188, 1, 0xC5},       {1189, 1, 0xD5},
      {1190, 2, 0xE0F5},     {1192, 1, 0x60},       {1215, 1, 0x77},
  };
  for (const Field& f : fields) EXPECT_EQ(Le(bytes, f.at, f.width), f.value) << "offset " << f.at;
}

TEST(PartyMemberStoredForm, LoadingTheStoredBytesGivesTheRecordBack) {
  const PartyMemberRecord original = DistinctRecord();
  std::array<uint8_t, kPartyMemberBytes> bytes{};
  // A round trip alone would not notice two fields swapped in both the store and the load. The
  // offset test above covers that, while this one finds a field that the load leaves out.
  StorePartyMember(original, bytes);
  const PartyMemberRecord loaded = LoadPartyMember(bytes);
  // The record mirrors the stored layout with no padding, so its bytes compare whole.
  EXPECT_EQ(std::memcmp(&loaded, &original, sizeof original), 0);
  std::array<uint8_t, kPartyMemberBytes> again{};
  StorePartyMember(loaded, again);
  EXPECT_EQ(again, bytes);
}

TEST(PartyMemberStoredForm, UnitStatsAloneMatchTheHeadOfTheRecord) {
  const PartyMemberRecord m = DistinctRecord();
  std::array<uint8_t, kPartyMemberBytes> record{};
  StorePartyMember(m, record);
  std::array<uint8_t, kUnitStatsBytes> stats{};
  StoreUnitStats(m.stats, stats);
  // The stats are the first 40 bytes of the record, with the conditions starting at byte 40, so
  // both store functions have to write the same bytes there.
  EXPECT_TRUE(std::equal(stats.begin(), stats.end(), record.begin()));
  const UnitStats back = LoadUnitStats(stats);
  EXPECT_EQ(back.exp, 0x15161718u);
  EXPECT_EQ(back.mgc_bonus, -0x292A);
  EXPECT_EQ(back.word36, 0x3536);
}

}  // namespace

namespace {

TEST(PartyMemberStoredForm, TheRosterAndTheFieldPartyAreThreeWordsAnEntry) {
  // The member numbers run against the entry numbers, 7 in entry 0 and 6 in entry 1, so that
  // mixing up the two is seen.
  for (size_t r = 0; r < PartyRoster.size(); ++r)
    PartyRoster[r] = PartyRosterEntry{static_cast<uint32_t>(r & 1), static_cast<uint32_t>(7 - r),
                                      r < 3 ? static_cast<int32_t>(r) : -1};
  // The field party points back to the roster: member 7 is in roster slot 0 and member 6 in slot
  // 1. The free third entry has all bits set in both numbers, since 0 would be a real member and a
  // real slot.
  FieldParty = {FieldPartyEntry{1, 7, 0}, FieldPartyEntry{1, 6, 1},
                FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu}};
  std::array<uint8_t, kPartyRosterBytes> roster{};
  std::array<uint8_t, kFieldPartyBytes> field{};
  StorePartyRoster(roster);
  StoreFieldParty(field);
  // Entry 1 at bytes 12-23: used 1, member 6, field slot 1; entry 5's field slot is -1.
  EXPECT_EQ(roster[12], 1);
  EXPECT_EQ(roster[16], 6);
  EXPECT_EQ(roster[20], 1);
  // Entry 5 starts at byte 60 and its field slot takes bytes 68 to 71. A stored -1 sets all four,
  // so the first and the last are looked at.
  EXPECT_EQ(roster[5 * 12 + 8], 0xFF);
  EXPECT_EQ(roster[5 * 12 + 11], 0xFF);
  EXPECT_EQ(field[12 + 4], 6);
  EXPECT_EQ(field[12 + 8], 1);
  EXPECT_EQ(field[24 + 4], 0xFF);
  // The load functions write into the shared tables, so the expected values are copied out and the
  // tables emptied first; otherwise a load that did nothing would pass.
  const auto saved_roster = PartyRoster;
  const auto saved_field = FieldParty;
  PartyRoster.fill({});
  FieldParty.fill({});
  LoadPartyRoster(roster);
  LoadFieldParty(field);
  for (size_t r = 0; r < PartyRoster.size(); ++r) {
    EXPECT_EQ(PartyRoster[r].used, saved_roster[r].used);
    EXPECT_EQ(PartyRoster[r].member, saved_roster[r].member);
    EXPECT_EQ(PartyRoster[r].field_slot, saved_roster[r].field_slot);
  }
  for (size_t s = 0; s < FieldParty.size(); ++s) {
    EXPECT_EQ(FieldParty[s].member, saved_field[s].member);
    EXPECT_EQ(FieldParty[s].roster_slot, saved_field[s].roster_slot);
  }
  // These tests run without the party fixture, so the shared tables are put back by hand to the
  // form for no one, with -1 and all bits set instead of zeros.
  PartyRoster.fill(PartyRosterEntry{0, 0xFFFFFFFFu, -1});
  FieldParty.fill(FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu});
}

TEST(PartyMemberStoredForm, TheLearnTablesAreCharacterAfterCharacter) {
  // Row 127 of member 7 is the very last skill row, so it also checks the end of the table: 384 *
  // 7 + 127 * 3 = 3069, and its three bytes finish the 3072.
  MagicLearnTable[2][5] = LearnRow{0x81, 3, 4};
  TechLearnTable[7][127] = LearnRow{0x01, 9, 2};
  std::vector<uint8_t> magic(kMagicLearnTableBytes), tech(kTechLearnTableBytes);
  StoreLearnTables(std::span<uint8_t, kMagicLearnTableBytes>(magic.data(), magic.size()),
                   std::span<uint8_t, kTechLearnTableBytes>(tech.data(), tech.size()));
  // Member 2's magic rows start at 144 x 2; row 5 three bytes a row further.
  EXPECT_EQ(magic[288 + 15], 0x81);
  EXPECT_EQ(magic[288 + 16], 3);
  EXPECT_EQ(magic[288 + 17], 4);
  EXPECT_EQ(tech[384 * 7 + 127 * 3 + 1], 9);
  // Both rows are cleared so that the values checked after the load can only come from the stored
  // bytes.
  MagicLearnTable[2][5] = LearnRow{};
  TechLearnTable[7][127] = LearnRow{};
  LoadLearnTables(std::span<const uint8_t, kMagicLearnTableBytes>(magic.data(), magic.size()),
                  std::span<const uint8_t, kTechLearnTableBytes>(tech.data(), tech.size()));
  EXPECT_EQ(MagicLearnTable[2][5].flags, 0x81);
  EXPECT_EQ(TechLearnTable[7][127].level, 2);
  MagicLearnTable[2][5] = LearnRow{};
  TechLearnTable[7][127] = LearnRow{};
}

}  // namespace
