#include "tools/lib/demo_spells_1014.h"

#include <array>
#include <utility>

#include "tools/lib/demo_magic.h"

namespace tools {
namespace {

constexpr int32_t S = kDemoEffectShortTicks, L = kDemoEffectLongTicks;
constexpr int32_t kFireRow = 0, kStoneRow = 3, kVioletRow = 4;

struct SpellFile {
  const char* name;
  int32_t colour;
  std::array<int32_t, kDemoEffectAnimeCount> ticks;
};
// The charges that the rock and the pillar wait on are long; the falls, flights and bursts
// short.
const std::array<SpellFile, 7> kFiles = {{
    {"mag0110.msa", kStoneRow, {S, S, S, S, S, S, S, S, S}},
    {"mag0120.msa", kStoneRow, {L, S, S, S, S, S, S, S, S}},
    {"mag0130.msa", kVioletRow, {S, S, S, S, S, S, S, S, S}},
    {"mag0140.msa", kFireRow, {S, S, S, S, S, S, S, S, S}},
    {"mag0141.msa", kVioletRow, {S, S, S, S, S, S, S, S, S}},
    {"mag0142.msa", kVioletRow, {S, S, S, S, S, S, S, S, S}},
    {"mag0150.msa", kVioletRow, {L, S, S, S, S, S, S, S, S}},
}};

struct Tone {
  const char* name;
  double hz;
  double seconds;
};
constexpr std::array<Tone, 7> kTones = {{
    {"010b", 150, 0.9}, {"046", 410, 0.3}, {"093", 270, 0.4}, {"118-b", 120, 0.7},
    {"119", 780, 0.3},  {"120", 350, 0.3}, {"121", 620, 0.5},
}};

}  // namespace

std::vector<PacMemberSource> DemoSpells1014Pictures() {
  std::vector<PacMemberSource> members;
  for (const SpellFile& f : kFiles)
    members.push_back({f.name, DemoEffectAnimation(f.name, f.colour, f.ticks), false});
  return members;
}

bool WriteDemoSpells1014Sounds(const std::filesystem::path& data_dir) {
  for (const Tone& t : kTones)
    if (!WriteDemoSpellTone(data_dir, t.name, t.hz, t.seconds)) return false;
  return true;
}

bool BuildDemoSpells1014(const std::filesystem::path& data_dir,
                         std::vector<PacMemberSource>* pictures) {
  for (PacMemberSource& member : DemoSpells1014Pictures()) pictures->push_back(std::move(member));
  return WriteDemoSpells1014Sounds(data_dir);
}

}  // namespace tools
