/*
 * Draws the dungeon screen and runs the timed sequences around play, such as the floor fades, the
 * escape, game over, a countdown death and the monster bet fight. DrawDungeonFrame composes the
 * scene picked by the sub-mode onto DungeonWorkSurface, copies or zooms it to DrawSurface, adds
 * the cursor and presents it. The sequences advance one step per call, keep their progress in
 * g_draw or in the screen tint itself, and hand control on through a phase, a game state or
 * LeaveDungeon. ResetDungeonDraw returns the shared state to its start values. The debug overlay
 * goes over the composed scene, with its panels stacked from DebugPanelSlot.
 */
#include "dungeon/dungeon_draw.h"

#include <algorithm>
#include <array>

#include "casino/monster_bet.h"
#include "combat/battle_numbers.h"
#include "combat/damage_popups.h"
#include "core/debug_messages.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/field_battle.h"
#include "dungeon/floor_builder.h"
#include "dungeon/party_commands.h"
#include "dungeon/party_walk.h"
#include "engine/bmp_picture.h"
#include "engine/digits.h"
#include "engine/input.h"
#include "engine/software_cursor.h"
#include "engine/sound_front.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_draw.h"
#include "facilities/facility_framework.h"
#include "frontend/config_screen.h"
#include "magic/casting.h"
#include "magic/effect_runtime.h"
#include "magic/spell_data.h"
#include "magic/spell_targets.h"
#include "menus/life_bar.h"
#include "menus/menu_windows.h"
#include "monsters/monster_placement.h"
#include "monsters/technique_effects_lines.h"
#include "party/cursor_sheet.h"
#include "party/items.h"
#include "platform/clock.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_overlays.h"
#include "world/choice_list.h"
#include "world/field_map_loader.h"
#include "world/field_state.h"
#include "world/map_composer.h"
#include "world/map_view.h"
#include "world/message_window.h"
#include "world/sound_commands.h"
#include "world/transfers.h"

// Open panels fill `entries` from the front without gaps. `entry_of_kind` holds an entry's index +
// 1, with 0 for a closed panel, and `next_top` is where the next opened panel goes.
DebugPanelsRecord DebugPanelSlot;

