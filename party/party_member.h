// The eight playable characters as the game keeps them: the 72-entry PartyMember table (records
// 0-7 the characters, records 8-71 the map objects that the 64 NPC slots drive, slot n driving
// record n + 8), the six character data files under "DAT\", the learn tables and the
// experience tables, and the building of a character's record from its data.
//
// Records 0-7 go into the save file byte for byte, so every field below sits at its stored
// offset (the static_asserts in party_member.cpp hold each one) and is written and read field by
// field, little-endian, through StorePartyMember / LoadPartyMember.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "party/conditions.h"

constexpr int32_t kPartyMemberCount = 72;
constexpr int32_t kPlayableMemberCount = 8;
constexpr int32_t kFirstNpcObject = 8;
constexpr uint16_t kOffMapFieldSlot = 0xFFFF;  // the field slot word of a member not on the map
constexpr int32_t kMaxLevel = 99;

// Walk flag bits.
constexpr uint16_t kWalkOnStairs = 1;        // on stairs this step
constexpr uint16_t kWalkWasOnStairs = 2;     // on stairs the step before
constexpr uint16_t kWalkSecondGround = 4;    // on a cell with event-layer bit 64
constexpr uint16_t kWalkShaded = 8;          // on shaded ground

// Action states shared by members and monsters.
constexpr int16_t kActionIdle = 0;
constexpr int16_t kActionWalk = 4;
constexpr int16_t kActionRun = 5;
constexpr int16_t kActionExtraSet = 6;
constexpr int16_t kActionHurt = 26;
constexpr int16_t kActionDown = 28;
constexpr int16_t kActionRemoved = 29;

// The 40-byte stats block at the head of a party member and inside a monster unit.
struct UnitStats {
  uint8_t level = 0;                   // 1-99; 0 = no stored record yet
  std::array<uint8_t, 3> reserved1{};  // copied from the data file
  uint32_t exp = 0;                    // a monster: the experience it gives
  uint32_t gold = 0;                   // a monster: the gold it gives
  uint16_t hp = 0;
  uint16_t max_hp_base = 0;            // 0-999; the maximum is derived from it
  uint16_t mp = 0;
  uint16_t max_mp_base = 0;            // 0-999
  int16_t str_bonus = 0;               // added to STR before the class percent
  int16_t dur_bonus = 0;
  int16_t mgc_bonus = 0;
  int16_t str = 0;                     // at most 999
  int16_t dur = 0;
  int16_t mgc = 0;
  uint16_t reserved32 = 0;
  uint8_t spirit = 0;                  // 0-200
  uint8_t reserved35 = 0;
  uint16_t word36 = 0;                 // cleared by InitPartyData
  uint16_t reserved38 = 0;
};
constexpr size_t kUnitStatsBytes = 40;

// One of a member's six class slots.
struct ClassSlot {
  uint8_t class_no = 0;   // row of ClassData
  uint8_t level = 0;      // 0-9
  uint16_t exp = 0;       // 0-999
};

// Equipment slots of a member.
enum EquipSlot : int32_t { kEquipWeapon = 0, kEquipArmour = 1, kEquipAccessory = 2, kEquipSpell = 3 };

