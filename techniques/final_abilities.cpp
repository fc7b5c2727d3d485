/*
 * Plays abilities 111, 112 and 113 as scenes timed by the frame count of the current effect step.
 * RunFinalAbilityEffect is called once a tick: it commits the step, plays the sound asked for on
 * the tick before, runs the scene of the current id and stores the request that scene returns.
 * Step 0 shows the rays and the white flash; 111 and 112 also deal their damage in it and use step
 * 1 to clean up, while 113 changes step first and strikes in step 1. Each scene marks the
 * technique done and resets the step itself.
 */
#include "techniques/final_abilities.h"

#include <algorithm>
#include <cstdio>

#include "combat/damage_formula.h"
#include "combat/damage_popups.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "engine/bmp_picture.h"
#include "engine/color_cycle.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "magic/spell_data.h"
#include "magic/spell_script.h"
#include "monsters/monster_data.h"
#include "party/growth.h"
#include "techniques/ability_sequence.h"
#include "techniques/ability_toolkit.h"
#include "techniques/sweep_techniques.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_overlays.h"
#include "techniques/technique_toolkit.h"

namespace {

// Carried from tick to tick: the sound request for the next tick, and the count of explosions that
// picks the blast's next sprite instance.
struct FinalAbilityState {
  int32_t sound_request = 0;
  int32_t explosions = 0;
};
FinalAbilityState g;
[[maybe_unused]] const bool kStateListed = ListGameState(g);

constexpr int32_t kBurstInstance = 228;
constexpr int32_t kKindDamage = 0;
constexpr int32_t kNoSpark = -1;

int32_t Frame() { return TechniqueEffectStep.frame; }
int32_t EffectStep() { return TechniqueEffectStep.step; }
// The actor's field slot serves as its sprite instance; a negative slot is raised to 0 rather than
// passed on.
int32_t ActorInstance() { return std::max(TechniqueActorFieldSlot(), 0); }
PartyMemberRecord& Actor() { return PartyMember[static_cast<size_t>(TechniqueState.actor)]; }

// The targets a final ability hits: the whole hit list, only the first on the giant's floor.
int32_t TargetCount() {
  const int32_t n = std::clamp(TechniqueState.hits.count, 0, kTechniqueHitSlots);
  return IsGiantMonsterFloor() ? std::min(n, 1) : n;
}
int32_t TargetAt(int32_t i) { return TechniqueState.hits.slot[static_cast<size_t>(i)].unit; }
bool TargetStands(int32_t m) { return IsMonsterUnit(m) && MonsterUnit[static_cast<size_t>(m)].active; }

// GetMagicDamage is given a roster index where CalcAttackDamage is given the member number, hence
// this search; -1 when the actor is not on the roster.
int32_t ActorRosterSlot() {
  for (int32_t r = 0; r < static_cast<int32_t>(PartyRoster.size()); ++r) {
    const PartyRosterEntry& e = PartyRoster[static_cast<size_t>(r)];
    if (e.used && static_cast<int32_t>(e.member) == TechniqueState.actor) return r;
  }
  return -1;
}

int32_t SoundRequest() {
  if (EffectStep() != 0) return 0;
  return Frame() == 0 ? 1 : (Frame() == 10 ? 2 : 0);
}

void HoldStrikePose() {
  TechniqueState.pose = 0;
  Actor().action = 24;
  SPR_SetSpriteAnimeFlags(ActorInstance(), kAnimeEndHold);
}

void CommonStart(uint16_t first_colour) {
  SetAbilityStage(1, 0);
  // Ability 112 is left out here and takes the pose at f 32 instead, together with its burst
  // animation.
  if (TechniqueState.id != 112) HoldStrikePose();
  ClearRayLines();
  SetRayLineColors(first_colour, PackRayColour(31, 255, 31));
}

void SetTint(int32_t percent) { SetScreenTintPercent(percent, percent, percent); }

void Finish() {
  TechniqueState.phase = kTechniqueDone;
  TechniqueState.finish_step = 0;
}

void PlayVoice() {
  const int32_t id = TechniqueState.id;
  char name[16];
  // Actor 3 with voice 7 gives abl0307; snprintf keeps the name within the 16 bytes.
  std::snprintf(name, sizeof name, "abl0%d%02d", TechniqueState.actor, AbilityVoice(id, TechniqueState.actor));
  PlaySoundEffect(name);
}

}  // namespace

