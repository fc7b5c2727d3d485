#include "tools/lib/demo_techniques.h"

#include <array>
#include <cstdio>
#include <string>

#include "party/party_member.h"
#include "tools/lib/demo_abilities.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/party_writer.h"
#include "tools/lib/tool_files.h"
#include "tools/lib/wav_writer.h"

namespace tools {
namespace {

// "magfx.bmp" (the spells' sheet): four discs of growing radius in columns, one colour a row
// (fire, ice, leaf, stone), 32 x 32 each.
constexpr int16_t kDisc = 32;
constexpr uint16_t kDiscSteps = 4;
constexpr int32_t kSharedMember = 9;

// The disc row of a record's flash colour: blue ice, green leaf, red fire, anything else stone.
int16_t DiscRow(int32_t flash) {
  switch (flash) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 0;
    default: return 3;
  }
}

MsafFile DiscFile(int32_t flash) {
  MsafFile f;
  f.pictures = {"magfx.bmp"};
  for (uint16_t s = 0; s < kDiscSteps; ++s)
    f.patterns.push_back({MsafCell{0, 16, 16, kDisc, kDisc, static_cast<int16_t>(s * kDisc),
                                   static_cast<int16_t>(DiscRow(flash) * kDisc)}});
  return f;
}

// Animations 0 and 1: the disc grows over the shared length. A one-tick show just before the end
// lets the sprite engine report the end of an animation held on its last frame.
std::vector<uint8_t> SharedAnimation(int32_t flash) {
  MsafFile f = DiscFile(flash);
  std::vector<MsafCommand> grow;
  const auto step = static_cast<uint16_t>((kDemoTechniqueSharedTicks - 1) / kDiscSteps);
  for (uint16_t s = 0; s < kDiscSteps; ++s) grow.push_back(MsafShow(s, step));
  grow.push_back(MsafShow(kDiscSteps - 1, 1));
  grow.push_back(MsafEnd());
  f.animations = {grow, grow};
  return BuildMsaf(f);
}

// The user's animations 0-15 (its eight facings and the eight poses toward a target): a small
// disc that flares at the hit mark and fades over the user's length.
std::vector<uint8_t> ActorAnimation(int32_t flash) {
  MsafFile f = DiscFile(flash);
  const std::vector<MsafCommand> commands = {
      MsafShow(0, kDemoTechniqueHitTick),
      MsafShow(3, 1, 0, 0, kDemoTechniqueHitCode),
      MsafShow(2, kDemoTechniqueActorTicks - kDemoTechniqueHitTick - 2),
      MsafShow(1, 1),
      MsafEnd(),
  };
  f.animations.assign(16, commands);
  return BuildMsaf(f);
}

// The techniques' sounds that the spells and attacks do not write already.
constexpr std::array<NamedTone, 5> kSounds = {{
    {"122", 520, 0.4}, {"123", 780, 0.5}, {"161", 180, 0.7}, {"163", 1040, 0.6}, {"167", 300, 0.5},
}};

}  // namespace

bool BuildDemoTechniques(const std::filesystem::path& demo_dir, const std::filesystem::path& data_dir,
                         std::vector<PacMemberSource>* pictures) {
  const std::filesystem::path path = demo_dir / kDemoTechniqueSource;
  std::string source;
  if (!ReadWholeFile(path, &source)) {
    std::fprintf(stderr, "vostrim-demo: cannot read %s\n", path.c_str());
    return false;
  }
  PartyFiles files;
  std::string why;
  if (!BuildPartyFiles(source, &files, &why) || !ReadTechniqueFile(files[PartyFile::kTech]) ||
      !ReadTechLearnFile(files[PartyFile::kTechLearn])) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), why.empty() ? "unreadable technique files" : why.c_str());
    return false;
  }
  char name[32];
  for (int32_t id = 0; id < kTechniqueCapacity; ++id) {
    const TechniqueDataRecord& t = TechniqueData[static_cast<size_t>(id)];
    if (t.shared_anime) {
      std::snprintf(name, sizeof name, "tec%03d%1d0.msa", id, kSharedMember);
      pictures->push_back({name, SharedAnimation(t.effect_param), false});
    }
    if (!t.actor_anime) continue;
    // Every demo character wields one weapon kind, so its look is always the first.
    for (int32_t m = 0; m < kPlayableMemberCount; ++m) {
      if (!(TechLearnTable[static_cast<size_t>(m)][static_cast<size_t>(id)].flags & kLearnable)) continue;
      std::snprintf(name, sizeof name, "tec%03d%1d0.msa", id, m);
      // An ability's user strikes on the close-up stage with an animation of its own.
      pictures->push_back({name, t.ability ? DemoAbilityActorAnimation() : ActorAnimation(t.effect_param), false});
    }
  }
  if (!WriteNamedTones(data_dir, kSounds)) {
    std::fprintf(stderr, "vostrim-demo: cannot write the technique sounds in %s\n", data_dir.c_str());
    return false;
  }
  return true;
}

}  // namespace tools
