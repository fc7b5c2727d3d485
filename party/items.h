// The item table ("DAT\item.dat"), the party bag and its storage twin, the forgeable gear, the
// random item pool of dungeon chests, and equipping an item.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Item kinds: 1-4 used from the item menu, 6-18 weapons (9 comes back to the thrower), 19 and 20
// armour, 21 accessories.
constexpr int32_t kItemKindFirstWeapon = 6;
constexpr int32_t kItemKindLastWeapon = 18;
constexpr int32_t kItemKindReturningWeapon = 9;
constexpr int32_t kItemKindFirstArmour = 19;
constexpr int32_t kItemKindLastArmour = 20;
constexpr int32_t kItemKindAccessory = 21;

// Use-effect bits of the item menu.
constexpr uint32_t kItemUseHp = 1, kItemUseMp = 2, kItemUsePartyHp = 4, kItemUsePartyMp = 8;
constexpr uint32_t kItemUseFirstCure = 16;  // 16 .. 2048 cure conditions 200-207
constexpr uint32_t kItemUseRevive = 4096;

constexpr int32_t kItemDiscardRefused = 2;
constexpr int32_t kItemPriceNone = -1;

// One item as the file stores it: 260 bytes, little-endian. The unread parts are kept so that a
// record copy is the whole record.
struct ItemData {
  std::array<char, 20> name{};  // Big5, NUL-terminated
  int32_t kind = 0;
  uint32_t use_effects = 0;
  int32_t price = 0;            // shops sell at it and buy back at half; -1: no item
  std::array<uint8_t, 20> unread_32{};
  int16_t attack = 0;
  int16_t defence = 0;
  int16_t magic = 0;
  int16_t attack2 = 0;          // added to the first
  int16_t defence2 = 0;
  int16_t magic2 = 0;
  uint16_t critical_or_ward = 0;  // weapon: critical-hit bonus; armour: magic damage cut, percent
  std::array<uint8_t, 8> unread_66{};
  uint8_t attribute = 0;        // of the attack; forgeable gear shows its forged attribute
  uint8_t teaches_spell = 0;    // spell number + 1, 0 none
  uint8_t teaches_technique = 0;
  uint8_t range = 0;            // blocks, of a ranged weapon
  uint8_t pierce = 0;           // 1: the shot passes through its targets
  uint8_t unread_79 = 0;
  uint32_t equip_mask = 0;      // bit m: member m may equip it
  int32_t discard_rule = 0;     // 2: the item menu refuses to throw it away
  uint32_t appearance_level = 0;  // in dungeon chests, 0 any level
  uint32_t commonness = 0;      // 0-4
  std::array<uint8_t, 164> unread_96{};
};
static_assert(sizeof(ItemData) == 260);
constexpr size_t kItemDataBytes = 260;
constexpr int32_t kItemTableSize = 512;
// The highest id an item can have: the table holds records 0-511 and record k is item id k.
constexpr int32_t kMaxItemId = kItemTableSize - 1;

// Record <-> its stored bytes.
ItemData DecodeItemData(std::span<const uint8_t, kItemDataBytes> bytes);
void EncodeItemData(const ItemData& item, std::span<uint8_t, kItemDataBytes> bytes);

// A whole "item.dat" image (u32 count, then count records) into the table: records 0 to count-1,
// at most 512; a short image fills the whole records it holds. Returns false for an image too
// short to hold its count (the table is left as it was).
bool ParseItemTable(std::span<const uint8_t> file);

void InitItems();
int32_t LoadItemData();
// The number of records the last item table held (the accepted ids are 1 to that, at most 511).
int32_t GetItemCount();
bool IsItemId(int32_t id);

void GetItemData(int32_t id, ItemData* out);
int32_t GetBagItemData(int32_t bag, int32_t slot, ItemData* out);
int32_t GetItemKind(int32_t id);
int32_t GetItemDiscardFlag(int32_t id);
// The name of a forgeable item with its forge level, else the plain name (Big5). One static
// buffer, overwritten by the next call.
const char* GetItemDisplayName(int32_t id);
int32_t CanEquipItem(int32_t member, int32_t id);
int32_t EquipItem(int32_t member, int32_t id);

