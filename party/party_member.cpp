/*
 * Holds the party's global tables, moves them between memory and their stored bytes, and builds a
 * member's record from them. Each record has one templated field list, run with StoredReader to
 * load and StoredWriter to store, so the two directions cannot drift apart. InitPartyData computes
 * the experience table and has the data files decoded into the other tables; AddPartyMember then
 * combines a character's row, class growth and experience into PartyMember. InitPartyData
 * therefore has to run before a member is added at a given level.
 */
#include "party/party_member.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/byte_reader.h"
#include "core/data_notices.h"
#include "core/debug_messages.h"
#include "core/game_state.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "party/growth.h"
#include "party/life_bar_link.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "platform/files.h"

std::array<PartyMemberRecord, kPartyMemberCount> PartyMember{};
// Entries name a member by id, which indexes PartyMember directly; a roster position is a
// different number and must not be used as that index.
std::array<PartyRosterEntry, 8> PartyRoster{};
std::array<FieldPartyEntry, kFieldSlots> FieldParty{};
std::array<CharacterDefaultsRecord, kCharacterCapacity> CharacterDefaults{};
std::array<ClassDataRecord, kClassCapacity> ClassData{};
std::array<ClassChangeRuleRecord, kClassChangeCapacity> ClassChangeRule{};
std::array<TechniqueDataRecord, kTechniqueCapacity> TechniqueData{};
std::array<std::array<LearnRow, kMagicLearnRows>, kPlayableMemberCount> MagicLearnTable{};
std::array<std::array<LearnRow, kTechLearnRows>, kPlayableMemberCount> TechLearnTable{};
std::array<std::array<uint32_t, kMaxLevel>, kPlayableMemberCount> ExpTable{};
// The constant exists so that ListGameState is called while the program's globals are initialised;
// its value is not read here, hence maybe_unused.
[[maybe_unused]] const bool kStateListed =
    ListGameState(CharacterDefaults, ClassChangeRule, ClassData, ExpTable, FieldParty,
                  MagicLearnTable, PartyMember, PartyRoster, TechLearnTable, TechniqueData);

// The in-memory records keep the stored layout exactly (the stored form is still written field by
// field, so the byte order does not depend on the machine).
static_assert(sizeof(UnitStats) == kUnitStatsBytes);
static_assert(sizeof(ConditionBlock) == kConditionBlockBytes);
static_assert(sizeof(PartyMemberRecord) == kPartyMemberBytes);
// Size alone would not notice two fields of equal width changing places, so the offsets are pinned
// as well.
static_assert(offsetof(UnitStats, exp) == 4 && offsetof(UnitStats, hp) == 12 &&
              offsetof(UnitStats, str_bonus) == 20 && offsetof(UnitStats, str) == 26 &&
              offsetof(UnitStats, spirit) == 34 && offsetof(UnitStats, word36) == 36);
static_assert(offsetof(ConditionBlock, b28) == 28 && offsetof(ConditionBlock, b36) == 36);
// These checks cover the layout in memory, not the order of calls in TransferMember; a field that
// moves has to be moved in both places.
static_assert(offsetof(PartyMemberRecord, conditions) == 40 &&
              offsetof(PartyMemberRecord, equipment) == 1088 &&
              offsetof(PartyMemberRecord, elements) == 1096 &&
              offsetof(PartyMemberRecord, element7) == 1108 &&
              offsetof(PartyMemberRecord, used) == 1110 &&
              offsetof(PartyMemberRecord, field_slot) == 1112 &&
              offsetof(PartyMemberRecord, walk_flags) == 1114 &&
              offsetof(PartyMemberRecord, anime_slot) == 1116 &&
              offsetof(PartyMemberRecord, x) == 1118 && offsetof(PartyMemberRecord, y) == 1120 &&
              offsetof(PartyMemberRecord, z) == 1122 &&
              offsetof(PartyMemberRecord, direction) == 1124 &&
              offsetof(PartyMemberRecord, action) == 1126 &&
              offsetof(PartyMemberRecord, box_width) == 1128 &&
              offsetof(PartyMemberRecord, box_depth) == 1130 &&
              offsetof(PartyMemberRecord, fine_x) == 1132 &&
              offsetof(PartyMemberRecord, fine_y) == 1134 &&
              offsetof(PartyMemberRecord, facing_ticks) == 1136 &&
              offsetof(PartyMemberRecord, action_ticks) == 1140 &&
              offsetof(PartyMemberRecord, name) == 1144 &&
              offsetof(PartyMemberRecord, current_class) == 1161 &&
              offsetof(PartyMemberRecord, special_weapon) == 1162 &&
              offsetof(PartyMemberRecord, class_slots) == 1168 &&
              offsetof(PartyMemberRecord, reserved1192) == 1192);

