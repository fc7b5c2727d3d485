/*
 * Shows the eight roster places as a grid of panels and lets the player reorder members or move
 * them on and off the map. TogglePartyOverview flips the window's active flag; UpdatePartyOverview
 * then steps a slide counter and changes settled at its end, so the two flags together tell
 * opening, open, closing and closed apart. DrawPartyPanels composes a canvas per member over a
 * shared template, and DrawPartyOverview slides these in until they are copied onto MenuScreen.
 * PartyOverviewInput drives the rest, with STATE telling browsing from moving and PRM5 holding the
 * place being moved.
 */
#include "menus/party_overview.h"

#include <algorithm>
#include <array>

#include "core/settings.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "engine/digits.h"
#include "engine/mouse_regions.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "menus/character_page.h"
#include "menus/command_cross.h"
#include "menus/item_menu.h"
#include "menus/life_bar.h"
#include "menus/menu_windows.h"
#include "menus/settings_window.h"
#include "monsters/monster_placement.h"
#include "party/growth.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "world/map_view.h"
#include "world/unit_registry.h"

PartyOverviewStateRecord PartyOverviewState;
Canvas16 PanelTemplate;
// The bool exists for its initialiser, which hands both globals to ListGameState during start-up.
// It stands below them so that they are constructed first.
[[maybe_unused]] const bool kStateListed = ListGameState(PanelTemplate, PartyOverviewState);

