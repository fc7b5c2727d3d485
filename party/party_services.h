// What the engine and the world call of the party, combat, monsters and dungeons.
// The records here are the least those callers rely on; the party subsystem fills them in.
#pragma once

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
