/*
 * Loads the spell and growth tables into global arrays, answers queries about them and works out
 * magic damage and elemental growth. InitMagic drives the loading: a bounded prefix of each file
 * is read, cut into records and decoded. The single-spell queries go through FindMagicData, which
 * accepts only numbers below the count read, so before loading they give zero or an empty name.
 * The damage rule joins the caster's magic value, both sides' elemental levels, conditions and the
 * target's equipment; it uses random draws and can also change a member's MP.
 */
#include "magic/spell_data.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "core/byte_reader.h"
#include "core/data_notices.h"
#include "core/debug_messages.h"
#include "core/game_state.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "engine/bmp_picture.h"
#include "magic/casting.h"
#include "monsters/monster_data.h"
#include "party/growth.h"
#include "party/items.h"
#include "platform/files.h"

std::array<MagicDataRecord, kMagicCapacity> MagicData{};
int32_t MagicCount = 0;
std::array<MgcAttrRow, kMgcAttrCapacity> MgcAttr{};
int32_t MgcAttrCount = 0;
ImageBuf MagicArt;
// The initialiser is there for its call, which runs during static initialisation, after the five
// objects above it have been set up.
[[maybe_unused]] const bool kStateListed =
    ListGameState(MagicArt, MagicCount, MagicData, MgcAttr, MgcAttrCount);

namespace {

constexpr const char* kMagicFile = "DAT\\Magic.dat";
constexpr const char* kMgcAttrFile = "DAT\\MgcAttr.dat";

// Which of a monster's six resistance bytes answers each element: the bytes of elements 2
// and 4 are stored the other way round.
constexpr std::array<size_t, kElementCount> kMonsterElementByte = {0, 1, 4, 3, 2, 5};

// Copies all N bytes or none: on a short read the array keeps what it held.
template <size_t N>
void CopyBytes(ByteReader& r, std::array<char, N>& out) {
  const std::span<const uint8_t> b = r.Bytes(N);
  if (b.size() == N) std::memcpy(out.data(), b.data(), N);
}
template <size_t N>
void CopyBytes(ByteReader& r, std::array<uint8_t, N>& out) {
  const std::span<const uint8_t> b = r.Bytes(N);
  if (b.size() == N) std::memcpy(out.data(), b.data(), N);
}

// Reads the u32 count and then the whole records that fit both the file and the table.
template <typename Record, size_t Bytes, size_t Room, typename Decode>
bool ParseTable(std::span<const uint8_t> file, std::array<Record, Room>& table, int32_t* count,
                Decode decode) {
  ByteReader r(file);
  const uint32_t declared = r.U32();
  // Leaves before the table is touched, so an image without a full count keeps the old records.
  if (r.Failed()) return false;
  const size_t whole = r.Remaining() / Bytes;
  // The smallest of three limits: a count of 70, 50 whole records in the file and room for 64 give
  // 50. A partial record at the end is dropped by the division above.
  const size_t n = std::min<size_t>({declared, whole, Room});
  // Clears the whole table first, so a shorter file leaves no old records behind the new ones.
  table.fill(Record{});
  for (size_t i = 0; i < n; ++i)
    table[i] = decode(std::span<const uint8_t, Bytes>(file.subspan(4 + i * Bytes, Bytes)));
  *count = static_cast<int32_t>(n);
  return true;
}

MgcAttrRow DecodeMgcAttrRow(std::span<const uint8_t, kMgcAttrRowBytes> bytes) {
  ByteReader r(bytes);
  MgcAttrRow row;
  for (int16_t& v : row.value) v = r.I16();
  return row;
}

// The member id behind a roster slot, -1 when the slot holds nobody.
int32_t RosterMember(int32_t roster_slot) {
  if (roster_slot < 0 || roster_slot >= static_cast<int32_t>(PartyRoster.size())) return -1;
  const int32_t member = static_cast<int32_t>(PartyRoster[static_cast<size_t>(roster_slot)].member);
  return IsMemberId(member) ? member : -1;
}

// A unit of a damage mode: its condition side and unit number, its stats.
struct MagicUnit {
  int32_t side = kSideMember;
  int32_t unit = -1;           // member id or monster index; -1 none
  // Points into the live party or monster table, not to a copy; null when unit is -1.
  const UnitStats* stats = nullptr;
};

MagicUnit MemberUnit(int32_t roster_slot) {
  const int32_t member = RosterMember(roster_slot);
  if (member < 0) return {};
  return {kSideMember, member, &PartyMember[static_cast<size_t>(member)].stats};
}
MagicUnit MonsterUnitOf(int32_t monster) {
  // The side stays monster even for a bad index, because CalcMagicDamage passes it on to
  // GetElementMagicLevel.
  if (!IsMonsterUnit(monster)) return {kSideMonster, -1, nullptr};
  return {kSideMonster, monster, &MonsterUnit[static_cast<size_t>(monster)].stats};
}

int32_t ConditionOf(const MagicUnit& u, int32_t id) {
  // A missing unit has no conditions, so callers need no test of their own.
  return u.unit < 0 ? 0 : GetUnitCondition(u.side, u.unit, id);
}

// The magic-damage cut in percent of the member's armour and accessory.
int32_t EquipmentMagicCut(int32_t member) {
  // The sum is not limited here and can pass 100; CalcMagicDamage stops the result at 0.
  const PartyMemberRecord& record = PartyMember[static_cast<size_t>(member)];
  int32_t sum = 0;
  for (int32_t slot : {kEquipArmour, kEquipAccessory}) {
    ItemData item;
    GetItemData(record.equipment[static_cast<size_t>(slot)], &item);
    sum += item.critical_or_ward;
  }
  return sum;
}

}  // namespace

