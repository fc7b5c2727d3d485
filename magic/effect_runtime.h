// The effects' runtime: the screen tint of effects (least version until the effect sprites and
// ray lines are built: only the tint).
#pragma once

#include <cstdint>

// The screen tint of effects: base colours captured from the map tint and the sprites'
// brightness, applied as percentages of them.
void CaptureScreenTint();
void SetScreenTintPercent(int32_t r, int32_t g, int32_t b);
// Puts the captured map tint and sprite brightness back as they were.
void RestoreScreenTint();
void ApplyScreenTint();
void GetScreenTintPercent(int32_t* r, int32_t* g, int32_t* b);