namespace {

// Cursors over stored bytes with one Field() per stored width, so that a record's field list is
// written once for both directions: the reader goes through the bounded reader (past the end it
// gives zeros and is marked short); the writer writes nothing past the end.
class StoredReader {
 public:
  explicit StoredReader(std::span<const uint8_t> bytes) : r_(bytes) {}
  uint32_t U32() { return r_.U32(); }
  void Field(uint8_t& v) { v = r_.U8(); }
  void Field(char& v) { v = static_cast<char>(r_.U8()); }
  void Field(uint16_t& v) { v = r_.U16(); }
  void Field(int16_t& v) { v = r_.I16(); }
  void Field(uint32_t& v) { v = r_.U32(); }
  // Picks the overload for the element type on each pass, so an array of four uint16_t takes eight
  // bytes, each pair decoded on its own.
  template <typename T, size_t N>
  void Field(std::array<T, N>& values) {
    for (T& v : values) Field(v);
  }
  void Skip(size_t n) { r_.Skip(n); }
  size_t left() const { return r_.Remaining(); }
  // A value past the end reads as zero, so this is what tells a stored zero from missing bytes.
  bool is_short() const { return r_.Failed(); }
  std::span<const uint8_t> Take(size_t n) { return r_.Bytes(n); }

 private:
  ByteReader r_;
};

class StoredWriter {
 public:
  explicit StoredWriter(std::span<uint8_t> bytes) : bytes_(bytes) {}
  void Field(const uint8_t& v) {
    // The position moves on even when the byte is dropped, so after one write past the end the
    // later ones are dropped too, instead of landing in the wrong place.
    if (pos_ < bytes_.size()) bytes_[pos_] = v;
    ++pos_;
  }
  void Field(const char& v) { Field(static_cast<uint8_t>(v)); }
  // Low byte first whatever the machine: 0x1234 is stored as 34 12.
  void Field(const uint16_t& v) {
    Field(static_cast<uint8_t>(v));
    Field(static_cast<uint8_t>(v >> 8));
  }
  void Field(const int16_t& v) { Field(static_cast<uint16_t>(v)); }
  void Field(const uint32_t& v) {
    Field(static_cast<uint16_t>(v));
    Field(static_cast<uint16_t>(v >> 16));
  }
  template <typename T, size_t N>
  void Field(const std::array<T, N>& values) {
    for (const T& v : values) Field(v);
  }
  // Writes zeros where the reader's Skip steps over bytes, so both cursors advance equally and the
  // gap never holds leftover memory.
  void Skip(size_t n) {
    for (size_t i = 0; i < n; ++i) Field(uint8_t{0});
  }

