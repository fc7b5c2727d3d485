// Techniques that work on every unit of the 9 x 7 squares round the user instead of chosen
// targets: the cleansing light, which lights each unit of the area in turn and then clears the
// conditions of the whole party and of every monster, and the homing orbs, one to every monster
// of the area, each missing or laying the technique's ailment on it.
#pragma once

#include <cstdint>

void RunGridTechniqueEffect();
// Where an orb aimed from (ax, ay) at (mx, my) along angle h stands `f` frames into its step,
// before its wobble.
void GridOrbPosition(int32_t ax, int32_t ay, int32_t h, uint32_t f, int32_t* x, int32_t* y);
