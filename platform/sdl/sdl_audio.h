// Internal to the platform layer: the SDL audio device that runs the mixer in its callback.
#pragma once

#include <cstdint>

namespace platform::sdl {

// Opens the default output device (signed 16-bit stereo) and starts the callback; the rate the
// device runs at is returned through rate.
bool OpenAudio(uint32_t* rate);
void CloseAudio();

}  // namespace platform::sdl
