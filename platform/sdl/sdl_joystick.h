// Internal to the platform layer: joystick 0 through SDL.
#pragma once

#include "platform/joystick.h"

namespace platform::sdl {

bool JoystickAttached();
bool ReadJoystick(JoystickReading* out);
// Closes the open device before SDL itself shuts down.
void CloseJoystick();

}  // namespace platform::sdl
