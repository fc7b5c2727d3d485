#include "dungeon/party_commands.h"

#include "engine/input.h"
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