// The read order is the file layout and must not change: name at 0, cost 18, attr_row 20, category
// 24, target_type 28, description 37, with the unread bytes between them, 168 in all.
MagicDataRecord DecodeMagicRecord(std::span<const uint8_t, kMagicRecordBytes> bytes) {
  ByteReader r(bytes);
  MagicDataRecord m;
  CopyBytes(r, m.name);
  m.cost = r.I16();
  m.attr_row = r.U8();
  CopyBytes(r, m.unread21);
  m.category = r.U32();
  m.target_type = r.U32();
  CopyBytes(r, m.unread32);
  CopyBytes(r, m.description);
  // The text fields end inside their room whatever the file held.
  m.name.back() = '\0';
  m.description.back() = '\0';
  return m;
}

// Must mirror DecodeMagicRecord byte for byte. Decoding and encoding a record gives back the same
// bytes, except that the last byte of the name and of the description becomes 0.
void EncodeMagicRecord(const MagicDataRecord& m, std::span<uint8_t, kMagicRecordBytes> out) {
  uint8_t* p = out.data();
  std::memcpy(p, m.name.data(), m.name.size());
  // Low byte first: a cost of 300 is stored as 44, 1.
  p[18] = static_cast<uint8_t>(m.cost);
  p[19] = static_cast<uint8_t>(static_cast<uint16_t>(m.cost) >> 8);
  p[20] = m.attr_row;
  std::memcpy(p + 21, m.unread21.data(), m.unread21.size());
  for (int i = 0; i < 4; ++i) {
    p[24 + i] = static_cast<uint8_t>(m.category >> (8 * i));
    p[28 + i] = static_cast<uint8_t>(m.target_type >> (8 * i));
  }
  std::memcpy(p + 32, m.unread32.data(), m.unread32.size());
  std::memcpy(p + 37, m.description.data(), m.description.size());
}

bool ParseMagicFile(std::span<const uint8_t> file) {
  return ParseTable<MagicDataRecord, kMagicRecordBytes>(file, MagicData, &MagicCount,
                                                        DecodeMagicRecord);
}

bool ParseMgcAttrFile(std::span<const uint8_t> file) {
  return ParseTable<MgcAttrRow, kMgcAttrRowBytes>(file, MgcAttr, &MgcAttrCount,
                                                  DecodeMgcAttrRow);
}

namespace {
// The head of a data file, as much as the table can take (a longer file is not refused: its
// records past the table's room are never read).
std::optional<std::vector<uint8_t>> ReadTableFile(const char* game_name, size_t room) {
  return platform::ReadDataFilePrefix(game_name, room);
}
}  // namespace

// The two files are handled independently: if one fails, the other is still tried, and the failed
// one's table keeps its earlier contents.
int32_t LoadMagicData() {
  int32_t read = 0;
  // The read is limited to the count plus a full table: 4 + 64 * 168 = 10756 bytes.
  const auto magic = ReadTableFile(kMagicFile, 4 + kMagicCapacity * kMagicRecordBytes);
  if (magic && ParseMagicFile(*magic)) {
    read = 1;
  } else {
    DebugMessage("魔法データ（%s)が見つかりません。\n", kMagicFile);
    SayDataFileUnusable(kMagicFile);
  }
  const auto attr = ReadTableFile(kMgcAttrFile, 4 + kMgcAttrCapacity * kMgcAttrRowBytes);
  if (attr && ParseMgcAttrFile(*attr)) {
    read = 1;
  } else {
    DebugMessage("呪文属性変化データ（%s)が見つかりません。\n", kMgcAttrFile);
    SayDataFileUnusable(kMgcAttrFile);
  }
  return read;
}

