/*
 * Lets the player pick a spell's target and draws the casting display. RunMagicTargetPhase
 * dispatches on MagicCast.phase; in each choosing phase step 0 only prepares, and later calls read
 * input until the choice is committed or cancelled. The result goes into MagicCast.targets, as
 * field slots for members or indices for monsters, while g_choice keeps the cursor state between
 * frames. The place and monster phases share MoveMagicPlaceCursor and its sprites, whereas the
 * member and party phases have their cursor drawn straight onto the surface by DrawMagicCursor.
 */
#include "magic/spell_targets.h"

#include "combat/battle_numbers.h"
#include "core/game_text.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/party_walk.h"
#include "engine/font_engine.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/raster_indexed.h"
#include "engine/software_cursor.h"
#include "engine/sprite_tables.h"
#include "magic/casting.h"
#include "magic/effect_runtime.h"
#include "magic/spell_data.h"
#include "magic/spell_script.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/growth.h"
#include "party/party_member.h"
#include "party/roster.h"

std::array<uint32_t, 63> MagicTargetGrid{};

namespace {

struct TargetChoiceState {
  bool placed_place = false;    // phase 7's cursor has been put on the caster's block
  bool placed_monster = false;  // phase 9's
  // Top-left corner where the place cursor waits while the pointer is on no allowed block; held_x
  // of -1 means nothing is held.
  int32_t held_x = -1, held_y = -1;
  int32_t chosen = 1;  // phase 4: field slot + 1
  uint32_t cursor_blink = 0;
  uint32_t marker_blink = 0;
  int32_t prompt = kMagicPromptNone;
};
TargetChoiceState g_choice;
[[maybe_unused]] const bool kStateListed = ListGameState(MagicTargetGrid, g_choice);


bool FieldSlotUsed(int32_t s) {
  return s >= 0 && s < kFieldSlots && FieldParty[static_cast<size_t>(s)].used &&
         IsMemberId(static_cast<int32_t>(FieldParty[static_cast<size_t>(s)].member));
}
int32_t FieldSlotMember(int32_t s) {
  return FieldSlotUsed(s) ? static_cast<int32_t>(FieldParty[static_cast<size_t>(s)].member) : -1;
}

// Rounds down to a multiple of n for negative values too, where % alone would round toward zero:
// FloorTo(7, 4) is 4, and FloorTo(-3, 4) is -3 - 1 = -4.
int32_t FloorTo(int32_t v, int32_t n) { return v >= 0 ? v - v % n : v - ((v % n) + n) % n; }

bool DecidePressed(bool with_button3) {
  return GetMouseButton(3) || PadPressed.button[0] || (with_button3 && PadPressed.button[2]);
}
bool CancelPressed() { return GetMouseButton(2) || PadPressed.button[1]; }

void MousePoint(int32_t* x, int32_t* y) {
  int16_t mx = 0, my = 0;
  GetMousePos(&mx, &my);
  *x = mx;
  *y = my;
}

// The map cell under the mouse as the decide of phases 7 and 9 reads it.
void DecidedCell(int32_t* x, int32_t* y) {
  int32_t mx = 0, my = 0;
  MousePoint(&mx, &my);
  *x = (mx - 32) / 16 + MapView.origin_x;
  *y = (my - 16) / 16 + MapView.origin_y;
}

void SetTargets(std::initializer_list<int32_t> units) {
  MagicCast.targets.fill(kNoMagicTarget);
  MagicCast.target_count = 0;
  for (int32_t u : units) MagicCast.targets[static_cast<size_t>(MagicCast.target_count++)] =
      static_cast<uint16_t>(u);
}
void AddTarget(int32_t unit) {
  if (MagicCast.target_count >= kMagicTargetCapacity) return;
  MagicCast.targets[static_cast<size_t>(MagicCast.target_count++)] = static_cast<uint16_t>(unit);
}
void ClearTargets() {
  MagicCast.targets.fill(kNoMagicTarget);
  MagicCast.target_count = 0;
}

// The decide common to every target phase: the effect is asked for, the party's action phase
// follows and a party caster pays now.
void CommitChoice() {
  // Committing only requests the effect phase, while CancelChoice sets its phase at once. The MP
  // is spent here, before the effect runs, and the cancel path spends none.
  RequestMagicPhase(kMagicEffect);
  SetDungeonPhase(kPhaseBeginAction);
  g_choice.prompt = kMagicPromptNone;
  if (!IsMonsterCastSide(MagicCast.side))
    if (const int32_t member = GetCasterMemberId(); member >= 0)
      UseMemberMP(member, GetMagicCost(MagicCast.spell));
}

void CancelChoice() {
  FreeMagicCursorSprites();
  SetMagicPhaseNow(kMagicCancelled);
  MagicCast.step = 0;
  g_choice.prompt = kMagicPromptNone;
}

// Walks the 5 x 5 blocks around the caster; `visit`(n, dx, dy) for the n-th free one.
template <typename Visit>
void ForFreeBlocksAroundCaster(Visit visit) {
  int32_t cx = 0, cy = 0;
  GetCasterCell(&cx, &cy);
  int32_t n = 0;
  for (int32_t dy = -2; dy <= 2; ++dy)
    for (int32_t dx = -2; dx <= 2; ++dx) {
      // A blocked block does not use up a number, so n has no gaps: if the first block is blocked,
      // the second one gets n = 0. Cells are rounded down to multiples of 4 before the test.
      if (GetMapObstacleAttr(FloorTo(cx + 4 * dx, 4), FloorTo(cy + 4 * dy, 4)) != 0) continue;
      visit(n++, dx, dy);
    }
}

void BlitArtFrame(const SurfaceDesc& d, int32_t x, int32_t y, uint32_t counter) {
  if (MagicArt.pixels.empty() || MagicArt.palette.size() < 256) return;
  // The picture changes every 4 counts and repeats after 16: counter 9 gives 9 / 4 = 2, so the
  // 24-pixel column at 48 is drawn.
  const int32_t src_x = 24 * static_cast<int32_t>((counter / 4) % 4);
  if (src_x + 24 > MagicArt.width || 64 + 24 > MagicArt.height) return;
  static constexpr Rect kClip{0, 0, 640, 480};
  BlitIndexed(d.pixels, x, y, d.pitch / 2, d.height, 24, 24, MagicArt.pixels.data(), src_x, 64,
              MagicArt.width, MagicArt.palette.data(), 0, &kClip);
}

void MemberPoint(int32_t field_slot, int32_t* x, int32_t* y) {
  const int32_t m = FieldSlotMember(field_slot);
  if (m >= 0) GetMemberScreenPos(static_cast<uint32_t>(m), x, y);
}

uint16_t Colour(int32_t r, int32_t g, int32_t b) { return PackRayColour(r, g, b); }

}  // namespace

