/*
 * Runs one tick of a technique whose success is rolled separately for the units in the hit list.
 * The machine's step number picks the stage, and a stage moves on by requesting another step,
 * which takes effect on the next tick. Start fills g_targeted.result with the rolls, Resolve works
 * those entries towards kResolved, and End restores the sprites and gives the phase back to the
 * machine. The steal bypasses Resolve and uses result slot 0 alone. g_targeted is a single record
 * wiped by Start, so one such technique can run at a time.
 */
#include "techniques/targeted_techniques.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/game_text.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/party_walk.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/items.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_toolkit.h"
#include "world/field_state.h"
#include "world/map_view.h"
#include "world/message_window.h"

namespace {

constexpr int32_t kTargetInstance = kEffectSpriteFirst + 1;  // 228 + hit slot
constexpr int32_t kTargetInstanceLast = kTargetInstance + 15;
constexpr uint16_t kStopAtEnd = 1;
constexpr uint16_t kLoopFlags = 3;
constexpr uint8_t kTopLayer = 255, kTargetLayer = 254, kBaseLayer = 128;
constexpr int32_t kSoundTick = 10;
constexpr int32_t kActionDoneState = 22;
constexpr int32_t kKillKind = 4;
constexpr int32_t kNoSpark = -1;
constexpr int32_t kKillSpark = 4;
constexpr int32_t kFadeTicks = 16;
constexpr int32_t kSteal = 27;
constexpr int32_t kBanish = 38;
constexpr int32_t kSingleAnimation = 71;
constexpr int32_t kMassKill = 78;
constexpr int32_t kStealBoosted = 30;  // the party-wide condition that makes stealing easier

// A target begins as kFailed or kSucceeded and finishes as kResolved, which stops later ticks from
// treating it again. kFading lies between kSucceeded and kResolved while a banished monster dims.
enum Result : int32_t { kFading = -1, kFailed = 0, kSucceeded = 1, kResolved = 2 };
// The numbers are not in running order: an ordinary technique goes 0, 4, 1, 5, 2 and the steal
// goes 0, 6, 2.
enum Step : uint8_t { kStepStart = 0, kStepResolve = 1, kStepEnd = 2, kStepDarken = 4, kStepBrighten = 5, kStepSteal = 6 };
constexpr uint32_t kActorDone = 1, kTargetsDone = 2, kPopupsDone = 4;

struct TargetedState {
  std::array<int32_t, kTechniqueHitSlots> result{};
  // Ticks already spent on a banished monster's fade, 0 to 15 while it runs.
  std::array<int32_t, kTechniqueHitSlots> fade{};
  uint32_t end_flags = 0;
  // The user's map position before the steal's lunge, which ReturnFromSteal restores.
  int32_t saved_x = 0, saved_y = 0;
  // Index into theft_item, 0 or 1.
  int32_t item_choice = 0;
  bool hits_handed_on = false;  // hit codes went to the hit sequencer
};
TargetedState g_targeted;
[[maybe_unused]] const bool kStateListed = ListGameState(g_targeted);

int32_t Id() { return TechniqueState.id; }
// The clamp keeps loops over the targets inside the fixed result and fade arrays, whatever the hit
// count says.
int32_t Targets() { return std::min(TechniqueState.hits.count, kTechniqueHitSlots); }
int32_t TargetUnit(int32_t k) { return TechniqueState.hits.slot[static_cast<size_t>(k)].unit; }
bool Darkening(int32_t id) { return id >= 72 && id <= 79; }
bool ResolvedOnInstanceEnd(int32_t id) { return (id >= 33 && id <= 37) || id == 39 || id == 40; }

PartyMemberRecord* Actor() { return ExistingMember(TechniqueState.actor); }

void SetActorDone() {
  if (PartyMemberRecord* a = Actor()) a->action = kActionDoneState;
}

// Both outputs are zeroed first, so a unit that fails IsMonsterUnit yields 0, 0 rather than
// leaving them unset.
void MonsterPos(int32_t m, int32_t* x, int32_t* y) {
  *x = *y = 0;
  if (IsMonsterUnit(m)) GetMonsterScreenPos(m, x, y);
}

void FailedKill(int32_t m) {
  int32_t x = 0, y = 0;
  MonsterPos(m, &x, &y);
  if (IsMonsterUnit(m)) ApplyEffectToMonster(m, x, y, kKillKind, kNoSpark, 0);
}

// Differs from FailedKill in the last argument, 1 against 0, and in letting the caller choose the
// spark; kNoSpark asks for none.
void Kill(int32_t m, int32_t spark) {
  int32_t x = 0, y = 0;
  MonsterPos(m, &x, &y);
  if (IsMonsterUnit(m)) ApplyEffectToMonster(m, x, y, kKillKind, spark, 1);
}

void HitOrFailedKill(int32_t k, int32_t m) {
  if (g_targeted.result[static_cast<size_t>(k)] == kSucceeded)
    ApplyTechniqueHitOnTarget(m);
  else
    FailedKill(m);
}

void SetActorLayer(uint8_t layer) {
  if (const int32_t slot = TechniqueActorFieldSlot(); slot >= 0) SPR_SetSpriteAnimeLayer(slot, layer);
}

void SetTargetLayers(uint8_t layer) {
  for (int32_t k = 0; k < Targets(); ++k)
    if (IsMonsterUnit(TargetUnit(k))) SPR_SetSpriteAnimeLayer(kMonsterInstanceFirst + TargetUnit(k), layer);
}

// The stop-at-end flag goes with ResolveTarget, which waits for this instance's animation to end
// before it settles the target.
void PlayOnce(int32_t instance, int32_t x, int32_t y, int32_t anime) {
  SPR_SetSpriteAnime(instance, x, y, kTechniqueSharedSet, anime);
  SPR_SetSpriteAnimeFlags(instance, kStopAtEnd);
  SPR_SetSpriteAnimeLayer(instance, kTopLayer);
}

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

// The steal turns the user toward the monster of hit slot 0: the pose of that direction.
void FaceFirstTarget() {
  const PartyMemberRecord* a = Actor();
  const int32_t m = TargetUnit(0);
  if (!a || !IsMonsterUnit(m)) return;
  const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
  // Only the signs of the offset matter: a monster 8 units right and 4 up gives 1, -1. If no table
  // entry matches, the pose keeps its earlier value and Steal may find no direction to step in.
  const int32_t sx = Sign(u.x - a->x), sy = Sign(u.y - a->y);
  for (int32_t d = 0; d < static_cast<int32_t>(DirectionTable.size()); ++d)
    if (DirectionTable[static_cast<size_t>(d)].dx == sx && DirectionTable[static_cast<size_t>(d)].dy == sy)
      TechniqueState.pose = d + 8;
}

void Start() {
  const TechniqueDataRecord& t = *TechniqueState.data;
  TechniqueSoundCounter = 0;
  // The wipe has to come before the rolls below, or it would erase them along with the last
  // technique's leftovers.
  g_targeted = TargetedState{};
  RequestTechniqueStep(kStepDarken);
  if (t.shared_anime) {
    // This technique plays one animation on the user instead of one per target, and it sits in the
    // instance of hit slot 0.
    if (Id() == kSingleAnimation) {
      int32_t x = 0, y = 0;
      GetMemberScreenPos(static_cast<uint32_t>(TechniqueState.actor), &x, &y);
      PlayOnce(kTargetInstance, x, y, 1);
    } else {
      for (int32_t k = 0; k < Targets(); ++k) {
        int32_t x = 0, y = 0;
        MonsterPos(TargetUnit(k), &x, &y);
        PlayOnce(kTargetInstance + k, x, y, 0);
      }
    }
  }
  SetActorLayer(kTopLayer);
  SetTargetLayers(kTargetLayer);
  const int32_t threshold = TargetedTechniqueThreshold(Id());
  const int32_t flash = t.effect_param;
  // A threshold of -1 means no roll: flash 1 or 2 counts as success and other values as failure.
  for (int32_t k = 0; k < Targets(); ++k)
    g_targeted.result[static_cast<size_t>(k)] =
        threshold >= 0 ? RollTechniqueSuccess(threshold, TargetUnit(k)) : (flash == 1 || flash == 2);
  if (Id() == kSteal) {
    FaceFirstTarget();
    // This request follows the one for kStepDarken and takes its place as the pending step, so the
    // order of the two calls matters.
    RequestTechniqueStep(kStepSteal);
  }
  FreeOverlaySprites();
}

// The banished monster fades out over 16 ticks after its kill, then leaves the floor.
void Banish(int32_t k, int32_t m) {
  int32_t& q = g_targeted.fade[static_cast<size_t>(k)];
  if (q == 0) Kill(m, kNoSpark);
  // Brightness falls by 8 a tick, from 128 when q is 0 to 8 when q is 15; the sixteenth call then
  // removes the monster. The kill is applied at q 0 alone, so it happens once.
  if (IsMonsterUnit(m)) SetMonsterBrightness(m, 128 - 8 * q);
  if (++q >= kFadeTicks) {
    if (IsMonsterUnit(m)) RemoveMonster(m);
    g_targeted.result[static_cast<size_t>(k)] = kResolved;
    q = 0;
  }
}

// Called for each target on every tick of the resolve step. It returns at once for a settled
// target and otherwise waits for the event that this technique id settles on.
void ResolveTarget(int32_t k, int32_t m) {
  int32_t& r = g_targeted.result[static_cast<size_t>(k)];
  if (r == kResolved) return;
  const int32_t id = Id();
  const int32_t instance = kTargetInstance + k;
  if (ResolvedOnInstanceEnd(id)) {
    if (!IsTechniqueAnimeDone(instance)) return;
    // A failed roll ends without any effect here, unlike techniques that go through
    // HitOrFailedKill and show a failed kill.
    if (r != kFailed) ApplyTechniqueHitOnTarget(m);
    r = kResolved;
    SetActorDone();
  } else if (id == kBanish) {
    if (r != kFading && IsTechniqueAnimeDone(instance)) {
      if (r == kSucceeded) {
        r = kFading;
        g_targeted.fade[static_cast<size_t>(k)] = 0;
      } else {
        FailedKill(m);
        r = kResolved;
      }
    }
    // Tested after the block above, so a target that has just turned to kFading gets its kill and
    // first fade tick straight away.
    if (r == kFading) Banish(k, m);
  } else if (id == kSingleAnimation) {
    if (!IsTechniqueAnimeDone(instance)) return;
    HitOrFailedKill(k, m);
    r = kResolved;
  } else if (Darkening(id)) {
    // Resolved all at once when the user's animation ends.
  } else {
    const int32_t flash = TechniqueState.data->effect_param;
    // With flash 1 to 3 the rolled result has no influence: the target just waits for its
    // animation. Any value outside 1 to 4 leaves it open until the user's animation ends.
    if (flash >= 1 && flash <= 3) {
      if (IsTechniqueAnimeDone(instance)) r = kResolved;
    } else if (flash == 4) {
      const int32_t slot = TechniqueActorFieldSlot();
      const auto code = static_cast<uint32_t>(slot >= 0 ? SPR_GetSpriteAnimeUserCode(slot) & 0xFFFF : 0);
      // The user's animation signals a hit through the top four bits of its 16-bit code: 0x1003
      // passes, 0x0FFF does not. Targets still open on that tick receive the same code, and
      // settling them at once limits each to one hit.
      if (code & 0xF000) {
        SpawnHitEffect(code, m);
        g_targeted.hits_handed_on = true;
        r = kResolved;
      }
    }
  }
}

// Every target still open is settled when the user's animation ends.
void ResolveAllAtActorEnd() {
  SetActorLayer(kBaseLayer);
  const int32_t id = Id();
  for (int32_t k = 0; k < Targets(); ++k) {
    const int32_t m = TargetUnit(k);
    // Techniques outside 72 to 79 get no effect in this loop; their open targets are merely closed
    // below.
    if ((id >= 72 && id <= 77) || id == 79) {
      HitOrFailedKill(k, m);
    } else if (id == kMassKill) {
      if (g_targeted.result[static_cast<size_t>(k)] == kSucceeded)
        Kill(m, kKillSpark);
      else
        FailedKill(m);
    }
  }
  SetEffectKillEnabled(1);
  // A banished monster already fading finishes its fade; leaving it would keep a felled
  // monster on the floor.
  for (int32_t k = 0; k < Targets(); ++k)
    if (g_targeted.result[static_cast<size_t>(k)] != kFading) g_targeted.result[static_cast<size_t>(k)] = kResolved;
  SetActorDone();
}

void Resolve() {
  for (int32_t k = 0; k < Targets(); ++k) ResolveTarget(k, TargetUnit(k));
  uint32_t flags = kActorDone | kTargetsDone | kPopupsDone;
  for (int32_t k = 0; k < Targets(); ++k)
    if (g_targeted.result[static_cast<size_t>(k)] != kResolved) flags &= ~kTargetsDone;
  // The user's animation matters only while some target is open. kTargetsDone stays cleared even
  // if ResolveAllAtActorEnd settles the rest now, so the step ends on a later tick, after a
  // recount.
  if (!(flags & kTargetsDone)) {
    const int32_t slot = TechniqueActorFieldSlot();
    if (slot < 0 || IsTechniqueAnimeDone(slot))
      ResolveAllAtActorEnd();
    else
      flags &= ~kActorDone;
  }
  if (EffectPopupsActive()) flags &= ~kPopupsDone;
  g_targeted.end_flags = flags;
  // Popups must have finished too, otherwise the step would move on while damage figures are still
  // showing.
  if (flags == (kActorDone | kTargetsDone | kPopupsDone)) RequestTechniqueStep(kStepBrighten);
}

void End() {
  // Hits handed to the sequencer land over the following ticks: wait for them rather than end
  // the technique, which would stop the sequence's clock with hits still to land.
  TechniqueState.phase = g_targeted.hits_handed_on ? kTechniqueWaitHits : kTechniqueDone;
  // FinishTechnique counts its sub-steps from this value, so it must start at 0.
  TechniqueState.finish_step = 0;
  SetActorLayer(kBaseLayer);
  SetTargetLayers(kBaseLayer);
  // The instances go before the shared set they display.
  for (int32_t i = kTargetInstance; i <= kTargetInstanceLast; ++i) SPR_FreeSpriteAnime(i);
  SPR_FreeAnime(kTechniqueSharedSet, 0);
  if (const int32_t slot = TechniqueActorFieldSlot(); slot >= 0) SPR_SetSpriteAnimeFlags(slot, kLoopFlags);
  g_targeted.end_flags = 0;
}

void MoveActor(int32_t x, int32_t y) {
  if (PartyMemberRecord* a = Actor()) {
    a->x = static_cast<int16_t>(x);
    a->y = static_cast<int16_t>(y);
  }
}

void ReturnFromSteal() {
  MoveActor(g_targeted.saved_x, g_targeted.saved_y);
  RequestTechniqueStep(kStepEnd);
}

// f counts ticks of this step: the roll and the saved position at 0, the lunge from 1 on, the
// outcome at 16. The lunge is recomputed from the saved position, so it does not build up over the
// ticks.
void Steal(int32_t f) {
  TargetedState& s = g_targeted;
  int32_t& r = s.result[0];
  if (f == 0) {
    // The test is strictly greater, so threshold 70 succeeds for 71 to 99, or 29 in 100, and
    // threshold 40 for 59 in 100. A second roll at the same odds picks item 1 over item 0.
    const int32_t threshold = GetUnitCondition(kSideMember, 0, kStealBoosted) ? 40 : 70;
    if (GameRand() % 100 > threshold) {
      r = kSucceeded;
      s.item_choice = GameRand() % 100 > threshold ? 1 : 0;
    }
    if (const PartyMemberRecord* a = Actor()) {
      s.saved_x = a->x;
      s.saved_y = a->y;
    }
  }
  if (f > 0) {
    const int32_t d = TechniqueState.pose - 8;
    const bool faced = d >= 0 && d < static_cast<int32_t>(DirectionTable.size());
    const DirectionStep step = faced ? DirectionTable[static_cast<size_t>(d)] : DirectionStep{0, 0};
    // From 40, 20 with step 1, -1 the user stands at 42, 18. Without a valid direction the step is
    // 0, 0 and the user stays put.
    MoveActor(s.saved_x + 2 * step.dx, s.saved_y + 2 * step.dy);
  }
  const int32_t m = TargetUnit(0);
  // What the floor's first monster type carries; a monster that carries nothing gives the miss.
  const int32_t item = MonsterRecord[0].theft_item[static_cast<size_t>(s.item_choice & 1)];
  if (r == kFailed || item < 1) {
    if (f == 16) {
      int32_t x = 0, y = 0;
      MonsterPos(m, &x, &y);
      ClearDamagePopups();
      AddDamagePopup(x, y, 0, -1);
    } else if (f > 16 && EffectPopupsActive()) {
      ReturnFromSteal();
    }
    return;
  }
  // The equality makes this happen on a single tick, so the item enters the bag once.
  if (f == 16) {
    AddItemToBag(0, item, 1, 0);
    char text[96];
    std::snprintf(text, sizeof text, ToBig5("<c3%s>被偷了！").c_str(), GetItemDisplayName(item));
    int32_t x = 0, y = 0;
    GetMemberScreenPos(static_cast<uint32_t>(TechniqueState.actor), &x, &y);
    OpenPopupBox(0, 160, 200, 320, 40, x, y, 1, Big5View::FromBytes(text));
    LoadWindowSheet();
    s.item_choice = 0;
  } else if (f >= 32 && IsPopupBoxSettled()) {
    HidePopupBox();
    ReturnFromSteal();
  }
}

}  // namespace

