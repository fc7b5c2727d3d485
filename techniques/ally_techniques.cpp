/*
 * Plays a self or ally technique one tick at a time and applies its hits when the picture is over.
 * RunSelfTechniqueEffect finds the member, raises the shared sound counter and takes one of two
 * paths: technique 70 runs on that counter, the others on the effect step. Step 0 starts the
 * animation and the colour pulse, step 1 waits for the pulse and applies the hits, and technique
 * 41 may pass through step 2 in between while its monster fades in. Both paths finish in
 * EndEffect, which marks the technique done.
 */
#include "techniques/ally_techniques.h"

#include <algorithm>

#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/party_walk.h"
#include "engine/sound_front.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_toolkit.h"

namespace {

constexpr int32_t kActorInstance = kEffectSpriteFirst;       // 227
constexpr int32_t kTargetInstance = kEffectSpriteFirst + 1;  // 228
constexpr int32_t kEffectSetFirstSlot = 32;
constexpr uint16_t kHoldLastFrame = 2;
constexpr int32_t kScreenTintMask = 63;
constexpr int32_t kResetMask = 159;
constexpr int32_t kSummonTechnique = 41;
constexpr int32_t kFadeOutTechnique = 70;
constexpr int32_t kMonsterLimit = 32;
constexpr int32_t kNoSummonKind = 8;  // the family that is never summoned
constexpr int32_t kSoundTick = 10;

// The monster being faded in, kept between ticks; monster is a unit index, -1 for none, and fade
// stays 0 until the animation gives its cue.
struct Summon {
  int32_t monster = -1;
  bool shown = false;
  int32_t fade = 0;
};
Summon g_summon;
[[maybe_unused]] const bool kStateListed = ListGameState(g_summon);

// The first hit slot holds an index into FieldParty, not a member number; an index out of range,
// an unused entry or an invalid member gives the actor instead.
int32_t TargetMember() {
  const int32_t slot = TechniqueState.hits.slot[0].unit;
  if (slot < 0 || slot >= static_cast<int32_t>(FieldParty.size())) return TechniqueState.actor;
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(slot)];
  return e.used && IsMemberId(static_cast<int32_t>(e.member)) ? static_cast<int32_t>(e.member)
                                                              : TechniqueState.actor;
}

void PlayAt(int32_t instance, int32_t x, int32_t y, int32_t set, int32_t anime, uint8_t layer) {
  SPR_SetSpriteAnime(instance, x, y, set, anime);
  SPR_SetSpriteAnimeFlags(instance, kHoldLastFrame);
  SPR_SetSpriteAnimeLayer(instance, layer);
}

void EndEffect() {
  ResetTechniqueEffectStep();
  TechniqueState.phase = kTechniqueDone;
  TechniqueState.finish_step = 0;
  SPR_FreeSpriteAnime(kActorInstance);
  SPR_FreeSpriteAnime(kTargetInstance);
  SPR_FreeAnime(kEffectSetFirstSlot, 1);
  SPR_FreeAnime(kTechniqueSharedSet, 1);
}

// The first monster type slot whose kind is not 8, -1 when every slot is of kind 8.
int32_t FirstSummonSlot() {
  for (int32_t s = 0; s < kMonsterTypeSlotCount; ++s)
    if (MonsterRecord[static_cast<size_t>(s)].family != kNoSummonKind) return s;
  return -1;
}

// Technique 41's summoning at step 0; true when it takes step 2.
bool TrySummon() {
  // True without a monster still takes step 2, so at 32 monsters the animation plays out before
  // the pulse; false goes straight to step 1.
  if (GetMonsterCount() >= kMonsterLimit) return true;
  if (IsGiantMonsterFloor() || IsFieldBattle()) return false;
  const int32_t slot = FirstSummonSlot();
  if (slot < 0 || MonsterTypeSlot[static_cast<size_t>(slot)].type_id <= 0) return true;
  // SummonAllyMonster's result is one higher than the unit index, so a result of 0 becomes -1, the
  // value Summon uses for no monster.
  const int32_t m = SummonAllyMonster(slot, TechniqueState.actor) - 1;
  if (!IsMonsterUnit(m)) return true;
  int32_t x = 0, y = 0;
  GetMonsterScreenPos(m, &x, &y);
  // StartPulse has already started this instance at the member; it moves to the monster here, so
  // the summoning has to come after PlayAt.
  SPR_SetSpriteAnimePos(kTargetInstance, x, y, 0);
  SPR_SetSpriteAnimeLayer(kTargetInstance, 199);
  SPR_SetSpriteAnimeLayer(kMonsterInstanceFirst + m, 200);
  g_summon = {m, true, 0};
  return true;
}