int32_t BuildMagicTargetGrid(int32_t mode, int32_t x, int32_t y) {
  MagicTargetGrid.fill(0);
  int32_t n = 0;
  for (int32_t j = 0; j < 7; ++j)
    for (int32_t k = 0; k < 9; ++k) {
      const int32_t cx = x + 4 * k - 16, cy = y + 4 * j - 12;
      uint32_t v = 0;
      if (mode == 0) {
        v = static_cast<uint32_t>(FieldMemberAt(cx, cy));
      } else if (mode == 1) {
        const int32_t m = FindMonsterAtTile(-1, cx, cy);
        v = m >= 0 ? static_cast<uint32_t>(m + 1) : 0;
      } else if (mode == 2) {
        const int32_t m = FindMonsterAtTile(-1, cx, cy);
        // Both kinds share the grid in this mode: 1 to 3 are field slots + 1, and 4 upward are
        // monsters, so a monster's index is the value minus 4.
        v = m >= 0 ? static_cast<uint32_t>(m + 4) : static_cast<uint32_t>(FieldMemberAt(cx, cy));
      }
      MagicTargetGrid[static_cast<size_t>(k + 9 * j)] = v;
      // Counts occupied blocks, not units: a unit found at two blocks counts twice.
      if (v) ++n;
    }
  return n;
}

uint32_t GetMagicTargetCell(int32_t k, int32_t j) {
  if (k < 0 || k >= 9 || j < 0 || j >= 7) return 0;
  return MagicTargetGrid[static_cast<size_t>(k + 9 * j)];
}

