// The bodies of the script commands for music, sound effects and voices.
#pragma once

#include <cstdint>

void PlayBgmCmd(int32_t number, int32_t loop);
void StopBgmCmd();
void FadeBgmCmd(int32_t volume, int32_t frames);
int32_t GetBgmFadeFramesCmd();
// 1 to wait (the message window is still opening), 0 to go on.
int32_t PlayVoiceCmd(const char* name);
void ReleaseSoundChannel0Cmd();
int32_t PlaySoundOnChannelCmd(int32_t channel, const char* name, int32_t loop);
void ReleaseSoundChannelCmd(int32_t channel);
void ReleaseAllSoundChannels();
// Frames above 255 fade over 255.
void FadeSoundChannelCmd(int32_t channel, int32_t volume, int32_t frames);
int32_t GetSoundFadeFramesCmd(int32_t channel);
void StepVolumeFadesCmd();
