#include "techniques/instant_kill_abilities.h"

#include "core/debug_messages.h"
#include "techniques/ability_toolkit.h"
#include "techniques/technique_machine.h"

// Until these scenes exist the ability leaves the stage and ends, so the turn goes on.
void RunInstantKillAbility(int32_t step, int32_t, int32_t, int32_t, int32_t) {
  DebugMessage("ability %d: no instant-kill scene (step %d)", TechniqueState.id, step);
  SetAbilityStage(0, 0);
  ShowMapAnimSprites(1);
  TechniqueState.phase = kTechniqueDone;
  TechniqueState.finish_step = 0;
}
