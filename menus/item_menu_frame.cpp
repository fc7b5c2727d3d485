/*
 * Steps the item menu window each tick: while the window is active its STATE picks the list, page,
 * target or prompt routine, and after a cancel PRM1 counts the remaining ticks before everything
 * is released. UpdateItemMenu does nothing while a different window is the one closing. The yes/no
 * prompt is redrawn from the item id at the picked position on each call, so it keeps no text of
 * its own.
 */
#include "menus/item_menu_frame.h"

#include "core/game_text.h"
#include "dungeon/dungeon_state.h"
#include "engine/font_engine.h"
#include "magic/effect_runtime.h"
#include "menus/character_page.h"
#include "menus/item_menu.h"
#include "menus/item_use.h"
#include "menus/life_bar.h"
#include "menus/menu_windows.h"
#include "menus/settings_window.h"

namespace {

constexpr int32_t kPromptX = 48, kPromptLine1Y = 376, kPromptLine2Y = 398;

MenuWindowRecord &ItemWindow() { return MenuWindow[kItemMenuWindow]; }

// The window's picture, canvases and roster portraits go once the fade has run.
void Release() {
  MenuWindowRecord &w = ItemWindow();
  MenuWindowStackRecord &s = MenuWindowStack;
  w.settled = 0;
  w.STATE = 0;
  w.PRM1 = 0;
  w.PRM2 = w.PRM3 = w.PRM4 = w.PRM5 = 0;
  // With closing back at -1, UpdateItemMenu's first test no longer holds back the other windows'
  // turn on account of this one.
  s.closing = -1;
  ToggleLifeBar();
  SetDungeonSubMode(0);
  FreeImageBuf(&w.image);
  FreeItemMemberSprites();
  FreeCanvas16(&fg_buf[0]);
  FreeCanvas16(&bg_buf[0]);
  SetScreenTintPercent(100, 100, 100);
  if (s.current == kTransitionWindow && s.transition_target == kItemMenuWindow)
    OpenMenuTransition(kEndMenuTransition);
  RestoreScreenTint();
}

}  // namespace

Big5View YesNoPromptLine(int32_t item, int32_t line) {
  // An empty first line is also how YesNoPrompt learns that the item has no prompt.
  if (item != kItemCallHelper && item != kItemLeaveDungeon) return {};
  if (line == 1)
    return ToBig5(item == kItemCallHelper ? "要叫旅行商人來嗎？" : "要回到地上嗎？");
  if (line == 2) return ToBig5("　是　　否　");
  return {};
}

void RunItemMenuState() {
  switch (ItemWindow().STATE) {
    case kItemMenuCommands:
      UpdateItemMenuList();
      break;
    case kItemMenuList:
    case kItemMenuResult:
      UpdateItemMenuPage();
      break;
    case kItemMenuTarget:
    case kItemMenuEffect:
      DrawItemTargetPanels();
      break;
    case kItemMenuPrompt:
      YesNoPrompt();
      break;
    default:
      break;
  }
}

void UpdateItemMenu() {
  const int32_t closing = MenuWindowStack.closing;
  if (closing != -1 && closing != kItemMenuWindow) return;
  MenuWindowRecord &w = ItemWindow();
  if (w.active) {
    RunItemMenuState();
    return;
  }
  if (w.STATE != kItemMenuCancelled) return;
  // PRM1 at 3 releases on the third tick, the same one that brings it to 0; PRM1 already at 0
  // releases at once.
  if (w.PRM1 > 0) --w.PRM1;
  if (w.PRM1 == 0) Release();
}

void YesNoPrompt() {
  const int32_t position = ItemMenuState.picked_position;
  if (position < 0 || position >= kItemPageIdCount) return;
  const int32_t item = ItemPageIds[static_cast<size_t>(position)];
  const Big5View question = YesNoPromptLine(item, 1);
  Canvas16 &fg = fg_buf[0];
  // The size test keeps the fill and the text from writing into a canvas that is not allocated at
  // full screen size.
  if (question.empty() || fg.size() != static_cast<size_t>(kMenuScreenWidth) * kMenuScreenHeight)
    return;
  // The cleared area runs from y 376 to 448, so it takes away both earlier lines, at 376 and 398,
  // before the new ones are drawn.
  FillRect16(fg.data(), kPromptX, kPromptLine1Y, kMenuScreenWidth, kMenuScreenHeight, 544, 72,
             MenuKeyColor());
  DrawFontString(fg.data(), kPromptX, kPromptLine1Y, kMenuScreenWidth, kMenuScreenHeight, 0,
                 question);
  DrawFontString(fg.data(), kPromptX, kPromptLine2Y, kMenuScreenWidth, kMenuScreenHeight, 0,
                 YesNoPromptLine(item, 2));
  PresentRegion(kItemMessageX, kItemMessageY, kItemMessageW, kItemMessageH, fg_buf[0], bg_buf[0]);
}
