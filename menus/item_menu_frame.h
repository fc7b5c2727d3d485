// The frame the window system runs around the item menu: the per-tick dispatch by the window's
// step, the fade and release after a cancel, and the yes/no prompts of the two dungeon items.
#pragma once

// Window 4's routine while it is closing and while it is current.
void UpdateItemMenu();
// Draws the question of the item at the chosen position and its answers.
void YesNoPrompt();
