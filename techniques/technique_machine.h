// The party technique's state machine and its shared sprite set (least version until the party
// techniques are built: nothing is loaded).
#pragma once

#include <cstdint>

#include "engine/pad_state.h"

namespace platform {
struct Surface;
}

void LoadTechniqueCommonAnime();
void FreeTechniqueCommonAnime();
int32_t HandleTechniqueInput(PadState level, PadState pressed);
void UpdateTechnique();
// One tick of the finishing phases; 1 or 2 when done.
int32_t FinishTechnique();
void AbortTechnique();
// The unit the running technique aims at, -1 none.
int32_t GetTechniqueTarget();
void DrawTechniqueOverlay(platform::Surface* surface);
void CaptureScreenEffect(platform::Surface* surface);
// Not 0 while a technique target prompt is shown (never, until the techniques are built).
int32_t GetTechniquePrompt();

// The running party technique (least version until the techniques are built: only what starting
// one records). The phase is 0 when none runs; the id is that of the technique started last.
int32_t GetTechniquePhase();
int32_t GetTechniqueId();
void SetRunningTechnique(int32_t id, int32_t phase);

// 1 when the member (0-7) may use the technique now: the record is in use, its weapon's kind is
// in the technique's weapon mask, its MP covers the cost and condition 205 is not set.
int32_t CanUseTechnique(int32_t member, int32_t id);
// 1 started, 0 refused (a technique running, or CanUseTechnique failing). Least version until the
// technique machine is built: the technique is recorded as running, its MP paid and the turn
// handed to the attack phase; the next FinishTechnique ends it.
int32_t StartTechnique(int32_t member, int32_t id);
