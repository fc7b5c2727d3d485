/*
 * Forwards script commands through one table of function pointers, so the script side needs no
 * direct call into the screens. The running flags are kept apart from the table, and resetting
 * them leaves the registered bodies in place.
 */
#include "world/screen_commands.h"

#include "core/state_registry.h"

ScreenCommandFlags ScreenCommands;
[[maybe_unused]] const bool kStateListed = ListGameState(ScreenCommands);

namespace {
ScreenCommandBodies g_bodies;
}  // namespace

// Replaces the whole table, so a pointer left null in a later call drops the body registered
// before.
void RegisterScreenCommandBodies(const ScreenCommandBodies& bodies) { g_bodies = bodies; }

int32_t ScriptRunFacility(int32_t kind, int32_t sub_kind) {
  // 1 means closed, so a script waiting on an unregistered screen does not wait for ever.
  return g_bodies.run_facility ? g_bodies.run_facility(kind, sub_kind) : 1;
}
int32_t ScriptRunSlotMachine(int32_t machine, int32_t bet) {
  return g_bodies.run_slot_machine ? g_bodies.run_slot_machine(machine, bet) : 1;
}
int32_t ScriptRunFieldBattle() { return g_bodies.run_field_battle ? g_bodies.run_field_battle() : 1; }
void ScriptSetupMonsterBetArena() {
  if (g_bodies.setup_monster_bet_arena) g_bodies.setup_monster_bet_arena();
}
void ScriptShowMonsterBetResult() {
  if (g_bodies.show_monster_bet_result) g_bodies.show_monster_bet_result();
}
void ScriptLoadMonsterKinds(const std::array<int32_t, 5>& kinds) {
  if (g_bodies.load_monster_kinds) g_bodies.load_monster_kinds(kinds);
}

int32_t NopCmd() {
  return 0;
}

void ResetScreenCommands() { ScreenCommands = ScreenCommandFlags{}; }
