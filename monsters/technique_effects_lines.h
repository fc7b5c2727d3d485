// Monster technique effects drawn with lines (least version: no line is ever recorded).
#pragma once

namespace platform {
struct Surface;
}

void DrawMonsterTechOverlay(platform::Surface* surface);
