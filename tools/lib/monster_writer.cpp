/*
 * Serialises monster data into four binary files, each a 32-bit count followed by fixed-size rows.
 * Three of the tables are indexed by number: the highest map key sets the row count, the buffer is
 * zero-filled to that size, and each entry is stored at its own slot, so gaps stay zero. Placement
 * rows have no number and simply follow one another in list order. The write step builds and saves
 * the files one by one.
 */
#include "tools/lib/monster_writer.h"

#include <fstream>

#include "tools/lib/le_bytes.h"

namespace {

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

std::vector<uint8_t> BuildMonsterRecordFile(const MonsterFiles& files) {
  // The map is ordered, so its last key is the highest id. Slot 0 exists too: a highest id of 3
  // gives four records, and an empty map gives one zero record.
  const int32_t last = files.records.empty() ? 0 : files.records.rbegin()->first;
  std::vector<uint8_t> out;
  AppendLe32(out, static_cast<uint32_t>(last + 1));
  out.resize(4 + kMonsterRecordBytes * static_cast<size_t>(last + 1), 0);
  for (const auto& [type, record] : files.records) {
    // A negative id would point before the first slot.
    if (type < 0) continue;
    StoreMonsterRecord(record, std::span<uint8_t, kMonsterRecordBytes>(
                                   out.data() + 4 + kMonsterRecordBytes * static_cast<size_t>(type),
                                   kMonsterRecordBytes));
  }
  return out;
}

std::vector<uint8_t> BuildMonsterPlacementFile(const MonsterFiles& files) {
  std::vector<uint8_t> out;
  AppendLe32(out, static_cast<uint32_t>(files.placement.size()));
  for (const MonsterPlacementRow& row : files.placement) {
    std::array<uint8_t, kMonsterPlacementBytes> bytes{};
    StoreMonsterPlacementRow(row, bytes);
    AppendBytes(out, bytes);
  }
  return out;
}

std::vector<uint8_t> BuildMonsterActionFile(const MonsterFiles& files) {
  const int32_t rows = files.action_kinds.empty() ? 0 : files.action_kinds.rbegin()->first;
  std::vector<uint8_t> out;
  AppendLe32(out, static_cast<uint32_t>(rows));
  out.resize(4 + kMonsterActionBytes * static_cast<size_t>(rows), 0);
  // Only byte 17 of a row is set. Attack number 3 lands in the third row, after the 4-byte count
  // and two whole rows.
  for (const auto& [attack_no, kind] : files.action_kinds)
    if (attack_no >= 1) out[4 + kMonsterActionBytes * static_cast<size_t>(attack_no - 1) + 17] = kind;
  return out;
}

std::vector<uint8_t> BuildMonsterTechFile(const MonsterFiles& files) {
  // Rows count from kFirstTechAttack: a highest number two above it gives three rows.
  const int32_t rows =
      files.techs.empty() ? 0 : files.techs.rbegin()->first - kFirstTechAttack + 1;
  std::vector<uint8_t> out;
  AppendLe32(out, static_cast<uint32_t>(rows));
  out.resize(4 + kMonsterTechBytes * static_cast<size_t>(rows), 0);
  for (const auto& [attack_no, row] : files.techs) {
    const int32_t r = attack_no - kFirstTechAttack;
    if (r < 0) continue;
    StoreMonsterTechRow(row, std::span<uint8_t, kMonsterTechBytes>(
                                 out.data() + 4 + kMonsterTechBytes * static_cast<size_t>(r),
                                 kMonsterTechBytes));
  }
  return out;
}

bool WriteMonsterFiles(const MonsterFiles& files, const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The && chain stops at the first failure; files written before it stay.
  return WriteBytes(dir / "mnstr.dat", BuildMonsterRecordFile(files)) &&
         WriteBytes(dir / "mnstr2.dat", BuildMonsterPlacementFile(files)) &&
         WriteBytes(dir / "MnstrAct.dat", BuildMonsterActionFile(files)) &&
         WriteBytes(dir / "MnstTech.dat", BuildMonsterTechFile(files));
}
