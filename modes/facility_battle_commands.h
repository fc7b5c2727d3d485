// The script commands that hand control to other screens until they are done: a facility
// screen, the slot machine, a battle on the current field map; and the monster-bet arena's
// set-up and pay-out. Each running command is called again every tick (the battle every fourth)
// and reports when it has finished, so the script goes on behind it. The script machine reaches
// them through the bodies registered in world/screen_commands.
#pragma once

#include <array>
#include <cstdint>

// 1 on the tick the facility screen has closed.
int32_t RunFacilityCmd(int32_t kind, int32_t sub_kind);
// 1 once the slot machine has closed; the field ticks 60 times a second meanwhile.
int32_t RunSlotMachineCmd(int32_t machine, int32_t bet);
// 1 when the battle is over; a wiped-out party is sent to the title.
int32_t RunFieldBattle();
// Registers and places the bet's entrants (units 0-4) as hidden monster NPCs.
void SetupMonsterBetArena();
// Ends the bet and tells the player the result in the narrator window, paying into the purse.
void ShowMonsterBetResult();
// Hands these bodies (and the floor's monster kinds) to the script machine's screen commands.
void RegisterFacilityBattleCommands();

// The arena's places (pixels) and facings by the number of entrants.
struct ArenaPlace {
  int32_t x, y, direction;
};
// Rows for 2, 3, 4 and 5 entrants.
const std::array<ArenaPlace, 5>& ArenaPlacesFor(int32_t entrants);
