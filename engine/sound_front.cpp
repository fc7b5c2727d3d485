#include "engine/sound_front.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/debug_messages.h"
#include "core/game_files.h"
#include "core/settings.h"
#include "core/state_registry.h"
#include "engine/music_stream.h"

int16_t CurrentBgm = -1;
int16_t FieldBgm = -1;
VolumeFade BgmFade;
std::array<VolumeFade, kSoundChannelCount> ChannelFades;
[[maybe_unused]] const bool kStateListed =
    ListGameState(BgmFade, ChannelFades, CurrentBgm, FieldBgm);

namespace {

bool ValidChannel(int32_t channel) { return channel >= 0 && channel < kSoundChannelCount; }

VolumeFade& FadeOf(int32_t channel) { return ChannelFades[static_cast<size_t>(channel)]; }

// Channel volumes take the music's range, so a fade target above 255 is simply full volume.
void ApplyChannelVolume(int32_t channel, int32_t volume) {
  SetSoundChannelVolume(channel, VolumeToAttenuation(std::clamp(volume, 0, 255)));
}

// A channel started at full volume with no fade pending.
void StartedAtFullVolume(int32_t channel) {
  ApplyChannelVolume(channel, 255);
  FadeOf(channel) = VolumeFade{255, 255, 0};
}

void StepFade(VolumeFade& f, bool& changed) {
  changed = false;
  if (f.Current != f.Target) {
    if (f.TicksLeft > 0) {
      f.Current = static_cast<int16_t>(f.Current + (f.Target - f.Current) / f.TicksLeft);
      --f.TicksLeft;
    } else {
      f.Current = f.Target;
    }
    changed = true;
  }
  if (f.Current == f.Target) f.TicksLeft = 0;
}

}  // namespace

void ResetSoundFrontEnd() {
  CurrentBgm = -1;
  FieldBgm = -1;
  BgmFade = VolumeFade{};
  ChannelFades.fill(VolumeFade{});
}

void PlayBgm(uint32_t number, uint32_t loop, int32_t volume, uint32_t mode) {
  if (mode == 1) FieldBgm = static_cast<int16_t>(number);
  if (mode == 2) {
    number = static_cast<uint32_t>(static_cast<int32_t>(FieldBgm));
    if (CurrentBgm == -1) return;
  }
  if (static_cast<int32_t>(CurrentBgm) == static_cast<int32_t>(number) ||
      GameSettings.MusicSwitch == 0)
    return;
  CurrentBgm = static_cast<int16_t>(number);
  char path[32];
  std::snprintf(path, sizeof path, "BGM\\BGM%02d.wav", static_cast<int32_t>(number));
  OpenMusicStream(path);
  PlayMusicStream(loop);
  SetMusicVolume(volume);
  BgmFade.Current = static_cast<int16_t>(volume);
  BgmFade.Target = static_cast<int16_t>(volume);
  BgmFade.TicksLeft = 0;
}

void StopBgm() {
  CurrentBgm = -1;
  StopMusicStream();
  CloseMusicStream();
}

void FadeBgm(uint16_t volume, uint16_t ticks) {
  BgmFade.Target = static_cast<int16_t>(volume);
  BgmFade.TicksLeft = static_cast<int16_t>(ticks);
}

int32_t GetBgmFadeFrames() { return BgmFade.TicksLeft; }

int32_t PlaySoundOnChannel(int32_t channel, const char* name, uint32_t loop) {
  if (!ValidChannel(channel)) {
    DebugPrint("PlaySoundOnChannel: channel %d is not a sound channel\n", channel);
    return channel;
  }
  // Effect names come from scripts and effect tables: a plain base name only. Any other name
  // is a sound that is not there, which empties the channel like every failed load.
  if (!name || !platform::IsPlainFileName(name)) {
    DebugPrint("PlaySoundOnChannel: refused sound name\n");
    FreeSoundChannel(channel);
  } else {
    std::string path = std::string("WAV\\") + name + ".wav";
    LoadAndPlaySoundChannel(channel, path.c_str(), loop);
  }
  // Whether or not the load worked, the channel's fade starts over at full volume.
  StartedAtFullVolume(channel);
  return channel;
}

int32_t PlaySoundEffect(const char* name) {
  int32_t channel = 0;
  for (int32_t i = 0; i < kSoundChannelCount; ++i) {
    if (IsSoundChannelBusy(i) == 0) {
      channel = i;
      break;
    }
  }
  return PlaySoundOnChannel(channel, name, 0);
}

void PlayVoiceFile(int32_t channel, const char* folder, const char* name) {
  if (GameSettings.VoiceSwitch == 0) return;
  if (!ValidChannel(channel) || !folder || !name) return;
  // The search refuses anything but plain names for both parts.
  const char* path = FindFileOnCdrom(folder, name, ".wav");
  if (!path) return;
  // The channel loader takes a found file by its absolute path (a relative one would be read
  // as a name inside the data folder), and the data folder may have been given as relative.
  std::error_code ec;
  std::string found = std::filesystem::absolute(path, ec).string();
  if (ec) return;
  LoadAndPlaySoundChannel(channel, found.c_str(), 0);
  StartedAtFullVolume(channel);
}

void ReleaseSoundChannel(int32_t channel) {
  StopSoundChannel(channel);
  FreeSoundChannel(channel);
}

int32_t IsSoundChannelBusy(int32_t channel) { return IsSoundChannelPlaying(channel); }

void FadeSoundChannel(int32_t channel, uint16_t volume, uint16_t ticks) {
  if (!ValidChannel(channel)) return;
  FadeOf(channel).Target = static_cast<int16_t>(volume);
  FadeOf(channel).TicksLeft = static_cast<int16_t>(ticks);
}

int32_t GetSoundFadeFrames(int32_t channel) {
  if (!ValidChannel(channel)) return 0;
  return FadeOf(channel).TicksLeft;
}

void StepVolumeFades() {
  bool changed = false;
  StepFade(BgmFade, changed);
  if (changed) SetMusicVolume(BgmFade.Current);
  for (int32_t i = 0; i < kSoundChannelCount; ++i) {
    StepFade(FadeOf(i), changed);
    if (changed) ApplyChannelVolume(i, FadeOf(i).Current);
  }
}
