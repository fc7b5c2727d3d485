// The demo's first field map (map 63, where a new game begins): a meadow with a path and a
// pond, its chip sheet and the map script that shows it.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

// The members of "mapdata.pac": the map file and its chip sheet.
std::vector<PacMemberSource> DemoFirstMapMembers();
// Writes the map's script "SCR\scr_063.scr" under data_dir; false when it cannot.
bool WriteDemoFirstMapScript(const std::filesystem::path& data_dir);

}  // namespace tools
