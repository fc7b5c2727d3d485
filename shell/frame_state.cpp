#include "shell/frame_state.h"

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
#include "shell/apply_settings.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"
#include "techniques/technique_machine.h"
#include "world/map_composer.h"
#include "world/message_window.h"

namespace {

bool g_started = false;
bool g_shut_down = false;
std::vector<std::string> g_startup_trace;
std::vector<std::string> g_shutdown_trace;

template <typename Step>
void StartStep(const char* name, Step step) {
  g_startup_trace.emplace_back(name);
  DebugPrint("InitGame: %s", name);
  step();
}

template <typename Step>
void StopStep(const char* name, Step step) {
  g_shutdown_trace.emplace_back(name);
  DebugPrint("ShutdownGame: %s", name);
  step();
}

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
void RegisterShellStates() {
  SetGameStateHandlers(kStateStartUp, {InitGame, StartUpFrame, nullptr});
  SetGameStateHandlers(kStateShutdown, {nullptr, ShutdownFrame, nullptr});
}

}  // namespace

const std::vector<std::string>& StartupTrace() { return g_startup_trace; }
const std::vector<std::string>& ShutdownTrace() { return g_shutdown_trace; }

void ResetFrameState() {
  RegisterShellStates();
  SetGameState(kStateStartUp);
  ResetGameStates();
  g_started = false;
  g_shut_down = false;
  g_startup_trace.clear();
  g_shutdown_trace.clear();
}

void InitGame() {
  g_started = true;
  g_shut_down = false;
  // Raising the process priority is left to the desktop here.
  KeyMode = 3;
  LinkSubsystems();
  SetSettingsApplier(ApplySettings);
  StartStep("InitFontFace", [] { InitFontFace(); });
  StartStep("ResetColorCycles", [] { ResetColorCycles(); });
  StartStep("SPR_Init", [] { SPR_Init(1, "grpdata.pac", nullptr); });
  StartStep("InitMouseRegions", [] { InitMouseRegions(); });
  StartStep("InitMenuSystem", [] { InitMenuSystem(); });
  StartStep("InitPartyData", [] { InitPartyData(); });
  StartStep("InitItems", [] { InitItems(); });
  StartStep("InitMonsters", [] { InitMonsters(); });
  StartStep("InitMagic", [] { InitMagic(); });
  StartStep("LoadTechniqueCommonAnime", [] { LoadTechniqueCommonAnime(); });
  StartStep("InitMapEngine", [] { InitMapEngine(); });
  StartStep("InitMessageSystem", [] { InitMessageSystem(); });
  StartStep("InitFacilityState", [] { InitFacilityState(1); });
  StartStep("SetupCursorSheet", [] { SetupCursorSheet(); });
  StartStep("InitSound", [] { InitSound(MainWindow); });
  StartStep("CreateMusicWindow", [] { CreateMusicWindow(MainWindow, 0); });
  StartStep("BuildGameFonts", [] { BuildGameFonts(); });
  StartStep("LoadSettings", [] { LoadSettings(); });
  if (WindowedStart == 1) StartStep("OpenDebugDialog", [] { OpenDebugDialog(); });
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

void RunGameFrame() { RunGameStateFrame(); }
