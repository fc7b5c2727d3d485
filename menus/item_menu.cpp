/*
 * Runs the item menu as a state machine on STATE of its window record. Input handlers change STATE
 * and clear settled; the update functions then compose the panels again into fg_buf[0] and
 * bg_buf[0], present them and set settled. DrawItemMenu adds highlights, arrows, portraits and
 * markers to the locked surface on top of that. PRM1 is the cursor of whichever step is running
 * and PRM4 the first bag row of the page, so a step that needs PRM1 for itself first saves the
 * list position in ItemMenuState. ToggleItemMenu has to allocate the canvases before anything can
 * be composed.
 */
#include "menus/item_menu.h"

#include <algorithm>

#include "core/game_text.h"
#include "core/settings.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "engine/digits.h"
#include "engine/font_engine.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/sound_front.h"
#include "engine/sprite_draw.h"
#include "facilities/facility_framework.h"
#include "magic/effect_runtime.h"
#include "magic/spell_targets.h"
#include "menus/character_page.h"
#include "menus/command_cross.h"
#include "menus/item_use.h"
#include "menus/menu_windows.h"
#include "monsters/monster_placement.h"
#include "party/gold.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "world/field_state.h"

ItemMenuStateRecord ItemMenuState;
std::array<uint16_t, kItemPageIdCount> ItemPageIds{};
// The constant exists for its initializer, which passes both objects to ListGameState at start-up.
// It stands below them because objects in one source file are initialised in the order of their
// definition.
[[maybe_unused]] const bool kStateListed = ListGameState(ItemMenuState, ItemPageIds);

namespace {

constexpr int32_t kScreenW = kMenuScreenWidth, kScreenH = kMenuScreenHeight;
constexpr uint32_t kItemGroup = 7, kPromptGroup = 11;
constexpr int32_t kPortraitFirst = 538;
constexpr std::array<int32_t, 3> kCommandX{48, 152, 248};
constexpr int32_t kCommandBarX = 40, kCommandBarY = 24, kCommandBarW = 320, kCommandBarH = 40;
constexpr int32_t kGoldX = 456, kGoldY = 24, kGoldW = 144, kGoldH = 40;
// The list grid: two columns of text at x 72 and 348, rows 22 pixels from y 84.
constexpr std::array<int32_t, 2> kColumnX{72, 348};
constexpr int32_t kFirstRowY = 84, kRowH = 22, kCellW = 254, kGridRows = 12;

MenuWindowRecord &Win() { return MenuWindow[kItemMenuWindow]; }

// The panel drawers return at once when this fails, so composing before ToggleItemMenu has
// allocated both canvases at full size draws nothing instead of writing outside them.
bool CanvasesReady() {
  const size_t n = static_cast<size_t>(kScreenW) * kScreenH;
  return fg_buf[0].size() == n && bg_buf[0].size() == n;
}

void Present(int32_t x, int32_t y, int32_t w, int32_t h) {
  PresentRegion(x, y, w, h, fg_buf[0], bg_buf[0]);
}

// Clears a rectangle of the foreground and lays a panel on it.
void Panel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t brightness) {
  FillRect16(fg_buf[0].data(), x, y, kScreenW, kScreenH, w, h, MenuKeyColor());
  DrawMenuPanel(fg_buf[0].data(), bg_buf[0].data(), x, y, kScreenW, kScreenH, w, h, brightness);
}

void WhiteFont() {
  const uint16_t white = MenuColour(255, 255, 255);
  SetMenuFontColours(0, white, white);
}

PixelTarget Foreground() { return PixelTarget{kScreenW, kScreenH, fg_buf[0].data()}; }

// Passes flags on to each panel: 0 composes into the canvases alone, as at the start of the
// opening, 1 also presents the result.
void ComposeAll(int32_t flags) {
  DrawItemCommandBar(flags);
  DrawItemList(flags);
  ComposeItemUseMessage(flags);
  DrawItemGold(flags);
}

// Left and right step the cursor through 0..last, wrapping round.
void WrapCursor(const PadState &held, const PadState &pressed, int32_t last) {
  MenuWindowRecord &w = Win();
  if (held.left && pressed.left) {
    w.PRM1 = static_cast<uint8_t>(w.PRM1 == 0 ? last : w.PRM1 - 1);
    PlaySoundEffect("147");
  }
  if (held.right && pressed.right) {
    w.PRM1 = static_cast<uint8_t>(w.PRM1 >= last ? 0 : w.PRM1 + 1);
    PlaySoundEffect("147");
  }
}

void ReturnToList() { ReturnToPickedEntry(kItemMenuList, 0); }

