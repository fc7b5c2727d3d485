#include "party/items.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "party/gold.h"

ItemBag PartyBag;
std::array<UltimateGearEntry, kUltimateGearCount> UltimateGear{};

namespace {
auto& g_bag = PartyBag.slots;
}  // namespace

void InitItems() {
  ClearPartyGold();
  ClearPartyBag();
}

void GetItemData(int32_t item, uint8_t* buffer) {
  if (!buffer) return;
  std::memset(buffer, 0, kItemDataBytes);
  const int32_t none = -1;
  if (item < 1) std::memcpy(buffer + 28, &none, sizeof none);
}

int32_t AddItemToBag(int32_t bag, int32_t item, int32_t count, int32_t all_or_none) {
  if (bag != 0) return 0;
  for (uint32_t s = 0; s < PartyBag.used; ++s) {
    BagSlot& slot = g_bag[static_cast<size_t>(s)];
    if (slot.item != static_cast<uint32_t>(item)) continue;
    const int64_t sum = int64_t{slot.count} + count;
    if (sum <= 99) {
      slot.count = static_cast<uint32_t>(sum);
      return 1;
    }
    if (all_or_none) return 3;
    slot.count = 99;
    return 2;
  }
  if (PartyBag.used >= static_cast<uint32_t>(kBagSlotCount)) return 0;
  if (count > 99 && all_or_none) return 3;
  g_bag[static_cast<size_t>(PartyBag.used++)] =
      BagSlot{0, static_cast<uint32_t>(item), static_cast<uint32_t>(std::min(count, 99))};
  return count > 99 ? 2 : 1;
}

int32_t RemoveItemFromBag(int32_t bag, int32_t item, int32_t count, int32_t all_or_none) {
  if (bag != 0) return 0;
  for (uint32_t s = 0; s < PartyBag.used; ++s) {
    BagSlot& slot = g_bag[static_cast<size_t>(s)];
    if (slot.item != static_cast<uint32_t>(item)) continue;
    if (static_cast<int64_t>(slot.count) > count) {
      slot.count -= static_cast<uint32_t>(count);
      return 1;
    }
    if (static_cast<int64_t>(slot.count) < count && all_or_none) return 3;
    for (uint32_t t = s; t + 1 < PartyBag.used; ++t)
      g_bag[static_cast<size_t>(t)] = g_bag[static_cast<size_t>(t + 1)];
    g_bag[static_cast<size_t>(--PartyBag.used)] = BagSlot{};
    return 2;
  }
  return 0;
}

int32_t CountItemInBag(int32_t bag, int32_t item) {
  if (bag != 0) return 0;
  for (uint32_t s = 0; s < PartyBag.used; ++s)
    if (g_bag[static_cast<size_t>(s)].item == static_cast<uint32_t>(item))
      return static_cast<int32_t>(g_bag[static_cast<size_t>(s)].count);
  return 0;
}

void ClearPartyBag() {
  PartyBag = ItemBag{};
}

int32_t FindUltimateGearSlot(int32_t item) {
  if (item < 1) return -1;
  for (int32_t k = 0; k < kUltimateGearCount; ++k)
    if (UltimateGear[static_cast<size_t>(k)].item == item) return k;
  return -1;
}

int32_t GetUltimateGearLevel(int32_t slot) {
  if (slot < 0 || slot >= kUltimateGearCount) return 0;
  return UltimateGear[static_cast<size_t>(slot)].level;
}
