// The battle's numbers and icons and its resources (least version until battle numbers are
// built: nothing is loaded or drawn).
#pragma once

#include <cstdint>

namespace platform {
struct Surface;
}

void LoadBattleResources();
void DrawBattleNumber(platform::Surface* surface, int32_t x, int32_t y, int32_t kind,
                      uint32_t value);
void FreeBattleResources();
void DrawHitPopups(platform::Surface* surface);
