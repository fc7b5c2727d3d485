// The demo's pictures and sounds of spells 10-14: the effect files "mag0110.msa" (falling
// meteors and their bursts, also the stones of spell 11), "mag0120.msa" (the great rock),
// "mag0130.msa" (the violet bolt), "mag0140.msa".."mag0142.msa" (explosions, one file a magic
// level) and "mag0150.msa" (the rising pillar), and the sounds those spells play.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

std::vector<PacMemberSource> DemoSpells1014Pictures();
// Writes the spells' WAV files under data_dir; false when one could not be written.
bool WriteDemoSpells1014Sounds(const std::filesystem::path& data_dir);
// Both: the sounds written under data_dir, the pictures added to the picture archive's members.
bool BuildDemoSpells1014(const std::filesystem::path& data_dir,
                         std::vector<PacMemberSource>* pictures);

}  // namespace tools