// A higher threshold means a lower chance, since the roll must exceed it: 50 gives 49 in 100, 80
// gives 19 and 0 gives 99.
int32_t TargetedTechniqueThreshold(int32_t id) {
  switch (id) {
    case 27: case 33: case 34: case 35: case 37: case 40: case 71: case 72: case 73: case 74:
    case 75: case 76: case 77: case 79:
      return 50;
    case 36: return 0;
    case 38: case 39: case 78: return 80;
    default: return -1;
  }
}

const char* TargetedTechniqueSound(int32_t id) {
  if (id == 21 || id == 22 || (id >= 33 && id <= 40)) return "105";
  if (id == 27) return "103";
  if (id >= 72 && id <= 79) return "161";
  return nullptr;
}

// Excluded monsters return before GameRand is called. Techniques 33 and 34 fail on families 1 and
// 8, while 38 needs family 3 and 39 needs family 2.
int32_t RollTechniqueSuccess(int32_t threshold, int32_t monster) {
  if (IsFieldBattle() || IsGiantMonsterFloor() || !IsMonsterUnit(monster)) return 0;
  const int32_t kind = MonsterRecordOf(monster).family;
  switch (Id()) {
    case 33: case 34:
      if (kind == 1 || kind == 8) return 0;
      break;
    case 38:
      if (kind != 3) return 0;
      break;
    case 39:
      if (kind != 2) return 0;
      break;
    default: break;
  }
  return GameRand() % 100 > threshold ? 1 : 0;
}

