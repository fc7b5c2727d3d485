/*
 * Carries the player through a field map: each call starts the mode, runs one timed tick, or
 * cleans up and names the next game state. A due tick reads input, steps the event script, does
 * the work of the current FieldSubMode and draws. The script comes first because it may release
 * the view or ask for a transfer, and either one cancels the sub-mode work of that tick.
 * TransferPending ends the run, and TransferRequest.kind then decides the state returned. The last
 * two functions lend the map to a battle and take it back without a new start-up.
 */
#include "modes/field_mode.h"

#include "casino/slot_draw.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/field_battle.h"
#include "engine/color_cycle.h"
#include "engine/digits.h"
#include "engine/input.h"
#include "engine/pad_tests.h"
#include "engine/raster_rects.h"
#include "engine/software_cursor.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_draw.h"
#include "facilities/facility_framework.h"
#include "frontend/config_screen.h"
#include "menus/life_bar.h"
#include "menus/menu_windows.h"
#include "menus/settings_window.h"
#include "modes/return_to_title_choice.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "world/choice_list.h"
#include "world/event_host.h"
#include "world/event_pictures.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/field_render.h"
#include "world/field_state.h"
#include "world/map_view.h"
#include "world/message_commands.h"
#include "world/sound_commands.h"
#include "world/transfers.h"
#include "world/unit_registry.h"

namespace {

// The PC scan codes of F1 to F12.
constexpr std::array<int32_t, 12> kFunctionKeyCodes = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                                                       0x41, 0x42, 0x43, 0x44, 0x57, 0x58};
// The pad button that asks for the return-to-title choice, as the joystick's button 9.
constexpr size_t kTitleChoiceButton = 8;


// The record zeroed whole at field start.
void ResetFieldState() {
  PadRepeat = PadState{};
  FieldViewReleased = 0;
  FieldInputLock = 0;
  FieldTickCount = 0;
  FieldTickPeriod = 0;
  TransferPending = 0;
  // This runs at every start of the mode, so a sheet still held from before is released ahead of
  // the load.
  FreeImageBuf(&WindowSheet);
  LoadWindowSheet();
}

void ReadFieldInput() { RunInputStep(InputStep::Field); }

// The cursor shapes of the field: eight pointing shapes, eight quick ones and the busy shape.
void SetupFieldCursor() {
  SetCursorClip(kFieldViewLeft, kFieldViewTop, kFieldViewRight, kFieldViewBottom);
  LoadCursorImagePac("grpdata.pac", "point.bmp");
  constexpr int32_t kCell = 24;
  // Shapes 0 to 7 use the columns from x 0 and shapes 8 to 15 those from x 144, one row per shape.
  // Shape 10, for example, has row 2: its six frames lie at y 48, from x 144 in steps of 24 up to
  // 264.
  for (uint32_t shape = 0; shape < 16; ++shape) {
    const int32_t row = static_cast<int32_t>(shape % 8);
    const int32_t first_x = shape < 8 ? 0 : 144;
    std::array<CursorFrame, 6> frames{};
    for (int32_t f = 0; f < 6; ++f)
      frames[static_cast<size_t>(f)] = CursorFrame{first_x + kCell * f, kCell * row, kCell, kCell};
    DefineCursor(shape, 12, 23, 6, frames.data(), shape < 8 ? 4 : 2);
  }
  std::array<CursorFrame, 4> busy{};
  // The busy frames lie at y 216, below the eight rows used above, which end at 192.
  for (int32_t f = 0; f < 4; ++f)
    busy[static_cast<size_t>(f)] = CursorFrame{kCell * f, 216, kCell, kCell};
  DefineCursor(17, 4, 4, 4, busy.data(), 4);
}

// Answer 0 only starts the fade and stays in this sub-mode; later ticks get -1 and wait for the
// tint to reach black before they ask for the transfer.
void StepTitleChoice() {
  const int32_t chosen = ChoiceInputCmd();
  if (chosen == 0) {
    StartFieldTintFade(0, 0, 0, 30, 1);
    SetLifeBarVisible(0);
    ShowUnitMessage(kNarratorUnit, 0, 0, 0, 0);
  } else if (chosen == 1) {
    FieldSubMode = kFieldPlay;
  } else if (chosen == -1 && FieldTint.red == 0) {
    // Only the tint is looked at: a field a script has already faded to black leaves at once.
    FieldSubMode = kFieldPlay;
    // FieldModeFrame looks at this flag right after the tick; its next call cleans up and returns
    // kStateTitle.
    TransferPending = 1;
    SetTransfer(kTransferTitle, 0, 0, 0, 0, 0);
  } else if (chosen == -1 && ChoiceList.state == 0 && FieldTint.target_red != 0) {
    // The list is gone but neither line was taken here and no fade to black runs: a script
    // that was waiting for a choice of its own read the answer first. Nothing would ever end
    // this sub-mode, and the field would stand still for good: play goes on instead.
    FieldSubMode = kFieldPlay;
  }
}

