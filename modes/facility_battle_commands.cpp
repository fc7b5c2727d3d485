/*
 * Supplies the bodies of script commands that open a facility, run a slot machine, fight a battle
 * on the field map and stage a monster bet. The first three are polled: a flag in ScreenCommands
 * makes the first call start the activity, later calls advance or watch it, and a nonzero return
 * reports the end and clears the flag for the next use. The bet is split in two, one command
 * placing the monsters and another showing the result and paying out.
 */
#include "modes/facility_battle_commands.h"

#include <algorithm>
#include <cstdio>

#include "casino/casino_purse.h"
#include "casino/monster_bet.h"
#include "casino/slot_machine.h"
#include "core/game_observer.h"
#include "core/game_text.h"
#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_state.h"
#include "engine/sprite_tables.h"
#include "facilities/facility_framework.h"
#include "menus/life_bar.h"
#include "modes/field_mode.h"
#include "monsters/monster_data.h"
#include "party/growth.h"
#include "party/party_member.h"
#include "world/field_state.h"
#include "world/field_walk.h"
#include "world/message_commands.h"
#include "world/screen_commands.h"
#include "world/transfers.h"

namespace {

// Each place is x, y and direction. The zero places are padding, and SetupMonsterBetArena stops
// before them.
constexpr std::array<ArenaPlace, 5> kArena2 = {
    {{1808, 672, 2}, {1424, 672, 6}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
constexpr std::array<ArenaPlace, 5> kArena3 = {
    {{1616, 800, 4}, {1488, 608, 7}, {1744, 608, 1}, {0, 0, 0}, {0, 0, 0}}};
constexpr std::array<ArenaPlace, 5> kArena4 = {
    {{1808, 672, 2}, {1424, 672, 6}, {1616, 544, 0}, {1616, 800, 4}, {0, 0, 0}}};
constexpr std::array<ArenaPlace, 5> kArena5 = {
    {{1616, 544, 0}, {1488, 864, 5}, {1808, 672, 2}, {1424, 672, 6}, {1744, 864, 3}}};
}  // namespace

const std::array<ArenaPlace, 5>& ArenaPlacesFor(int32_t entrants) {
  switch (entrants) {
    case 3:
      return kArena3;
    case 4:
      return kArena4;
    case 5:
      return kArena5;
    // Two entrants, and also any count outside 3 to 5.
    default:
      return kArena2;
  }
}

int32_t RunFacilityCmd(int32_t kind, int32_t sub_kind) {
  // The arguments matter on the starting call alone; while the facility is open they are ignored.
  if (!ScreenCommands.facility_running) {
    StartFacility(kind, sub_kind);
    ScreenCommands.facility_running = 1;
  }
  const int32_t closed = UpdateFacility();
  if (closed) ScreenCommands.facility_running = 0;
  return closed;
}

int32_t RunSlotMachineCmd(int32_t machine, int32_t bet) {
  if (!ScreenCommands.slot_machine_running) {
    StartSlotMachine(machine, bet);
    ScreenCommands.slot_machine_running = 1;
    // The machine runs at a field tick rate of 60. The closing branch has to put back 30, or the
    // field would go on at the higher rate.
    SetFieldTickRate(60);
  }
  const int32_t closed = UpdateSlotMachine();
  if (closed) {
    ScreenCommands.slot_machine_running = 0;
    SetFieldTickRate(30);
  }
  return closed;
}

int32_t RunFieldBattle() {
  NotifyObserver(__func__, {});
  if (!ScreenCommands.field_battle_started) {
    // The chests' sprites go before the field map becomes a battle map.
    for (int32_t i = 0; i < kTreasureChestCount; ++i) SPR_FreeSpriteAnime(kChestInstanceFirst + i);
    HandFieldMapToBattle();
    ScreenCommands.field_battle_started = 1;
  }
  // Also tested on the call that starts the battle. The cleanup below runs once, on the first call
  // that finds the battle over.
  if (IsFieldBattle()) return 0;
  TakeFieldMapBack();
  // The NPCs became the battle's monsters: the script's units are cleared at once, as a map
  // change clears them; their slots and objects are not released one by one.
  std::fill_n(UnitIdTable.begin(), kFirstPartyUnit, UnitIdEntry{});
  ResetPartyFieldUnits();
  // The battle's grid tests a block's walls at its corner cell only, so a unit may end it on
  // cells the field walls off (trees beyond a fence): the leader must come back where he walks.
  PlaceLeaderOnFreeGround();
  ScreenCommands.field_battle_started = 0;
  // A wiped party still ends the command with 1; the pending transfer then leads to the title.
  if (CheckPartyWiped()) {
    TransferPending = 1;
    SetTransfer(kTransferTitle, 0, 0, 0, 0, 0);
    SetPartyVisible(1);
    SetLifeBarVisible(0);
  }
  return 1;
}

void SetupMonsterBetArena() {
  SetMonsterBetActive(1);
  const std::array<int16_t, 5> entrants = GetMonsterBetEntrants();
  std::array<int32_t, 5> types{};
  int32_t count = 0;
  for (size_t i = 0; i < entrants.size(); ++i) {
    // Adding 1 turns an empty place (-1) into type 0: entrants 3, 7, -1, -1, -1 become types 4, 8,
    // 0, 0, 0 with a count of 2.
    types[i] = entrants[i] + 1;
    if (entrants[i] != -1) ++count;
  }
  LoadFloorMonsterTypes(types);
  const int32_t level = PartyMember[0].stats.level;
  // Units and type slots share one index, so the entrants have to fill their list from the front,
  // without gaps.
  for (int32_t unit = 0; unit < count; ++unit) RegisterNpcMonster(unit, unit, level);
  // This mirrors ArenaPlacesFor: a count it answers with the two-place table places two units, so
  // the padding is not reached.
  const int32_t placed = count >= 3 && count <= 5 ? count : 2;
  const std::array<ArenaPlace, 5>& places = ArenaPlacesFor(count);
  for (int32_t unit = 0; unit < placed; ++unit) {
    const ArenaPlace& p = places[static_cast<size_t>(unit)];
    SetUnitPos(unit, p.x, p.y, 0, p.direction);
    SetAnimeDisp(unit, 0);
  }
}

void ShowMonsterBetResult() {
  // The result is taken while the bet is still active, before the next line ends it.
  const int32_t result = CheckBetResult();
  SetMonsterBetActive(0);
  const int32_t payout = CalcBetPayout();
  ShowUnitMessage(kNarratorUnit, 256, 3, 1, 1);
  char text[256];
  switch (result) {
    case -1:
      SetText(kNarratorUnit, ToBig5("時間超過、退回下注的硬幣"));
      AddCasinoPurse(payout);
      // A timeout and a win both add the payout to the purse; a loss shows the tickets staked and
      // leaves the purse alone.
      break;
    case 1:
      std::snprintf(text, sizeof text, ToBig5("中了！\n得到了<c3硬幣<d%d>枚。>").c_str(), payout);
      SetText(kNarratorUnit, Big5View::FromBytes(text));
      AddCasinoPurse(payout);
      break;
    case 0:
      std::snprintf(text, sizeof text, ToBig5("下注的魔物輸了。\n失去了<c3硬幣<d%d>枚。>").c_str(),
                    GetBetTickets());
      SetText(kNarratorUnit, Big5View::FromBytes(text));
      break;
    default:
      break;
  }
}

static_assert(kMonsterTypeSlotCount == 5, "the script names five monster kinds");
// The list goes by position. Bodies with the same signature, such as the facility and the slot
// machine, would compile even if swapped.
void RegisterFacilityBattleCommands() {
  RegisterScreenCommandBodies({RunFacilityCmd, RunSlotMachineCmd, RunFieldBattle, SetupMonsterBetArena,
                               ShowMonsterBetResult, LoadFloorMonsterTypes});
}