struct PartyMemberRecord {
  UnitStats stats;                                // 0
  ConditionBlock conditions;                      // 40
  std::array<uint8_t, 1008> reserved80{};         // 80: zero in party members
  std::array<int16_t, 4> equipment{};             // 1088: weapon, armour, accessory item ids;
                                                  //       spell number + 1 (0 none)
  std::array<int16_t, 6> elements{};              // 1096: hundredths, 0-10000
  int16_t element7 = 0;                           // 1108: copied unscaled
  uint16_t used = 0;                              // 1110: 1 once the record holds a member/NPC
  uint16_t field_slot = kOffMapFieldSlot;         // 1112: 0-2, 0xFFFF (-1) off the map
  uint16_t walk_flags = 0;                        // 1114: zero in party members at rest
  int16_t anime_slot = 0;                         // 1116: animation bank of its sprite
  int16_t x = 0;                                  // 1118: cells in dungeons, 8-pixel units
  int16_t y = 0;                                  // 1120:   on field maps
  int16_t z = 0;                                  // 1122: height
  int16_t direction = 0;                          // 1124: direction code 0-7
  int16_t action = 0;                             // 1126: action state
  int16_t box_width = 0;                          // 1128: footprint in position units
  int16_t box_depth = 0;                          // 1130
  int16_t fine_x = 0;                             // 1132: pixel offset within the position
  int16_t fine_y = 0;                             // 1134
  uint32_t facing_ticks = 0;                      // 1136: ticks since the facing changed
  uint32_t action_ticks = 0;                      // 1140: ticks in the current action state
  std::array<char, 17> name{};                    // 1144: Big5, NUL-terminated
  uint8_t current_class = 0;                      // 1161: class number minus one
  uint8_t special_weapon = 0;                     // 1162
  std::array<uint8_t, 5> reserved1163{};          // 1163
  std::array<ClassSlot, 6> class_slots{};         // 1168
  std::array<uint8_t, 24> reserved1192{};         // 1192
};
constexpr size_t kPartyMemberBytes = 1216;

extern std::array<PartyMemberRecord, kPartyMemberCount> PartyMember;

// Back to standing idle at the end of a step, an action or an effect. A member who has fallen
// (down or removed) keeps that state: only its down sequence takes it off the field, and a
// member stood up at 0 HP would hold the party's command for good.
inline void ReturnMemberToIdle(PartyMemberRecord& m) {
  if (m.action >= kActionDown) return;
  m.action = kActionIdle;
}

// The roster of eight and the field party of three (entry 0 is the leader); their stored forms
// are 12 bytes an entry, these three u32 words in order.
struct PartyRosterEntry {
  uint32_t used;
  uint32_t member;     // member id, 0xFFFFFFFF (-1) when free
  int32_t field_slot;  // -1 when not on the map
};
struct FieldPartyEntry {
  uint32_t used;
  uint32_t member;       // member id, 0xFFFFFFFF when free
  uint32_t roster_slot;  // 0xFFFFFFFF when free
};
extern std::array<PartyRosterEntry, 8> PartyRoster;
// The members on the map: the field party's slots.
constexpr int32_t kFieldSlots = 3;
extern std::array<FieldPartyEntry, kFieldSlots> FieldParty;

// All 72 records back to their empty state.
void ClearPartyMembers();
// True for 0-71.
inline bool IsPartyMemberIndex(int32_t record) {
  return record >= 0 && record < kPartyMemberCount;
}
// True for a playable character's member id, 0-7.
inline bool IsMemberId(int32_t member) { return member >= 0 && member < kPlayableMemberCount; }
// The record of a member id whose record exists; nullptr otherwise.
PartyMemberRecord* ExistingMember(int32_t member);
// The leader is the member of field slot 0: its member id, or -1 while the slot holds none.
int32_t FieldLeader();
// The leader's record (its place, facing and action on the map), nullptr without a leader.
PartyMemberRecord* FieldLeaderRecord();

// ---- Stored forms (little-endian, field by field at the offsets above) ----
void StoreUnitStats(const UnitStats& stats, std::span<uint8_t, kUnitStatsBytes> out);
UnitStats LoadUnitStats(std::span<const uint8_t, kUnitStatsBytes> in);
void StorePartyMember(const PartyMemberRecord& record, std::span<uint8_t, kPartyMemberBytes> out);
PartyMemberRecord LoadPartyMember(std::span<const uint8_t, kPartyMemberBytes> in);

// ---- The character data files ----

// One 164-byte row of "DAT\Char.dat" per member id.
struct CharacterDefaultsRecord {
  std::array<char, 18> name{};       // at most 16 bytes of text
  int16_t class_no = 0;              // the starting class
  uint8_t special_weapon = 0;
  UnitStats stats;                   // level 1
  std::array<int16_t, 7> elements{}; // whole units; the first six are scaled by 100 on joining
  UnitStats growth;                  // per level; max-HP/MP bases and STR, DUR, MGC are read
  std::array<int16_t, 4> equipment{};
  std::array<ClassSlot, 6> class_slots{};  // only the class levels are used
  std::array<int16_t, 5> look_weapon_kinds{};  // the weapon kind drawn by sprite looks 0-4
};
constexpr size_t kCharacterDefaultsBytes = 164;

