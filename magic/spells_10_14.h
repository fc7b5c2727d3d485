// The effect scripts of spells 10-14. 10 drops meteors on free places around a chosen place
// while its blocks are struck at random; 11 shows a great rock above the caster, drops it in
// front and shakes it while stones rain over the screen and the blocks around the caster are
// struck; 12 fires a bolt the caster's way; 13 sets off explosions on the free blocks around a
// chosen place while they are struck at random; 14 raises a sprite in front of the caster with
// sparkles, then explosions go off all over the screen while the caster's blocks are struck.
// Each runs once a tick while its cast is in the effect phase.
#pragma once

#include <cstdint>

void RunSpellScript10();
void RunSpellScript11();
void RunSpellScript12();
void RunSpellScript13();
void RunSpellScript14();

// Candidate screen points x0 + step (rand() % count) across and y0 + step (rand() % count)
// down, x drawn first.
struct FreePointDraw {
  int32_t x0 = 0, y0 = 0;
  int32_t step = 1;
  int32_t count = 1;
};
// Draws a candidate point whose map cell has no obstacle. The random draws are bounded; when
// they all miss, the candidates are searched in order, so a mostly walled place still finds its
// free cells. False (outputs untouched) when no candidate is free.
bool DrawFreeScreenPoint(const FreePointDraw& draw, int32_t* x, int32_t* y);
