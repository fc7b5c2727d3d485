// The techniques aimed at the monsters chosen on the grid that succeed or fail per target: each
// target's success is rolled, the shared animation plays on every target (some darken the
// screen around it), and each target is resolved as its animation ends: a condition, a charm, a
// banishment, a kill, or the hits the user's own animation hands to the hit sequencer. The steal
// has a sequence of its own.
#pragma once

#include <cstdint>

void RunTargetedTechniqueEffect();
// 1 when the running technique works on the monster: never in a battle on a field map or on the
// giant's floor, some techniques only on some monster kinds, otherwise rand() % 100 > threshold.
int32_t RollTechniqueSuccess(int32_t threshold, int32_t monster);
// One step of the screen fade around the animations of the techniques that darken the screen;
// 1 when done (at once for every other technique). Direction 0 darkens to 70 percent, 1
// brightens to 100.
int32_t FadeTechniqueScreen(int32_t t, int32_t direction);
// The threshold of a technique's success roll, -1 for a technique whose success is given by its
// flash colour instead.
int32_t TargetedTechniqueThreshold(int32_t id);
// The sound a targeted technique plays on its tenth tick, nullptr for none.
const char* TargetedTechniqueSound(int32_t id);
