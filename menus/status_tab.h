// The status tab, window 3: the first tab of the character screen, the one the party overview
// opens. Under the page it shows the stats panel, the element panel and the class panel, and it
// creates the page buffers the other tabs use.
#pragma once

#include <cstdint>

namespace platform {
struct Surface;
}

// Window 3's step once its closing slide has ended.
constexpr int32_t kStatusTabClosed = 4;

int32_t ToggleCharacterStatusTab();
void UpdateCharacterScreen();
void DrawCharacterStatusTab(platform::Surface *surface);
void ComposeStatusStats(int32_t flags);
void ComposeClassPanel(int32_t flags);
// The face 0-4 a spirit value shows.
int32_t SpiritFace(int32_t spirit);
// The length of an element's bar segment: value x 144 / 30000, kept inside the 144-pixel bar
// from where the segment starts (x_done pixels already used).
int32_t ElementSegmentLength(int32_t value, int32_t x_done);