void ClearMagicTargetCell(int32_t k, int32_t j) {
  if (k < 0 || k >= 9 || j < 0 || j >= 7) return;
  MagicTargetGrid[static_cast<size_t>(k + 9 * j)] = 0;
}

void CollectMagicTargetsAt(int32_t x, int32_t y) {
  ClearTargets();
  const bool monster_caster = IsMonsterCastSide(MagicCast.side);
  const bool own_kind = GetMagicTargetType(MagicCast.spell) == 5;
  // A monster's cast gathers members, or monsters for a spell on its own side; a member's the
  // opposite. 49 blocks can hold more units than the list's 32 entries: the rest are left out.
  const bool monsters = monster_caster == own_kind;
  for (int32_t dy = -3; dy <= 3; ++dy)
    for (int32_t dx = -3; dx <= 3; ++dx) {
      const int32_t cx = x + 4 * dx, cy = y + 4 * dy;
      if (monsters) {
        const int32_t m = FindMonsterAtTile(-1, cx, cy);
        if (m >= 0) AddTarget(m);
      } else if (const int32_t s = FieldMemberAt(cx, cy); s > 0) {
        AddTarget(s - 1);
      }
    }
}

void RunMagicTargetPhase() {
  switch (MagicCast.phase) {
    case kMagicChooseMember: RunMemberTargetPhase(); break;
    case kMagicConfirmParty: RunPartyTargetPhase(); break;
    case kMagicChoosePlace: RunPlaceTargetPhase(); break;
    case kMagicChooseMonster: RunMonsterTargetPhase(); break;
    default: break;
  }
}

void RunMemberTargetPhase() {
  if (MagicCast.step == 0) {
    MagicCast.step = 1;
    g_choice.chosen = 1;
    return;
  }
  if (PadPressed.left) {
    // Going left from the first slot wraps to the highest used one: with slots 0 and 1 filled,
    // chosen becomes 2. Empty slots in between are not skipped.
    if (--g_choice.chosen < 1) {
      int32_t highest = 0;
      for (int32_t s = 0; s < kFieldSlots; ++s)
        if (FieldSlotUsed(s)) highest = s;
      g_choice.chosen = highest + 1;
    }
  }
  if (PadPressed.right && ++g_choice.chosen == 4) g_choice.chosen = 1;
  // In this mode a member near the pointer overrides what the pad chose in the same frame; with
  // nobody near, the pad's choice stands.
  if (KeyModeInForce() == kKeyModeKeyMouse) {
    int32_t mx = 0, my = 0, cx = 0, cy = 0;
    MousePoint(&mx, &my);
    ScreenToMapTile(mx, my, &cx, &cy);
    if (const int32_t near = FieldMemberNear(cx, cy); near > 0) g_choice.chosen = near;
  }
  if (g_choice.chosen >= 1 && g_choice.chosen <= 3) {
    // In this phase cursor_x carries the chosen slot number, 1 to 3, not a screen coordinate.
    MagicCast.cursor_x = g_choice.chosen;
    // A field slot that holds nobody cannot be confirmed as the target.
    if (DecidePressed(false) && FieldSlotUsed(g_choice.chosen - 1)) {
      SetTargets({g_choice.chosen - 1});
      ShowCursorSprite(0);
      CommitChoice();
    }
  }
  if (CancelPressed()) CancelChoice();
}

void RunPartyTargetPhase() {
  // The list is rebuilt on every call, before the step test, so DrawMagicCursor has the members to
  // mark from the first frame on.
  ClearTargets();
  for (int32_t s = 0; s < kFieldSlots; ++s)
    if (FieldSlotUsed(s)) AddTarget(s);
  if (MagicCast.step == 0) {
    MagicCast.step = 1;
    return;
  }
  if (DecidePressed(false)) {
    ShowCursorSprite(0);
    CommitChoice();
  }
  if (CancelPressed()) CancelChoice();
}