namespace {

constexpr int32_t kScreenW = kMenuScreenWidth, kScreenH = kMenuScreenHeight;
constexpr uint32_t kOverviewGroup = 2;
constexpr int32_t kPortraitFirst = 538;
constexpr int32_t kPortraitVariant = 9;
// Row r lags 192 * r behind the counter, so at 864 the last row has 864 - 576 = 288, just past the
// panel width of 276, and stands whole.
constexpr int16_t kSlideStep = 72, kSlideOpen = 864, kSlideClose = 1296;
constexpr size_t kPanelPixels = static_cast<size_t>(kPanelWidth) * kPanelHeight;

MenuWindowRecord &Win() { return MenuWindow[kPartyOverviewWindow]; }

// Column is slot % 2 and row is slot / 2: slot 3 lands at x 324, y 134.
int32_t PanelX(int32_t slot) { return 40 + 284 * (slot % 2); }
int32_t PanelY(int32_t slot) { return 24 + 110 * (slot / 2); }

int32_t MemberAt(int32_t slot) { return RosterMemberAt(slot); }
bool SlotUsed(int32_t slot) { return MemberAt(slot) >= 0; }

// The blits get no source size, so a canvas that is freed or not yet composed must be caught here.
bool PanelReady(int32_t slot) {
  return PanelTemplate.size() == kPanelPixels &&
         StatusBuf[static_cast<size_t>(slot)].size() == kPanelPixels;
}

// A column range of a panel (the template blended, the member canvas keyed) at (x, y).
void DrawPanelPart(uint16_t *dst, int32_t pitch, int32_t height, int32_t slot, int32_t x, int32_t y,
                   int32_t src_x, int32_t w) {
  if (!SlotUsed(slot) || !PanelReady(slot) || w <= 0) return;
  const uint32_t key = MenuKeyColor();
  // The template goes down first; wherever the member canvas still has the key colour, this
  // background stays visible.
  BlendBlit16(dst, x, y, pitch, height, w, kPanelHeight, PanelTemplate.data(), src_x, 0,
              kPanelWidth, key);
  Blit16(dst, x, y, pitch, height, w, kPanelHeight, StatusBuf[static_cast<size_t>(slot)].data(),
         src_x, 0, kPanelWidth, key);
}

// One row of panels at slide value w: coming in from both sides, or whole.
void DrawSlidingRow(uint16_t *dst, int32_t pitch, int32_t height, int32_t row, int32_t w) {
  // At w = 100 the left panel shows its last 100 columns from x 32 and the right one its first 100
  // columns ending at x 608, so both seem to enter from the screen edges.
  const int32_t left = 2 * row, right = 2 * row + 1, y = 110 * row + 24;
  // A negative value means the row has not started yet, or on closing has already gone.
  if (w < 0) return;
  // Must come before the sliding case, where a larger w would make the left panel's source column
  // negative.
  if (w > kPanelWidth) {
    DrawPanelPart(dst, pitch, height, left, PanelX(left), y, 0, kPanelWidth);
    DrawPanelPart(dst, pitch, height, right, PanelX(right), y, 0, kPanelWidth);
    return;
  }
  DrawPanelPart(dst, pitch, height, left, 32, y, kPanelWidth - w, w);
  DrawPanelPart(dst, pitch, height, right, 608 - w, y, 0, w);
}

void PutPanelsOnMenuScreen() {
  if (MenuScreen.size() != static_cast<size_t>(kScreenW) * kScreenH) return;
  for (int32_t s = 0; s < 8; ++s)
    DrawPanelPart(MenuScreen.data(), kScreenW, kScreenH, s, PanelX(s), PanelY(s), 0, kPanelWidth);
}

void SetCursorSlot(int32_t slot) {
  // PRM3 is the cursor's column and PRM4 its row: slot 5 becomes column 1, row 2.
  Win().PRM3 = static_cast<int16_t>(slot % 2);
  Win().PRM4 = static_cast<int16_t>(slot / 2);
}

int32_t UsedFieldSlots() {
  return static_cast<int32_t>(
      std::count_if(FieldParty.begin(), FieldParty.end(), [](const FieldPartyEntry &e) { return e.used != 0; }));
}

bool MayRearrange() { return GetSelectedFieldSlot() < 1; }

void EndMove() {
  MenuWindowRecord &w = Win();
  w.PRM5 = -1;
  PartyOverviewState.drop_slot = -1;
  w.STATE = kOverviewBrowsing;
}

// A panel number from a hotspot of group 2: the corner mark, the figure or the whole panel.
int32_t PanelOfHotspot(int32_t h) {
  // Three runs of eight hotspots map to the same places, so 5, 13 and 21 all give panel 5. The
  // highest run is tested first because its numbers also pass the second test.
  if (h >= 16) return h - 16;
  if (h >= 8) return h - 8;
  return h;
}

// Carries a member while button 5 is held: each arrow swaps it with its neighbour at once, so
// releasing the button has nothing left to commit.
void KeyboardMove(const PadState &held, const PadState &pressed) {
  MenuWindowRecord &w = Win();
  if (!held.button[5]) {
    w.STATE = kOverviewBrowsing;
    return;
  }
  const int32_t from = w.PRM5, col = from % 2, row = from / 2;
  int32_t to = -1;
  // Unlike browsing, a move stops at the grid's edge. Later tests override earlier ones: from
  // place 4, up and right together give 5, not 2.
  if (pressed.up && row >= 1) to = from - 2;
  if (pressed.down && row < 3) to = from + 2;
  if (pressed.left && col >= 1) to = from - 1;
  if (pressed.right && col < 1) to = from + 1;
  if (to < 0) return;
  // On success PRM5 follows the member to its new place. An empty neighbour ends the move, and
  // SwapRosterSlots has then already set PRM5 to -1.
  if (SwapRosterSlots(from, to))
    w.PRM5 = static_cast<int16_t>(to);
  else
    w.STATE = kOverviewBrowsing;
}

void BrowseInput(const PadState &pressed) {
  MenuWindowRecord &w = Win();
  const int32_t hover = MenuHotspotAt(-1);
  // Hovering the whole-panel hotspots moves the cursor, but an empty place cannot take it.
  if (hover >= 16 && hover < 24 && SlotUsed(hover - 16)) SetCursorSlot(hover - 16);
  // Arrows, tested down, up, left, right; the last one tested wins.
  bool arrow = false;
  int32_t col = w.PRM3, row = w.PRM4;
  // Each arrow reloads both coordinates from the window, so arrows do not add up to a diagonal:
  // down and right from column 0, row 1 give column 1, row 1. Rows and columns wrap around.
  if (pressed.down) { arrow = true; col = w.PRM3; row = (w.PRM4 + 1) % 4; }
  if (pressed.up) { arrow = true; col = w.PRM3; row = w.PRM4 == 0 ? 3 : w.PRM4 - 1; }
  if (pressed.left) { arrow = true; row = w.PRM4; col = w.PRM3 == 0 ? 1 : w.PRM3 - 1; }
  if (pressed.right) { arrow = true; row = w.PRM4; col = (w.PRM3 + 1) % 2; }
  if (arrow) {
    if (SlotUsed(2 * row + col)) SetCursorSlot(2 * row + col);
    // The pointer follows even when the target was empty and the cursor stayed. Left on another
    // panel, it would pull the cursor back through the hover test on the next call.
    WarpCursorToRegion(kOverviewGroup, 16 + OverviewCursorSlot());
  }
  if ((pressed.button[0] || MenuMouseButton(3)) && SlotUsed(OverviewCursorSlot())) {
    OpenMenuWindow(kStatusTabWindow);
  } else if (pressed.button[1] || MenuMouseButton(4)) {
    CloseMenuWindow();
  }
}

}  // namespace