// One 38-byte row of "DAT\Class.dat" per class number.
struct ClassDataRecord {
  std::array<int16_t, 9> unread{};
  int16_t hp_growth = 0, mp_growth = 0, str_growth = 0, dur_growth = 0, mgc_growth = 0;
  int16_t hp_percent = 0, mp_percent = 0, str_percent = 0, dur_percent = 0, mgc_percent = 0;
};
constexpr size_t kClassDataBytes = 38;

// One 12-byte row of "DAT\ClssChng.dat" per member id: the class numbers of the six slots.
struct ClassChangeRuleRecord {
  std::array<uint8_t, 6> class_no{};
  std::array<uint8_t, 6> unread{};
};
constexpr size_t kClassChangeRuleBytes = 12;

// Technique effect types.
constexpr uint8_t kTechOnSelf = 1;

// One 202-byte row of "DAT\Tech.dat" per technique number.
struct TechniqueDataRecord {
  std::array<char, 17> name{};
  uint8_t mp_cost = 0;
  uint8_t effect_param = 0;      // 0-3
  uint8_t effect_type = 0;       // 1 self, 2-3 a target choice, 4-7 no target choice
  uint8_t sub_type = 0;          // 2 no target area, 4 starts at the user's own position
  uint8_t reserved21 = 0;
  int16_t area_radius = 0;       // blocks
  int16_t view_shift = 0;
  uint16_t weapon_kinds = 0;     // bit k: a weapon of item kind 7 + k
  uint8_t attribute = 0;         // 0-6
  std::array<uint8_t, 3> reserved29{};
  uint8_t ability = 0;
  uint8_t reserved33 = 0;
  uint16_t actor_anime = 0;      // "tec%03d%1d%1d.msa" with member id and look
  uint16_t shared_anime = 0;     // the same name with 9 and 0
  std::array<char, 164> description{};
};
constexpr size_t kTechniqueDataBytes = 202;

// A learn row of a spell or technique.
constexpr uint8_t kLearnable = 0x03;         // either bit: learnable
constexpr uint8_t kLearnNotByClass = 0x02;   // only taught by an item, never by a class level
constexpr uint8_t kLearned = 0x80;
struct LearnRow {
  uint8_t flags = 0;
  uint8_t class_no = 0;    // the class that teaches it
  uint8_t level = 0;       // learned once that class's level exceeds this
};

constexpr int32_t kCharacterCapacity = 8;
constexpr int32_t kClassCapacity = 25;
constexpr int32_t kClassChangeCapacity = 8;
constexpr int32_t kTechniqueCapacity = 128;
constexpr int32_t kMagicLearnRows = 48;
constexpr int32_t kTechLearnRows = 128;
constexpr size_t kLearnRowBytes = 3;
constexpr size_t kMagicLearnTableBytes = kPlayableMemberCount * kMagicLearnRows * kLearnRowBytes;
constexpr size_t kTechLearnTableBytes = kPlayableMemberCount * kTechLearnRows * kLearnRowBytes;

extern std::array<CharacterDefaultsRecord, kCharacterCapacity> CharacterDefaults;
extern std::array<ClassDataRecord, kClassCapacity> ClassData;
extern std::array<ClassChangeRuleRecord, kClassChangeCapacity> ClassChangeRule;
extern std::array<TechniqueDataRecord, kTechniqueCapacity> TechniqueData;
extern std::array<std::array<LearnRow, kMagicLearnRows>, kPlayableMemberCount> MagicLearnTable;
extern std::array<std::array<LearnRow, kTechLearnRows>, kPlayableMemberCount> TechLearnTable;
// ExpTable[m][k], k 1-98: the experience a member of level k must exceed to reach k + 1.
extern std::array<std::array<uint32_t, kMaxLevel>, kPlayableMemberCount> ExpTable;

// The class row of a class number, nullptr when the number names no row.
const ClassDataRecord* FindClassData(int32_t class_no);

