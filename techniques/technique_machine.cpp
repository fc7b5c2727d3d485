/*
 * Owns the single running technique, from the check that a member may use it to the final
 * clean-up. StartTechnique fills TechniqueState and picks the first phase, and UpdateTechnique is
 * then called once per tick to run target choice, the effect handler or the wait for hits.
 * Handlers share TechniqueState and change step by request. When the phase becomes kTechniqueDone
 * the caller must keep calling FinishTechnique until it returns non-zero, while a cancelled
 * technique is finished from inside UpdateTechnique. Nothing new can start until the phase is back
 * at kTechniqueNone.
 */
#include "techniques/technique_machine.h"

#include <algorithm>
#include <cstdio>

#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/party_walk.h"
#include "engine/color_cycle.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "menus/life_bar.h"
#include "monsters/monster_data.h"
#include "party/growth.h"
#include "party/items.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "techniques/ability_sequence.h"
#include "techniques/ally_techniques.h"
#include "techniques/field_techniques.h"
#include "techniques/final_abilities.h"
#include "techniques/grid_techniques.h"
#include "techniques/strike_techniques.h"
#include "techniques/sweep_techniques.h"
#include "techniques/targeted_techniques.h"
#include "techniques/technique_overlays.h"
#include "techniques/technique_targets.h"
#include "techniques/technique_toolkit.h"
#include "world/map_view.h"

TechniqueStateRecord TechniqueState{};
uint32_t TechniquePromptFlag = 0;
int32_t TechniqueSoundCounter = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(TechniquePromptFlag, TechniqueSoundCounter, TechniqueState);