// The clamp keeps the result a valid roster index whatever column and row the window record holds.
int32_t OverviewCursorSlot() { return std::clamp(Win().PRM3 + 2 * Win().PRM4, 0, 7); }

// ---- Open and close
// ---------------------------------------------------------------------------

int32_t TogglePartyOverview() {
  MenuWindowRecord &w = Win();
  MenuWindowStackRecord &s = MenuWindowStack;
  // Only active flips here. Settled keeps its old value, and the mismatch is what makes the update
  // run a slide in or out.
  w.active = w.active ? 0 : 1;
  const int32_t below = MenuWindowBelow();
  if (w.active) {
    if (below == kCommandCrossWindow) ToggleCommandCross();
    SelectBackSurface(2);
    BeginScreenWindowOpening(kPartyOverviewWindow);
    return 1;
  }
  w.PRM1 = 0;
  w.PRM2 = kSlideClose;
  // The settled panels were copied into MenuScreen, so the snapshot has to replace them; otherwise
  // they would stay visible behind the panels sliding out.
  if (BackdropSnapshot.size() == MenuScreen.size()) MenuScreen = BackdropSnapshot;
  if (below == kCommandCrossWindow ||
      (s.transition_target == kPartyOverviewWindow && s.current == kPartyOverviewWindow)) {
    SetMenuBackdropMode(0);
    SetPartySpritesVisible(-1, 1);
    SetMonsterSpriteAttr(-1, 1);
    SetDungeonSubMode(0);
  }
  // A display closed while it was still sliding in ends its opening and slides out like a
  // settled one (else its close would never run).
  if (s.opening == kPartyOverviewWindow) s.opening = -1;
  w.settled = 1;
  s.closing = kPartyOverviewWindow;
  FreeItemMemberSprites();
  // When control goes back to a waiting transition the tint is set to full at once; in the other
  // case UndimForMenu brings it back.
  if (s.current == kTransitionWindow && s.transition_target == kPartyOverviewWindow)
    SetScreenTintPercent(100, 100, 100);
  else
    UndimForMenu(16);
  return 1;
}

// ---- Update
// -----------------------------------------------------------------------------------

