#include "combat/battle_numbers.h"

#include <cstdio>

#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/display.h"
#include "engine/raster_indexed.h"
#include "engine/sound_front.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"

ImageBuf BattleIcons;

namespace {

constexpr const char* kArchive = "grpdata.pac";
constexpr uint16_t kStopAndFreeAtEnd = 1;

struct IconCell {
  int32_t x, y, width, height;
};
constexpr IconCell kLevelUpMark{0, 0, 48, 16};
constexpr IconCell kExperienceLabel{48, 0, 16, 16};
constexpr IconCell kGoldLabel{64, 0, 16, 16};
constexpr IconCell kDamageLabel{0, 16, 36, 16};
constexpr IconCell kMissIcon{48, 16, 32, 16};
constexpr IconCell kDeathBlowIcon{0, 32, 60, 16};

void DrawIcon(const SurfaceDesc& d, const IconCell& c, int32_t x, int32_t y) {
  const ImageBuf& p = BattleIcons;
  if (p.pixels.empty() || p.palette.size() != 256 || !d.pixels) return;
  if (c.x + c.width > p.width || c.y + c.height > p.height) return;
  BlitIndexed(d.pixels, x, y, d.pitch / 2, d.height, c.width, c.height, p.pixels.data(), c.x, c.y,
              p.width, p.palette.data(), 0, nullptr);
}

// Digits of a non-negative value: 1 below 10, 2 below 100 and so on.
int32_t DigitCount(int32_t value) {
  int32_t d = 1;
  for (int32_t v = value; v >= 10; v /= 10) ++d;
  return d;
}

// The left edge of the 64-unit column that holds x.
int32_t ColumnLeft(int32_t x) { return (x - 32) / 64 * 64 + 32; }

// The spark instance of the n-th spark: the sixteen instances are taken in turn.
int32_t SparkInstance(int32_t n) {
  const int32_t k = n % kHitSparkInstances;
  return kHitSparkInstanceFirst + (k < 0 ? k + kHitSparkInstances : k);
}

bool IsSpark(int32_t spark) { return spark >= 0 && spark < kHitAnimeCount; }

void StartSpark(int32_t instance, int32_t x, int32_t y, int32_t z, int32_t spark, uint8_t layer) {
  SPR_SetSpriteAnime2(instance, x, y, z, kHitAnimeSlotFirst + spark, 0);
  SPR_SetSpriteAnimeFlags(instance, kStopAndFreeAtEnd);
  SPR_SetSpriteAnimePriority(instance, 255);
  SPR_SetSpriteAnimeLayer(instance, layer);
}

void DrawBattleDigits(const SurfaceDesc& d, int32_t x, int32_t y, int32_t value) {
  DrawNumber(PixelTarget{d.pitch / 2, d.height, d.pixels}, x, y, value, 0);
}

// A label and its value placed by the value's digits (10 units each) within `span` units of
// the column; the value sits `gap` units right of the label's left edge and `rise` units higher.
void DrawLabelled(const SurfaceDesc& d, const IconCell& label, int32_t left, int32_t span,
                  int32_t gap, int32_t rise, int32_t y, int32_t value) {
  const int32_t digits = DigitCount(value);
  const int32_t o = (span - 10 * digits) / 2;
  DrawIcon(d, label, left + o, y);
  SetNumberFormat(10, digits, 0, 0);
  DrawBattleDigits(d, left + o + gap, y - rise, value);
}

}  // namespace

void LoadBattleResources() {
  FreeImageBuf(&BattleIcons);
  FreeHitAnimations();
  LoadPacImage(kArchive, "btlicn.BMP", &BattleIcons);
  LoadHitAnimations();
  ResetHitSequencer();
  ClearDamagePopups();
}

void LoadHitAnimations() {
  int32_t cell = kHitAnimeCellFirst;
  for (int32_t i = 0; i < kHitAnimeCount; ++i) {
    SPR_FreeAnime(kHitAnimeSlotFirst + i, 0);
    char name[16];
    std::snprintf(name, sizeof name, "bhit%02d.msa", i);
    cell += SPR_LoadAnime(kArchive, name, kHitAnimeSlotFirst + i, cell);
  }
}

void FreeHitAnimations() {
  for (int32_t i = 0; i < kHitSparkInstances; ++i) SPR_FreeSpriteAnime(kHitSparkInstanceFirst + i);
  for (int32_t i = 0; i < kHitAnimeCount; ++i) SPR_FreeAnime(kHitAnimeSlotFirst + i, 0);
}

void FreeBattleResources() {
  FreeHitAnimations();
  FreeImageBuf(&BattleIcons);
  for (int32_t c = kBattleSoundFirst; c <= kBattleSoundLast; ++c) ReleaseSoundChannel(c);
}

int32_t SpawnSubHitSpark(int32_t n, int32_t x, int32_t y, int32_t z, int32_t spark) {
  if (!IsSpark(spark)) return 0;
  const int32_t instance = SparkInstance(n);
  StartSpark(instance, x, y, z, spark, 200);
  return SPR_GetSpriteAnimeFrames(instance);
}

void ShowHitSpark(int32_t n, int32_t x, int32_t y, int32_t z, int32_t spark) {
  if (!IsSpark(spark)) return;
  StartSpark(SparkInstance(n), x, y, z + 32, spark, 200);
}

void ShowEffectHitSpark(int32_t n, int32_t x, int32_t y, int32_t z, int32_t spark) {
  if (!IsSpark(spark) || n < 0) return;
  StartSpark(kEffectSparkInstanceFirst + n, x, y, z + 32, spark, 255);
}

int32_t DrawBattleNumber(platform::Surface* surface, int32_t x, int32_t y, int32_t kind,
                         int32_t value) {
  SurfaceDesc d;
  if (const int32_t locked = LockSurfaceAlt(surface, &d); locked != 0) return locked;
  struct Gradient {
    int32_t r1, g1, b1, r2, g2, b2;
  };
  static constexpr Gradient kColours[] = {{255, 255, 255, 128, 128, 128},
                                          {0, 255, 0, 128, 255, 128},
                                          {200, 0, 200, 128, 0, 128},
                                          {0, 0, 255, 0, 0, 128}};
  if (value == kNumberMiss) {
    DrawIcon(d, kMissIcon, x, y);
  } else if (kind >= kNumberWhite && kind <= kNumberBlue) {
    const Gradient& g = kColours[kind];
    SetNumberGradient(g.r1, g.g1, g.b1, g.r2, g.g2, g.b2);
    SetNumberFormat(10, 3, 0, kDigitGradientRow);
    DrawBattleDigits(d, x + 17, y, value);
  } else if (value >= 0) {
    switch (kind) {
      case kNumberDeathBlow:
        DrawIcon(d, kDeathBlowIcon, x, y);
        break;
      case kNumberDamageTotal:
        // The damage label is 38 units wide with its gap: (64 - (10 d + 38)) / 2.
        DrawLabelled(d, kDamageLabel, ColumnLeft(x), 64 - 38, 38, 3, y, value);
        break;
      case kNumberExperience:
        DrawLabelled(d, kExperienceLabel, ColumnLeft(x), 48, 16, 5, y, value);
        break;
      case kNumberGold:
        DrawLabelled(d, kGoldLabel, ColumnLeft(x), 48, 16, 5, y, value);
        break;
      case kNumberLevelUp:
        DrawIcon(d, kLevelUpMark, ColumnLeft(x) + 8, y);
        break;
      default:
        break;
    }
  }
  return UnlockSurface(surface);
}

void DrawHitPopups(platform::Surface*) {}
