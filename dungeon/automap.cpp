#include "dungeon/automap.h"

void DrawAutomap(platform::Surface*) {}
void DrawFloorCaption(platform::Surface*) {}
void ResetAutomap() {}
void FreeAutomap() {}
int32_t FindMonsterPath(platform::Surface*, int32_t, int32_t, int32_t, int32_t, uint8_t, uint8_t,
                        uint8_t) {
  return -1;
}
