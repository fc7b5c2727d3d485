// The frame the four character screen tabs share (windows 3 status, 14 equipment, 15 spells,
// 16 techniques): the tab strip with the member arrows, switching tabs, switching to the
// previous or next roster member, leaving the screen and the member-switch recompose.
#pragma once

#include <cstdint>

#include "engine/pad_state.h"

namespace platform {
struct Surface;
}

extern int32_t CharacterScreenMode;  // kCharacterScreenNever / Shown / Leaving
extern int32_t TabStripOffset;       // -24 to 24
extern int32_t CharacterTabIndex;    // 0-3 for windows 3, 14, 15, 16

// The window of a tab index, and the tab index of a window (-1 for other windows).
int32_t CharacterTabWindow(int32_t index);
int32_t CharacterTabOf(int32_t window);

void CharacterTabInput(const PadState &held, const PadState &pressed);
void CharacterStatusTabInput(const PadState &held, const PadState &pressed);
void CharacterTab15Input(const PadState &held, const PadState &pressed);
void CharacterTab16Input(const PadState &held, const PadState &pressed);
// The member-switch cycle, once a tick from the settled current tab.
void ComposeCharacterTab(int32_t window);
void DrawCharacterTabStrip(platform::Surface *surface);
// When the screen is being left, the page buffers and the page copy go with the last tab.
void ReleasePageIfLeaving();
// The page region (40, 24) 560x164 of the page buffers copied into StatusBuf[6]/[7].
void CachePageCopy();
