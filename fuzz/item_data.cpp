// Fuzz target: the item table "item.dat". Any image is taken without fault; every id the table
// then accepts reads a record inside the table, the random pool stays within its size, and the
// writer describes the image so that building the description gives the same whole records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "party/items.h"
#include "tools/lib/item_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  if (!ParseItemTable(file)) return 0;
  ItemData out;
  for (int32_t id = -1; id <= kItemTableSize + 1; ++id) {
    GetItemData(id, &out);
    if (IsItemId(id) != (id >= 1 && id <= kMaxItemId && id <= GetItemCount())) std::abort();
    (void)GetItemDisplayName(id);
    (void)GetItemKind(id);
    (void)CanEquipItem(id & 7, id);
  }
  for (int32_t level = -1; level < 40; level += 7) {
    BuildRandomItemPool(level);
    if (RandomItemPool.count < 0 || RandomItemPool.count > kRandomItemPoolSize) std::abort();
    const int32_t picked = PickRandomItem();
    if (picked < -1 || picked > kMaxItemId) std::abort();
  }
  std::string source, error;
  if (!DescribeItemFile(file, &source, &error)) return 0;
  std::vector<uint8_t> built;
  if (!BuildItemFile(source, &built, &error)) std::abort();
  if (size < built.size() || std::vector<uint8_t>(data + 4, data + built.size()) !=
                                 std::vector<uint8_t>(built.begin() + 4, built.end()))
    std::abort();
  return 0;
}
