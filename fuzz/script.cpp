// Loads arbitrary bytes as a script file and steps it a few thousand ticks: nothing may crash,
// read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/backend.h"
#include "platform/clock.h"
#include "world/event_host.h"
#include "world/event_operations.h"
#include "world/game_commands.h"
#include "world/game_variables.h"
#include "world/script_vm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    platform::BackendOptions options;
    options.kind = platform::BackendKind::Headless;
    platform::SelectBackend(options);
    return true;
  }();
  (void)started;
  ResetEventOperations();
  ResetEventHost();
  ResetGameCommandCounters();
  ClearGameVariables();
  // The first bytes choose the block and make every waiting operation busy for a while, so
  // that both sides of each wait are taken.
  uint8_t block = size > 0 ? data[0] : 0;
  for (const char* name : {"WaitUnitMove", "IsMessageWaiting", "ChoiceInput", "RunFacilityCmd",
                           "AskYesNo", "RunFieldBattle"})
    SetEventOperationBusy(name, size > 1 ? data[1] % 4 : 0);
  std::span<const uint8_t> file(data, size);
  if (!LoadScriptBytes(file, &EventContext)) return 0;
  if (!StartScriptBlock(&EventContext, block)) {
    for (int n = 0; n < kScriptBlockCount && !StartScriptBlock(&EventContext, n); ++n) {
    }
  }
  // A loop without a wait runs its whole budget every tick; a few such ticks are enough.
  const uint64_t limit = ScriptInstructionCount() + 2 * uint64_t{kScriptInstructionsPerTick};
  uint32_t last_pc = 0, still = 0;
  for (int tick = 0; tick < 3000 && ScriptInstructionCount() < limit; ++tick) {
    int32_t state = StepEventScript();
    // A script stalled on one instruction shows nothing new after a while.
    still = EventContext.ProgramCounter == last_pc ? still + 1 : 0;
    last_pc = EventContext.ProgramCounter;
    if (still > 300) break;
    UpdateUnitMovement(state);
    platform::AdvanceVirtualTime(33);
    if (state == kScriptIdle && EventContext.State == kScriptIdle) break;
    // A script that chained to a file of its own stays loaded; start it again.
    if (EventContext.State == kScriptLoaded) StartScriptBlock(&EventContext, 0);
  }
  return 0;
}
