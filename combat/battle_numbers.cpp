/*
 * Draws the numbers and icons of a fight and starts the hit sparks. The display has two sources:
 * while an attack is active its hit effects and damage totals are shown, otherwise the hit lists
 * of the running sequence. Both work out a place over the unit and end in DrawBattleNumber, which
 * picks icon, colour and layout by kind. Drawing only reads the timers and positions and never
 * advances them. LoadBattleResources has to come first, as icons are skipped while their picture
 * is not loaded.
 */
#include "combat/battle_numbers.h"

#include <cstdio>

#include "combat/attack_action.h"
#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/state_registry.h"
#include "dungeon/party_walk.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/raster_indexed.h"
#include "engine/sound_front.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"

ImageBuf BattleIcons;
// Only the call made by this initialiser matters; the constant itself is not read.
[[maybe_unused]] const bool kStateListed = ListGameState(BattleIcons);

namespace {

constexpr const char* kArchive = "grpdata.pac";
constexpr uint16_t kStopAndFreeAtEnd = 1;

struct IconCell {
  int32_t x, y, width, height;
};
// The cells of the icon picture. Together they need a picture of at least 80 x 48; a cell that
// reaches past the edge is not drawn.
constexpr IconCell kLevelUpMark{0, 0, 48, 16};
constexpr IconCell kExperienceLabel{48, 0, 16, 16};
constexpr IconCell kGoldLabel{64, 0, 16, 16};
constexpr IconCell kDamageLabel{0, 16, 36, 16};
constexpr IconCell kMissIcon{48, 16, 32, 16};
constexpr IconCell kDeathBlowIcon{0, 32, 60, 16};

// Needs the loaded picture, a full 256-colour palette and a locked surface, and otherwise draws
// nothing. The pitch is in bytes and a pixel takes two, hence the half.
void DrawIcon(const SurfaceDesc& d, const IconCell& c, int32_t x, int32_t y) {
  const ImageBuf& p = BattleIcons;
  if (p.pixels.empty() || p.palette.size() != 256 || !d.pixels) return;
  if (c.x + c.width > p.width || c.y + c.height > p.height) return;
  BlitIndexed(d.pixels, x, y, d.pitch / 2, d.height, c.width, c.height, p.pixels.data(), c.x, c.y,
              p.width, p.palette.data(), 0, nullptr);
}

// Digits of a non-negative value: 1 below 10, 2 below 100 and so on.
int32_t DigitCount(int32_t value) {
  // Works for 0 too, which has one digit. 105 is divided twice, to 10 and to 1, and gives 3.
  int32_t d = 1;
  for (int32_t v = value; v >= 10; v /= 10) ++d;
  return d;
}

// The left edge of the 64-unit column that holds x.
int32_t ColumnLeft(int32_t x) { return (x - 32) / 64 * 64 + 32; }

// The spark instance of the n-th spark: the sixteen instances are taken in turn.
int32_t SparkInstance(int32_t n) {
  // The remainder of a negative n is negative in C++, so it is moved back into range: with sixteen
  // instances, 17 gives the second and -1 the last. A new spark takes over the instance of the one
  // sixteen before it.
  const int32_t k = n % kHitSparkInstances;
  return kHitSparkInstanceFirst + (k < 0 ? k + kHitSparkInstances : k);
}

// Checked before every start, since the number is added straight to the first animation slot.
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
  // With a left edge of 96, a span of 48 and a value of 250, the offset is (48 - 30) / 2 = 9: the
  // label stands at 105 and, with a gap of 16, the number at 121. A wide value can make the offset
  // negative, which moves the label left of the column.
  const int32_t digits = DigitCount(value);
  const int32_t o = (span - 10 * digits) / 2;
  DrawIcon(d, label, left + o, y);
  SetNumberFormat(10, digits, 0, 0);
  DrawBattleDigits(d, left + o + gap, y - rise, value);
}

}  // namespace

// Frees what an earlier call loaded before loading again, so it can be called for every fight.
// Hits and popups left from before are cleared as well.
void LoadBattleResources() {
  FreeImageBuf(&BattleIcons);
  FreeHitAnimations();
  LoadPacImage(kArchive, "btlicn.BMP", &BattleIcons);
  LoadHitAnimations();
  ResetHitSequencer();
  ClearDamagePopups();
}

void LoadHitAnimations() {
  // The animations share one run of cells: each load returns what it adds, and the next one starts
  // behind it, so the order of the loop fixes the layout.
  int32_t cell = kHitAnimeCellFirst;
  for (int32_t i = 0; i < kHitAnimeCount; ++i) {
    SPR_FreeAnime(kHitAnimeSlotFirst + i, 0);
    char name[16];
    std::snprintf(name, sizeof name, "bhit%02d.msa", i);
    cell += SPR_LoadAnime(kArchive, name, kHitAnimeSlotFirst + i, cell);
  }
}

void FreeHitAnimations() {
  // The instances go first, because they play from the animation slots that are freed next.
  for (int32_t i = 0; i < kHitSparkInstances; ++i) SPR_FreeSpriteAnime(kHitSparkInstanceFirst + i);
  for (int32_t i = 0; i < kHitAnimeCount; ++i) SPR_FreeAnime(kHitAnimeSlotFirst + i, 0);
}