namespace {
// Percent points of screen tint per tick, shared by the floor fades and the escape fade. 100 is
// not a multiple of 8, so the floor fades clamp their last step to 0 or 100.
constexpr int32_t kFadeStep = 8;
constexpr int32_t kBetFightTurnLimit = 50;
constexpr uint16_t kWhite = 0xFFFF;

// Progress of the sequences between calls. The start values matter: a sequence recognises its
// first call by them, so its last step has to put them back or the next run would start in the
// middle.
struct DungeonDrawState {
  // Runs from 1 up to FrameSkip + 1, the call that draws, and then starts at 1 again.
  uint32_t draw_counter = 1;
  // A window_start of 0 means that no measuring window has begun; the first frame sets it.
  uint32_t frames = 0, window_start = 0, frame_rate = 0;
  uint32_t fade_out_latch = 0;
  uint32_t escape_started = 0, escape_step = 0;
  uint32_t game_over_step = 0;
  int32_t game_over_ticks = 0;
  std::array<int32_t, 3> game_over_tint{100, 100, 100};
  ImageBuf game_over_picture;
  int32_t title_ticks = 0;
  uint32_t death_step = 0;
  int32_t death_ticks = 0;
  // 1 makes the next RunCountdownDeath call enter the step in death_pending with its tick count at
  // 0.
  uint32_t death_restart = 1;
  uint32_t death_pending = 0;
  // Found in step 1 of the countdown death and used in step 2, which applies the death to this
  // roster slot.
  int32_t death_roster_slot = 0;
  uint32_t bet_fight = 0;
  int32_t bet_turns = 0;
  // Index into MonsterUnit, or -1 while the fight is undecided and after one that ran out of
  // turns.
  int32_t bet_winner = -1;
};
DungeonDrawState g_draw;
// The bool exists only so that the call runs during static initialisation, before any function
// here is used.
[[maybe_unused]] const bool kStateListed = ListGameState(DebugPanelSlot, g_draw);

void ReadTint(int32_t* t) { GetScreenTintPercent(&t[0], &t[1], &t[2]); }

// False when a lock of the zoomed copy failed: nothing reached the target.
bool DrawWorkWindow(Surface* target) {
  if (DungeonZoom.on) {
    SurfaceDesc src, dst;
    if (LockSurface(DungeonWorkSurface, &src) != 0) return false;
    if (LockSurface(target, &dst) != 0) {
      // The source lock is already held here and has to be released before leaving.
      UnlockSurface(DungeonWorkSurface);
      return false;
    }
    const DungeonZoomRecord& z = DungeonZoom;
    // The pitch is in bytes and the pixels are 16 bits wide, so half the pitch is the row length
    // in pixels.
    ScaleBlit16(dst.pixels, z.dst_x, z.dst_y, dst.pitch / 2, dst.height, z.dst_w, z.dst_h,
                src.pixels, z.src_x, z.src_y, src.pitch / 2, src.height, z.src_w, z.src_h,
                0xFFFFFFFFu);
    UnlockSurface(target);
    UnlockSurface(DungeonWorkSurface);
  } else {
    BltFastClipped(target, kFieldViewLeft, kFieldViewTop, kFieldViewWidth, kFieldViewHeight,
                   DungeonWorkSurface, kFieldViewLeft, kFieldViewTop, 0, &kFieldViewRect);
  }
  return true;
}

// Null for an empty slot or an id outside the member range. The id is checked before it indexes
// PartyMember, so callers need only test the pointer.
PartyMemberRecord* FieldMember(size_t slot) {
  const FieldPartyEntry& e = FieldParty[slot];
  if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) return nullptr;
  return &PartyMember[e.member];
}
}  // namespace

uint32_t GetDungeonFrameRate() { return g_draw.frame_rate; }
uint32_t IsMonsterBetFight() { return g_draw.bet_fight; }
int32_t GetBetFightWinner() { return g_draw.bet_winner; }
int32_t GetBetFightTurns() { return g_draw.bet_turns; }

// The picture is freed first, while the state still holds it; the assignment then replaces the
// whole state with its start values.
void ResetDungeonDraw() {
  FreeImageBuf(&g_draw.game_over_picture);
  g_draw = DungeonDrawState{};
  DebugPanelSlot = DebugPanelsRecord{};
}

// Every call counts towards the frame rate, but only one in FrameSkip + 1 composes and presents.
// With FrameSkip 2 the counter goes 1, 2, 3, the third call draws, and the counter returns to 1.
// In sub-mode none nothing is drawn, yet the counter still turns over.
void DrawDungeonFrame() {
  const uint32_t now = platform::NowMs();
  if (g_draw.window_start == 0) g_draw.window_start = now;
  ++g_draw.frames;
  const uint32_t skip = static_cast<uint32_t>(GameSettings.FrameSkip) + 1;
  // The rate is renewed only after more than a second, which also keeps the divisor above zero.
  // With FrameSkip 0, 60 calls in 1001 ms give 60000 / 1001 = 59, as the division truncates.
  if (now - g_draw.window_start > 1000) {
    g_draw.frame_rate = g_draw.frames * 1000 / (now - g_draw.window_start) * skip;
    g_draw.window_start = now;
    g_draw.frames = 0;
  }
  if (g_draw.draw_counter == skip) {
    if (GetDungeonSubMode() != kSubModeNone) {
      ComposeDungeonScene();
      // A lock that fails ends the call with the counter untouched: the next tick draws.
      if (!DrawWorkWindow(DrawSurface)) return;
      DrawCursor(DrawSurface);
      PresentFrame(MainWindow, DrawSurface);
    }
    g_draw.draw_counter = 0;
  }
  ++g_draw.draw_counter;
}

