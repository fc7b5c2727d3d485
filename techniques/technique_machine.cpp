#include "techniques/technique_machine.h"

void LoadTechniqueCommonAnime() {}
void FreeTechniqueCommonAnime() {}

int32_t GetTechniquePhase() { return 0; }
int32_t HandleTechniqueInput(PadState, PadState) { return 1; }
void UpdateTechnique() {}
int32_t FinishTechnique() { return 1; }
void AbortTechnique() {}
int32_t GetTechniqueTarget() { return -1; }
void DrawTechniqueOverlay(platform::Surface*) {}
void CaptureScreenEffect(platform::Surface*) {}
int32_t GetTechniquePrompt() { return 0; }
