// The spell and technique tabs, windows 15 and 16: the names of what the member has learned,
// five to a row, on one panel under the character page.
#pragma once

#include <cstdint>

namespace platform {
struct Surface;
}

void ComposeSpellList(int32_t flags);
void ComposeTechniqueList(int32_t flags);
int32_t ToggleCharacterTab15();
int32_t ToggleCharacterTab16();
void UpdateCharacterTab15();
void UpdateCharacterTab16();
void DrawCharacterTab15(platform::Surface *surface);
void DrawCharacterTab16(platform::Surface *surface);
// The list panel empty, and the page and the list onto MenuScreen, while a member switch waits.
void BlankLearnedList();