// ---- Bags ----
// Bag 1 is the storage bag, any other number the party bag.
constexpr int32_t kBagSlotCount = 512;
constexpr int32_t kBagStackMax = 99;
constexpr int32_t kStorageBag = 1;

struct BagSlot {
  uint32_t reserved = 0;
  uint32_t item = 0;
  uint32_t count = 0;  // 1-99 in a used slot
};
struct ItemBag {
  std::array<BagSlot, kBagSlotCount> slots{};
  uint32_t used = 0;  // slots 0 .. used-1 are in use, packed, in the order the items came
};
extern ItemBag PartyBag;
extern ItemBag StorageBag;

// Results of the bag operations.
constexpr int32_t kBagFull = 0;         // adding: no free slot; removing: the item is not held
constexpr int32_t kBagNotHeld = 0;
constexpr int32_t kBagDone = 1;
constexpr int32_t kBagCapped = 2;       // adding: stopped at 99; removing: the slot was emptied
constexpr int32_t kBagEmptied = 2;
constexpr int32_t kBagRefused = 3;      // all or nothing could not be done

int32_t AddItemToBag(int32_t bag, int32_t id, int32_t count, int32_t all_or_none);
int32_t RemoveItemFromBag(int32_t bag, int32_t id, int32_t count, int32_t all_or_none);
int32_t CountItemInBag(int32_t bag, int32_t id);
// How many equipment slots of the roster's members hold the item.
int32_t CountItemEquipped(int32_t item);
int32_t GetBagSlotCount(int32_t bag, int32_t slot);
int32_t GetBagUsedSlots(int32_t bag);
void SwapBagSlots(int32_t a, int32_t b);
// Both bags empty (used counts, reserved words and counts 0).
void ClearPartyBag();

// The party bag as the save image keeps it: 512 slots of 12 bytes, then the used count.
constexpr size_t kStoredBagBytes = kBagSlotCount * 12 + 4;
void StorePartyBag(std::span<uint8_t, kStoredBagBytes> out);
// False (the bag untouched) when the used count or a used slot's count is out of range.
bool RestorePartyBag(std::span<const uint8_t, kStoredBagBytes> in);

// ---- Forgeable gear ----
constexpr int32_t kUltimateGearCount = 10;
constexpr int32_t kForgeLevelMax = 99;
struct UltimateGearEntry {
  int16_t item = 0;
  int8_t level = 0;
  uint8_t attribute = 0;
};
extern std::array<UltimateGearEntry, kUltimateGearCount> UltimateGear;

// The ten entries back to their items with level and attribute 0 (a new game).
void ResetUltimateGear();
int32_t FindUltimateGearSlot(int32_t id);
int32_t GetUltimateGearLevel(int32_t slot);
int32_t GetUltimateGearAttr(int32_t slot);
void AddUltimateGearLevel(int32_t slot, int32_t n);
void SetUltimateGearAttr(int32_t slot, int32_t attribute);
// The item's name, then for a forge level 1-99 a full-width plus and the level in full-width
// digits (Big5). out_size includes the closing NUL.
void FormatUltimateGearName(char* out, size_t out_size, int32_t slot);

constexpr size_t kStoredUltimateGearBytes = kUltimateGearCount * 4;
void StoreUltimateGear(std::span<uint8_t, kStoredUltimateGearBytes> out);
void RestoreUltimateGear(std::span<const uint8_t, kStoredUltimateGearBytes> in);

// ---- Random items of dungeon chests ----
constexpr int32_t kRandomItemPoolSize = 1024;
struct RandomItemPoolRecord {
  std::array<uint16_t, kRandomItemPoolSize> items{};
  int16_t count = 0;
};
extern RandomItemPoolRecord RandomItemPool;
void BuildRandomItemPool(int32_t floor_level);
int32_t PickRandomItem();