void UpdatePartyOverview() {
  MenuWindowRecord &w = Win();
  MenuWindowStackRecord &s = MenuWindowStack;
  const bool skip = GameSettings.EffectSkip != 0;
  if (w.active && !w.settled) {
    // An opening holds still until the window that is closing has finished.
    if (s.closing != -1) return;
    // A counter of 0 marks the first tick, when the panels are composed. They stay off MenuScreen
    // for now because the slide draws them itself.
    if (w.PRM2 == 0) DrawPartyPanels(0);
    w.PRM2 = static_cast<int16_t>(w.PRM2 + kSlideStep);
    // Twelve ticks bring the counter from 0 to 864 and return here; the next one reaches 936 and
    // is set back to 864. With EffectSkip the first tick jumps straight to the end.
    if (!skip && w.PRM2 <= kSlideOpen) return;
    w.PRM2 = kSlideOpen;
    // PRM1 holds the window back one more tick at the full position before it settles.
    if (w.PRM1 == 0) {
      w.PRM1 = 1;
      return;
    }
    SetDungeonSubMode(1);
    SetScreenTintPercent(100, 100, 100);
    w.settled = 1;
    w.PRM1 = 0;
    w.PRM5 = -1;
    if (s.opening == kPartyOverviewWindow) s.opening = -1;
    // From here on DrawPartyOverview adds just the cursor mark, so the panels must be part of
    // MenuScreen.
    PutPanelsOnMenuScreen();
    return;
  }
  // Past this point the window is closing; open and fully closed windows have nothing to step.
  if (w.active || !w.settled) return;
  PartyOverviewStateRecord &o = PartyOverviewState;
  // The life bar is toggled back once the counter is down to 432, two thirds of the way through.
  // The flag stops later ticks from toggling it again, and an active status window holds it off.
  if ((skip || w.PRM2 <= 432) && !o.life_bar_returned && !MenuWindow[kStatusTabWindow].active) {
    o.life_bar_returned = 1;
    ToggleLifeBar();
  }
  // The counter has to go below 0: 18 steps take 1296 to 0, a 19th gives -72, and the tick after
  // that finishes the close.
  if (!skip && w.PRM2 >= 0) {
    w.PRM2 = static_cast<int16_t>(w.PRM2 - kSlideStep);
    return;
  }
  w.PRM1 = 0;
  // The next opening composes its panels when it finds 0 here.
  w.PRM2 = 0;
  w.settled = 0;
  // The canvases are released here and not in TogglePartyOverview, because the slide out still
  // draws from them.
  for (Canvas16 &c : StatusBuf) FreeCanvas16(&c);
  FreeCanvas16(&PanelTemplate);
  FreeItemMemberSprites();
  if (s.closing == kPartyOverviewWindow) s.closing = -1;
  o.life_bar_returned = 0;
  SetScreenTintPercent(100, 100, 100);
  // A transition that brought this window up is still current, and is told to end now that the
  // window has gone.
  if (s.current == kTransitionWindow && s.transition_target == kPartyOverviewWindow)
    OpenMenuTransition(kEndMenuTransition);
  RestoreScreenTint();
}

// ---- Draw
// -------------------------------------------------------------------------------------

void DrawPartyOverview(platform::Surface *surface) {
  const MenuWindowRecord &w = Win();
  const bool opening = w.active && !w.settled;
  const bool closing = !w.active && w.settled;
  const bool settled = w.active && w.settled;
  if (!surface || (!opening && !closing && !settled)) return;
  for (int32_t r = 0; r < 4; ++r) {
    SurfaceDesc desc;
    // A failed lock leaves nothing to unlock, so returning here is balanced; each row takes and
    // releases its own lock.
    if (LockSurface(surface, &desc) != 0) return;
    // The descriptor's pitch is in bytes, while the drawing calls count 16-bit pixels.
    const int32_t pitch = desc.pitch / 2;
    if (opening) DrawSlidingRow(desc.pixels, pitch, desc.height, r, w.PRM2 - 192 * r);
    // The last row leaves first. The extra 144 makes the top row run out at a counter of 144, so
    // every row is gone before the counter ends.
    if (closing) DrawSlidingRow(desc.pixels, pitch, desc.height, r, w.PRM2 - 192 * r - 144);
    // The mark is drawn while this window is current, so another window on top of it hides the
    // cursor.
    if (settled && r == 0 && MenuWindowStack.current == kPartyOverviewWindow)
      DrawPictureCell(desc.pixels, pitch, desc.height, MenuMarks, 284 * w.PRM3 + 28,
                      110 * w.PRM4 + 28, 528, 0, 24, 16);
    UnlockSurface(surface);
  }
}

// ---- Panels
// -----------------------------------------------------------------------------------

