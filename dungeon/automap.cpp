#include "dungeon/automap.h"

void DrawAutomap(platform::Surface*) {}
void DrawFloorCaption(platform::Surface*) {}
void ResetAutomap() {}
void FreeAutomap() {}
void UpdateAutomapVisit() {}