namespace {
// Step 0 of phases 7 and 9: the pointer and the cursor go to the caster's block once.
void StartPlaceChoice(bool& placed) {
  MagicCast.step = 1;
  if (placed) return;
  // 288, 208 is the top-left corner of the 64-pixel centre block and 320, 240 its middle, where
  // the sprite goes. MagicCast's cursor point holds the corner until MoveMagicPlaceCursor replaces
  // it with a block's middle.
  WarpCursor(288, 208);
  SPR_SetSpriteAnime(kMagicCursorInstance, 320, 240, kMagicCursorAnimeSlot, 1);
  MagicCast.cursor_x = 288;
  MagicCast.cursor_y = 208;
  placed = true;
}
}  // namespace

void RunPlaceTargetPhase() {
  if (MagicCast.step == 0) {
    StartPlaceChoice(g_choice.placed_place);
    return;
  }
  MoveMagicPlaceCursor(128);
  if (DecidePressed(true)) {
    int32_t tx = 0, ty = 0;
    DecidedCell(&tx, &ty);
    // A place may be confirmed with no monster in the 5 x 5 blocks around it; the list is then
    // empty and the cast still goes ahead.
    ClearTargets();
    for (int32_t dy = -2; dy <= 2; ++dy)
      for (int32_t dx = -2; dx <= 2; ++dx)
        if (const int32_t m = FindMonsterAtTile(-1, tx + 4 * dx, ty + 4 * dy); m >= 0) AddTarget(m);
    FreeMagicCursorSprites();
    CommitChoice();
    g_choice.placed_place = false;
  }
  if (CancelPressed()) {
    CancelChoice();
    g_choice.placed_place = false;
  }
}

void RunMonsterTargetPhase() {
  if (MagicCast.step == 0) {
    StartPlaceChoice(g_choice.placed_monster);
    return;
  }
  MoveMagicPlaceCursor(128);
  if (DecidePressed(true)) {
    int32_t tx = 0, ty = 0;
    DecidedCell(&tx, &ty);
    const int32_t m = FindMonsterNearTile(tx, ty) - 1;
    // Unlike the place phase, nothing is committed without a monster near the cell. The cursor
    // point moves onto the monster's own screen position.
    if (m >= 0) {
      SetTargets({m});
      GetMonsterScreenPos(m, &MagicCast.cursor_x, &MagicCast.cursor_y);
      FreeMagicCursorSprites();
      CommitChoice();
    }
    // Cleared even when no monster was found. The flag is read only at step 0, so the running
    // choice simply goes on, and the next one starts from the centre again.
    g_choice.placed_monster = false;
  }
  if (CancelPressed()) {
    CancelChoice();
    g_choice.placed_monster = false;
  }
}

