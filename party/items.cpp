/*
 * Holds the item records read from the data file, the party and storage bags, the forgeable gear
 * and the pool of random chest items. LoadItemData has to succeed before item ids count as valid,
 * since IsItemId depends on the loaded count. Bags store ids and counts only; lookups join an id
 * with its record and, for forgeable gear, with its forged attribute or level. EquipItem moves
 * pieces between the party bag and a member's record. BuildRandomItemPool fills the pool for a
 * floor, and PickRandomItem then draws from it.
 */
#include "party/items.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/byte_reader.h"
#include "core/data_notices.h"
#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "party/gold.h"
#include "party/party_member.h"
#include "platform/files.h"

// In both bags the slots below used are filled without gaps and hold counts from 1 to 99, with one
// stack per id. The add, remove and swap functions rely on this and preserve it.
ItemBag PartyBag;
ItemBag StorageBag;
RandomItemPoolRecord RandomItemPool;

namespace {
// The position in this list is the gear slot number: item 199 has slot 0 and item 449 slot 9.
constexpr std::array<int16_t, kUltimateGearCount> kUltimateGearItems = {
    199, 239, 279, 319, 359, 399, 427, 428, 429, 449};

std::array<UltimateGearEntry, kUltimateGearCount> InitialUltimateGear() {
  std::array<UltimateGearEntry, kUltimateGearCount> gear{};
  for (size_t k = 0; k < gear.size(); ++k) gear[k].item = kUltimateGearItems[k];
  return gear;
}
}  // namespace

// Filled at start-up, so gear lookups work even before ResetUltimateGear or RestoreUltimateGear
// has run.
std::array<UltimateGearEntry, kUltimateGearCount> UltimateGear = InitialUltimateGear();

