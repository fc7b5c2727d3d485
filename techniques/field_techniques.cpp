/*
 * Runs the dark flash, the field techniques and the party techniques, each through a handler
 * called once a tick. All three open with BeginTick and end by marking the technique done and
 * freeing sprites. The dark flash moves through TechniqueEffectStep, where a requested step is
 * taken at the next tick, while the other two keep their place in TechniqueState.finish_step: 0
 * starts the animation and the colour pulse, 1 waits for the pulse to end and applies the hits.
 * Healing rain branches off from the party handler to finish_step 2 and is timed by the sound
 * counter.
 */
#include "techniques/field_techniques.h"

#include <algorithm>

#include "combat/damage_popups.h"
#include "core/random.h"
#include "dungeon/party_walk.h"
#include "engine/sound_front.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "party/growth.h"
#include "party/party_member.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_toolkit.h"
#include "world/map_view.h"

namespace {

constexpr int32_t kActorInstance = kEffectSpriteFirst;       // 227
constexpr int32_t kTargetInstance = kEffectSpriteFirst + 1;  // 228, 228 + field slot
constexpr int32_t kEffectSetFirstSlot = 32;
constexpr uint16_t kStopAtEnd = 1;
constexpr uint16_t kHoldLastFrame = 2;
constexpr uint8_t kEffectLayer = 200;
constexpr int32_t kScreenTintMask = 63;
constexpr int32_t kResetMask = 159;
constexpr int32_t kSoundTick = 10;
constexpr int32_t kActionDoneState = 22;
constexpr int32_t kScreenCentreX = 320, kScreenCentreY = 240;
constexpr int32_t kHealingRain = 86;
constexpr int32_t kCentredTechnique = 88;
constexpr int32_t kRainWeather = 1;

// What every tick of the three handlers begins with: the step taken, the sound on the tenth
// tick, the counter raised. The actor's screen position is returned.
void BeginTick(const char* (*sound_of)(int32_t), int32_t* x, int32_t* y) {
  GetMemberScreenPos(static_cast<uint32_t>(TechniqueState.actor), x, y);
  CommitTechniqueEffectStep();
  if (TechniqueSoundCounter == kSoundTick)
    if (const char* sound = sound_of(TechniqueState.id)) PlaySoundEffect(sound);
  ++TechniqueSoundCounter;
}

void PlayShared(int32_t instance, int32_t x, int32_t y, int32_t z, uint16_t end_mode) {
  SPR_SetSpriteAnime2(instance, x, y, z, kTechniqueSharedSet, 0);
  SPR_SetSpriteAnimeFlags(instance, end_mode);
  SPR_SetSpriteAnimeLayer(instance, kEffectLayer);
}

void SetScreenTint(int32_t percent) { SetScreenTintPercent(percent, percent, percent); }

// Reads FieldParty without a range check, so s must lie from 0 to kFieldSlots - 1; a slot flagged
// used but holding an invalid member counts as empty.
bool FieldSlotInUse(int32_t s) {
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(s)];
  return e.used && IsMemberId(static_cast<int32_t>(e.member));
}

void SetActorDone() {
  if (PartyMemberRecord* a = ExistingMember(TechniqueState.actor)) a->action = kActionDoneState;
}

// finish_step goes back to 0 so that the next technique starts at its first case.
void MarkDone() {
  TechniqueState.phase = kTechniqueDone;
  TechniqueState.finish_step = 0;
}

// The actor's and first target's instances and both effect sets go; the counter starts over.
void FreeFlashSprites() {
  SPR_FreeSpriteAnime(kActorInstance);
  SPR_FreeSpriteAnime(kTargetInstance);
  SPR_FreeAnime(kEffectSetFirstSlot, 1);
  SPR_FreeAnime(kTechniqueSharedSet, 1);
  TechniqueSoundCounter = 0;
}

// Frees one instance for each occupied slot, by the same numbering the party handler plays on:
// slot 1 is instance 229.
void FreeMemberInstances() {
  for (int32_t s = 0; s < kFieldSlots; ++s)
    if (FieldSlotInUse(s)) SPR_FreeSpriteAnime(kTargetInstance + s);
}

