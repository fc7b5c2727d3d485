// The smithy of the home base (facility kind 11): the party's forgeable gear is raised one forge
// level at a time, as far as the smithy's own level allows, and given an attribute.
#pragma once

#include <cstdint>

// The highest forge level the smithy reaches: 30, 60 or 99 for a smithy of level 1, 2 or 3,
// 0 while none is built.
int32_t GetSmithyLevelCap();
// Raising a gear from forge level L to L + 1 costs this much gold; an attribute costs 1000 G.
int32_t SmithyForgePrice(int32_t level);
constexpr int32_t kSmithyAttributePrice = 1000;

// The run step of kind 11: the framework's next state (5 stay, 4 after a change of windows).
int16_t UpdateSmithy();
// The kind's window drawing, once a frame.
void DrawSmithy();
