/*
 * Builds the attack animations, the arrow picture and the blow sounds. The direction order of
 * kSteps runs through the animations and the arrow sheet: it sets the lunges' offsets, the arrows'
 * cells and each animation's place within its block of eight. DemoAttackSet returns one member's
 * file, which names the arrow picture without holding it; AddDemoCombat puts that picture into the
 * archive's list and writes the sounds.
 */
#include "tools/lib/demo_combat.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "tools/lib/bmp_writer.h"
#include "tools/lib/wav_writer.h"

namespace tools {
namespace {

// The direction codes as steps on the screen: 0 down, then clockwise to 7 down-right.
constexpr std::array<std::array<int32_t, 2>, 8> kSteps = {
    {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}}};
constexpr int32_t kArrowCell = 16;
constexpr uint16_t kWindUpTicks = 3;
constexpr uint16_t kStrikeTicks = 3;
constexpr uint16_t kRecoverTicks = 6;
constexpr uint16_t kArrowTicks = 4;
constexpr int16_t kLungeReach = 6;

// The first pattern an animation shows (the field set's standing pose).
uint16_t FirstPattern(const MsafFile& file, size_t anime) {
  // Falls back to pattern 0 when the animation is missing or shows nothing.
  if (anime >= file.animations.size()) return 0;
  for (const MsafCommand& c : file.animations[anime])
    if (c.op == 1) return c.b;
  return 0;
}

// A swing: wind up, strike forward on the hit frame(s), come back.
std::vector<MsafCommand> Lunge(uint16_t pattern, int32_t code, int32_t hits) {
  const auto dx = static_cast<int16_t>(kSteps[static_cast<size_t>(code)][0] * kLungeReach);
  const auto dy = static_cast<int16_t>(kSteps[static_cast<size_t>(code)][1] * kLungeReach);
  std::vector<MsafCommand> a = {MsafShow(pattern, kWindUpTicks)};
  for (int32_t h = 0; h < hits; ++h) {
    // Each hit is its own shifted frame carrying the hit code, followed by one tick back at the
    // standing place. One hit lasts 3 + 3 + 1 + 6 = 13 ticks, two hits 17.
    a.push_back(MsafShow(pattern, kStrikeTicks, dx, dy, kDemoLungeHitCode));
    a.push_back(MsafShow(pattern, 1));
  }
  a.push_back(MsafShow(pattern, kRecoverTicks));
  a.push_back(MsafEnd());
  return a;
}

// A small sine burst with a falling pitch and a touch of rasp: the demo's blows and whooshes.
std::vector<uint8_t> Blow(const WavShape& shape, double from_hz, double to_hz, double seconds,
                          double rasp) {
  std::vector<uint8_t> out;
  const auto frames = static_cast<uint32_t>(seconds * shape.rate);
  uint32_t noise = 12345;
  double phase = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / frames;
    const double hz = from_hz + (to_hz - from_hz) * t;
    // Adding up the phase lets the pitch glide without jumps in the wave.
    phase += 2.0 * std::numbers::pi * hz / shape.rate;
    noise = noise * 1103515245u + 12345u;
    const double n = (static_cast<double>((noise >> 16) & 0x7FFF) / 16383.5) - 1.0;
    const double env = std::min(1.0, t * 50.0) * (1.0 - t);
    // env is 1 at most, and so is the mix of sine and noise for a rasp from 0 to 1, so |s| stays
    // within 0.4 and the cast to int16_t cannot overflow.
    const double s = 0.4 * env * ((1.0 - rasp) * std::sin(phase) + rasp * n);
    const auto v = static_cast<int16_t>(std::lround(s * 32767.0));
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
  }
  return out;
}

}  // namespace