namespace {

// Weapon item kinds that a technique's weapon mask counts from.
constexpr int32_t kFirstWeaponKind = 7;
constexpr int32_t kWeaponMaskBits = 16;
constexpr int32_t kRandomPickTechnique = 87;
constexpr int32_t kRandomPickFirst = 81;
constexpr int32_t kRandomPickCount = 5;
constexpr int32_t kMonsterInstanceLast = kMonsterInstanceFirst + kMonsterUnitCount - 1;
constexpr int32_t kBaseLayer = 128;
constexpr int32_t kMarkerLayer = 128;
constexpr int32_t kCursorLayer = 129;
constexpr int32_t kSharedMember = 9;
constexpr uint16_t kLoopFlags = 3;
constexpr int32_t kTintResetMask = 159;
// The colour-cycling slots the techniques may switch on.
constexpr int32_t kTechniqueCycleSlots[] = {14, 15};

// Falls back to record 0 when no technique has been set, so callers can read fields without a null
// check.
const TechniqueDataRecord& Data() {
  return TechniqueState.data ? *TechniqueState.data : TechniqueData[0];
}

void FreeEffectInstances() {
  for (int32_t i = kEffectSpriteFirst; i < kEffectSpriteFirst + kEffectSpriteCount; ++i)
    SPR_FreeSpriteAnime(i);
}

void ClearHitList() {
  TechniqueState.hits.count = 0;
  for (TechniqueHitSlot& s : TechniqueState.hits.slot) s = TechniqueHitSlot{};
}

// Markers for every open square of the range box around the actor, then the cursor on it.
void ShowRangeMarkers() {
  const PartyMemberRecord& a = PartyMember[static_cast<size_t>(TechniqueState.actor)];
  const int32_t r = TechniqueTargetRange(Data());
  int32_t k = 0;
  for (int32_t dy = -r; dy <= r; ++dy)
    for (int32_t dx = -r; dx <= r; ++dx) {
      // One square is 4 map units and 64 pixels, with the actor taken as the screen centre.
      // Dividing and multiplying by 4 snaps to the square's corner: x 10 with dx 1 gives 14, then
      // 12.
      const int32_t cx = (a.x + 4 * dx) / 4 * 4, cy = (a.y + 4 * dy) / 4 * 4;
      if (GetMapObstacleAttr(cx, cy) != 0) continue;
      // k advances for open squares only, so the markers take consecutive instances. A range of 2
      // needs at most 25.
      const int32_t inst = kTechniqueMarkerFirst + k++;
      SPR_SetSpriteAnime(inst, 320 + 64 * dx, 240 + 64 * dy, kTechniqueCommonSet, 0);
      SPR_SetSpriteAnimeLayer(inst, kMarkerLayer);
    }
  SPR_SetSpriteAnime(kTechniqueCursorInstance, 320, 240, kTechniqueCommonSet, 1);
  SPR_SetSpriteAnimeLayer(kTechniqueCursorInstance, kCursorLayer);
}

int32_t PhaseForEffectType(const TechniqueDataRecord& t) {
  int32_t phase = kTechniqueStarting;
  switch (t.effect_type) {
    case 1: case 4: case 5: case 6: case 7: phase = kTechniqueRunning; break;
    case 2: phase = kTechniqueChooseSquare; break;
    case 3: phase = kTechniqueChooseMember; break;
    default: break;
  }
  // Relies on the enum placing the ability variant of a choosing phase directly after the plain
  // one.
  return t.ability ? phase + 1 : phase;
}

void SetActorAndMonsterLayers() {
  const int32_t slot = TechniqueActorFieldSlot();
  if (slot >= 0) SPR_SetSpriteAnimeLayer(slot, kBaseLayer);
  for (int32_t i = kMonsterInstanceFirst; i <= kMonsterInstanceLast; ++i)
    SPR_SetSpriteAnimeLayer(i, kBaseLayer);
}

// The last sub-step of a finish, which an abort runs at once.
int32_t EndTechniqueNow() {
  SetTechniqueTint(kTintResetMask, 128, 128, 128);
  // Read before the phase is cleared below: 2 reports a cancelled technique, 1 a completed one.
  const int32_t result = TechniqueState.phase == kTechniqueCancelled ? 2 : 1;
  TechniqueState.phase = kTechniqueNone;
  TechniqueState.finish_step = 0;
  TechniqueState.step = 0;
  TechniqueState.step_frames = 0;
  for (const FieldPartyEntry& e : FieldParty)
    if (e.used && IsMemberId(static_cast<int32_t>(e.member))) ReturnMemberToIdle(PartyMember[e.member]);
  PartyMemberRecord& actor = PartyMember[static_cast<size_t>(TechniqueState.actor)];
  // The actor is reset separately, so it goes idle even if the loop over FieldParty did not
  // include it.
  ReturnMemberToIdle(actor);
  const int32_t slot = TechniqueActorFieldSlot();
  if (slot >= 0) SPR_SetSpriteAnimeFlags(slot, kLoopFlags);
  SetActorAndMonsterLayers();
  ResetTechniqueEffectStep();
  for (int32_t c : kTechniqueCycleSlots) SetColorCycleMode(c, 0);
  // Effect instances are released before the sets they may be showing.
  FreeEffectInstances();
  // The actor's own sprite may still show the set: it keeps its instance and goes back to its
  // walking set with the next member animation.
  if (slot >= 0) SPR_FreeAnime(TechniqueActorSet(slot), 0);
  SPR_FreeAnime(kTechniqueSharedSet, 1);
  FreeTechniquePicture();
  TechniquePromptFlag = 0;
  // Undoes the SelectBackSurface(2) made by StartTechnique.
  SelectBackSurface(1);
  return result;
}

// Forgets the running technique without the sprite, tint and member clean-up of EndTechniqueNow.
void ResetCommon() {
  TechniqueState.phase = kTechniqueNone;
  TechniqueState.actor = 0;
  TechniqueState.data = nullptr;
  StopTechniqueColorFades();
}

}  // namespace

// The record's field is called area_radius, but it serves as the reach of the marker box around
// the actor. Go through this accessor to avoid mixing it up with the next one.
int32_t TechniqueTargetRange(const TechniqueDataRecord& t) { return t.area_radius; }
// Taken from view_shift; a value above 0 makes FinishTechnique scroll the map back.
int32_t TechniqueAreaRadius(const TechniqueDataRecord& t) { return t.view_shift; }

