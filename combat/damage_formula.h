// The physical damage formula and the monster AI's facing query (least version until the
// damage formula is built: no side has field members near a monster).
#pragma once

#include <cstdint>

// The direction (0, 2, 4 or 6) on whose side the most field members stand near the monster,
// -1 when none does.
int32_t GetMonsterBestFacing(int32_t monster);
