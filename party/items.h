// Items and the party bag (least version until item.dat and the bags are built: bag 0 only, and
// item records come back empty).
#pragma once

#include <cstddef>
#include <cstdint>

// Empties the bag and the party's gold.
void InitItems();

// The record of an item: GetItemData copies the 260-byte record of an item (name at the start,
// icon number i32 at byte 20); an id below 1 clears it and sets the i32 at byte 28 to -1.
constexpr size_t kItemDataBytes = 260;
void GetItemData(int32_t item, uint8_t* buffer);

// The party bag (bag 0) of 512 slots {flag, item id, count 1-99}.
constexpr int32_t kBagSlotCount = 512;
int32_t AddItemToBag(int32_t bag, int32_t item, int32_t count, int32_t all_or_none);
int32_t RemoveItemFromBag(int32_t bag, int32_t item, int32_t count, int32_t all_or_none);
int32_t CountItemInBag(int32_t bag, int32_t item);
void ClearPartyBag();