// Returns -1 when the actor does not exist or holds no field slot. Callers must test for it before
// using the result as a sprite instance.
int32_t TechniqueActorFieldSlot() {
  const PartyMemberRecord* m = ExistingMember(TechniqueState.actor);
  if (!m || m->field_slot >= kFieldSlots) return -1;
  return m->field_slot;
}

// An instance with no sprite or no animation counts as done. Handlers wait on this result, so
// reporting such an instance as unfinished would leave them waiting for good.
int32_t IsTechniqueAnimeDone(int32_t instance) {
  if (SPR_GetSpriteAnimeSpriteId(instance, 0) == -1) return 1;
  if (SPR_GetSpriteAnimeNo(instance, nullptr) < 0) return 1;
  // An instance left showing a set that was freed or never loaded, or halted on a broken
  // command, can never reach its end either.
  const SprAnimeRecord& a = SprAnime[static_cast<size_t>(instance)];
  int32_t commands = 0;
  if (!AnimeCommandsOf(a.DataSlot, a.AnimeNo, &commands) || commands == 0 || a.Halted) return 1;
  return SPR_IsSpriteAnimeEnd(instance);
}

void LoadTechniqueCommonAnime() {
  ResetCommon();
  SPR_FreeAnime(kTechniqueCommonSet, 1);
  SPR_LoadAnime("grpdata.pac", "grp003.msa", kTechniqueCommonSet, kTechniqueCommonCell);
}

void FreeTechniqueCommonAnime() {
  ResetCommon();
  SPR_FreeAnime(kTechniqueCommonSet, 1);
}

int32_t CanUseTechnique(int32_t member, int32_t id) {
  const PartyMemberRecord* m = ExistingMember(member);
  if (!m || id < 0 || id >= kTechniqueCapacity) return 0;
  const TechniqueDataRecord& t = TechniqueData[static_cast<size_t>(id)];
  // The weapon's kind becomes a bit number: kind 9 gives bit 2, which needs mask value 4. Kinds
  // outside 7 to 22 are refused before the shift.
  const int32_t bit = GetItemKind(m->equipment[kEquipWeapon]) - kFirstWeaponKind;
  if (bit < 0 || bit >= kWeaponMaskBits || !(t.weapon_kinds & (1u << bit))) return 0;
  // MP equal to the cost is enough.
  if (m->stats.mp < t.mp_cost) return 0;
  if (GetUnitCondition(kSideMember, member, kCondAmnesia) != 0) return 0;
  return 1;
}

// Returns 0 and changes nothing if a technique is already in progress or the member may not use
// this one. The order matters: the old hit list is cleared before new hits are filled in, and the
// phase is settled before MP is charged.
int32_t StartTechnique(int32_t member, int32_t id) {
  if (TechniqueState.phase != kTechniqueNone || !CanUseTechnique(member, id)) return 0;
  TechniqueStateRecord& s = TechniqueState;
  s.phase = kTechniqueStarting;
  // Technique 87 turns into one of 81 to 85 after the usability check; from here on the picked id
  // and its record are used.
  if (id == kRandomPickTechnique) id = kRandomPickFirst + GameRand() % kRandomPickCount;
  s.id = id;
  s.data = &TechniqueData[static_cast<size_t>(id)];
  s.actor = member;
  s.work = {};
  // Step -1 marks a technique whose handler has not begun; UpdateTechnique requests step 0 at the
  // end of the first running tick.
  s.step = -1;
  s.step_frames = 0;
  s.step_request = 0;
  s.requested_step = 0;
  s.pose = -1;
  s.finish_step = 0;
  s.frames = 0;
  s.shift_x = s.shift_y = 0;
  GetMemberScreenPos(FieldParty[0].member, &s.marker_x, &s.marker_y);
  FreeEffectInstances();
  ClearHitList();
  ResetTechniqueTargetChoice();

  const TechniqueDataRecord& t = *s.data;
  s.phase = PhaseForEffectType(t);
  // Sub-type 4 takes its targets from the screen around the actor, so there is nothing to choose
  // and it runs at once, whatever phase its effect type gave.
  if (t.sub_type == 4) {
    const PartyMemberRecord& a = PartyMember[static_cast<size_t>(member)];
    FillTechniqueHitsOnScreen(a.x, a.y);
    s.phase = kTechniqueRunning;
  }
  if (s.phase == kTechniqueChooseSquare || s.phase == kTechniqueChooseSquareAbility) {
    if (t.sub_type == 2)
      s.phase = kTechniqueRunning;
    else
      ShowRangeMarkers();
  }
  // Techniques still waiting for a square or a member are not charged here.
  if (s.phase == kTechniqueRunning) {
    UseMemberMP(member, t.mp_cost);
    SetDungeonPhase(9);
  }
  const int32_t slot = TechniqueActorFieldSlot();
  // The actor becomes its own single target, recorded by field slot rather than by member number.
  if (t.effect_type == 1) {
    s.hits.count = 1;
    s.hits.slot[0] = {0, slot};
  }
  ResetHitSequencer();
  BeginMonsterHitSequence(0, member);
  LoadTechniqueAnime(slot, id);
  ClearDamagePopups();
  SelectBackSurface(2);
  TechniqueSoundCounter = 0;
  return 1;
}

