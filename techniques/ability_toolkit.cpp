/*
 * Switches the battle view to an ability's stage and back, and runs the backdrop, the hit sound
 * and the afterimage trails used there. SetAbilityStage brackets the whole: on entering it can
 * hide the field except for the actor and the hit list's monsters, and on leaving it restores
 * layers, tint and visibility. A trail is created on a block of effect sprites, has its head moved
 * by SetAbilityTrailHead and is drawn by UpdateAbilityTrails, until FreeAbilityTrail gives the
 * sprites back. The records in AbilityTrail and AbilityTargetStage are shared with the strike
 * scenes.
 */
#include "techniques/ability_toolkit.h"

#include <algorithm>

#include "core/state_registry.h"
#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_state.h"
#include "engine/bmp_picture.h"
#include "engine/color_cycle.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "menus/life_bar.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/party_sprites.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_overlays.h"

std::array<AbilityTrailRecord, kAbilityTrailCount> AbilityTrail{};
std::array<AbilityTargetStageRow, 32> AbilityTargetStage{};
[[maybe_unused]] const bool kStateListed = ListGameState(AbilityTargetStage, AbilityTrail);

namespace {

constexpr int32_t kMonsterCount = 32;
constexpr int32_t kBackdropCycleA = 14, kBackdropCycleB = 15;

bool ValidTrail(int32_t trail) { return trail >= 0 && trail < kAbilityTrailCount; }

// An x of -1 marks a history entry as empty, and UpdateAbilityTrails hides the image that belongs
// to it.
void ResetTrailPositions(AbilityTrailRecord& t) {
  t.head_x = t.head_y = 0;
  t.history_x.fill(-1);
  t.history_y.fill(-1);
}

}  // namespace

void SetAbilityStage(int32_t on, int32_t isolate) {
  const int32_t actor = TechniqueActorFieldSlot();
  if (on) {
    SetDungeonSubMode(kSubModeTechnique);
    FreeOverlaySprites();
    if (isolate) {
      // First the whole party is hidden, the actor included, and then the actor is shown again, so
      // the order matters. The monsters and the hit list below work the same way.
      for (int32_t k = 0; k < static_cast<int32_t>(FieldParty.size()); ++k) {
        const FieldPartyEntry& e = FieldParty[static_cast<size_t>(k)];
        if (!e.used) continue;
        SetMemberShadow(static_cast<int32_t>(e.roster_slot), 0);
        SPR_ShowSpriteAnime(k, 0);
      }
      if (actor >= 0) SPR_ShowSpriteAnime(actor, 1);
      for (int32_t m = 0; m < kMonsterCount; ++m) {
        SetMonsterShadow(m, 0);
        SetMonsterSpriteAttr(m, 0);
      }
      const TechniqueHitList& hits = TechniqueState.hits;
      // The count is capped at the slots of the list, and a unit that is not a monster is passed
      // over.
      for (int32_t i = 0; i < std::min(hits.count, kTechniqueHitSlots); ++i) {
        const int32_t m = hits.slot[static_cast<size_t>(i)].unit;
        if (IsMonsterUnit(m)) SPR_ShowSpriteAnime(kMonsterSpriteFirst + m, 1);
      }
      SetChestSpriteAttr(-1, 0);
      SetSwitchSpriteAttr(-1, 0);
    }
    TechniquePromptFlag = 1;
    ToggleLifeBar();
    return;
  }
  // Leaving ignores isolate and restores the field even if it was not hidden on entering.
  SetDungeonSubMode(kSubModePlay);
  ResetDungeonZoomRects();
  SetDungeonZoom(0);
  SetChestSpriteAttr(-1, 1);
  SetSwitchSpriteAttr(-1, 1);
  SPR_FreeSpriteAnime(228);
  SPR_FreeAnime(kTechniqueSharedSet, 1);
  for (int32_t m = 0; m < kMonsterCount; ++m) SPR_SetSpriteAnimeLayer(kMonsterSpriteFirst + m, 128);
  // Party layers fall with the slot: slot 0 goes to 128 and slot 2 to 126. Only the actor's is
  // reset, as the party member whose layer the strike scenes raise.
  if (actor >= 0) SPR_SetSpriteAnimeLayer(actor, static_cast<uint8_t>(128 - actor));
  SetScreenTintPercent(100, 100, 100);
  const bool giant = IsGiantMonsterFloor() != 0;
  for (int32_t k = 0; k < static_cast<int32_t>(FieldParty.size()); ++k) {
    const FieldPartyEntry& e = FieldParty[static_cast<size_t>(k)];
    if (!e.used) continue;
    if (!giant) SetMemberShadow(static_cast<int32_t>(e.roster_slot), 1);
    SPR_ShowSpriteAnime(k, 1);
  }
  // Every monster still standing comes back, the first target included (it was hidden on
  // the stage like the rest and would otherwise stay invisible after the ability).
  for (int32_t m = 0; m < kMonsterCount; ++m) {
    SetMonsterShadow(m, 1);
    if (!giant) SetMonsterSpriteAttr(m, 1);
  }
  TechniquePromptFlag = 0;
}

