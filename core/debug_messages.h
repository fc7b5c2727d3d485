// Developer diagnostics; silent unless VOSTRIM_DEBUG=1. The caller always goes on.
#pragma once

#include <cstdint>

void DebugMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 1 while the debug overlay is switched on (a typed word toggles it).
extern uint32_t DebugOverlayFlag;
