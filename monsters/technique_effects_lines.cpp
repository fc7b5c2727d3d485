#include "monsters/technique_effects_lines.h"

void DrawMonsterTechOverlay(platform::Surface*) {}
