// The party technique's state machine and its shared sprite set (least version until the party
// techniques are built: nothing is loaded).
#pragma once

#include <cstdint>

void LoadTechniqueCommonAnime();
void FreeTechniqueCommonAnime();
// Not 0 while a technique target prompt is shown (never, until the techniques are built).
int32_t GetTechniquePrompt();