void DrawPanelBorder(uint16_t *dst, int32_t x, int32_t y, int32_t dst_w, int32_t dst_h,
                     int32_t width, int32_t height, int32_t brightness) {
  // Draws a frame of 8-pixel tiles and leaves the inside untouched. Each side must be a multiple
  // of 8, or 4 more than one; another size leaves a gap before the far corner.
  const ImageBuf &panel = MenuPanelImage;
  if (!dst || panel.palette.size() < 256) return;
  std::array<uint16_t, 256> palette{};
  // Clamped before narrowing, since 300 would otherwise wrap to 44.
  const auto level = static_cast<uint8_t>(std::clamp(brightness, 0, 255));
  // The level is applied to a local palette, so the shared panel image keeps its colours.
  AdjustPaletteRGB(palette.data(), panel.palette.data(), level, level, level);
  auto piece = [&](int32_t sx, int32_t sy, int32_t px, int32_t py, int32_t w, int32_t h) {
    DrawPictureCell(dst, dst_w, dst_h, panel, px, py, sx, sy, w, h, palette.data());
  };
  const int32_t right = x + width - 8, bottom = y + height - 8;
  // A half tile fills the remainder: at width 276 the whole tiles end at 264, this piece covers
  // 264 to 267, and the corner starts at 268.
  if (width % 8 == 4) {
    piece(12, 144, x + 8 * ((width - 8) / 8), y, 4, 8);
    piece(12, 160, x + 8 * ((width - 8) / 8), bottom, 4, 8);
  }
  if (height % 8 == 4) {
    piece(0, 156, x, y + 8 * ((height - 8) / 8), 8, 4);
    piece(16, 156, right, y + 8 * ((height - 8) / 8), 8, 4);
  }
  piece(0, 144, x, y, 8, 8);
  piece(16, 144, right, y, 8, 8);
  piece(0, 160, x, bottom, 8, 8);
  piece(16, 160, right, bottom, 8, 8);
  // Tile 0 and the far end belong to the corners, so width 276 gives i from 1 to 32.
  for (int32_t i = 1; i <= (width - 8) / 8 - 1; ++i) {
    piece(8, 144, x + 8 * i, y, 8, 8);
    piece(8, 160, x + 8 * i, bottom, 8, 8);
  }
  for (int32_t i = 1; i <= (height - 8) / 8 - 1; ++i) {
    piece(0, 152, x, y + 8 * i, 8, 8);
    piece(16, 152, right, y + 8 * i, 8, 8);
  }
}

