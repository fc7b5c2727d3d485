#include "dungeon/party_commands.h"

#include "dungeon/dungeon_mode.h"
#include "engine/input.h"
#include "party/roster.h"
#include "core/settings.h"

void GetPadButtons(PadState* out, PadState pad) {
  if (!out) return;
  *out = pad;
  if (KeyMode != 1) return;
  auto& b = out->button;  // b[0] is button 1
  const auto& p = pad.button;
  switch (GameSettings.PadConfig) {
    case 1:
      b[0] = p[2];
      b[2] = p[0];
      b[3] = p[5];
      b[5] = p[3];
      break;
    case 2:
      b[2] = p[5];
      b[3] = p[2];
      b[5] = p[3];
      break;
    default:
      break;
  }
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