 private:
  std::span<uint8_t> bytes_;
  size_t pos_ = 0;
};

// The stored field lists, in stored order; Stats is UnitStats or const UnitStats and so on.
template <typename Io, typename Stats>
void TransferStats(Io& io, Stats& s) {
  // The order of these calls is the stored format. level and reserved1 fill bytes 0-3, exp 4-7 and
  // gold 8-11, so hp starts at 12, as the offset checks demand.
  io.Field(s.level);
  io.Field(s.reserved1);
  io.Field(s.exp);
  io.Field(s.gold);
  io.Field(s.hp);
  io.Field(s.max_hp_base);
  io.Field(s.mp);
  io.Field(s.max_mp_base);
  io.Field(s.str_bonus);
  io.Field(s.dur_bonus);
  io.Field(s.mgc_bonus);
  io.Field(s.str);
  io.Field(s.dur);
  io.Field(s.mgc);
  io.Field(s.reserved32);
  io.Field(s.spirit);
  io.Field(s.reserved35);
  io.Field(s.word36);
  io.Field(s.reserved38);
}

template <typename Io, typename Block>
void TransferConditions(Io& io, Block& c) {
  io.Field(c.w);
  io.Field(c.reserved24);
  io.Field(c.b28);
  io.Field(c.reserved29);
  io.Field(c.b36);
  io.Field(c.reserved37);
}

template <typename Io, typename Slots>
void TransferClassSlots(Io& io, Slots& slots) {
  for (auto& slot : slots) {
    io.Field(slot.class_no);
    io.Field(slot.level);
    io.Field(slot.exp);
  }
}

template <typename Io, typename Record>
void TransferMember(Io& io, Record& m) {
  // Inserting or reordering a call here shifts the fields after it in records already stored, and
  // the compiler does not object.
  TransferStats(io, m.stats);
  TransferConditions(io, m.conditions);
  io.Field(m.reserved80);
  io.Field(m.equipment);
  io.Field(m.elements);
  io.Field(m.element7);
  io.Field(m.used);
  io.Field(m.field_slot);
  io.Field(m.walk_flags);
  io.Field(m.anime_slot);
  io.Field(m.x);
  io.Field(m.y);
  io.Field(m.z);
  io.Field(m.direction);
  io.Field(m.action);
  io.Field(m.box_width);
  io.Field(m.box_depth);
  io.Field(m.fine_x);
  io.Field(m.fine_y);
  io.Field(m.facing_ticks);
  io.Field(m.action_ticks);
  io.Field(m.name);
  io.Field(m.current_class);
  io.Field(m.special_weapon);
  io.Field(m.reserved1163);
  TransferClassSlots(io, m.class_slots);
  io.Field(m.reserved1192);
}

template <typename Io, typename Tables>
void TransferLearnRows(Io& io, Tables& tables) {
  // Goes through the tables at full capacity with no row count in front, unlike the learn files
  // read by ReadLearnFile.
  for (auto& rows : tables)
    for (auto& row : rows) {
      io.Field(row.flags);
      io.Field(row.class_no);
      io.Field(row.level);
    }
}

// Reads a count-prefixed file of fixed records into the start of a table: up to the table's
// capacity, whole records only.
template <typename Record, size_t N, size_t Bytes>
bool ReadCountedFile(std::span<const uint8_t> file, std::array<Record, N>& table,
                     Record (*decode)(std::span<const uint8_t, Bytes>)) {
  StoredReader r(file);
  const uint32_t count = r.U32();
  // An empty file would otherwise pass for one with a count of zero, because the reader supplies
  // zeros past the end.
  if (r.is_short()) return false;
  const size_t whole = r.left() / Bytes;
  // The smallest limit wins: a count of 10, a table of 8 and bytes for seven and a half records
  // load 7. Rows from n on keep what they held.
  const size_t n = std::min<size_t>({count, N, whole});
  for (size_t i = 0; i < n; ++i)
    table[i] = decode(std::span<const uint8_t, Bytes>(r.Take(Bytes).data(), Bytes));
  return true;
}

// Reads a learn file: a u32 row count n, then eight blocks of n rows, member 0 first.
template <size_t Rows>
bool ReadLearnFile(std::span<const uint8_t> file,
                   std::array<std::array<LearnRow, Rows>, kPlayableMemberCount>& table) {
  StoredReader r(file);
  const uint32_t count = r.U32();
  if (r.is_short()) return false;
  for (auto& rows : table) {
    // Blocks follow one another at the file's row count, not the table's. With 3 rows in the file
    // and room for 2, the third must still be read, or the next member's block would start one row
    // early.
    for (uint32_t i = 0; i < count; ++i) {
      // A file that ends early still counts as read: rows filled so far stay and the rest are
      // untouched. The test also ends the loop soon when the count is far larger than the file.
      if (r.left() < kLearnRowBytes) return true;
      LearnRow row;
      r.Field(row.flags);
      r.Field(row.class_no);
      r.Field(row.level);
      // Rows past the table's capacity are stepped over.
      if (i < Rows) rows[i] = row;
    }
  }
  return true;
}

// No value means the file could not be opened. An empty file gives an empty vector instead, which
// the readers then refuse for lack of a count.
std::optional<std::vector<uint8_t>> ReadDataFile(const char* name) {
  platform::FileHandle f = platform::OpenDataFile(name);
  if (!f) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t buf[4096];
  size_t got = 0;
  while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0)
    bytes.insert(bytes.end(), buf, buf + got);
  return bytes;
}

}  // namespace

void StoreUnitStats(const UnitStats& stats, std::span<uint8_t, kUnitStatsBytes> out) {
  StoredWriter w(out);
  TransferStats(w, stats);
}

UnitStats LoadUnitStats(std::span<const uint8_t, kUnitStatsBytes> in) {
  StoredReader r(in);
  UnitStats s;
  TransferStats(r, s);
  return s;
}

void StorePartyMember(const PartyMemberRecord& m, std::span<uint8_t, kPartyMemberBytes> out) {
  StoredWriter w(out);
  TransferMember(w, m);
}

