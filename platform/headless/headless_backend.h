// Internal to the platform layer: the headless backend's side of each service.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/events.h"
#include "platform/video.h"

namespace platform::headless {

void Start(const BackendOptions& options);
uint32_t VirtualTime();
void SetVirtualTime(uint32_t ms);

bool OpenWindow();
void CloseWindow();
bool WindowIsOpen();
int32_t Present(const Surface& frame);
const Surface& LastFrame();
uint64_t FrameCount();

bool PollEvent(Event& event);
bool EventPending();
// wake: the time the game asked to sleep until, kept for LastIdleWakeAt.
void IdlePass(std::optional<uint32_t> wake);

void ShowMessageBox(const std::string& caption_utf8, const std::string& text_utf8);

}  // namespace platform::headless
