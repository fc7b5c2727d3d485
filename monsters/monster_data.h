// The monsters' tables: the four monster data files under "DAT\", the five monster type slots
// of the current floor with their sprite banks, the 32 live monster units with their counters,
// the rule that turns a type and a level into a monster's stats, and the small accessors the
// combat, magic and technique code asks of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "party/conditions.h"
#include "party/party_member.h"

constexpr int32_t kMonsterUnitCount = 32;
constexpr int32_t kMonsterTypeSlotCount = 5;
constexpr int32_t kMonsterAttackSlots = 4;
// The giant boss: a multi-screen monster that the battle code treats apart.
constexpr int32_t kGiantMonsterType = 138;
// Monster unit i is sprite-animation instance 107 + i.
constexpr int32_t kMonsterInstanceFirst = 107;
// Type slot s keeps its base bank in animation-data slot 6 + 2s, its action bank in 7 + 2s.
constexpr int32_t kMonsterBankFirst = 6;
constexpr int32_t kMonsterBaseCellFirst = 1152;
constexpr int32_t kMonsterCellsPerSlot = 512;
// The cells a base bank is meant to fill before the action bank's; a larger one draws a developer
// message. Neither bank is loaded past the slot's kMonsterCellsPerSlot cells.
constexpr int32_t kMonsterBaseCellLimit = 256;

// Attack numbers: rows of the action table from 1, technique rows from 40, spells from 130.
constexpr int32_t kFirstTechAttack = 40;
constexpr int32_t kFirstSpellAttack = 130;
enum MonsterActionKind : int32_t {
  kMonsterActionMelee = 1,
  kMonsterActionMagic = 2,
  kMonsterActionTechnique = 3,
};

// One 92-byte record of "DAT\mnstr.dat"; type t sits at offset 4 + 92 t.
struct MonsterRecordData {
  std::array<char, 17> name{};
  uint8_t body_class = 0;       // 15: orbiting parts; 23 or more: immune to instant kills
  uint8_t family = 0;
  UnitStats stats;              // the level-1 values
  uint8_t growth_type = 0;      // 1-5, the row of the growth table
  std::array<int16_t, kMonsterAttackSlots> attack_no{};
  std::array<uint8_t, kMonsterAttackSlots> attack_anime{};  // added to the facing
  std::array<uint8_t, kMonsterAttackSlots> hit_anime{};
  std::array<uint8_t, 6> element_bytes{};  // bytes 78-83 as stored
  uint8_t ai_type = 0;          // 1-7
  std::array<uint8_t, 2> theft_item{};
};
constexpr size_t kMonsterRecordBytes = 92;
constexpr uint8_t kMultiPartBody = 15;

// One 24-byte row of "DAT\mnstr2.dat".
struct MonsterPlacementRow {
  int16_t dungeon = 0;
  int16_t floor = 0;
  std::array<int16_t, kMonsterTypeSlotCount> type{};   // 0 or less: no type for the slot
  std::array<int16_t, kMonsterTypeSlotCount> level{};
};
constexpr size_t kMonsterPlacementBytes = 24;
constexpr int32_t kMonsterPlacementCapacity = 300;

// One 18-byte row of "DAT\MnstrAct.dat"; row n - 1 belongs to attack number n.
struct MonsterActionRow {
  std::array<uint8_t, 17> unread{};
  uint8_t kind = 0;  // MonsterActionKind
};
constexpr size_t kMonsterActionBytes = 18;
constexpr int32_t kMonsterActionCapacity = 256;

// One 25-byte row of "DAT\MnstTech.dat"; row r belongs to attack number r + 40.
struct MonsterTechRow {
  std::array<char, 18> name{};
  uint8_t reach = 0;            // grid steps
  uint8_t extra_effect = 0;
  uint8_t projectile = 0;       // attack kind = projectile x 4 + 3
  uint8_t attribute = 0;        // element 0-6
  uint8_t plain_hit_effect = 0;
  uint8_t targeting = 0;        // 1-11
  uint8_t graphic = 0;          // 0 none, else "tec%03d%1d%1d.msa" of (graphic - 1, 9, 0)
};
constexpr size_t kMonsterTechBytes = 25;
constexpr int32_t kMonsterTechCapacity = kFirstSpellAttack - kFirstTechAttack;  // 90

MonsterRecordData LoadMonsterRecord(std::span<const uint8_t, kMonsterRecordBytes> in);
void StoreMonsterRecord(const MonsterRecordData& record, std::span<uint8_t, kMonsterRecordBytes> out);
MonsterPlacementRow LoadMonsterPlacementRow(std::span<const uint8_t, kMonsterPlacementBytes> in);
void StoreMonsterPlacementRow(const MonsterPlacementRow& row,
                              std::span<uint8_t, kMonsterPlacementBytes> out);