int32_t InitMagic() {
  ClearMagicCast();
  LoadMagicData();
  FreeMagicArt();
  // The result tells of the picture alone; a failure to read the tables shows only in the messages
  // LoadMagicData gives.
  return LoadPacImage("grpdata.pac", "grp005.bmp", &MagicArt);
}

void FreeMagicArt() { FreeImageBuf(&MagicArt); }

int32_t GetMagicCount() { return MagicCount; }

const MagicDataRecord* FindMagicData(int32_t spell) {
  // Tests against the number read, not the capacity, so the blank records behind it are refused.
  // The pointer leads into the table, and a later load overwrites what it shows.
  return spell >= 0 && spell < MagicCount ? &MagicData[static_cast<size_t>(spell)] : nullptr;
}

int32_t CountLearnedMagic(int32_t field_slot, int32_t field_only) {
  if (field_slot == -1) field_slot = 0;
  if (field_slot < 0 || field_slot >= static_cast<int32_t>(FieldParty.size())) return 0;
  const int32_t member = static_cast<int32_t>(FieldParty[static_cast<size_t>(field_slot)].member);
  if (!IsMemberId(member)) return 0;
  // Both conditions are needed: with field_only set outside field mode, spells of other categories
  // count too.
  const bool support_only = field_only != 0 && GetGameState() == kStateField;
  // The loop indexes both the spell table and the learning table, so it stops at the shorter of
  // the two.
  const int32_t rows = std::min(MagicCount, kMagicLearnRows);
  int32_t n = 0;
  for (int32_t spell = 0; spell < rows; ++spell) {
    if (!(MagicLearnTable[static_cast<size_t>(member)][static_cast<size_t>(spell)].flags & kLearned))
      continue;
    if (support_only && MagicData[static_cast<size_t>(spell)].category != kMagicCategorySupport)
      continue;
    ++n;
  }
  return n;
}

void GetMagicName(int32_t spell, char* dest) {
  if (!dest) return;
  const MagicDataRecord* m = FindMagicData(spell);
  if (!m) {
    dest[0] = '\0';
    return;
  }
  // Copies the full 18 bytes however short the name is, so dest needs that much room.
  std::memcpy(dest, m->name.data(), m->name.size());
}

int32_t GetMagicCost(int32_t spell) {
  const MagicDataRecord* m = FindMagicData(spell);
  return m ? m->cost : 0;
}

int32_t GetMagicCategory(int32_t spell) {
  const MagicDataRecord* m = FindMagicData(spell);
  // The 0 for an unknown spell is neither attack nor support, so ChooseMonsterSpellTarget declines
  // it.
  return m ? static_cast<int32_t>(m->category) : 0;
}

int32_t GetMagicTargetType(int32_t spell) {
  const MagicDataRecord* m = FindMagicData(spell);
  return m ? static_cast<int32_t>(m->target_type) : 0;
}

int32_t SpellElement(int32_t spell) {
  // Three spells share an element: 0-2 give 0, 15-17 give 5, and 18 gives -1.
  return spell >= 0 && spell < kElementalSpellCount ? spell / 3 : -1;
}

// The number in who is a roster slot for a member but a table index for a monster. An invalid one
// gives 0, and the possessed condition halves the value on either side.
int32_t GetElementMagicLevel(int32_t side, int32_t who, int32_t spell) {
  const int32_t element = SpellElement(spell);
  int32_t value = 0;
  if (side == kSideMember) {
    const int32_t member = RosterMember(who);
    if (member < 0) return 0;
    if (element >= 0) value = PartyMember[static_cast<size_t>(member)].elements[static_cast<size_t>(element)];
    if (GetUnitCondition(kSideMember, member, kCondPossessed)) value >>= 1;
    return value;
  }
  if (!IsMonsterUnit(who)) return 0;
  const int32_t r =
      element >= 0
          ? MonsterRecordOf(who).element_bytes[kMonsterElementByte[static_cast<size_t>(element)]]
          : 0;
  // Turns the resistance byte into the members' scale: 1 gives 0, 3 gives 4000, 0 gives -2000. A
  // spell without an element takes the 0 case.
  value = (r - 1) * 2000;
  if (GetUnitCondition(kSideMonster, who, kCondPossessed)) value >>= 1;
  return value;
}

