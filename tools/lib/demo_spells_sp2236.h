// The demo's pictures and sounds of spells 22-36: the effect animations "mag0230.msa" ...
// "mag0370.msa" (discs over the shared "magfx.bmp" of the demo magic) and the WAV files these
// spells play beyond the ones the first spells already brought.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

std::vector<PacMemberSource> DemoSpells22To36Pictures();
// false when a sound could not be written under data_dir.
bool WriteDemoSpells22To36Sounds(const std::filesystem::path& data_dir);
// Both: the sounds written, the pictures added to the picture archive's members.
bool BuildDemoSpells22To36(const std::filesystem::path& data_dir,
                           std::vector<PacMemberSource>* pictures);

}  // namespace tools