// The bag slot shown at a page position, -1 when the position is past the bag's last item.
int32_t BagSlotAt(int32_t position) {
  // PRM4 counts rows of two items, hence the doubling: position 5 on a page starting at row 3 is
  // bag slot 11.
  const int32_t slot = position + 2 * Win().PRM4;
  return (position >= 0 && slot >= 0 && slot < GetBagUsedSlots(0)) ? slot : -1;
}

// Takes no account of PRM4. 30 items give 23, an empty bag gives 0. On a scrolled page with an odd
// number of items the cursor can therefore stand on a position without an item; BagSlotAt answers
// -1 there and DecideListEntry does nothing.
int32_t LastListPosition() {
  return std::clamp(std::min(ItemMenuState.last_index, kItemPageSize - 1), 0, kItemPageSize - 1);
}

bool CanScrollBack() { return Win().PRM4 > 0; }
// True while another used slot follows the one under the cursor, so the answer depends on PRM1 as
// well as on the page. With 25 items (last_index 24) at row 0, position 23 gives 25 <= 25 and may
// scroll; at row 1 the same position gives 27 and may not.
bool CanScrollOn() {
  const MenuWindowRecord &w = Win();
  return 2 * w.PRM4 + w.PRM1 + 2 <= ItemMenuState.last_index + 1;
}
// Does no range check: callers ask CanScrollBack or CanScrollOn first. saved_row moves together
// with PRM4 so that the list reopens on the same page, and clearing settled makes
// UpdateItemMenuPage compose the new page.
void Scroll(int32_t rows) {
  MenuWindowRecord &w = Win();
  w.PRM4 = static_cast<int16_t>(w.PRM4 + rows);
  ItemMenuState.saved_row += rows;
  w.settled = 0;
  w.STATE = kItemMenuList;
}

bool IsDungeonOnlyItem(int32_t id) { return id == kItemCallHelper || id == kItemLeaveDungeon; }

// The list's decide on the entry under the cursor.
void DecideListEntry() {
  MenuWindowRecord &w = Win();
  ItemMenuStateRecord &m = ItemMenuState;
  // A position past the bag's last item holds no item, whatever was drawn there before; and
  // the item is the one the bag holds now, also on the tick before the page is drawn again.
  const int32_t slot = BagSlotAt(w.PRM1);
  if (slot < 0) return;
  const auto id = static_cast<int32_t>(PartyBag.slots[static_cast<size_t>(slot)].item);
  if (id == 0) return;
  // PromptInput later looks the item up here by picked_position, so the entry must be right even
  // if the page has scrolled and is not composed yet.
  ItemPageIds[w.PRM1] = static_cast<uint16_t>(id);
  const int32_t kind = GetItemKind(id);
  // Saves cursor and page row for ReturnToPickedEntry before PRM1 is cleared, because the next
  // step uses PRM1 as its own cursor, counted from 0.
  auto pick = [&](int32_t next) {
    m.picked_position = w.PRM1;
    m.picked_row = w.PRM4;
    w.settled = 0;
    w.PRM1 = 0;
    w.STATE = next;
  };
  if (m.mode == kItemMenuUse) {
    // Kinds 1 to 4 can be used from this menu, 5 to 22 answer with the refusal sound, and any
    // other kind is passed over in silence.
    if (kind >= 1 && kind <= 4) {
      if (!IsDungeonOnlyItem(id)) {
        pick(kItemMenuTarget);
        PlaySoundEffect("148");
      } else if (GetGameState() == kStateDungeon && IsFieldBattle() == 0) {
        pick(kItemMenuPrompt);
        PlaySoundEffect("148");
        ClearItemMessagePanel(0);
      } else {
        PlaySoundEffect("149");
      }
    } else if (kind >= 5 && kind <= 22) {
      PlaySoundEffect("149");
    }
  } else if (m.mode == kItemMenuDiscard) {
    if (GetItemDiscardFlag(id) == kItemDiscardRefused || kind == 8 || kind == 22) {
      PlaySoundEffect("149");
    } else {
      // Discarding shares the target step, but TargetInput returns at once in this mode, so
      // nothing is asked of the player there.
      pick(kItemMenuTarget);
    }
  }
}

void CommandBarInput(const PadState &held, const PadState &pressed, bool decide, bool cancel,
                     bool b3) {
  MenuWindowRecord &w = Win();
  const int32_t hover = MenuHotspotAt(-1);
  if (hover >= 0 && hover <= 2 && hover != w.PRM1) {
    w.PRM1 = static_cast<uint8_t>(hover);
    PlaySoundEffect("147");
  }
  WrapCursor(held, pressed, 2);
  if (decide || b3) {
    ItemMenuStateRecord &m = ItemMenuState;
    w.settled = 0;
    w.STATE = kItemMenuList;
    // The cursor value is stored as the mode directly, so the order of the commands on the bar
    // must match the values of ItemMenuMode.
    m.mode = w.PRM1;
    w.PRM4 = 0;
    // Sorting rearranges the bag, so the remembered page is dropped and the list starts at row 0;
    // use and discard go back to the page last seen.
    if (m.mode == kItemMenuSort)
      m.saved_row = 0;
    else if (m.saved_row > 0)
      w.PRM4 = static_cast<int16_t>(m.saved_row);
    PlaySoundEffect("148");
  } else if (cancel) {
    w.STATE = kItemMenuCancelled;
    CloseMenuWindow();
    PlaySoundEffect("149");
  }
}

