// The frame that the menu window system runs around the item menu (window 4): the per-tick
// dispatch by the window's STATE, the fade and release after the menu was cancelled, and the two
// yes/no prompts that items 18 (calling the travelling merchant) and 19 (back to the surface)
// raise in dungeon mode.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/game_text.h"

// Window 4's routine while it is the closing window.
void UpdateItemMenu();
// The step of the open item menu by its STATE (also run while it is the current window).
void RunItemMenuState();
// Draws the question of the item at the chosen position and its answers into the item menu's
// foreground and puts the message panel up; other items draw nothing.
void YesNoPrompt();
// The prompt's two lines for an item (Big5), empty for an item without a prompt.
Big5View YesNoPromptLine(int32_t item, int32_t line);
