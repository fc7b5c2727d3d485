#include "frontend/save_files.h"

#include <algorithm>

#include "facilities/home_base.h"
#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"
#include "world/event_triggers.h"
#include "world/game_variables.h"
#include "world/transfers.h"

namespace {
constexpr int32_t kFirstMap = 63;
}  // namespace

int32_t ResetNewGame() {
  InitPartyData();
  InitFacilityState(1);
  ClearPartyBag();
  std::fill(ChestOpenedFlags.begin(), ChestOpenedFlags.end(), 0);
  ClearGameVariables();
  CopyEndingFlagToScript();
  SetMoney(0);
  SetBankBalance(0);
  SetScriptGlobalStart(1, 0);
  SetTransferToMap(3, 0, 0, kFirstMap, 0, 0, 0);
  return 1;
}

int32_t LoadGame(int32_t) { return 0; }
