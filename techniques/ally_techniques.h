// The techniques a member uses on itself or on one field member: buffs, cover, heals, cures and
// the summoning of an allied monster. The technique's shared animation plays on the member while
// the screen pulses in the technique's flash colour; at the end its hit row is applied.
#pragma once

#include <cstdint>

void RunSelfTechniqueEffect();
// The sound a self or ally technique plays at its tenth tick, nullptr for none.
const char* SelfTechniqueSound(int32_t id);
