// The title: its picture with an intro, the menu of new game, load, configuration and quit,
// the new-game and quit confirmations, and the return to the opening after 53 seconds without
// a sub-screen.
#pragma once

#include <cstdint>

// The next frame state: -1 to stay (also when no tick was due), 1 the opening, 3 play, 12 quit.
int32_t UpdateTitle();
// The title's sub-state machine and its menu; -1 until the title leaves.
int32_t TitleMain();
void TitleMenu();
void DrawTitleScreen(uint16_t* screen);
// The sub-screens of the menu; OpenConfigScreen is also called during play.
void OpenNewGameConfirm();
void OpenLoadScreen();
void OpenQuitConfirm();
// One tick of a confirmation: -1 while open, 0 on the tick it has closed.
int32_t NewGameConfirm();
int32_t QuitConfirm();
// The title's backdrop while a sub-screen's windows move: greyed and dimmed.
void DrawTitleBackdrop();

// Back to a fresh program's title (tests).
void ResetTitleScreen();
