/*
 * Keeps the monsters' data tables, the records and graphics of the current floor's types, and the
 * units' level-dependent statistics. InitMonsters empties the state and reads the placement,
 * action and technique tables; LoadFloorMonsterTypes then gives each type slot its base graphics
 * and its record, which units reach through type_slot. The level functions copy that record into a
 * unit and grow it, so the slot must be loaded and assigned first. FreeFloorMonsterTypes releases
 * a floor's types, and FreeMonsters does the same as part of clearing everything but the tables.
 */
#include "monsters/monster_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "core/state_registry.h"
#include "core/data_notices.h"
#include "core/debug_messages.h"
#include "core/game_files.h"
#include "core/random.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "monsters/monster_ai.h"
#include "monsters/monster_phase.h"
#include "monsters/monster_placement.h"
#include "monsters/monster_techniques.h"
#include "platform/clock.h"
#include "platform/files.h"

std::array<MonsterPlacementRow, kMonsterPlacementCapacity> MonsterPlacement{};
// Rows from this count on are not valid data, so readers must stop at it and not at the capacity;
// the same holds for the action and technique tables.
int32_t MonsterPlacementCount = 0;
std::array<MonsterActionRow, kMonsterActionCapacity> MonsterActionData{};
int32_t MonsterActionCount = 0;
std::array<MonsterTechRow, kMonsterTechCapacity> MonsterTechData{};
int32_t MonsterTechCount = 0;
// One entry for each type loaded on the floor; several units can share a slot, and with it the
// slot's record and graphics.
std::array<MonsterTypeSlotRecord, kMonsterTypeSlotCount> MonsterTypeSlot{};
std::array<MonsterRecordData, kMonsterTypeSlotCount> MonsterRecord{};
// The first cell behind each slot's base graphics, where LoadMonsterVariantGraphics places the
// action graphics.
std::array<int32_t, kMonsterTypeSlotCount> MonsterActionCellFirst{};
std::array<MonsterUnitRecord, kMonsterUnitCount> MonsterUnit{};
int32_t MonsterLiveCount = 0;
int32_t MonsterFloorLimit = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(MonsterActionCellFirst, MonsterActionCount, MonsterActionData, MonsterFloorLimit,
                  MonsterLiveCount, MonsterPlacement, MonsterPlacementCount, MonsterRecord,
                  MonsterTechCount, MonsterTechData, MonsterTypeSlot, MonsterUnit);

// Average growth per level in tenths, one row for each growth type from 1: maximum HP, maximum MP,
// str, dur and mgc. A 45 stands for about 4.5 points a level.
const std::array<std::array<int16_t, 5>, 5> MonsterGrowth = {{
    {45, 45, 25, 45, 30},
    {65, 25, 30, 45, 20},
    {55, 35, 35, 45, 25},
    {50, 30, 30, 65, 20},
    {30, 65, 20, 35, 40},
}};