// Rebuilds the canvases from the current party data, so it must run again after a change to the
// roster that the panels should show.
void DrawPartyPanels(int32_t to_screen) {
  const uint16_t white = MenuColour(255, 255, 255);
  SetMenuFontColours(1, white, MenuColour(255, 0, 0));
  SetNumberFormat(10, 3, 0, 0);
  AllocCanvas16(&PanelTemplate, kPanelWidth, kPanelHeight, MenuKeyColor());
  GradientFillRect(PanelTemplate.data(), 0, 0, kPanelWidth, kPanelHeight, kPanelWidth, kPanelHeight,
                   0, 0, 0, 255, 255, 255);
  const MenuCanvas tmpl{kPanelWidth, kPanelHeight, PanelTemplate.data()};
  // The shadows match the x and size of the slant bars drawn on each member canvas below, two
  // pixels lower. Move both together.
  DrawSlantShadow(tmpl, 24, 18, 48, 6);
  DrawSlantShadow(tmpl, 76, 18, 96, 6);
  DrawSlantShadow(tmpl, 172, 18, 96, 6);
  // The darker palette shows conditions the member does not have.
  std::array<uint16_t, 256> dim{};
  if (MenuMarks.palette.size() >= 256) AdjustPaletteRGB(dim.data(), MenuMarks.palette.data(), 72, 72, 72);
  const ImageBuf &gauges = MenuWindow[kLifeBarWindow].image;
  for (int32_t s = 0; s < 8; ++s) {
    const int32_t m = MemberAt(s);
    // An empty place keeps whatever canvas it had; DrawPanelPart checks the roster and does not
    // show it.
    if (m < 0) continue;
    Canvas16 &canvas = StatusBuf[static_cast<size_t>(s)];
    AllocCanvas16(&canvas, kPanelWidth, kPanelHeight, MenuKeyColor());
    uint16_t *px = canvas.data();
    DrawPanelBorder(px, 0, 0, kPanelWidth, kPanelHeight, kPanelWidth, kPanelHeight, 128);
    const MenuCanvas c{kPanelWidth, kPanelHeight, px};
    DrawSlantBar(c, 24, 16, 48, 6);
    DrawSlantBar(c, 76, 16, 96, 6);
    DrawSlantBar(c, 172, 16, 96, 6);
    const PartyMemberRecord &r = PartyMember[static_cast<size_t>(m)];
    DrawPictureCell(px, kPanelWidth, kPanelHeight, MenuMarks, 4, 4, 512, 0, 16, 16);
    DrawPictureCell(px, kPanelWidth, kPanelHeight, MenuMarks, 30, 9, 0, 0, 16, 16);
    DrawNumber(PixelTarget{kPanelWidth, kPanelHeight, px}, 40, 12, r.stats.level, 2);
    DrawPictureCell(px, kPanelWidth, kPanelHeight, MenuMarks, 84, 9, 16, 0, 32, 16);
    DrawPictureCell(px, kPanelWidth, kPanelHeight, MenuMarks, 120, 7, 48 * m, 48, 48, 16);
    DrawPictureCell(px, kPanelWidth, kPanelHeight, MenuMarks, 174, 6, 48, 0, 16, 16);
    DrawClassLabel(px, 184, 8, kPanelWidth, kPanelHeight, r.current_class, 6);
    const int32_t max_hp = GetMemberMaxHP(m), max_mp = GetMemberMaxMP(m);
    DrawPictureCell(px, kPanelWidth, kPanelHeight, gauges, 72, 32, 0, 0, 140, 32);
    const int32_t hp_w = GaugeWidth(r.stats.hp, max_hp, 74);
    const int32_t mp_w = GaugeWidth(r.stats.mp, max_mp, 75);
    // A zero width draws no fill, leaving the gauge cell above as it is.
    if (hp_w > 0) DrawPictureCell(px, kPanelWidth, kPanelHeight, gauges, 110, 34, 4, 32, hp_w, 17);
    if (mp_w > 0) DrawPictureCell(px, kPanelWidth, kPanelHeight, gauges, 130, 51, 4, 72, mp_w, 10);
    DrawDebugText(px, 209, 46, kPanelWidth, kPanelHeight, "%03d/%03d", r.stats.hp, max_hp);
    DrawDebugText(px, 209, 56, kPanelWidth, kPanelHeight, "%03d/%03d", r.stats.mp, max_mp);
    for (int32_t k = 0; k < 9; ++k) {
      // The dim icon is drawn first and the bright one covers it if the condition is set. This
      // relies on nine consecutive condition numbers in the order of the icon strip: k = 3 reads
      // source x 112 and draws at x 128.
      DrawPictureCell(px, kPanelWidth, kPanelHeight, MenuMarks, 80 + 16 * k, 72, 64 + 16 * k, 0, 16,
                      16, dim.data());
      if (GetUnitCondition(kSideMember, m, kCondPoison + k))
        DrawPictureCell(px, kPanelWidth, kPanelHeight, MenuMarks, 80 + 16 * k, 72, 64 + 16 * k, 0,
                        16, 16);
    }
    LoadMemberExtraAnime(m, kPortraitVariant);
    // This runs again after each swap, so the sprite slot is freed before it is set anew.
    SPR_FreeSpriteAnime(kPortraitFirst + m);
    SPR_SetSpriteAnime(kPortraitFirst + m, 0, 0, kOffMapAnimeSlot + m, 0);
  }
  if (!to_screen || MenuScreen.size() != static_cast<size_t>(kScreenW) * kScreenH) return;
  // Panels blend with what lies under them. Without the snapshot put back first, each redraw would
  // blend over the previous panels.
  if (BackdropSnapshot.size() == MenuScreen.size())
    Blit16(MenuScreen.data(), kFieldViewLeft, kFieldViewTop, kScreenW, kScreenH, kFieldViewWidth,
           kFieldViewHeight, BackdropSnapshot.data(), kFieldViewLeft, kFieldViewTop, kScreenW,
           BlitOpaque);
  PutPanelsOnMenuScreen();
}