// The order of calls is the order of layers: whatever is drawn later covers what came before, so
// moving a call changes what hides what.
void ComposeDungeonScene() {
  Surface* s = DungeonWorkSurface;
  switch (GetDungeonSubMode()) {
    case kSubModePlay:
      // From mode 2 on the map, sprites and windows are left out and only the facility is drawn.
      if (GetFacilityDrawMode() < 2) {
        ComposeKeptMapView(s);
        SPR_DrawSprites();
        DrawHitPopups(s);
        DrawMagic(s);
        DrawDungeonOverlays(s);
        CaptureScreenEffect(s);
        DrawTechniqueOverlay(s);
        DrawMonsterTechOverlay(s);
        DrawDamagePopups(s);
        DrawCountdownIcons(s);
        DrawMenuWindows(s);
        DrawMessageWindows(s);
      }
      DrawFacility(s);
      break;
    case kSubModeMenu:
      // A backdrop mode above 1 leaves the map and sprites out, so only the menu windows are drawn
      // here.
      if (GetMenuBackdropMode() <= 1) {
        ComposeKeptMapView(s);
        SPR_DrawSprites();
      }
      DrawMenuWindows(s);
      break;
    case kSubModeTechnique:
      ComposeKeptMapView(s);
      SPR_DrawSprites();
      DrawDungeonOverlays(s);
      CaptureScreenEffect(s);
      DrawTechniqueOverlay(s);
      DrawHitPopups(s);
      DrawDamagePopups(s);
      break;
    case kSubModeTechniqueWindows:
      CaptureScreenEffect(s);
      DrawTechniqueOverlay(s);
      SPR_DrawSprites();
      DrawDamagePopups(s);
      DrawHitPopups(s);
      DrawMenuWindows(s);
      break;
    case kSubModeTitleChoice:
      ComposeKeptMapView(s);
      SPR_DrawSprites();
      DrawDungeonOverlays(s);
      DrawMenuWindows(s);
      DrawMessageWindows(s);
      DrawConfigScreen(s);
      DrawChoices(s);
      // Drawn a second time so that the message windows also lie over the config screen and the
      // choice list.
      DrawMessageWindows(s);
      break;
    case kSubModeGameOver: {
      const ImageBuf& p = g_draw.game_over_picture;
      if (!p.pixels.empty())
        DrawIndexedImageToSurface(s, 160, 216, p.width, p.height, p.pixels.data(), 0, 0, p.width,
                                  p.palette.data(), 0, nullptr);
      break;
    }
    default:
      break;
  }
  DrawDebugOverlay(s);
}

// Shows one 24x24 cell of the icon strip above a field member whose countdown is running. Nothing
// is drawn while a technique or magic phase runs or a menu window is open.
void DrawCountdownIcons(Surface* surface) {
  if (GetTechniquePhase() != 0 || GetMagicPhase() != 0 || GetMenuWindow() != -1) return;
  const ImageBuf& icons = CountdownIconPicture();
  if (icons.pixels.empty() || icons.palette.size() < 256) return;
  for (size_t slot = 0; slot < FieldParty.size(); ++slot) {
    if (!FieldMember(slot)) continue;
    const uint32_t member = FieldParty[slot].member;
    const int32_t v = GetUnitCondition(kSideMember, static_cast<int32_t>(member), kCondDeathCountdown);
    // The strip starts at value 15, the value at which RunCountdownDeath takes the member. A value
    // of 20 gives cell 5, source x 120, and needs a picture at least 144 pixels wide.
    const int32_t cell = v - 15;
    // Only the cells the picture holds.
    if (v == 0 || cell < 0 || (cell + 1) * 24 > icons.width || icons.height < 24) continue;
    int32_t x = 0, y = 0;
    GetMemberScreenPos(member, &x, &y);
    if (DrawIndexedImageToSurface(surface, x - 12, y - 80, 24, 24, icons.pixels.data(), cell * 24,
                                  0, icons.width, icons.palette.data(), 1, nullptr) == 0)
      return;
  }
}