// Builds a base from magic value and elemental difference, spreads it at random, then applies the
// conditions and equipment in a fixed order. It is not a pure calculation: it advances the random
// sequence and may restore MP, so an extra call just to show a number would alter the game.
int32_t CalcMagicDamage(int32_t mode, int32_t caster, int32_t spell, int32_t target) {
  const bool party_caster = mode == kMagicMemberOnMonster || mode == kMagicMemberOnMember;
  const bool party_target = mode == kMagicMonsterOnMember || mode == kMagicMemberOnMember;
  if (mode < kMagicMemberOnMonster || mode > kMagicMonsterOnMonster) {
    DebugMessage("CalcMagicDamageの異常");
    return 0;
  }
  const MagicUnit c = party_caster ? MemberUnit(caster) : MonsterUnitOf(caster);
  const MagicUnit t = party_target ? MemberUnit(target) : MonsterUnitOf(target);
  // The technique bit must come off before the element lookup, which takes plain numbers.
  const int32_t plain_spell = spell & ~kTechniqueSpellBit;

  // A missing caster counts as magic 0, which ends in a base of 1.
  int32_t m = c.stats ? c.stats->mgc : 0;
  if (ConditionOf(c, kCondPossessed)) m >>= 1;
  int32_t ec = GetElementMagicLevel(c.side, caster, plain_spell);
  int32_t et = GetElementMagicLevel(t.side, target, plain_spell);
  // Read from member 0 as a flag for the whole party; it halves both levels, a monster's included.
  if (GetUnitCondition(kSideMember, 0, kCondPartyAttributesHalved)) {
    ec /= 2;
    et /= 2;
  }
  if ((spell & kTechniqueSpellBit) && plain_spell == 112) m = m * 150 / 100;
  // Any non-zero value changes the magic: with bit 16 set 100 becomes 80, otherwise 120.
  if (const int32_t power = ConditionOf(c, kCondMagicMod)) m = (power & 16) ? m * 8 / 10 : m * 12 / 10;

  // Each 200 points of difference move the factor by one percent: levels 6000 against 2000 give
  // 120. With magic 300 the base is then 120 for a member on a monster, 72 for a monster on a
  // member and 90 in the other modes.
  const int32_t factor = (ec - et) / 200 + 100;
  const int32_t divisor = mode == kMagicMemberOnMonster ? 300 : mode == kMagicMonsterOnMember ? 500 : 400;
  int32_t base = m * factor / divisor;
  // Keeps the base at 1 or more; the remainders below would otherwise divide by zero.
  if (base <= 1) base = 1;

  int32_t damage = 1;
  // The first draw only decides whether the spread exceeds 1; the second sets the damage. A base
  // of 120 gives 105 to 134. A base of 1 uses one draw and deals 1, so the number of draws depends
  // on the base.
  const int32_t r1 = GameRand();
  if (base + (r1 % base) / 4 - base / 8 > 1) {
    const int32_t r2 = GameRand();
    damage = base + (r2 % base) / 4 - base / 8;
  }
  if (ConditionOf(c, kCondStanceFlags) & kStanceMagicDouble) damage *= 2;
  // The floor of 1 belongs to this halving alone; the steps after it can still bring the damage to
  // 0.
  if (party_caster && GetUnitCondition(kSideMember, 0, kCondPartyMagicHalved))
    damage = std::max(1, damage / 2);
  if (ConditionOf(t, kCondStanceFlags) & kStanceIronWall) damage = 0;
  // Reductions beyond 100 % would turn the spell into healing: they stop at no damage.
  if (party_target && t.unit >= 0) damage = std::max(0, damage * (100 - EquipmentMagicCut(t.unit)) / 100);
  // Condition 13 gives the target member MP equal to the cost of the spell in MagicCast, not of
  // the spell argument, and does so even when the damage is 0.
  if (MagicCast.spell != 0 && party_target && t.unit >= 0 && ConditionOf(t, 13))
    RecoverMemberMP(t.unit, GetMagicCost(MagicCast.spell));
  return damage;
}

int32_t GetMagicDamage(int32_t mode, int32_t caster, int32_t spell, int32_t target) {
  return CalcMagicDamage(mode, caster, spell, target);
}

// Here row counts from 0, while attr_row in the spell record counts from 1, so a spell without
// growth arrives as -1.
void ApplyMagicAttrGrowth(PartyMemberRecord* member, int32_t row) {
  // A spell whose row is 0 (none) or past the rows read grows nothing.
  if (!member || !member->used || row < 0 || row >= MgcAttrCount) return;
  const MgcAttrRow& changes = MgcAttr[static_cast<size_t>(row)];
  for (size_t k = 0; k < kElementCount; ++k) {
    // The sum is made in 32 bits and clamped before it is narrowed: 9990 with a change of 4 gives
    // 10010 and is stored as 10000. Index k + 1 skips the unread first value.
    const int32_t v = member->elements[k] + 5 * changes.value[k + 1];
    member->elements[k] = static_cast<int16_t>(std::clamp(v, 0, kElementValueMax));
  }
}