// Comes before the fades, since they are worked out from the palette loaded here. The colour
// cycles read that palette too, so they are set up only when it has at least 256 entries.
void LoadAbilityBackdrop() {
  ImageBuf& image = AbilityBackdrop.image;
  LoadImage8FromPac("grpdata.pac", "GRP001.BMP", &image);
  if (image.palette.size() >= 256) {
    SetColorCycleRange(kBackdropCycleA, 32, 16);
    SetColorCycle(kBackdropCycleA, 2, 1, image.palette.data());
    SetColorCycleRange(kBackdropCycleB, 48, 16);
    SetColorCycle(kBackdropCycleB, 2, 1, image.palette.data());
  }
  FadeAbilityBackdrop(0, 0, 0);
  AbilityBackdrop.mode = 0;
}

// Works from the picture's untouched palette each time, so repeated fades do not add up: 64 after
// 128 gives half brightness, and a later 128 brings it back. With a palette that is too short the
// result is plain black.
void FadeAbilityBackdrop(uint8_t red, uint8_t green, uint8_t blue) {
  const ImageBuf& image = AbilityBackdrop.image;
  if (image.palette.size() < AbilityBackdrop.faded.size()) {
    AbilityBackdrop.faded.fill(0);
    return;
  }
  AdjustPaletteRGB(AbilityBackdrop.faded.data(), image.palette.data(), red, green, blue);
}

void ShowMapAnimSprites(int32_t show) {
  if (IsGiantMonsterFloor()) return;
  for (int32_t i = kMapAnimSpriteFirst; i <= kMapAnimSpriteLast; ++i)
    SPR_ShowSpriteAnime(i, show ? 1 : 0);
}

// Hits in quick succession sound different: under 5 ticks plays two sounds, 5 to 9 one, and 10 or
// more another. The count goes back to 0 here, so the caller has to raise it between hits; a null
// pointer plays nothing.
void PlayAbilityHitSound(int32_t* ticks_since_last) {
  if (!ticks_since_last) return;
  const int32_t t = *ticks_since_last;
  if (t < 5) {
    PlaySoundEffect("093");
    PlaySoundEffect("094");
  } else if (t < 10) {
    PlaySoundEffect("094");
  } else {
    PlaySoundEffect("095");
  }
  *ticks_since_last = 0;
}

// Draws from the same work position and rows that the strike steps move. Unlike ShowTargets there,
// it also places a monster that is no longer active.
void PlaceAbilityStage(int32_t on) {
  if (!on) return;
  const int32_t actor = TechniqueActorFieldSlot();
  if (actor >= 0)
    SPR_SetSpriteAnimePos2(actor, TechniqueState.work[0], TechniqueState.work[1], 0,
                           TechniqueState.pose);
  if (IsGiantMonsterFloor()) {
    SPR_SetSpriteAnimePos2(kMonsterSpriteFirst, 152, -48, -480, 7);
    return;
  }
  // A negative count makes the loop run zero times; a large one stops at the last row.
  const int32_t rows = std::min(TechniqueState.hits.count, static_cast<int32_t>(AbilityTargetStage.size()));
  for (int32_t i = 0; i < rows; ++i) {
    const AbilityTargetStageRow& r = AbilityTargetStage[static_cast<size_t>(i)];
    if (r.used && IsMonsterUnit(r.monster))
      SPR_SetSpriteAnimePos2(kMonsterSpriteFirst + r.monster, r.x, r.y, 0, 7);
  }
}

// Resets the records only and frees no sprites, so a trail still in use should go through
// FreeAbilityTrail instead.
void ClearAbilityTrails() {
  for (AbilityTrailRecord& t : AbilityTrail) {
    t.active = 0;
    ResetTrailPositions(t);
    t.reserved = -1;
    t.first_instance = t.set = t.anime = 0;
  }
}

void CreateAbilityTrail(int32_t trail, int32_t first_instance, int32_t x, int32_t y, int32_t set,
                        int32_t anime) {
  if (!ValidTrail(trail)) return;
  AbilityTrailRecord& t = AbilityTrail[static_cast<size_t>(trail)];
  if (t.active) return;
  // The images stay on the effect sprites: past them lie the map's animated chips.
  if (first_instance < kAbilityEffectFirst || first_instance > kAbilityEffectLast) return;
  t.active = 1;
  t.head_x = x;
  t.head_y = y;
  // The block is cut off at sprite 354: a trail from 340 gets 15 images instead of 16.
  t.length = std::min(kAbilityTrailImages, kAbilityEffectLast + 1 - first_instance);
  t.reserved = 0;
  t.first_instance = first_instance;
  t.set = set;
  t.anime = anime;
  t.history_x.fill(-1);
  t.history_y.fill(-1);
  for (int32_t i = 0; i < t.length; ++i) {
    const int32_t inst = first_instance + i;
    SPR_FreeSpriteAnime(inst);
    SPR_SetSpriteAnime2(inst, x, y, 0, set, anime);
    SPR_SetSpriteAnimeFlags(inst, kAnimeEndHold);
    SPR_SetSpriteAnimeLayer(inst, static_cast<uint8_t>(215 - i));
    SPR_SetSpriteAnimeMode(inst, 0x800);
    // Images start hidden because the history is still empty; the first update only records the
    // head, and image 0 appears on the second.
    SPR_ShowSpriteAnime(inst, 0);
    // The images get darker towards the tail: image 0 has 34 for red and green and 136 for blue,
    // image 15 has 2 and 8.
    const auto rg = static_cast<uint8_t>((16 - i) * 32 / 15);
    const auto b = static_cast<uint8_t>((16 - i) * 128 / 15);
    SPR_SetSpriteAnimeBright2(inst, rg, rg, b);
  }
}