// Returns the sum of what the two loads report, with failures counted as 0. Instances and old sets
// are released first, because the new files reuse the same set numbers.
int32_t LoadTechniqueAnime(int32_t field_slot, int32_t id) {
  if (field_slot < 0 || field_slot >= kFieldSlots || id < 0 || id >= kTechniqueCapacity) return 0;
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(field_slot)];
  if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) return 0;
  const int32_t member = static_cast<int32_t>(e.member);
  const TechniqueDataRecord& t = TechniqueData[static_cast<size_t>(id)];
  const int32_t look = WeaponLook(member);
  FreeEffectInstances();
  const int32_t set = TechniqueActorSet(field_slot);
  SPR_FreeAnime(set, 0);
  SPR_FreeAnime(kTechniqueSharedSet, 0);
  char name[32];
  int32_t n = 0, m = 0;
  if (t.actor_anime) {
    // Technique 27 with member 2 and look 1 loads tec02721.msa. The shared file puts 9 in the
    // member's place and 0 for the look, giving tec02790.msa.
    std::snprintf(name, sizeof name, "tec%03d%1d%1d.msa", id, member, look);
    n = std::max(SPR_LoadAnime("grpdata.pac", name, set, kTechniqueActorCell), 0);
  }
  if (t.shared_anime) {
    std::snprintf(name, sizeof name, "tec%03d%1d%1d.msa", id, kSharedMember, 0);
    // The shared set's cells start n after its base, leaving room for what the actor's file took.
    m = std::max(SPR_LoadAnime("grpdata.pac", name, kTechniqueSharedSet, kTechniqueSharedCell + n), 0);
  }
  return n + m;
}

int32_t HandleTechniqueInput(PadState, PadState) { return 1; }

int32_t UpdateTechnique() {
  TechniqueStateRecord& s = TechniqueState;
  if (s.phase == kTechniqueNone) return 0;
  // Requests are applied at the start of a tick, so a step asked for by a handler begins on the
  // next tick with step_frames at 0.
  if (s.step_request) {
    s.step = s.requested_step;
    s.step_frames = 0;
    s.step_request = 0;
    s.requested_step = 0;
  }
  PartyMemberRecord& actor = PartyMember[static_cast<size_t>(s.actor)];
  // Once the effect runs, an actor in action 20 is moved on to 21, or to 23 for an ability.
  if (actor.action == 20 && s.phase == kTechniqueRunning) actor.action = Data().ability ? 23 : 21;
  int32_t result = 0;
  switch (s.phase) {
    case kTechniqueChooseSquare:
    case kTechniqueChooseSquareAbility: UpdateTechniqueAreaTarget(); break;
    case kTechniqueChooseMember:
    case kTechniqueChooseMemberAbility: UpdateTechniqueMemberTarget(); break;
    case kTechniqueRunning: RunTechniqueEffect(); break;
    case kTechniqueCancelled: result = FinishTechnique(); break;
    default: break;
  }
  // Checked after the switch, so a handler that has just entered this phase gets its first
  // sequencer update on the same tick. An empty hit list ends the wait at once without calling the
  // sequencer.
  if (s.phase == kTechniqueWaitHits && (s.hits.count == 0 || UpdateHitSequencer() != 0)) {
    s.phase = kTechniqueDone;
    s.finish_step = 0;
  }
  UpdateTechniqueColorFades();
  NextHitFrame();
  ++s.frames;
  if (s.phase == kTechniqueRunning) {
    // The first running tick only requests step 0. Later ticks count step_frames, which stands
    // still in the other phases.
    if (s.step == -1 && s.step_frames == 0)
      RequestTechniqueStep(0);
    else
      ++s.step_frames;
  }
  return result;
}

