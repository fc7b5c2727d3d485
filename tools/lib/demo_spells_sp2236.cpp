#include "tools/lib/demo_spells_sp2236.h"

#include <array>
#include <utility>

#include "tools/lib/demo_magic.h"

namespace tools {
namespace {

struct SpellFile {
  const char* name;
  DemoDiscColour colour;
};
// Every animation of these files is a short flash, the bolts' flights included (they loop).
constexpr std::array<SpellFile, 15> kFiles = {{
    {"mag0230.msa", kDemoDiscLeaf},   // 22 poison cured
    {"mag0240.msa", kDemoDiscFire},   // 23 paralysis cured
    {"mag0250.msa", kDemoDiscIce},    // 24 sleep cured
    {"mag0260.msa", kDemoDiscStone},  // 25 stone cured
    {"mag0270.msa", kDemoDiscIce},    // 26 possession cured
    {"mag0280.msa", kDemoDiscLeaf},   // 27 silencing bolt
    {"mag0290.msa", kDemoDiscStone},  // 28 forgetting bolt
    {"mag0300.msa", kDemoDiscFire},   // 29 confusing bolt
    {"mag0310.msa", kDemoDiscIce},    // 30 sleeping bolt
    {"mag0320.msa", kDemoDiscIce},    // 31 draining bolt
    {"mag0330.msa", kDemoDiscFire},   // 32 attack raised
    {"mag0340.msa", kDemoDiscFire},   // 33 attack-lowering bolt
    {"mag0350.msa", kDemoDiscLeaf},   // 34 defence raised
    {"mag0360.msa", kDemoDiscLeaf},   // 35 defence-lowering bolt
    {"mag0370.msa", kDemoDiscIce},    // 36 escape
}};

constexpr std::array<DemoTone, 4> kSounds = {{
    {"123", 880, 0.4}, {"065b", 392, 0.6}, {"072-b", 250, 0.5}, {"041", 150, 0.3},
}};

}  // namespace

std::vector<PacMemberSource> DemoSpells22To36Pictures() {
  std::array<int32_t, kDemoEffectAnimeCount> ticks{};
  ticks.fill(kDemoEffectShortTicks);
  std::vector<PacMemberSource> members;
  for (const SpellFile& f : kFiles)
    members.push_back({f.name, BuildDemoEffectAnimation(f.colour, ticks), false});
  return members;
}

bool WriteDemoSpells22To36Sounds(const std::filesystem::path& data_dir) {
  return WriteDemoTones(data_dir, kSounds);
}

bool BuildDemoSpells22To36(const std::filesystem::path& data_dir,
                           std::vector<PacMemberSource>* pictures) {
  for (PacMemberSource& member : DemoSpells22To36Pictures()) pictures->push_back(std::move(member));
  return WriteDemoSpells22To36Sounds(data_dir);
}

}  // namespace tools
