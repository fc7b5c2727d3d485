// The program entry, the main window and its message handling, the message loop.
#pragma once

#include <cstdint>

#include "core/debug_messages.h"  // DebugOverlayFlag
#include "engine/display.h"
#include "platform/events.h"

extern uint32_t WindowedStart;

// The program's main: one instance, the window, the display and input, then the message loop
// until the quit. Runs on whichever platform backend was selected. Returns the exit code.
int GameMain();
// The message loop itself: events between frames, a frame, the idle wait, until the main window
// is destroyed (a close request, the shutdown state).
int RunMessageLoop();

// The main window's handling of one event (close, typed character, keys).
void HandleWindowEvent(const platform::Event& event);
// Destroys the main window; the message loop ends after the current pass.
void DestroyMainWindow();

// Feeds one typed character to the five hidden words and runs the action of each one matched.
void MatchTypedWords(uint8_t character);