// Runs once the screen is black after FadeOutFloor. The stairs are read into `mode` (2 up, 1 down,
// 0 neither) before SetStairsTaken clears them, and the life bar toggle here answers the one made
// when the fade began.
void BuildNextFloor() {
  const uint32_t stairs = GetStairsTaken();
  const uint32_t mode = stairs == kStairsUp ? 2 : stairs == kStairsDown ? 1 : 0;
  SetDungeonPhase(kPhaseFadeIn);
  ToggleLifeBar();
  SetDungeonSubMode(kSubModePlay);
  SetStairsTaken(0);
  HoldDirectionsUntilReleased();
  const int32_t r = GenerateDungeonFloor(mode, 0);
  // Play mode was set above, so it has to be withdrawn when generation left the dungeon; in
  // sub-mode none DrawDungeonFrame presents nothing.
  if (r == kFloorLeftForEventMap || r == kFloorLeftDungeon) SetDungeonSubMode(kSubModeNone);
}

// The tint itself is the progress: each call reads it and lowers it by 8. From 100 it passes 92,
// 84 and so on to 4, reaches 0 on the thirteenth call, and the fourteenth sees black and moves on,
// to the next floor if stairs were taken and otherwise back to commands.
void FadeOutFloor() {
  std::array<int32_t, 3> t{};
  ReadTint(t.data());
  if (t[0] == 0 && t[1] == 0 && t[2] == 0) {
    SetDungeonPhase(GetStairsTaken() ? kPhaseBuildFloor : kPhaseCommand);
    g_draw.fade_out_latch = 0;
    return;
  }
  // ToggleLifeBar flips a state, so the latch limits it to the first tick of the fade; a call on
  // every tick would make the bar flicker.
  if (!g_draw.fade_out_latch) {
    ToggleLifeBar();
    g_draw.fade_out_latch = 1;
  }
  for (int32_t& v : t) v = std::max(0, v - kFadeStep);
  SetScreenTintPercent(t[0], t[1], t[2]);
}

// The reverse of FadeOutFloor: from 0 the tint reaches 100 on the thirteenth call, and the
// fourteenth gives control back to the command phase.
void FadeInFloor() {
  std::array<int32_t, 3> t{};
  ReadTint(t.data());
  if (t[0] == 100 && t[1] == 100 && t[2] == 100) {
    SetDungeonPhase(kPhaseCommand);
    CaptureScreenTint();
    return;
  }
  for (int32_t& v : t) v = std::min(100, v + kFadeStep);
  SetScreenTintPercent(t[0], t[1], t[2]);
}

// Unlike the floor fades, this one counts steps itself and forces the tint to 100 first, so its
// length does not depend on the tint in force when it begins.
void FadeOutEscape() {
  if (!g_draw.escape_started) {
    CaptureScreenTint();
    SetScreenTintPercent(100, 100, 100);
    g_draw.escape_started = 1;
  }
  // 100, 92, ... 4 over thirteen ticks; the thirteenth, whose next level would fall below 0,
  // also leaves.
  const int32_t level = 100 - kFadeStep * static_cast<int32_t>(g_draw.escape_step);
  SetScreenTintPercent(level, level, level);
  ++g_draw.escape_step;
  if (100 - kFadeStep * static_cast<int32_t>(g_draw.escape_step) < 0) {
    g_draw.escape_started = 0;
    g_draw.escape_step = 0;
    SetScreenTintPercent(0, 0, 0);
    LeaveDungeon();
  }
}

