// The party's walk on the dungeon grid and its overlay pieces (least version until the party
// walk is built: no pieces).
#pragma once

#include <cstdint>

// The member's screen point in work-surface pixels (dungeon and field mode; in other frame
// states the outputs are left as they are).
void GetMemberScreenPos(uint32_t member, int32_t* x, int32_t* y);
// Overlay pieces of the party members on the map (count in and out).
void AddMemberOverlays(uint32_t* count);
