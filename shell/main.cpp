// The game on the desktop (or headless when VOSTRIM_HEADLESS=1).
#include "platform/backend.h"
#include "shell/program.h"

int main() {
  platform::SelectBackend(platform::BackendFromEnvironment());
  int code = GameMain();
  platform::ShutdownBackend();
  return code;
}
