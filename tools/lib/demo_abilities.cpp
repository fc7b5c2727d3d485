#include "tools/lib/demo_abilities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tools/lib/bmp_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/wav_writer.h"

namespace tools {
namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;

// ---- The backdrop -------------------------------------------------------------------------
// Entries 32-47 the rays' gold, 48-63 the rings' cyan: each run of 16 rises and falls once, so
// that the game's rotation of a run moves a bright band smoothly along the rays and outward
// over the rings. 64 the core, 65-95 the sky from violet at the core to near black at the rim.
constexpr uint8_t kRayFirst = 32, kRingFirst = 48, kCycleLength = 16;
constexpr uint8_t kSkyFirst = 65;
constexpr int32_t kSkySteps = kDemoBackdropDarkest - kSkyFirst;  // 30
constexpr int32_t kCoreRadius = 24;
constexpr int32_t kRays = 24;
constexpr int32_t kRingSpacing = 32, kRingWidth = 3;

// A triangle wave over one cycle run: 0 at its ends, 1 at its middle.
double Wave(int32_t k) { return 1.0 - std::abs(k - kCycleLength / 2) / double(kCycleLength / 2); }

uint8_t Mix(int32_t from, int32_t to, double t) {
  return static_cast<uint8_t>(std::lround(from + (to - from) * std::clamp(t, 0.0, 1.0)));
}

std::vector<BmpRgb> BackdropPalette() {
  std::vector<BmpRgb> p(256);
  for (int32_t k = 0; k < kCycleLength; ++k) {
    const double w = Wave(k);
    p[static_cast<size_t>(kRayFirst + k)] = {Mix(96, 255, w), Mix(56, 232, w), Mix(8, 120, w)};
    p[static_cast<size_t>(kRingFirst + k)] = {Mix(16, 160, w), Mix(64, 248, w), Mix(96, 255, w)};
  }
  // Green values of multiples of 8 keep their last bit through the screen's 6-bit green.
  p[kDemoBackdropCore] = {255, 240, 208};
  for (int32_t k = 0; k <= kSkySteps; ++k) {
    const double t = double(k) / kSkySteps;
    p[static_cast<size_t>(kSkyFirst + k)] = {Mix(144, 10, t), Mix(104, 4, t), Mix(200, 24, t)};
  }
  return p;
}

uint8_t BackdropIndex(int32_t x, int32_t y) {
  const int32_t dx = x - kDemoBackdropCentreX, dy = y - kDemoBackdropCentreY;
  const int32_t r2 = dx * dx + dy * dy;
  if (r2 < kCoreRadius * kCoreRadius) return kDemoBackdropCore;
  const double r = std::sqrt(double(r2));
  const double turn = (std::atan2(double(dy), double(dx)) + std::numbers::pi) / kTurn;  // 0-1
  const double ray_at = turn * kRays;
  const int32_t ray = static_cast<int32_t>(ray_at) % kRays;
  // Rays narrow toward the rim; their colour runs outward along them.
  const double width = 0.32 * (1.0 - std::min(r, 360.0) / 420.0);
  if (r > 32 && ray_at - std::floor(ray_at) < width)
    return static_cast<uint8_t>(kRayFirst + (ray * 5 + static_cast<int32_t>(r / 20)) % kCycleLength);
  const int32_t ri = static_cast<int32_t>(r);
  if (ri > 48 && ri % kRingSpacing < kRingWidth)
    return static_cast<uint8_t>(kRingFirst + (ri / kRingSpacing) % kCycleLength);
  return static_cast<uint8_t>(kSkyFirst + std::min(kSkySteps, (ri - kCoreRadius) / 9));
}

// ---- The life burst's glow ----------------------------------------------------------------
// Added over the screen: black adds nothing, so the glow is a soft red-white disc with a few
// long petals, black toward the edges. Index k of 1-63 is the glow's strength.
constexpr int32_t kGlowSteps = 63;

std::vector<BmpRgb> GlowPalette() {
  std::vector<BmpRgb> p(256);
  for (int32_t k = 1; k <= kGlowSteps; ++k) {
    const double t = double(k) / kGlowSteps;
    p[static_cast<size_t>(k)] = {Mix(0, 255, t * 1.6), Mix(0, 232, (t - 0.45) * 1.8),
                                 Mix(0, 220, (t - 0.6) * 2.5)};
  }
  return p;
}

uint8_t GlowIndex(int32_t x, int32_t y) {
  const double dx = x - kDemoBackdropCentreX, dy = y - kDemoBackdropCentreY;
  const double r = std::sqrt(dx * dx + dy * dy);
  const double a = std::atan2(dy, dx);
  const double petals = 0.5 + 0.5 * std::cos(6.0 * a);
  const double reach = 150.0 + 110.0 * petals * petals;
  const double t = std::max(0.0, 1.0 - r / reach);
  return static_cast<uint8_t>(std::lround(kGlowSteps * t * t));
}

std::vector<uint8_t> DrawPicture(uint8_t (*index)(int32_t, int32_t), const std::vector<BmpRgb>& palette) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kDemoBackdropWidth * kDemoBackdropHeight));
  for (int32_t y = 0; y < kDemoBackdropHeight; ++y)
    for (int32_t x = 0; x < kDemoBackdropWidth; ++x)
      pixels[static_cast<size_t>(y * kDemoBackdropWidth + x)] = index(x, y);
  return BuildBmp8(kDemoBackdropWidth, kDemoBackdropHeight, pixels, palette);
}

