// The party technique's state machine: the one running technique, its phases from the start
// through target choice and effect to the finish, the per-tick driver and the dispatch to the
// effect handlers, and the shared sprite set of the target cursor and markers.
#pragma once

#include <array>
#include <cstdint>

#include "engine/pad_state.h"

namespace platform {
struct Surface;
}
struct TechniqueDataRecord;

enum TechniquePhase : int32_t {
  kTechniqueNone = 0,
  kTechniqueStarting = 1,
  kTechniqueChooseSquare = 3,
  kTechniqueChooseSquareAbility = 4,
  kTechniqueChooseMember = 5,
  kTechniqueChooseMemberAbility = 6,
  kTechniqueRunning = 13,
  kTechniqueCancelled = 14,
  kTechniqueWaitHits = 15,
  kTechniqueDone = 16,
};

constexpr int32_t kTechniqueHitSlots = 32;
struct TechniqueHitSlot {
  uint8_t source = 255;  // 0 chosen directly or the actor, 1 found by an area scan
  int32_t unit = -1;     // monster index, or field slot for techniques aimed at the party
};
struct TechniqueHitList {
  int32_t count = 0;
  std::array<TechniqueHitSlot, kTechniqueHitSlots> slot{};
};

struct TechniqueStateRecord {
  int32_t phase = kTechniqueNone;
  int32_t id = 0;
  const TechniqueDataRecord* data = nullptr;
  int32_t actor = 0;  // member id 0-7
  std::array<int32_t, 3> work{};
  int32_t pose = -1;  // animation shown in action states 21 and 24, -1 the facing
  TechniqueHitList hits;
  int32_t finish_step = 0;
  uint32_t frames = 0;  // ticks since the start
  int32_t shift_x = 0, shift_y = 0;  // map cells from the actor's square to the target square
  int32_t marker_x = 0, marker_y = 0;
  // The handlers' step: a request is taken at the start of the next tick.
  int32_t step = -1;
  uint32_t step_frames = 0;
  int32_t step_request = 0;
  int32_t requested_step = 0;
};
extern TechniqueStateRecord TechniqueState;
// 1 while a member-choice prompt (or an ability's close-up stage) is shown.
extern uint32_t TechniquePromptFlag;
// Reset when an effect begins, counted up by the handlers.
extern int32_t TechniqueSoundCounter;

// Sprite use: the actor's technique set is field slot x 2 + 1, the shared set 33, the cursor and
// marker set 241 ("grp003.msa": animation 0 the marker square, 1 the cursor).
constexpr int32_t kTechniqueSharedSet = 33;
constexpr int32_t kTechniqueCommonSet = 241;
constexpr int32_t kTechniqueCursorInstance = 578;
constexpr int32_t kTechniqueMarkerFirst = 579;
constexpr int32_t kTechniqueActorCell = 3200;
constexpr int32_t kTechniqueSharedCell = 3712;
constexpr int32_t kTechniqueCommonCell = 5304;
constexpr int32_t TechniqueActorSet(int32_t field_slot) { return field_slot * 2 + 1; }

// The record's fields as the techniques read them: the target range (also the strike count) and
// the area radius, both in grid squares.
int32_t TechniqueTargetRange(const TechniqueDataRecord& t);
int32_t TechniqueAreaRadius(const TechniqueDataRecord& t);
// The actor's field slot, -1 when it is not on the field.
int32_t TechniqueActorFieldSlot();

// Loads "grp003.msa" into set 241, or frees it; both leave no technique and the fades off.
void LoadTechniqueCommonAnime();
void FreeTechniqueCommonAnime();
// 1 when the member (0-7) may use the technique now: the record is in use, its weapon's kind is
// in the technique's weapon mask (a kind outside the mask's sixteen bits never is), its MP
// covers the cost and condition 205 is not set.
int32_t CanUseTechnique(int32_t member, int32_t id);
// 1 started, 0 refused (a technique running, or CanUseTechnique failing).
int32_t StartTechnique(int32_t member, int32_t id);
// Sprite cells loaded into the actor's set and the shared set (0 when the slot is empty).
int32_t LoadTechniqueAnime(int32_t field_slot, int32_t id);
// 1 and nothing else: the party-command input's technique mode.
int32_t HandleTechniqueInput(PadState level, PadState pressed);
// One tick; 0, or FinishTechnique's result on a tick of a cancelled technique.
int32_t UpdateTechnique();
// One effect-handler tick of the running technique.
void RunTechniqueEffect();
// One sub-step of the finish in phases 14 and 16: 0 while finishing, 1 a done technique has
// ended, 2 a cancelled one; 0 and nothing done in any other phase.
int32_t FinishTechnique();
// Ends any technique at once, whatever its phase.
void AbortTechnique();

int32_t GetTechniquePhase();
int32_t GetTechniqueId();
// The pose field.
int32_t GetTechniqueTarget();
int32_t GetTechniquePrompt();
// Puts a technique id and phase in place without running anything (the damage formula's
// tests scale by the running technique).
void SetRunningTechnique(int32_t id, int32_t phase);
// 1 when instance i has finished its animation or does not exist at all, so that no wait hangs
// on an instance that was never made or was freed.
int32_t IsTechniqueAnimeDone(int32_t instance);