PartyMemberRecord LoadPartyMember(std::span<const uint8_t, kPartyMemberBytes> in) {
  StoredReader r(in);
  PartyMemberRecord m;
  TransferMember(r, m);
  return m;
}

namespace {
template <typename Io, typename Row>
void TransferCharacterDefaults(Io& io, Row& c) {
  io.Field(c.name);
  io.Field(c.class_no);
  io.Field(c.special_weapon);
  // Skipped bytes have no place in the row, so loading a row and storing it again puts zeros
  // there, whatever the file held.
  io.Skip(3);
  TransferStats(io, c.stats);
  io.Field(c.elements);
  io.Skip(2);
  // Growth shares the layout of the stats, but AddPartyMember takes just five fields from it, as
  // steps per level: the two maximum bases, str, dur and mgc.
  TransferStats(io, c.growth);
  io.Field(c.equipment);
  TransferClassSlots(io, c.class_slots);
  io.Field(c.look_weapon_kinds);
  io.Skip(2);
}

template <typename Io, typename Row>
void TransferClassData(Io& io, Row& c) {
  io.Field(c.unread);
  io.Field(c.hp_growth);
  io.Field(c.mp_growth);
  io.Field(c.str_growth);
  io.Field(c.dur_growth);
  io.Field(c.mgc_growth);
  io.Field(c.hp_percent);
  io.Field(c.mp_percent);
  io.Field(c.str_percent);
  io.Field(c.dur_percent);
  io.Field(c.mgc_percent);
}

template <typename Io, typename Row>
void TransferClassChangeRule(Io& io, Row& c) {
  io.Field(c.class_no);
  io.Field(c.unread);
}

template <typename Io, typename Row>
void TransferTechniqueData(Io& io, Row& t) {
  io.Field(t.name);
  io.Field(t.mp_cost);
  io.Field(t.effect_param);
  io.Field(t.effect_type);
  io.Field(t.sub_type);
  io.Field(t.reserved21);
  io.Field(t.area_radius);
  io.Field(t.view_shift);
  io.Field(t.weapon_kinds);
  io.Field(t.attribute);
  io.Field(t.reserved29);
  io.Field(t.ability);
  io.Field(t.reserved33);
  io.Field(t.actor_anime);
  io.Field(t.shared_anime);
  io.Field(t.description);
}

}  // namespace

// The span's length is part of its type, so this loader and the three after it make no length
// test; ReadCountedFile passes them whole records.
CharacterDefaultsRecord LoadCharacterDefaults(std::span<const uint8_t, kCharacterDefaultsBytes> in) {
  StoredReader r(in);
  CharacterDefaultsRecord row;
  TransferCharacterDefaults(r, row);
  return row;
}
ClassDataRecord LoadClassData(std::span<const uint8_t, kClassDataBytes> in) {
  StoredReader r(in);
  ClassDataRecord row;
  TransferClassData(r, row);
  return row;
}
ClassChangeRuleRecord LoadClassChangeRule(std::span<const uint8_t, kClassChangeRuleBytes> in) {
  StoredReader r(in);
  ClassChangeRuleRecord row;
  TransferClassChangeRule(r, row);
  return row;
}
TechniqueDataRecord LoadTechniqueData(std::span<const uint8_t, kTechniqueDataBytes> in) {
  StoredReader r(in);
  TechniqueDataRecord row;
  TransferTechniqueData(r, row);
  return row;
}
void StoreCharacterDefaults(const CharacterDefaultsRecord& row,
                            std::span<uint8_t, kCharacterDefaultsBytes> out) {
  StoredWriter w(out);
  TransferCharacterDefaults(w, row);
}
void StoreClassData(const ClassDataRecord& row, std::span<uint8_t, kClassDataBytes> out) {
  StoredWriter w(out);
  TransferClassData(w, row);
}
void StoreClassChangeRule(const ClassChangeRuleRecord& row,
                          std::span<uint8_t, kClassChangeRuleBytes> out) {
  StoredWriter w(out);
  TransferClassChangeRule(w, row);
}
void StoreTechniqueData(const TechniqueDataRecord& row,
                        std::span<uint8_t, kTechniqueDataBytes> out) {
  StoredWriter w(out);
  TransferTechniqueData(w, row);
}

