// The magic menu (window 12) and the technique menu (window 13), opened from the ability cross:
// the selected field member's learned spells or techniques nine rows at a time, with a detail
// panel describing the entry under the cursor. Choosing one that may be used closes every menu
// and starts the cast or the technique; spell 21 first asks for a roster member who is down.
#pragma once

#include <cstdint>

#include "engine/pad_state.h"
#include "engine/raster16.h"

namespace platform {
struct Surface;
}

// The list (240x240, shown at (64, 72)) and the detail panel (544x132, shown at (48, 320)),
// both keyed on MenuKeyColor where empty.
constexpr int32_t kMenuListWidth = 240, kMenuListHeight = 240;
constexpr int32_t kMenuDetailWidth = 544, kMenuDetailHeight = 132;
constexpr int32_t kMenuListX = 64, kMenuListY = 72, kMenuDetailX = 48, kMenuDetailY = 320;
extern Canvas16 MenuListCanvas;
extern Canvas16 MenuDetailCanvas;

// Window 12's STATE while it asks for the target of spell 21.
constexpr int32_t kMagicMenuChoosingTarget = 2;
// The spell that is cast on a roster member who is down.
constexpr int32_t kReviveSpell = 21;

// The n-th (from 0) learned entry of the selected member in list order, -1 past the last.
int32_t LearnedSpellAt(int32_t n);
int32_t LearnedTechniqueAt(int32_t n);

int32_t ToggleMagicMenu();
void UpdateMagicMenu();
void DrawMagicMenu(platform::Surface *surface);
void MagicMenuInput(const PadState &held, const PadState &pressed);
int32_t ToggleTechniqueMenu();
void UpdateTechniqueMenu();
void DrawTechniqueMenu(platform::Surface *surface);
void TechniqueMenuInput(const PadState &held, const PadState &pressed);

// Compose the list and the detail panel into their canvases; with flags bit 0 the detail keeps
// its frame and only its text area is cleared.
void DrawMagicMenuList();
void DrawMagicDetail(int32_t flags);
void DrawTechniqueMenuList();
void DrawTechniqueDetail(int32_t flags);

// Frees the portraits of the target choice (instances 538-545, animation data 232-239).
void FreeMagicMenuPortraits();
// Frees both canvases.
void FreeMagicMenuCanvases();
