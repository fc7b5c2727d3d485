#include "techniques/technique_machine.h"

void LoadTechniqueCommonAnime() {}
void FreeTechniqueCommonAnime() {}
int32_t GetTechniquePrompt() { return 0; }
