// Internal to the platform layer: the dialog window of the SDL backend, drawn with Dear ImGui
// through its SDL2 and SDL_Renderer backends in a second SDL window.
#pragma once

#include "platform/dialog_window.h"
#include "platform/events.h"

union SDL_Event;

namespace platform::sdl {

bool OpenDialogWindow(DialogModel* model, int x, int y);
void CloseDialogWindow();
bool DialogWindowIsOpen();

// The event loop's hook: 0 when the event is not the dialog window's; 1 when the dialog took
// it; 2 when it took it and `out` holds an event for the game (a click).
int TakeDialogWindowEvent(const SDL_Event& e, Event& out);

}  // namespace platform::sdl
