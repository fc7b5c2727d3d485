// Developer diagnostics; silent unless VOSTRIM_DEBUG=1. The caller always goes on.
#pragma once

void DebugMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
