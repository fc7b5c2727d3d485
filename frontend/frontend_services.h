// What the engine calls of the front end: the opening, title and ending frames and the menus.
#pragma once

#include <cstdint>

int32_t UpdateOpening();
int32_t UpdateTitle();
int32_t UpdateEnding();
void InitMenuSystem();
void FreeMenuSystem();