PacMemberSource DemoAttackSet(int32_t member, const MsafFile& field_set) {
  MsafFile file;
  // The field set's patterns come first and keep their numbers, so what FirstPattern finds still
  // holds here; the arrow's picture and patterns go behind them.
  file.pictures = field_set.pictures;
  file.patterns = field_set.patterns;
  const auto arrow_picture = static_cast<uint16_t>(file.pictures.size());
  file.pictures.push_back(kDemoArrowPicture);
  std::array<uint16_t, 8> arrow_pattern{};
  for (int32_t d = 0; d < 8; ++d) {
    MsafCell cell;
    cell.picture = arrow_picture;
    cell.width = cell.height = kArrowCell;
    cell.hot_x = cell.hot_y = kArrowCell / 2;
    cell.source_x = static_cast<int16_t>(d * kArrowCell);
    arrow_pattern[static_cast<size_t>(d)] = static_cast<uint16_t>(file.patterns.size());
    file.patterns.push_back({cell});
  }
  // The loops' order fixes the numbering, block start plus direction: 0-7 one hit, 8-15 two hits,
  // 16-23 the standing pose, 24-31 the arrow. The two-hit swing to the left, direction 2, is
  // animation 10.
  for (int32_t d = 0; d < 8; ++d) file.animations.push_back(Lunge(FirstPattern(field_set, static_cast<size_t>(d)), d, 1));
  for (int32_t d = 0; d < 8; ++d) file.animations.push_back(Lunge(FirstPattern(field_set, static_cast<size_t>(d)), d, 2));
  for (int32_t d = 0; d < 8; ++d)
    file.animations.push_back({MsafShow(FirstPattern(field_set, static_cast<size_t>(d)), 30000), MsafEnd()});
  for (int32_t d = 0; d < 8; ++d)
    file.animations.push_back({MsafShow(arrow_pattern[static_cast<size_t>(d)], kArrowTicks), MsafEnd()});
  char name[16];
  std::snprintf(name, sizeof name, "char%02d01.msa", member);
  return {name, BuildMsaf(file), false};
}

PacMemberSource DemoArrowPicture() {
  constexpr int32_t w = 8 * kArrowCell, h = kArrowCell;
  std::vector<uint8_t> px(static_cast<size_t>(w * h), 0);
  for (int32_t d = 0; d < 8; ++d) {
    const int32_t sx = kSteps[static_cast<size_t>(d)][0], sy = kSteps[static_cast<size_t>(d)][1];
    // A shaft from the tail to the centre and on, its last three pixels the head.
    for (int32_t k = -6; k <= 6; ++k) {
      const int32_t x = d * kArrowCell + kArrowCell / 2 + k * sx;
      const int32_t y = kArrowCell / 2 + k * sy;
      // Around pixel 8 the shaft spans 2 to 14 and fits; the test keeps a longer one out of the
      // neighbouring cells.
      if (x < d * kArrowCell || x >= (d + 1) * kArrowCell || y < 0 || y >= h) continue;
      px[static_cast<size_t>(y * w + x)] = k >= 4 ? 2 : k <= -5 ? 3 : 1;
    }
  }
  std::vector<BmpRgb> palette = {{0, 0, 0}, {150, 100, 50}, {220, 220, 230}, {230, 60, 60}};
  return {kDemoArrowPicture, BuildBmp8(w, h, px, palette), false};
}

bool WriteDemoCombatSounds(const std::filesystem::path& dir) {
  // Blow makes one 16-bit sample per frame, so this has to stay mono and 16-bit.
  const WavShape fx{1, 22050, 16};
  struct Sound {
    const char* name;
    double from_hz, to_hz, seconds, rasp;
  };
  constexpr std::array<Sound, 13> kSounds = {{
      {"024b", 900, 300, 0.15, 0.7},  // the swing
      {"102", 500, 700, 0.40, 0.3},   // the boomerang's whirr, looped while it flies
      {"103", 1200, 900, 0.10, 0.2},  // a launch, a miss
      {"099", 300, 120, 0.12, 0.5},   // a shot striking home
      {"093", 220, 90, 0.12, 0.6},    // the plain blows
      {"094", 260, 110, 0.12, 0.6},
      {"096", 200, 70, 0.15, 0.7},
      {"097", 320, 140, 0.12, 0.5},
      {"108", 700, 200, 0.20, 0.8},   // elemental blows
      {"110", 400, 900, 0.20, 0.3},
      {"115", 150, 60, 0.25, 0.6},
      {"119", 1000, 1400, 0.18, 0.2},
      {"082", 500, 100, 0.22, 0.9},
  }};
  // The &= below does not stop at a failure: the remaining sounds are still tried, and false means
  // at least one was not written.
  bool ok = true;
  for (const Sound& s : kSounds)
    ok &= WriteWav(dir / "WAV" / (std::string(s.name) + ".wav"), fx,
                   Blow(fx, s.from_hz, s.to_hz, s.seconds, s.rasp));
  return ok;
}

bool AddDemoCombat(const std::filesystem::path& data_dir, std::vector<PacMemberSource>* pictures) {
  pictures->push_back(DemoArrowPicture());
  return WriteDemoCombatSounds(data_dir);
}

}  // namespace tools