// The tint fade is stepped on every tick, including the one on which the facility closes.
void WaitShopScreen() {
  if (UpdateFacility()) {
    FreeWindowSheet();
    SetDungeonPhase(kPhaseCommand);
  }
  StepFieldTintFade();
}

void StartFieldBattle() {
  SetDungeonSubMode(kSubModePlay);
  SetDungeonPhase(kPhaseCommand);
}

void StartMonsterBetFight() {
  g_draw.bet_fight = 1;
  g_draw.bet_turns = 0;
  g_draw.bet_winner = -1;
  SetDungeonPhase(kPhaseCommand);
  SetMonsterAllied(-1, 1);
  SetDungeonSubMode(kSubModePlay);
}

// Ends the fight when one monster is left or on the fiftieth round. With no monster active the
// rounds simply go on to the limit.
void CountBetFightRound() {
  int32_t active = 0, last = -1;
  for (int32_t m = 0; m < kMonsterUnitCount; ++m) {
    if (!MonsterUnit[static_cast<size_t>(m)].active) continue;
    ++active;
    // With exactly one active monster this is the survivor; with more it is just the highest index
    // and is not used.
    last = m;
  }
  ++g_draw.bet_turns;
  if (g_draw.bet_turns >= kBetFightTurnLimit) {
    g_draw.bet_fight = 0;
    g_draw.bet_turns = 0;
    g_draw.bet_winner = -1;
    SetDungeonPhase(kPhaseEndBetFight);
  }
  // Tested after the limit on purpose of order: if the fiftieth round leaves a single monster, its
  // index replaces the -1 set above and it still wins.
  if (active == 1) {
    g_draw.bet_fight = 0;
    g_draw.bet_turns = 0;
    g_draw.bet_winner = last;
    SetDungeonPhase(kPhaseEndBetFight);
  }
}

void EndMonsterBetFight() {
  // The cast turns a winner of -1 into 65535, which is how a fight without a winner is passed on.
  SetMonsterBetWinner(static_cast<uint16_t>(g_draw.bet_winner));
  SetMonsterBetActive(0);
  ClearFieldActors();
}

// Step 0 fades to black, step 1 shows the picture and waits for a button, and step 3, handled by
// the default case, cleans up one tick later and leaves.
void RunGameOver() {
  auto& d = g_draw;
  // Both counters are 0 only on the first call, so the life bar toggle and the picture load happen
  // once per game over.
  if (d.game_over_step == 0 && d.game_over_ticks == 0) {
    ReadTint(d.game_over_tint.data());
    ToggleLifeBar();
    SelectCursor(17);
    LoadPacImage("grpdata.pac", "gameover.bmp", &d.game_over_picture);
  }
  switch (d.game_over_step) {
    case 0:
      for (int32_t& v : d.game_over_tint) v = std::max(0, v - 4);
      SetScreenTintPercent(d.game_over_tint[0], d.game_over_tint[1], d.game_over_tint[2]);
      // From 100 the tint is black after 25 ticks, but the picture waits until the tick count
      // reaches 33, so the screen stays dark for a short while.
      if (d.game_over_ticks >= 33 && d.game_over_tint[0] == 0 && d.game_over_tint[1] == 0 &&
          d.game_over_tint[2] == 0) {
        d.game_over_step = 1;
        d.game_over_ticks = 0;
        SetDungeonSubMode(kSubModeGameOver);
      } else {
        ++d.game_over_ticks;
      }
      return;
    case 1:
      if (PadPressed.button[0] || GetMouseButton(1) || GetMouseButton(2)) {
        d.game_over_step = 3;
        d.game_over_ticks = 0;
      }
      return;
    default:
      d.game_over_step = 0;
      d.game_over_ticks = 0;
      d.game_over_tint = {100, 100, 100};
      FreeImageBuf(&d.game_over_picture);
      SetDungeonSubMode(kSubModeNone);
      // A field battle does not end the game: its actors are cleared and the command phase
      // resumes, without the transfer to the title.
      if (IsFieldBattle()) {
        ClearFieldActors();
        SetDungeonPhase(kPhaseCommand);
        return;
      }
      // The frame state machine frees and starts again everything play touched on the way to
      // the title (as it does for every end of play).
      SetTransfer(kTransferTitle, 0, 0, 0, 0, 0);
      SetGameState(kStateTitle);
      return;
  }
}

