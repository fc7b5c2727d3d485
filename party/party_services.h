// What the engine and the world call of the party, combat, monsters and dungeons.
// The records here are the least those callers rely on; the party subsystem fills them in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/pad_state.h"

void InitPartyData();
void InitItems();
void InitMonsters();
void SetupCursorSheet();
void FreeCursorSheet();
void FreeDungeonModeImages();
void UnloadPartySprites();
void FreeMonsters();
void RefreshFieldParty();
void EnterDungeonMode();
void LoadBattleResources();
void DungeonModeFrame();
void SetDungeonTestMode(int32_t flag);
int32_t GetDungeonTestMode();

// The pad record as the field, opening, ending and title read it: buttons rearranged by
// PadConfig when the joystick is the input.
void GetPadButtons(PadState* out, PadState pad);

// Party gold, 0 to 99999999.
constexpr int32_t kMoneyMax = 99999999;
int32_t GetMoney();
int32_t SetMoney(int32_t amount);
int32_t AddMoney(int32_t amount, int32_t keep_on_failure);
int32_t SubtractMoney(int32_t amount, int32_t keep_on_failure);

// Items and the party bag: the least the message popups need until the item tables are built.
// GetItemData copies the 260-byte record of an item (name at the start, icon number i32 at
// byte 20); an id below 1 clears it and sets the i32 at byte 28 to -1. Bag 0 is the party bag.
constexpr size_t kItemDataBytes = 260;
void GetItemData(int32_t item, uint8_t* buffer);
int32_t CountItemInBag(int32_t bag, int32_t item);
// 1 stored, 2 stored but capped at 99, 3 refused (all or none), 0 bag full.
int32_t AddItemToBag(int32_t bag, int32_t item, int32_t count, int32_t all_or_none);

int32_t GainClassExp(int32_t amount);
int32_t ShareExpAll(int32_t amount);

// The roster of eight and the field party of three: the least the debug start dialog needs,
// filled in when the party subsystem is built.
struct PartyRosterEntry {
  uint32_t used;
  uint32_t member;
  int32_t field_slot;  // -1 when not on the map
};
struct FieldPartyEntry {
  uint32_t used;
  uint32_t member;
  uint32_t roster_slot;
};
extern std::array<PartyRosterEntry, 8> PartyRoster;
extern std::array<FieldPartyEntry, 3> FieldParty;

// Puts the character into the first free roster slot as a reserve; nothing when full.
void AddPartyMember(int32_t member, int32_t level);
// Puts roster entry r on the map in the first free field slot: that slot, or -1.
int32_t JoinFieldParty(int32_t roster_slot);
// The last roster slot that holds the character, -1 when none.
int32_t FindRosterSlotOfMember(int32_t member);
// The level the character's record was last built at (0 = no record).
int32_t GetMemberLevel(int32_t member);
// The character's name (Big5) as the story data gives it; empty until the party data is built.
const char* GetCharacterName(int32_t member);
