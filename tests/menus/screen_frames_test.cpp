// Whole frames of the item menu, the party overview and the character screen on the headless
// backend, each beside a few pixels worked from the screens' geometry.
#include <gtest/gtest.h>

#include "engine/raster_indexed.h"
#include "party/gold.h"
#include "tests/menus/item_menu_fixture.h"

namespace {

using menu_testing::MenuScreenTest;

constexpr const char* kItems = R"(
item 1 草藥
  kind 1
  effects 1
  attack 30
  equip 0xFF
  description 恢復三十點體力的草藥，路邊就採得到。
item 5 星露
  kind 1
  effects 2
  defence 12
  equip 0xFF
  description 恢復少許法力。
item 21 力量果
  kind 2
  attack2 5
  equip 0xFF
item 30 短劍
  kind 6
  equip 0xFF
item 40 布衣
  kind 19
  equip 0xFF
)";

class ScreenFrameTest : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    LoadItems(kItems);
    LoadFontsAndDigits();
  }
  // A colour of the panel picture as panels of brightness 128 draw it.
  static uint16_t PanelColour(int index) {
    std::array<uint16_t, 256> palette{};
    AdjustPaletteRGB(palette.data(), MenuPanelImage.palette.data(), 128, 128, 128);
    return palette[static_cast<size_t>(index)];
  }
  static uint16_t IconInk() {
    std::array<uint16_t, 256> palette{};
    AdjustPaletteRGB(palette.data(), MenuItemMarks.palette.data(), 128, 128, 128);
    return palette[1];
  }
};

TEST_F(ScreenFrameTest, TheItemMenuWithTheDescriptionOfTheEntryUnderTheCursor) {
  for (auto [id, n] : {std::pair{1, 12}, {5, 3}, {21, 1}, {30, 1}, {40, 2}}) AddItemToBag(0, id, n, 0);
  SetMoney(12345);
  OpenItemMenu();
  Choose(0);
  Tick();
  // The panel tiles' outer line (palette entry 1 of the panel picture) and the icons' ink.
  const uint16_t frame_light = PanelColour(1);
  // Command bar (40, 24) 320x40: its top edge's outer line on row 25, its right edge's on
  // column 357; nothing drawn right of it.
  EXPECT_EQ(Px(200, 25), frame_light);
  EXPECT_EQ(Px(357, 40), frame_light);
  EXPECT_EQ(Px(380, 40), 0);
  // The gold panel (456, 24) 144x40, the list (40, 72) 560x288 and the message panel
  // (40, 368) 560x88, each by a point of its top edge and one of its left edge.
  for (auto [x, y] : {std::pair{500, 25}, {457, 40}, {300, 73}, {41, 200}, {300, 369}, {41, 420}})
    EXPECT_EQ(Px(x, y), frame_light) << x << "," << y;
  // The kind icon of the first entry, 20x20 at (52, 84): its outline's corner at (54, 86) in
  // the icon ink.
  EXPECT_EQ(Px(54, 86), IconInk());
  // The second entry's icon (kind 1 too) at (328, 84).
  EXPECT_EQ(Px(330, 86), IconInk());
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "item_menu_with_description"));
}

}  // namespace
