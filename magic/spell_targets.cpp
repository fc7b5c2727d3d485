#include "magic/spell_targets.h"

void AddMagicCursorOverlays(uint32_t*) {}
int32_t GetMagicPrompt() { return 0; }
