#pragma once

#include <cstdint>

#include "engine/display.h"

int32_t InitSound(WindowHandle window);
void ShutdownSound();
int32_t CreateMusicWindow(WindowHandle owner, int32_t mode);
void DestroyMusicWindow();
void StopMusicStream();
void CloseMusicStream();
