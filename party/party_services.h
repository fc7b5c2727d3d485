// What the engine and the world call of the party, combat, monsters and dungeons.
// The records here are the least those callers rely on; the party subsystem fills them in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/pad_state.h"
#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"

void InitPartyData();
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

// ---- What the map engine reads and calls of the dungeon floor (filled in when dungeon mode
// and its floors are built). ----

// Chest n is shown by sprite-animation instance 454 + n, floor switch n by 419 + n.
constexpr int32_t kChestInstanceFirst = 454;
constexpr int32_t kSwitchInstanceFirst = 419;
struct TreasureChestRecord {
  uint8_t state = 0;  // 0 free, 1 closed, 2 opened
  int16_t x = 0, y = 0;    // cell
  int16_t px = 0, py = 0;  // pixel offset
};
extern std::array<TreasureChestRecord, 32> TreasureChest;
struct FloorSwitchRecord {
  uint8_t state = 0;  // 0 free, 1 armed, 2 fired
  int16_t x = 0, y = 0;
};
extern std::array<FloorSwitchRecord, 16> FloorSwitch;
struct SwitchEffectNumber {
  uint8_t kind_plus_one = 0;  // 0 unused
  int32_t x = 0, y = 0;
  uint32_t value = 0;
};
struct SwitchEffectNumbersRecord {
  uint32_t type = 0;
  std::array<SwitchEffectNumber, 6> numbers{};
};
extern SwitchEffectNumbersRecord SwitchEffectNumbers;

namespace platform {
struct Surface;
}
// Overlay pieces of the party members and monsters on the map (count in and out).
void AddMemberOverlays(uint32_t* count);
void AddMonsterOverlays(uint32_t* count);
void DrawAutomap(platform::Surface* surface);
void DrawFloorCaption(platform::Surface* surface);
void DrawBattleNumber(platform::Surface* surface, int32_t x, int32_t y, int32_t kind,
                      uint32_t value);
void ClearChests();
void InitFloorSwitches();
void FreeFloorSwitches();
void ResetAutomap();
void FreeAutomap();
void StepFollowers();
// Sets the map tint and the sprites' global brightness to the same colour.
void SetDungeonTint(uint8_t r, uint8_t g, uint8_t b);
int32_t IsFieldBattle();
void SetFieldBattle(int32_t flag);
// ---- What the event commands read and change of the characters (filled in with the party
// subsystem): the least of the 72 PartyMember records, the conditions, the bag and the battle
// hand-over.
// The records themselves are in party/party_member.h.

// Adds to the HP (MP), not past the maximum, a negative amount lowering it not below 0; a down
// member gets nothing (0); an unused record changes nothing and gives the amount back.
int32_t RecoverMemberHP(int32_t member, int32_t amount);
int32_t RecoverMemberMP(int32_t member, int32_t amount);
// Takes up to the member's HP (MP); 0 when the member fell (the MP ran out).
int32_t DamageFieldMember(int32_t field_slot, int32_t amount);
int32_t UseFieldMemberMP(int32_t field_slot, int32_t amount);
// One condition of a member (is_monster 0) by its numeric id; 208 (down) also sets the action
// state.
void SetUnitCondition(int32_t is_monster, int32_t unit, int32_t condition, int32_t value,
                      int32_t sub_value);
int32_t GetUnitCondition(int32_t is_monster, int32_t unit, int32_t condition);
// Takes the roster entry out, empties the field slots, moves later entries up and forms the
// field party again.
void RemoveFromRoster(int32_t roster_slot);
// Reloads the sprite sets of the field party (filled in with the party's sprites; until then it
// records its call in the event call log).
void ReloadFieldPartySprites();

// A battle on the current field map.
// 1 when every field member has condition 206 or every roster member is down.
int32_t CheckPartyWiped();
// Loads up to five monster kinds (monster id + 1, 0 none) into kind slots 0-4.
void LoadFloorMonsterTypes(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t k4);
// The kind slot's monster id + 1 as last loaded (0 none).
int32_t GetFloorMonsterType(int32_t kind_slot);

// ---- Sprites of party and NPC objects (the map objects are in party/party_member.h) -------
// Least versions until the party subsystem is built: they record their call in the event call
// log (world/event_operations.h) and change nothing else.
void ShowMonsterShadow(int32_t mode, int32_t slot);
void LoadFieldMemberSpriteArmed(int32_t member, int32_t field_slot, int32_t a, int32_t b,
                                int32_t facing, int32_t sprite_base);
void LoadMemberAnimeSet(int32_t member, int32_t set);
// Frees data slot 2 x bank and loads character member's sprite file into it at first cell
// 320 x bank (least version: the call is recorded).
void LoadMemberSpriteAt(int32_t bank, int32_t member);

// The shadow flag of monster (NPC) shadow slot 0-63; clearing it also frees the shadow sprite.
// Only the flag is kept until the monsters are built.
void SetMonsterShadow(int32_t slot, int32_t shown);
int32_t GetMonsterShadow(int32_t slot);

// Shows or hides the shadow of roster member 0-7 (instance 3 + slot); only the flag is kept
// until the party's sprites are built.
void SetMemberShadow(int32_t roster_slot, int32_t shown);
int32_t GetMemberShadow(int32_t roster_slot);

// ---- What field mode calls of dungeon mode (least versions until dungeon mode is built) -------
void SetDungeonPhase(int32_t phase);
int32_t GetDungeonPhase();
// 1 while an open menu or sub-screen covers the whole screen.
int32_t GetDungeonSubMode();
void SetDungeonSubMode(int32_t mode);
void UpdateMemberShadows();
void UpdateMonsterShadows(int32_t field);

// ---- The field map lent to a battle (least versions until dungeon mode is built) ---------------
// UseFieldMapForBattle takes the four field layers and the field's graphics, releases the
// field's map objects and view buffer, halves the map positions of the PartyMember records in
// use and the camera cell as (v + 2) / 2, and sets GameState 7. When the battle has ended, the
// map engine's view origin and the layers are handed back, and the graphics with
// GiveBackFieldGraphics.
struct FieldMapRecord;
void UseFieldMapForBattle(FieldMapRecord* layers);
void GetMapViewOrigin(int32_t* x, int32_t* y);
void TakeMapLayers(FieldMapRecord* out);
// Puts the field's graphics back (ImportFieldGraphics) and forgets them.
void GiveBackFieldGraphics();
