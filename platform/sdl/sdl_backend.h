// Internal to the platform layer: the SDL2 backend's side of each service.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/events.h"
#include "platform/video.h"

namespace platform::sdl {

bool OpenWindow(std::string_view title_big5);
void CloseWindow();
bool WindowIsOpen();
void SetWindowFullScreen(bool full_screen);
void SetSystemCursorVisible(bool visible);
int32_t Present(const Surface& frame);
void WarpMouse(int x, int y);

bool PollEvent(Event& event);
bool EventPending();
// Waits up to ms for an event.
void IdlePass(int ms);
bool ShiftHeldAtStart();

void ShowMessageBox(const std::string& caption_utf8, const std::string& text_utf8);
void Shutdown();

// Exposed for the present benchmark: the conversion and upload of one frame.
int32_t UploadFrame(const Surface& frame);

}  // namespace platform::sdl
