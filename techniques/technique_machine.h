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

// The running party technique (least version until the techniques are built: none ever runs).
int32_t GetTechniquePhase();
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