void ListInput(const PadState &held, const PadState &pressed, bool cancel, bool b3) {
  MenuWindowRecord &w = Win();
  ItemMenuStateRecord &m = ItemMenuState;
  bool over_grid = false;
  // In joystick mode the pointer is not read for the grid, so a resting mouse cannot pull the
  // cursor back to its cell.
  if (KeyModeInForce() != kKeyModeJoystick) {
    uint16_t col = 0, row = 0;
    if (GridCellAtWithGaps(&col, &row, kColumnX[0], kFirstRowY, kCellW, kRowH, 0, 0, 2,
                           kGridRows)) {
      // Remembered for the decide test below: a click picks an entry only while the pointer is on
      // a cell, so clicks elsewhere on the screen do not use or discard anything.
      over_grid = true;
      const int32_t cell = row * 2 + col;
      if (cell != w.PRM1) PlaySoundEffect("147");
      w.PRM1 = static_cast<uint8_t>(cell);
    }
  }
  // Keys with repeat: once on the press, again six ticks later, then every other tick.
  const std::array<int32_t, 4> level{held.up, held.down, held.left, held.right};
  const std::array<int32_t, 4> down{pressed.up, pressed.down, pressed.left, pressed.right};
  // Taken before the keys move the cursor, since up and down at an edge set the position to 0 or
  // last and the column would be lost when the page scrolls.
  const int32_t column_before = w.PRM1 % 2;
  const int32_t last = LastListPosition();
  bool moved = false;
  for (size_t d = 0; d < 4; ++d) {
    int32_t &counter = m.repeat[d];
    if (!level[d]) {
      counter = 0;
      continue;
    }
    bool move = false;
    if (down[d]) {
      move = true;
      counter = 0;
    } else {
      // The counter is tested before it is raised: it reads 0 on the first tick after the press
      // and 5 on the sixth, which moves, then 7, 9 and so on.
      if (counter > 4 && (counter & 1)) move = true;
      ++counter;
    }
    if (!move) continue;
    moved = true;
    int32_t p = w.PRM1;
    int32_t edge = 0;  // -1 the top edge, 1 the bottom edge
    switch (d) {
      case 0:  // up
        if (p > 1) p -= 2;
        else { p = 0; edge = -1; }
        break;
      case 1:  // down
        if (p < last - 1) p += 2;
        else { p = last; edge = 1; }
        break;
      case 2:  // left
        if (p > 0) p -= 1;
        else edge = -1;
        break;
      default:  // right
        if (p < last) p += 1;
        else { p = last; edge = 1; }
        break;
    }
    // Must be stored before the edge tests, because CanScrollOn reads PRM1.
    w.PRM1 = static_cast<uint8_t>(p);
    if (edge < 0 && CanScrollBack()) {
      Scroll(-1);
      // Left from the first cell goes on to the item before it. At row 3 position 0 is slot 6;
      // after scrolling to row 2, position 1 is slot 5.
      if (d == 2 && column_before == 0) w.PRM1 = 1;
      if (d == 0) w.PRM1 = static_cast<uint8_t>(column_before);
    } else if (edge > 0 && CanScrollOn()) {
      Scroll(1);
      // The same idea for right: position 23 at row 0 is slot 23, and position 22 at row 1 is slot
      // 24.
      if (d == 3 && column_before == 1) w.PRM1 = 22;
      if (d == 1) w.PRM1 = static_cast<uint8_t>(22 + column_before);
    }
  }
  if (moved) {
    // Takes the pointer along to the new cell; left where it was, the grid test of the next tick
    // would set PRM1 back to the cell under it. Position 5 (column 1, row 2) gives x 348, y 147,
    // inside the row that spans 128 to 149.
    WarpCursor((w.PRM1 % 2) * 276 + 72, (w.PRM1 / 2) * 22 + 103);
    PlaySoundEffect("147");
  }
  const bool left_held = MenuMouseButton(1) != 0;
  const int32_t arrow = left_held ? MenuHotspotAt(1) : -1;
  // The arrows come before the decide test in one chain, so a click that scrolls the page cannot
  // also pick an entry.
  if (arrow == 3) {
    if (CanScrollBack()) {
      Scroll(-1);
      PlaySoundEffect("147");
    }
  } else if (arrow == 4) {
    if (CanScrollOn()) {
      Scroll(1);
      PlaySoundEffect("147");
    }
  } else if (pressed.button[0] || b3 || (over_grid && MenuMouseButton(3))) {
    if (m.mode != kItemMenuSort) DecideListEntry();
  }
  // Tested after the decide, so when both arrive in one tick the cancel has the last word on
  // STATE.
  if (cancel) {
    w.settled = 0;
    w.STATE = kItemMenuCommands;
    w.PRM1 = 0;
    w.PRM2 = w.PRM3 = 0;
    PlaySoundEffect("149");
  }
}