namespace {

constexpr const char* kItemFile = "DAT\\item.dat";

// The item id is the index. Record 0 exists in the table, but IsItemId does not accept 0 as an
// item.
std::array<ItemData, kItemTableSize> g_items{};
int32_t g_item_count = 0;
// The variable exists so that ListGameState runs during start-up. It must stay below the objects
// it is given, since objects in one source file are initialized in order of definition.
[[maybe_unused]] const bool kStateListed =
    ListGameState(PartyBag, RandomItemPool, StorageBag, UltimateGear, g_item_count, g_items);

// Writes little-endian values at fixed offsets, so 0x01020304 is stored as 04 03 02 01. The
// offsets passed in must agree with the order in which DecodeItemData reads.
struct RecordWriter {
  std::span<uint8_t, kItemDataBytes> b;
  void U32(size_t at, uint32_t v) const {
    for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void U16(size_t at, uint16_t v) const {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  template <size_t N>
  void Bytes(size_t at, const std::array<uint8_t, N>& in) const {
    std::copy(in.begin(), in.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  }
};

// Any value other than kStorageBag means the party bag; there is no invalid bag number.
ItemBag& BagOf(int32_t bag) { return bag == kStorageBag ? StorageBag : PartyBag; }

bool IsUsedSlot(const ItemBag& bag, int32_t slot) {
  return slot >= 0 && static_cast<uint32_t>(slot) < bag.used;
}

// The first used slot that holds the id with a count above 0, -1 when none.
int32_t FindBagSlot(const ItemBag& bag, int32_t id) {
  for (uint32_t s = 0; s < bag.used; ++s) {
    const BagSlot& slot = bag.slots[s];
    if (slot.item == static_cast<uint32_t>(id) && slot.count > 0) return static_cast<int32_t>(s);
  }
  return -1;
}

// Moves the later slots down by one to keep their order and leave no gap. Closing slot 1 of 5
// moves slots 2-4 to 1-3 and clears slot 4. Slot numbers a caller holds beyond s are stale
// afterwards. The slot must be a used one, or used would be counted down wrongly.
void CloseBagSlot(ItemBag& bag, uint32_t s) {
  for (uint32_t t = s; t + 1 < bag.used; ++t) bag.slots[t] = bag.slots[t + 1];
  bag.slots[bag.used - 1] = BagSlot{};
  --bag.used;
}

bool IsGearSlot(int32_t slot) { return slot >= 0 && slot < kUltimateGearCount; }

// A copy of record id with the forged attribute of forgeable gear.
void CopyItemRecord(int32_t id, ItemData* out) {
  *out = g_items[static_cast<size_t>(id)];
  // A record without a price is no real item and keeps its stored attribute.
  if (out->price == kItemPriceNone) return;
  const int32_t gear = FindUltimateGearSlot(id);
  if (gear >= 0) out->attribute = UltimateGear[static_cast<size_t>(gear)].attribute;
}

uint32_t StoredU32(std::span<const uint8_t> b, size_t at) { return ByteReader(b).U32At(at); }
void StoreU32(std::span<uint8_t> b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// ---- The item table ----

ItemData DecodeItemData(std::span<const uint8_t, kItemDataBytes> bytes) {
  // The reader moves forward with each read, so the order of these lines is the file layout;
  // swapping two of them, or changing the size of an array field, shifts the fields that follow.
  ByteReader r(bytes);
  ItemData item;
  const auto copy = [&r](auto* out) {
    const auto from = r.Bytes(out->size());
    std::copy(from.begin(), from.end(), reinterpret_cast<uint8_t*>(out->data()));
  };
  copy(&item.name);
  item.kind = r.I32();
  item.use_effects = r.U32();
  item.price = r.I32();
  copy(&item.unread_32);
  item.attack = r.I16();
  item.defence = r.I16();
  item.magic = r.I16();
  item.attack2 = r.I16();
  item.defence2 = r.I16();
  item.magic2 = r.I16();
  item.critical_or_ward = r.U16();
  copy(&item.unread_66);
  item.attribute = r.U8();
  item.teaches_spell = r.U8();
  item.teaches_technique = r.U8();
  item.range = r.U8();
  item.pierce = r.U8();
  item.unread_79 = r.U8();
  item.equip_mask = r.U32();
  item.discard_rule = r.I32();
  item.appearance_level = r.U32();
  item.commonness = r.U32();
  copy(&item.unread_96);
  return item;
}

// The inverse of DecodeItemData, with the offsets spelled out. A change to one has to be made in
// the other.
void EncodeItemData(const ItemData& item, std::span<uint8_t, kItemDataBytes> bytes) {
  const RecordWriter w{bytes};
  std::memcpy(bytes.data(), item.name.data(), item.name.size());
  w.U32(20, static_cast<uint32_t>(item.kind));
  w.U32(24, item.use_effects);
  w.U32(28, static_cast<uint32_t>(item.price));
  w.Bytes(32, item.unread_32);
  w.U16(52, static_cast<uint16_t>(item.attack));
  w.U16(54, static_cast<uint16_t>(item.defence));
  w.U16(56, static_cast<uint16_t>(item.magic));
  w.U16(58, static_cast<uint16_t>(item.attack2));
  w.U16(60, static_cast<uint16_t>(item.defence2));
  w.U16(62, static_cast<uint16_t>(item.magic2));
  w.U16(64, item.critical_or_ward);
  w.Bytes(66, item.unread_66);
  bytes[74] = item.attribute;
  bytes[75] = item.teaches_spell;
  bytes[76] = item.teaches_technique;
  bytes[77] = item.range;
  bytes[78] = item.pierce;
  bytes[79] = item.unread_79;
  w.U32(80, item.equip_mask);
  w.U32(84, static_cast<uint32_t>(item.discard_rule));
  w.U32(88, item.appearance_level);
  w.U32(92, item.commonness);
  w.Bytes(96, item.unread_96);
}

bool ParseItemTable(std::span<const uint8_t> file) {
  // Fails before the table is touched, so a file too short for its count leaves the old records in
  // use.
  if (file.size() < 4) return false;
  const uint32_t declared = StoredU32(file, 0);
  if (declared > static_cast<uint32_t>(kItemTableSize))
    DebugPrint("item.dat: %u records, only %d kept\n", declared, kItemTableSize);
  // An incomplete record at the end of the file is ignored by the rounding down.
  const size_t whole = (file.size() - 4) / kItemDataBytes;
  // The smallest of three limits: what the file declares, what the table holds and what the file
  // really contains.
  const size_t count = std::min<size_t>({declared, static_cast<size_t>(kItemTableSize), whole});
  // A new table replaces the old one whole, so no record of an earlier file stays behind an id
  // that is no longer accepted.
  g_items.fill(ItemData{});
  for (size_t k = 0; k < count; ++k) {
    const auto record = file.subspan(4 + k * kItemDataBytes).first<kItemDataBytes>();
    g_items[k] = DecodeItemData(record);
  }
  // Follows the declared number, not the number decoded. A file that declares 30 records but holds
  // 20 sets the count to 30, and the records after the twentieth are blank.
  g_item_count = static_cast<int32_t>(std::min<uint32_t>(declared, kItemTableSize));
  return true;
}

void InitItems() {
  for (ItemBag* bag : {&PartyBag, &StorageBag}) {
    bag->used = 0;
    // The item ids stay in the slots here, whereas ClearPartyBag resets whole slots.
    for (BagSlot& slot : bag->slots) {
      slot.reserved = 0;
      slot.count = 0;
    }
  }
  SetMoney(0);
  LoadItemData();
}

int32_t LoadItemData() {
  // Reads no more than a full table needs, so extra data at the end of the file is never loaded.
  const auto bytes = platform::ReadDataFilePrefix(kItemFile, 4 + kItemTableSize * kItemDataBytes);
  // A missing file and an unparsable one are handled alike: the player is told, 0 is returned and
  // the earlier table stays.
  if (!bytes || !ParseItemTable(*bytes)) {
    DebugMessage("%s が開けません", kItemFile);
    SayDataFileUnusable(kItemFile);
    return 0;
  }
  return 1;
}

int32_t GetItemCount() { return g_item_count; }

// Id 0 is no item, which lets an equipment slot use it for empty.
bool IsItemId(int32_t id) { return id >= 1 && id <= std::min(g_item_count, kMaxItemId); }

// On failure the price is kItemPriceNone, and that is what callers have to test, because nothing
// is returned. An id below 1 also blanks the rest of the record, while one above the range leaves
// the other fields as the caller had them.
void GetItemData(int32_t id, ItemData* out) {
  if (!out) return;
  if (id < 1) {
    *out = ItemData{};
    out->price = kItemPriceNone;
    return;
  }
  if (!IsItemId(id)) {
    out->price = kItemPriceNone;
    return;
  }
  CopyItemRecord(id, out);
}

int32_t GetBagItemData(int32_t bag, int32_t slot, ItemData* out) {
  if (!out || slot < 0) return 0;
  const ItemBag& b = BagOf(bag);
  // A slot past the end becomes -1 and so takes the failure path below. The 64-bit type keeps
  // large unsigned ids from turning negative.
  const int64_t id = slot < kBagSlotCount ? b.slots[static_cast<size_t>(slot)].item : -1;
  // Unlike GetItemData this lets id 0 through and copies record 0, so a result of 0 can mean
  // either failure or a slot holding id 0; the price tells them apart only if record 0 has one.
  if (id < 0 || id > std::min(g_item_count, kMaxItemId)) {
    out->price = kItemPriceNone;
    return 0;
  }
  CopyItemRecord(static_cast<int32_t>(id), out);
  return static_cast<int32_t>(id);
}

int32_t GetItemKind(int32_t id) {
  return IsItemId(id) ? g_items[static_cast<size_t>(id)].kind : 0;
}

int32_t GetItemDiscardFlag(int32_t id) {
  return IsItemId(id) ? g_items[static_cast<size_t>(id)].discard_rule : 0;
}

// The text lives in one static buffer that the next call overwrites, so a caller needing two names
// at once must copy the first.
const char* GetItemDisplayName(int32_t id) {
  static char name[40];
  name[0] = '\0';
  // Gear is looked up first because its name carries the forge level; the plain branch would show
  // it without.
  const int32_t gear = FindUltimateGearSlot(id);
  if (gear >= 0) {
    FormatUltimateGearName(name, sizeof name, gear);
  } else if (IsItemId(id)) {
    const auto& stored = g_items[static_cast<size_t>(id)].name;
    // The stored name may fill its field without a terminator, so the search is limited and the
    // last byte never used.
    const size_t length = strnlen(stored.data(), stored.size() - 1);
    std::memcpy(name, stored.data(), length);
    name[length] = '\0';
  }
  return name;
}

int32_t CanEquipItem(int32_t member, int32_t id) {
  if (member < 0 || member > 31 || !IsItemId(id)) return 0;
  // Bit m of the mask stands for member m: a mask of 5 allows members 0 and 2. The limit of 31
  // above keeps the shift within the 32-bit mask.
  return (g_items[static_cast<size_t>(id)].equip_mask >> member) & 1u ? 1 : 0;
}

namespace {

// The equipment slot of an item kind, -1 for a kind that is not worn.
int32_t EquipSlotOfKind(int32_t kind) {
  if (kind >= kItemKindFirstWeapon && kind <= kItemKindLastWeapon) return kEquipWeapon;
  if (kind >= kItemKindFirstArmour && kind <= kItemKindLastArmour) return kEquipArmour;
  if (kind == kItemKindAccessory) return kEquipAccessory;
  return -1;
}

// Whether one piece of `old` can go back into the party bag once a piece of `id` has left it:
// onto its stack below 99, or into a free slot (the one that taking `id` out empties counts).
bool OldPieceFitsBack(int32_t old, int32_t id) {
  const int32_t stack = FindBagSlot(PartyBag, old);
  if (stack >= 0) return PartyBag.slots[static_cast<size_t>(stack)].count < kBagStackMax;
  // In a full bag the old piece fits only if the new one is the last of its stack, since taking it
  // then frees a slot.
  return PartyBag.used < static_cast<uint32_t>(kBagSlotCount) || CountItemInBag(0, id) == 1;
}

}  // namespace

int32_t EquipItem(int32_t member, int32_t id) {
  if (!IsMemberId(member) || !CanEquipItem(member, id)) return 0;
  // The kind alone selects which equipment slot is replaced; the member's other two pieces are not
  // affected.
  const int32_t slot = EquipSlotOfKind(GetItemKind(id));
  int16_t* held = slot >= 0 ? &PartyMember[static_cast<size_t>(member)]
                                   .equipment[static_cast<size_t>(slot)]
                            : nullptr;
  // The piece taken off goes back into the bag; when it could not, the change is refused rather
  // than the piece lost.
  if (held && *held != 0 && !OldPieceFitsBack(*held, id)) return 0;
  // Taking the new piece out comes first, because in a full bag this is what frees the slot for
  // the old piece.
  RemoveItemFromBag(0, id, 1, 0);
  // An item the member may use but whose kind has no equipment slot leaves the bag with nothing
  // worn, and the call still reports 1.
  if (!held) return 1;
  // Runs before the slot is overwritten, while it still names the old piece.
  if (*held != 0) AddItemToBag(0, *held, 1, 0);
  *held = static_cast<int16_t>(id);
  return 1;
}

// ---- Bags ----

int32_t AddItemToBag(int32_t bag, int32_t id, int32_t count, int32_t all_or_none) {
  // A count below one would leave an empty slot among the used ones.
  if (count < 1) return kBagRefused;
  ItemBag& b = BagOf(bag);
  // An id that is already held goes onto its stack and never opens a second one, so a full bag can
  // still take more of it.
  const int32_t s = FindBagSlot(b, id);
  if (s >= 0) {
    BagSlot& slot = b.slots[static_cast<size_t>(s)];
    const int64_t sum = int64_t{slot.count} + count;
    if (sum <= kBagStackMax) {
      slot.count = static_cast<uint32_t>(sum);
      return kBagDone;
    }
    // With 95 held and 10 added, all_or_none refuses and leaves 95; otherwise the stack becomes
    // 99, the other 6 are lost and the result says so.
    if (all_or_none) return kBagRefused;
    slot.count = kBagStackMax;
    return kBagCapped;
  }
  if (b.used >= static_cast<uint32_t>(kBagSlotCount)) return kBagFull;
  // A new stack follows the same rule: more than 99 is refused outright or cut down to 99.
  if (count > kBagStackMax && all_or_none) return kBagRefused;
  b.slots[b.used] = BagSlot{0, static_cast<uint32_t>(id),
                            static_cast<uint32_t>(std::min(count, kBagStackMax))};
  ++b.used;
  return count > kBagStackMax ? kBagCapped : kBagDone;
}

int32_t RemoveItemFromBag(int32_t bag, int32_t id, int32_t count, int32_t all_or_none) {
  if (count < 1) return kBagRefused;
  ItemBag& b = BagOf(bag);
  const int32_t s = FindBagSlot(b, id);
  if (s < 0) return kBagNotHeld;
  BagSlot& slot = b.slots[static_cast<size_t>(s)];
  // Only when something remains does the slot stay; taking the exact count closes it below and
  // gives kBagEmptied rather than kBagDone.
  if (slot.count > static_cast<uint32_t>(count)) {
    slot.count -= static_cast<uint32_t>(count);
    return kBagDone;
  }
  // Asked for 5 with 3 held, all_or_none refuses and otherwise the 3 are taken and the slot
  // closed. The result does not tell how many were missing.
  if (slot.count < static_cast<uint32_t>(count) && all_or_none) return kBagRefused;
  CloseBagSlot(b, static_cast<uint32_t>(s));
  return kBagEmptied;
}

int32_t CountItemInBag(int32_t bag, int32_t id) {
  const ItemBag& b = BagOf(bag);
  // Stops at the first match, which is the full count because an id has a single stack.
  for (uint32_t s = 0; s < b.used; ++s)
    if (b.slots[s].item == static_cast<uint32_t>(id)) return static_cast<int32_t>(b.slots[s].count);
  return 0;
}

int32_t GetBagSlotCount(int32_t bag, int32_t slot) {
  const ItemBag& b = BagOf(bag);
  return IsUsedSlot(b, slot) ? static_cast<int32_t>(b.slots[static_cast<size_t>(slot)].count) : 0;
}

int32_t GetBagUsedSlots(int32_t bag) { return static_cast<int32_t>(BagOf(bag).used); }

void SwapBagSlots(int32_t a, int32_t b) {
  if (a < 0 || b < 0 || a >= kBagSlotCount || b >= kBagSlotCount) return;
  BagSlot& x = PartyBag.slots[static_cast<size_t>(a)];
  BagSlot& y = PartyBag.slots[static_cast<size_t>(b)];
  // Both slots must hold something; swapping with an empty slot would open a gap among the used
  // ones.
  if (x.count > 0 && y.count > 0) std::swap(x, y);
}

// Empties the storage bag as well as the party bag.
void ClearPartyBag() {
  PartyBag = ItemBag{};
  StorageBag = ItemBag{};
}

// Each slot takes 12 bytes (reserved, item, count), so slot 2 has its item at byte 28 and its
// count at byte 32. Unused slots are written too, which keeps the block a fixed size, and the
// number of used slots fills the last four bytes. The storage bag is not part of it.
void StorePartyBag(std::span<uint8_t, kStoredBagBytes> out) {
  for (size_t s = 0; s < PartyBag.slots.size(); ++s) {
    StoreU32(out, 12 * s, PartyBag.slots[s].reserved);
    StoreU32(out, 12 * s + 4, PartyBag.slots[s].item);
    StoreU32(out, 12 * s + 8, PartyBag.slots[s].count);
  }
  StoreU32(out, kStoredBagBytes - 4, PartyBag.used);
}

bool RestorePartyBag(std::span<const uint8_t, kStoredBagBytes> in) {
  // Built in a local bag and copied at the end, so a rejected block leaves the party bag as it
  // was.
  ItemBag bag;
  bag.used = StoredU32(in, kStoredBagBytes - 4);
  if (bag.used > static_cast<uint32_t>(kBagSlotCount)) return false;
  for (size_t s = 0; s < bag.slots.size(); ++s) {
    bag.slots[s] = BagSlot{StoredU32(in, 12 * s), StoredU32(in, 12 * s + 4),
                           StoredU32(in, 12 * s + 8)};
    // Counts are checked for used slots only, because an unused slot normally holds 0.
    if (s < bag.used && (bag.slots[s].count < 1 || bag.slots[s].count > kBagStackMax))
      return false;
  }
  PartyBag = bag;
  return true;
}

// ---- Forgeable gear ----

void ResetUltimateGear() {
  for (size_t k = 0; k < UltimateGear.size(); ++k)
    UltimateGear[k] = UltimateGearEntry{kUltimateGearItems[k], 0, 0};
}

int32_t FindUltimateGearSlot(int32_t id) {
  // The ids compared are those in the live table, which RestoreUltimateGear can replace with
  // stored ones.
  for (int32_t k = 0; k < kUltimateGearCount; ++k)
    if (UltimateGear[static_cast<size_t>(k)].item == id) return k;
  return -1;
}

int32_t GetUltimateGearLevel(int32_t slot) {
  // An invalid slot gives 0, so the -1 of FindUltimateGearSlot can be passed straight in.
  return IsGearSlot(slot) ? UltimateGear[static_cast<size_t>(slot)].level : 0;
}

int32_t GetUltimateGearAttr(int32_t slot) {
  return IsGearSlot(slot) ? UltimateGear[static_cast<size_t>(slot)].attribute : 0;
}

void AddUltimateGearLevel(int32_t slot, int32_t n) {
  if (!IsGearSlot(slot)) return;
  // The level is a signed byte shown with at most two digits: keep it within 0-99.
  int8_t& level = UltimateGear[static_cast<size_t>(slot)].level;
  // Level 97 plus 5 stops at 99, and a negative n lowers the level no further than 0. Adding in 64
  // bits keeps an extreme n from overflowing.
  level = static_cast<int8_t>(std::clamp<int64_t>(int64_t{level} + n, 0, kForgeLevelMax));
}

void SetUltimateGearAttr(int32_t slot, int32_t attribute) {
  if (IsGearSlot(slot)) UltimateGear[static_cast<size_t>(slot)].attribute =
      static_cast<uint8_t>(attribute);
}

void FormatUltimateGearName(char* out, size_t out_size, int32_t slot) {
  if (!out || out_size == 0) return;
  out[0] = '\0';
  if (!IsGearSlot(slot)) return;
  const UltimateGearEntry& gear = UltimateGear[static_cast<size_t>(slot)];
  // One byte more than the 20-byte name field; the zero fill supplies the terminator that memcpy
  // does not copy.
  char name[21] = {};
  if (IsItemId(gear.item)) {
    const auto& stored = g_items[static_cast<size_t>(gear.item)].name;
    std::memcpy(name, stored.data(), strnlen(stored.data(), stored.size() - 1));
  }
  // The full-width digit d is Big5 0xA2AF + d, the full-width plus 0xA1CF.
  auto digit = [](int32_t d, char* two) {
    // The high byte goes first, as Big5 text requires: digit 1 becomes A2 B0.
    const int32_t code = 0xA2AF + d;
    two[0] = static_cast<char>(code >> 8);
    two[1] = static_cast<char>(code & 0xFF);
  };
  // Room for the plus and two digits at two bytes each, and the terminator. Level 12 gives A1 CF
  // A2 B0 A2 B1; level 0 leaves the suffix empty.
  char suffix[7] = {};
  const int32_t level = gear.level;
  if (level >= 1) {
    suffix[0] = static_cast<char>(0xA1);
    suffix[1] = static_cast<char>(0xCF);
    if (level <= 9) {
      digit(level, suffix + 2);
    } else {
      digit(level / 10 % 10, suffix + 2);
      digit(level % 10, suffix + 4);
    }
  }
  // Cuts the text to out_size and terminates it. The longest result is 26 bytes plus the
  // terminator, and a smaller buffer could split a two-byte character.
  std::snprintf(out, out_size, "%s%s", name, suffix);
}

// Four bytes per piece: the id with its low byte first, the level, the attribute. Item 449 in slot
// 9 starts at byte 36 as C1 01.
void StoreUltimateGear(std::span<uint8_t, kStoredUltimateGearBytes> out) {
  for (size_t k = 0; k < UltimateGear.size(); ++k) {
    const auto item = static_cast<uint16_t>(UltimateGear[k].item);
    out[4 * k] = static_cast<uint8_t>(item);
    out[4 * k + 1] = static_cast<uint8_t>(item >> 8);
    out[4 * k + 2] = static_cast<uint8_t>(UltimateGear[k].level);
    out[4 * k + 3] = UltimateGear[k].attribute;
  }
}

void RestoreUltimateGear(std::span<const uint8_t, kStoredUltimateGearBytes> in) {
  for (size_t k = 0; k < UltimateGear.size(); ++k) {
    UltimateGear[k].item = static_cast<int16_t>(in[4 * k] | in[4 * k + 1] << 8);
    // The byte is read as signed before the clamp, so a stored 120 becomes 99 while 200 reads as
    // -56 and becomes 0.
    UltimateGear[k].level = static_cast<int8_t>(
        std::clamp<int32_t>(static_cast<int8_t>(in[4 * k + 2]), 0, kForgeLevelMax));
    UltimateGear[k].attribute = in[4 * k + 3];
  }
}

// ---- Random items of dungeon chests ----

namespace {

// The factor rises and falls as 1, 2, 3, 2, 1 for d from 0 to 4, peaking two floors after an item
// first appears.
int32_t LevelFactor(int32_t d) {
  switch (d) {
    case 0: case 4: return 1;
    case 1: case 3: return 2;
    case 2: return 3;
    default: return 0;
  }
}

int32_t ItemWeight(int32_t floor_level, uint32_t appearance, uint32_t commonness) {
  if (appearance != 0) {
    // An item with appearance level 5 turns up on floors 5 to 9. On floor 7, d is 2 and the factor
    // 3, so commonness 3 weighs 6. Clamping to -1..5 keeps the difference within int32_t, and both
    // ends give a factor of 0.
    const int32_t f = LevelFactor(static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{floor_level} - appearance, -1, 5)));
    if (f == 0) return 0;
    switch (commonness) {
      case 0: return 0;
      case 1: return 1;
      case 2: return f;
      case 3: return 2 * f;
      case 4: return 4 * f;
      default: return f;
    }
  }
  // Items without an appearance level can turn up on any floor, weighted by floor band (row) and
  // commonness (column). Floor 15 with commonness 3 uses row 1 and weighs 12.
  static constexpr int32_t kBands[3][5] = {
      {0, 0, 1, 4, 24}, {0, 1, 2, 12, 12}, {0, 2, 8, 12, 4}};
  const int32_t band = floor_level < 10 ? 0 : floor_level < 20 ? 1 : 2;
  return commonness <= 4 ? kBands[band][commonness] : 0;
}

}  // namespace

void BuildRandomItemPool(int32_t floor_level) {
  RandomItemPool.count = 0;
  for (int32_t id = 0; id < kItemTableSize; ++id) {
    const ItemData& item = g_items[static_cast<size_t>(id)];
    const int32_t weight = ItemWeight(floor_level, item.appearance_level, item.commonness);
    // An id is entered once per unit of weight, so a plain even draw follows the weights: with
    // weights 6 and 2, the first item comes up in 6 of 8 entries.
    for (int32_t n = 0; n < weight; ++n) {
      if (RandomItemPool.count >= kRandomItemPoolSize) {
        DebugPrint("random item pool full at item %d\n", id);
        // The pool is filled in id order, so when it overflows the higher ids are the ones left
        // out.
        return;
      }
      RandomItemPool.items[static_cast<size_t>(RandomItemPool.count++)] =
          static_cast<uint16_t>(id);
    }
  }
}

int32_t PickRandomItem() {
  // An empty or unbuilt pool gives -1 and uses no random number; the test also prevents a division
  // by zero below.
  if (RandomItemPool.count <= 0) return -1;
  return RandomItemPool.items[static_cast<size_t>(GameRand() % RandomItemPool.count)];
}

int32_t CountItemEquipped(int32_t item) {
  int32_t n = 0;
  for (const PartyRosterEntry& e : PartyRoster) {
    if (!e.used || !IsPartyMemberIndex(static_cast<int32_t>(e.member))) continue;
    const auto& gear = PartyMember[e.member].equipment;
    // Adds one for each slot that holds the item, so a member wearing it in two slots would count
    // twice. An item of 0 counts empty slots.
    for (int slot : {kEquipWeapon, kEquipArmour, kEquipAccessory}) n += gear[static_cast<size_t>(slot)] == item;
  }
  return n;
}
