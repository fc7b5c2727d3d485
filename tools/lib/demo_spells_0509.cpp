#include "tools/lib/demo_spells_0509.h"

#include <array>
#include <utility>

#include "tools/lib/demo_magic.h"

namespace tools {
namespace {

constexpr int32_t S = kDemoEffectShortTicks, L = kDemoEffectLongTicks;
// Spell 5: the gathering (long), the charge held on the caster, the last flash, the streaks.
// Spells 6 and 9: the launch, the bolts of the three levels, the strike. Spell 7 holds its
// orbiters (animations 0-2) and spell 8 plays them once as its whirl sprites (long, so they
// circle a while); spell 8's own file: the gathering (long), the charge, the last flash.
const std::array<EffectFile, 5> kEffectFiles = {{
    {"mag0060.msa", kIce, {L, S, S, S, S, S, S, S, S}},
    {"mag0070.msa", kLeaf, {S, S, S, S, S, S, S, S, S}},
    {"mag0080.msa", kLeaf, {L, L, L, S, S, S, S, S, S}},
    {"mag0090.msa", kLeaf, {L, S, S, S, S, S, S, S, S}},
    {"mag0100.msa", kStone, {S, S, S, S, S, S, S, S, S}},
}};

constexpr std::array<SpellSound, 9> kSounds = {{
    {"114b", 300, 0.6}, {"115", 780, 0.3}, {"116", 420, 0.4}, {"066", 250, 0.3},
    {"117", 200, 0.8},  {"019", 560, 0.4}, {"047", 700, 0.3}, {"082", 350, 0.3},
    {"046", 160, 0.4},
}};

}  // namespace

std::vector<PacMemberSource> DemoSpells0509Pictures() {
  std::vector<PacMemberSource> members;
  for (const EffectFile& file : kEffectFiles) members.push_back({file.name, EffectAnimation(file), false});
  return members;
}

bool WriteDemoSpells0509Sounds(const std::filesystem::path& data_dir) {
  return WriteSpellSounds(data_dir, kSounds);
}

bool BuildDemoSpells0509(const std::filesystem::path& data_dir,
                         std::vector<PacMemberSource>* pictures) {
  for (PacMemberSource& member : DemoSpells0509Pictures()) pictures->push_back(std::move(member));
  return WriteDemoSpells0509Sounds(data_dir);
}

}  // namespace tools
