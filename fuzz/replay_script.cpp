// Fuzz target: replay files for vostrim-run, read line by line and then played for a moment
// of virtual time on the headless clock (without their shot lines, which would write files
// the input names), the checks reading the game's state as they come due.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/events.h"
#include "platform/headless.h"
#include "tools/lib/replay_script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::BackendOptions options;
  options.kind = platform::BackendKind::Headless;
  platform::SelectBackend(options);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ReplayScript script;
  std::string error;
  if (!ParseReplayText(text, "fuzz", &script, &error)) return 0;
  std::erase_if(script.steps,
                [](const ReplayStep& step) { return step.kind == ReplayStepKind::kShot; });
  platform::ResetHeadless();
  StartReplay(script);
  platform::Event event{};
  for (int ms = 0; ms < 300; ++ms) {
    platform::IdlePass();
    while (platform::PollEvent(event)) {
    }
  }
  FinishReplay();
  return 0;
}