void TargetInput(const PadState &held, const PadState &pressed, bool decide, bool cancel,
                 bool b3) {
  MenuWindowRecord &w = Win();
  if (ItemMenuState.mode != kItemMenuUse) return;
  WrapCursor(held, pressed, 7);
  const int32_t hover = MenuHotspotAt(-1);
  // Hotspots 5 to 12 of the item group are the eight roster slots: hotspot 7 is slot 2.
  if (hover >= 5 && hover <= 12 && hover - 5 != w.PRM1) {
    w.PRM1 = static_cast<uint8_t>(hover - 5);
    PlaySoundEffect("147");
  }
  if (decide || b3)
    ItemTargetDecide();
  else if (cancel)
    ItemTargetCancel();
}

void PromptInput(const PadState &held, const PadState &pressed, bool decide, bool cancel) {
  MenuWindowRecord &w = Win();
  // Replaces the group ItemMenuInput has just selected, so that hotspots 0 and 1 mean yes and no
  // here and not the first two commands of the bar.
  SelectMouseGroup(kPromptGroup);
  if (held.left && pressed.left) {
    w.PRM1 = 0;
    // The pointer follows the key choice, otherwise the hover test below would undo it in the same
    // tick.
    WarpCursorToRegion(kPromptGroup, 0);
    PlaySoundEffect("147");
  }
  if (held.right && pressed.right) {
    w.PRM1 = 1;
    WarpCursorToRegion(kPromptGroup, 1);
    PlaySoundEffect("147");
  }
  const int32_t hover = MenuHotspotAt(-1);
  if ((hover == 0 || hover == 1) && hover != w.PRM1) {
    w.PRM1 = static_cast<uint8_t>(hover);
    PlaySoundEffect("147");
  }
  // Choosing no and cancelling are the same: back to the list with the item kept.
  if ((decide && w.PRM1 == 1) || cancel) {
    ReturnToList();
    PlaySoundEffect("149");
    return;
  }
  if (!decide) return;
  const int32_t pos = ItemMenuState.picked_position;
  const int32_t item = (pos >= 0 && pos < kItemPageIdCount) ? ItemPageIds[static_cast<size_t>(pos)] : 0;
  // These two items do not pass through the target step, so they are taken from the bag here,
  // after the menu windows are closed and the dungeon phase is set. With any other id the prompt
  // simply stays open.
  if (item == kItemCallHelper) {
    w.STATE = kItemMenuCommands;
    CloseAllMenuWindows();
    SetDungeonPhase(25);
    LoadWindowSheet();
    StartFacility(0, 2);
    RemoveItemFromBag(0, kItemCallHelper, 1, 0);
    PlaySoundEffect("148");
  } else if (item == kItemLeaveDungeon) {
    w.STATE = kItemMenuCommands;
    CloseAllMenuWindows();
    ResetPartyCommand();
    SetDungeonPhase(24);
    RemoveItemFromBag(0, kItemLeaveDungeon, 1, 0);
    PlaySoundEffect("148");
  }
}

// A locked surface to draw the cursors on.
template <typename Draw>
void OnSurface(platform::Surface *surface, Draw draw) {
  // A missing surface or a failed lock skips the drawing, and only a successful lock is undone.
  // The pitch comes in bytes and is halved because a pixel has 16 bits: 1280 bytes are 640 pixels.
  if (!surface) return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  draw(desc.pixels, desc.pitch / 2, desc.height);
  UnlockSurface(surface);
}

void DrawMark(uint16_t *pixels, int32_t pitch, int32_t height, int32_t x, int32_t y, int32_t sx,
              int32_t sy, int32_t w, int32_t h) {
  const ImageBuf &img = MenuMarks;
  // Without the image, a full palette or the whole source rectangle the mark is left out, so the
  // blit cannot read past the picture.
  if (img.pixels.empty() || img.palette.size() < 256 || sx + w > img.width || sy + h > img.height)
    return;
  BlitIndexed(pixels, x, y, pitch, height, w, h, img.pixels.data(), sx, sy, img.width,
              img.palette.data(), 0, nullptr);
}

