// Weapon strikes: the technique runs as an attack action with its own hit count and element while
// its sounds and shared animation play; and the bolt ring, whose nine sprites gather round the
// user before a line of nine bolts runs out in its facing, striking at every second bolt.
#pragma once

#include <cstdint>

void RunStrikeTechniqueEffect();
// The sound a strike technique plays at sound-counter tick `tick`, nullptr for none.
const char* StrikeTechniqueSound(int32_t id, int32_t tick);
// The attack kind and hit count a strike technique hands to the attack action.
struct StrikeAttack {
  int32_t kind = 0;
  int32_t hits = 0;
};
StrikeAttack StrikeTechniqueAttack(int32_t id);
