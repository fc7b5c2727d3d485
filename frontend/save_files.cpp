/*
 * Turns the running game into a save image of fixed size and back, and keeps what is shown about
 * each slot. BuildSaveHeader gathers the header into SaveHeader, AssembleSaveImage puts it in
 * front of the blocks of the other systems, and SaveGame writes the result, so the header has to
 * be built before a save. LoadGame reads a file, and RestoreSaveImage checks the whole image
 * before it changes the running game. ReadSaveSlotHeaders applies the same check to each slot's
 * file and fills the two slot arrays that the title and place lines are made from.
 */
#include "frontend/save_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "casino/casino_purse.h"
#include "core/byte_reader.h"
#include "core/game_files.h"
#include "core/game_text.h"
#include "core/state_registry.h"
#include "facilities/home_base.h"
#include "party/gold.h"
#include "party/growth.h"
#include "party/items.h"
#include "party/party_member.h"
#include "platform/clock.h"
#include "world/event_triggers.h"
#include "world/field_map_loader.h"
#include "world/game_variables.h"
#include "world/transfers.h"

SaveHeaderRecord SaveHeader;
std::array<SaveHeaderRecord, kSaveSlotCount> SaveSlotHeaders{};
// Tells a damaged slot from an empty one, which the header cannot do: both are left with a default
// header.
std::array<uint8_t, kSaveSlotCount> SaveSlotStates{};
// The image last assembled for saving or accepted for loading; a refused one is not copied here.
std::array<uint8_t, kSaveImageBytes> SaveImage{};

