#include "tools/lib/demo_magic.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "tools/lib/bmp_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/wav_writer.h"

namespace tools {
namespace {

// "magfx.bmp": four discs of growing radius (columns) in four colours (rows), 32 x 32 each.
constexpr int32_t kDisc = 32, kDiscSteps = 4, kColours = 4;

std::vector<uint8_t> DiscSheet() {
  constexpr int32_t w = kDisc * kDiscSteps, h = kDisc * kColours;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h, 0);
  for (int32_t c = 0; c < kColours; ++c)
    for (int32_t s = 0; s < kDiscSteps; ++s) {
      const int32_t r = 5 + 3 * s;
      for (int32_t y = 0; y < kDisc; ++y)
        for (int32_t x = 0; x < kDisc; ++x) {
          const int32_t dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
          if (d2 > r * r) continue;
          // Three shades from the core outward: palette 1 + 3c (core) .. 3 + 3c (rim).
          const int32_t shade = d2 * 3 / (r * r + 1);
          px[static_cast<size_t>((c * kDisc + y) * w + s * kDisc + x)] =
              static_cast<uint8_t>(1 + 3 * c + shade);
        }
    }
  std::array<BmpRgb, 256> pal{};
  const std::array<std::array<BmpRgb, 3>, kColours> shades = {{
      {{{255, 250, 200}, {255, 170, 40}, {200, 60, 10}}},   // fire
      {{{230, 255, 255}, {90, 200, 255}, {30, 90, 220}}},   // ice
      {{{230, 255, 220}, {90, 230, 90}, {20, 140, 40}}},    // leaf
      {{{255, 240, 200}, {200, 140, 80}, {120, 70, 40}}},   // stone
  }};
  for (int32_t c = 0; c < kColours; ++c)
    for (int32_t k = 0; k < 3; ++k) pal[static_cast<size_t>(1 + 3 * c + k)] = shades[c][k];
  return BuildBmp8(w, h, px, pal);
}

constexpr int32_t S = kDemoEffectShortTicks, L = kDemoEffectLongTicks;
// Which animation each spell shows is the spell's own choice; these lengths give each its part:
// launch and impact flashes short, the rings, the meteor's charge and the ward long.
const std::array<EffectFile, 7> kEffectFiles = {{
    {"mag0010.msa", kFire, {S, S, S, S, S, S, S, S, S}},
    {"mag0020.msa", kFire, {L, L, L, S, S, S, S, S, S}},
    {"mag0030.msa", kStone, {L, S, S, S, S, S, S, S, S}},
    {"mag0031.msa", kFire, {S, S, S, S, S, S, S, S, S}},
    {"mag0040.msa", kIce, {S, S, S, S, S, S, S, S, S}},
    {"mag0050.msa", kIce, {S, S, S, S, S, S, S, S, S}},
    {"mag0380.msa", kLeaf, {L + L / 2, S, S, S, S, S, S, S, S}},
}};

// "grp005.bmp": the ray dots (5 x 5 at x 8, 16 and 24 of row 0, bright to dim) and the four
// 24 x 24 frames of the blinking target arrow at y 64.
std::vector<uint8_t> MagicArtPicture() {
  constexpr int32_t w = 128, h = 96;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h, 0);
  for (int32_t d = 0; d < 3; ++d)
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 5; ++x) {
        const int32_t dx = x - 2, dy = y - 2;
        if (dx * dx + dy * dy <= 5) px[static_cast<size_t>(y * w + 8 + 8 * d + x)] = static_cast<uint8_t>(1 + d);
      }
  for (int32_t frame = 0; frame < 4; ++frame) {
    const uint8_t colour = static_cast<uint8_t>(4 + (frame == 3 ? 1 : frame % 2));
    // A down arrow: rows 4-19 narrowing to the tip, two pixels lower on odd frames.
    const int32_t drop = frame % 2 ? 2 : 0;
    for (int32_t y = 0; y < 14; ++y)
      for (int32_t x = 2 + y * 10 / 14; x <= 21 - y * 10 / 14; ++x)
        px[static_cast<size_t>((64 + 4 + drop + y) * w + 24 * frame + x)] = colour;
  }
  std::array<BmpRgb, 256> pal{};
  pal[1] = {120, 120, 90};
  pal[2] = {200, 200, 150};
  pal[3] = {255, 255, 230};
  pal[4] = {255, 220, 40};
  pal[5] = {255, 255, 160};
  return BuildBmp8(w, h, px, pal);
}

