#include "shell/debug_dialog.h"

void OpenDebugDialog() {}
bool OfferEventToDebugDialog(const platform::Event&) { return false; }