void DrawCommandHighlight(uint16_t *pixels, int32_t pitch, int32_t height) {
  // Uses the mode, not PRM1, which belongs to the list or target cursor once the command bar is
  // left. The clamp keeps the index inside kCommandX.
  const int32_t mode = std::clamp(ItemMenuState.mode, 0, 2);
  DrawMenuHighlight(pixels, kCommandX[static_cast<size_t>(mode)] + 8, 32, pitch, height, 96, 20);
}

void DrawEntryHighlight(uint16_t *pixels, int32_t pitch, int32_t height, int32_t position) {
  // The bar starts 20 pixels left of the text to take in the icon, and 2 above the row: position 5
  // gives x 328, y 126 for text at 348, 128.
  DrawMenuHighlight(pixels, (position % 2) * 276 + 52, (position / 2) * 22 + 82, pitch, height,
                    256, 24);
}

void DrawPageArrows(uint16_t *pixels, int32_t pitch, int32_t height) {
  const MenuWindowRecord &w = Win();
  DrawMark(pixels, pitch, height, 288, 350, 384, w.PRM4 > 0 ? 32 : 48, 32, 16);
  // Looks at the page alone, unlike CanScrollOn: with 25 items the arrow is lit at row 0 (25 > 24)
  // and dark at row 1 (25 > 26 fails).
  const bool more = GetBagUsedSlots(0) > 2 * w.PRM4 + kItemPageSize;
  DrawMark(pixels, pitch, height, 320, 350, 416, more ? 32 : 48, 32, 16);
}

void DrawForegroundView(uint16_t *pixels, int32_t pitch, int32_t height) {
  if (!CanvasesReady()) return;
  Blit16(pixels, kFieldViewLeft, kFieldViewTop, pitch, height, kFieldViewWidth, kFieldViewHeight,
         fg_buf[0].data(), kFieldViewLeft, kFieldViewTop, kScreenW, MenuKeyColor());
}

}  // namespace

void ReturnToPickedEntry(int32_t step, int32_t prm5) {
  // Relies on the position and row that DecideListEntry saved when the entry was picked. Clearing
  // settled has the list composed again, which also shows changes to the bag.
  MenuWindowRecord &w = Win();
  w.STATE = step;
  w.settled = 0;
  w.PRM1 = static_cast<uint8_t>(ItemMenuState.picked_position);
  w.PRM2 = w.PRM3 = 0;
  w.PRM4 = static_cast<int16_t>(ItemMenuState.picked_row);
  if (prm5 != -1) w.PRM5 = static_cast<int16_t>(prm5);
}

// ---- Open and close
// ---------------------------------------------------------------------------

int32_t ToggleItemMenu() {
  MenuWindowRecord &w = Win();
  MenuWindowStackRecord &s = MenuWindowStack;
  w.active = w.active ? 0 : 1;
  const int32_t below = MenuWindowBelow();
  if (w.active) {
    SetMenuFontColours(0, MenuColour(255, 255, 255), MenuColour(64, 64, 64));
    if (below == kCommandCrossWindow) ToggleCommandCross();
    BeginScreenWindowOpening(kItemMenuWindow);
    // Both canvases must exist before ComposeAll, whose panels do nothing without them. The
    // composed panels are not presented yet; UpdateItemMenuList does that when the opening ends.
    AllocCanvas16(&fg_buf[0], kScreenW, kScreenH, MenuKeyColor());
    AllocCanvas16(&bg_buf[0], kScreenW, kScreenH, MenuKeyColor());
    ComposeAll(0);
    return 1;
  }
  // DrawItemList sorts the bag whenever the mode is sort and PRM5 is 0, in any step. Left at sort,
  // the mode could set it off again when the next opening composes the panels.
  ItemMenuState.mode = kItemMenuUse;
  w.PRM1 = 16;
  // However the menu is closed, its close countdown and release run; a menu closed while it
  // was still opening ends its opening too.
  w.STATE = kItemMenuCancelled;
  if (s.opening == kItemMenuWindow) s.opening = -1;
  if (below == kCommandCrossWindow || s.transition_target == kItemMenuWindow) {
    SetMenuBackdropMode(0);
    SetPartySpritesVisible(-1, 1);
    SetMonsterSpriteAttr(-1, 1);
    SetDungeonSubMode(0);
  }
  FreeItemMemberSprites();
  s.closing = kItemMenuWindow;
  if (s.current == kTransitionWindow && s.transition_target == kItemMenuWindow)
    SetScreenTintPercent(100, 100, 100);
  UndimForMenu(16);
  return 1;
}

