/*
 * Drives dungeon play one tick at a time: it waits for the clock, picks the surface, steps the
 * event script, reads input, turns keys into phase changes, runs the phase handlers and the
 * updates, and draws. The phase says whose move or which event is running, and the sub-mode says
 * which subsystems advance meanwhile. Keys come before the phase handlers, so a phase set by a key
 * is acted on in the same tick. An answered choice sets a latch that holds back the command input
 * until the decide input is released.
 */
#include "modes/dungeon_mode.h"

#include "combat/battle_numbers.h"
#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/debug_messages.h"
#include "core/state_registry.h"
#include "dungeon/automap.h"
#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_draw.h"
#include "dungeon/party_commands.h"
#include "dungeon/party_walk.h"
#include "engine/color_cycle.h"
#include "engine/input.h"
#include "engine/pad_tests.h"
#include "engine/software_cursor.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/casting.h"
#include "magic/effect_runtime.h"
#include "menus/command_cross.h"
#include "menus/menu_windows.h"
#include "menus/settings_window.h"
#include "modes/return_to_title_choice.h"
#include "monsters/monster_phase.h"
#include "monsters/monster_placement.h"
#include "monsters/monster_techniques.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "techniques/technique_machine.h"
#include "world/event_host.h"
#include "world/field_state.h"
#include "world/map_composer.h"
#include "world/message_commands.h"

namespace {
// The clock value after which the next tick is due; unset until the first call.
uint32_t g_next_tick = 0xFFFFFFFFu;
// The constant is there for its initializer, which lists the tick clock with the game's state at
// program start.
[[maybe_unused]] const bool kStateListed = ListGameState(g_next_tick);
// The replaced-member check sends the party to the flash of the newcomers from these phases.
bool ReplacedMemberCheckPhase(uint32_t phase) {
  return phase == kPhaseCommand || phase == kPhaseMonstersActStep || phase == kPhaseMonsters;
}

// One handler of the phase table; true when the loop reads the phase again in this tick.
bool RunPhaseHandler(uint32_t phase) {
  // A handler that returns true has to lead in the end to a phase that returns false, since the
  // loop in RunDungeonPhase has no other way out. An unknown phase returns false, so it costs one
  // debug line per tick and does not hang.
  switch (phase) {
    // Nothing to run here: in this phase the work is done by HandleDungeonKeys, which reads the
    // player's command.
    case kPhaseCommand: return false;
    case kPhaseTurn: UpdatePartyStepMode(); return false;
    case kPhaseStep: UpdatePartyStepMode(); return true;
    case kPhaseMonstersPlanStep: RunMonsterPhase(); return true;
    case kPhaseWalk: UpdatePartyActionMode(); return true;
    case kPhaseMonstersWalk: RunMonsterActions(); return false;
    case kPhaseMonstersActStep: RunMonsterPhase(); return true;
    case kPhaseMonsterActionStep: RunMonsterActions(); return false;
    case kPhaseBeginAction: UpdatePartyStepMode(); return true;
    case kPhaseAction: UpdatePartyActionMode(); return false;
    case kPhaseMonsters: RunMonsterPhase(); return true;
    case kPhaseMonsterAction: RunMonsterActions(); return false;
    case kPhaseBeginCounter: UpdatePartyStepMode(); return true;
    case kPhaseCounter: UpdatePartyActionMode(); return false;
    case kPhaseUpStairs:
    case kPhaseDownStairs: UpdatePartyActionMode(); return false;
    case kPhaseChest: RunChestEvent(); return false;
    case kPhaseSwitch: RunSwitchEffect(); return false;
    case kPhaseBuildFloor: BuildNextFloor(); return true;
    case kPhaseFadeOut: FadeOutFloor(); return false;
    case kPhaseFadeIn: FadeInFloor(); return false;
    case kPhaseEscape: FadeOutEscape(); return false;
    case kPhaseShop: WaitShopScreen(); return false;
    case kPhaseStartBetFight: StartMonsterBetFight(); return false;
    case kPhaseEndBetFight: EndMonsterBetFight(); return false;
    case kPhaseStartFieldBattle: StartFieldBattle(); return false;
    case kPhaseGameOver: RunGameOver(); return false;
    case kPhaseFlashMembers: FlashPartyMembers(); return false;
    case kPhaseReturnToTitle: RunReturnToTitle(); return false;
    case kPhaseCountdownDeath: RunCountdownDeath(); return false;
    default: DebugPrint("なにをするきや\n"); return false;
  }
}

// The command cursor follows the mouse position of the last input step.
void UpdateDungeonCursorAtMouse() {
  int16_t x = 0, y = 0;
  GetDungeonMousePos(&x, &y);
  UpdateDungeonCursor(x, y);
}

}  // namespace


