/*
 * Plays the mixer's output through SDL. OpenAudio starts the audio subsystem and one 16-bit stereo
 * device, SDL then calls Callback from its audio thread whenever it needs samples, and CloseAudio
 * undoes both steps. The globals record how far opening got, so a second open just returns the
 * rate, and a failed one can be tried again.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/audio.h"
#include "platform/debug.h"

namespace platform::sdl {
namespace {

SDL_AudioDeviceID g_device = 0;
bool g_subsystem = false;
uint32_t g_rate = 44100;

void Callback(void*, Uint8* stream, int len) {
  // A frame is two 16-bit samples, 4 bytes, so a buffer of 4096 bytes asks for 1024 frames.
  uint32_t frames = static_cast<uint32_t>(len) / 4;
  MixAudio(reinterpret_cast<int16_t*>(stream), frames, g_rate);
}

// The sound library reports every step of a failed device search on standard error; those
// lines go to the developer channel, and the player reads one line at most.
void AlsaMessage(const char* file, int line, const char* function, int err, const char* format,
                 ...) {
  if (!DebugEnabled()) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string message = "ALSA " + std::string(file ? file : "") + ":" + std::to_string(line) +
                        " (" + (function ? function : "") + ") " + text;
  if (err) message += std::string(": ") + snd_strerror(err);
  DebugOutput(message + "\n");
}

bool NoDevice(const char* why) {
  // The player's line is printed once per process, while the reason goes to the developer channel
  // each time.
  static bool told = false;
  if (!told) std::fputs("vostrim: no sound device, running silent\n", stderr);
  told = true;
  DebugOutput(std::string("no sound: ") + why + "\n");
  return false;
}

}  // namespace

bool OpenAudio(uint32_t* rate) {
  if (g_device) {
    *rate = g_rate;
    return true;
  }
  if (!g_subsystem) {
    // Installed before SDL starts its device search, so that messages from the search are already
    // caught.
    snd_lib_error_set_handler(AlsaMessage);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return NoDevice(SDL_GetError());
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
    // Copied first, because the shutdown call below may change SDL's error text.
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_subsystem = false;
    return NoDevice(why.c_str());
  }
  // The device opens paused, so the rate is in place before the callback first needs it.
  g_rate = static_cast<uint32_t>(have.freq);
  *rate = g_rate;
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void CloseAudio() {
  // The device goes before the subsystem it belongs to; with nothing open both steps are skipped.
  if (g_device) SDL_CloseAudioDevice(g_device);
  g_device = 0;
  if (g_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_subsystem = false;
}

}  // namespace platform::sdl
