// The bodies of the script commands that change the whole screen: the shake, the field's tint
// fade and palette level, the weather (0 stops it, 1-3 start kinds 2, 1, 3) and the life bar.
#pragma once

#include <cstdint>

void ShakeScreenCmd(int32_t mode, int32_t wave, int32_t speed, int32_t percent);
void StartFieldTintFadeCmd(int32_t r, int32_t g, int32_t b, int32_t frames, int32_t flag);
int32_t IsFieldTintFadingCmd();
void SetFieldPaletteLevelCmd(int32_t level);
void SetLifeBarVisibleCmd(int32_t flag);
void SetFieldEffect(int32_t n);
