// The party's walk on the dungeon grid and its overlay pieces (least version until the party
// walk is built: no pieces).
#pragma once

#include <cstdint>

// Overlay pieces of the party members on the map (count in and out).
void AddMemberOverlays(uint32_t* count);