// The record type and its stored size are both deduced from the decoder's signature, so a changed
// record size is picked up here and in the three readers below.
bool ReadCharacterFile(std::span<const uint8_t> file) {
  return ReadCountedFile(file, CharacterDefaults, &LoadCharacterDefaults);
}
bool ReadClassFile(std::span<const uint8_t> file) {
  return ReadCountedFile(file, ClassData, &LoadClassData);
}
bool ReadClassChangeFile(std::span<const uint8_t> file) {
  return ReadCountedFile(file, ClassChangeRule, &LoadClassChangeRule);
}
bool ReadTechniqueFile(std::span<const uint8_t> file) {
  return ReadCountedFile(file, TechniqueData, &LoadTechniqueData);
}
bool ReadMagicLearnFile(std::span<const uint8_t> file) {
  return ReadLearnFile(file, MagicLearnTable);
}
bool ReadTechLearnFile(std::span<const uint8_t> file) { return ReadLearnFile(file, TechLearnTable); }

void StoreLearnTables(std::span<uint8_t, kMagicLearnTableBytes> magic,
                      std::span<uint8_t, kTechLearnTableBytes> tech) {
  StoredWriter wm(magic);
  // The read-only view makes the shared field list work on const rows, so storing cannot alter the
  // live table.
  TransferLearnRows(wm, std::as_const(MagicLearnTable));
  StoredWriter wt(tech);
  TransferLearnRows(wt, std::as_const(TechLearnTable));
}

void LoadLearnTables(std::span<const uint8_t, kMagicLearnTableBytes> magic,
                     std::span<const uint8_t, kTechLearnTableBytes> tech) {
  StoredReader rm(magic);
  TransferLearnRows(rm, MagicLearnTable);
  StoredReader rt(tech);
  TransferLearnRows(rt, TechLearnTable);
}

namespace {
template <typename Io, typename Entries>
void TransferEntries(Io& io, Entries& entries) {
  for (auto& e : entries) {
    io.Field(e.used);
    io.Field(e.member);
    // Roster entries keep a signed 32-bit field_slot, for which the cursors have no Field, so it
    // travels through an unsigned copy: -1 is written as 0xFFFFFFFF and comes back as -1. The
    // other entry type stores roster_slot directly.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(e)>, PartyRosterEntry>) {
      uint32_t slot = static_cast<uint32_t>(e.field_slot);
      io.Field(slot);
      e.field_slot = static_cast<int32_t>(slot);
    } else {
      io.Field(e.roster_slot);
    }
  }
}
}  // namespace

void StorePartyRoster(std::span<uint8_t, kPartyRosterBytes> out) {
  StoredWriter w(out);
  // TransferEntries assigns field_slot in both directions and so needs entries it can change; the
  // copy keeps storing from writing to the live roster.
  std::array<PartyRosterEntry, 8> copy = PartyRoster;
  TransferEntries(w, copy);
}
void LoadPartyRoster(std::span<const uint8_t, kPartyRosterBytes> in) {
  // Ids and slots are taken as stored, without a range test, so code that indexes with them has to
  // test them first, as FieldLeader and UnloadPartySprites do.
  StoredReader r(in);
  TransferEntries(r, PartyRoster);
}
void StoreFieldParty(std::span<uint8_t, kFieldPartyBytes> out) {
  StoredWriter w(out);
  std::array<FieldPartyEntry, kFieldSlots> copy = FieldParty;
  TransferEntries(w, copy);
}
void LoadFieldParty(std::span<const uint8_t, kFieldPartyBytes> in) {
  StoredReader r(in);
  TransferEntries(r, FieldParty);
}

void ClearPartyMembers() { PartyMember.fill(PartyMemberRecord{}); }

// Gives nullptr both for an id out of range and for a member whose record is not in use, so
// callers need one test. The pointer leads into the global table and is not owned by the caller.
PartyMemberRecord* ExistingMember(int32_t member) {
  if (!IsMemberId(member)) return nullptr;
  PartyMemberRecord& r = PartyMember[static_cast<size_t>(member)];
  return r.used ? &r : nullptr;
}

// The leader is whoever stands in field entry 0; -1 means that the entry is free or its id is not
// a member's. The used flag in the member's own record is not consulted, here or in
// FieldLeaderRecord.
int32_t FieldLeader() {
  const FieldPartyEntry& lead = FieldParty[0];
  if (!lead.used || !IsMemberId(static_cast<int32_t>(lead.member))) return -1;
  return static_cast<int32_t>(lead.member);
}

PartyMemberRecord* FieldLeaderRecord() {
  const int32_t leader = FieldLeader();
  return leader < 0 ? nullptr : &PartyMember[static_cast<size_t>(leader)];
}