void DungeonModeFrame() {
  const uint32_t now = platform::NowMs();
  // The first call works at once (only within the clock's first period does it wait for the
  // period to pass).
  if (g_next_tick == 0xFFFFFFFFu) g_next_tick = now <= kDungeonTickMs ? kDungeonTickMs : now - 1;
  // The signed difference keeps working when the millisecond clock wraps: with a due time of 5 and
  // a clock of 0xFFFFFFF0 it is -21, so the tick still waits. A difference of 0 waits too, which
  // is why the wake-up is asked for one millisecond after the due time.
  if (static_cast<int32_t>(now - g_next_tick) <= 0) {
    platform::WakeAt(g_next_tick + 1);  // the game sleeps until the tick is due
    return;
  }
  // A late tick is not caught up: the next one is a whole period after this one.
  g_next_tick = platform::NowMs() + kDungeonTickMs;
  platform::WakeAt(g_next_tick + 1);
  HandleDebugPanelKeys();
  // The surface is chosen once, ahead of the work that may draw. A change made by the Home or End
  // key later in the tick therefore takes effect in the next one.
  SelectWorkSurface();
  StepEventScript();
  ReadDungeonInput();
  HandleDungeonKeys();
  RunDungeonPhase();
  DrawDungeonFrame();
}

void SelectWorkSurface() {
  DungeonWorkSurface = GetBackSurfaceChoice() == 2 ? SystemBackSurface : VideoBackSurface;
  SPR_SetTargetSurface(DungeonWorkSurface);
}

void ReadDungeonInput() {
  RunInputStep(InputStep::Dungeon);
  if (KeyModeInForce() == kKeyModeKeyMouse) {
    // The position is stored so that UpdateDungeonCursorAtMouse works from the same point for the
    // rest of the tick.
    int16_t x = 0, y = 0;
    GetMousePos(&x, &y);
    SetDungeonMousePos(x, y);
    SPR_SetSpriteAnimePos2(537, x - 6, y + 504, 480, 0);
  }
  UpdateKeyRepeat();
}

// In a monster bet fight the party is passed over even when members are able to act, and each such
// pass counts one round. Calling this has side effects, so it is not a plain test.
int32_t AutoEndPartyCommand() {
  if (AnyFieldMemberAble() && !IsMonsterBetFight()) return 0;
  ResetPartyCommand();
  if (IsMonsterBetFight()) CountBetFightRound();
  return 1;
}

void HandleDungeonKeys() {
  // Without a sub-mode no key is handled, Home and End included.
  if (GetDungeonSubMode() == kSubModeNone) return;
  if (GetDungeonPhase() == kPhaseCommand) {
    if (AutoEndPartyCommand() == 1) return;
    if (GetBusyActivity() == 0) {
      // With several of these keys held the first in this order wins, because OpenMenuTransition
      // ignores a new target while one is pending. That also makes a key held over many ticks
      // harmless.
      if (IsKeyHeldNow(kKeyF1)) OpenMenuTransition(kItemMenuWindow);
      if (IsKeyHeldNow(kKeyF2)) OpenMenuTransition(kPartyOverviewWindow);
      if (IsKeyHeldNow(kKeyF3)) OpenMenuTransition(kSettingsWindow);
      if ((IsKeyHeldNow(kKeyF4) || PadPressed.button[8]) && !IsFieldBattle() &&
          !IsGiantMonsterFloor()) {
        SelectCursor(17);
        LoadWindowSheet();
        AddReturnToTitleChoices();
        // Leaving the command phase keeps the menu keys above and the leader's command input below
        // from running while the choice is open.
        SetDungeonPhase(kPhaseTurn);
        SetDungeonSubMode(kSubModeTitleChoice);
      }
    }
  }
  // A latch of -1 means no answer is waiting to be released. Otherwise everything below is skipped
  // while a decide button, or mouse button 1 in mouse mode, is down; on release the window sheet
  // loaded for the choice is freed.
  if (GetChoiceLatch() != -1) {
    // The decide input that answered the choice must not also reach the command input.
    const bool decide_down = PadPressed.button[0] || PadPressed.button[2];
    if (KeyModeInForce() == kKeyModeKeyMouse && (GetMouseButton(1) || decide_down)) return;
    if (KeyModeInForce() != kKeyModeKeyMouse && decide_down) return;
    SetChoiceLatch(-1);
    FreeWindowSheet();
  }
  // A running technique reads the command keys in whatever phase the dungeon is.
  if (GetTechniquePhase() != 0) {
    ReadPartyCommandKeys();
    if (KeyModeInForce() == kKeyModeKeyMouse) UpdateDungeonCursorAtMouse();
  }
  const PartyMemberRecord* leader = FieldLeaderRecord();
  if (leader && leader->action == kActionIdle && GetDungeonPhase() == kPhaseCommand) {
    // Both flags are cleared before the keys are read, so a run or command from an earlier tick
    // does not carry over.
    SetRunFlag(0);
    SetCommandFlagB(0);
    ReadPartyCommandKeys();
    if (KeyModeInForce() == kKeyModeKeyMouse) UpdateDungeonCursorAtMouse();
  }
  if (IsKeyHeldNow(kKeyHome)) SelectBackSurface(2);
  if (IsKeyHeldNow(kKeyEnd)) SelectBackSurface(1);
}

