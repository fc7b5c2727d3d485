#include "dungeon/party_commands.h"

#include <cstddef>

#include "dungeon/dungeon_mode.h"
#include "party/roster.h"

void ResetCommandWithPhase(uint32_t phase) {
  SetDungeonPhase(static_cast<int32_t>(phase));
  PartyCommand.acted.fill(0);
  PartyCommand.selected = -1;
}

void PassSelectedMember() {
  constexpr int32_t kCommandPhase = 0, kMonsterPhase = 12;
  PartyCommandRecord& c = PartyCommand;
  if (c.selected < 0 || c.selected > 2) c.selected = 0;
  c.acted[static_cast<size_t>(c.selected)] = 1;
  ++c.selected;
  if (c.selected < 3) {
    SetDungeonPhase(kCommandPhase);
    return;
  }
  if (c.acted[0] && c.acted[1] && c.acted[2]) {
    SetDungeonPhase(kMonsterPhase);
    c.acted.fill(0);
    c.selected = -1;
    return;
  }
  for (int32_t s = 0; s < 3; ++s) {
    if (c.acted[static_cast<size_t>(s)]) continue;
    c.selected = s;
    break;
  }
  SetDungeonPhase(kCommandPhase);
}
