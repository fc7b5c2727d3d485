// What the engine and the world call of the party, combat, monsters and dungeons.
// The records here are the least those callers rely on; the party subsystem fills them in.
#pragma once

#include <array>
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

int32_t GainClassExp(int32_t amount);
int32_t ShareExpAll(int32_t amount);

// The three members on the map; entry 0 is the leader. Filled in by the party subsystem.
struct FieldPartyEntry {
  uint32_t used = 0;
  uint32_t member_id = 0;
  uint32_t roster_slot = 0;
};
extern std::array<FieldPartyEntry, 3> FieldParty;
// The character's name (Big5) as the story data gives it; empty until the party data is built.
const char* GetCharacterName(int32_t member);
