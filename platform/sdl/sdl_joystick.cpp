// Joystick 0 is the first game controller SDL knows, else the first plain joystick. A device
// that goes away is closed at the next read, and the next device plugged in takes its place,
// so controllers can come and go while the game runs.
#include "platform/sdl/sdl_joystick.h"

#include <SDL.h>

#include <array>

namespace platform::sdl {
namespace {

struct Device {
  bool subsystem = false;
  bool subsystem_failed = false;
  SDL_GameController* controller = nullptr;
  SDL_Joystick* joystick = nullptr;  // a device without a controller mapping
};

Device g_device;

// The buttons of a controller in the order a Windows joystick driver numbers an Xbox-style
// pad: 1 A, 2 B, 3 X, 4 Y, 5 left shoulder, 6 right shoulder, 7 back, 8 start, 9 left stick,
// 10 right stick; then the rest SDL knows. The direction pad moves the stick.
constexpr std::array<SDL_GameControllerButton, 17> kControllerButtons = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,      SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,    SDL_CONTROLLER_BUTTON_PADDLE2,
    SDL_CONTROLLER_BUTTON_PADDLE3,    SDL_CONTROLLER_BUTTON_PADDLE4,
    SDL_CONTROLLER_BUTTON_TOUCHPAD,
};

bool StartSubsystem() {
  if (g_device.subsystem) return true;
  if (g_device.subsystem_failed) return false;
  // The game reads the pad whether or not its window has the focus, as it does the keyboard.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    g_device.subsystem_failed = true;
    return false;
  }
  g_device.subsystem = true;
  return true;
}

void CloseDevice() {
  if (g_device.controller) SDL_GameControllerClose(g_device.controller);
  if (g_device.joystick) SDL_JoystickClose(g_device.joystick);
  g_device.controller = nullptr;
  g_device.joystick = nullptr;
}

bool DeviceStillThere() {
  if (g_device.controller) return SDL_GameControllerGetAttached(g_device.controller) == SDL_TRUE;
  if (g_device.joystick) return SDL_JoystickGetAttached(g_device.joystick) == SDL_TRUE;
  return false;
}

// Opens a device when none is open (or the open one was unplugged); true when one is open.
bool EnsureDevice() {
  if (!StartSubsystem()) return false;
  if (DeviceStillThere()) return true;
  CloseDevice();
  SDL_JoystickUpdate();
  int count = SDL_NumJoysticks();
  for (int i = 0; i < count && !g_device.controller; ++i)
    if (SDL_IsGameController(i)) g_device.controller = SDL_GameControllerOpen(i);
  for (int i = 0; i < count && !g_device.controller && !g_device.joystick; ++i)
    g_device.joystick = SDL_JoystickOpen(i);
  return g_device.controller || g_device.joystick;
}

JoystickReading ReadController(SDL_GameController* c) {
  uint32_t buttons = 0;
  for (size_t i = 0; i < kControllerButtons.size(); ++i)
    if (SDL_GameControllerGetButton(c, kControllerButtons[i])) buttons |= 1u << i;
  uint32_t dpad = 0;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) dpad |= kPadUp;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) dpad |= kPadDown;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) dpad |= kPadLeft;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) dpad |= kPadRight;
  return MakeJoystickReading(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                             SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY), dpad,
                             buttons);
}

JoystickReading ReadPlainJoystick(SDL_Joystick* j) {
  uint32_t buttons = 0;
  int count = SDL_JoystickNumButtons(j);
  for (int i = 0; i < count && i < kJoystickButtonCount; ++i)
    if (SDL_JoystickGetButton(j, i)) buttons |= 1u << i;
  uint32_t dpad = 0;
  if (SDL_JoystickNumHats(j) > 0) {
    Uint8 hat = SDL_JoystickGetHat(j, 0);
    if (hat & SDL_HAT_UP) dpad |= kPadUp;
    if (hat & SDL_HAT_DOWN) dpad |= kPadDown;
    if (hat & SDL_HAT_LEFT) dpad |= kPadLeft;
    if (hat & SDL_HAT_RIGHT) dpad |= kPadRight;
  }
  int axes = SDL_JoystickNumAxes(j);
  int32_t x = axes > 0 ? SDL_JoystickGetAxis(j, 0) : 0;
  int32_t y = axes > 1 ? SDL_JoystickGetAxis(j, 1) : 0;
  return MakeJoystickReading(x, y, dpad, buttons);
}

}  // namespace

bool JoystickAttached() { return EnsureDevice(); }

bool ReadJoystick(JoystickReading* out) {
  if (!EnsureDevice()) return false;
  *out = g_device.controller ? ReadController(g_device.controller)
                             : ReadPlainJoystick(g_device.joystick);
  return true;
}

void CloseJoystick() {
  CloseDevice();
  if (g_device.subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  g_device = Device{};
}

}  // namespace platform::sdl