// ---- Updates
// ----------------------------------------------------------------------------------

void UpdateItemMenuList() {
  MenuWindowRecord &w = Win();
  MenuWindowStackRecord &s = MenuWindowStack;
  if (w.settled || GetMenuBackdropMode() == 1) return;
  if (s.opening == -1) {  // back from the list
    // PRM3 is set before composing because DrawItemList reads it to choose between plain and kind
    // icons.
    w.settled = 1;
    w.PRM3 = kItemMenuOpen;
    ComposeAll(1);
    return;
  }
  // True on a single tick of a count that rises by 64: counted from 0, at 64 (64 >= 25 and 0 < 25)
  // but no longer at 128.
  if (w.PRM3 >= 25 && w.PRM3 - 64 < 25) SetDungeonSubMode(1);
  w.PRM3 = static_cast<int16_t>(w.PRM3 + 64);
  // Counted from 0, the eighth tick reaches 512 and the ninth, at 576, ends the opening. Setting
  // opening to -1 is also what lets ItemMenuInput accept input.
  if (w.PRM3 > 512) {
    w.settled = 1;
    w.PRM3 = kItemMenuOpen;
    s.opening = -1;
    SetScreenTintPercent(100, 100, 100);
    ComposeAll(1);
  }
}

void UpdateItemMenuPage() {
  MenuWindowRecord &w = Win();
  ItemMenuStateRecord &m = ItemMenuState;
  if (!w.settled) {
    DrawItemCommandBar(1);
    DrawItemList(1);
    ComposeItemUseMessage(1);
    // Set after the panels, not before: in sort mode DrawItemList clears settled and moves STATE
    // back to the command bar. If settled stayed 0, UpdateItemMenuList would compose everything
    // and sort again, tick after tick.
    w.settled = 1;
  } else if (w.PRM1 != m.last_message_cursor) {
    w.PRM5 = 1;
    ComposeItemUseMessage(1);
    w.PRM5 = 0;
    m.last_message_cursor = w.PRM1;
  }
  // The result closes by itself once PRM2 has counted to 33. ReturnToList sets PRM2 to 0 and
  // leaves this step, so the portraits are freed once.
  if (w.STATE == kItemMenuResult) {
    w.PRM2 = static_cast<int16_t>(w.PRM2 + 1);
    if (w.PRM2 >= 33) {
      ReturnToList();
      FreeItemMemberSprites();
    }
  }
}

// ---- Input
// ------------------------------------------------------------------------------------

void ItemMenuInput(const PadState &held, const PadState &pressed) {
  if (MenuWindowStack.opening == kItemMenuWindow) return;
  MenuWindowRecord &w = Win();
  SelectMouseGroup(kItemGroup);
  const bool decide = pressed.button[0] || MenuMouseButton(3);
  const bool cancel = pressed.button[1] || MenuMouseButton(2);
  const bool b3 = pressed.button[2] != 0;
  switch (w.STATE) {
    case kItemMenuCommands:
      CommandBarInput(held, pressed, decide, cancel, b3);
      break;
    case kItemMenuList:
      // The combined decide is not handed on, because it includes the mouse button wherever the
      // pointer is; ListInput makes its own test with the grid.
      ListInput(held, pressed, cancel, b3);
      break;
    case kItemMenuTarget:
      TargetInput(held, pressed, decide, cancel, b3);
      break;
    case kItemMenuEffect:
      if (decide || b3) ItemEffectSpeedUp();
      break;
    case kItemMenuResult:
      // Presses are ignored while PRM2 is 0 to 2, so the result stays up for at least a few ticks.
      if ((decide || b3) && w.PRM2 >= 3) {
        ReturnToList();
        PlaySoundEffect("148");
      }
      break;
    case kItemMenuPrompt:
      PromptInput(held, pressed, decide, cancel);
      break;
    default:
      break;
  }
}

// ---- Panels
// -----------------------------------------------------------------------------------

void DrawItemCommandBar(int32_t flags) {
  if (!CanvasesReady()) return;
  Panel(kCommandBarX, kCommandBarY, kCommandBarW, kCommandBarH, 128);
  WhiteFont();
  // One string holds all three labels, so its blanks line them up with the highlights drawn at
  // kCommandX + 8; change the two together.
  DrawFontString(fg_buf[0].data(), 48, 32, kScreenW, kScreenH, 0,
                 ToBig5("　使　用　　丟　棄　　整　理　"));
  if (flags & 1) Present(kCommandBarX, kCommandBarY, kCommandBarW, kCommandBarH);
}

void DrawItemGold(int32_t flags) {
  if (!CanvasesReady()) return;
  Panel(kGoldX, kGoldY, kGoldW, kGoldH, 128);
  SetNumberFormat(12, 8, 0, 0);
  DrawNumber(Foreground(), 472, 32, GetMoney(), 1);
  if (flags & 1) Present(kGoldX, kGoldY, kGoldW, kGoldH);
}