namespace {

constexpr const char* kArchive = "grpdata.pac";
constexpr const char* kRecordFile = "DAT\\mnstr.dat";

// Little-endian field writer over a fixed record.
class RecordWriter {
 public:
  // The writer keeps a view of the caller's buffer, which must outlive it and be large enough for
  // every offset used.
  explicit RecordWriter(std::span<uint8_t> out) : out_(out) {}
  void U8(size_t at, uint8_t v) { out_[at] = v; }
  void U16(size_t at, uint16_t v) {
    out_[at] = static_cast<uint8_t>(v);
    out_[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void Bytes(size_t at, std::span<const uint8_t> v) {
    std::memcpy(out_.data() + at, v.data(), v.size());
  }

 private:
  std::span<uint8_t> out_;
};

template <typename T, size_t N>
void ReadBytesInto(ByteReader& r, size_t at, std::array<T, N>& out) {
  for (size_t i = 0; i < N; ++i) out[i] = static_cast<T>(r.U8At(at + i));
}

// The u32 count, then up to `capacity` whole rows of `row_bytes`, each read by `load`.
template <typename Row, size_t Bytes, typename Load>
bool ReadTable(std::span<const uint8_t> file, std::span<Row> table, int32_t* count, Load load) {
  ByteReader r(file);
  const uint32_t stated = r.U32();
  if (!r.Ok()) return false;
  // The smallest of three limits wins: a file that states 10 rows but holds 7 whole ones loads 7,
  // and a cut-off last row is dropped.
  const size_t whole = r.Remaining() / Bytes;
  const size_t rows = std::min<size_t>({size_t{stated}, whole, table.size()});
  for (size_t i = 0; i < rows; ++i)
    table[i] = load(std::span<const uint8_t, Bytes>(file.subspan(4 + i * Bytes, Bytes)));
  *count = static_cast<int32_t>(rows);
  return true;
}

// Only the kind at byte 17 is interpreted; the leading bytes are kept as raw data.
MonsterActionRow LoadActionRow(std::span<const uint8_t, kMonsterActionBytes> in) {
  MonsterActionRow row;
  std::memcpy(row.unread.data(), in.data(), row.unread.size());
  row.kind = in[17];
  return row;
}

// Reads no more of a table file than the count and the rows the table has room for.
template <typename Read>
void LoadTableFile(const char* name, size_t row_bytes, size_t capacity, const char* missing,
                   Read read) {
  std::vector<uint8_t> bytes(4 + row_bytes * capacity);
  const uint32_t got = ReadWholeFile(name, bytes, 0);
  // A file too short to hold its count is reported like a missing one, and the table and its count
  // stay as they were. A count of 0 is accepted as an empty table.
  if (got == 0 || !read(std::span<const uint8_t>(bytes.data(), got))) {
    DebugPrint("%s\n", missing);
    SayDataFileUnusable(name);
  }
}

// An id of 0 marks an empty slot here, while freeing or loading a floor uses -1; HasType therefore
// tests for 1 or more.
void ResetTypeSlots() {
  for (MonsterTypeSlotRecord& slot : MonsterTypeSlot) slot = {0, -1};
}

// Orders are cleared along with the units because the two arrays share their index, and a later
// unit would otherwise inherit an old order.
void ClearUnitsAndOrders() {
  for (int32_t i = 0; i < kMonsterUnitCount; ++i) {
    MonsterUnit[static_cast<size_t>(i)].active = 0;
    ClearMonsterOrder(i);
  }
}

bool HasType(int32_t slot) { return MonsterTypeSlot[static_cast<size_t>(slot)].type_id >= 1; }

// The cells of a type slot's two banks: from its base bank's first cell to the next slot's.
int32_t SlotCellFirst(int32_t slot) { return kMonsterBaseCellFirst + kMonsterCellsPerSlot * slot; }
int32_t SlotCellEnd(int32_t slot) { return SlotCellFirst(slot) + kMonsterCellsPerSlot; }

// Starts from a fresh copy of the record each time, so calling it again replaces the earlier
// growth and restores full HP and MP. The unit's type_slot must already be set, as the record is
// looked up through it.
void ApplyLevelStats(int32_t monster, int32_t level) {
  GameSrand(platform::NowMs());
  MonsterUnitRecord& unit = MonsterUnit[static_cast<size_t>(monster)];
  const MonsterRecordData& record = MonsterRecordOf(monster);
  unit.stats = record.stats;
  unit.stats.level = static_cast<uint8_t>(level);
  std::array<int32_t, 5> tenths{};
  uint32_t exp_sum = 0, gold_sum = 0;
  // A growth type outside the table's rows grows nothing.
  const bool grows = record.growth_type >= 1 && record.growth_type <= 5;
  // Level 1 runs no round. Each later level adds the record's exp and gold once more, so a level 3
  // unit is worth three times the record's values.
  for (int32_t k = 1; k < level; ++k) {
    if (grows) {
      for (size_t s = 0; s < tenths.size(); ++s)
        tenths[s] += MonsterGrowth[record.growth_type - 1u][s] + GameRand() % 30 - 15;
    }
    exp_sum += record.stats.exp;
    gold_sum += record.stats.gold;
  }
  // Tenths are summed first and divided once, so fractions build up across levels and only the
  // last remainder is lost. Up to level 255 the largest possible sum is 254 x 79 = 20066, so the
  // 16-bit casts change nothing.
  unit.stats.max_hp_base = static_cast<uint16_t>(unit.stats.max_hp_base +
                                                 static_cast<uint16_t>(tenths[0]) / 10);
  unit.stats.max_mp_base = static_cast<uint16_t>(unit.stats.max_mp_base +
                                                 static_cast<uint16_t>(tenths[1]) / 10);
  unit.stats.str = static_cast<int16_t>(unit.stats.str + static_cast<int16_t>(tenths[2]) / 10);
  unit.stats.dur = static_cast<int16_t>(unit.stats.dur + static_cast<int16_t>(tenths[3]) / 10);
  unit.stats.mgc = static_cast<int16_t>(unit.stats.mgc + static_cast<int16_t>(tenths[4]) / 10);
  unit.stats.exp += exp_sum;
  unit.stats.gold += gold_sum;
  // An empty record has a maximum of 0; raising it to 1 keeps the unit from starting with no hit
  // points and keeps percentage calculations from dividing by 0.
  if (unit.stats.max_hp_base == 0) unit.stats.max_hp_base = 1;
  // Has to follow the growth and the minimum above, since current values are copied from the final
  // maximums.
  unit.stats.hp = unit.stats.max_hp_base;
  unit.stats.mp = unit.stats.max_mp_base;
  unit.stats.word36 = 0;
  DebugPrint("no:%03d name:%.16s lv:%02d mhp:%03d msp:%03d str:%03d dur:%03d\n",
             GetMonsterUnitTypeId(monster), record.name.data(), level, unit.stats.max_hp_base,
             unit.stats.max_mp_base, unit.stats.str, unit.stats.dur);
}

}  // namespace

// ---- Stored forms ----

MonsterRecordData LoadMonsterRecord(std::span<const uint8_t, kMonsterRecordBytes> in) {
  ByteReader r(in);
  MonsterRecordData record;
  ReadBytesInto(r, 0, record.name);
  // The last character gives way to a terminator, so a stored name that fills its field can still
  // be printed as a string.
  record.name.back() = '\0';
  record.body_class = r.U8At(17);
  record.family = r.U8At(18);
  record.stats = LoadUnitStats(std::span<const uint8_t, kUnitStatsBytes>(in.subspan(20, 40)));
  record.growth_type = r.U8At(60);
  // Attack numbers take two bytes each and the animations one: slot 2 reads its number at 66, its
  // attack animation at 72 and its hit animation at 76.
  for (size_t i = 0; i < 4; ++i) {
    record.attack_no[i] = r.I16At(62 + 2 * i);
    record.attack_anime[i] = r.U8At(70 + i);
    record.hit_anime[i] = r.U8At(74 + i);
  }
  ReadBytesInto(r, 78, record.element_bytes);
  record.ai_type = r.U8At(85);
  ReadBytesInto(r, 87, record.theft_item);
  return record;
}

void StoreMonsterRecord(const MonsterRecordData& record,
                        std::span<uint8_t, kMonsterRecordBytes> out) {
  // Bytes such as 19, 61 and 86 belong to no field, so clearing first makes them 0 and the output
  // independent of what the buffer held. Loading and storing a record therefore does not preserve
  // them.
  std::fill(out.begin(), out.end(), uint8_t{0});
  RecordWriter w(out);
  w.Bytes(0, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(record.name.data()), 17));
  w.U8(17, record.body_class);
  w.U8(18, record.family);
  StoreUnitStats(record.stats, std::span<uint8_t, kUnitStatsBytes>(out.subspan(20, 40)));
  w.U8(60, record.growth_type);
  for (size_t i = 0; i < 4; ++i) {
    w.U16(62 + 2 * i, static_cast<uint16_t>(record.attack_no[i]));
    w.U8(70 + i, record.attack_anime[i]);
    w.U8(74 + i, record.hit_anime[i]);
  }
  w.Bytes(78, record.element_bytes);
  w.U8(85, record.ai_type);
  w.Bytes(87, record.theft_item);
}

MonsterPlacementRow LoadMonsterPlacementRow(std::span<const uint8_t, kMonsterPlacementBytes> in) {
  ByteReader r(in);
  MonsterPlacementRow row;
  row.dungeon = r.I16At(0);
  row.floor = r.I16At(2);
  // Each type slot takes four bytes, type then level, after the dungeon and floor: slot 2 has its
  // type at 12 and its level at 14.
  for (size_t s = 0; s < kMonsterTypeSlotCount; ++s) {
    row.type[s] = r.I16At(4 + 4 * s);
    row.level[s] = r.I16At(6 + 4 * s);
  }
  return row;
}

void StoreMonsterPlacementRow(const MonsterPlacementRow& row,
                              std::span<uint8_t, kMonsterPlacementBytes> out) {
  RecordWriter w(out);
  w.U16(0, static_cast<uint16_t>(row.dungeon));
  w.U16(2, static_cast<uint16_t>(row.floor));
  for (size_t s = 0; s < kMonsterTypeSlotCount; ++s) {
    w.U16(4 + 4 * s, static_cast<uint16_t>(row.type[s]));
    w.U16(6 + 4 * s, static_cast<uint16_t>(row.level[s]));
  }
}

MonsterTechRow LoadMonsterTechRow(std::span<const uint8_t, kMonsterTechBytes> in) {
  ByteReader r(in);
  MonsterTechRow row;
  ReadBytesInto(r, 0, row.name);
  // The name field is 18 bytes long, and its last one is always overwritten by the terminator.
  row.name.back() = '\0';
  row.reach = in[18];
  row.extra_effect = in[19];
  row.projectile = in[20];
  row.attribute = in[21];
  row.plain_hit_effect = in[22];
  row.targeting = in[23];
  row.graphic = in[24];
  return row;
}

void StoreMonsterTechRow(const MonsterTechRow& row, std::span<uint8_t, kMonsterTechBytes> out) {
  RecordWriter w(out);
  w.Bytes(0, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(row.name.data()), 18));
  // Written as one block from byte 18, so the sequence here must match the offsets 18 to 24 in
  // LoadMonsterTechRow.
  const std::array<uint8_t, 7> tail = {row.reach,     row.extra_effect,     row.projectile,
                                       row.attribute, row.plain_hit_effect, row.targeting,
                                       row.graphic};
  w.Bytes(18, tail);
}