// F1 to F12 count as pressed when held now and not at the previous poll.
void PollFunctionKeys(int32_t script_running) {
  std::array<bool, 12> pressed{};
  for (size_t k = 0; k < kFunctionKeyCodes.size(); ++k) {
    const uint32_t held = IsKeyHeldNow(kFunctionKeyCodes[k]) ? 1u : 0u;
    pressed[k] = held && !FunctionKeyLatch[k];
    // The latch follows the key even when its action is refused below. F1 held down while a script
    // runs therefore does not open the menu when the script ends; a poll must see it released
    // first.
    FunctionKeyLatch[k] = held;
  }
  // One poll takes at most one action, the earliest that applies. The two menus need the script to
  // be idle, while the configuration and the title choice also open during one.
  if (pressed[0] && !script_running) {
    OpenMenuTransition(kItemMenuWindow);
    FieldSubMode = kFieldMenu;
  } else if (pressed[1] && !script_running) {
    OpenMenuTransition(kPartyOverviewWindow);
    FieldSubMode = kFieldMenu;
  } else if (pressed[2]) {
    OpenConfigScreen();
    FieldSubMode = kFieldConfig;
  } else if (!IsChoiceListReady() && (pressed[3] || PadPressed.button[kTitleChoiceButton])) {
    // Refused while a choice list is ready, since these bars would join a list that somebody else
    // is waiting on.
    AddReturnToTitleChoices();
    FieldSubMode = kFieldTitleChoice;
  }
}

void PlayTickWork(int32_t script_running) {
  UpdateUnitMovement(script_running);
  // Opening the menu does not cut the tick short: the work below still runs once, and MenuTickWork
  // takes over on the next tick.
  if (!IsChoiceListReady() && IsMenuKeyPressed() && !script_running) {
    OpenMenuWindow(kCommandCrossWindow);
    FieldInputLock = 1;
    FieldSubMode = kFieldMenu;
  }
  StepVolumeFadesCmd();
  StepFieldTintFade();
  UpdateColorCycles();
  UpdateFieldSprites();
  UpdateMenuWindows();
  UpdateMemberShadows();
  UpdateMonsterShadows(1);
  UpdateMapObjects();
  UpdateWeather();
  UpdateMessageWindows();
  StepChoices();
  ScrollFieldView();
  SPR_UpdateSpriteAnime();
  RebuildOcclusionSprites(0);
  // FieldTick sets the divisor back to 1 before the sub-mode work, so this setting acts on play
  // alone. With FrameSkip 1 the divisor is 2: the next wait is half the period and every second
  // tick is presented, so ticks come twice as often at about the same picture rate.
  FieldFrameDivisor = GameSettings.FrameSkip + 1;
}

void MenuTickWork() {
  StepVolumeFadesCmd();
  StepFieldTintFade();
  UpdateColorCycles();
  UpdateFieldSprites();
  if (!IsMenuActive()) {
    // The menu key locked walking when it opened the menu; it is free again once it closes.
    FieldInputLock = 0;
    FieldSubMode = kFieldPlay;
    return;
  }
  MenuInput(PadLevel, PadPressed);
  // In sub-mode 1 ComposeFieldFrame draws the menu windows without the field, so shadows, map
  // objects and occlusion need no update.
  if (GetDungeonSubMode() != 1) {
    UpdateMenuWindows();
    UpdateMemberShadows();
    UpdateMapObjects();
    SPR_UpdateSpriteAnime();
    RebuildOcclusionSprites(0);
  } else {
    UpdateMenuWindows();
    ShowMenuMemberSprites();
    SPR_UpdateSpriteAnime();
  }
  if (!IsSubScreenBackdropShown()) SetDungeonSubMode(1);
}

void SubModeTickWork(int32_t script_running) {
  switch (FieldSubMode) {
    case kFieldPlay:
      PlayTickWork(script_running);
      break;
    // These sub-modes only keep the tint fade going here; the event script has already been
    // stepped earlier in the tick.
    case 1: case 2: case 3: case 4: case 5: case 6:
      StepFieldTintFade();
      break;
    case kFieldEventPictures:
      StepFieldTintFade();
      UpdateMessageWindows();
      StepChoices();
      break;
    case kFieldConfig:
      // -1 means the screen is still open; any other result goes back to play.
      if (ConfigScreen() != -1) FieldSubMode = kFieldPlay;
      break;
    case kFieldMenu:
      MenuTickWork();
      break;
    case kFieldTitleChoice:
      StepChoices();
      StepFieldTintFade();
      StepTitleChoice();
      break;
    default:
      break;
  }
}

}  // namespace

