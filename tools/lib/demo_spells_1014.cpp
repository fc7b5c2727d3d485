#include "tools/lib/demo_spells_1014.h"

#include <array>
#include <utility>

#include "tools/lib/demo_magic.h"

namespace tools {
namespace {

constexpr int32_t S = kDemoEffectShortTicks, L = kDemoEffectLongTicks;
// The charges that the rock (spell 11) and the pillar (spell 14) wait on are long; the falls,
// flights and bursts short. The explosions have one file a magic level.
const std::array<EffectFile, 7> kEffectFiles = {{
    {"mag0110.msa", kStone, {S, S, S, S, S, S, S, S, S}},
    {"mag0120.msa", kStone, {L, S, S, S, S, S, S, S, S}},
    {"mag0130.msa", kViolet, {S, S, S, S, S, S, S, S, S}},
    {"mag0140.msa", kFire, {S, S, S, S, S, S, S, S, S}},
    {"mag0141.msa", kViolet, {S, S, S, S, S, S, S, S, S}},
    {"mag0142.msa", kViolet, {S, S, S, S, S, S, S, S, S}},
    {"mag0150.msa", kViolet, {L, S, S, S, S, S, S, S, S}},
}};

// "046" is spell 9's sound too, the same tone.
constexpr std::array<SpellSound, 7> kSounds = {{
    {"010b", 150, 0.9}, {"046", 160, 0.4}, {"093", 270, 0.4}, {"118-b", 120, 0.7},
    {"119", 780, 0.3},  {"120", 350, 0.3}, {"121", 620, 0.5},
}};

}  // namespace

std::vector<PacMemberSource> DemoSpells1014Pictures() {
  std::vector<PacMemberSource> members;
  for (const EffectFile& file : kEffectFiles) members.push_back({file.name, EffectAnimation(file), false});
  return members;
}

bool WriteDemoSpells1014Sounds(const std::filesystem::path& data_dir) {
  return WriteSpellSounds(data_dir, kSounds);
}

bool BuildDemoSpells1014(const std::filesystem::path& data_dir,
                         std::vector<PacMemberSource>* pictures) {
  for (PacMemberSource& member : DemoSpells1014Pictures()) pictures->push_back(std::move(member));
  return WriteDemoSpells1014Sounds(data_dir);
}

}  // namespace tools
