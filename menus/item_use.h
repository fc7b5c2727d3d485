// Using an item from the item menu: who may take it, the choice of the target, the effect
// applied tick by tick (HP and SP recovery for one member or the whole party, cures, revival,
// a random stat rise, learning a spell or a technique), the one-unit discard, and the item
// menu's message panel with the item descriptions and the results.
#pragma once

#include <array>
#include <cstdint>

#include "party/items.h"

// The item use's own variables (the target and the item used are the item menu's).
struct ItemUseStateRecord {
  int32_t stat_gain = 0;
  std::array<int32_t, 5> stat_values{};  // greatest rises: max HP, max SP, STR, DUR, MGC
  std::array<int32_t, 8> usable{};       // per roster slot
  std::array<int32_t, 8> hp_counter{};   // amount given so far; entry 0 for a single target
  std::array<int32_t, 8> sp_counter{};
  int32_t done_ticks = 0;
  int32_t spell_ticks = 0;
  int32_t technique_ticks = 0;
  uint32_t pending = 0;    // the effect bits still to run
  int32_t spirit_due = 0;  // 1 until the learning's spirit rise is given
};
extern ItemUseStateRecord ItemUseState;

// The fields of an item record that its use reads.
struct ItemUseFields {
  int32_t kind = 0;
  uint32_t flags = 0;
  int32_t hp_amount = 0, sp_amount = 0;
  std::array<int32_t, 5> stat_rise{};  // max HP, max SP, STR, DUR, MGC
  int32_t spell = 0;                   // spell number + 1, 0 none
  int32_t technique = 0;
  uint32_t member_mask = 0;
};
ItemUseFields ReadItemUseFields(const ItemData &item);
// The item's description, cut at its field's end.
void CopyItemDescription(const ItemData &item, char *out, size_t capacity);

int32_t CanMemberUseItem(int32_t roster_slot, int32_t item);
int32_t CanUseRecoveryItem(int32_t roster_slot, int32_t item);
int32_t CanLearnSpellItem(int32_t roster_slot, int32_t item);
int32_t CanLearnTechniqueItem(int32_t roster_slot, int32_t item);

// Window 4's update in the target choice and the effect.
void DrawItemTargetPanels();
void ApplyItemRecovery();
void ApplyStatIncrease(int32_t stat);
void ComposeItemUseMessage(int32_t flags);

// The target choice's decide and cancel, and the decide that speeds a recovery up.
void ItemTargetDecide();
void ItemTargetCancel();
void ItemEffectSpeedUp();
