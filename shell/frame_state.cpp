#include "shell/frame_state.h"

#include "core/game_state.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "engine/color_cycle.h"
#include "engine/font_engine.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/sound.h"
#include "engine/sprite_engine.h"
#include "facilities/home_base.h"
#include "frontend/config_screen.h"
#include "magic/spell_data.h"
#include "menus/menu_windows.h"
#include "modes/game_states.h"
#include "modes/mode_links.h"
#include "monsters/monster_data.h"
#include "party/cursor_sheet.h"
#include "party/items.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "shell/apply_settings.h"
#include "shell/debug_dialog.h"
#include "shell/game_reset.h"
#include "shell/program.h"
#include "techniques/technique_machine.h"
#include "world/map_composer.h"
#include "world/message_window.h"

namespace {

bool g_shut_down = false;
std::vector<std::string> g_startup_trace;
std::vector<std::string> g_shutdown_trace;
[[maybe_unused]] const bool kStateListed =
    ListProgramState(g_shut_down, g_startup_trace, g_shutdown_trace);

template <typename Step>
void StopStep(const char* name, Step step) {
  g_shutdown_trace.emplace_back(name);
  DebugPrint("ShutdownGame: %s", name);
  step();
}

// The subsystems the start-up starts, in its order. Those of a game (every one but the font
// face, the sound device, the music window, the fonts and the settings) start again whenever
// the game's state is reset for the title.
struct StartUpStep {
  const char* name;
  void (*start)();
  bool of_a_game;
};
constexpr StartUpStep kStartUpSteps[] = {
    {"InitFontFace",
     [] {
       InitFontFace();
       ReadGameFontsAhead();
     },
     false},
    {"ResetColorCycles", [] { ResetColorCycles(); }, true},
    {"SPR_Init", [] { SPR_Init(1, "grpdata.pac", nullptr); }, true},
    {"InitMouseRegions", [] { InitMouseRegions(); }, true},
    {"InitMenuSystem", [] { InitMenuSystem(); }, true},
    {"InitPartyData", [] { InitPartyData(); }, true},
    {"InitItems", [] { InitItems(); }, true},
    {"InitMonsters", [] { InitMonsters(); }, true},
    {"InitMagic", [] { InitMagic(); }, true},
    {"LoadTechniqueCommonAnime", [] { LoadTechniqueCommonAnime(); }, true},
    {"InitMapEngine", [] { InitMapEngine(); }, true},
    {"InitMessageSystem", [] { InitMessageSystem(); }, true},
    {"InitFacilityState", [] { InitFacilityState(1); }, true},
    {"SetupCursorSheet", [] { SetupCursorSheet(); }, true},
    {"InitSound", [] { InitSound(MainWindow); }, false},
    {"CreateMusicWindow", [] { CreateMusicWindow(MainWindow, 0); }, false},
    {"BuildGameFonts", [] { BuildGameFonts(); }, false},
    {"LoadSettings", [] { LoadSettings(); }, false},
};

// Start-up: every subsystem starts on entering; then the opening, or the debug start dialog on a
// windowed start, whose GO sets the state of its start mode.
int32_t StartUpFrame() {
  SetGameState(WindowedStart == 1 ? kStateDebugDialog : kStateOpening);
  RunRequestedDebugStart();
  return -1;
}

// Shutdown: asked again on every frame until the window has gone.
int32_t ShutdownFrame() {
  ShutdownGame();
  DestroyMainWindow();
  return -1;
}

// The shell's own two states join the table of the modes before the first frame.
[[maybe_unused]] const bool g_shell_states = [] {
  SetGameStateHandlers(kStateStartUp, {InitGame, StartUpFrame, nullptr});
  SetGameStateHandlers(kStateShutdown, {nullptr, ShutdownFrame, nullptr});
  return true;
}();

}  // namespace

const std::vector<std::string>& StartupTrace() { return g_startup_trace; }
const std::vector<std::string>& ShutdownTrace() { return g_shutdown_trace; }

bool GameStarted() { return !g_startup_trace.empty() && !g_shut_down; }

void InitGame() {
  g_shut_down = false;
  // Raising the process priority is left to the desktop here.
  KeyMode = 3;
  LinkSubsystems();
  SetSettingsApplier(ApplySettings);
  for (const StartUpStep& step : kStartUpSteps) {
    g_startup_trace.emplace_back(step.name);
    DebugPrint("InitGame: %s", step.name);
    step.start();
  }
  if (WindowedStart == 1) {
    g_startup_trace.emplace_back("OpenDebugDialog");
    DebugPrint("InitGame: %s", "OpenDebugDialog");
    OpenDebugDialog();
  }
}

void StartGameSubsystems() {
  for (const StartUpStep& step : kStartUpSteps)
    if (step.of_a_game) step.start();
}

void ShutdownGame() {
  if (g_shut_down) return;  // the close message and state 12 may both ask
  g_shut_down = true;
  StopStep("FreeFonts", [] { FreeFonts(); });
  StopStep("FreeDungeonModeImages", [] { FreeDungeonModeImages(); });
  StopStep("FreeMapEngine", [] { FreeMapEngine(); });
  StopStep("UnloadPartySprites", [] { UnloadPartySprites(); });
  StopStep("FreeMonsters", [] { FreeMonsters(); });
  StopStep("FreeMessageSystem", [] { FreeMessageSystem(); });
  StopStep("FreeMenuSystem", [] { FreeMenuSystem(); });
  StopStep("FreeMagicArt", [] { FreeMagicArt(); });
  StopStep("FreeTechniqueCommonAnime", [] { FreeTechniqueCommonAnime(); });
  StopStep("SPR_Release", [] { SPR_Release(); });
  StopStep("FreeCursorSheet", [] { FreeCursorSheet(); });
  StopStep("ReleaseDisplay", [] { ReleaseDisplay(); });
  StopStep("ReleaseInput", [] { ReleaseInput(); });
  StopStep("DestroyMusicWindow", [] { DestroyMusicWindow(); });
  StopStep("StopMusicStream", [] { StopMusicStream(); });
  StopStep("CloseMusicStream", [] { CloseMusicStream(); });
  StopStep("ShutdownSound", [] { ShutdownSound(); });
}

void RunGameFrame() {
  const int32_t state = GetGameState();
  RunGameStateFrame();
  // Play has ended (a return to the title, a game over, the end of the ending): whatever it
  // left behind goes, so that the next game, new or loaded, starts as the first one did.
  if (state != kStateOpening && state != kStateTitle && GetGameState() == kStateTitle)
    ResetGame(GameReset::kReturnToTitle);
  // A state without a frame of its own (the wait for the debug start dialog) has nothing to do
  // until an event comes, and an event ends the idle wait at once.
  constexpr uint32_t kStillStateWakeMs = 100;
  if (!GameStateHandlersOf(GetGameState()).frame)
    platform::WakeAt(platform::NowMs() + kStillStateWakeMs);
}
