// The equipment tab, window 14: the member's four slots (weapon, armour, accessory, quick-cast
// spell), the list of fitting bag items or learned spells, and the preview of attack, defence
// and magic power before a change. Equipping exchanges the items with the party bag.
#pragma once

#include <array>
#include <cstdint>

#include "engine/pad_state.h"

namespace platform {
struct Surface;
}

constexpr int32_t kEquipChoosingSlot = 0;
constexpr int32_t kEquipChoosingEntry = 1;
constexpr int32_t kEquipListRows = 12;

// The candidate of each visible list row: item id, spell number + 1, 0 for the remove entry.
extern std::array<int32_t, kEquipListRows> EquipCandidates;
// The number of list entries, the remove entry included, as the last list drawing counted it
// (a full-width count: the bag alone holds up to 512 entries).
extern int32_t EquipListCount;

int32_t ToggleCharacterEquipTab();
void UpdateCharacterEquipTab();
void DrawCharacterEquipTab(platform::Surface *surface);
void EquipTabInput(const PadState &held, const PadState &pressed);
void DrawEquipmentSlots(int32_t flags);
void DrawEquipmentList(int32_t flags);
void DrawEquipmentDetail(int32_t flags);
// The three panels empty, on MenuScreen, while a member switch waits.
void BlankEquipmentPanels();
// Puts a candidate into slot 0-3 of a member. 1 done; 0 refused (the bag has no room for the
// item taken off, or the item to put on is not in the bag): nothing changes then.
int32_t EquipCandidate(int32_t member, int32_t slot, int32_t value);
// Whether an item fits a slot (0 weapon, 1 armour, 2 accessory) and the member.
bool ItemFitsSlot(int32_t item, int32_t slot, int32_t member);
