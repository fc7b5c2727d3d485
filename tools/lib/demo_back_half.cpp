/*
 * Fills a debug start record with fixed values, encodes it and writes the bytes as one file under
 * the given folder.
 */
#include "tools/lib/demo_back_half.h"

#include "platform/files.h"
#include "shell/debug_dialog.h"

namespace tools {

std::vector<uint8_t> DemoCaveStartFile() {
  DebugStartSettingsRecord r{};
  r.start_mode = 1;
  r.story_number = 1;
  r.map_number = 2;
  for (DebugStartSettingsRecord::Member& m : r.members) m = {0, 0};
  // Overwrites the zeros just set in slots 0 to 2; later slots stay {0, 0}.
  for (size_t k = 0; k < 3; ++k) r.members[k] = {1, kDemoCaveStartLevel};
  r.sortie = {0, 1, 2};
  const auto bytes = EncodeDebugStartSettings(r);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool WriteDemoCaveStart(const std::filesystem::path& out) {
  const std::vector<uint8_t> bytes = DemoCaveStartFile();
  return platform::WriteFileAtomic(out / "cave-start.dbg", bytes.data(), bytes.size());
}

}  // namespace tools