// Works on bytes already in memory; false means the count could not be read, and then neither the
// table nor MonsterPlacementCount changes.
bool ReadMonsterPlacementFile(std::span<const uint8_t> file) {
  return ReadTable<MonsterPlacementRow, kMonsterPlacementBytes>(
      file, std::span(MonsterPlacement), &MonsterPlacementCount, LoadMonsterPlacementRow);
}
bool ReadMonsterActionFile(std::span<const uint8_t> file) {
  return ReadTable<MonsterActionRow, kMonsterActionBytes>(file, std::span(MonsterActionData),
                                                          &MonsterActionCount, LoadActionRow);
}
bool ReadMonsterTechFile(std::span<const uint8_t> file) {
  return ReadTable<MonsterTechRow, kMonsterTechBytes>(file, std::span(MonsterTechData),
                                                      &MonsterTechCount, LoadMonsterTechRow);
}

// ---- Lookups ----

const MonsterRecordData& MonsterRecordOf(int32_t monster) {
  const uint32_t slot = MonsterUnit[static_cast<size_t>(monster)].type_slot;
  // A type slot out of range falls back to slot 0, so the reference is valid for every unit; the
  // monster index itself is not checked and must be in range.
  return MonsterRecord[slot < kMonsterTypeSlotCount ? slot : 0];
}

