#include "party/items.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "party/gold.h"

namespace {
struct BagSlot {
  uint32_t flag = 0;
  int32_t item = 0;
  int32_t count = 0;
};
std::array<BagSlot, kBagSlotCount> g_bag{};
int32_t g_bag_used = 0;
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
  for (int32_t s = 0; s < g_bag_used; ++s) {
    BagSlot& slot = g_bag[static_cast<size_t>(s)];
    if (slot.item != item) continue;
    const int64_t sum = int64_t{slot.count} + count;
    if (sum <= 99) {
      slot.count = static_cast<int32_t>(sum);
      return 1;
    }
    if (all_or_none) return 3;
    slot.count = 99;
    return 2;
  }
  if (g_bag_used >= kBagSlotCount) return 0;
  if (count > 99 && all_or_none) return 3;
  g_bag[static_cast<size_t>(g_bag_used++)] = BagSlot{0, item, std::min(count, 99)};
  return count > 99 ? 2 : 1;
}

int32_t RemoveItemFromBag(int32_t bag, int32_t item, int32_t count, int32_t all_or_none) {
  if (bag != 0) return 0;
  for (int32_t s = 0; s < g_bag_used; ++s) {
    BagSlot& slot = g_bag[static_cast<size_t>(s)];
    if (slot.item != item) continue;
    if (slot.count > count) {
      slot.count -= count;
      return 1;
    }
    if (slot.count < count && all_or_none) return 3;
    for (int32_t t = s; t + 1 < g_bag_used; ++t)
      g_bag[static_cast<size_t>(t)] = g_bag[static_cast<size_t>(t + 1)];
    g_bag[static_cast<size_t>(--g_bag_used)] = BagSlot{};
    return 2;
  }
  return 0;
}

int32_t CountItemInBag(int32_t bag, int32_t item) {
  if (bag != 0) return 0;
  for (int32_t s = 0; s < g_bag_used; ++s)
    if (g_bag[static_cast<size_t>(s)].item == item) return g_bag[static_cast<size_t>(s)].count;
  return 0;
}

void ClearPartyBag() {
  g_bag.fill(BagSlot{});
  g_bag_used = 0;
}