// Ticks 1 to 9 set the tint to 90, 80 and so on down to 10. The tenth sets 0, clears the counter
// for the next use and leaves.
void RunReturnToTitle() {
  ++g_draw.title_ticks;
  if (g_draw.title_ticks == 1) {
    ToggleLifeBar();
    FreeCursorSheet();
  }
  if (g_draw.title_ticks < 10) {
    const int32_t level = std::max(0, 100 - 10 * g_draw.title_ticks);
    SetScreenTintPercent(level, level, level);
    return;
  }
  SetScreenTintPercent(0, 0, 0);
  SetDungeonSubMode(kSubModeNone);
  SetChoiceLatch(-1);
  g_draw.title_ticks = 0;
  SetDungeonPhase(kPhaseCommand);
  // Everything play touched is freed and started again by the frame state machine as the
  // title comes.
  SetTransfer(kTransferTitle, 0, 0, 0, 0, 0);
  SetGameState(kStateTitle);
}

// Step 0 loads the animation and dims the screen, step 1 plays it on the member, and step 2
// applies the death while the light returns. The blocks under `t == 0` run once per step, because
// a step change resets the tick count.
void RunCountdownDeath() {
  auto& d = g_draw;
  if (d.death_restart) {
    d.death_step = d.death_pending;
    d.death_ticks = 0;
    d.death_restart = 0;
  }
  const int32_t t = d.death_ticks++;
  // Only books the change: the current call finishes in the old step, and the next one starts the
  // new step at tick 0.
  const auto end_step = [&](uint32_t next) {
    d.death_restart = 1;
    d.death_pending = next;
  };
  switch (d.death_step) {
    case 0:
      if (t == 0) SPR_LoadAnime("grpdata.pac", "mnst1372.msa", 15, 3200);
      // The tint falls from 100 at tick 0 to 40 at tick 15; tick 16 books step 1.
      if (t <= 15) SetScreenTintPercent(100 - 4 * t, 100 - 4 * t, 100 - 4 * t);
      if (t >= 16) end_step(1);
      return;
    case 1:
      if (t == 0) {
        for (size_t slot = 0; slot < FieldParty.size(); ++slot) {
          PartyMemberRecord* m = FieldMember(slot);
          const uint32_t member = FieldParty[slot].member;
          if (!m || GetUnitCondition(kSideMember, static_cast<int32_t>(member), kCondDeathCountdown) != 15)
            continue;
          int32_t x = 0, y = 0;
          GetMemberScreenPos(member, &x, &y);
          SPR_SetSpriteAnime2(227, x, y, 0, 15, 3);
          SPR_SetSpriteAnimeLayer(227, 0xFF);
          SPR_SetSpriteAnimeFlags(227, kAnimeEndStop);
          // Clearing the countdown keeps a later run from picking the same member again.
          SetUnitCondition(kSideMember, static_cast<int32_t>(member), kCondDeathCountdown, 0, 0);
          d.death_roster_slot = FieldParty[slot].roster_slot;
          PlaySoundEffect("168");
          // One run handles one member, the first in slot order whose countdown is at 15, since
          // there is a single sprite instance and a single remembered roster slot.
          break;
        }
      }
      // This step has no fixed length: it lasts until the animation reports its end.
      if (SPR_IsSpriteAnimeEnd(227)) end_step(2);
      return;
    default:
      if (t == 0) {
        ResetEffectPopups();
        SetEffectPopupsEnabled(0);
        ApplyEffectToMember(d.death_roster_slot, -1, -1, 4, 0, 1);
        SetEffectKillEnabled(1);
      }
      UpdateEffectKillRecords();
      if (t <= 15) SetScreenTintPercent(4 * t + 36, 4 * t + 36, 4 * t + 36);
      if (t >= 16) {
        // Releases the sprite instance of step 1 and the animation data loaded in step 0; the
        // lines below rearm the sequence at step 0.
        SPR_FreeSpriteAnime(227);
        SPR_FreeAnime(15, 0);
        d.death_step = 0;
        d.death_pending = 0;
        d.death_restart = 1;
        SetDungeonPhase(kPhaseCommand);
      }
      return;
  }
}

