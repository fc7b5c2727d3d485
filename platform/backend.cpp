/*
 * Keeps one copy of the chosen options for platform code to consult. Until SelectBackend stores
 * others, the defaults stand, so the backend is SDL.
 */
#include "platform/backend.h"

#include <cstdlib>
#include <cstring>

#include "platform/audio.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_backend.h"

namespace platform {
namespace {
BackendOptions g_options;
}

void SelectBackend(const BackendOptions& options) {
  g_options = options;
  if (options.kind == BackendKind::Headless) headless::Start(options);
}

const BackendOptions& CurrentBackend() { return g_options; }

BackendOptions BackendFromEnvironment() {
  BackendOptions options;
  const char* headless_env = std::getenv("VOSTRIM_HEADLESS");
  // Unset or any value but exactly "1" leaves the default, SDL.
  if (headless_env && std::strcmp(headless_env, "1") == 0) options.kind = BackendKind::Headless;
  return options;
}

void ShutdownBackend() {
  CloseAudioDevice();
  if (g_options.kind == BackendKind::Sdl) sdl::Shutdown();
}

}  // namespace platform