void StartPulse(int32_t x, int32_t y) {
  const TechniqueDataRecord& t = *TechniqueState.data;
  TechniqueSoundCounter = 0;
  if (t.shared_anime) PlayAt(kTargetInstance, x, y, kTechniqueSharedSet, 0, 200);
  TechniqueEffectStep.requested = 1;
  const int32_t slot = TechniqueActorFieldSlot();
  const int32_t set = t.shared_anime ? kTechniqueSharedSet : TechniqueActorSet(std::max(slot, 0));
  TechniqueColor from{}, to = TechniqueFlashColor(t.effect_param);
  MakeTechniqueColor(&from, 128, 128, 128);
  ToggleTechniqueColorFade(0, &from, &to, SPR_GetAnimeFrames(set, 0) / 2);
  if (TechniqueState.id == kSummonTechnique && TrySummon()) TechniqueEffectStep.requested = 2;
}

void Pulse(int32_t target) {
  // Until the fade returns 2 nothing below runs, so the hits land at the end of the pulse, just
  // before EndEffect.
  if (ApplyTechniqueColorFade(kScreenTintMask, 0) != 2) return;
  PartyMember[static_cast<size_t>(target)].action = 22;
  ApplyTechniqueHits();
  ToggleTechniqueColorFade(0, nullptr, nullptr, 0);
  SetTechniqueTint(kResetMask, 128, 128, 128);
  EndEffect();
}

void SummonFade() {
  // The animation's user code gives the cue: a nonzero low half starts the fade, and the test on
  // fade keeps later ones from restarting it.
  if (g_summon.shown && (SPR_GetSpriteAnimeUserCode(kTargetInstance) & 0xFFFF) != 0 && g_summon.fade == 0)
    g_summon.fade = 1;
  const int32_t m = g_summon.monster;
  if (IsMonsterUnit(m) && MonsterUnit[static_cast<size_t>(m)].active && g_summon.fade >= 1) {
    const int32_t inst = kMonsterInstanceFirst + m;
    // Brightness climbs by 8 a tick, from 8 at fade 1 to 128 at fade 16, where the sprite gets its
    // final mode and layer and the record is emptied.
    const auto v = static_cast<uint8_t>(std::min(8 * g_summon.fade, 128));
    SPR_SetSpriteAnimeBright2(inst, v, v, v);
    if (g_summon.fade >= 16) {
      SPR_SetSpriteAnimeMode(inst, 0);
      SPR_SetSpriteAnimeBright2(inst, 128, 128, 128);
      SPR_SetSpriteAnimeLayer(inst, 128);
      g_summon = {};
    } else {
      ++g_summon.fade;
    }
  }
  if (IsTechniqueAnimeDone(kTargetInstance)) TechniqueEffectStep.requested = 1;
}

// Technique 70: the screen darkens, the member's own fade animation plays, the screen returns.
void FadeOutTechnique(int32_t target, int32_t x, int32_t y) {
  const int32_t t = TechniqueSoundCounter;
  PartyMemberRecord& m = PartyMember[static_cast<size_t>(target)];
  if (t == 1) {
    m.action = 21;
    TechniqueState.pose = m.direction;
  }
  if (t < 16) {
    // From 98 percent at t 1 down to 70 at t 15. The next tint comes at t 33 with 86 percent and
    // reaches 100 at t 40.
    const int32_t p = std::max(100 - 2 * t, 0);
    SetScreenTintPercent(p, p, p);
  }
  if (t == 16) {
    const int32_t slot = std::max(TechniqueActorFieldSlot(), 0);
    PlayAt(kTargetInstance, x, y, TechniqueActorSet(slot), m.direction + 8, 200);
  }
  if (t > 32 && t < 48) {
    const int32_t p = std::min(2 * t + 20, 100);
    SetScreenTintPercent(p, p, p);
  }
  if (t == 48) {
    TechniqueSoundCounter = 0;
    SetScreenTintPercent(100, 100, 100);
    SetUnitCondition(kSideMember, target, 19, 1, 0);
    m.action = 22;
    EndEffect();
  }
}

}  // namespace

const char* SelfTechniqueSound(int32_t id) {
  if ((id >= 0 && id <= 9) || id == 11 || id == 25 || id == 26 || id == 41 || id == 42 || id == 70)
    return "105";
  if ((id >= 12 && id <= 20) || id == 24) return "123";
  if (id == 62 || id == 66) return "122";
  return nullptr;
}

void RunSelfTechniqueEffect() {
  if (!TechniqueState.data) return;
  const int32_t target = TargetMember();
  int32_t x = 0, y = 0;
  GetMemberScreenPos(static_cast<uint32_t>(target), &x, &y);
  CommitTechniqueEffectStep();
  // Tested before the raise: once StartPulse has zeroed the counter, the value 10 is met on the
  // eleventh tick that follows.
  if (TechniqueSoundCounter == kSoundTick)
    if (const char* sound = SelfTechniqueSound(TechniqueState.id)) PlaySoundEffect(sound);
  ++TechniqueSoundCounter;
  if (TechniqueState.id == kFadeOutTechnique) {
    FadeOutTechnique(target, x, y);
    return;
  }
  // The effect step drives the pulse, so step 0 comes on the technique's first running tick.
  switch (TechniqueEffectStep.step) {
    case 0: StartPulse(x, y); break;
    case 1: Pulse(target); break;
    case 2: SummonFade(); break;
    default: break;
  }
  ++TechniqueEffectStep.frame;
}
