// The monsters on the map and their overlay pieces (least version until monster placement is
// built: no pieces).
#pragma once

#include <cstdint>

// Overlay pieces of the active monsters on the map (count in and out).
void AddMonsterOverlays(uint32_t* count);
// One tick of the monster units (least version: there are none).
void UpdateMonsters();
// The index of the active monster standing on the block of (x, y), other than `except`; -1 none.
int32_t FindMonsterAtTile(int32_t except, int32_t x, int32_t y);
// The index of the active monster whose body covers the cell; -1 none.
int32_t FindMonsterNearTile(int32_t x, int32_t y);
// The monster's cell; 0 when it is not active.
int32_t GetMonsterPosition(int32_t monster, int32_t* x, int32_t* y);
namespace platform {
struct Surface;
}
// The debug panel of the monster units at the panel's top y (least version: nothing to list).
void DrawMonsterInfoPanel(platform::Surface* surface, int32_t top);
