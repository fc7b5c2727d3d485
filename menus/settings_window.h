// The settings window and the menu transition (least versions until they are
// built: the settings window runs the configuration screen once its window is
// current and no animation runs, and closes when the screen ends; the
// transition opens its target at once).
#pragma once

#include <cstdint>

// Opens the dimming transition that then opens the target window (4 items, 2
// party overview).
void OpenMenuTransition(int32_t window);
int32_t ToggleSettingsWindow();
void UpdateSettingsWindow();