// The class number is the index as it stands. A member's current_class is stored one lower by
// AddPartyMember, so add 1 before looking it up here.
const ClassDataRecord* FindClassData(int32_t class_no) {
  if (class_no < 0 || class_no >= kClassCapacity) return nullptr;
  return &ClassData[static_cast<size_t>(class_no)];
}

// ---- Experience tables ----

namespace {
// Blends a linear part with a quadratic one, a higher p giving the quadratic more weight. For v =
// 10 and p = 20: 800 / 2 = 400, plus 2000 / 40 = 50, halved to 225. Each division truncates on its
// own, so merging them would change the thresholds.
int32_t LevelStep(int32_t v, int32_t p) { return ((v * (100 - p)) / 2 + (v * v * p) / 40) / 2; }
}  // namespace

// Level 1 carries an extra percent / 10. At 20 percent it gives 20 + 2 = 22, and level 2 adds 41
// for 63. A level below 1 gives the level 1 value.
int32_t CalcLevelStepSum(int32_t level, int32_t percent) {
  int32_t sum = LevelStep(1, percent) + percent / 10;
  for (int32_t v = 2; v <= level; ++v) sum += LevelStep(v, percent);
  return sum;
}

// A sum of sums: at 20 percent level 1 gives 22, level 2 gives 22 + 63 = 85. InitPartyData runs
// the same series incrementally, so a change here must be made there too.
int32_t CalcLevelThreshold(int32_t level, int32_t percent) {
  int32_t sum = CalcLevelStepSum(1, percent);
  for (int32_t v = 2; v <= level; ++v) sum += CalcLevelStepSum(v, percent);
  return sum;
}

// ---- Start-up and the data files ----

namespace {
// InitPartyData loads this animation slot and UnloadPartySprites frees it; both must use the same
// number.
constexpr int32_t kConditionIconSlot = 214;
constexpr int32_t kConditionIconFirstCell = 5040;

struct PartyFile {
  const char* name;
  bool (*read)(std::span<const uint8_t>);
};
// Each reader fills a table of its own, so the order of the rows does not matter.
constexpr std::array<PartyFile, 6> kPartyFiles = {{
    {"DAT\\Char.dat", &ReadCharacterFile},
    {"DAT\\Class.dat", &ReadClassFile},
    {"DAT\\ClssChng.dat", &ReadClassChangeFile},
    {"DAT\\Tech.dat", &ReadTechniqueFile},
    {"DAT\\MgcLarn.dat", &ReadMagicLearnFile},
    {"DAT\\TechLarn.dat", &ReadTechLearnFile},
}};
}  // namespace

// Returns 1 when at least one file was read, 0 when none was. A file that fails is reported and
// passed over, leaving its table as it was, and the others are still tried.
int32_t InitPartyTables() {
  int32_t any = 0;
  for (const PartyFile& file : kPartyFiles) {
    const std::optional<std::vector<uint8_t>> bytes = ReadDataFile(file.name);
    if (!bytes) {
      DebugMessage("%s が開けません\n", file.name);
      SayDataFileUnusable(file.name);
      continue;
    }
    if (file.read(*bytes))
      any = 1;
    else
      SayDataFileUnusable(file.name);
  }
  return any;
}

void InitPartyData() {
  // A free entry has used 0 and ids with all bits set, so a leftover id cannot be mistaken for
  // member 0.
  PartyRoster.fill(PartyRosterEntry{0, 0xFFFFFFFFu, -1});
  FieldParty.fill(FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu});
  // Just these fields are reset; the rest of each record keeps its contents.
  for (PartyMemberRecord& r : PartyMember) {
    r.used = 0;
    r.field_slot = kOffMapFieldSlot;
    r.stats.exp = 0;
    r.stats.gold = 0;
    r.stats.word36 = 0;
  }
  for (size_t m = 0; m < ExpTable.size(); ++m) {
    // CalcLevelThreshold level by level, each sum carried on from the level before (the same
    // values without summing every level's steps again).
    const int32_t percent = kExpGrowthPercent[m];
    int32_t step_sum = CalcLevelStepSum(1, percent);
    int32_t threshold = step_sum;
    // Entry k is the experience at which level k + 1 starts, so level 1 starts at 0. At 20 percent
    // the row begins 0, 22, 85.
    ExpTable[m][0] = 0;
    for (int32_t k = 1; k < kMaxLevel; ++k) {
      // The values for k = 1 were set before the loop; adding a step on that pass would count
      // level 1 twice.
      if (k > 1) {
        step_sum += LevelStep(k, percent);
        threshold += step_sum;
      }
      ExpTable[m][static_cast<size_t>(k)] = static_cast<uint32_t>(threshold);
    }
  }
  ClearShadowFlags();
  InitPartyTables();
  SPR_LoadAnime("grpdata.pac", "bs.msa", kConditionIconSlot, kConditionIconFirstCell);
}

