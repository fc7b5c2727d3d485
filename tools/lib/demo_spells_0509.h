// The demo's pictures and sounds of spells 5-9: their effect animations ("mag0060.msa" ...
// "mag0100.msa", glowing discs over "magfx.bmp" like the first spells') and their sounds under
// WAV\ (tones).
#pragma once

#include <filesystem>
#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

std::vector<PacMemberSource> DemoSpells0509Pictures();
// Writes the sounds under data_dir; false when one could not be written.
bool WriteDemoSpells0509Sounds(const std::filesystem::path& data_dir);
// Both: the sounds written under data_dir, the pictures added to the picture archive's members.
bool BuildDemoSpells0509(const std::filesystem::path& data_dir,
                         std::vector<PacMemberSource>* pictures);

}  // namespace tools
