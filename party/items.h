// Items and the party bag (least version until item.dat and the bags are built: bag 0 only, and
// item records come back empty).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Empties the bag and the party's gold.
void InitItems();

// The record of an item: GetItemData copies the 260-byte record of an item (name at the start,
// icon number i32 at byte 20); an id below 1 clears it and sets the i32 at byte 28 to -1.
constexpr size_t kItemDataBytes = 260;
constexpr int32_t kItemTableSize = 512;  // item ids 0 .. 511
void GetItemData(int32_t item, uint8_t* buffer);

// The party bag (bag 0) of 512 slots {flag, item id, count 1-99}, packed: slots 0 .. used-1 in
// use, in the order the items came.
constexpr int32_t kBagSlotCount = 512;
constexpr int32_t kBagStackMax = 99;
struct BagSlot {
  uint32_t reserved = 0;
  uint32_t item = 0;
  uint32_t count = 0;
};
struct ItemBag {
  std::array<BagSlot, kBagSlotCount> slots{};
  uint32_t used = 0;
};
extern ItemBag PartyBag;
int32_t AddItemToBag(int32_t bag, int32_t item, int32_t count, int32_t all_or_none);
int32_t RemoveItemFromBag(int32_t bag, int32_t item, int32_t count, int32_t all_or_none);
int32_t CountItemInBag(int32_t bag, int32_t item);
void ClearPartyBag();

// Forgeable gear: ten entries {item id, forge level 0-99, attribute 0-6}. Least versions until
// the forgeable gear is built: the entries hold no item, so no item is forgeable.
constexpr int32_t kUltimateGearCount = 10;
constexpr int32_t kForgeLevelMax = 99;
struct UltimateGearEntry {
  int16_t item = 0;
  int8_t level = 0;
  uint8_t attribute = 0;
};
extern std::array<UltimateGearEntry, kUltimateGearCount> UltimateGear;
// The entry (0-9) holding an item id, -1 none; an entry's forge level.
int32_t FindUltimateGearSlot(int32_t item);
int32_t GetUltimateGearLevel(int32_t slot);
