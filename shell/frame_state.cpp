#include "shell/frame_state.h"

#include "combat/battle_numbers.h"
#include "core/debug_messages.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_mode.h"
#include "engine/color_cycle.h"
#include "engine/display.h"
#include "engine/font_engine.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/sound.h"
#include "engine/sprite_engine.h"
#include "facilities/home_base.h"
#include "frontend/config_screen.h"
#include "frontend/ending.h"
#include "frontend/opening.h"
#include "frontend/title_screen.h"
#include "magic/spell_data.h"
#include "menus/menu_windows.h"
#include "monsters/monster_data.h"
#include "party/cursor_sheet.h"
#include "party/items.h"
#include "party/party_member.h"
#include "shell/apply_settings.h"
#include "shell/debug_dialog.h"
#include "shell/game_reset.h"
#include "shell/program.h"
#include "techniques/technique_machine.h"
#include "world/field_mode.h"
#include "world/map_composer.h"
#include "world/message_window.h"
#include "world/world_map.h"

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
    {"InitFontFace", [] { InitFontFace(); }, false},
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

}  // namespace

const std::vector<std::string>& StartupTrace() { return g_startup_trace; }
const std::vector<std::string>& ShutdownTrace() { return g_shutdown_trace; }

bool GameStarted() { return !g_startup_trace.empty() && !g_shut_down; }

void InitGame() {
  g_shut_down = false;
  // Raising the process priority is left to the desktop here.
  KeyMode = 3;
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

void PrepareDungeonMode() {
  InitMapEngine();
  RefreshFieldParty();
  InitMonsters();
  EnterDungeonMode();
  LoadBattleResources();
}

void RunGameFrame() {
  int32_t next = -1;
  const int32_t state = GetGameState();
  switch (state) {
    case kStateStartUp:
      InitGame();
      SetGameState(WindowedStart == 1 ? kStateDebugDialog : kStateOpening);
      RunRequestedDebugStart();  // its GO sets the state of its start mode
      break;
    case kStateOpening:
      if (UpdateOpening() != 0) SetGameState(kStateTitle);
      break;
    case kStateTitle:
      next = UpdateTitle();
      if (next != -1) SetGameState(next);
      break;
    case kStateFieldMapChange:
      SetGameState(kStateField);
      break;
    case kStateField:
      next = FieldModeFrame();
      if (next != kFieldModeContinues) SetGameState(next);
      break;
    case kStateWorldMap:
      next = UpdateWorldMap();
      if (next != -1) SetGameState(next);
      break;
    case kStateDungeonPrepare:
      PrepareDungeonMode();
      SetGameState(kStateDungeon);
      break;
    case kStateDungeon:
      DungeonModeFrame();
      break;
    case kStateEnding:
      if (UpdateEnding() != 0) SetGameState(kStateTitle);
      break;
    case kStateShutdown:
      ShutdownGame();
      DestroyMainWindow();
      break;
    default:
      break;  // 8, 9, 10 are never used; 13 waits for the debug start dialog
  }
  // Play has ended (a return to the title, a game over, the end of the ending): whatever it
  // left behind goes, so that the next game, new or loaded, starts as the first one did.
  if (state != kStateOpening && state != kStateTitle && GetGameState() == kStateTitle)
    ResetGame(GameReset::kReturnToTitle);
}