// Abilities of effect type 2 are sorted out first, because the type 2 case below accepts plain
// techniques only. The remaining effect types use the same handler whether or not the record is an
// ability.
void RunTechniqueEffect() {
  const TechniqueDataRecord& t = Data();
  if (t.ability && t.effect_type == 2 && t.sub_type == 3) {
    RunAbilityEffect();
    return;
  }
  if (t.ability && t.effect_type == 2 && t.sub_type == 4) {
    RunFinalAbilityEffect();
    return;
  }
  switch (t.effect_type) {
    case 1:
    case 3: RunSelfTechniqueEffect(); return;
    case 2:
      if (!t.ability && t.sub_type == 2) { RunStrikeTechniqueEffect(); return; }
      if (!t.ability && t.sub_type == 3) { RunTargetedTechniqueEffect(); return; }
      if (!t.ability && t.sub_type == 4) { RunSweepTechniqueEffect(); return; }
      break;
    case 4: RunPartyTechniqueEffect(); return;
    case 5: RunGridTechniqueEffect(); return;
    case 6: RunDarkFlashTechniqueEffect(); return;
    case 7: RunFieldTechniqueEffect(); return;
    default: break;
  }
  // A handler this build does not have: the technique ends at once rather than hanging.
  DebugMessage("technique %d: no effect handler (type %d, ability %d, sub-type %d)",
               TechniqueState.id, t.effect_type, t.ability, t.sub_type);
  TechniqueState.phase = kTechniqueDone;
  TechniqueState.finish_step = 0;
}

// Returns 0 while work remains, or when the phase is neither cancelled nor done, then 1 or 2 from
// the last sub-step. Call it once per tick, since sub-step 1 waits for the map to stop scrolling.
int32_t FinishTechnique() {
  TechniqueStateRecord& s = TechniqueState;
  if (s.phase != kTechniqueCancelled && s.phase != kTechniqueDone) return 0;
  switch (s.finish_step) {
    case 0:
      // Reverses the view shift at 16 per unit: shift_x 3 scrolls by -48.
      if (TechniqueAreaRadius(Data()) > 0) RequestMapScroll(-16 * s.shift_x, -16 * s.shift_y);
      if (Data().ability) ToggleLifeBar();
      SetActorAndMonsterLayers();
      s.finish_step = 1;
      return 0;
    case 1:
      if (!IsMapScrolling()) s.finish_step = 2;
      return 0;
    default: return EndTechniqueNow();
  }
}

// Cleans up within this one call, without waiting for a map scroll, and drops the completed or
// cancelled result.
void AbortTechnique() {
  if (TechniqueState.phase == kTechniqueNone) return;
  EndTechniqueNow();
}

int32_t GetTechniquePhase() { return TechniqueState.phase; }
int32_t GetTechniqueId() { return TechniqueState.id; }
// The value is the pose, not a unit: -1 after StartTechnique, and direction plus 8 once the steal
// has faced its monster.
int32_t GetTechniqueTarget() { return TechniqueState.pose; }
int32_t GetTechniquePrompt() { return static_cast<int32_t>(TechniquePromptFlag); }

// Writes these two fields only. The data pointer, actor and hit list stay as they were, so Data()
// does not follow the new id.
void SetRunningTechnique(int32_t id, int32_t phase) {
  TechniqueState.id = id;
  TechniqueState.phase = phase;
}