// Leaving takes two calls: the tick that asked for the transfer is finished first, and the
// clean-up follows on the next call.
int32_t FieldModeFrame() {
  switch (FieldModeState) {
    case kFieldModeStart:
      InitFieldMode();
      FieldModeState = kFieldModeRun;
      return kFieldModeContinues;
    case kFieldModeRun:
      FieldTick();
      if (TransferPending) {
        TransferPending = 0;
        FieldModeState = kFieldModeEnd;
      }
      return kFieldModeContinues;
    case kFieldModeEnd: {
      ExitFieldMode();
      // Set before returning, so that the next entry into field mode goes through InitFieldMode
      // again.
      FieldModeState = kFieldModeStart;
      switch (TransferRequest.kind) {
        case kTransferDungeon: return kStateDungeonPrepare;
        case kTransferFieldMap: return kStateFieldMapChange;
        case kTransferWorldMap: return kStateWorldMap;
        case kTransferTitle: return kStateTitle;
        case kTransferEnding: return kStateEnding;
        default: return kFieldModeContinues;  // field mode starts again on the same map
      }
    }
    default:
      FieldModeState = kFieldModeStart;
      return kFieldModeContinues;
  }
}

void InitFieldMode() {
  SetFieldKeyColour(MakeColour16(255, 0, 255));
  // DrawFieldFrame counts this down, blackening the border in the first two frames it presents
  // without event pictures.
  FieldBorderClears = 2;
  ResetFieldState();
  SetDungeonPhase(0);
  // Has to follow ResetFieldState, which sets the tick period to 0.
  SetFieldTickRate(30);
  SetMessageFrame(1, 0);
  RebuildOcclusionSprites(1);
  SelectFieldBackSurface(2);
  ReloadFieldPartySprites();
  ResetPartyFieldUnits();
  DrawLifeBar();
  ClearChoices();
  ClearFacilityState();
  ResetColorCycles();
  LoadDigitSheet();
  StartMapScript();
  SetupFieldCursor();
  ShowCursorSprite(KeyModeInForce() == kKeyModeKeyMouse ? 1u : 0u);
  SetKeyBindingsForKeyMode();
}

int32_t FieldTick() {
  // The difference is taken as signed so that it survives the wrap of the millisecond counter: due
  // at 5 with the clock at 0xFFFFFFFE gives -7, not yet due. A difference of 0 waits too, hence
  // the wake-up one millisecond later.
  if (static_cast<int32_t>(platform::NowMs() - FieldNextTick) <= 0) {
    platform::WakeAt(FieldNextTick + 1);  // the game sleeps until the tick is due
    return kFieldModeContinues;
  }
  // Missed ticks are not caught up.
  FieldNextTick = platform::NowMs() +
                  FieldTickPeriod / static_cast<uint32_t>(FieldFrameDivisor > 0 ? FieldFrameDivisor : 1);
  platform::WakeAt(FieldNextTick + 1);
  ReadFieldInput();
  // The busy shape is each tick's default and stays unless something later in the tick selects
  // another.
  SelectCursor(17);
  const int32_t script_running = StepEventScript();
  // Tested after the script step, which may just have changed either flag. A transfer asked for by
  // the sub-mode work itself still gets its frame drawn.
  if (FieldViewReleased == 0 && TransferPending == 0) {
    FieldFrameDivisor = 1;
    SubModeTickWork(script_running);
    DrawFieldFrame();
  }
  ++FieldTickCount;
  // Polled after the sub-mode work, so a screen opened here gets its first work on the next tick.
  if (FieldSubMode == kFieldPlay) PollFunctionKeys(script_running);
  UpdateScreenShake();
  return kFieldModeContinues;
}