int32_t MoveMagicPlaceCursor(int32_t range) {
  int32_t placed = 1;
  int32_t mx = 0, my = 0;
  MousePoint(&mx, &my);
  int32_t tx = 0, ty = 0;
  ScreenToMapTile(mx, my, &tx, &ty);
  // Blocks are 4 cells wide and counted from cell 18 across and 14 down: tx = 23 gives FloorTo(5,
  // 4) + 18 = 22.
  int32_t ux = FloorTo(tx - 18, 4) + 18, uy = FloorTo(ty - 14, 4) + 14;
  int32_t px = MagicCast.cursor_x - 32, py = MagicCast.cursor_y - 32;
  // Screen blocks are 64 pixels, offset by 32 across and 16 down: mx = 300 gives FloorTo(268, 64)
  // = 256, so the corner is 288 and the cursor point 320.
  const int32_t grid_x = FloorTo(mx - 32, 64), grid_y = FloorTo(my - 16, 64);
  // With range 128 the pointer must lie strictly between 160 and 480 across and 80 and 400 down,
  // which is five blocks each way.
  if (288 - range < mx && mx < 352 + range && 208 - range < my && my < 272 + range &&
      GetMapObstacleAttr(ux, uy) == 0) {
    px = grid_x + 32;
    py = grid_y + 16;
    MagicCast.cursor_x = px + 32;
    MagicCast.cursor_y = py + 32;
  } else {
    placed = 0;
  }
  // A held position wins over the pointer. When the pointer returns to a free block, the sprite is
  // set at the held place once more, the hold is cleared below, and the next call follows the
  // pointer.
  if (g_choice.held_x != -1) {
    px = g_choice.held_x;
    py = g_choice.held_y;
  }
  if (PadPressed.right) {
    if (GetMapObstacleAttr(ux + 4, uy) == 0) {
      px = grid_x + 96;
      // At the right edge, grid_x 384 gives 480, which is cut back to 288 + 128 = 416; ux then
      // stays, as no new block was entered.
      if (px > 288 + range) px = 288 + range;
      else ux += 4;
      // The pad moves the mouse pointer itself. MagicCast's cursor point is not updated here; the
      // next call takes it from the warped pointer.
      WarpCursor(px + 32, py + 32);
      placed = 1;
    }
  } else if (PadPressed.left && GetMapObstacleAttr(ux - 4, uy) == 0) {
    px = grid_x - 32;
    py = grid_y + 16;
    if (px < 288 - range) px = 288 - range;
    else ux -= 4;
    WarpCursor(px + 32, py + 32);
    placed = 1;
  }
  // ux already includes a sideways step made above, so a diagonal press tests the block in the new
  // column.
  if (PadPressed.down) {
    if (GetMapObstacleAttr(ux, uy + 4) == 0) {
      py = grid_y + 80;
      if (py > 208 + range) py = 208 + range;
      WarpCursor(px + 32, py + 32);
      placed = 1;
    }
  } else if (PadPressed.up && GetMapObstacleAttr(ux, uy - 4) == 0) {
    py = grid_y - 48;
    if (py < 208 - range) py = 208 - range;
    WarpCursor(px + 32, py + 32);
    placed = 1;
  }
  if (placed) {
    SPR_SetSpriteAnimePos(kMagicCursorInstance, px + 32, py + 32, 1);
    g_choice.held_x = g_choice.held_y = -1;
  } else {
    g_choice.held_x = px;
    g_choice.held_y = py;
  }
  return placed;
}

void PlaceMagicCursorMarks() {
  ForFreeBlocksAroundCaster([](int32_t n, int32_t dx, int32_t dy) {
    const int32_t instance = kMagicMarkFirst + n;
    SPR_SetSpriteAnime(instance, 320 + 64 * dx, 240 + 64 * dy, kMagicCursorAnimeSlot, 0);
    SPR_SetSpriteAnimeLayer(instance, 1);
  });
  SPR_SetSpriteAnime(kMagicCursorInstance, 320, 240, kMagicCursorAnimeSlot, 1);
}

// Frees everything from the cursor's instance to the last mark, so the marks' instance numbers
// must follow the cursor's.
void FreeMagicCursorSprites() {
  for (int32_t i = kMagicCursorInstance; i <= kMagicMarkLast; ++i) SPR_FreeSpriteAnime(i);
}

void ResetMagicTargetState() { g_choice = TargetChoiceState{}; }
int32_t GetMagicChosenMember() { return g_choice.chosen; }

void SetMagicPrompt(int32_t prompt) { g_choice.prompt = prompt; }
int32_t GetMagicPrompt() { return g_choice.prompt; }

void DrawMagic(platform::Surface* surface) {
  if (!MagicCast.active) return;
  DrawMagicCursor(surface);
  DrawRayLines(surface);
  DrawMagicHits(surface);
  DrawMagicRewards(surface);
  DrawMagicPrompt(surface);
}

void DrawMagicCursor(platform::Surface* surface) {
  // The place and monster phases show their cursor as animated sprites and need nothing drawn
  // here.
  if (MagicCast.phase != kMagicChooseMember && MagicCast.phase != kMagicConfirmParty) return;
  SurfaceDesc d;
  if (LockSurface(surface, &d) != 0) return;
  if (MagicCast.phase == kMagicChooseMember) {
    if (g_choice.chosen >= 1 && g_choice.chosen <= 3) {
      ++g_choice.cursor_blink;
      if (FieldSlotUsed(g_choice.chosen - 1)) {
        int32_t x = 0, y = 0;
        MemberPoint(g_choice.chosen - 1, &x, &y);
        BlitArtFrame(d, x - 16, y - 80, g_choice.cursor_blink);
      }
    }
  } else {
    ++g_choice.cursor_blink;
    for (int32_t i = 0; i < MagicCast.target_count; ++i) {
      const int32_t s = MagicCast.targets[static_cast<size_t>(i)];
      if (!FieldSlotUsed(s)) continue;
      int32_t x = 0, y = 0;
      MemberPoint(s, &x, &y);
      BlitArtFrame(d, x - 16, y - 80, g_choice.cursor_blink);
    }
  }
  UnlockSurface(surface);
}