// Does more than draw: it carries out the sort and refreshes last_index and ItemPageIds, on which
// the cursor limits, scrolling and the prompt depend. It must therefore run after a change to the
// bag or the page row.
void DrawItemList(int32_t flags) {
  if (!CanvasesReady()) return;
  MenuWindowRecord &w = Win();
  ItemMenuStateRecord &m = ItemMenuState;
  // The list is dimmed while the command bar has the cursor; sorting counts too, as it falls back
  // to the bar in this same call.
  const bool dim = w.STATE == kItemMenuCommands || (w.STATE == kItemMenuList && m.mode == kItemMenuSort);
  const int32_t brightness = dim ? 80 : 128;
  if (dim)
    SetMenuFontColours(0, MenuColour(80, 80, 80), MenuColour(64, 64, 64));
  else
    WhiteFont();
  SetNumberFormat(10, 3, 0, dim ? 1 : 0);
  Panel(kItemListX, kItemListY, kItemListW, kItemListH, brightness);

  if (m.mode == kItemMenuSort && w.PRM5 == 0) {
    // The bag in ascending id order; the menu then goes back to the command bar.
    const int32_t count = GetBagUsedSlots(0);
    m.last_index = count;
    for (int32_t i = 0; i < count && i < kItemPageIdCount; ++i)
      ItemPageIds[static_cast<size_t>(i)] = static_cast<uint16_t>(PartyBag.slots[static_cast<size_t>(i)].item);
    // An exchange sort that swaps each pair in the id copy and in the bag together, so index i
    // means the same item in both. Ids 7, 3, 5 become 3, 7, 5 and then 3, 5, 7. Empty ids are
    // passed over, and at most kItemPageIdCount slots take part.
    for (int32_t i = 0; i < count && i < kItemPageIdCount; ++i) {
      for (int32_t j = i + 1; j < count && j < kItemPageIdCount; ++j) {
        uint16_t &a = ItemPageIds[static_cast<size_t>(i)];
        uint16_t &b = ItemPageIds[static_cast<size_t>(j)];
        if (a == 0 || b == 0) continue;
        if (static_cast<int16_t>(a) > static_cast<int16_t>(b)) {
          std::swap(a, b);
          SwapBagSlots(i, j);
        }
      }
    }
    w.settled = 0;
    w.STATE = kItemMenuCommands;
    w.PRM1 = 0;
  }

  m.last_index = GetBagUsedSlots(0) - 1;
  // The last position to draw: 30 items at row 4 give 29 - 8 = 21, a full page gives 23, and an
  // empty bag gives -1, so the loop does not run. Entries of ItemPageIds past it keep their old
  // ids.
  const int32_t n = std::min(m.last_index - 2 * w.PRM4, kItemPageSize - 1);
  const ImageBuf &marks = MenuItemMarks;
  const bool marks_ok = !marks.pixels.empty() && marks.palette.size() >= 256;
  std::array<uint16_t, 256> palette{};
  if (marks_ok) {
    const auto level = static_cast<uint8_t>(brightness);
    AdjustPaletteRGB(palette.data(), marks.palette.data(), level, level, level);
  }
  // A discard page seen again after the command bar shows the first icon throughout.
  const bool plain_icons = m.mode == kItemMenuDiscard && w.PRM3 != kItemMenuOpen;
  uint16_t *fg = fg_buf[0].data();
  for (int32_t p = 0; p <= n; ++p) {
    const int32_t slot = p + 2 * w.PRM4;
    if (slot < 0 || slot >= GetBagUsedSlots(0)) continue;
    const int32_t id = static_cast<int32_t>(PartyBag.slots[static_cast<size_t>(slot)].item);
    const int32_t x = kColumnX[static_cast<size_t>(p % 2)], y = kFirstRowY + kRowH * (p / 2);
    const int32_t kind = GetItemKind(id);
    // Icons lie side by side, 20 pixels each, from kind 1 on: kind 3 starts at 40. Kind 0 gives
    // -20 and is drawn without an icon, as is a kind beyond the image's width.
    const int32_t column = plain_icons ? 0 : (kind - 1) * 20;
    if (marks_ok && column >= 0 && column + 20 <= marks.width && marks.height >= 20)
      BlitIndexed(fg, x - 20, y, kScreenW, kScreenH, 20, 20, marks.pixels.data(), column, 0,
                  marks.width, plain_icons ? marks.palette.data() : palette.data(), 0, nullptr);
    DrawFontString(fg, x, y, kScreenW, kScreenH, 0, Big5View::FromBytes(GetItemDisplayName(id)));
    DrawFontString(fg, x + 176, y, kScreenW, kScreenH, 0, ToBig5("×"));
    DrawNumber(Foreground(), x + 200, y, GetBagSlotCount(0, slot), 0);
    ItemPageIds[static_cast<size_t>(p)] = static_cast<uint16_t>(id);
  }
  // Puts the colours back, as the dimmed ones would otherwise carry over to text drawn after the
  // list.
  WhiteFont();
  if (flags & 1) Present(kItemListX, kItemListY, kItemListW, kItemListH);
}

