// The monsters on the map and their overlay pieces (least version until monster placement is
// built: no pieces).
#pragma once

#include <cstdint>

// Overlay pieces of the active monsters on the map (count in and out).
void AddMonsterOverlays(uint32_t* count);
