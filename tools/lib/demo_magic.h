// The demo's spell pictures and sounds, drawn and made by rule: the magic art "grp005.bmp"
// (ray dots in row 0, the four blinking 24 x 24 target frames at y 64), the shared cursor set
// "grp003.msa" (animation 0 the block mark, 1 the target cursor), the effect animations of
// spells 0-4 and 37 ("mag0010.msa" ... "mag0380.msa", glowing discs in the spell's colours),
// and the spells' sounds under WAV\ (tones).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

// Animation lengths in ticks, the same in every effect file: the short flashes (launch, impact,
// flame), the long ones (rings, charge) and the looping flights.
constexpr int32_t kDemoEffectShortTicks = 12;
constexpr int32_t kDemoEffectLongTicks = 40;
// Every effect file holds animations 0-8; which are long is fixed per file.
constexpr int32_t kDemoEffectAnimeCount = 9;

// The four disc colours of "magfx.bmp" (its rows).
enum DiscColour : uint16_t { kFire = 0, kIce = 1, kLeaf = 2, kStone = 3 };
// One effect file over "magfx.bmp": animation k grows through the four discs of one colour
// over ticks[k] ticks (repeated for a long one).
struct EffectFile {
  const char* name;
  DiscColour colour;
  std::array<int32_t, kDemoEffectAnimeCount> ticks;
};
std::vector<uint8_t> EffectAnimation(const EffectFile& file);
// A spell sound "WAV\NAME.wav": a plain tone.
struct SpellSound {
  const char* name;
  double hz;
  double seconds;
};
bool WriteSpellSounds(const std::filesystem::path& data_dir, std::span<const SpellSound> sounds);

std::vector<PacMemberSource> DemoMagicPictures();
// Writes the spells' WAV files under data_dir; false when one could not be written.
bool WriteDemoMagicSounds(const std::filesystem::path& data_dir);
// Both: the sounds written under data_dir, the pictures added to the picture archive's members.
bool BuildDemoMagic(const std::filesystem::path& data_dir, std::vector<PacMemberSource>* pictures);

}  // namespace tools
