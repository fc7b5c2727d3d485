#include "magic/spell_targets.h"

void AddMagicCursorOverlays(uint32_t*) {}
void DrawMagic(platform::Surface*) {}
int32_t GetMagicPrompt() { return 0; }
