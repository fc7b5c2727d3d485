#include "menus/item_menu_frame.h"

#include "core/game_text.h"
#include "dungeon/dungeon_mode.h"
#include "engine/font_engine.h"
#include "magic/effect_runtime.h"
#include "menus/character_page.h"
#include "menus/item_menu.h"
#include "menus/item_use.h"
#include "menus/life_bar.h"
#include "menus/menu_windows.h"
#include "menus/settings_window.h"

void UpdateItemMenu() {
  MenuWindowStackRecord &s = MenuWindowStack;
  MenuWindowRecord &w = MenuWindow[kItemMenuWindow];
  if (s.closing != -1 && s.closing != kItemMenuWindow) return;
  if (w.active) {
    switch (w.STATE) {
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
    return;
  }
  if (w.STATE != kItemMenuCancelled) return;
  // The menu fades for the close countdown, then lets go of what it held.
  if (w.PRM1 > 0) w.PRM1 = static_cast<uint8_t>(w.PRM1 - 1);
  if (w.PRM1 != 0) return;
  w.settled = 0;
  w.STATE = 0;
  w.PRM2 = w.PRM3 = w.PRM4 = w.PRM5 = 0;
  if (s.closing == kItemMenuWindow) s.closing = -1;
  ToggleLifeBar();
  SetDungeonSubMode(0);
  FreeImageBuf(&w.image);
  FreeItemMemberSprites();
  FreeCanvas16(&fg_buf[0]);
  FreeCanvas16(&bg_buf[0]);
  SetScreenTintPercent(100, 100, 100);
  if (s.current == kTransitionWindow && s.transition_target == kItemMenuWindow)
    OpenMenuTransition(-1);
}

void YesNoPrompt() {
  const MenuWindowRecord &w = MenuWindow[kItemMenuWindow];
  if (!w.active || w.STATE != kItemMenuPrompt) return;
  const int32_t pos = ItemMenuState.picked_position;
  if (pos < 0 || pos >= kItemPageIdCount) return;
  const int32_t item = ItemPageIds[static_cast<size_t>(pos)];
  const char *question = nullptr;
  if (item == kItemCallHelper)
    question = "要叫旅行商人來嗎？";
  else if (item == kItemLeaveDungeon)
    question = "要回到地上嗎？";
  if (!question || fg_buf[0].size() != static_cast<size_t>(kMenuScreenWidth) * kMenuScreenHeight)
    return;
  uint16_t *fg = fg_buf[0].data();
  FillRect16(fg, 48, 376, kMenuScreenWidth, kMenuScreenHeight, 544, 72, MenuKeyColor());
  DrawFontString(fg, 48, 376, kMenuScreenWidth, kMenuScreenHeight, 0, ToBig5(question));
  DrawFontString(fg, 48, 398, kMenuScreenWidth, kMenuScreenHeight, 0, ToBig5("　是　　否　"));
  PresentRegion(kItemMessageX, kItemMessageY, kItemMessageW, kItemMessageH, fg_buf[0], bg_buf[0]);
}