void RefreshFieldParty() {
  ReloadFieldPartySpritesCore();
  LifeBarDraw();
}

void UnloadPartySprites() {
  constexpr int32_t kPortraitFirst = 538;
  // Frees sprites only: the roster entries themselves, with their used flags and field slots, stay
  // as they are.
  for (size_t i = 0; i < PartyRoster.size(); ++i) {
    // A member off the map has field_slot -1 and fails the lower bound, so no map sprite is freed
    // for them.
    const PartyRosterEntry& e = PartyRoster[i];
    if (e.used && e.field_slot >= 0 && e.field_slot < static_cast<int32_t>(FieldParty.size()))
      SPR_FreeSpriteAnime(e.field_slot);
    // Portraits are numbered by member id, not roster position: member 2 has sprite 540.
    if (e.used && e.member < static_cast<uint32_t>(kPlayableMemberCount))
      SPR_FreeSpriteAnime(kPortraitFirst + static_cast<int32_t>(e.member));
    // Runs for free entries too, since these animation slots go by roster position.
    SPR_FreeAnime(static_cast<int32_t>(i), 1);
  }
  SPR_FreeAnime(kConditionIconSlot, 1);
  FreeShadowSprites();
  ResetPartyCommand();
  SetDungeonPhase(0);
}

void CopyBig5Name(std::span<char> out, std::span<const char> in) {
  if (out.empty()) return;
  // One byte is held back for the closing NUL, so a 17-byte field takes at most 16 bytes of name.
  const size_t limit = out.size() - 1;
  size_t n = 0;
  while (n < in.size() && in[n] != '\0') {
    // Lead bytes 81 to FE start a two-byte character. Stepping over both bytes keeps a trail byte
    // from being taken for a new lead.
    const auto lead = static_cast<uint8_t>(in[n]);
    const size_t width = (lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
    // A character that does not fit is left out whole: with 15 of 16 bytes filled, a two-byte one
    // ends the copy at 15.
    if (n + width > limit) break;
    // A lead byte whose second byte is missing is dropped, as half a character would swallow
    // whatever is printed next.
    if (width == 2 && (n + 1 >= in.size() || in[n + 1] == '\0')) break;
    n += width;
  }
  std::copy_n(in.begin(), n, out.begin());
  // Clears the whole tail, not one byte, so nothing of a longer earlier name remains in the
  // record.
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), '\0');
}

namespace {
// One level's growth of a 16-bit value: the stored width wraps, as the stored record does.
uint16_t GrowBase(uint16_t value, int32_t step) {
  // 65535 grown by 2 becomes 1. AddPartyMember applies CapGrownStats once after the last level,
  // not between steps.
  return static_cast<uint16_t>(static_cast<int32_t>(value) + step);
}
int16_t GrowStat(int16_t value, int32_t step) {
  return static_cast<int16_t>(static_cast<int32_t>(value) + step);
}
}  // namespace

