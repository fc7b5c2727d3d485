/*
 * Do-nothing sound entry points: nothing is opened or played, and both results are 0.
 */
#include "engine/sound.h"

int32_t InitSound(WindowHandle) { return 0; }
void ShutdownSound() {}
int32_t CreateMusicWindow(WindowHandle, int32_t) { return 0; }
void DestroyMusicWindow() {}
void StopMusicStream() {}
void CloseMusicStream() {}

void PlayBgm(uint32_t, uint32_t, int32_t, uint32_t) {}
void StopBgm() {}