// One record of a data file from and to its stored bytes.
CharacterDefaultsRecord LoadCharacterDefaults(std::span<const uint8_t, kCharacterDefaultsBytes> in);
ClassDataRecord LoadClassData(std::span<const uint8_t, kClassDataBytes> in);
ClassChangeRuleRecord LoadClassChangeRule(std::span<const uint8_t, kClassChangeRuleBytes> in);
TechniqueDataRecord LoadTechniqueData(std::span<const uint8_t, kTechniqueDataBytes> in);
void StoreCharacterDefaults(const CharacterDefaultsRecord& row,
                            std::span<uint8_t, kCharacterDefaultsBytes> out);
void StoreClassData(const ClassDataRecord& row, std::span<uint8_t, kClassDataBytes> out);
void StoreClassChangeRule(const ClassChangeRuleRecord& row,
                          std::span<uint8_t, kClassChangeRuleBytes> out);
void StoreTechniqueData(const TechniqueDataRecord& row,
                        std::span<uint8_t, kTechniqueDataBytes> out);

// Reading a whole file's bytes into its table. A count above the table's capacity is read up to
// the capacity; a file shorter than its count says fills the records it holds whole and leaves
// the rest as they were. Each returns false when not even the count is there.
bool ReadCharacterFile(std::span<const uint8_t> file);
bool ReadClassFile(std::span<const uint8_t> file);
bool ReadClassChangeFile(std::span<const uint8_t> file);
bool ReadTechniqueFile(std::span<const uint8_t> file);
bool ReadMagicLearnFile(std::span<const uint8_t> file);
bool ReadTechLearnFile(std::span<const uint8_t> file);

// The roster (96 bytes) and the field party (36 bytes) in their stored (save file) form.
constexpr size_t kPartyRosterBytes = 96;
constexpr size_t kFieldPartyBytes = 36;
void StorePartyRoster(std::span<uint8_t, kPartyRosterBytes> out);
void LoadPartyRoster(std::span<const uint8_t, kPartyRosterBytes> in);
void StoreFieldParty(std::span<uint8_t, kFieldPartyBytes> out);
void LoadFieldParty(std::span<const uint8_t, kFieldPartyBytes> in);

// The learn tables in their stored (save file) form: character after character.
void StoreLearnTables(std::span<uint8_t, kMagicLearnTableBytes> magic,
                      std::span<uint8_t, kTechLearnTableBytes> tech);
void LoadLearnTables(std::span<const uint8_t, kMagicLearnTableBytes> magic,
                     std::span<const uint8_t, kTechLearnTableBytes> tech);

// The growth percent of each character's experience curve.
constexpr std::array<int32_t, kPlayableMemberCount> kExpGrowthPercent = {80, 75, 60, 100,
                                                                         95, 85, 70, 65};
int32_t CalcLevelStepSum(int32_t level, int32_t percent);
int32_t CalcLevelThreshold(int32_t level, int32_t percent);

// Resets the party records and reloads every party table (the icon sheet too).
void InitPartyData();
// Reads the six files; 1 when at least one was read.
int32_t InitPartyTables();
// Frame state 6: reloads the field members' sprites at their places and redraws the life bar.
void RefreshFieldParty();
// Frees the sprites of the members, their portraits, the condition icons and the shadows, and
// ends the party's command phase (shutdown, game over, the return to the title).
void UnloadPartySprites();
// Builds member m's record at a level (1-99; above 99 counts as 99) or, with -1, keeps the
// record it has; puts the member into the first free roster slot as a reserve. Nothing when the
// roster is full or m is not a member id.
void AddPartyMember(int32_t member, int32_t level);
// The level of the character's record (0 = no record yet).
int32_t GetMemberLevel(int32_t member);
// The character's name (Big5) from "DAT\Char.dat"; empty when not loaded.
const char* GetCharacterName(int32_t member);

// A copy of a Big5 text into a field of `capacity` bytes: at most capacity - 1 bytes, never
// ending inside a double-byte character, NUL-terminated.
void CopyBig5Name(std::span<char> out, std::span<const char> in);