void AddRayBurst(int32_t x, int32_t y) { SpawnSparkleAt(x, y); }

void RunFinalAbilityEffect() {
  CommitTechniqueEffectStep();
  const int32_t request = g.sound_request;
  // Cleared before the scene runs, because the default branch returns without storing a new
  // request.
  g.sound_request = 0;
  if (request == 1) PlaySoundEffect("162");
  if (request == 2) PlayVoice();
  switch (TechniqueState.id) {
    case 111: g.sound_request = RunManaBurstAbility(); break;
    case 112: g.sound_request = RunBlastAbility(); break;
    case 113: g.sound_request = RunLifeBurstAbility(); break;
    default:
      // Not a final ability: it ends at once rather than hold the turn.
      Finish();
      ResetTechniqueEffectStep();
      return;
  }
  ++TechniqueEffectStep.frame;
}

int32_t RunManaBurstAbility() {
  const int32_t f = Frame();
  const int32_t request = SoundRequest();
  if (EffectStep() == 0) {
    if (f == 0) {
      CommonStart(PackRayColour(0, 64, 31));
      LoadAbilityBackdrop();
    }
    if (f <= 39) AddRayBurst(320, 240);
    // Rises from 104 at f 40 and meets the cap of 199 at f 64; the hit at f 81 sets it back to
    // 100.
    if (f >= 40 && f <= 79) SetTint(std::min(4 * f - 56, 199));
    if (f == 80) PlaySoundEffect("166");
    if (f >= 80) FadeAbilityBackdrop(128, 128, 128);
    if (f == 81) {
      SetTint(100);
      // MP is read once before the loop and spent after it, so the same amount feeds each target.
      // Each standing target gets its own roll of 75 to 104 percent: 200 MP gives 150 to 208.
      const int32_t mp = Actor().stats.mp;
      SetDungeonSubMode(kSubModeTechniqueWindows);
      for (int32_t i = 0; i < TargetCount(); ++i)
        if (TargetStands(TargetAt(i)))
          ApplyEffectToMonster(TargetAt(i), -1, -1, kKindDamage, 11, mp * (75 + GameRand() % 30) / 100);
      UseFieldMemberMP(ActorInstance(), mp);
      SetEffectKillEnabled(1);
      ShowMapAnimSprites(0);
      AbilityBackdrop.mode = 1;
    }
    if (f == 112) TechniqueState.pose = 1;
    // f 112 is the earliest change of step; effects still running hold step 0 longer. Step 1 then
    // waits for its own f 11 before the clean-up.
    if (f >= 112 && EffectKillsIdle()) {
      TechniqueEffectStep.requested = 1;
      AbilityBackdrop.mode = 0;
      ShowMapAnimSprites(1);
    }
  } else if (EffectStep() == 1 && f >= 11) {
    Finish();
    ApplyTechniqueHits();
    SetDungeonSubMode(kSubModeTechnique);
    SPR_FreeSpriteAnime(kBurstInstance);
    SPR_FreeAnime(kTechniqueSharedSet, 1);
    FadeAbilityBackdrop(128, 128, 128);
    SetTint(100);
    SetAbilityStage(0, 0);
    FreeSweepParticles();
    ResetTechniqueEffectStep();
  }
  return request;
}

