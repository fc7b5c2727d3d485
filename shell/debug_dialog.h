// The debug start dialog of a windowed start.
#pragma once

#include <cstdint>

#include "platform/events.h"

void OpenDebugDialog();
// The message loop offers every event to the dialog first; true when the dialog took it.
bool OfferEventToDebugDialog(const platform::Event& event);
