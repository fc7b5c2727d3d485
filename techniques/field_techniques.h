// The techniques that need no target choice and whose result is the technique's hit row as a
// whole: the dark flash (the screen darkens, the shared animation plays at the user, the screen
// brightens), the field techniques that reveal the floor's chests, monsters or map with a
// brightness pulse, and the party techniques (an animation on every field member with a pulse;
// the healing rain has a sequence of its own).
#pragma once

#include <cstdint>

void RunDarkFlashTechniqueEffect();
void RunFieldTechniqueEffect();
void RunPartyTechniqueEffect();

// The sound each of the three plays on its tenth tick, nullptr for none.
const char* DarkFlashTechniqueSound(int32_t id);
const char* FieldTechniqueSound(int32_t id);
const char* PartyTechniqueSound(int32_t id);
// The height above the user at which a field technique's animation plays.
int32_t FieldTechniqueHeight(int32_t id);