void FreeBattleResources() {
  FreeHitAnimations();
  FreeImageBuf(&BattleIcons);
  for (int32_t c = kBattleSoundFirst; c <= kBattleSoundLast; ++c) ReleaseSoundChannel(c);
}

// Returns the spark's length in frames, by which the attack decides how long it must go on; an
// unknown spark starts nothing and gives 0.
int32_t SpawnSubHitSpark(int32_t n, int32_t x, int32_t y, int32_t z, int32_t spark) {
  if (!IsSpark(spark)) return 0;
  const int32_t instance = SparkInstance(n);
  StartSpark(instance, x, y, z, spark, 200);
  return SPR_GetSpriteAnimeFrames(instance);
}

void ShowHitSpark(int32_t n, int32_t x, int32_t y, int32_t z, int32_t spark) {
  if (!IsSpark(spark)) return;
  // Placed 32 units higher than the point given, unlike SpawnSubHitSpark, which uses the height as
  // it is.
  StartSpark(SparkInstance(n), x, y, z + 32, spark, 200);
}

void ShowEffectHitSpark(int32_t n, int32_t x, int32_t y, int32_t z, int32_t spark) {
  if (!IsSpark(spark)) return;
  const int32_t k = n % kHitSparkInstances;
  // Effects have their own set of instances, so their sparks do not cut short those of ordinary
  // hits. They are also put on layer 255 instead of 200.
  StartSpark(kEffectSparkInstanceFirst + (k < 0 ? k + kHitSparkInstances : k), x, y, z + 32, spark, 255);
}

// Locks and unlocks the surface itself for each number, so callers pass it unlocked. If the lock
// fails, its error is returned and nothing is drawn.
int32_t DrawBattleNumber(platform::Surface* surface, int32_t x, int32_t y, int32_t kind,
                         int32_t value) {
  SurfaceDesc d;
  if (const int32_t locked = LockSurfaceAlt(surface, &d); locked != 0) return locked;
  struct Gradient {
    int32_t r1, g1, b1, r2, g2, b2;
  };
  // Indexed by kind, from kNumberWhite to kNumberBlue: the rows must keep the order of those
  // constants, and a new colour needs a row here.
  static constexpr Gradient kColours[] = {{255, 255, 255, 128, 128, 128},
                                          {0, 255, 0, 128, 255, 128},
                                          {200, 0, 200, 128, 0, 128},
                                          {0, 0, 255, 0, 0, 128}};
  // The miss value is tested first and wins over any kind.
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
      // For x = 100 the column starts at 96. Three digits give (26 - 30) / 2 = -2, so the label
      // stands at 94 and the number at 132.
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
        // The mark is 48 wide, so 8 units on each side centre it in the 64-unit column.
        DrawIcon(d, kLevelUpMark, ColumnLeft(x) + 8, y);
        break;
      default:
        break;
    }
  }
  return UnlockSurface(surface);
}