void RunDungeonPhase() {
  // Chained phases run within one tick: a step that sets the walk phase goes straight on to the
  // walk handler, with no idle frame between them.
  while (RunPhaseHandler(static_cast<uint32_t>(GetDungeonPhase()))) {
  }
  UpdateDungeonFrame();
  EndPartyStep();
  // Checked after the updates, which may have changed the phase or the mask; the flash itself
  // starts with the next tick's handlers.
  if (GetFlashMask() != 0 && ReplacedMemberCheckPhase(static_cast<uint32_t>(GetDungeonPhase()))) {
    DebugPrint("af:%d\n", GetDungeonPhase());
    SetDungeonPhase(kPhaseFlashMembers);
  }
}

void UpdateDungeonFrame() {
  // Read once, so a sub-mode set by one of the updates below takes effect in the next tick.
  const int32_t mode = GetDungeonSubMode();
  if (mode == kSubModeNone) return;
  ApplyScreenTint();
  if (mode != kSubModeGameOver) {
    // Reset on every tick and set again while a step's end is pending; this comes before
    // ApplyMapTint, so the tint does not outlast its step.
    ResetDamageFloorTint();
    if (IsStepEndPending()) UpdateDamageFloorTint();
    UpdateMapScroll();
    ApplyMapTint();
    UpdateColorCycles();
  }
  switch (mode) {
    case kSubModePlay:
      UpdateLeaderMarker();
      AnimateFieldMembers();
      UpdateMonsters();
      UpdateMagic();
      UpdateTechnique();
      UpdateHitSequencer();
      UpdateWeather();
      UpdateMapObjectSprites();
      UpdateDamagePopups();
      UpdateMonsterTech();
      UpdateEffectKills();
      UpdateMemberShadows();
      UpdateMonsterShadows(0);
      // A bet fight runs without menu windows, message windows or automap marks.
      if (!IsMonsterBetFight()) {
        UpdateMenuWindows();
        UpdateMessageWindows();
        UpdateAutomapVisit();
      }
      SPR_UpdateSpriteAnime();
      UpdateForegroundOverlays();
      break;
    case kSubModeMenu:
      UpdateMenuWindows();
      ShowMenuMemberSprites();
      SPR_UpdateSpriteAnime();
      break;
    case kSubModeTechnique:
      AnimateFieldMembers();
      UpdateMonsters();
      UpdateTechnique();
      UpdateMapObjectSprites();
      SPR_UpdateSpriteAnime();
      UpdateDamagePopups();
      UpdateEffectKills();
      UpdateHitSequencer();
      break;
    // The technique sub-mode with the menu windows kept running, but without the map object
    // sprites.
    case kSubModeTechniqueWindows:
      AnimateFieldMembers();
      UpdateMonsters();
      UpdateTechnique();
      UpdateMenuWindows();
      UpdateDamagePopups();
      UpdateEffectKills();
      UpdateHitSequencer();
      SPR_UpdateSpriteAnime();
      break;
    case kSubModeTitleChoice: {
      SPR_UpdateSpriteAnime();
      UpdateLeaderMarker();
      StepChoices();
      // 0 returns to the title and 1 resumes play; with any other value the choice stays open.
      // Both answers set the latch, so the press that gave the answer is not read as a command as
      // well.
      const int32_t answer = ChoiceInputCmd();
      if (answer == 0) {
        SetDungeonPhase(kPhaseReturnToTitle);
        SetChoiceLatch(0);
      } else if (answer == 1) {
        SetDungeonSubMode(kSubModePlay);
        // Clearing the direction keeps one pressed during the choice from carrying over into the
        // command phase.
        SetPressedDirection(0);
        SetDungeonPhase(kPhaseCommand);
        SetChoiceLatch(0);
      }
      break;
    }
    default:
      break;
  }
}

// Back at the unset value, the next DungeonModeFrame call sets the due time afresh, and no time
// left from an earlier session delays it.
void ResetDungeonModeClock() { g_next_tick = 0xFFFFFFFFu; }

void PrepareDungeonMode() {
  InitMapEngine();
  RefreshFieldParty();
  InitMonsters();
  EnterDungeonMode();
  LoadBattleResources();
}
