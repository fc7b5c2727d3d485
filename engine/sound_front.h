// Music, sound effects and voices by the game's numbers and names, with volume fades.
#pragma once

#include <array>
#include <cstdint>

#include "engine/sound_channels.h"

struct VolumeFade {
  int16_t Current = 0;
  int16_t Target = 0;
  int16_t TicksLeft = 0;
};

extern int16_t CurrentBgm;
extern int16_t FieldBgm;
extern VolumeFade BgmFade;
extern std::array<VolumeFade, kSoundChannelCount> ChannelFades;

void PlayBgm(uint32_t number, uint32_t loop, int32_t volume, uint32_t mode);
void StopBgm();
void FadeBgm(uint16_t volume, uint16_t ticks);
int32_t GetBgmFadeFrames();
int32_t PlaySoundOnChannel(int32_t channel, const char* name, uint32_t loop);
int32_t PlaySoundEffect(const char* name);
void PlayVoiceFile(int32_t channel, const char* folder, const char* name);
void ReleaseSoundChannel(int32_t channel);
int32_t IsSoundChannelBusy(int32_t channel);
void FadeSoundChannel(int32_t channel, uint16_t volume, uint16_t ticks);
int32_t GetSoundFadeFrames(int32_t channel);
void StepVolumeFades();

// Back to the start-up values (no music current, no fades); InitSound's caller and tests.
void ResetSoundFrontEnd();
