/*
 * Defines four entry points with empty bodies, so calling them changes nothing.
 */
#include "magic/magic_services.h"

void InitMagic() {}
void FreeMagicArt() {}
void LoadTechniqueCommonAnime() {}
void FreeTechniqueCommonAnime() {}
