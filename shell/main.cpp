// The game on the desktop (or headless when VOSTRIM_HEADLESS=1).
//   vostrim [--headless-ms N] [--debug-start FILE]
// The game itself reads no options; --headless-ms runs it without a window on the virtual
// clock and closes it at N ms, so a build can be started and checked where no display is;
// --debug-start starts as the debug start dialog does with that kx00.dbg, without the dialog
// (straight onto a field map, say, to measure the game there).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/headless.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"

namespace {

constexpr const char* kUsage =
    "usage: vostrim [--headless-ms N] [--debug-start FILE]\n"
    "  Starts the game on the data in the current folder (or VOSTRIM_DATA).\n"
    "  --headless-ms N  run without a window and close the game at N ms of virtual time\n"
    "  --debug-start FILE  start as the debug start dialog does with FILE (a kx00.dbg)\n"
    "  --help           print this and exit\n"
    "  VOSTRIM_HEADLESS=1 runs headless with no input; VOSTRIM_DEBUG=1 prints the developer\n"
    "  messages; VOSTRIM_WINDOWED=1 (or SHIFT held) opens the debug start dialog.\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "vostrim: %s\n%s", why.c_str(), kUsage);
  return 2;
}

bool ParseMs(const char* text, uint32_t* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  long long value = std::strtoll(text, &end, 10);
  // Times are compared by signed difference on the 32-bit clock: keep them below 2^31 ms.
  if (*end != 0 || value < 0 || value > INT32_MAX) return false;
  *out = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  platform::BackendOptions options = platform::BackendFromEnvironment();
  bool close_at_given = false;
  uint32_t close_at = 0;
  const char* debug_start = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--headless-ms") {
      if (!ParseMs(i + 1 < argc ? argv[++i] : nullptr, &close_at))
        return Usage("--headless-ms needs a number of milliseconds");
      close_at_given = true;
      continue;
    }
    if (arg == "--debug-start") {
      debug_start = i + 1 < argc ? argv[++i] : nullptr;
      if (!debug_start) return Usage("--debug-start needs a kx00.dbg file");
      continue;
    }
    return Usage("unknown option " + std::string(arg));
  }
  if (debug_start && !RequestDebugStartFile(debug_start)) {
    std::fprintf(stderr, "vostrim: %s is no %zu-byte debug start file\n", debug_start,
                 kDebugStartSettingsBytes);
    return 2;
  }
  if (close_at_given) options.kind = platform::BackendKind::Headless;
  platform::SelectBackend(options);
  if (close_at_given) platform::ScheduleCloseAt(close_at);
  int code = GameMain();
  platform::ShutdownBackend();
  return code;
}
