#include "dungeon/dungeon_state.h"

#include "casino/monster_bet.h"
#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/debug_messages.h"
#include "dungeon/automap.h"
#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_draw.h"
#include "dungeon/floor_builder.h"
#include "dungeon/party_commands.h"
#include "dungeon/party_walk.h"
#include "engine/bmp_picture.h"
#include "engine/color_cycle.h"
#include "engine/digits.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/pad_tests.h"
#include "engine/software_cursor.h"
#include "engine/sprite_anime_file.h"
#include "core/settings.h"
#include "engine/sprite_tables.h"
#include "magic/casting.h"
#include "magic/effect_runtime.h"
#include "menus/command_cross.h"
#include "menus/menu_windows.h"
#include "menus/settings_window.h"
#include "monsters/monster_data.h"
#include "monsters/monster_phase.h"
#include "monsters/monster_placement.h"
#include "monsters/monster_techniques.h"
#include "party/conditions.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "platform/clock.h"
#include "techniques/technique_machine.h"
#include "world/choice_list.h"
#include "world/event_host.h"
#include "world/field_state.h"
#include "world/map_composer.h"
#include "world/map_view.h"
#include "world/message_commands.h"
#include "world/message_window.h"

Surface* DungeonWorkSurface = nullptr;
DungeonZoomRecord DungeonZoom;

