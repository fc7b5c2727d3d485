// The battle's numbers and icons and its resources (least version until battle numbers are
// built: nothing is loaded or drawn).
#pragma once

#include <cstdint>

namespace platform {
struct Surface;
}

void LoadBattleResources();
void FreeBattleResources();
// A hit spark at a screen point (least version: nothing is shown).
void ShowHitSpark(int32_t index, int32_t x, int32_t y, int32_t kind, int32_t style);
void DrawBattleNumber(platform::Surface* surface, int32_t x, int32_t y, int32_t kind,
                      uint32_t value);
void DrawHitPopups(platform::Surface* surface);
