// The floor's automap and caption (least version until the automap is built: nothing is drawn).
#pragma once

namespace platform {
struct Surface;
}

void DrawAutomap(platform::Surface* surface);
void DrawFloorCaption(platform::Surface* surface);
void ResetAutomap();
void FreeAutomap();
// Marks the blocks around the leader as seen (least version: nothing is kept).
void UpdateAutomapVisit();