// ---- The actor's ability animation --------------------------------------------------------
// "ablfx.bmp": one 64 x 64 cell a pattern in a row. Patterns 0-6 the glowing figure with its
// crescent swung from the upper left round to the lower right, 7-10 the star turning, 11-14
// the burst's ring growing. Palette 1-15 white to blue (the figure), 16-31 white to orange
// (crescent, star), 32-47 yellow to deep red (the burst).
constexpr int32_t kCell = kDemoAbilityCell;
constexpr int32_t kStrikePatterns = 7, kStarPatterns = 4, kBurstPatterns = 4;
constexpr int32_t kStarFirst = kStrikePatterns, kBurstFirst = kStarFirst + kStarPatterns;
constexpr int32_t kPatterns = kBurstFirst + kBurstPatterns;
constexpr int32_t kSheetWidth = kCell * kPatterns;
// The figure's feet stand on the cell's hot spot.
constexpr int16_t kFeetX = 32, kFeetY = 56;

std::vector<BmpRgb> EffectPalette() {
  std::vector<BmpRgb> p(256);
  for (int32_t k = 0; k < 15; ++k) {
    const double t = k / 14.0;
    p[static_cast<size_t>(1 + k)] = {Mix(255, 24, t), Mix(255, 96, t), Mix(255, 232, t)};
    p[static_cast<size_t>(16 + k)] = {255, Mix(255, 120, t), Mix(240, 16, t)};
    p[static_cast<size_t>(32 + k)] = {Mix(255, 140, t), Mix(240, 16, t), Mix(96, 8, t)};
  }
  return p;
}

void Put(std::vector<uint8_t>* sheet, int32_t pattern, int32_t x, int32_t y, uint8_t c) {
  if (x < 0 || y < 0 || x >= kCell || y >= kCell || c == 0) return;
  (*sheet)[static_cast<size_t>(y * kSheetWidth + pattern * kCell + x)] = c;
}

// The figure: a head and a widening robe, bright inside and blue at its rim.
void DrawFigure(std::vector<uint8_t>* sheet, int32_t pattern) {
  for (int32_t y = 0; y < kCell; ++y)
    for (int32_t x = 0; x < kCell; ++x) {
      const int32_t hx = x - 32, hy = y - 20;
      const double head = std::sqrt(double(hx * hx + hy * hy));
      const double half = y >= 27 && y < kFeetY ? 5.0 + (y - 27) * 5.0 / 29.0 : -1.0;
      double inside = -1.0;  // how far inside the rim, in pixels
      if (head < 6.5) inside = 6.5 - head;
      if (half > 0) inside = std::max(inside, half - std::abs(x - 32 + 0.5));
      if (inside < 0) continue;
      Put(sheet, pattern, x, y, static_cast<uint8_t>(1 + std::clamp(static_cast<int32_t>(12 - 3 * inside), 0, 14)));
    }
}

// A crescent round the figure's chest, spanning 100 degrees about the angle (0 right, a
// quarter turn down), bright at the band's middle.
void DrawCrescent(std::vector<uint8_t>* sheet, int32_t pattern, double centre_turn) {
  for (int32_t y = 0; y < kCell; ++y)
    for (int32_t x = 0; x < kCell; ++x) {
      const double dx = x - 32 + 0.5, dy = y - 36 + 0.5;
      const double r = std::sqrt(dx * dx + dy * dy);
      if (r < 20 || r >= 27) continue;
      double off = std::atan2(dy, dx) / kTurn - centre_turn;
      off -= std::round(off);
      if (std::abs(off) > 50.0 / 360.0) continue;
      const double band = std::abs(r - 23.5) / 3.5;  // 0 middle, 1 edge
      const double fade = std::abs(off) / (50.0 / 360.0);
      Put(sheet, pattern, x, y, static_cast<uint8_t>(16 + std::clamp(static_cast<int32_t>(15 * std::max(band, fade)), 0, 15)));
    }
}

// A four-pointed star turned by an eighth of a quarter turn each pattern.
void DrawStar(std::vector<uint8_t>* sheet, int32_t pattern, int32_t k) {
  const double a = k * kTurn / 32.0;
  for (int32_t y = 0; y < kCell; ++y)
    for (int32_t x = 0; x < kCell; ++x) {
      const double dx = x - 32 + 0.5, dy = y - 32 + 0.5;
      const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
      const double r = std::sqrt(dx * dx + dy * dy);
      const bool point = (std::abs(u) < 3.5 - std::abs(v) / 8 && std::abs(v) < 26) ||
                         (std::abs(v) < 3.5 - std::abs(u) / 8 && std::abs(u) < 26);
      if (!point && r >= 8) continue;
      Put(sheet, pattern, x, y, static_cast<uint8_t>(16 + std::clamp(static_cast<int32_t>(r * 15 / 26), 0, 15)));
    }
}