// Colour fade slot 0 from unchanged brightness to the technique's flash colour over half the
// animation's length.
void StartFlashPulse(int32_t set) {
  TechniqueColor from{}, to = TechniqueFlashColor(TechniqueState.data->effect_param);
  MakeTechniqueColor(&from, 128, 128, 128);
  // The start is a toggle: a slot left running by an aborted technique would be switched off
  // instead, and the pulse would never come back.
  if (TechniqueColorFade[0].active & 1) ToggleTechniqueColorFade(0, nullptr, nullptr, 0);
  ToggleTechniqueColorFade(0, &from, &to, SPR_GetAnimeFrames(set, 0) / 2);
}

void EndPulse() {
  ToggleTechniqueColorFade(0, nullptr, nullptr, 0);
  SetTechniqueTint(kResetMask, 128, 128, 128);
}

// The healing rain: the screen turns green while the rain falls, everyone on the roster is
// healed at its seventieth tick, and it ends once the recoveries have been shown.
void HealingRain() {
  const int32_t t = TechniqueSoundCounter;
  // The counter is 1 on the first tick here. At t 15 the tint is 115, 130, 115 percent, green
  // rising twice as fast as the rest.
  if (t < 16) SetScreenTintPercent(100 + t, 100 + 2 * t, 100 + t);
  if (t < 80) {
    // Rain is started only while the weather kind is 0, so a start is not repeated on the ticks up
    // to 79.
    if (GetWeatherKind() == 0) StartWeather(kRainWeather);
    UpdateWeather();
  }
  if (t == 70) {
    for (size_t r = 0; r < PartyRoster.size(); ++r) {
      const PartyRosterEntry& e = PartyRoster[r];
      if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) continue;
      // Each member gets its own roll of 29 to 32 percent of its maximum HP: with 500 HP that is
      // 145 to 160. ApplyEffectToMember is given the roster index, not the member number.
      const int32_t percent = 29 + GameRand() % 4;
      const int32_t amount = GetMemberMaxHP(static_cast<int32_t>(e.member)) * percent / 100;
      ApplyEffectToMember(static_cast<int32_t>(r), -1, -1, 1, -1, amount);
    }
  }
  if (t >= 70) UpdateEffectKillRecords();
  if (t >= 80 && t < 97) {
    // Runs the tint back from 116, 132, 116 at t 80 to 100 on all three at t 96.
    const int32_t d = t - 80;
    SetScreenTintPercent(116 - d, 132 - 2 * d, 116 - d);
  }
  if (t == 90) StartWeather(0);
  // t 96 is the earliest end; while recoveries are still being shown the technique waits here,
  // with UpdateEffectKillRecords called on each tick.
  if (t >= 96 && EffectKillsIdle()) {
    SetScreenTint(100);
    MarkDone();
    FreeMemberInstances();
    SPR_FreeAnime(kEffectSetFirstSlot, 0);
  }
}

}  // namespace

const char* DarkFlashTechniqueSound(int32_t id) { return id == 89 ? "018" : nullptr; }

const char* FieldTechniqueSound(int32_t id) {
  return id == 28 || id == 30 || id == 31 || id == 32 ? "018" : nullptr;
}

const char* PartyTechniqueSound(int32_t id) {
  switch (id) {
    case 10: case 28: case 88: return "105";
    case 61: case 64: case 65: case 66: return "122";
    case 86: return "163";
    default: return nullptr;
  }
}

int32_t FieldTechniqueHeight(int32_t id) {
  if (id == 30) return 72;
  return id == 31 || id == 32 ? 40 : 0;
}

