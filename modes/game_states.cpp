#include "modes/game_states.h"

#include <array>
#include <cstddef>

#include "core/game_state.h"
#include "core/state_registry.h"
#include "frontend/ending.h"
#include "frontend/opening.h"
#include "frontend/title_screen.h"
#include "modes/dungeon_mode.h"
#include "modes/field_mode.h"
#include "modes/world_map_mode.h"

namespace {

// The front end's stages hand over to the title when they are over; the title chooses the next
// state itself.
int32_t OpeningFrame() { return UpdateOpening() != 0 ? kStateTitle : -1; }
int32_t TitleFrame() { return UpdateTitle(); }
int32_t EndingFrame() { return UpdateEnding() != 0 ? kStateTitle : -1; }
// A field map change starts field mode at once on the new map.
int32_t FieldMapChangeFrame() { return kStateField; }
int32_t WorldMapFrame() { return UpdateWorldMap(); }
// The preparation is done on entering; dungeon mode follows at once.
int32_t DungeonPrepareFrame() { return kStateDungeon; }
// Dungeon mode leaves only by setting the state itself.
int32_t DungeonFrame() {
  DungeonModeFrame();
  return -1;
}

constinit std::array<GameStateHandlers, kGameStateCount> g_states = {{
    {},                                                 // 0 start-up: the shell's
    {nullptr, OpeningFrame, nullptr},                   // 1 opening
    {nullptr, TitleFrame, nullptr},                     // 2 title
    {nullptr, FieldMapChangeFrame, nullptr},            // 3 field map change
    {nullptr, FieldModeFrame, nullptr},                 // 4 field mode
    {nullptr, WorldMapFrame, nullptr},                  // 5 world-map screen
    {PrepareDungeonMode, DungeonPrepareFrame, nullptr}, // 6 dungeon preparation
    {nullptr, DungeonFrame, nullptr},                   // 7 dungeon mode and battles
    {}, {}, {},                                         // 8, 9, 10 not used
    {nullptr, EndingFrame, nullptr},                    // 11 ending
    {},                                                 // 12 shutdown: the shell's
    {},                                                 // 13 waiting for the debug start dialog
}};

constexpr int32_t kNoState = -1;
// The state whose enter has run and whose leave has not.
int32_t g_entered = kNoState;
// The program's: a return to the title leaves the state that was left to its leave.
[[maybe_unused]] const bool kStateListed = ListProgramState(g_entered);

bool InTable(int32_t state) { return state >= 0 && state < kGameStateCount; }

void Leave(int32_t state) {
  if (InTable(state) && g_states[static_cast<size_t>(state)].leave)
    g_states[static_cast<size_t>(state)].leave();
}

}  // namespace

GameStateHandlers GameStateHandlersOf(int32_t state) {
  return InTable(state) ? g_states[static_cast<size_t>(state)] : GameStateHandlers{};
}

void SetGameStateHandlers(int32_t state, GameStateHandlers handlers) {
  if (InTable(state)) g_states[static_cast<size_t>(state)] = handlers;
}

void RunGameStateFrame() {
  const int32_t state = GetGameState();
  const GameStateHandlers handlers = GameStateHandlersOf(state);
  if (state != g_entered) {
    Leave(g_entered);
    g_entered = state;
    if (handlers.enter) handlers.enter();
  }
  if (!handlers.frame) return;
  const int32_t next = handlers.frame();
  if (next == -1) return;
  // Entering the next state waits for its first frame, even when it has the same number.
  Leave(state);
  g_entered = kNoState;
  SetGameState(next);
}

void ResetGameStates() { g_entered = kNoState; }