// Puts a member in the roster, off the map. Level -1 brings them back with the record they had;
// another level rebuilds the record from the character's defaults and grows it level by level.
void AddPartyMember(int32_t member, int32_t level) {
  if (!IsMemberId(member)) {
    DebugPrint("AddPartyMember: no character %d\n", member);
    return;
  }
  PartyRosterEntry* free_entry = nullptr;
  // Takes the first free entry without looking for the member in the others. With a full roster
  // the function returns before the member's record is touched.
  for (PartyRosterEntry& e : PartyRoster)
    if (!e.used) {
      free_entry = &e;
      break;
    }
  if (!free_entry) return;
  *free_entry = PartyRosterEntry{1, static_cast<uint32_t>(member), -1};

  PartyMemberRecord& r = PartyMember[static_cast<size_t>(member)];
  // What belongs to standing on a map is reset on both paths, so a returning member does not
  // resume an old action or position within a block.
  r.used = 1;
  r.field_slot = kOffMapFieldSlot;
  r.action = kActionIdle;
  r.facing_ticks = 0;
  r.action_ticks = 0;
  r.box_width = 0;
  r.box_depth = 0;
  r.fine_x = 0;
  r.fine_y = 0;
  // Has to come before the clamp, which would turn -1 into level 1 and overwrite the kept stats,
  // equipment and classes.
  if (level == -1) return;
  level = std::clamp(level, 1, kMaxLevel);

  const CharacterDefaultsRecord& row = CharacterDefaults[static_cast<size_t>(member)];
  CopyBig5Name(r.name, row.name);
  r.current_class = static_cast<uint8_t>(row.class_no - 1);
  r.special_weapon = row.special_weapon;
  // Copies the default level along with the rest, so the requested level must be written
  // afterwards.
  r.stats = row.stats;
  r.stats.level = static_cast<uint8_t>(level);

  // For a class number outside the table a default record stands in, so the sums below need no
  // null test.
  const ClassDataRecord* cls = FindClassData(row.class_no);
  const ClassDataRecord none{};
  if (!cls) cls = &none;
  UnitStats& s = r.stats;
  // Level 1 already includes one step of class growth, without the character's own growth or a
  // random part.
  s.max_hp_base = GrowBase(s.max_hp_base, cls->hp_growth);
  s.max_mp_base = GrowBase(s.max_mp_base, cls->mp_growth);
  s.str = GrowStat(s.str, cls->str_growth);
  s.dur = GrowStat(s.dur, cls->dur_growth);
  s.mgc = GrowStat(s.mgc, cls->mgc_growth);
  const UnitStats& g = row.growth;
  // Runs level - 1 times, so level 3 has class growth three times and the character's own twice.
  // With own growth 5 and class growth 2, a non-negative GameRand makes a step 6, 7 or 8. Each
  // pass draws five numbers in this order; reordering the lines would change who gets which draw.
  for (int32_t k = 1; k < level; ++k) {
    s.max_hp_base = GrowBase(s.max_hp_base, g.max_hp_base + cls->hp_growth + GameRand() % 3 - 1);
    s.max_mp_base = GrowBase(s.max_mp_base, g.max_mp_base + cls->mp_growth + GameRand() % 3 - 1);
    s.str = GrowStat(s.str, g.str + cls->str_growth + GameRand() % 3 - 1);
    s.dur = GrowStat(s.dur, g.dur + cls->dur_growth + GameRand() % 3 - 1);
    s.mgc = GrowStat(s.mgc, g.mgc + cls->mgc_growth + GameRand() % 3 - 1);
  }
  CapGrownStats(s);
  // Only the id is passed, so the capped bases must already be in PartyMember, which holds because
  // s refers into that record.
  s.hp = static_cast<uint16_t>(GetMemberMaxHP(member));
  s.mp = static_cast<uint16_t>(GetMemberMaxMP(member));
  // Starts the member exactly at the threshold of their level: level 3 takes entry 2.
  s.exp = level > 1 ? ExpTable[static_cast<size_t>(member)][static_cast<size_t>(level - 1)] : 0;

  r.equipment = row.equipment;
  r.class_slots = row.class_slots;
  const ClassChangeRuleRecord& rule = ClassChangeRule[static_cast<size_t>(member)];
  // The class numbers come from the change rule and experience starts at 0, so of the copied slots
  // just the levels survive.
  for (size_t k = 0; k < r.class_slots.size(); ++k) {
    r.class_slots[k].class_no = rule.class_no[k];
    r.class_slots[k].exp = 0;
  }
  // The first six elements are stored times 100, so a default of 5 becomes 500; the seventh goes
  // to element7 unscaled.
  for (size_t k = 0; k < r.elements.size(); ++k)
    r.elements[k] = static_cast<int16_t>(row.elements[k] * 100);
  r.element7 = row.elements[6];
  // Both calls get the id alone, so they come last, once level, class and slots are in the record.
  ApplyClassLevelMagic(member);
  ApplyClassLevelTechnique(member);
}

// An id out of range gives 0. The used flag is not tested, so a member outside the party still
// reports the level in their record.
int32_t GetMemberLevel(int32_t member) {
  return IsMemberId(member) ? PartyMember[static_cast<size_t>(member)].stats.level : 0;
}

// Gives the default name from the character table, not the one in the member's record. Each member
// has a buffer of their own, so names of two members can be held at once; a further call for the
// same member rewrites that buffer.
const char* GetCharacterName(int32_t member) {
  if (!IsMemberId(member)) return "";
  // The name as a member's record would hold it.
  static std::array<std::array<char, 17>, kPlayableMemberCount> names{};
  auto& out = names[static_cast<size_t>(member)];
  CopyBig5Name(out, CharacterDefaults[static_cast<size_t>(member)].name);
  return out.data();
}
