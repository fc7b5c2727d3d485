// The spell table ("DAT\Magic.dat"), the elemental growth rows ("DAT\MgcAttr.dat"), the magic
// art picture, the menus' spell queries and the rules of magic damage and elemental growth
// that do not depend on a running cast.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/image_buf.h"

struct PartyMemberRecord;

constexpr int32_t kMagicCapacity = 64;
constexpr int32_t kMgcAttrCapacity = 8;
constexpr size_t kMagicRecordBytes = 168;
constexpr size_t kMgcAttrRowBytes = 16;
constexpr int32_t kElementCount = 6;
// Spells 0-17 belong to element spell / 3; the others to none.
constexpr int32_t kElementalSpellCount = 18;
constexpr int32_t kElementValueMax = 10000;
// A spell number with this bit set names a technique instead.
constexpr int32_t kTechniqueSpellBit = 0x8000;

// Spell categories: 1 attack, 2 support.
constexpr int32_t kMagicCategoryAttack = 1;
constexpr int32_t kMagicCategorySupport = 2;

// Damage modes: who casts on whom.
enum MagicDamageMode : int32_t {
  kMagicMemberOnMonster = 0,
  kMagicMonsterOnMember = 1,
  kMagicMemberOnMember = 2,
  kMagicMonsterOnMonster = 3,
};

// One spell as the file stores it: 168 bytes, little-endian; the unread bytes are kept.
struct MagicDataRecord {
  std::array<char, 18> name{};          // Big5, NUL-terminated
  int16_t cost = 0;                     // MP
  uint8_t attr_row = 0;                 // growth row applied after a party cast, counted from 1
  std::array<uint8_t, 3> unread21{};
  uint32_t category = 0;                // 1 attack, 2 support
  uint32_t target_type = 0;             // 1-8
  std::array<uint8_t, 5> unread32{};
  std::array<char, 131> description{};  // Big5, NUL-terminated
};

// One growth row: values 1-6 change the six elemental values; 0 and 7 are not read.
struct MgcAttrRow {
  std::array<int16_t, 8> value{};
};

extern std::array<MagicDataRecord, kMagicCapacity> MagicData;
extern int32_t MagicCount;
extern std::array<MgcAttrRow, kMgcAttrCapacity> MgcAttr;
extern int32_t MgcAttrCount;  // the rows read, for the bounds of a spell's row number
// grp005.bmp: the ray-line dots, the cast marker and the target cursor frames.
extern ImageBuf MagicArt;

MagicDataRecord DecodeMagicRecord(std::span<const uint8_t, kMagicRecordBytes> bytes);
void EncodeMagicRecord(const MagicDataRecord& record, std::span<uint8_t, kMagicRecordBytes> out);

// Whole file images into the tables: a u32 count, then that many records, read up to the
// table's room; a file shorter than its count gives the whole records it holds, and the count
// kept is the number read. False (table unchanged) for an image too short for its count.
bool ParseMagicFile(std::span<const uint8_t> file);
bool ParseMgcAttrFile(std::span<const uint8_t> file);

// Clears the cast, reads the tables afresh and loads the magic art; the loader's result.
int32_t InitMagic();
// 1 when at least one of the two files was read.
int32_t LoadMagicData();
void FreeMagicArt();

int32_t GetMagicCount();
// Spells learned by the member on a field slot (-1: slot 0); with field_only in field mode
// only support spells count.
int32_t CountLearnedMagic(int32_t field_slot, int32_t field_only);
// Copies the name (18 bytes, NUL-terminated); an empty name for a spell not in the table.
void GetMagicName(int32_t spell, char* dest);
int32_t GetMagicCost(int32_t spell);
int32_t GetMagicCategory(int32_t spell);
int32_t GetMagicTargetType(int32_t spell);
// The spell's record; nullptr for a spell not in the table.
const MagicDataRecord* FindMagicData(int32_t spell);
// The element 0-5 of a spell, -1 for none.
int32_t SpellElement(int32_t spell);

// Magic damage; caster and target are roster slots for members, monster indices for monsters.
// Never negative.
int32_t CalcMagicDamage(int32_t mode, int32_t caster, int32_t spell, int32_t target);
// The same, for the party techniques (bit 15 of spell set: a technique number).
int32_t GetMagicDamage(int32_t mode, int32_t caster, int32_t spell, int32_t target);
// The elemental value of the spell's element: side 0 a roster slot, else a monster index.
int32_t GetElementMagicLevel(int32_t side, int32_t who, int32_t spell);
// Adds growth row `row` (from 0) to the member's elemental values, each kept in 0-10000; a row
// outside the rows read changes nothing.
void ApplyMagicAttrGrowth(PartyMemberRecord* member, int32_t row);