// ---- Debug overlay ----

void HandleDebugPanelKeys() {
  if (!DebugOverlayFlag) return;
  constexpr std::array<int32_t, 4> kKeys{kKey1, kKey2, kKey3, kKey4};
  for (uint32_t k = 0; k < 4; ++k) {
    const bool down = IsKeyHeldNow(kKeys[k]) != 0;
    if (down && !DebugPanelSlot.key_latch[k]) ToggleDebugPanel(k);
    DebugPanelSlot.key_latch[k] = down ? 1 : 0;
  }
}

// Opens a closed panel at the bottom of the stack, or closes an open one and moves those below it
// up.
void ToggleDebugPanel(uint32_t kind) {
  if (kind > 3) return;
  DebugPanelsRecord& p = DebugPanelSlot;
  const int32_t height = kDebugPanelHeights[kind];
  const uint32_t shown = p.entry_of_kind[kind];
  if (shown && p.entries[shown - 1].used) {
    const size_t at = shown - 1;
    p.entries[at] = DebugPanelEntry{};
    p.next_top -= height;
    p.entry_of_kind[kind] = 0;
    // Closes the gap. The last entry would then be there twice, so it is cleared afterwards.
    for (size_t i = at; i + 1 < p.entries.size(); ++i) p.entries[i] = p.entries[i + 1];
    p.entries[5] = DebugPanelEntry{};
    // Entries from `at` on were below the closed panel, so they move up by its height.
    for (size_t i = at; i < 5; ++i)
      if (p.entries[i].used) p.entries[i].top -= height;
    // The shift changed the indexes, so the lookup is rebuilt from the entries. If kinds 0 and 2
    // were open in that order and 0 closes, kind 2 moves to entry 0 and its lookup value goes from
    // 2 to 1.
    p.entry_of_kind.fill(0);
    for (size_t i = 0; i < p.entries.size(); ++i)
      if (p.entries[i].used) p.entry_of_kind[p.entries[i].kind] = static_cast<uint32_t>(i + 1);
    return;
  }
  for (size_t i = 0; i < p.entries.size(); ++i) {
    if (p.entries[i].used) continue;
    p.entries[i] = {1, kind, p.next_top};
    p.next_top += height;
    p.entry_of_kind[kind] = static_cast<uint32_t>(i + 1);
    return;
  }
}

void DrawDebugOverlay(Surface* surface) {
  if (!DebugOverlayFlag) return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  DrawDebugTextColor(desc.pixels, 32, 16, desc.pitch / 2, desc.height, kWhite,
                     "WELCOME TO DEBUG MODE !!");
  // Released before the loop because panel functions such as DrawDebugSystemPanel lock the surface
  // themselves. Kind 2 takes raw pixels instead, so it is locked around its call.
  UnlockSurface(surface);
  for (size_t i = 0; i < DebugPanelSlot.entries.size(); ++i) {
    const DebugPanelEntry& e = DebugPanelSlot.entries[i];
    if (!e.used) continue;
    switch (e.kind) {
      case 0: DrawDebugSystemPanel(surface, static_cast<int32_t>(i)); break;
      case 1: DrawMapInfoPanel(surface, static_cast<int32_t>(i)); break;
      case 2:
        if (LockSurface(surface, &desc) == 0) {
          DrawMenuDebugInfo(desc.pixels, 32, e.top, desc.pitch / 2, desc.height);
          UnlockSurface(surface);
        }
        break;
      default: DrawMonsterInfoPanel(surface, e.top); break;
    }
  }
}