void RunDarkFlashTechniqueEffect() {
  if (!TechniqueState.data) return;
  int32_t x = 0, y = 0;
  BeginTick(DarkFlashTechniqueSound, &x, &y);
  const int32_t f = TechniqueEffectStep.frame;
  switch (TechniqueEffectStep.step) {
    case 0:
      // Zeroed on each tick of this step, so the sound counts from the tick that starts the
      // animation, not from the darkening.
      TechniqueSoundCounter = 0;
      if (f < 16) {
        // 100 percent at frame 0 down to 40 at frame 15; step 2 picks up at 36 and reaches 96 at
        // its own frame 15 before the full 100.
        SetScreenTint(100 - 4 * f);
      } else {
        if (TechniqueState.data->shared_anime) PlayShared(kTargetInstance, x, y, 0, kHoldLastFrame);
        TechniqueEffectStep.requested = 1;
      }
      break;
    case 1:
      if (IsTechniqueAnimeDone(kTargetInstance)) {
        SPR_FreeSpriteAnime(kTargetInstance);
        TechniqueEffectStep.requested = 2;
      }
      break;
    case 2:
      if (f < 16) {
        SetScreenTint(4 * f + 36);
      } else {
        SetScreenTint(100);
        SetActorDone();
        ApplyTechniqueHits();
        MarkDone();
        ResetTechniqueEffectStep();
        FreeFlashSprites();
      }
      break;
    default: break;
  }
  ++TechniqueEffectStep.frame;
}

void RunFieldTechniqueEffect() {
  if (!TechniqueState.data) return;
  const TechniqueDataRecord& t = *TechniqueState.data;
  int32_t x = 0, y = 0;
  BeginTick(FieldTechniqueSound, &x, &y);
  switch (TechniqueState.finish_step) {
    case 0: {
      TechniqueSoundCounter = 0;
      if (t.shared_anime) PlayShared(kTargetInstance, x, y, FieldTechniqueHeight(TechniqueState.id), kHoldLastFrame);
      TechniqueState.finish_step = 1;
      const int32_t slot = std::max(TechniqueActorFieldSlot(), 0);
      StartFlashPulse(t.shared_anime ? kTechniqueSharedSet : TechniqueActorSet(slot));
      break;
    }
    case 1:
      if (ApplyTechniqueColorFade(kScreenTintMask, 0) == 2) {
        SetActorDone();
        ApplyTechniqueHits();
        MarkDone();
        EndPulse();
        FreeFlashSprites();
      }
      break;
    default: break;
  }
  ++TechniqueEffectStep.frame;
}

void RunPartyTechniqueEffect() {
  if (!TechniqueState.data) return;
  const TechniqueDataRecord& t = *TechniqueState.data;
  int32_t x = 0, y = 0;
  BeginTick(PartyTechniqueSound, &x, &y);
  switch (TechniqueState.finish_step) {
    case 0:
      TechniqueSoundCounter = 0;
      // Healing rain leaves before an animation or pulse is started, so its sequence has no pulse
      // to end.
      if (TechniqueState.id == kHealingRain) {
        TechniqueState.finish_step = 2;
        break;
      }
      if (t.shared_anime) {
        if (TechniqueState.id == kCentredTechnique) {
          PlayShared(kTargetInstance, kScreenCentreX, kScreenCentreY, 0, kStopAtEnd);
        } else {
          for (int32_t s = 0; s < kFieldSlots; ++s) {
            if (!FieldSlotInUse(s)) continue;
            int32_t mx = 0, my = 0;
            GetMemberScreenPos(FieldParty[static_cast<size_t>(s)].member, &mx, &my);
            PlayShared(kTargetInstance + s, mx, my, 0, kStopAtEnd);
          }
        }
      }
      TechniqueState.finish_step = 1;
      StartFlashPulse(kTechniqueSharedSet);
      // The actor's field slot is also its sprite instance number; a negative slot means there is
      // no sprite to hold.
      if (const int32_t slot = TechniqueActorFieldSlot(); slot >= 0) SPR_SetSpriteAnimeFlags(slot, kHoldLastFrame);
      break;
    case 1:
      // 2 means the fade has run out. The ending comes once, since MarkDone moves finish_step off
      // 1.
      if (ApplyTechniqueColorFade(kScreenTintMask, 0) == 2) {
        MarkDone();
        EndPulse();
        ApplyTechniqueHits();
        FreeMemberInstances();
        SPR_FreeAnime(kEffectSetFirstSlot, 1);
      }
      break;
    case 2: HealingRain(); break;
    default: break;
  }
  ++TechniqueEffectStep.frame;
}