// Attack numbers count from 1, so number 1 is row 0. Anything outside the table gives 0, including
// the -1 that GetMonsterAttackNo returns for bad arguments.
int32_t GetMonsterActionKind(int32_t attack_no) {
  if (attack_no < 1 || attack_no > MonsterActionCount) return 0;
  return MonsterActionData[static_cast<size_t>(attack_no - 1)].kind;
}

// Technique rows are numbered from kFirstTechAttack. The pointer leads into MonsterTechData, which
// TryTechniqueSlot relies on to recover the row number.
const MonsterTechRow* GetMonsterTechRow(int32_t attack_no) {
  const int32_t row = attack_no - kFirstTechAttack;
  if (row < 0 || row >= MonsterTechCount) return nullptr;
  return &MonsterTechData[static_cast<size_t>(row)];
}

// ---- Start and end ----

void InitMonsters() {
  GameSrand(platform::NowMs());
  ResetMonsterPhase();
  ClearUnitsAndOrders();
  ClearMonsterParts();
  ResetTypeSlots();
  LoadMonsterPlacement();
  LoadMonsterActions();
  LoadMonsterTechs();
}

void FreeMonsters() {
  // Sprite instances go before the graphics banks they are drawn from, which FreeFloorMonsterTypes
  // releases next.
  for (int32_t i = kMonsterInstanceFirst; i < kMonsterInstanceFirst + 96; ++i)
    SPR_FreeSpriteAnime(i);
  FreeFloorMonsterTypes();
  ClearUnitsAndOrders();
  ClearMonsterParts();
  // Must come after FreeFloorMonsterTypes: with the ids already reset, HasType would be false for
  // every slot and their banks would never be released.
  ResetTypeSlots();
  ResetMonsterPhase();
  ClearMonsterTechEffect();
}