// ---- Rearranging the party
// ----------------------------------------------------------------------------

int32_t SwapRosterSlots(int32_t a, int32_t b) {
  MenuWindowRecord &w = Win();
  // Exchanging with an empty place is refused, which also ends a move in progress.
  if (!SlotUsed(a) || !SlotUsed(b)) {
    w.STATE = kOverviewBrowsing;
    w.PRM5 = -1;
    return 0;
  }
  struct Place {
    int16_t x = 0, y = 0, facing = 0;
  };
  // Positions are saved by field slot before the renumbering below overwrites the members'
  // coordinates. FieldParty may have no more entries than this array.
  std::array<Place, 3> places{};
  for (size_t f = 0; f < FieldParty.size(); ++f) {
    const FieldPartyEntry &e = FieldParty[f];
    if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) continue;
    const PartyMemberRecord &r = PartyMember[e.member];
    places[f] = {r.x, r.y, r.direction};
  }
  // The whole entry moves, field_slot included, so a member keeps being on or off the map. With A
  // on the map, B off it and C on it, swapping A and C gives C field slot 0 and A's old position,
  // and A slot 1 and C's.
  std::swap(PartyRoster[static_cast<size_t>(a)], PartyRoster[static_cast<size_t>(b)]);
  // The field party in roster order: each field slot keeps its place on the map.
  size_t f = 0;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t m = MemberAt(i);
    if (m < 0) continue;
    PartyRosterEntry &e = PartyRoster[static_cast<size_t>(i)];
    PartyMemberRecord &r = PartyMember[static_cast<size_t>(m)];
    // Members off the map use up no number, so the field slots stay without gaps.
    if (e.field_slot == -1 || f >= FieldParty.size()) {
      r.field_slot = kOffMapFieldSlot;
      continue;
    }
    e.field_slot = static_cast<int32_t>(f);
    // The number of members on the map is unchanged by a swap, so the entries written here replace
    // the old ones with none left over.
    FieldParty[f] = {1, static_cast<uint32_t>(m), static_cast<uint32_t>(i)};
    r.field_slot = static_cast<uint16_t>(f);
    r.x = places[f].x;
    r.y = places[f].y;
    r.direction = places[f].facing;
    ++f;
  }
  ReloadFieldPartySprites();
  DrawLifeBar();
  DrawPartyPanels(1);
  return 1;
}

int32_t FindJoinCell(int32_t slot, int32_t *out_x, int32_t *out_y) {
  if (!SlotUsed(slot)) return 0;
  // Takes the first unused field slot of 1 and 2; the member in the slot before it is the
  // neighbour to stand beside.
  int32_t k = 0;
  for (int32_t f = 1; f <= 2 && k == 0; ++f)
    if (!FieldParty[static_cast<size_t>(f)].used) k = f;
  if (k == 0) return 0;
  const FieldPartyEntry &beside = FieldParty[static_cast<size_t>(k - 1)];
  if (!beside.used || !IsMemberId(static_cast<int32_t>(beside.member))) return 0;
  const PartyMemberRecord &r = PartyMember[beside.member];
  if (r.x < 0 || r.y < 0) return 0;
  // Candidates lie four units away in each of the eight directions, and the first with no member
  // or monster near it wins.
  for (int32_t d = 0; d < 8; ++d) {
    const DirectionStep step = DirectionTable[static_cast<size_t>(d)];
    const int32_t cx = r.x + 4 * step.dx, cy = r.y + 4 * step.dy;
    if (FieldMemberNear(cx, cy) == 0 && FindMonsterNearTile(cx, cy) == 0) {
      if (out_x) *out_x = cx;
      if (out_y) *out_y = cy;
      // One is added so that direction 0 differs from the 0 that means no cell was found.
      return d + 1;
    }
  }
  return 0;
}

