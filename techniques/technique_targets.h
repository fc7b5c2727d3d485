// The target choice of a party technique: a grid square within the technique's range for those
// aimed at monsters (with a confirmation of the area for area techniques), or a field member for
// those aimed at the party; and the two scans that fill the hit list with monsters.
#pragma once

#include <cstdint>

// One tick of the square choice (phases 3 and 4) and of the member choice (phases 5 and 6).
void UpdateTechniqueAreaTarget();
void UpdateTechniqueMemberTarget();
// 1 when the square under the cursor is selectable; r is the range in pixels (64 x squares).
int32_t TrackTechniqueCursor(int32_t r);
// The monsters on the (2r + 1)^2 squares around cell (x, y), or on the 9 x 7 squares of the
// view; the number of hit slots filled (at most 32).
int32_t FillTechniqueHitsInArea(int32_t x, int32_t y, int32_t r);
int32_t FillTechniqueHitsOnScreen(int32_t x, int32_t y);
// Forgets the first-tick flag and the remembered cursor square (a new choice starts afresh).
void ResetTechniqueTargetChoice();