void LoadMonsterPlacement() {
  LoadTableFile("DAT\\mnstr2.dat", kMonsterPlacementBytes, kMonsterPlacementCapacity,
                "モンスター配置データが見つかりません。", ReadMonsterPlacementFile);
}
void LoadMonsterActions() {
  LoadTableFile("DAT\\MnstrAct.dat", kMonsterActionBytes, kMonsterActionCapacity,
                "モンスター行動データが見つかりません。", ReadMonsterActionFile);
}
void LoadMonsterTechs() {
  LoadTableFile("DAT\\MnstTech.dat", kMonsterTechBytes, kMonsterTechCapacity,
                "モンスター特技データが見つかりません。", ReadMonsterTechFile);
}

// ---- Floor types and graphics ----

void LoadFloorMonsterTypes(const std::array<int32_t, kMonsterTypeSlotCount>& types) {
  // Marks every slot empty first, so a slot whose requested type is below 1 stays unused. Graphics
  // of an earlier floor are not released here.
  for (MonsterTypeSlotRecord& slot : MonsterTypeSlot) slot.type_id = -1;
  for (int32_t s = 0; s < kMonsterTypeSlotCount; ++s) {
    const int32_t t = types[static_cast<size_t>(s)];
    if (t < 1) continue;
    MonsterTypeSlotRecord& slot = MonsterTypeSlot[static_cast<size_t>(s)];
    slot = {t, -1};
    char name[32];
    // File numbers are one below the type and the last digit is the variant, 0 for the base
    // graphics: type 12 loads mnst0110.msa.
    std::snprintf(name, sizeof name, "mnst%03d%c.msa", t - 1, '0');
    // Both banks of the slot share its cells: a base bank file too large for them is not loaded.
    const int32_t first = SlotCellFirst(s);
    const int32_t cells =
        SPR_LoadAnimeWithin(kArchive, name, kMonsterBankFirst + 2 * s, first, SlotCellEnd(s));
    if (cells > kMonsterBaseCellLimit) DebugMessage("%s: %d cells (256 at most)\n", name, cells);
    // Recorded even if nothing was loaded: with 0 cells the action graphics start at the slot's
    // first cell.
    MonsterActionCellFirst[static_cast<size_t>(s)] = first + cells;
  }
  // The ids are taken from the slots rather than the argument, so empty slots arrive as -1 and are
  // skipped.
  std::array<int32_t, kMonsterTypeSlotCount> loaded{};
  for (int32_t s = 0; s < kMonsterTypeSlotCount; ++s)
    loaded[static_cast<size_t>(s)] = MonsterTypeSlot[static_cast<size_t>(s)].type_id;
  ReadMonsterRecords(loaded);
  for (int32_t s = 0; s < kMonsterTypeSlotCount; ++s)
    if (HasType(s))
      DebugPrint("Load: MONSTER_GRP NAME:%.16s(mnst%03d)\n",
                 MonsterRecord[static_cast<size_t>(s)].name.data(),
                 MonsterTypeSlot[static_cast<size_t>(s)].type_id - 1);
}

