/*
 * Formats printf-style diagnostics for the platform's debug output; both public entry points only
 * gather their variable arguments and hand them to one shared formatter.
 */
#include "core/debug_messages.h"

#include <cstdarg>
#include <cstdio>

#include "core/state_registry.h"
#include "platform/debug.h"

namespace {

void DebugFormatted(const char* format, va_list args) {
  if (!platform::DebugEnabled()) return;
  char text[1024];
  // Bounded by the buffer: longer text is cut to 1023 characters and a NUL.
  std::vsnprintf(text, sizeof text, format, args);
  platform::DebugOutput(text);
}

}  // namespace

void DebugMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  DebugFormatted(format, args);
  va_end(args);
}

void DebugPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  DebugFormatted(format, args);
  va_end(args);
}
uint32_t DebugOverlayFlag = 0;
[[maybe_unused]] const bool kStateListed = ListProgramState(DebugOverlayFlag);