namespace {
struct DungeonModeState {
  uint32_t phase = 0;
  int32_t sub_mode = kSubModeNone;
  uint32_t next_tick = 0xFFFFFFFFu;  // unset
  uint32_t surface_choice = 1;
  uint32_t field_battle = 0;
  uint32_t stairs_taken = 0;
  int32_t choice_latch = -1;
  int16_t mouse_x = 0, mouse_y = 0;
  ImageBuf countdown_icons;
};
DungeonModeState g_mode;

// The replaced-member check sends the party to the flash of the newcomers from these phases.
bool ReplacedMemberCheckPhase(uint32_t phase) {
  return phase == kPhaseCommand || phase == kPhaseMonstersActStep || phase == kPhaseMonsters;
}

// One handler of the phase table; true when the loop reads the phase again in this tick.
bool RunPhaseHandler(uint32_t phase) {
  switch (phase) {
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

PartyMemberRecord* Leader() {
  const FieldPartyEntry& e = FieldParty[0];
  if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) return nullptr;
  return &PartyMember[e.member];
}
}  // namespace

int32_t GetDungeonPhase() { return static_cast<int32_t>(g_mode.phase); }
int32_t SetDungeonPhase(int32_t phase) {
  const uint32_t previous = g_mode.phase;
  g_mode.phase = static_cast<uint32_t>(phase);
  return static_cast<int32_t>(previous);
}
int32_t GetDungeonSubMode() { return g_mode.sub_mode; }
void SetDungeonSubMode(int32_t mode) {
  if (mode == kSubModeTechniqueWindows && IsGiantMonsterFloor()) return;
  g_mode.sub_mode = mode;
}
int32_t IsFieldBattle() { return static_cast<int32_t>(g_mode.field_battle); }
void SetFieldBattle(int32_t flag) { g_mode.field_battle = static_cast<uint32_t>(flag); }

void SelectBackSurface(int32_t request) {
  if (request == 2) g_mode.surface_choice = 2;
  if (request == 1) g_mode.surface_choice = VideoBackSurface ? 1 : 2;
}
uint32_t GetBackSurfaceChoice() { return g_mode.surface_choice; }
void SetDungeonZoom(uint32_t on) { DungeonZoom.on = on; }
void SetDungeonZoomRects(int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy,
                         int32_t sw, int32_t sh) {
  const uint32_t on = DungeonZoom.on;
  DungeonZoom = {on, dx, dy, dw, dh, sx, sy, sw, sh};
}

int32_t ReportDungeonPhaseError() {
  DebugPrint("フラグエラー(%d)\n", static_cast<int32_t>(g_mode.phase));
  return static_cast<int32_t>(g_mode.phase);
}
int32_t GetBusyActivity() {
  if (GetMagicPhase() != 0) return 3;
  if (GetTechniquePhase() != 0) return 2;
  if (IsMenuActive()) return 1;
  return 0;
}

uint32_t GetStairsTaken() { return g_mode.stairs_taken; }
void SetStairsTaken(uint32_t stairs) { g_mode.stairs_taken = stairs; }
int32_t GetChoiceLatch() { return g_mode.choice_latch; }
void SetChoiceLatch(int32_t latch) { g_mode.choice_latch = latch; }
void GetDungeonMousePos(int16_t* x, int16_t* y) {
  if (x) *x = g_mode.mouse_x;
  if (y) *y = g_mode.mouse_y;
}
void ResetDungeonModeClock() { g_mode.next_tick = 0xFFFFFFFFu; }

void DungeonModeFrame() {
  const uint32_t now = platform::NowMs();
  // The first call works at once.
  if (g_mode.next_tick == 0xFFFFFFFFu) g_mode.next_tick = kDungeonTickMs;
  if (g_mode.next_tick >= now) return;
  // A late tick is not caught up: the next one is a whole period after this one.
  g_mode.next_tick = platform::NowMs() + kDungeonTickMs;
  HandleDebugPanelKeys();
  SelectWorkSurface();
  StepEventScript();
  ReadDungeonInput();
  HandleDungeonKeys();
  RunDungeonPhase();
  DrawDungeonFrame();
}

void SelectWorkSurface() {
  DungeonWorkSurface = g_mode.surface_choice == 2 ? SystemBackSurface : VideoBackSurface;
  SPR_SetTargetSurface(DungeonWorkSurface);
}

void ReadDungeonInput() {
  RunInputStep(InputStep::Dungeon);
  if (KeyMode == kKeyModeKeyMouse) {
    GetMousePos(&g_mode.mouse_x, &g_mode.mouse_y);
    SPR_SetSpriteAnimePos2(537, g_mode.mouse_x - 6, g_mode.mouse_y + 504, 480, 0);
  }
  UpdateKeyRepeat();
}

int32_t AutoEndPartyCommand() {
  if (AnyFieldMemberAble() && !IsMonsterBetFight()) return 0;
  ResetPartyCommand();
  if (IsMonsterBetFight()) CountBetFightRound();
  return 1;
}

void HandleDungeonKeys() {
  if (g_mode.sub_mode == kSubModeNone) return;
  if (g_mode.phase == kPhaseCommand) {
    if (AutoEndPartyCommand() == 1) return;
    if (GetBusyActivity() == 0) {
      if (IsKeyHeldNow(kKeyF1)) OpenMenuTransition(4);
      if (IsKeyHeldNow(kKeyF2)) OpenMenuTransition(2);
      if (IsKeyHeldNow(kKeyF3)) OpenMenuTransition(9);
      if ((IsKeyHeldNow(kKeyF4) || PadPressed.button[8]) && !IsFieldBattle() &&
          !IsGiantMonsterFloor()) {
        SelectCursor(17);
        LoadWindowSheet();
        AddChoiceCmd(" 回到標題畫面 ");
        AddChoiceCmd("   繼續遊戲   ");
        g_mode.phase = kPhaseTurn;
        g_mode.sub_mode = kSubModeTitleChoice;
      }
    }
  }
  if (g_mode.choice_latch != -1) {
    // The decide input that answered the choice must not also reach the command input.
    const bool decide_down = PadPressed.button[0] || PadPressed.button[2];
    if (KeyMode == kKeyModeKeyMouse && (GetMouseButton(1) || decide_down)) return;
    if (KeyMode != kKeyModeKeyMouse && decide_down) return;
    g_mode.choice_latch = -1;
    FreeWindowSheet();
  }
  if (GetTechniquePhase() != 0) {
    ReadPartyCommandKeys();
    if (KeyMode == kKeyModeKeyMouse) UpdateDungeonCursor(g_mode.mouse_x, g_mode.mouse_y);
  }
  const PartyMemberRecord* leader = Leader();
  if (leader && leader->action == kActionIdle && g_mode.phase == kPhaseCommand) {
    SetRunFlag(0);
    SetCommandFlagB(0);
    ReadPartyCommandKeys();
    if (KeyMode == kKeyModeKeyMouse) UpdateDungeonCursor(g_mode.mouse_x, g_mode.mouse_y);
  }
  if (IsKeyHeldNow(kKeyHome)) SelectBackSurface(2);
  if (IsKeyHeldNow(kKeyEnd)) SelectBackSurface(1);
}

void RunDungeonPhase() {
  while (RunPhaseHandler(g_mode.phase)) {
  }
  UpdateDungeonFrame();
  EndPartyStep();
  if (GetFlashMask() != 0 && ReplacedMemberCheckPhase(g_mode.phase)) {
    DebugPrint("af:%d\n", static_cast<int32_t>(g_mode.phase));
    g_mode.phase = kPhaseFlashMembers;
  }
}

void UpdateDungeonFrame() {
  const int32_t mode = g_mode.sub_mode;
  if (mode == kSubModeNone) return;
  ApplyScreenTint();
  if (mode != kSubModeGameOver) {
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
      const int32_t answer = ChoiceInputCmd();
      if (answer == 0) {
        g_mode.phase = kPhaseReturnToTitle;
        g_mode.choice_latch = 0;
      } else if (answer == 1) {
        g_mode.sub_mode = kSubModePlay;
        SetPressedDirection(0);
        g_mode.phase = kPhaseCommand;
        g_mode.choice_latch = 0;
      }
      break;
    }
    default:
      break;
  }
}

void EnterDungeonMode() {
  if (KeyMode == kKeyModeKeyMouse) SetKeyBindings(&KeyLayoutAt(GameSettings.KeyConfig));
  SelectBackSurface(1);
  SetMapViewSize(576, 448);
  SetCursorClip(32, 16, 608, 464);
  LoadDungeonTable();
  FreeDigitSheet();
  LoadDigitSheet();
  if (GetTechniquePhase() != 0) AbortTechnique();
  if (IsMonsterBetActive()) {
    g_mode.phase = kPhaseStartBetFight;
  } else if (IsFieldBattle()) {
    g_mode.phase = kPhaseStartFieldBattle;
  } else {
    g_mode.phase = kPhaseBuildFloor;
  }
  LoadPacImage("grpdata.pac", "daeth321.bmp", &g_mode.countdown_icons);
}

const ImageBuf& CountdownIconPicture() { return g_mode.countdown_icons; }

void FreeDungeonModeImages() { FreeImageBuf(&g_mode.countdown_icons); }
