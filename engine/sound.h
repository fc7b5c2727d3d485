#pragma once

#include <cstdint>

#include "engine/display.h"

int32_t InitSound(WindowHandle window);
void ShutdownSound();
int32_t CreateMusicWindow(WindowHandle owner, int32_t mode);
void DestroyMusicWindow();
void StopMusicStream();
void CloseMusicStream();

// The music of the sound front end: number in mode 0, remembered as the field music in mode 1,
// the remembered field music in mode 2. Filled in when sound is built.
void PlayBgm(uint32_t number, uint32_t loop, int32_t volume, uint32_t mode);
void StopBgm();
