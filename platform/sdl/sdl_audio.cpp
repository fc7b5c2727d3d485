#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstdio>

#include "platform/audio.h"

namespace platform::sdl {
namespace {

SDL_AudioDeviceID g_device = 0;
bool g_subsystem = false;
uint32_t g_rate = 44100;

void Callback(void*, Uint8* stream, int len) {
  uint32_t frames = static_cast<uint32_t>(len) / 4;
  MixAudio(reinterpret_cast<int16_t*>(stream), frames, g_rate);
}

}  // namespace

bool OpenAudio(uint32_t* rate) {
  if (g_device) {
    *rate = g_rate;
    return true;
  }
  if (!g_subsystem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "vostrim: no sound: %s\n", SDL_GetError());
      return false;
    }
    g_subsystem = true;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  SDL_AudioSpec have{};
  // The mixer resamples each buffer to whatever rate the device takes.
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!g_device) {
    std::fprintf(stderr, "vostrim: no sound: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_subsystem = false;
    return false;
  }
  g_rate = static_cast<uint32_t>(have.freq);
  *rate = g_rate;
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void CloseAudio() {
  if (g_device) SDL_CloseAudioDevice(g_device);
  g_device = 0;
  if (g_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_subsystem = false;
}

}  // namespace platform::sdl
