// The floor's automap and caption (least version until the automap is built: nothing is drawn).
#pragma once

#include <cstdint>

namespace platform {
struct Surface;
}

void DrawAutomap(platform::Surface* surface);
void DrawFloorCaption(platform::Surface* surface);
void ResetAutomap();
void FreeAutomap();


// Block coordinates; the first step from `to` toward `from`, or -1 when none is found within
// the budget of wave steps (least version until the path search is built: always -1).
int32_t FindMonsterPath(platform::Surface* surface, int32_t from_x, int32_t from_y, int32_t to_x,
                        int32_t to_y, uint8_t budget, uint8_t flag_a, uint8_t flag_b);
