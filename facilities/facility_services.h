// What the engine and the world call of the town facilities and the casino.
#pragma once

#include <array>
#include <cstdint>

#include "engine/display.h"

constexpr int32_t kCasinoPurseMax = 999999;

void InitFacilityState(int32_t new_game);
int32_t GetCasinoPurse();
// Adds coins, capped at the purse's maximum; returns the new count.
int32_t AddCasinoPurse(int32_t coins);

// The home base's seven rooms: facility id (-1 none, 0 the lodging, 1-6 the facility kinds)
// and room level 1-3.
struct BaseRoomEntry {
  int16_t facility_id = -1;
  int16_t level = 0;
};
extern std::array<BaseRoomEntry, 7> BaseRoom;
extern int16_t BaseStage;

// ---- Screens the script commands open (filled in when the facilities are built) -------------
// The stand-ins open over the field (FieldSubMode 1; the slot machine 4) with field input
// locked and close when the player cancels, which UpdateFacility / UpdateSlotMachine report on
// that tick (1).
void StartFacility(int32_t kind, int32_t sub_kind);
int32_t UpdateFacility();
void DrawFacility(Surface* surface);
// Machine 0-2 and a bet of 1 or more; other values become 0 and 1.
void StartSlotMachine(int32_t machine, int32_t bet);
int32_t UpdateSlotMachine();
void DrawSlotMachine(Surface* surface);
// What the last StartFacility / StartSlotMachine asked for, and whether one is open.
struct FacilityScreenState {
  int32_t open = 0;
  int32_t kind = 0;
  int32_t sub_kind = 0;
};
extern FacilityScreenState FacilityScreen;
extern FacilityScreenState SlotMachineScreen;

// The monster bet shared with the arena events.
void SetMonsterBetActive(int32_t flag);
int32_t GetMonsterBetActive();
// The five entrant monster ids (-1 none), the tickets bet, the result (-1 no winner, 1 the
// entrant bet on won, 0 lost) and the payout.
std::array<int16_t, 5> GetMonsterBetEntrants();
int32_t GetBetTickets();
int32_t CheckBetResult();
int32_t CalcBetPayout();
// Until the bet screen is built, tests and the demo set the bet here.
struct MonsterBetRecord {
  std::array<int16_t, 5> entrants{-1, -1, -1, -1, -1};
  int32_t tickets = 0;
  int32_t result = -1;
  int32_t odds_tenths = 10;
};
extern MonsterBetRecord MonsterBet;

// How many equipment slots of the roster's members hold the item.
int32_t CountItemEquipped(int32_t item);

// Field start closes any facility screen left over (least version until the facilities are
// built: both screens back to closed).
void ClearFacilityState();
