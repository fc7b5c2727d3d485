#include "magic/spell_targets.h"

void AddMagicCursorOverlays(uint32_t*) {}
void DrawMagic(platform::Surface*) {}