MonsterTechRow LoadMonsterTechRow(std::span<const uint8_t, kMonsterTechBytes> in);
void StoreMonsterTechRow(const MonsterTechRow& row, std::span<uint8_t, kMonsterTechBytes> out);

extern std::array<MonsterPlacementRow, kMonsterPlacementCapacity> MonsterPlacement;
extern int32_t MonsterPlacementCount;
extern std::array<MonsterActionRow, kMonsterActionCapacity> MonsterActionData;
extern int32_t MonsterActionCount;
extern std::array<MonsterTechRow, kMonsterTechCapacity> MonsterTechData;
extern int32_t MonsterTechCount;

// Reading a table file's bytes: the u32 count, then that many rows, read up to the table's
// room (rows past it are not read; a file shorter than its count gives the whole rows it has).
// The count kept is the number of rows read. False (table unchanged) without a whole count.
bool ReadMonsterPlacementFile(std::span<const uint8_t> file);
bool ReadMonsterActionFile(std::span<const uint8_t> file);
bool ReadMonsterTechFile(std::span<const uint8_t> file);

struct MonsterTypeSlotRecord {
  int32_t type_id = 0;         // 1 or more: loaded; 0 after start-up, -1 after a free
  int32_t loaded_variant = -1; // the action-bank file digit (1 or 2), -1 none
};
extern std::array<MonsterTypeSlotRecord, kMonsterTypeSlotCount> MonsterTypeSlot;
// The record of each type slot (a unit's record is its slot's).
extern std::array<MonsterRecordData, kMonsterTypeSlotCount> MonsterRecord;
// The first graphic cell of each slot's action bank (right behind its base bank's cells).
extern std::array<int32_t, kMonsterTypeSlotCount> MonsterActionCellFirst;

struct MonsterUnitRecord {
  uint32_t active = 0;
  uint32_t type_slot = 0;
  uint32_t bank = 0;           // 2 x type slot
  int32_t x = 0, y = 0;        // map cell
  int32_t height = 0;          // pixels; 0 except for the giant boss
  uint32_t state = 0;          // action state
  uint32_t facing = 0;
  int32_t offset_x = 0, offset_y = 0;
  uint32_t fade = 0;
  uint32_t action_frame = 0;
  UnitStats stats;
  ConditionBlock conditions;
  uint32_t engaged = 0;
  uint32_t allied = 0;
  uint32_t attack_slot = 0;
};
extern std::array<MonsterUnitRecord, kMonsterUnitCount> MonsterUnit;
// Registered monsters not yet fallen, and the floor's limit.
extern int32_t MonsterLiveCount;
extern int32_t MonsterFloorLimit;

// The growth table: tenths of a point per level (HP, SP, STR, DUR, MGC) of types 1-5.
extern const std::array<std::array<int16_t, 5>, 5> MonsterGrowth;

inline bool IsMonsterUnit(int32_t m) { return m >= 0 && m < kMonsterUnitCount; }
inline bool IsMonsterTypeSlot(int32_t s) { return s >= 0 && s < kMonsterTypeSlotCount; }
// The record of a unit (its type slot's); units keep a slot 0-4.
const MonsterRecordData& MonsterRecordOf(int32_t monster);
// The action kind of an attack number, 0 when the table has no such row.
int32_t GetMonsterActionKind(int32_t attack_no);
// The technique row of an attack number 40-129, nullptr outside the rows loaded.
const MonsterTechRow* GetMonsterTechRow(int32_t attack_no);

void InitMonsters();
void FreeMonsters();
void LoadMonsterPlacement();
void LoadMonsterActions();
void LoadMonsterTechs();
// Every field of order i to -1 but its done flag and attack slot.
void ClearMonsterOrder(int32_t i);

// The five type ids of a floor (0 or less: no type for the slot).
void LoadFloorMonsterTypes(const std::array<int32_t, kMonsterTypeSlotCount>& types);
void ReadMonsterRecords(const std::array<int32_t, kMonsterTypeSlotCount>& types);
void FreeFloorMonsterTypes();
void LoadMonsterVariantGraphics(int32_t monster, int32_t variant);

int32_t GetMonsterCount();
void SetMonsterLimit(int32_t n);
int32_t GetMonsterLimit();
int32_t GetMonsterTypeId(int32_t type_slot);
int32_t GetMonsterUnitTypeId(int32_t monster);
int32_t FindMonsterTypeSlot(int32_t type_id);
int32_t IsGiantMonsterFloor();
void SetMonsterAllied(int32_t monster, int32_t flag);
void AddMonsterSpirit(int32_t monster, int32_t amount);
void AddMonsterSpiritEx(int32_t monster, int32_t unused, int32_t amount);

// Stats of a level: random placements and summons lower the level by 0-2 (never below 1);
// event monsters keep it.
void SetMonsterLevelStats(int32_t monster, int32_t level);
void SetEventMonsterLevelStats(int32_t monster, int32_t level);