namespace {

// These checks tie each offset to the size of the block before it, so a block that grows stops the
// build instead of overlapping its neighbour.
static_assert(kSaveRosterAt + kPartyRosterBytes == kSaveFieldPartyAt);
static_assert(kSaveFieldPartyAt + kFieldPartyBytes == kSaveMembersAt);
static_assert(kSaveMembersAt + kPlayableMemberCount * kPartyMemberBytes == kSaveTechLearnAt);
static_assert(kSaveTechLearnAt + kTechLearnTableBytes == kSaveMagicLearnAt);
static_assert(kSaveMagicLearnAt + kMagicLearnTableBytes == kSaveBaseAt);
static_assert(kSaveBagAt + kBagSlotCount * 12 == kSaveBagUsedAt);
static_assert(kSaveChestFlagsAt + kChestFlagCount == kSaveVariablesAt);
static_assert(kSaveVariablesAt + kGameVariableCount * 4 == kSaveGoldAt);
static_assert(kSaveGearAt + kUltimateGearCount * 4 == kSaveMapAt);
static_assert(kSaveLeaderFacingAt + 4 == kSaveImageBytes);

// Four bytes for each room and two for the stage, as StoreBaseBlock lays them out; the two have to
// change together.
constexpr size_t kBaseBlockBytes = 30;
constexpr int32_t kEpisodeCount = 21;     // 0 (no title) and episodes 1-20
constexpr int32_t kMagicNumberLimit = 38;  // a member's set spell: number + 1, 0 none
constexpr int32_t kDirectionCount = 8;
constexpr int32_t kAttributeMax = 6;
constexpr int32_t kFacilityIdMax = 6;
constexpr int32_t kRoomLevelMax = 3;
constexpr int32_t kBaseStageMax = 3;

uint32_t g_play_time = 0;
// The clock reading up to which g_play_time has been counted.
uint32_t g_play_clock_at = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(SaveHeader, SaveImage, SaveSlotHeaders, SaveSlotStates, g_play_time,
                  g_play_clock_at);

// ---- Little-endian stores ----

void PutU16(std::span<uint8_t> out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(std::span<uint8_t> out, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutI32(std::span<uint8_t> out, size_t at, int32_t v) {
  // The cast keeps the bit pattern, so -1 is stored as four FF bytes and a signed read gives -1
  // again.
  PutU32(out, at, static_cast<uint32_t>(v));
}

std::string SlotFileName(int32_t slot) {
  char name[16];
  // Slot 3 gives qpdata03.kxs: twelve characters and the terminator, within the 16 bytes.
  std::snprintf(name, sizeof name, "qpdata%02d.kxs", slot);
  return name;
}

bool IsSlot(int32_t slot) { return slot >= 0 && slot < kSaveSlotCount; }

// ---- The blocks of other owners ----

void StoreBaseBlock(std::span<uint8_t> out) {
  for (size_t i = 0; i < BaseRoom.size(); ++i) {
    PutU16(out, 4 * i, static_cast<uint16_t>(BaseRoom[i].facility_id));
    PutU16(out, 4 * i + 2, static_cast<uint16_t>(BaseRoom[i].level));
  }
  PutU16(out, 4 * BaseRoom.size(), static_cast<uint16_t>(BaseStage));
}
void LoadBaseBlock(std::span<const uint8_t> in) {
  ByteReader r(in);
  for (auto& room : BaseRoom) {
    room.facility_id = r.I16();
    room.level = r.I16();
  }
  BaseStage = r.I16();
}

static_assert(kSaveBagAt + kStoredBagBytes == kSaveChestFlagsAt);

// Older formats kept only the first forgeable gear entry; the others keep the running game's.
void LoadGear(std::span<const uint8_t, kSaveImageBytes> image, uint8_t format) {
  std::array<uint8_t, kStoredUltimateGearBytes> gear{};
  // The running gear is laid out first and the stored bytes go over it, so entries the image does
  // not supply are restored to what they already were.
  StoreUltimateGear(gear);
  const size_t bytes = format == kSaveFormatCurrent ? kStoredUltimateGearBytes : 4;
  std::copy_n(image.begin() + kSaveGearAt, bytes, gear.begin());
  RestoreUltimateGear(gear);
}

// ---- Range checks of a stored image ----

bool InRange(int64_t v, int64_t low, int64_t high) { return v >= low && v <= high; }

bool IsHeaderSound(const SaveHeaderRecord& h) {
  // The place byte only names a place (an unnamed one shows no text): any value is a place.
  if (h.episode >= kEpisodeCount) return false;
  for (size_t k = 0; k < h.member.size(); ++k) {
    // An empty place in the party is skipped whole, so its level may hold anything.
    if (h.member[k] == kNoSavedMember) continue;
    if (!IsMemberId(h.member[k]) || h.level[k] > kMaxLevel) return false;
  }
  return true;
}

struct StoredRosterEntry {
  uint32_t used, member;
  // -1 for a member who is in the roster but not on the field.
  int32_t field_slot;
};
struct StoredFieldEntry {
  uint32_t used, member, roster_slot;
};

// Unpacks one member record straight from the image, leaving PartyMember alone. m must be below
// kPlayableMemberCount.
PartyMemberRecord StoredMember(std::span<const uint8_t, kSaveImageBytes> image, size_t m) {
  return LoadPartyMember(
      image.subspan(kSaveMembersAt + m * kPartyMemberBytes).first<kPartyMemberBytes>());
}

// The roster entry's field slot, the field-party entry's roster slot and member, and the member
// record's field slot agree, as the roster keeps them in play.
bool IsPartyConsistent(std::span<const uint8_t, kSaveImageBytes> image,
                       const std::array<StoredRosterEntry, 8>& roster,
                       const std::array<StoredFieldEntry, kFieldSlots>& field) {
  // Follows each field entry to its roster entry and member record. If field slot 1 names member 4
  // and roster slot 2, then roster[2] must be in use, name member 4 and field slot 1, and member
  // 4's record must say 1. The indexes are used unchecked, so IsPartySound has to range-check the
  // entries first.
  for (size_t s = 0; s < field.size(); ++s) {
    const StoredFieldEntry& f = field[s];
    if (!f.used) continue;
    const StoredRosterEntry& r = roster[f.roster_slot];
    if (!r.used || r.member != f.member || r.field_slot != static_cast<int32_t>(s)) return false;
    if (StoredMember(image, f.member).field_slot != s) return false;
  }
  // The other direction finds what the first loop cannot: if roster slots 2 and 5 both claim field
  // slot 1, that slot points back to just one of them and the other fails.
  for (size_t i = 0; i < roster.size(); ++i) {
    const StoredRosterEntry& r = roster[i];
    if (!r.used || r.field_slot < 0) continue;
    const StoredFieldEntry& f = field[static_cast<size_t>(r.field_slot)];
    if (!f.used || f.roster_slot != i) return false;
  }
  return true;
}

bool IsPartySound(std::span<const uint8_t, kSaveImageBytes> image) {
  ByteReader r(image, kSaveRosterAt);
  std::array<StoredRosterEntry, 8> roster{};
  for (StoredRosterEntry& e : roster) {
    // A braced list is evaluated from left to right, so the three reads happen in the order of the
    // stored fields.
    e = {r.U32(), r.U32(), r.I32()};
    if (e.used > 1) return false;
    if (e.used && (e.member >= kPlayableMemberCount || !InRange(e.field_slot, -1, 2))) return false;
  }
  std::array<StoredFieldEntry, kFieldSlots> field{};
  for (StoredFieldEntry& e : field) {
    e = {r.U32(), r.U32(), r.U32()};
    if (e.used > 1) return false;
    if (e.used && (e.member >= kPlayableMemberCount || e.roster_slot >= 8)) return false;
  }
  if (!field[0].used) return false;  // no leader: no place to put the party
  if (!IsPartyConsistent(image, roster, field)) return false;
  // Covers members outside the party as well, because a load restores the record of every playable
  // member.
  for (size_t m = 0; m < kPlayableMemberCount; ++m) {
    const PartyMemberRecord rec = StoredMember(image, m);
    const UnitStats& s = rec.stats;
    if (s.level > kMaxLevel || s.spirit > 200) return false;
    if (s.hp > 999 || s.max_hp_base > 999 || s.max_mp_base > 999) return false;
    if (!InRange(rec.direction, 0, kDirectionCount - 1)) return false;
    // Either the off-map value or 0 to 2; the party check above has looked only at the records of
    // members on the field.
    if (rec.field_slot != kOffMapFieldSlot && rec.field_slot > 2) return false;
    for (size_t e = 0; e < 3; ++e)
      if (!InRange(rec.equipment[e], 0, kItemTableSize - 1)) return false;
    // The fourth equipment place holds a spell number plus one, not an item, so it has a limit of
    // its own.
    if (!InRange(rec.equipment[3], 0, kMagicNumberLimit)) return false;
    for (const ClassSlot& c : rec.class_slots)
      if (c.level > 9 || c.exp > 999) return false;
    // The name must end within its array; code that reads it up to the terminator would otherwise
    // run past it.
    if (std::find(rec.name.begin(), rec.name.end(), '\0') == rec.name.end()) return false;
  }
  return true;
}

bool IsStoreSound(std::span<const uint8_t, kSaveImageBytes> image, uint8_t format) {
  ByteReader r(image, kSaveBaseAt);
  for (size_t i = 0; i < BaseRoom.size(); ++i) {
    const int16_t facility = r.I16(), level = r.I16();
    if (!InRange(facility, -1, kFacilityIdMax) || !InRange(level, 0, kRoomLevelMax)) return false;
  }
  if (!InRange(r.I16(), 0, kBaseStageMax)) return false;

  const uint32_t used = r.U32At(kSaveBagUsedAt);
  // Comes before the loop because used sets how far the loop reads.
  if (used > static_cast<uint32_t>(kBagSlotCount)) return false;
  for (size_t s = 0; s < used; ++s) {
    // A bag slot takes 12 bytes, with the item at 4 and the count at 8: slot 2's item is 28 bytes
    // into the bag. Slots from used on are not looked at.
    const uint32_t item = r.U32At(kSaveBagAt + 12 * s + 4);
    const uint32_t count = r.U32At(kSaveBagAt + 12 * s + 8);
    if (!InRange(item, 1, kItemTableSize - 1) || !InRange(count, 1, kBagStackMax)) return false;
  }

  if (!InRange(r.I32At(kSaveGoldAt), 0, kMoneyMax) || !InRange(r.I32At(kSaveBankAt), 0, kMoneyMax) ||
      !InRange(r.I32At(kSaveCoinsAt), 0, kCasinoPurseMax))
    return false;
  // Checks as many entries as LoadGear will take from this format, so the unused rest cannot make
  // an older save fail.
  const size_t gear = format == kSaveFormatCurrent ? kUltimateGearCount : 1;
  for (size_t k = 0; k < gear; ++k) {
    const int16_t item = r.I16At(kSaveGearAt + 4 * k);
    // The cast makes the byte signed, so FF becomes -1 and fails the lower limit.
    const auto level = static_cast<int8_t>(r.U8At(kSaveGearAt + 4 * k + 2));
    const uint8_t attribute = r.U8At(kSaveGearAt + 4 * k + 3);
    if (!InRange(item, 0, kItemTableSize - 1) || !InRange(level, 0, kForgeLevelMax) ||
        attribute > kAttributeMax)
      return false;
  }

  // A map is any number the data folder has a map file for.
  if (!HasFieldMapFile(r.I32At(kSaveMapAt))) return false;
  for (size_t at : {kSaveLeaderXAt, kSaveLeaderYAt, kSaveLeaderZAt})
    if (!InRange(r.I32At(at), INT16_MIN, INT16_MAX)) return false;
  return InRange(r.I32At(kSaveLeaderFacingAt), 0, kDirectionCount - 1);
}

// Reads a slot's file whole: its size (0 when missing), at most one byte past a save image.
size_t ReadSlotFile(int32_t slot, std::span<uint8_t, kSaveImageBytes + 1> buffer) {
  // The spare byte shows up a file that is too long: it gives kSaveImageBytes + 1 and fails the
  // callers' test for the exact size.
  return ReadWholeFile(SlotFileName(slot), buffer, 0);
}

// The episode titles; entry 2 names two characters and is built when asked for.
const char* const kEpisodeTitles[kEpisodeCount] = {
    "",
    "第一話　：預兆",
    nullptr,
    "第三話　：潛入、艾爾達山寨",
    "第四話　：被封閉的神話",
    "第五話　：繼承光之人",
    "第六話　：光與闇的少年",
    "第七話　：白銀之死神",
    "第八話　：騎士的榮耀",
    "第九話　：從黑暗而來的挑戰書",
    "第十話　：聖地艾克匹克",
    "第十一話：敵人",
    "第十二話：疑惑",
    "第十三話：開始訴說的黑闇",
    "第十四話：死亡陷阱之地下迷宮",
    "第十五話：開始轉動的齒輪",
    "第十六話：陷入混沌之序曲",
    "第十七話：命運",
    "第十八話：魔劍傳說",
    "第十九話：連接到光之物",
    "最終話　：向英雄神話凱旋",
};

const char* SavePlaceName(int32_t place) {
  switch (place) {
    case 0: return "酒倉";
    case 4: return "金巴爾峽谷中腹";
    case 5: return "艾爾達山寨＜正面入口＞";
    case 6: return "艾爾達山寨＜隱密通路＞";
    case 9: return "岩鹽礦山＜入口＞";
    case 10: return "岩鹽礦山＜內部＞";
    case 11: return "岩鹽礦山＜橫洞＞";
    case 12: return "岩鹽礦山＜封印祭壇＞";
    case 14: return "艾香堤遺跡";
    case 25: return "地底湖";
    case 40: return "梭隆古代都市遺跡";
    case 44: return "梭隆大神殿";
    case 47: return "佩雷火山＜山麓之湖＞";
    case 53: return "關卡";
    case 58: return "卡爾巴里歐島";
    case 66: return "穴熊亭";
    case 73: return "據點＜住宿設施＞";
    default: return "";
  }
}

std::string EpisodeTitle(int32_t episode) {
  // The range test guards the table access, and episode 2 has to be picked out before the table is
  // used, as its entry is null.
  if (episode < 0 || episode >= kEpisodeCount) return {};
  if (episode != 2) return ToBig5(kEpisodeTitles[episode]).bytes();
  return ToBig5("第二話　：").bytes() + GetCharacterName(2) + ToBig5("對").bytes() +
         GetCharacterName(1);
}

void CopyText(const std::string& text, char* out, size_t capacity) {
  if (!out || capacity == 0) return;
  // Cuts by bytes and keeps one for the terminator: a capacity of 128 holds up to 127 bytes of
  // text. With no buffer or no room, nothing is written.
  const size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

// ---- Header ----

void StoreSaveHeader(const SaveHeaderRecord& h, std::span<uint8_t, kSaveHeaderBytes> out) {
  // Clears the header first, so that bytes no field covers have a fixed value.
  std::fill(out.begin(), out.end(), uint8_t{0});
  out[0] = h.format;
  out[1] = h.episode;
  out[2] = h.progress;
  out[3] = h.place;
  for (size_t k = 0; k < 8; ++k) {
    out[4 + k] = h.member[k];
    out[12 + k] = h.level[k];
    // Four runs of eight 16-bit values from 20 to 83: hp, max_hp, mp, max_mp. The max_mp of entry
    // 3 is at 68 + 6 = 74.
    PutU16(out, 20 + 2 * k, h.hp[k]);
    PutU16(out, 36 + 2 * k, h.max_hp[k]);
    PutU16(out, 52 + 2 * k, h.mp[k]);
    PutU16(out, 68 + 2 * k, h.max_mp[k]);
  }
  PutU32(out, 84, h.play_time);
}

SaveHeaderRecord LoadSaveHeader(std::span<const uint8_t, kSaveHeaderBytes> in) {
  ByteReader r(in);
  SaveHeaderRecord h;
  h.format = r.U8();
  h.episode = r.U8();
  h.progress = r.U8();
  h.place = r.U8();
  for (auto& m : h.member) m = r.U8();
  for (auto& v : h.level) v = r.U8();
  // The reads are sequential, so this list must follow the order of the runs in the image: hp,
  // max_hp, mp, max_mp. The values are not checked here; that is IsHeaderSound's work.
  for (auto* field : {&h.hp, &h.max_hp, &h.mp, &h.max_mp})
    for (auto& v : *field) v = r.U16();
  h.play_time = r.U32();
  return h;
}

// ---- Play clock ----

void StartPlayClock(uint32_t ms) {
  g_play_time = ms;
  g_play_clock_at = platform::NowMs();
}

void UpdatePlayClock() {
  const uint32_t now = platform::NowMs();
  // Unsigned subtraction gives the right step even when the millisecond counter wraps: from
  // FFFFFFF0 to 00000010 is 32 ms. Moving the mark afterwards keeps time from being counted twice.
  g_play_time += now - g_play_clock_at;
  g_play_clock_at = now;
}

// Gives the time as of the last UpdatePlayClock or StartPlayClock call; it does not advance the
// clock itself.
uint32_t GetPlayTime() { return g_play_time; }

// ---- Slot headers and texts ----

void ReadSaveSlotHeaders() {
  std::array<uint8_t, kSaveImageBytes + 1> file{};
  for (int32_t slot = 0; slot < kSaveSlotCount; ++slot) {
    const size_t n = ReadSlotFile(slot, file);
    SaveHeaderRecord& header = SaveSlotHeaders[static_cast<size_t>(slot)];
    uint8_t& state = SaveSlotStates[static_cast<size_t>(slot)];
    // Reset before any test, so a slot whose file is missing or damaged does not keep the header
    // of an earlier reading.
    header = SaveHeaderRecord{};
    state = kSlotEmpty;
    if (n < kSaveHeaderBytes) continue;  // missing or too short to say anything
    const auto image = std::span<const uint8_t>(file).first<kSaveImageBytes>();
    // The size is tested first. The buffer is shared by all slots, so after a short read its tail
    // may still hold bytes of an earlier slot's file.
    if (n != kSaveImageBytes || !IsSaveImageSound(image)) {
      state = kSlotDamaged;
      continue;
    }
    header = LoadSaveHeader(image.first<kSaveHeaderBytes>());
    if (header.format != kSaveFormatEmpty) state = kSlotUsed;
  }
  // Refreshes the running game's own header too, which is the one AssembleSaveImage writes.
  BuildSaveHeader();
}

void BuildSaveHeader() {
  UpdatePlayClock();
  SaveHeaderRecord h;
  h.format = kSaveFormatCurrent;
  h.episode = static_cast<uint8_t>(GameVariables[kGameVarEpisode]);
  h.progress = static_cast<uint8_t>(GameVariables[kGameVarProgress]);
  // One byte is kept for showing the place; 300 would be stored as 44. The full map number is
  // saved at kSaveMapAt, and that is the one a load travels to.
  h.place = static_cast<uint8_t>(CurrentMapNo);
  h.play_time = GetPlayTime();
  for (size_t i = 0; i < PartyRoster.size(); ++i) {
    const PartyRosterEntry& entry = PartyRoster[i];
    const auto m = static_cast<int32_t>(entry.member);
    if (entry.used == 0 || !IsMemberId(m)) {
      h.member[i] = kNoSavedMember;
      continue;
    }
    const UnitStats& s = PartyMember[static_cast<size_t>(m)].stats;
    h.member[i] = static_cast<uint8_t>(m);
    h.level[i] = s.level;
    h.hp[i] = s.hp;
    h.mp[i] = s.mp;
    // The maxima are asked for, not copied from stats, which holds only the base values.
    h.max_hp[i] = static_cast<uint16_t>(GetMemberMaxHP(m));
    h.max_mp[i] = static_cast<uint16_t>(GetMemberMaxMP(m));
  }
  SaveHeader = h;
}

namespace {
// One of a slot's two lines: the damaged, used or empty text; the slot's format byte.
uint8_t SlotLine(int32_t slot, const char* damaged, const std::string& used, const char* empty,
                 char* text, size_t capacity) {
  // An unknown slot gives an empty text and format 0, and the arrays are not touched.
  if (!IsSlot(slot)) return CopyText({}, text, capacity), 0;
  const uint8_t format = SaveSlotHeaders[static_cast<size_t>(slot)].format;
  // Tested before the format, because a damaged slot's default header says nothing about its file.
  if (SaveSlotStates[static_cast<size_t>(slot)] == kSlotDamaged)
    CopyText(ToBig5(damaged).bytes(), text, capacity);
  else
    CopyText(format != kSaveFormatEmpty ? used : ToBig5(empty).bytes(), text, capacity);
  return format;
}

const SaveHeaderRecord& SlotHeader(int32_t slot) {
  // A shared default record for slot numbers out of range. It lets the callers build their text
  // for a used slot first and leave the slot test to SlotLine.
  static const SaveHeaderRecord none;
  return IsSlot(slot) ? SaveSlotHeaders[static_cast<size_t>(slot)] : none;
}
}  // namespace

uint8_t GetSaveSlotTitle(int32_t slot, char* text, size_t capacity) {
  return SlotLine(slot, "－－－－－－資料損毀－－－－－－", EpisodeTitle(SlotHeader(slot).episode),
                  "－－－－－－未使用－－－－－－", text, capacity);
}

uint8_t GetSaveSlotPlace(int32_t slot, char* text, size_t capacity) {
  // The bracket added at the end closes the c3 tag opened before the name. A place without a name
  // leaves the tag empty.
  const std::string place =
      ToBig5("儲存場所：<c3").bytes() + ToBig5(SavePlaceName(SlotHeader(slot).place)).bytes() + ">";
  return SlotLine(slot, "這個進度已經損毀，無法讀取。", place, "此處尚未使用。可以儲存新的進度。",
                  text, capacity);
}

// ---- Saving and loading ----

void AssembleSaveImage(std::span<uint8_t, kSaveImageBytes> image) {
  // Cleared first, so whatever is not written below, such as the position when there is no field
  // leader, is stored as 0.
  std::fill(image.begin(), image.end(), uint8_t{0});
  // Takes SaveHeader as it stands; the play time and levels in it are those of the last
  // BuildSaveHeader call.
  StoreSaveHeader(SaveHeader, image.first<kSaveHeaderBytes>());
  StorePartyRoster(image.subspan<kSaveRosterAt, kPartyRosterBytes>());
  StoreFieldParty(image.subspan<kSaveFieldPartyAt, kFieldPartyBytes>());
  for (size_t m = 0; m < kPlayableMemberCount; ++m)
    StorePartyMember(PartyMember[m],
                     image.subspan(kSaveMembersAt + m * kPartyMemberBytes).first<kPartyMemberBytes>());
  StoreLearnTables(image.subspan<kSaveMagicLearnAt, kMagicLearnTableBytes>(),
                   image.subspan<kSaveTechLearnAt, kTechLearnTableBytes>());
  StoreBaseBlock(image.subspan(kSaveBaseAt, kBaseBlockBytes));
  StorePartyBag(image.subspan<kSaveBagAt, kStoredBagBytes>());
  std::copy(ChestOpenedFlags.begin(), ChestOpenedFlags.end(), image.begin() + kSaveChestFlagsAt);
  for (size_t i = 0; i < GameVariables.size(); ++i) PutI32(image, kSaveVariablesAt + 4 * i, GameVariables[i]);
  PutI32(image, kSaveGoldAt, GetMoney());
  PutI32(image, kSaveBankAt, GetBankBalance());
  PutI32(image, kSaveCoinsAt, GetCasinoPurse());
  StoreUltimateGear(image.subspan<kSaveGearAt, kStoredUltimateGearBytes>());
  PutU32(image, kSaveMapAt, static_cast<uint32_t>(CurrentMapNo));
  if (const PartyMemberRecord* lead = FieldLeaderRecord()) {
    // Clearing the lowest bit rounds x and y down to even numbers: 101 becomes 100 and -3 becomes
    // -4. z is stored as it is.
    PutI32(image, kSaveLeaderXAt, lead->x & ~1);
    PutI32(image, kSaveLeaderYAt, lead->y & ~1);
    PutI32(image, kSaveLeaderZAt, lead->z);
    PutI32(image, kSaveLeaderFacingAt, lead->direction);
  }
}

bool IsSaveImageSound(std::span<const uint8_t, kSaveImageBytes> image) {
  const SaveHeaderRecord header = LoadSaveHeader(image.first<kSaveHeaderBytes>());
  if (header.format == kSaveFormatEmpty) return true;  // nothing of it is ever restored
  // The format goes along because it decides how many gear entries are checked.
  return IsHeaderSound(header) && IsPartySound(image) && IsStoreSound(image, header.format);
}

int32_t SaveGame(int32_t slot) {
  if (!IsSlot(slot)) return 0;
  AssembleSaveImage(SaveImage);
  // A partial write counts as a failure, though SaveImage already holds the new image by then.
  return WriteWholeFile(SlotFileName(slot), SaveImage) == kSaveImageBytes ? 1 : 0;
}

int32_t LoadGame(int32_t slot) {
  if (!IsSlot(slot)) return 0;
  std::array<uint8_t, kSaveImageBytes + 1> file{};
  const size_t size = ReadSlotFile(slot, file);
  // A missing file has size 0 and an oversized one is a byte too long; RestoreSaveImage refuses
  // both by their size.
  return RestoreSaveImage(std::span<const uint8_t>(file).first(size));
}

int32_t RestoreSaveImage(std::span<const uint8_t> bytes) {
  if (bytes.size() != kSaveImageBytes) return 0;
  const auto image = bytes.first<kSaveImageBytes>();
  // The last point at which a load can be refused. Past it each block is restored without further
  // tests, so a new check belongs in IsSaveImageSound.
  if (!IsSaveImageSound(image)) return 0;
  std::copy(image.begin(), image.end(), SaveImage.begin());
  const SaveHeaderRecord header = LoadSaveHeader(image.first<kSaveHeaderBytes>());
  // Succeeds without touching the running game, so a caller that needs a real load must look at
  // the slot's format itself, as LoadScreenInput does.
  if (header.format == kSaveFormatEmpty) return 1;

  LoadPartyRoster(image.subspan<kSaveRosterAt, kPartyRosterBytes>());
  LoadFieldParty(image.subspan<kSaveFieldPartyAt, kFieldPartyBytes>());
  for (size_t m = 0; m < kPlayableMemberCount; ++m)
    PartyMember[m] =
        LoadPartyMember(image.subspan(kSaveMembersAt + m * kPartyMemberBytes).first<kPartyMemberBytes>());
  LoadLearnTables(image.subspan<kSaveMagicLearnAt, kMagicLearnTableBytes>(),
                  image.subspan<kSaveTechLearnAt, kTechLearnTableBytes>());
  LoadBaseBlock(image.subspan(kSaveBaseAt, kBaseBlockBytes));
  RestorePartyBag(image.subspan<kSaveBagAt, kStoredBagBytes>());  // checked above
  std::copy_n(image.begin() + kSaveChestFlagsAt, ChestOpenedFlags.size(), ChestOpenedFlags.begin());
  ByteReader r(image);
  for (size_t i = 0; i < GameVariables.size(); ++i) GameVariables[i] = r.I32At(kSaveVariablesAt + 4 * i);
  CopyEndingFlagToScript();
  // Exactly the stored gold, 0 included.
  SetMoney(r.I32At(kSaveGoldAt));
  SetBankBalance(r.I32At(kSaveBankAt));
  SetCasinoPurse(r.I32At(kSaveCoinsAt));
  LoadGear(image, header.format);
  SetScriptGlobalStart(header.episode, header.progress);

  const auto map = static_cast<int32_t>(r.U32At(kSaveMapAt));
  // Loading on the lodging map puts the leader 8 further down than was stored, so 200 becomes 208.
  // The offset is not written back to the image.
  const int32_t y = r.I32At(kSaveLeaderYAt) + (map == kLodgingMap ? 8 : 0);
  SetTransferToMap(kTransferOriginSaveLoad, 0, 0, map, r.I32At(kSaveLeaderXAt), y,
                   r.I32At(kSaveLeaderFacingAt));
  // Counting goes on from the saved total, which drops the time played since the program's
  // previous clock start.
  StartPlayClock(header.play_time);
  return 1;
}

// Sets the same groups of state that RestoreSaveImage fills, with starting values, so a group
// added to the image needs a line here as well or it carries over from the previous game.
int32_t ResetNewGame() {
  InitPartyData();
  InitFacilityState(1);
  ClearPartyBag();
  std::fill(ChestOpenedFlags.begin(), ChestOpenedFlags.end(), 0);
  ClearGameVariables();
  CopyEndingFlagToScript();
  SetMoney(0);
  SetBankBalance(0);
  SetCasinoPurse(0);
  // Clears what forging added and leaves the item of each entry as it is.
  for (UltimateGearEntry& gear : UltimateGear) gear.level = 0, gear.attribute = 0;
  SetScriptGlobalStart(1, 0);
  SetTransferToMap(kTransferOriginSaveLoad, 0, 0, kNewGameMap, 0, 0, 0);
  StartPlayClock(0);
  return 1;
}
