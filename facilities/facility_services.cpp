/*
 * Keeps the casino purse, the base-room table and the monster bet record, and runs two simple
 * screens over the field. Starting a screen fills its record, locks field input and sets a field
 * sub-mode; its update then waits for cancel, which closes the screen and sets the sub-mode back
 * to 0.
 */
#include "facilities/facility_services.h"

#include <algorithm>

#include "engine/pad_tests.h"
#include "world/field_mode.h"
#include "world/world_services.h"

namespace {
int32_t g_casino_purse = 0;
bool g_coins_changed = false;
}  // namespace

std::array<BaseRoomEntry, 7> BaseRoom{};
int16_t BaseStage = 0;

// A new game starts at stage 1 with facility 0 at level 1 in room 0 and the other rooms empty
// (-1); otherwise every entry and the stage are zero.
void InitFacilityState(int32_t new_game) {
  BaseRoom.fill(BaseRoomEntry{0, 0});
  BaseStage = 0;
  if (new_game == 0) return;
  BaseRoom[0] = BaseRoomEntry{0, 1};
  for (size_t i = 1; i < BaseRoom.size(); ++i) BaseRoom[i] = BaseRoomEntry{-1, 0};
  BaseStage = 1;
}

int32_t GetCasinoPurse() { return g_casino_purse; }

int32_t AddCasinoPurse(int32_t coins) {
  // Summed in 64 bits, so a huge amount cannot overflow before the clamp; a negative amount takes
  // coins out, down to 0.
  int64_t sum = static_cast<int64_t>(g_casino_purse) + coins;
  g_casino_purse = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, kCasinoPurseMax));
  g_coins_changed = true;
  return g_casino_purse;
}

// ---- Screens opened by script commands: stand-ins until the facilities are built -------------

FacilityScreenState FacilityScreen;
FacilityScreenState SlotMachineScreen;
MonsterBetRecord MonsterBet;

namespace {
int32_t g_bet_active = 0;

int32_t CloseOnCancel(FacilityScreenState* screen) {
  if (!screen->open || !IsCancelPressed()) return 0;
  screen->open = 0;
  SetFieldSubMode(0);
  return 1;
}
}  // namespace

void StartFacility(int32_t kind, int32_t sub_kind) {
  FacilityScreen = FacilityScreenState{1, kind, sub_kind};
  FieldInputLock = 2;
  SetFieldSubMode(1);
}
int32_t UpdateFacility() { return CloseOnCancel(&FacilityScreen); }
void DrawFacility(Surface*) {}

void StartSlotMachine(int32_t machine, int32_t bet) {
  if (machine < 0 || machine > 2) machine = 0;
  if (bet < 1) bet = 1;
  SlotMachineScreen = FacilityScreenState{1, machine, bet};
  FieldInputLock = 2;
  SetFieldSubMode(4);
}
int32_t UpdateSlotMachine() {
  // A closed screen reports 1 here, whereas UpdateFacility gives 0 for one.
  if (!SlotMachineScreen.open) return 1;
  return CloseOnCancel(&SlotMachineScreen);
}
void DrawSlotMachine(Surface*) {}

void SetMonsterBetActive(int32_t flag) { g_bet_active = flag; }
int32_t GetMonsterBetActive() { return g_bet_active; }
std::array<int16_t, 5> GetMonsterBetEntrants() { return MonsterBet.entrants; }
int32_t GetBetTickets() { return MonsterBet.tickets; }
int32_t CheckBetResult() { return MonsterBet.result; }
int32_t CalcBetPayout() {
  // No winner gives the tickets back. Odds are in tenths and the fraction is dropped: 7 tickets at
  // 25 pay 175 / 10 = 17.
  switch (MonsterBet.result) {
    case -1: return MonsterBet.tickets;
    case 1:
      return static_cast<int32_t>(int64_t{MonsterBet.tickets} * MonsterBet.odds_tenths / 10);
    default: return 0;
  }
}

int32_t CountItemEquipped(int32_t) { return 0; }

void ClearFacilityState() {
  FacilityScreen = FacilityScreenState{};
  SlotMachineScreen = FacilityScreenState{};
}
