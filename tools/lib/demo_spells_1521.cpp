#include "tools/lib/demo_spells_1521.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "tools/lib/bmp_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/wav_writer.h"

namespace tools {
namespace {

constexpr const char* kSheet = "mag1521.bmp";
constexpr int32_t kSizes = 4;
enum Hue : int16_t { kViolet = 0, kGreen = 1, kRose = 2, kGold = 3 };
constexpr int32_t kHues = 4;

// Row h holds hue h, column s size s; a diamond's inner half is the bright core (palette
// 1 + 2h), the rest its rim (2 + 2h).
std::vector<uint8_t> DiamondSheet() {
  constexpr int32_t c = kSpells1521Cell, w = c * kSizes, h = c * kHues;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h, 0);
  for (int32_t hue = 0; hue < kHues; ++hue)
    for (int32_t s = 0; s < kSizes; ++s) {
      const int32_t r = DemoSpells1521Radius(s);
      for (int32_t y = 0; y < c; ++y)
        for (int32_t x = 0; x < c; ++x) {
          const int32_t d = std::abs(x - c / 2) + std::abs(y - c / 2);
          if (d > r) continue;
          px[static_cast<size_t>((hue * c + y) * w + s * c + x)] =
              static_cast<uint8_t>(d <= r / 2 ? 1 + 2 * hue : 2 + 2 * hue);
        }
    }
  const std::array<std::pair<BmpRgb, BmpRgb>, kHues> hues = {{
      {{230, 200, 255}, {140, 60, 200}},  // violet
      {{220, 255, 220}, {40, 200, 80}},   // green
      {{255, 220, 230}, {220, 60, 110}},  // rose
      {{255, 250, 200}, {230, 180, 40}},  // gold
  }};
  std::array<BmpRgb, 256> pal{};
  for (int32_t hue = 0; hue < kHues; ++hue) {
    pal[static_cast<size_t>(1 + 2 * hue)] = hues[static_cast<size_t>(hue)].first;
    pal[static_cast<size_t>(2 + 2 * hue)] = hues[static_cast<size_t>(hue)].second;
  }
  return BuildBmp8(w, h, px, pal);
}

// An animation of `ticks` ticks: a glow that grows through the sizes four ticks each, or, with
// `size` given, one size held throughout (the beam's pieces). The last tick is a show of its
// own so that the sprite engine sees the end.
struct Anim {
  int32_t ticks;
  int32_t size = -1;
};

std::vector<MsafCommand> AnimCommands(const Anim& a) {
  const auto pattern = [&a](int32_t n) {
    return static_cast<uint16_t>(a.size >= 0 ? a.size : n % kSizes);
  };
  std::vector<MsafCommand> out;
  int32_t left = a.ticks - 1;
  for (int32_t n = 0; left > 0; ++n) {
    const int32_t ticks = left < 4 ? left : 4;
    out.push_back(MsafShow(pattern(n), static_cast<uint16_t>(ticks)));
    left -= ticks;
  }
  out.push_back(MsafShow(pattern(kSizes - 1), 1));
  out.push_back(MsafEnd());
  return out;
}

struct EffectSet {
  const char* name;
  Hue hue;
  std::vector<Anim> anims;
};

std::vector<uint8_t> EffectFile(const EffectSet& set) {
  MsafFile f;
  f.pictures = {kSheet};
  constexpr auto c = static_cast<int16_t>(kSpells1521Cell);
  for (int16_t s = 0; s < kSizes; ++s)
    f.patterns.push_back({MsafCell{0, c / 2, c / 2, c, c, static_cast<int16_t>(s * c),
                                   static_cast<int16_t>(set.hue * c)}});
  for (const Anim& a : set.anims) f.animations.push_back(AnimCommands(a));
  return BuildMsaf(f);
}

constexpr int32_t F = kSpells1521FlashTicks, G = kSpells1521GlowTicks;

// Spell 17's file: 0 the gathering on the caster, 1-8 the beam's pieces by facing, 9-16 its
// head, 17-19 the flash on a victim by magic level, 20 the beam's end against a wall.
std::vector<Anim> BeamAnims() {
  std::vector<Anim> anims = {{24}};
  for (int32_t k = 0; k < 8; ++k) anims.push_back({8, 1});
  for (int32_t k = 0; k < 8; ++k) anims.push_back({8, 2});
  for (int32_t k = 0; k < 3; ++k) anims.push_back({F});
  anims.push_back({8, 3});
  return anims;
}

std::vector<EffectSet> EffectSets() {
  return {
      {"mag0160.msa", kViolet, {{24, 3}, {24}}},       // the orb falling, then hovering
      {"mag0161.msa", kViolet, {{F}}},                 // a falling light
      {"mag0170.msa", kViolet, {{F}, {G}, {G}, {G}}},  // the gathering, the mark by level
      {"mag0180.msa", kViolet, BeamAnims()},
      {"mag0190.msa", kGreen, {{24}, {G}}},  // on the caster, on the healed
      {"mag0200.msa", kGreen, {{24}, {G}}},
      {"mag0210.msa", kRose, {{24}, {G}}},
      {"mag0220.msa", kGold, {{24}, {G}}},
  };
}

struct Tone {
  const char* name;
  double hz;
  double seconds;
};
constexpr std::array<Tone, 8> kTones = {{
    {"001", 110, 1.2},   {"010b", 150, 1.0}, {"030b", 520, 0.35}, {"046", 300, 0.25},
    {"058", 180, 0.9},   {"065b", 860, 0.2}, {"122", 400, 0.6},   {"123", 780, 0.5},
}};

}  // namespace

std::vector<PacMemberSource> DemoSpells1521Pictures() {
  std::vector<PacMemberSource> members = {{kSheet, DiamondSheet(), false}};
  for (const EffectSet& set : EffectSets()) members.push_back({set.name, EffectFile(set), false});
  return members;
}

bool WriteDemoSpells1521Sounds(const std::filesystem::path& data_dir) {
  const WavShape shape{1, 22050, 16};
  bool written = true;
  for (const Tone& tone : kTones) {
    const auto frames = static_cast<uint32_t>(tone.seconds * shape.rate);
    const std::filesystem::path path = data_dir / "WAV" / (std::string(tone.name) + ".wav");
    written = WriteWav(path, shape, MakeTone(shape, tone.hz, 0.25, frames)) && written;
  }
  return written;
}

bool BuildDemoSpells1521(const std::filesystem::path& data_dir,
                         std::vector<PacMemberSource>* pictures) {
  for (PacMemberSource& member : DemoSpells1521Pictures()) pictures->push_back(std::move(member));
  return WriteDemoSpells1521Sounds(data_dir);
}

}  // namespace tools
