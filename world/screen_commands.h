// The script commands that hand control to a screen or a battle owned by the floors above the
// script machine (a facility screen, the slot machine, a battle on the current field map, the
// monster-bet arena's set-up and pay-out, the monster kinds of a floor): their bodies are
// registered at start-up (LinkSubsystems) by the floor that owns them. A command without a body does
// nothing, and a resumable one reports at once that it has finished.
#pragma once

#include <array>
#include <cstdint>

struct ScreenCommandBodies {
  // 1 on the tick the screen has closed.
  int32_t (*run_facility)(int32_t kind, int32_t sub_kind) = nullptr;
  int32_t (*run_slot_machine)(int32_t machine, int32_t bet) = nullptr;
  // 1 when the battle is over.
  int32_t (*run_field_battle)() = nullptr;
  void (*setup_monster_bet_arena)() = nullptr;
  void (*show_monster_bet_result)() = nullptr;
  void (*load_monster_kinds)(const std::array<int32_t, 5>& kinds) = nullptr;
};
void RegisterScreenCommandBodies(const ScreenCommandBodies& bodies);

int32_t ScriptRunFacility(int32_t kind, int32_t sub_kind);
int32_t ScriptRunSlotMachine(int32_t machine, int32_t bet);
int32_t ScriptRunFieldBattle();
void ScriptSetupMonsterBetArena();
void ScriptShowMonsterBetResult();
void ScriptLoadMonsterKinds(const std::array<int32_t, 5>& kinds);

// Command 0xA4 does nothing.
int32_t NopCmd();

// The running flags of the three resumable commands; a new event runtime clears them.
struct ScreenCommandFlags {
  uint32_t facility_running = 0;
  uint32_t slot_machine_running = 0;
  uint32_t field_battle_started = 0;
};
extern ScreenCommandFlags ScreenCommands;
void ResetScreenCommands();