void ComposeFieldFrame() {
  FieldBackSurface = (FieldBackSurfaceKind == 1 && VideoBackSurface) ? VideoBackSurface
                                                                     : SystemBackSurface;
  SPR_SetTargetSurface(FieldBackSurface);
  const int32_t sx = ShakeOffset.x, sy = ShakeOffset.y;
  SPR_SetClipRect(kFieldViewLeft + sx, kFieldViewTop + sy, kFieldViewRight + sx,
                  kFieldViewBottom + sy);
  Surface* s = FieldBackSurface;
  // The clip rectangle moves with the shake while the copy to the screen stays put, so the
  // uncovered edge must be painted black. With a view from 32 to 608 and sx = 4, the left strip is
  // 36 wide and the right one runs from 612 to 640.
  if (sx != 0) {
    FillRectRGB(s, 0, 0, kFieldViewLeft + sx, 480, 0, 0, 0);
    FillRectRGB(s, kFieldViewRight + sx, 0, 32 - sx, 480, 0, 0, 0);
  }
  if (sy != 0) {
    FillRectRGB(s, 0, 0, 640, kFieldViewTop + sy, 0, 0, 0);
    FillRectRGB(s, 0, kFieldViewBottom + sy, 640, 16 - sy, 0, 0, 0);
  }
  switch (FieldSubMode) {
    case kFieldPlay:
    case kFieldMenu:
      if (IsMenuActive()) {
        if (GetDungeonSubMode() == 1) {
          DrawMenuWindows(s);
        } else {
          DrawField(s);
          SPR_DrawSprites();
          DrawMenuWindows(s);
        }
      } else {
        // Later calls paint over earlier ones, so this order is the stacking: choices end up on
        // top.
        DrawField(s);
        SPR_DrawSprites();
        DrawWeather(s);
        DrawEventPictures(s);
        DrawMenuWindows(s);
        DrawMessageWindows(s);
        DrawChoices(s);
      }
      break;
    case kFieldFacilityOver:
      DrawField(s);
      SPR_DrawSprites();
      DrawMessageWindows(s);
      DrawChoices(s);
      DrawFacility(s);
      break;
    case kFieldFacilityCover:
      DrawFacility(s);
      break;
    case kFieldSlotFade:
      DrawField(s);
      SPR_DrawSprites();
      DrawMessageWindows(s);
      DrawChoices(s);
      DrawSlotMachine(s);
      break;
    case kFieldSlotCover:
      DrawSlotMachine(s);
      break;
    case kFieldEventPictures:
      DrawEventPictures(s);
      DrawMessageWindows(s);
      DrawChoices(s);
      break;
    case kFieldConfig:
    case kFieldTitleChoice:
      DrawField(s);
      SPR_DrawSprites();
      DrawMenuWindows(s);
      DrawConfigScreen(s);
      DrawChoices(s);
      break;
    default:
      break;
  }
}

void DrawFieldFrame() {
  // The count is 1 after a presented frame. With a divisor of 1 every tick draws; with 2 the next
  // tick finds 1, skips, and the one after finds 2 and draws.
  if (FieldDrawCount >= FieldFrameDivisor) {
    ComposeFieldFrame();
    if (GetEventPictureMode() == 0) {
      if (FieldBorderClears > 0) {
        --FieldBorderClears;
        FillRectRGB(DrawSurface, 0, 0, 32, 480, 0, 0, 0);
        FillRectRGB(DrawSurface, 608, 0, 32, 480, 0, 0, 0);
        FillRectRGB(DrawSurface, 32, 0, 576, 16, 0, 0, 0);
        FillRectRGB(DrawSurface, 32, 464, 576, 16, 0, 0, 0);
      }
      BltFastClipped(DrawSurface, kFieldViewLeft, kFieldViewTop, kFieldViewWidth, kFieldViewHeight,
                     FieldBackSurface, kFieldViewLeft, kFieldViewTop, 0, nullptr);
    } else {
      // Event pictures cover the border as well, so the next two normal frames have to blacken it
      // again.
      FieldBorderClears = 2;
      BltFastClipped(DrawSurface, 0, 0, 640, 480, FieldBackSurface, 0, 0, 0, nullptr);
    }
    // Drawn after the copy, so the pointer never gets into the back surface.
    if (KeyModeInForce() == kKeyModeKeyMouse) DrawCursor(DrawSurface);
    PresentFrame(MainWindow, DrawSurface);
    FieldDrawCount = 0;
  }
  ++FieldDrawCount;
}

void HandFieldMapToBattle() {
  SetFieldBattle(1);
  FieldMapRecord layers;
  TakeFieldLayers(&layers);
  UseFieldMapForBattle(&layers);  // releases the view buffer: the field tick stops working
}

void TakeFieldMapBack() {
  int32_t ox = 0, oy = 0;
  GetMapViewOrigin(&ox, &oy);
  // Battle positions count in steps twice as large as the field's: an origin of 10 becomes 18.
  FieldCamera.camX = 2 * ox - 2;
  FieldCamera.camY = 2 * oy - 2;
  TakeMapLayers(&FieldMap);
  GiveBackFieldGraphics();  // the graphics back and the view redrawn
  // Cleared only once the graphics are back, because from here on FieldTick updates and draws the
  // field again.
  FieldViewReleased = 0;
  // Every record, in use or not, as dungeon mode halved them.
  for (PartyMemberRecord& m : PartyMember) {
    m.x = static_cast<int16_t>(2 * m.x - 2);
    m.y = static_cast<int16_t>(2 * m.y - 2);
  }
  SetFieldBattle(0);
  // FieldModeState is left alone, so field mode resumes in the step it was in instead of starting
  // the map afresh.
  SetGameState(kStateField);
}