void DrawBurst(std::vector<uint8_t>* sheet, int32_t pattern, int32_t k) {
  const double radius = 8 + 7.5 * k, width = 3.0 + k;
  for (int32_t y = 0; y < kCell; ++y)
    for (int32_t x = 0; x < kCell; ++x) {
      const double dx = x - 32 + 0.5, dy = y - 32 + 0.5;
      const double off = std::abs(std::sqrt(dx * dx + dy * dy) - radius);
      if (off >= width) continue;
      Put(sheet, pattern, x, y, static_cast<uint8_t>(32 + std::clamp(static_cast<int32_t>(k * 3 + off * 8 / width), 0, 15)));
    }
}

std::vector<uint8_t> DrawEffectSheet() {
  std::vector<uint8_t> sheet(static_cast<size_t>(kSheetWidth * kCell), 0);
  // The swing: from the upper left (three eighths of a turn back) to the lower right (an
  // eighth ahead), so the last, held picture leaves the top of the cell clear.
  for (int32_t p = 0; p < kStrikePatterns; ++p) {
    DrawCrescent(&sheet, p, -0.375 + 0.5 * p / (kStrikePatterns - 1));
    DrawFigure(&sheet, p);
  }
  for (int32_t k = 0; k < kStarPatterns; ++k) DrawStar(&sheet, kStarFirst + k, k);
  for (int32_t k = 0; k < kBurstPatterns; ++k) DrawBurst(&sheet, kBurstFirst + k, k);
  return sheet;
}

// The strike: the swing in seven pictures, a hit on the first tick of pictures 2, 4 and 6,
// the last picture held a while, then an End long enough for the engine to report it.
std::vector<MsafCommand> StrikeCommands() {
  std::vector<MsafCommand> c = {MsafShow(0, 4), MsafShow(1, 3)};
  for (uint16_t p : {2, 4, 6}) {
    c.push_back(MsafShow(p, 1, 0, 0, kDemoAbilityHitCode));
    c.push_back(MsafShow(p, p == 6 ? 6 : 2));
    if (p != 6) c.push_back(MsafShow(static_cast<uint16_t>(p + 1), 3));
  }
  c.push_back(MsafEnd(2));
  return c;
}

std::vector<MsafCommand> TurningCommands(int32_t first, int32_t count, uint16_t ticks) {
  std::vector<MsafCommand> c;
  for (int32_t k = 0; k < count; ++k) c.push_back(MsafShow(static_cast<uint16_t>(first + k), ticks));
  c.push_back(MsafEnd(2));
  return c;
}

// ---- Sounds -------------------------------------------------------------------------------
// The stage's opening chime, the heavy blow, and member 0's ability voices (the life burst has
// none of its own, so the game asks for voice 99).
constexpr std::array<NamedTone, 6> kSounds = {{
    {"162", 660, 0.5}, {"095", 140, 0.35}, {"abl0000", 330, 0.6},
    {"abl0001", 370, 0.6}, {"abl0002", 415, 0.6}, {"abl0099", 294, 0.8},
}};

}  // namespace

std::vector<uint8_t> DemoAbilityBackdrop() { return DrawPicture(BackdropIndex, BackdropPalette()); }

std::vector<uint8_t> DemoLifeBurstBackdrop() { return DrawPicture(GlowIndex, GlowPalette()); }

std::vector<uint8_t> DemoAbilityEffectPicture() {
  return BuildBmp8(kSheetWidth, kCell, DrawEffectSheet(), EffectPalette());
}

std::vector<uint8_t> DemoAbilityActorAnimation() {
  MsafFile f;
  f.pictures = {"ablfx.bmp"};
  for (int32_t p = 0; p < kPatterns; ++p) {
    MsafCell cell;
    cell.width = cell.height = kCell;
    cell.source_x = static_cast<int16_t>(p * kCell);
    const bool figure = p < kStrikePatterns;
    cell.hot_x = figure ? kFeetX : kCell / 2;
    cell.hot_y = figure ? kFeetY : kCell / 2;
    f.patterns.push_back({cell});
  }
  f.animations.push_back(StrikeCommands());
  const std::vector<MsafCommand> star = TurningCommands(kStarFirst, kStarPatterns, 2);
  f.animations.push_back(star);
  f.animations.push_back(TurningCommands(kBurstFirst, kBurstPatterns, 3));
  for (int32_t a = 3; a < 16; ++a) f.animations.push_back(star);
  return BuildMsaf(f);
}

bool BuildDemoAbilities(const std::filesystem::path& data_dir, std::vector<PacMemberSource>* pictures) {
  pictures->push_back({"GRP001.BMP", DemoAbilityBackdrop(), false});
  pictures->push_back({"tec113ef.bmp", DemoLifeBurstBackdrop(), false});
  pictures->push_back({"ablfx.bmp", DemoAbilityEffectPicture(), false});
  return WriteNamedTones(data_dir, kSounds);
}

}  // namespace tools
