#include "techniques/technique_machine.h"

void LoadTechniqueCommonAnime() {}
void FreeTechniqueCommonAnime() {}
