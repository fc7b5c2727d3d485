/*
 * Passes script operands on to the engine's sound calls, narrowing them to the widths those calls
 * take. No playback state is kept here. Playing or releasing a channel chosen by the script, and
 * releasing them all, is reported to the observer before the engine is called.
 */
#include "world/sound_commands.h"

#include <algorithm>
#include <cstdio>

#include "core/game_observer.h"
#include "engine/input.h"
#include "engine/sound_front.h"
#include "world/message_window.h"

// ---- Music -----------------------------------------------------------------------------------

void PlayBgmCmd(int32_t number, int32_t loop) {
  // Mode 1: remembered as the field's music.
  PlayBgm(static_cast<uint32_t>(number), static_cast<uint32_t>(loop), 240, 1);
}

void StopBgmCmd() {
  StopBgm();
}

void FadeBgmCmd(int32_t volume, int32_t frames) {
  FadeBgm(static_cast<uint16_t>(volume), static_cast<uint16_t>(frames));
}

int32_t GetBgmFadeFramesCmd() { return GetBgmFadeFrames(); }

int32_t PlayVoiceCmd(const char* name) {
  // The player holding cancel skips the voice.
  if (PadLevel.button[1] || MouseState.right.held) return 0;
  // Tested after the cancel check, so holding cancel also ends the wait for the window.
  if (!IsMessageWindowOpen()) return 1;
  char file[300];
  std::snprintf(file, sizeof file, "vo%s", name ? name : "");
  PlayVoiceFile(0, "cv", file);
  return 0;
}

void ReleaseSoundChannel0Cmd() {
  ReleaseSoundChannel(0);
}

int32_t PlaySoundOnChannelCmd(int32_t channel, const char* name, int32_t loop) {
  NotifyObserver(__func__, {channel, loop}, name);
  return PlaySoundOnChannel(channel, name, static_cast<uint32_t>(loop));
}

void ReleaseSoundChannelCmd(int32_t channel) {
  NotifyObserver(__func__, {channel});
  ReleaseSoundChannel(channel);
}

void ReleaseAllSoundChannels() {
  NotifyObserver(__func__, {});
  // Calls the engine directly, so the observer sees one event, not one for each channel.
  for (int32_t channel = 0; channel < kSoundChannelCount; ++channel) ReleaseSoundChannel(channel);
}

void FadeSoundChannelCmd(int32_t channel, int32_t volume, int32_t frames) {
  // Capped before the cast: 65536 would otherwise narrow to 0, here it becomes 255.
  frames = std::min(frames, 255);
  FadeSoundChannel(channel, static_cast<uint16_t>(volume), static_cast<uint16_t>(frames));
}

int32_t GetSoundFadeFramesCmd(int32_t channel) { return GetSoundFadeFrames(channel); }

void StepVolumeFadesCmd() { StepVolumeFades(); }