void FreeAbilityTrail(int32_t trail) {
  if (!ValidTrail(trail)) return;
  AbilityTrailRecord& t = AbilityTrail[static_cast<size_t>(trail)];
  if (!t.active) return;
  t.active = 0;
  ResetTrailPositions(t);
  // Needs length and first_instance, which are therefore reset only after the loop.
  for (int32_t i = 0; i < t.length; ++i) SPR_FreeSpriteAnime(t.first_instance + i);
  t.length = 0;
  t.first_instance = t.set = t.anime = -1;
}

// Changes the record alone; the sprites follow in UpdateAbilityTrails. Arguments whose mask bit is
// clear are ignored.
void SetAbilityTrailHead(int32_t trail, int32_t mask, int32_t x, int32_t y, int32_t set,
                         int32_t anime) {
  if (!ValidTrail(trail)) return;
  AbilityTrailRecord& t = AbilityTrail[static_cast<size_t>(trail)];
  if (!t.active) return;
  if (mask & 1) t.head_x = x;
  if (mask & 2) t.head_y = y;
  if (mask & 4) t.set = set;
  if (mask & 8) t.anime = anime;
}

// Draws from the history first and records the head afterwards, which gives image i its lag of i +
// 1 updates. With heads at x 100, 124 and 148, the third update shows image 0 at 124 and image 1
// at 100.
void UpdateAbilityTrails() {
  for (AbilityTrailRecord& t : AbilityTrail) {
    if (!t.active) continue;
    for (int32_t i = 0; i < t.length; ++i) {
      const int32_t inst = t.first_instance + i;
      const auto k = static_cast<size_t>(i);
      const bool none = t.history_x[k] == -1;
      // An image on the same spot as the one before it is hidden, so a resting trail shrinks to
      // image 0 alone.
      const bool under_previous =
          i > 0 && t.history_x[k] == t.history_x[k - 1] && t.history_y[k] == t.history_y[k - 1];
      if (none || under_previous) {
        SPR_ShowSpriteAnime(inst, 0);
      } else {
        SPR_SetSpriteAnimePos(inst, t.history_x[k], t.history_y[k], t.anime);
        SPR_ShowSpriteAnime(inst, 1);
      }
    }
    // Runs from the tail to the front so that each entry is copied before it is overwritten. The
    // full history moves on even when length is shorter.
    for (size_t i = kAbilityTrailImages - 1; i > 0; --i) {
      t.history_x[i] = t.history_x[i - 1];
      t.history_y[i] = t.history_y[i - 1];
    }
    t.history_x[0] = t.head_x;
    t.history_y[0] = t.head_y;
  }
}

void SetAbilityTrailColour(int32_t trail, int32_t colour) {
  if (!ValidTrail(trail)) return;
  const AbilityTrailRecord& t = AbilityTrail[static_cast<size_t>(trail)];
  if (!t.active || t.length <= 0) return;
  int32_t r = 32, g = 32, b = 32;
  if (colour == 0) b = 128;
  if (colour == 1) r = 128;
  if (colour == 2) g = 128;
  // A trail of one image has the one colour.
  const int32_t span = std::max(1, t.length - 1);
  for (int32_t i = 0; i < t.length; ++i) {
    // Falls from length to 1 along the trail. With 16 images a channel of 128 goes from 136 to 8;
    // with two it would start at 256, which the cap turns into 255 so that the byte does not wrap
    // to 0.
    const int32_t f = t.length - i;
    SPR_SetSpriteAnimeBright2(t.first_instance + i, static_cast<uint8_t>(std::min(255, r * f / span)),
                              static_cast<uint8_t>(std::min(255, g * f / span)),
                              static_cast<uint8_t>(std::min(255, b * f / span)));
  }
}

// Limits how many images the update and the colouring touch. A negative n becomes 0, and a trail
// from sprite 340 stays within 15 however large n is.
void SetAbilityTrailLength(int32_t trail, int32_t n) {
  if (!ValidTrail(trail)) return;
  AbilityTrailRecord& t = AbilityTrail[static_cast<size_t>(trail)];
  if (!t.active) return;
  // Never more images than were made.
  const int32_t made = std::min(kAbilityTrailImages, kAbilityEffectLast + 1 - t.first_instance);
  t.length = std::clamp(n, 0, made);
}
