#include "tools/lib/demo_spells_sp2236.h"

#include <array>
#include <utility>

#include "tools/lib/demo_magic.h"

namespace tools {
namespace {

// Every animation of these files is a short flash, the bolts' flights included (they loop).
constexpr int32_t S = kDemoEffectShortTicks;
constexpr std::array<int32_t, kDemoEffectAnimeCount> kShort = {S, S, S, S, S, S, S, S, S};
constexpr std::array<EffectFile, 15> kFiles = {{
    {"mag0230.msa", kLeaf, kShort},   // 22 poison cured
    {"mag0240.msa", kFire, kShort},   // 23 paralysis cured
    {"mag0250.msa", kIce, kShort},    // 24 sleep cured
    {"mag0260.msa", kStone, kShort},  // 25 stone cured
    {"mag0270.msa", kIce, kShort},    // 26 possession cured
    {"mag0280.msa", kLeaf, kShort},   // 27 silencing bolt
    {"mag0290.msa", kStone, kShort},  // 28 forgetting bolt
    {"mag0300.msa", kFire, kShort},   // 29 confusing bolt
    {"mag0310.msa", kIce, kShort},    // 30 sleeping bolt
    {"mag0320.msa", kIce, kShort},    // 31 draining bolt
    {"mag0330.msa", kFire, kShort},   // 32 attack raised
    {"mag0340.msa", kFire, kShort},   // 33 attack-lowering bolt
    {"mag0350.msa", kLeaf, kShort},   // 34 defence raised
    {"mag0360.msa", kLeaf, kShort},   // 35 defence-lowering bolt
    {"mag0370.msa", kIce, kShort},    // 36 escape
}};

constexpr std::array<SpellSound, 4> kSounds = {{
    {"123", 880, 0.4}, {"065b", 392, 0.6}, {"072-b", 250, 0.5}, {"041", 150, 0.3},
}};

}  // namespace

std::vector<PacMemberSource> DemoSpells22To36Pictures() {
  std::vector<PacMemberSource> members;
  for (const EffectFile& f : kFiles) members.push_back({f.name, EffectAnimation(f), false});
  return members;
}

bool WriteDemoSpells22To36Sounds(const std::filesystem::path& data_dir) {
  return WriteSpellSounds(data_dir, kSounds);
}

bool BuildDemoSpells22To36(const std::filesystem::path& data_dir,
                           std::vector<PacMemberSource>* pictures) {
  for (PacMemberSource& member : DemoSpells22To36Pictures()) pictures->push_back(std::move(member));
  return WriteDemoSpells22To36Sounds(data_dir);
}

}  // namespace tools