// "grp003.msa" with "grp003.bmp": animation 0 the block mark (a thin 64 x 64 frame), 1 the
// target cursor (four corner brackets), both centred on their point.
std::vector<uint8_t> CursorSheet() {
  constexpr int32_t w = 128, h = 64;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h, 0);
  for (int32_t i = 2; i < 62; ++i) {
    px[static_cast<size_t>(2 * w + i)] = px[static_cast<size_t>(61 * w + i)] = 1;
    px[static_cast<size_t>(i * w + 2)] = px[static_cast<size_t>(i * w + 61)] = 1;
  }
  for (int32_t i = 0; i < 16; ++i)
    for (int32_t t = 0; t < 3; ++t) {
      const int32_t a = 64 + i, b = 64 + 63 - i;
      for (int32_t y : {t, 63 - t}) {
        px[static_cast<size_t>(y * w + a)] = px[static_cast<size_t>(y * w + b)] = 2;
      }
      for (int32_t x : {64 + t, 127 - t}) {
        px[static_cast<size_t>(i * w + x)] = px[static_cast<size_t>((63 - i) * w + x)] = 2;
      }
    }
  std::array<BmpRgb, 256> pal{};
  pal[1] = {120, 200, 255};
  pal[2] = {255, 255, 255};
  return BuildBmp8(w, h, px, pal);
}

std::vector<uint8_t> CursorAnimations() {
  MsafFile f;
  f.pictures = {"grp003.bmp"};
  f.patterns = {{MsafCell{0, 32, 32, 64, 64, 0, 0}}, {MsafCell{0, 32, 32, 64, 64, 64, 0}}};
  f.animations = {{MsafShow(0, 8), MsafEnd()}, {MsafShow(1, 8), MsafEnd()}};
  return BuildMsaf(f);
}

constexpr std::array<SpellSound, 11> kSounds = {{
    {"104", 660, 0.5},  {"105", 220, 1.5},  {"108", 330, 0.3}, {"108b", 180, 0.6},
    {"109b", 140, 0.8}, {"110", 880, 0.3},  {"111", 990, 0.25}, {"112", 520, 0.6},
    {"023", 440, 0.2},  {"064", 740, 0.4},  {"018", 600, 0.3},
}};

}  // namespace

// Patterns 0-3 are the four discs of the file's colour.
std::vector<uint8_t> EffectAnimation(const EffectFile& file) {
  MsafFile f;
  f.pictures = {"magfx.bmp"};
  for (int32_t s = 0; s < kDiscSteps; ++s)
    f.patterns.push_back({MsafCell{0, 16, 16, kDisc, kDisc, static_cast<int16_t>(s * kDisc),
                                   static_cast<int16_t>(file.colour * kDisc)}});
  for (int32_t ticks : file.ticks) {
    std::vector<MsafCommand> commands;
    for (int32_t t = 0; t + 3 < ticks; t += 3)
      commands.push_back(MsafShow(static_cast<uint16_t>((t / 3) % kDiscSteps), 3));
    // A one-tick show just before the end lets the sprite engine see the animation's end.
    commands.push_back(MsafShow(kDiscSteps - 1, 1));
    commands.push_back(MsafEnd());
    f.animations.push_back(commands);
  }
  return BuildMsaf(f);
}

std::vector<PacMemberSource> DemoMagicPictures() {
  std::vector<PacMemberSource> members = {
      {"grp005.bmp", MagicArtPicture(), false},
      {"grp003.bmp", CursorSheet(), false},
      {"grp003.msa", CursorAnimations(), false},
      {"magfx.bmp", DiscSheet(), false},
  };
  for (const EffectFile& file : kEffectFiles) members.push_back({file.name, EffectAnimation(file), false});
  return members;
}

bool WriteDemoMagicSounds(const std::filesystem::path& data_dir) {
  return WriteSpellSounds(data_dir, kSounds);
}

bool WriteSpellSounds(const std::filesystem::path& data_dir, std::span<const SpellSound> sounds) {
  const WavShape shape{1, 22050, 16};
  for (const SpellSound& s : sounds) {
    const auto frames = static_cast<uint32_t>(s.seconds * shape.rate);
    if (!WriteWav(data_dir / "WAV" / (std::string(s.name) + ".wav"), shape,
                  MakeTone(shape, s.hz, 0.3, frames)))
      return false;
  }
  return true;
}

bool BuildDemoMagic(const std::filesystem::path& data_dir, std::vector<PacMemberSource>* pictures) {
  for (PacMemberSource& member : DemoMagicPictures()) pictures->push_back(std::move(member));
  return WriteDemoMagicSounds(data_dir);
}

}  // namespace tools