void ClearItemMessagePanel(int32_t) {
  if (!CanvasesReady()) return;
  Panel(kItemMessageX, kItemMessageY, kItemMessageW, kItemMessageH, 128);
  Present(kItemMessageX, kItemMessageY, kItemMessageW, kItemMessageH);
}

// ---- Portraits
// --------------------------------------------------------------------------------

void FreeItemMemberSprites() {
  for (const PartyRosterEntry &e : PartyRoster) {
    // The member id is added to sprite and animation numbers, so it is checked first; unused
    // roster slots are skipped.
    if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) continue;
    SPR_FreeSpriteAnime(kPortraitFirst + static_cast<int32_t>(e.member));
    SPR_FreeAnime(kOffMapAnimeSlot + static_cast<int32_t>(e.member), 1);
  }
}

void DrawItemMemberSprites() {
  const MenuWindowRecord &w = Win();
  if (MenuWindowStack.current != kItemMenuWindow || w.STATE < kItemMenuTarget) return;
  for (const PartyRosterEntry &e : PartyRoster) {
    if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) continue;
    SPR_DrawSpriteAnime(kPortraitFirst + static_cast<int32_t>(e.member));
  }
}

// ---- Draw
// -------------------------------------------------------------------------------------

void DrawItemMenu(platform::Surface *surface) {
  const MenuWindowStackRecord &s = MenuWindowStack;
  if (s.closing != -1 && s.closing != kItemMenuWindow) return;
  const MenuWindowRecord &w = Win();
  if (!w.active) return;
  switch (w.STATE) {
    case kItemMenuCommands:
      if (!w.settled) return;
      OnSurface(surface, [&](uint16_t *px, int32_t pitch, int32_t height) {
        // PRM1 can hold values above 2, for instance 16 after a close, so the index is limited.
        DrawMenuHighlight(px, kCommandX[std::min<size_t>(w.PRM1, 2)] + 8, 32, pitch, height, 96,
                          20);
      });
      break;
    case kItemMenuList:
    case kItemMenuResult:
      OnSurface(surface, [&](uint16_t *px, int32_t pitch, int32_t height) {
        // Until the new page is composed, the view is restored from MenuScreen so that marks from
        // the previous frame do not remain beside the new ones.
        if (!w.settled && MenuScreen.size() == static_cast<size_t>(kScreenW) * kScreenH)
          Blit16(px, kFieldViewLeft, kFieldViewTop, pitch, height, kFieldViewWidth,
                 kFieldViewHeight, MenuScreen.data(), kFieldViewLeft, kFieldViewTop, kScreenW, 0);
        DrawCommandHighlight(px, pitch, height);
        DrawEntryHighlight(px, pitch, height, w.PRM1);
        DrawPageArrows(px, pitch, height);
      });
      break;
    case kItemMenuTarget:
    case kItemMenuEffect:
    case kItemMenuPrompt:
      // The portraits go first; the foreground canvas is then laid over them with its key colour
      // left out, so its text and frames stay on top.
      if (w.STATE != kItemMenuPrompt) DrawItemMemberSprites();
      OnSurface(surface, [&](uint16_t *px, int32_t pitch, int32_t height) {
        DrawForegroundView(px, pitch, height);
        DrawCommandHighlight(px, pitch, height);
        // PRM1 is the target or prompt cursor in these steps, so the entry is marked from the
        // saved position.
        DrawEntryHighlight(px, pitch, height, ItemMenuState.picked_position);
        DrawPageArrows(px, pitch, height);
        if (w.STATE == kItemMenuPrompt)
          DrawMenuHighlight(px, 64 * w.PRM1 + 46, 398, pitch, height, 66, 20);
      });
      if (w.STATE != kItemMenuPrompt) {
        // During the effect the marker stays on the stored target instead of following PRM1. Slot
        // 3 puts it at x 300. It is drawn after OnSurface has unlocked, as DrawCastMarker takes
        // the surface itself.
        const int32_t slot = w.STATE == kItemMenuEffect ? ItemMenuState.target : w.PRM1;
        DrawCastMarker(surface, 64 * slot + 108, 440);
      }
      break;
    default:
      break;
  }
}
