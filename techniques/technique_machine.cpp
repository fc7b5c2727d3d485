#include "techniques/technique_machine.h"

#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"

namespace {
// The shared technique set: the block mark (0) and the target cursor (1) of the spells and
// techniques.
constexpr int32_t kTechniqueCommonSlot = 241;
constexpr int32_t kTechniqueCommonFirstCell = 5304;
}  // namespace

void LoadTechniqueCommonAnime() {
  SPR_FreeAnime(kTechniqueCommonSlot, 1);
  SPR_LoadAnime("grpdata.pac", "grp003.msa", kTechniqueCommonSlot, kTechniqueCommonFirstCell);
}
void FreeTechniqueCommonAnime() { SPR_FreeAnime(kTechniqueCommonSlot, 1); }

int32_t HandleTechniqueInput(PadState, PadState) { return 1; }
void UpdateTechnique() {}
int32_t FinishTechnique() { return 1; }
void AbortTechnique() {}
int32_t GetTechniqueTarget() { return -1; }
void DrawTechniqueOverlay(platform::Surface*) {}
void CaptureScreenEffect(platform::Surface*) {}
int32_t GetTechniquePrompt() { return 0; }

namespace {
int32_t g_technique_phase = 0;
int32_t g_technique_id = 0;
}  // namespace

int32_t GetTechniquePhase() { return g_technique_phase; }
int32_t GetTechniqueId() { return g_technique_id; }
void SetRunningTechnique(int32_t id, int32_t phase) {
  g_technique_id = id;
  g_technique_phase = phase;
}