int32_t FadeTechniqueScreen(int32_t t, int32_t direction) {
  if (!Darkening(Id())) return 1;
  const int32_t level = direction == 0 ? std::max(100 - 5 * t, 0) : std::min(5 * t, 100);
  SetScreenTintPercent(level, level, level);
  // Completion is an exact match, so t must advance by one per call. Darkening reaches 70 at t 6;
  // a caller that carried on past it would go down to 0 without seeing 1 again.
  return level == (direction == 0 ? 70 : 100) ? 1 : 0;
}

void RunTargetedTechniqueEffect() {
  if (!TechniqueState.data) return;
  const auto f = static_cast<int32_t>(TechniqueState.step_frames);
  // Compared before the increment, and Start zeroes the counter after it, so the sound plays once,
  // on the eleventh call after Start if the technique lasts that long.
  if (TechniqueSoundCounter == kSoundTick)
    if (const char* sound = TargetedTechniqueSound(Id())) PlaySoundEffect(sound);
  ++TechniqueSoundCounter;
  switch (TechniqueState.step) {
    case kStepStart: Start(); break;
    case kStepDarken:
      if (FadeTechniqueScreen(f, 0)) RequestTechniqueStep(kStepResolve);
      break;
    case kStepResolve: Resolve(); break;
    case kStepBrighten:
      // The offset of 12 starts brightening at 60 percent, and 100 is reached when f is 8.
      if (FadeTechniqueScreen(f + 12, 1)) RequestTechniqueStep(kStepEnd);
      break;
    case kStepEnd: End(); break;
    case kStepSteal: Steal(f); break;
    default: break;
  }
}
