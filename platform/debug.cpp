/*
 * Writes each message as one newline-terminated line, or does nothing when the channel is off.
 */
#include "platform/debug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

bool DebugEnabled() {
  // The environment is read on the first call only; later changes have no effect.
  static const bool enabled = [] {
    const char* v = std::getenv("VOSTRIM_DEBUG");
    return v && std::strcmp(v, "1") == 0;
  }();
  return enabled;
}

void DebugOutput(std::string_view text, TextEncoding encoding) {
  if (!DebugEnabled()) return;
  std::string line = ToUtf8(text, encoding);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace platform
