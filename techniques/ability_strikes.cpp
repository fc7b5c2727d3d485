#include "techniques/ability_strikes.h"

#include "core/debug_messages.h"
#include "techniques/technique_machine.h"

// Until these scenes exist the ability ends at once, so the turn goes on.
int32_t RunAbilityStrikeScene() {
  DebugMessage("ability %d: no strike scene", TechniqueState.id);
  TechniqueState.phase = kTechniqueDone;
  TechniqueState.finish_step = 0;
  return 0;
}