void ReadMonsterRecords(const std::array<int32_t, kMonsterTypeSlotCount>& types) {
  platform::FileHandle f = platform::OpenDataFile(kRecordFile);
  if (!f) {
    DebugMessage("モンスターデータ（%s)が見つかりません。\n", kRecordFile);
    SayDataFileUnusable(kRecordFile);
    // Without the file the records keep their earlier contents, although the slots already carry
    // the new types.
    return;
  }
  for (size_t s = 0; s < kMonsterTypeSlotCount; ++s) {
    const int32_t t = types[s];
    if (t < 1) continue;
    std::array<uint8_t, kMonsterRecordBytes> bytes{};
    // Records follow a 4-byte head and are indexed by the type itself: type 3 starts at 4 + 3 *
    // kMonsterRecordBytes. The graphics names use the type less one instead.
    const long at = 4 + static_cast<long>(kMonsterRecordBytes) * t;
    // A type past the file's records gets an empty record, not the slot's previous one.
    if (std::fseek(f.get(), at, SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
      DebugMessage("モンスターデータ（%s)に %d 番がありません。\n", kRecordFile, t);
      bytes.fill(0);
    }
    MonsterRecord[s] = LoadMonsterRecord(bytes);
  }
}

void FreeFloorMonsterTypes() {
  // Units are removed while their type slots are still filled; only then are the types released.
  for (int32_t i = 0; i < kMonsterUnitCount; ++i) RemoveMonster(i);
  for (int32_t s = 0; s < kMonsterTypeSlotCount; ++s) {
    if (!HasType(s)) continue;
    SPR_FreeAnime(kMonsterBankFirst + 2 * s, 1);
    SPR_FreeAnime(kMonsterBankFirst + 2 * s + 1, 1);
    // A loaded variant of -1 makes the next LoadMonsterVariantGraphics load its file instead of
    // taking the graphics as present.
    MonsterTypeSlot[static_cast<size_t>(s)] = {-1, -1};
  }
  MonsterLiveCount = 0;
  ResetMonsterPartBudget();
}

// The variant belongs to the type slot, not the unit, so it changes the action graphics for every
// monster of that type. Asking for the variant already loaded returns early and saves the file
// access.
void LoadMonsterVariantGraphics(int32_t monster, int32_t variant) {
  if (!IsMonsterUnit(monster)) return;
  const uint32_t s = MonsterUnit[static_cast<size_t>(monster)].type_slot;
  if (s >= kMonsterTypeSlotCount) return;
  MonsterTypeSlotRecord& slot = MonsterTypeSlot[s];
  if (slot.loaded_variant == variant) {
    DebugPrint("同じ行動です。\n");
    return;
  }
  if (slot.type_id < 1) {
    DebugPrint("へん。\n");
    return;
  }
  const int32_t bank = kMonsterBankFirst + 2 * static_cast<int32_t>(s) + 1;
  // The old action graphics are released first because the new ones go into the same bank and
  // cells.
  SPR_FreeAnime(bank, 0);
  char name[32];
  // Adding to '0' gives a proper digit only for variants 0 to 9: variant 3 of type 5 is
  // mnst0043.msa.
  std::snprintf(name, sizeof name, "mnst%03d%c.msa", slot.type_id - 1, '0' + variant);
  // The action bank runs on behind the base bank's cells, never into the next slot's.
  if (SPR_LoadAnimeWithin(kArchive, name, bank, MonsterActionCellFirst[s],
                          SlotCellEnd(static_cast<int32_t>(s))) == 0)
    DebugMessage("ファイルがみつかりませんでした。(%s)", name);
  slot.loaded_variant = variant;
}

// ---- Counters and accessors ----

int32_t GetMonsterCount() { return MonsterLiveCount; }
// Only stores the number; nothing in the counters here compares it with MonsterLiveCount.
void SetMonsterLimit(int32_t n) { MonsterFloorLimit = n; }
int32_t GetMonsterLimit() { return MonsterFloorLimit; }

int32_t GetMonsterTypeId(int32_t type_slot) {
  return IsMonsterTypeSlot(type_slot) ? MonsterTypeSlot[static_cast<size_t>(type_slot)].type_id
                                      : -1;
}

// An inactive unit gives -1 even though its type_slot may still name a loaded type.
int32_t GetMonsterUnitTypeId(int32_t monster) {
  if (!IsMonsterUnit(monster) || !MonsterUnit[static_cast<size_t>(monster)].active) return -1;
  return GetMonsterTypeId(static_cast<int32_t>(MonsterUnit[static_cast<size_t>(monster)].type_slot));
}

// Empty slots hold 0 or -1, so either of these ids would match one; callers should pass ids from 1
// up. With duplicates the lowest slot is returned.
int32_t FindMonsterTypeSlot(int32_t type_id) {
  for (int32_t s = 0; s < kMonsterTypeSlotCount; ++s)
    if (MonsterTypeSlot[static_cast<size_t>(s)].type_id == type_id) return s;
  return -1;
}

// Looks at slot 0 alone, so the giant type has to be placed there to count.
int32_t IsGiantMonsterFloor() { return MonsterTypeSlot[0].type_id == kGiantMonsterType ? 1 : 0; }

// An index of -1 applies the flag to every active unit; inactive ones are left alone in either
// case.
void SetMonsterAllied(int32_t monster, int32_t flag) {
  for (int32_t i = 0; i < kMonsterUnitCount; ++i) {
    MonsterUnitRecord& unit = MonsterUnit[static_cast<size_t>(i)];
    if ((monster == -1 || monster == i) && unit.active) unit.allied = static_cast<uint32_t>(flag);
  }
}

void AddMonsterSpirit(int32_t monster, int32_t amount) {
  for (int32_t i = 0; i < kMonsterUnitCount; ++i) {
    MonsterUnitRecord& unit = MonsterUnit[static_cast<size_t>(i)];
    if ((monster != -1 && monster != i) || !unit.active) continue;
    // Only the low byte of amount counts, so 300 adds 44 and the value can never go down. The sum
    // is capped at 200: 150 plus 80 ends at 200, not 230.
    const int32_t spirit = unit.stats.spirit + (amount & 0xFF);
    unit.stats.spirit = static_cast<uint8_t>(std::min(spirit, 200));
  }
}

// The middle argument is ignored; the result is that of AddMonsterSpirit.
void AddMonsterSpiritEx(int32_t monster, int32_t, int32_t amount) {
  AddMonsterSpirit(monster, amount);
}

void SetMonsterLevelStats(int32_t monster, int32_t level) {
  if (!IsMonsterUnit(monster)) return;
  // Lowers the level by 0 to 2 at random but not below 1: a level of 5 gives 3, 4 or 5, and a
  // level of 2 gives 1 twice as often as 2.
  ApplyLevelStats(monster, std::max(1, level - GameRand() % 3));
}

// Uses the level exactly as given, raised to 1 if lower, though the growth itself is still random.
void SetEventMonsterLevelStats(int32_t monster, int32_t level) {
  if (!IsMonsterUnit(monster)) return;
  ApplyLevelStats(monster, std::max(1, level));
}

// Sets kind to kOrderNone and the aim and target fields to -1, but leaves done and attack_slot as
// they were.
void ClearMonsterOrder(int32_t i) {
  if (!IsMonsterUnit(i)) return;
  MonsterOrderRecord& order = MonsterOrder[static_cast<size_t>(i)];
  order.kind = order.order_class = order.direction = order.target = -1;
  order.spell = order.aim_x = order.aim_y = order.aim_direction = -1;
}