void DrawDebugSystemPanel(Surface* surface, int32_t entry) {
  SurfaceDesc desc;
  // The entry is checked before the lock is tried, so a bad index returns without leaving the
  // surface locked.
  if (entry < 0 || entry > 5 || LockSurface(surface, &desc) != 0) return;
  const int32_t top = DebugPanelSlot.entries[static_cast<size_t>(entry)].top;
  const int32_t pitch = desc.pitch / 2;
  constexpr std::array<const char*, 4> kDevices{"KEYBORAD", "JOYSTICK", "MOUSE", "KEYMOUSE"};
  // A KeyMode outside 0-3 prints an empty device name instead of reading past the table.
  const char* device = KeyMode >= 0 && KeyMode < 4 ? kDevices[static_cast<size_t>(KeyMode)] : "";
  DrawDebugTextColor(desc.pixels, 32, top, pitch, desc.height, kWhite, "FPS :%03d Skip: %02d",
                     static_cast<int32_t>(g_draw.frame_rate), GameSettings.FrameSkip + 1);
  DrawDebugTextColor(desc.pixels, 32, top + 8, pitch, desc.height, kWhite, "DEVICE TYPE:%s", device);
  DrawDebugTextColor(desc.pixels, 32, top + 16, pitch, desc.height, kWhite, "MAPX:%03d MAPY:%03d",
                     MapView.origin_x, MapView.origin_y);
  DrawDebugTextColor(desc.pixels, 32, top + 24, pitch, desc.height, kWhite, "LASTESTSURFACE:%s",
                     GetBackSurfaceChoice() == 2 ? "SYSTEMMEMORY" : "VIDEOMEMORY");
  UnlockSurface(surface);
}

void DrawMapInfoPanel(Surface* surface, int32_t entry) {
  SurfaceDesc desc;
  if (entry < 0 || entry > 5 || LockSurface(surface, &desc) != 0) return;
  const int32_t top = DebugPanelSlot.entries[static_cast<size_t>(entry)].top;
  const int32_t pitch = desc.pitch / 2;
  int32_t part = 0;
  // Turns the leader's cell into a map part, 64 cells to a side after an offset of 18 and 14: x
  // 146 and y 78 give part column 2, row 1. With no member in slot 0 the panel shows part 0.
  if (const PartyMemberRecord* leader = FieldMember(0))
    part = GetPartCell((leader->x - 18) / 64, (leader->y - 14) / 64);
  const DungeonFloorStateRecord& info = DungeonFloorState;
  DrawDebugTextColor(desc.pixels, 32, top, pitch, desc.height, kWhite, "MAP INFOMATION.");
  DrawDebugTextColor(desc.pixels, 32, top + 8, pitch, desc.height, kWhite, "STAGE     NO :%02d",
                     GetDungeonNo());
  DrawDebugTextColor(desc.pixels, 32, top + 16, pitch, desc.height, kWhite, "LEVEL     NO :%02d",
                     GetDungeonFloor());
  DrawDebugTextColor(desc.pixels, 32, top + 24, pitch, desc.height, kWhite,
                     "Variation NO :%02d MapPartsNo :%02d", static_cast<int32_t>(info.variation), part);
  DrawDebugTextColor(desc.pixels, 32, top + 32, pitch, desc.height, kWhite,
                     "UP   STAIRS  :%03d %03d", info.up_x, info.up_y);
  DrawDebugTextColor(desc.pixels, 32, top + 40, pitch, desc.height, kWhite,
                     "DOWN STAIRS  :%03d %03d", info.down_x, info.down_y);
  UnlockSurface(surface);
}