void DrawCastMarker(platform::Surface* surface, int32_t x, int32_t y) {
  SurfaceDesc d;
  if (LockSurface(surface, &d) != 0) return;
  // Uses its own counter so that the marker and the target cursor do not speed up each other's
  // animation.
  ++g_choice.marker_blink;
  BlitArtFrame(d, x - 12, y - 80, g_choice.marker_blink);
  UnlockSurface(surface);
}

void DrawMagicRewards(platform::Surface* surface) {
  if (MagicCast.phase != kMagicRewards) return;
  if (MagicCast.step == 0) {
    for (int32_t m = 0; m < kMonsterUnitCount; ++m) {
      const MagicKillRewardRecord& k = MagicKillReward[static_cast<size_t>(m)];
      if (!k.active || k.stage > 1) continue;
      int32_t sx = 0, sy = 0;
      GetMonsterScreenPos(m, &sx, &sy);
      // The number climbs one pixel per count: a counter of 10 puts it 34 pixels above the
      // monster's point. Stage 0 shows experience, stage 1 gold.
      const int32_t y = sy - 24 - static_cast<int32_t>(k.counter);
      if (k.stage == 0)
        DrawBattleNumber(surface, sx, y, kNumberExperience, static_cast<int32_t>(k.exp));
      else
        DrawBattleNumber(surface, sx, y, kNumberGold, static_cast<int32_t>(k.gold));
    }
    return;
  }
  for (const PartyRosterEntry& e : PartyRoster) {
    if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) continue;
    if (MagicCast.level_up[e.member] == 0) continue;
    int32_t x = 0, y = 0;
    GetMemberScreenPos(e.member, &x, &y);
    DrawBattleNumber(surface, x, y - 24 - MagicCast.reward_counter, kNumberLevelUp, 0);
  }
}

void DrawMagicPrompt(platform::Surface* surface) {
  const char* text = nullptr;
  switch (g_choice.prompt) {
    case kMagicPromptMember: text = "請選擇被施展咒文的角色。"; break;
    case kMagicPromptPlace: text = "請選擇要發出咒文的場所。"; break;
    case kMagicPromptMonster: text = "請選擇被施展咒文的魔物。"; break;
    default: return;
  }
  SetFontColor(1, Colour(10, 80, 31));
  SetFontEdgeColor(1, Colour(31, 255, 31));
  // The temporary string from ToBig5 lives until this call returns, so its c_str() must not be
  // kept beyond the statement.
  DrawFontTextOnSurface(surface, 32, 448, 1, "%s", ToBig5(text).c_str());
}

void AddMagicCursorOverlays(uint32_t* count) {
  if (!count || !MagicCast.active) return;
  if (MagicCast.phase != kMagicChoosePlace && MagicCast.phase != kMagicChooseMonster) return;
  ForFreeBlocksAroundCaster([count](int32_t n, int32_t dx, int32_t dy) {
    // The numbering must match the one PlaceMagicCursorMarks used, so neither the caster's cell
    // nor the obstacles may change while the marks are up.
    const int32_t instance = kMagicMarkFirst + n;
    int32_t cx = 0, cy = 0;
    ScreenToMapTile(320 + 64 * dx, 240 + 64 * dy, &cx, &cy);
    const int32_t parts = SPR_GetSpriteAnimeCellCount(instance);
    for (int32_t k = 0; k < parts; ++k) {
      const int32_t sprite = SPR_GetSpriteAnimeSpriteId(instance, k);
      if (sprite < 0) continue;
      *count = AddForegroundOverlay(sprite, *count, cx, cy, 0, 0);
    }
  });
}

// The callback can stay registered between casts, since it adds nothing outside the place and
// monster phases.
void RegisterMagicCursorOverlays() { SetMapOverlaySource(kOverlaysOfMagicCursor, AddMagicCursorOverlays); }
