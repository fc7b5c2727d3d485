// Loads arbitrary bytes as a script file and steps it a few thousand ticks: nothing may crash,
// read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <iterator>
#include <span>
#include <vector>

#include "modes/mode_links.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "world/event_host.h"
#include "world/game_commands.h"
#include "world/game_variables.h"
#include "world/message_commands.h"
#include "world/script_vm.h"
#include "world/unit_registry.h"

// A tick of the game may run a million instructions; under the sanitizers two such ticks take
// seconds. A bound of 10000 units still holds every loop the machine can make (a loading
// command alone is past it and still runs once a tick), and keeps each input to milliseconds.
constexpr uint32_t kFuzzTickWork = 10000;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    platform::BackendOptions options;
    options.kind = platform::BackendKind::Headless;
    platform::SelectBackend(options);
    LinkSubsystems();
    SetScriptTickWork(kFuzzTickWork);
    return true;
  }();
  (void)started;
  ResetEventRuntime();
  ResetEventHost();
  ResetGameCommandCounters();
  ClearGameVariables();
  // The first byte chooses the block.
  uint8_t block = size > 0 ? data[0] : 0;
  std::span<const uint8_t> file(data, size);
  // Bytes without the file head are taken as code behind a head whose block 0 starts at their
  // first byte, so that the machine itself is explored without a corpus of whole files.
  std::vector<uint8_t> wrapped;
  if (size < 4 || data[0] != 0x45 || data[1] != 0 || data[2] != 0x56 || data[3] != 0) {
    wrapped.assign(kScriptHeadSize, 0);
    const uint32_t total = static_cast<uint32_t>(kScriptHeadSize + size);
    const uint8_t head[] = {0x45, 0, 0x56, 0, static_cast<uint8_t>(total),
                            static_cast<uint8_t>(total >> 8), static_cast<uint8_t>(total >> 16),
                            static_cast<uint8_t>(total >> 24), 1};
    std::copy(std::begin(head), std::end(head), wrapped.begin());
    wrapped.insert(wrapped.end(), data, data + size);
    file = wrapped;
    block = 0;
  }
  if (!LoadScriptBytes(file, &EventContext)) return 0;
  if (!StartScriptBlock(&EventContext, block)) {
    for (int n = 0; n < kScriptBlockCount && !StartScriptBlock(&EventContext, n); ++n) {
    }
  }
  // The whole input gets the work of a few ticks: a loop without a wait spends it in two, one
  // that loads or makes a picture and waits for the next tick on each turn in a few turns (each
  // a millisecond under the sanitizers), one that only waits in up to 3000 ticks.
  const uint64_t limit = ScriptWorkCount() + 4 * uint64_t{kFuzzTickWork};
  uint32_t last_pc = 0, still = 0;
  for (int tick = 0; tick < 3000 && ScriptWorkCount() < limit; ++tick) {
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
