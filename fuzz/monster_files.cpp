// The four monster data files together: any bytes read into the tables, a monster record taken
// into a type slot, a unit registered from it at a level, and its AI and movement planned
// against those tables; a record stored from what was loaded loads back to the same bytes.
//
// Input: three little-endian u16 lengths, then the bytes of "mnstr2.dat", "MnstrAct.dat" and
// "MnstTech.dat" one after another; what is left over is one 92-byte "mnstr.dat" record.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "monsters/monster_ai.h"
#include "monsters/monster_data.h"
#include "monsters/monster_phase.h"
#include "monsters/monster_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  std::span<const uint8_t> in(data, size);
  std::array<size_t, 3> lengths{};
  for (size_t f = 0; f < 3; ++f) lengths[f] = in[2 * f] | (in[2 * f + 1] << 8);
  in = in.subspan(6);
  std::array<std::vector<uint8_t>, 3> files;
  for (size_t f = 0; f < 3; ++f) {
    const size_t n = std::min(lengths[f], in.size());
    files[f].assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
    in = in.subspan(n);
  }
  ReadMonsterPlacementFile(files[0]);
  ReadMonsterActionFile(files[1]);
  ReadMonsterTechFile(files[2]);

  std::array<uint8_t, kMonsterRecordBytes> bytes{};
  std::copy_n(in.begin(), std::min(in.size(), bytes.size()), bytes.begin());
  const MonsterRecordData record = LoadMonsterRecord(bytes);
  std::array<uint8_t, kMonsterRecordBytes> stored{}, again{};
  StoreMonsterRecord(record, stored);
  StoreMonsterRecord(LoadMonsterRecord(stored), again);
  if (stored != again) __builtin_trap();

  for (int32_t s = 0; s < kMonsterTypeSlotCount; ++s) {
    MonsterTypeSlot[static_cast<size_t>(s)] = {s + 1, 1};
    MonsterRecord[static_cast<size_t>(s)] = record;
  }
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t m = RegisterEventMonster(i, record.stats.level, 20 + 8 * i, 17, i);
    if (m < 0) continue;
    GetMonsterUnitAttackNo(m);
    LoadMonsterActionGraphics(m);
  }
  for (int32_t i = 0; i < kMonsterUnitCount; ++i) ThinkMonster(i);
  CountPendingMonsterActions();
  for (int32_t i = 0; i < kMonsterUnitCount; ++i) RemoveMonster(i);
  for (MonsterTypeSlotRecord& slot : MonsterTypeSlot) slot = {0, -1};
  return 0;
}
