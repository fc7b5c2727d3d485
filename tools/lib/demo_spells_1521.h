// The demo's pictures and sounds of spells 15-21, drawn by rule: glowing diamonds in four hues
// ("mag1521.bmp": violet for the dark spells 15-17, green for the heals 18-19, rose for the
// cure 20, gold for the revival 21), the effect files "mag0160.msa" ... "mag0220.msa" with the
// animations each script shows, and their sounds under WAV\ (tones).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

// The diamonds' cells: 32 x 32, centred on their point; size s has a half-diagonal of 4 + 3s.
constexpr int32_t kSpells1521Cell = 32;
constexpr int32_t DemoSpells1521Radius(int32_t size) { return 4 + 3 * size; }
// Ticks of a flash that plays once and of a long glow (the marks and the heal flashes, which
// outlast their heal frames).
constexpr int32_t kSpells1521FlashTicks = 16;
constexpr int32_t kSpells1521GlowTicks = 40;

std::vector<PacMemberSource> DemoSpells1521Pictures();
bool WriteDemoSpells1521Sounds(const std::filesystem::path& data_dir);
// Both: the sounds written under data_dir, the pictures added to the archive's members.
bool BuildDemoSpells1521(const std::filesystem::path& data_dir,
                         std::vector<PacMemberSource>* pictures);

}  // namespace tools
