#include "menus/item_menu_frame.h"

#include "core/game_text.h"
#include "dungeon/dungeon_mode.h"
#include "engine/font_engine.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "menus/item_menu.h"
#include "menus/item_use.h"
#include "menus/life_bar.h"
#include "menus/menu_windows.h"
#include "menus/settings_window.h"
#include "party/party_member.h"

namespace {

constexpr int32_t kPortraitInstance = 538, kPortraitAnime = 232;
constexpr int32_t kPromptX = 48, kPromptLine1Y = 376, kPromptLine2Y = 398;

MenuWindowRecord &ItemWindow() { return MenuWindow[kItemMenuWindow]; }

// The window's picture and the roster portraits go once the fade has run.
void Release() {
  MenuWindowRecord &w = ItemWindow();
  MenuWindowStackRecord &s = MenuWindowStack;
  w.settled = 0;
  w.STATE = 0;
  w.PRM1 = 0;
  w.PRM2 = w.PRM3 = w.PRM4 = w.PRM5 = 0;
  s.closing = -1;
  ToggleLifeBar();
  SetDungeonSubMode(0);
  FreeImageBuf(&w.image);
  for (const PartyRosterEntry &e : PartyRoster) {
    const auto m = static_cast<int32_t>(e.member);
    if (!e.used || !IsMemberId(m)) continue;
    SPR_FreeSpriteAnime(kPortraitInstance + m);
    SPR_FreeAnime(kPortraitAnime + m, 1);
  }
  SetScreenTintPercent(100, 100, 100);
  if (s.current == kTransitionWindow && s.transition_target == kItemMenuWindow)
    OpenMenuTransition(-1);
  RestoreScreenTint();
}

}  // namespace

std::string_view YesNoPromptLine(int32_t item, int32_t line) {
  if (line == 1) {
    if (item == kCallMerchantItem) return ToBig5("要把旅行商人叫來嗎？");
    if (item == kLeaveDungeonItem) return ToBig5("要回到地上嗎？");
    return {};
  }
  if (line == 2 && (item == kCallMerchantItem || item == kLeaveDungeonItem))
    return ToBig5("　是　　否　");
  return {};
}

void RunItemMenuState() {
  switch (ItemWindow().STATE) {
    case 0:
      UpdateItemMenuList();
      break;
    case 1:
    case 4:
      UpdateItemMenuPage();
      break;
    case 2:
    case 3:
      DrawItemTargetPanels();
      break;
    case kItemMenuPromptState:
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
  if (w.STATE != kItemMenuCancelledState) return;
  if (w.PRM1 > 0) --w.PRM1;
  if (w.PRM1 == 0) Release();
}

void YesNoPrompt() {
  const int32_t position = ItemMenuState.picked_position;
  if (position < 0 || position >= static_cast<int32_t>(ItemPageIds.size())) return;
  const int32_t item = ItemPageIds[static_cast<size_t>(position)];
  const std::string_view first = YesNoPromptLine(item, 1);
  Canvas16 &fg = fg_buf[0];
  if (first.empty() || fg.size() != static_cast<size_t>(kMenuScreenWidth * kMenuScreenHeight))
    return;
  DrawFontString(fg.data(), kPromptX, kPromptLine1Y, kMenuScreenWidth, kMenuScreenHeight, 0,
                 first);
  DrawFontString(fg.data(), kPromptX, kPromptLine2Y, kMenuScreenWidth, kMenuScreenHeight, 0,
                 YesNoPromptLine(item, 2));
}
