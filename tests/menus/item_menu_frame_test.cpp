// The item menu's frame: the fade and release after a cancel, the hand-back to the transition
// window, and the yes/no prompts of items 18 and 19.
#include "menus/item_menu_frame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "magic/effect_runtime.h"
#include "menus/item_menu.h"
#include "menus/settings_window.h"
#include "tests/menus/menu_fixture.h"

namespace {

using menus_test::MenuTest;

class ItemMenuFrameTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    MenuWindow[kLifeBarWindow].active = 1;
    ItemMenuState = ItemMenuStateRecord{};
    ItemPageIds.fill(0);
    AllocCanvas16(&fg_buf[0], kMenuScreenWidth, kMenuScreenHeight, MenuKeyColor());
    AllocCanvas16(&bg_buf[0], kMenuScreenWidth, kMenuScreenHeight, MenuKeyColor());
  }
  void TearDown() override {
    FreeMenuCanvases();
    MenuTest::TearDown();
  }
  MenuWindowRecord& Items() { return MenuWindow[kItemMenuWindow]; }
  // Opens the item menu through the transition, as F1 does, and lets it settle.
  void OpenThroughTransition() {
    OpenMenuTransition(kItemMenuWindow);
    Ticks(18);
    ASSERT_EQ(GetMenuWindow(), kItemMenuWindow);
    for (int i = 0; i < 20 && MenuWindowStack.opening != -1; ++i) Tick();
    ASSERT_EQ(Items().settled, 1u);
  }
  // Whether fg_buf[0] holds anything but the key colour in the row band (48.., y..y+16).
  static bool Drawn(int32_t y) {
    const Canvas16& fg = fg_buf[0];
    for (int32_t r = y; r < y + 16; ++r)
      for (int32_t x = 48; x < 48 + 200; ++x)
        if (fg[static_cast<size_t>(r * kMenuScreenWidth + x)] != MenuKeyColor()) return true;
    return false;
  }
  static void ClearForeground() {
    std::fill(fg_buf[0].begin(), fg_buf[0].end(), MenuKeyColor());
  }
};

TEST_F(ItemMenuFrameTest, ACancelledMenuFadesSixteenTicksThenReleasesAndEndsTheTransition) {
  OpenThroughTransition();
  ASSERT_EQ(MenuWindow[kLifeBarWindow].active, 0u);  // slid out by the transition
  CloseMenuWindow();  // cancel on the command bar: STATE -1 and the 16-tick countdown
  EXPECT_EQ(Items().STATE, kItemMenuCancelled);
  EXPECT_EQ(GetMenuWindow(), kTransitionWindow);
  Ticks(15);
  EXPECT_EQ(Items().settled, 1u);
  EXPECT_EQ(Items().PRM1, 1);
  EXPECT_EQ(MenuWindowStack.closing, kItemMenuWindow);
  Tick();
  EXPECT_EQ(Items().settled, 0u);
  EXPECT_EQ(Items().STATE, 0);
  EXPECT_TRUE(Items().image.pixels.empty());
  EXPECT_TRUE(fg_buf[0].empty());
  EXPECT_EQ(MenuWindow[kLifeBarWindow].active, 1u);  // the life bar comes back
  // The transition closes next: 9 ticks, stepped twice a tick (its first step in this tick).
  EXPECT_EQ(MenuWindowStack.closing, kTransitionWindow);
  Ticks(8);
  EXPECT_EQ(IsMenuActive(), 1);
  Tick();
  EXPECT_EQ(IsMenuActive(), 0);
  int32_t r = 0, g = 0, b = 0;
  GetScreenTintPercent(&r, &g, &b);
  EXPECT_EQ(r, 100);
}

TEST_F(ItemMenuFrameTest, TheFadeWaitsWhileAnotherWindowCloses) {
  Items().settled = 1;
  Items().STATE = kItemMenuCancelled;
  Items().PRM1 = 16;
  MenuWindowStack.closing = kCommandCrossWindow;
  UpdateItemMenu();
  EXPECT_EQ(Items().PRM1, 16);
  MenuWindowStack.closing = kItemMenuWindow;
  UpdateItemMenu();
  EXPECT_EQ(Items().PRM1, 15);
}

TEST_F(ItemMenuFrameTest, ThePromptsOfItemsEighteenAndNineteen) {
  // "　是　　否　": full-width spaces A1 40, 是 AC 4F, 否 A7 5F.
  const std::string answers = "\xA1\x40\xAC\x4F\xA1\x40\xA1\x40\xA7\x5F\xA1\x40";
  EXPECT_EQ(YesNoPromptLine(kItemLeaveDungeon, 2), answers);
  EXPECT_EQ(YesNoPromptLine(kItemCallHelper, 2), answers);
  EXPECT_FALSE(YesNoPromptLine(kItemLeaveDungeon, 1).empty());
  EXPECT_FALSE(YesNoPromptLine(kItemCallHelper, 1).empty());
  EXPECT_TRUE(YesNoPromptLine(5, 1).empty());
  struct Case {
    int32_t item;
    bool drawn;
  };
  for (const Case c : {Case{18, true}, Case{19, true}, Case{5, false}, Case{0, false}}) {
    SCOPED_TRACE(c.item);
    ClearForeground();
    ItemPageIds[7] = static_cast<uint16_t>(c.item);
    ItemMenuState.picked_position = 7;
    YesNoPrompt();
    EXPECT_EQ(Drawn(376), c.drawn);
    EXPECT_EQ(Drawn(398), c.drawn);
  }
  // A chosen position outside the page list draws nothing.
  for (int32_t position : {-1, 512, 100000}) {
    ClearForeground();
    ItemMenuState.picked_position = position;
    YesNoPrompt();
    EXPECT_FALSE(Drawn(376)) << position;
  }
}

TEST_F(ItemMenuFrameTest, ThePromptIsDrawnAgainEveryTickWhileItIsUp) {
  OpenThroughTransition();
  ItemPageIds[2] = kItemLeaveDungeon;
  ItemMenuState.picked_position = 2;
  Items().STATE = kItemMenuPrompt;
  for (int i = 0; i < 3; ++i) {
    ClearForeground();
    Tick();
    EXPECT_TRUE(Drawn(376)) << i;
  }
  Items().STATE = 1;
  ClearForeground();
  Tick();
  EXPECT_FALSE(Drawn(376));
}

}  // namespace