namespace {

bool MonsterTargets(uint32_t side) { return side == 0 || side == 3; }

void UnitScreenPoint(bool monster, int32_t unit, int32_t* x, int32_t* y) {
  *x = *y = 0;
  if (monster) {
    if (IsMonsterUnit(unit)) GetMonsterScreenPos(unit, x, y);
  } else if (IsMemberId(unit)) {
    GetMemberScreenPos(static_cast<uint32_t>(unit), x, y);
  }
}

// The numbers of one hit effect: a miss shows the miss icon at its first sub-hit's place,
// otherwise every bouncing sub-hit its damage.
void DrawEffectNumbers(platform::Surface* surface, const HitEffectRecord& e) {
  // A miss with several sub-hits still shows just one icon, whatever the state of sub-hit 0.
  if (e.miss) {
    const SubHitRecord& h = e.sub_hits[0];
    DrawBattleNumber(surface, static_cast<int32_t>(h.number_x), static_cast<int32_t>(h.number_y),
                     kNumberWhite, kNumberMiss);
    return;
  }
  for (const SubHitRecord& h : e.sub_hits)
    if (SubHitUsed(h) && SubHitState(h) == kSubHitBouncing)
      DrawBattleNumber(surface, static_cast<int32_t>(h.number_x), static_cast<int32_t>(h.number_y),
                       static_cast<int32_t>(h.number_kind), static_cast<int32_t>(h.damage));
}

void DrawAttackNumbers(platform::Surface* surface) {
  const bool monsters = MonsterTargets(AttackState.side);
  for (const HitEffectRecord& e : HitEffect) {
    if (!HitEffectUsed(e)) continue;
    DrawEffectNumbers(surface, e);
    // Bits 1 to 7 of the flags hold the effect's state. Only monsters leave a reward, so effects
    // on members are passed over.
    if (!MonsterTargets(e.side) || ((e.flags >> 1) & 0x7F) != kHitEffectKillPopup) continue;
    // The experience rises over the fallen monster for 16 ticks, then the gold.
    int32_t x = 0, y = 0;
    UnitScreenPoint(true, static_cast<int32_t>(e.target), &x, &y);
    // The experience climbs from 24 to 54 units above the monster over timer values 0 to 15. At 16
    // the term 2t - 32 is 0 again, so the gold starts from the same height.
    const auto t = static_cast<int32_t>(e.popup_timer);
    if (t < 16)
      DrawBattleNumber(surface, x, y - 24 - 2 * t, kNumberExperience, static_cast<int32_t>(e.kill_exp));
    else
      DrawBattleNumber(surface, x, y - 24 - (2 * t - 32), kNumberGold, static_cast<int32_t>(e.kill_gold));
  }
  const auto total_of = [&](int32_t unit) {
    const int32_t total = AttackFlags.unit_damage_total[static_cast<size_t>(unit)];
    // -1 means the unit was not hit by this attack; a total of 0 is still shown.
    if (total < 0) return;
    int32_t x = 0, y = 0;
    UnitScreenPoint(monsters, unit, &x, &y);
    DrawBattleNumber(surface, x, y - 90, kNumberDamageTotal, total);
  };
  // The totals are indexed by monster or by member id depending on the side, so only one of the
  // two groups can be read at a time.
  if (monsters) {
    for (int32_t m = 0; m < kMonsterUnitCount; ++m)
      if (MonsterUnit[static_cast<size_t>(m)].active) total_of(m);
  } else {
    for (const FieldPartyEntry& f : FieldParty)
      if (f.used && IsMemberId(static_cast<int32_t>(f.member))) total_of(static_cast<int32_t>(f.member));
  }
}

// The hit sequence's displays over each unit it hit; with `numbers` also the bursts' numbers.
void DrawSequenceNumbers(platform::Surface* surface, bool numbers) {
  const bool monsters = MonsterTargets(HitSequence.side);
  for (int32_t u = 0; u < kUnitHitListCount; ++u) {
    const UnitHitListRecord& list = UnitHitList[static_cast<size_t>(u)];
    if (list.count <= 0) continue;
    int32_t x = 0, y = 0;
    switch (list.phase) {
      case kUnitHitExperience:
      case kUnitHitGold:
        // Rewards are drawn over a monster whatever the side of the sequence is.
        UnitScreenPoint(true, u, &x, &y);
        DrawBattleNumber(surface, x, y - 24 - list.popup_timer,
                         list.phase == kUnitHitExperience ? kNumberExperience : kNumberGold,
                         static_cast<int32_t>(list.phase == kUnitHitExperience ? list.reward_exp : list.gold));
        break;
      case kUnitHitIdle:
      case kUnitHitLanding: {
        const auto first = list.effects[0];
        const HitEffectRecord* e = first < HitEffect.size() ? &HitEffect[first] : nullptr;
        // The total waits until every sub-hit of the unit's first effect has landed and the popup
        // timer has reached 9. A total of 0 is not shown here, unlike in a single attack.
        if (e && e->landed >= e->count && list.damage_total >= 1 && list.popup_timer >= 9) {
          UnitScreenPoint(monsters, u, &x, &y);
          DrawBattleNumber(surface, x, y - 90, kNumberDamageTotal, static_cast<int32_t>(list.damage_total));
        }
        if (!numbers) break;
        for (int32_t k = 0; k < list.count; ++k) {
          const auto slot = list.effects[static_cast<size_t>(k)];
          // The slot is checked against the array, and effects no longer in use are skipped, since
          // the list may still name them.
          if (slot < HitEffect.size() && HitEffectUsed(HitEffect[slot])) DrawEffectNumbers(surface, HitEffect[slot]);
        }
        break;
      }
      default: break;
    }
  }
}

}  // namespace

void DrawHitPopups(platform::Surface* surface) {
  // An active attack hides the sequence's displays altogether; level-up marks appear with it
  // because they belong to its end steps.
  if (AttackState.active) {
    DrawAttackNumbers(surface);
    DrawLevelUpMarks(surface);
    return;
  }
  DrawSequenceNumbers(surface, true);
}

// The variant without the single numbers of each burst: totals, rewards and level-up marks only.
void DrawUnitHitNumbers(platform::Surface* surface) {
  DrawSequenceNumbers(surface, false);
  DrawLevelUpMarks(surface);
}

void DrawLevelUpMarks(platform::Surface* surface) {
  // The marks belong to a single end step, and in all others the flags are ignored even if still
  // set.
  if (AttackState.end_step != kAttackEndLevelUps) return;
  for (const FieldPartyEntry& f : FieldParty) {
    const auto id = static_cast<int32_t>(f.member);
    // The id is checked before it is used as an index, as LevelUpFlags has just eight places.
    if (!f.used || !IsMemberId(id) || !LevelUpFlags[static_cast<size_t>(id)]) continue;
    int32_t x = 0, y = 0;
    GetMemberScreenPos(static_cast<uint32_t>(id), &x, &y);
    // Rises two units for each count of end_wait. The mark carries no number, but the value must
    // not be negative or nothing would be drawn, hence the 0.
    DrawBattleNumber(surface, x, y - 24 - 2 * static_cast<int32_t>(AttackState.end_wait), kNumberLevelUp, 0);
  }
}