void ToggleMemberOnMap(int32_t slot) {
  const int32_t m = MemberAt(slot);
  // A member whose action is kActionDown or beyond can be neither placed nor removed.
  if (m < 0 || PartyMember[static_cast<size_t>(m)].action >= kActionDown) return;
  const PartyRosterEntry &e = PartyRoster[static_cast<size_t>(slot)];
  const int32_t n = UsedFieldSlots();
  if (e.field_slot == -1) {
    int32_t x = 0, y = 0;
    // Joining needs someone on the map to stand beside and a free slot among three, hence one or
    // two members present.
    const int32_t found = (n == 1 || n == 2) ? FindJoinCell(slot, &x, &y) : 0;
    // Undoes the added one and goes four of the eight codes further: a result of 3 is direction 2
    // and passes 6.
    if (found > 0) JoinFieldPartyAt(slot, x, y, (found - 1 + 4) % 8);
  } else if (n >= 2) {
    // Needs two on the map, so the last member cannot be taken off.
    LeaveFieldParty(e.field_slot);
  }
  DrawConditionIcons();
  ResetPartyFieldUnits();
  RefreshFieldView();
}

// ---- Input
// ------------------------------------------------------------------------------------

void PartyOverviewInput(const PadState &held, const PadState &pressed) {
  const MenuWindowStackRecord &s = MenuWindowStack;
  if (s.opening == kPartyOverviewWindow || s.closing != -1) return;
  MenuWindowRecord &w = Win();
  PartyOverviewStateRecord &o = PartyOverviewState;
  SelectMouseGroup(kOverviewGroup);
  int32_t h = MenuHotspotAt(-1);
  // Button 5 stands in for pointing at the cursor panel's own hotspot, so both ways of starting a
  // move share the code below.
  if (w.STATE == kOverviewBrowsing && pressed.button[5]) {
    h = OverviewCursorSlot();
    o.drag_by_mouse = 0;
  }
  // A keyboard move takes all input until it ends, so the pointer cannot disturb it.
  if (w.STATE == kOverviewMoving && o.drag_by_mouse == 0) {
    KeyboardMove(held, pressed);
    return;
  }
  if (h >= 0 && h < 8) {
    if (w.STATE == kOverviewBrowsing && SlotUsed(h)) SetCursorSlot(h);
    if (MayRearrange() && SlotUsed(h)) {
      if (pressed.button[5]) {
        w.STATE = kOverviewMoving;
        w.PRM5 = static_cast<int16_t>(h);
        o.drag_by_mouse = 0;
      } else if (MenuMouseButton(2)) {
        w.STATE = kOverviewMoving;
        w.PRM5 = static_cast<int16_t>(h);
        o.drag_by_mouse = 1;
      }
    }
  }
  // Button 2 acts on the cursor's place as if its second hotspot were used: slot 5 becomes 13, and
  // the 8 comes off again for the call.
  if (pressed.button[2]) h = OverviewCursorSlot() + 8;
  if (h >= 8 && h < 16 && MayRearrange() && (pressed.button[2] || MenuMouseButton(3))) {
    ToggleMemberOnMap(h - 8);
    return;
  }
  if (w.STATE == kOverviewMoving && o.drag_by_mouse == 1) {
    if (!MenuMouseButton(4)) return;
    const int32_t under = MenuHotspotAt(-1);
    // Any of a panel's three hotspots counts as a drop on it; -1 means the pointer was off the
    // panels.
    o.drop_slot = under >= 0 ? PanelOfHotspot(under) : -1;
    // Dropping on the starting panel, on an empty place or outside changes nothing, but the move
    // still ends below.
    if (o.drop_slot >= 0 && w.PRM5 >= 0 && o.drop_slot != w.PRM5) {
      if (SlotUsed(o.drop_slot) && SlotUsed(w.PRM5)) {
        // The exchange as SwapRosterSlots makes it, with the condition icons redrawn too.
        const int32_t from = w.PRM5, to = o.drop_slot;
        SwapRosterSlots(from, to);
        DrawConditionIcons();
        DrawPartyPanels(1);
      }
    }
    EndMove();
    // BrowseInput closes the window on mouse button 4, the same one that ends the drag. Returning
    // here keeps a drop from closing it too.
    return;
  }
  if (w.STATE == kOverviewBrowsing) BrowseInput(pressed);
}
