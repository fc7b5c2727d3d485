// What the engine and the world call of magic and techniques.
#pragma once

void InitMagic();
void FreeMagicArt();
void LoadTechniqueCommonAnime();
void FreeTechniqueCommonAnime();

#include <cstdint>

// The screen tint of effects: base colours captured from the map tint and the sprites'
// brightness, applied as percentages of them (the least the map engine needs until the
// effect scripts are built).
void CaptureScreenTint();
void SetScreenTintPercent(int32_t r, int32_t g, int32_t b);
void ApplyScreenTint();
// The magic target cursor's overlay pieces (count in and out); nothing outside a cast.
void AddMagicCursorOverlays(uint32_t* count);
