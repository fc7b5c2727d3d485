/*
 * Frees what is loaded and then puts the listed state back to its start-up values, either for a
 * whole new program run or, from RunGameFrame, for the title after play.
 */
#include "shell/game_reset.h"

#include "combat/battle_numbers.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "engine/music_stream.h"
#include "engine/software_cursor.h"
#include "engine/sprite_engine.h"
#include "magic/spell_data.h"
#include "menus/menu_windows.h"
#include "monsters/monster_data.h"
#include "party/cursor_sheet.h"
#include "party/party_member.h"
#include "shell/frame_state.h"
#include "techniques/technique_machine.h"
#include "world/map_composer.h"
#include "world/message_window.h"
#include "world/sound_commands.h"

namespace {

// What play loaded, freed by its owners as the shutdown frees it; the sound effects stop.
void FreePlay() {
  // The sound device stays open, since StartGameSubsystems does not repeat InitSound.
  ReleaseAllSoundChannels();
  StopMusicStream();
  CloseMusicStream();
  FreeDungeonModeImages();
  FreeTechniqueCommonAnime();
  FreeMonsters();
  FreeMagicArt();
  UnloadPartySprites();
  FreeMenuSystem();
  FreeBattleResources();
  FreeMapEngine();
  FreeMessageSystem();
  FreeCursorSheet();
  SPR_Release();
}

}  // namespace

void ResetGame(GameReset reset) {
  switch (reset) {
    case GameReset::kProgramStart:
      // The restore below empties the start-up trace, so a second reset in a row skips the
      // shutdown.
      if (GameStarted()) ShutdownGame();
      RestoreListedState(StateLife::kProgram);
      break;
    case GameReset::kReturnToTitle:
      FreePlay();
      RestoreListedState(StateLife::kGame);
      // Must follow the restore, which would otherwise wipe listed state these steps set up.
      StartGameSubsystems();
      break;
  }
}
