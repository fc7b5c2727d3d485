#include "dungeon/party_commands.h"

#include <array>

#include "dungeon/dungeon_mode.h"

namespace {
struct PartyCommandStateRecord {
  int32_t selected = -1;
  std::array<uint32_t, 3> acted{};
  uint32_t pressed = 0;
  uint32_t turn_latch = 0;
  uint32_t run = 0;
};
PartyCommandStateRecord g_command;
}  // namespace

void ResetCommandWithPhase(uint32_t phase) {
  SetDungeonPhase(static_cast<int32_t>(phase));
  g_command.acted.fill(0);
  g_command.selected = -1;
}
int32_t GetSelectedFieldSlot() { return g_command.selected; }
void SetSelectedFieldSlot(int32_t field_slot) { g_command.selected = field_slot; }
uint32_t GetPressedDirection() { return g_command.pressed; }
void SetPressedDirection(uint32_t direction) { g_command.pressed = direction; }
void SetCommandFlagB(uint32_t flag) { g_command.turn_latch = flag; }
void SetRunFlag(uint32_t flag) { g_command.run = flag; }
