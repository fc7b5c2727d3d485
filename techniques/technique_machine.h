// The party technique's state machine and its shared sprite set (least version until the party
// techniques are built: nothing is loaded).
#pragma once

void LoadTechniqueCommonAnime();
void FreeTechniqueCommonAnime();