int32_t RunBlastAbility() {
  const int32_t f = Frame();
  const int32_t request = SoundRequest();
  const int32_t set = TechniqueActorSet(ActorInstance());
  if (EffectStep() == 0) {
    if (f == 0) {
      CommonStart(PackRayColour(31, 64, 0));
      // Without this reset a second use would carry on from the old instance numbers and run past
      // 259, the last one freed at f 112.
      g.explosions = 0;
    }
    if (f == 60) PlaySoundEffect("082");
    if (f == 70) PlaySoundEffect("083");
    if (f == 80) PlaySoundEffect("084");
    if (f == 90) PlaySoundEffect("085");
    if (f == 32) {
      HoldStrikePose();
      SPR_SetSpriteAnime(kBurstInstance, 320, 256, set, 2);
      SPR_SetSpriteAnimeFlags(kBurstInstance, kAnimeEndStop);
      SPR_SetSpriteAnimeLayer(kBurstInstance, 200);
    }
    if (f <= 71) AddRayBurst(320, 240);
    if (f >= 72 && f <= 111) SetTint(std::min(4 * f - 184, 199));
    // Three ticks out of four between f 63 and f 101 make 29 explosions, on instances 229 to 257,
    // which the loop at f 112 covers.
    if (f >= 63 && f <= 101 && f % 4 != 0) {
      const int32_t instance = 229 + g.explosions;
      const int32_t x = GameRand() % 640;
      const int32_t y = GameRand() % 480;
      SPR_SetSpriteAnime(instance, x, y, set, 1);
      SPR_SetSpriteAnimeFlags(instance, kAnimeEndStop);
      SPR_SetSpriteAnimeLayer(instance, 200);
      ++g.explosions;
    }
    if (f == 112)
      for (int32_t i = 228; i <= 259; ++i) SPR_FreeSpriteAnime(i);
    if (f == 113) {
      SetTint(100);
      const int32_t roster = ActorRosterSlot();
      for (int32_t i = 0; i < TargetCount(); ++i) {
        const int32_t m = TargetAt(i);
        if (!TargetStands(m)) continue;
        const int32_t magic = GetMagicDamage(0, roster, TechniqueState.id | 0x8000, m);
        const int32_t attack = CalcAttackDamage(0, TechniqueState.actor, m, 1);
        // Magic 100 and attack 80 give (50 + 160) / 2 = 105, so attack weighs four times as much
        // as magic.
        ApplyEffectToMonster(m, -1, -1, kKindDamage, 11, (magic / 2 + 2 * attack) / 2);
        PlaySoundEffect("095");
      }
      SetEffectKillEnabled(1);
    }
    if (f >= 113 && EffectKillsIdle()) TechniqueEffectStep.requested = 1;
  } else if (EffectStep() == 1) {
    Finish();
    SPR_FreeSpriteAnime(227);
    SPR_FreeSpriteAnime(kBurstInstance);
    SPR_FreeAnime(kTechniqueSharedSet, 1);
    SetTint(100);
    FreeSweepParticles();
    SetAbilityStage(0, 0);
    ResetTechniqueEffectStep();
  }
  return request;
}

int32_t RunLifeBurstAbility() {
  const int32_t f = Frame();
  const int32_t request = SoundRequest();
  if (EffectStep() == 0) {
    if (f == 0) {
      CommonStart(PackRayColour(0, 64, 31));
      ResetColorCycles();
      LoadImage8FromPac("grpdata.pac", "tec113ef.bmp", &AbilityBackdrop.image);
      AbilityBackdrop.mode = 0;
    }
    if (f <= 39) AddRayBurst(320, 224);
    if (f >= 40) SetTint(std::min(4 * f - 56, 199));
    if (f >= 73) {
      FadeAbilityBackdrop(0, 0, 0);
      AbilityBackdrop.mode = 3;
      TechniqueEffectStep.requested = 1;
    }
    return request;
  }
  if (EffectStep() != 1) return request;
  if (f <= 7) {
    // Brings the backdrop up from 0 by 16 a tick, to 112 at f 7.
    const auto v = static_cast<uint8_t>(16 * f);
    FadeAbilityBackdrop(v, v, v);
  }
  if (f < 32) SetTint(100);
  if (f == 4) {
    ResetEffectPopups();
    const int32_t hp = Actor().stats.hp;
    // One roll of 70 to 99 percent is shared by the targets, unlike 111's roll for each: 500 HP
    // with a roll of 80 deals 400. The floor of 1 keeps very low HP from dealing 0.
    const int32_t damage = std::max(1, hp * (70 + GameRand() % 30) / 100);
    for (int32_t i = 0; i < TargetCount(); ++i)
      if (TargetStands(TargetAt(i))) ApplyEffectToMonster(TargetAt(i), -1, -1, kKindDamage, kNoSpark, damage);
    SetEffectKillEnabled(1);
    // The actor pays with all but one of its HP.
    if (hp - 1 > 1) DamageFieldMember(ActorInstance(), hp - 1);
  }
  if (f == 32) AbilityBackdrop.mode = 0;
  if (f >= 32 && EffectKillsIdle()) {
    Finish();
    SPR_FreeSpriteAnime(kBurstInstance);
    SPR_FreeAnime(kTechniqueSharedSet, 1);
    SetTint(100);
    FreeTechniquePicture();
    FreeSweepParticles();
    ResetTechniqueEffectStep();
    SetAbilityStage(0, 0);
  }
  return request;
}
