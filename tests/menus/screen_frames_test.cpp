// Whole frames of the item menu, the party overview and the character screen on the headless
// backend, each beside a few pixels worked from the screens' geometry.
#include <gtest/gtest.h>

#include "engine/raster_indexed.h"
#include "menus/character_page.h"
#include "menus/character_tabs.h"
#include "core/game_text.h"
#include "magic/spell_data.h"
#include "party/gold.h"
#include "tools/lib/magic_writer.h"
#include "party/roster.h"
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

TEST_F(ScreenFrameTest, ThePartyOverviewWithEightMembers) {
  LoadImage8FromPac("grpdata.pac", "LifeBar2.bmp", &MenuWindow[kLifeBarWindow].image);
  for (int32_t m = 0; m < 8; ++m) {
    AddMember(m, m, 10 + 12 * m, 100, 40 - 5 * m, 40);
    Member(m).stats.level = static_cast<uint8_t>(m + 1);
  }
  PartyRoster[0].field_slot = 0;
  FieldParty[0] = {1, 0, 0};
  Member(0).field_slot = 0;
  SetUnitCondition(kSideMember, 2, kCondPoison, 1, 0);
  SetMenuBackdropMode(1);
  DrawMenuWindows(frame_.get());
  OpenMenuWindow(kPartyOverviewWindow);
  Ticks(15);
  ASSERT_EQ(MenuWindow[kPartyOverviewWindow].settled, 1u);
  // Each panel is 276x100 at (40 + 284 col, 24 + 110 row): its border's outer line one row
  // below its top and one column right of its left edge.
  const uint16_t frame_light = PanelColour(1);
  for (int32_t s = 0; s < 8; ++s) {
    const int32_t x = 40 + 284 * (s % 2), y = 24 + 110 * (s / 2);
    EXPECT_EQ(Px(x + 100, y + 1), frame_light) << s;
    EXPECT_EQ(Px(x + 1, y + 50), frame_light) << s;
    EXPECT_EQ(Px(x + 274, y + 50), frame_light) << s;  // the right edge's line at column 5 of 8
  }
  // Nothing between the columns (x 316-323) but the black backdrop.
  EXPECT_EQ(Px(320, 60), 0);
  // Each member's name picture, the 48x16 cell (48 m, 48) of the marks, stands whole at (120, 7)
  // of its panel: every inked pixel of the cell is on the screen in its own colour. The names
  // are text, so each cell has ink on mostly clear ground, and no two members' cells are alike.
  const auto cell_ink = [](int32_t sx, int32_t sy, int32_t w, int32_t h) {
    std::vector<uint8_t> ink;
    for (int32_t j = 0; j < h; ++j)
      for (int32_t i = 0; i < w; ++i)
        ink.push_back(MenuMarks.pixels[static_cast<size_t>((sy + j) * MenuMarks.width + sx + i)]);
    return ink;
  };
  std::vector<std::vector<uint8_t>> names;
  for (int32_t s = 0; s < 8; ++s) {
    const int32_t x = 40 + 284 * (s % 2) + 120, y = 24 + 110 * (s / 2) + 7;
    names.push_back(cell_ink(48 * s, 48, 48, 16));
    int32_t inked = 0;
    for (int32_t j = 0; j < 16; ++j)
      for (int32_t i = 0; i < 48; ++i)
        if (const uint8_t v = names.back()[static_cast<size_t>(j * 48 + i)]; v != 0) {
          ++inked;
          ASSERT_EQ(Px(x + i, y + j), MenuMarks.palette[v]) << "member " << s << " at " << i << "," << j;
        }
    EXPECT_GT(inked, 40) << "member " << s << "'s name";
    EXPECT_LT(inked, 48 * 16 / 2) << "text on clear ground, not a filled plate";
    for (int32_t t = 0; t < s; ++t) EXPECT_NE(names[static_cast<size_t>(t)], names.back()) << t << " and " << s;
  }
  // The selected panel's mark, the 24x16 cell (528, 0), at (284 column + 28, 110 row + 28):
  // on panel 0 at (28, 28), and after a right arrow on panel 1 at (312, 28).
  const std::vector<uint8_t> mark = cell_ink(528, 0, 24, 16);
  const auto expect_mark_at = [&](int32_t x, int32_t y) {
    int32_t inked = 0;
    for (int32_t j = 0; j < 16; ++j)
      for (int32_t i = 0; i < 24; ++i)
        if (const uint8_t v = mark[static_cast<size_t>(j * 24 + i)]; v != 0) {
          ++inked;
          ASSERT_EQ(Px(x + i, y + j), MenuMarks.palette[v]) << x << "+" << i << "," << y << "+" << j;
        }
    EXPECT_GT(inked, 100) << "a mark that can be seen";
  };
  expect_mark_at(28, 28);
  EXPECT_EQ(Px(20, 36), 0);  // left of the mark: the black backdrop
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "party_overview_eight_members"));
  Press(&PadState::right);
  EXPECT_EQ(MenuWindow[kPartyOverviewWindow].PRM3, 1);
  expect_mark_at(312, 28);
}

// The character screen of one member, opened from the party overview, on each of its tabs.
class CharacterFrameTest : public ScreenFrameTest {
 protected:
  void SetUp() override {
    ScreenFrameTest::SetUp();
    LoadImage8FromPac("grpdata.pac", "LifeBar2.bmp", &MenuWindow[kLifeBarWindow].image);
    CharacterScreenMode = kCharacterScreenNever;
    TabStripOffset = 0;
    CharacterTabIndex = 0;
    PartyCommand = PartyCommandRecord{};
    AddMember(0, 2, 60, 120, 30, 40);
    PartyMemberRecord& r = Member(2);
    r.stats.level = 12;
    r.stats.str = 40;
    r.stats.dur = 30;
    r.stats.mgc = 20;
    r.stats.exp = 1234;
    ExpTable = {};  // no curve: whatever another test loaded

    r.stats.spirit = 90;
    r.equipment[kEquipWeapon] = 30;
    r.elements = {5000, 5000, 5000, 5000, 5000, 5000};
    r.class_slots[0] = {1, 3, 450};
    r.class_slots[1] = {2, 0, 20};
    // Six named spells, all learned: the spell tab lists them five to a row.
    std::string source;
    for (int n = 0; n < 6; ++n) source += "spell " + std::to_string(n) + " 法術" + std::to_string(n) + "\ncost 5\n";
    MagicFiles files;
    std::string error;
    ASSERT_TRUE(BuildMagicFiles(source, &files, &error)) << error;
    ASSERT_TRUE(ParseMagicFile(files.magic));
    for (int spell : {0, 1, 2, 3, 4, 5}) MagicLearnTable[2][static_cast<size_t>(spell)].flags = kLearned;
    SetUnitCondition(kSideMember, 2, kCondPoison, 1, 0);
    AddItemToBag(0, 40, 1, 0);
    SetMenuBackdropMode(1);
    DrawMenuWindows(frame_.get());
    OpenMenuWindow(kPartyOverviewWindow);
    Ticks(14);
    Decide();
    Settle(kStatusTabWindow);
  }
  void Settle(int32_t window) {
    for (int i = 0; i < 80 && !(MenuWindow[static_cast<size_t>(window)].settled &&
                                 MenuWindowStack.opening == -1 && MenuWindowStack.closing == -1);
         ++i)
      Tick();
    ASSERT_EQ(GetMenuWindow(), window);
    Tick();
  }
  // The page's frame: its top-left corner tile at (40, 24), the step at (280, 24), the low
  // top edge on row 40 from x 312, the bottom edge on row 180.
  void ExpectPageFrame() {
    const uint16_t light = MenuPanelImage.palette[1];  // drawn with its own palette unchanged
    EXPECT_EQ(Px(41, 30), light);   // the left edge's line, column 1 of its tiles
    EXPECT_EQ(Px(200, 25), light);  // the high top edge
    EXPECT_EQ(Px(400, 41), light);  // the low top edge
    EXPECT_EQ(Px(300, 185), light); // the bottom edge's line, row 5 of its tiles
  }
};

TEST_F(CharacterFrameTest, TheStatusTab) {
  ExpectPageFrame();
  // The stats panel (40, 196) 384x104 and the class panel (40, 308) 560x148 by their top edges.
  EXPECT_EQ(Px(200, 197), PanelColour(1));
  EXPECT_EQ(Px(300, 309), PanelColour(1));
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "character_status_tab"));
}

TEST_F(CharacterFrameTest, TheEquipmentTabChoosingArmour) {
  Press(&PadState::right);
  Settle(kEquipTabWindow);
  Press(&PadState::down);
  Decide();
  Tick();
  ExpectPageFrame();
  // Slot panel (40, 196) 352x120, list panel (392, 196) 208x260, detail panel (40, 324).
  EXPECT_EQ(Px(200, 197), PanelColour(1));
  EXPECT_EQ(Px(500, 197), PanelColour(1));
  EXPECT_EQ(Px(200, 325), PanelColour(1));
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "character_equipment_tab"));
}

TEST_F(CharacterFrameTest, TheSpellTab) {
  Press(&PadState::right);
  Settle(kEquipTabWindow);
  Press(&PadState::right);
  Settle(kSpellTabWindow);
  ExpectPageFrame();
  EXPECT_EQ(Px(300, 197), PanelColour(1));  // the list panel (40, 196) 560x260
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "character_spell_tab"));
}


TEST_F(CharacterFrameTest, TheTechniqueTab) {
  // Seven learned techniques among unlearned rows: the list packs them five to a row.
  const std::array<std::pair<int, const char*>, 7> learned{{{0, "旋風斬"}, {3, "破甲擊"}, {10, "疾風步"},
                                                            {20, "回天術"}, {50, "裂地拳"}, {100, "流星箭"},
                                                            {113, "天雷訣"}}};
  for (auto [row, name] : learned) {
    const std::string& big5 = ToBig5(name).bytes();
    std::copy_n(big5.begin(), std::min<size_t>(big5.size(), 16), TechniqueData[static_cast<size_t>(row)].name.begin());
    TechLearnTable[2][static_cast<size_t>(row)].flags = kLearned;
  }
  TechniqueData[5].name = {'X'};  // named but not learned: never listed
  Press(&PadState::left);  // from the status tab round to the technique tab
  Settle(kTechniqueTabWindow);
  ExpectPageFrame();
  EXPECT_EQ(Px(300, 197), PanelColour(1));  // the list panel (40, 196) 560x260
  EXPECT_EQ(Px(41, 300), PanelColour(1));
  // Entry n is written at (16 + 108 (n % 5), 12 + 18 (n / 5)) in the list, so at
  // (56 + 108 col, 208 + 18 row) on the screen: ink in the cells of the seven, none in the
  // eighth cell nor on a third row. The panel's shading runs top to bottom, so a cell is
  // measured against the panel's colour at the right end of its own rows.
  const auto ink_in_cell = [&](int32_t col, int32_t row) {
    int32_t ink = 0;
    for (int32_t y = 208 + 18 * row; y < 208 + 18 * row + 16; ++y)
      for (int32_t x = 56 + 108 * col; x < 56 + 108 * col + 96; ++x) ink += Px(x, y) != Px(590, y);
    return ink;
  };
  for (int32_t n = 0; n < 7; ++n) EXPECT_GT(ink_in_cell(n % 5, n / 5), 0) << n;
  EXPECT_EQ(ink_in_cell(2, 1), 0);
  EXPECT_EQ(ink_in_cell(0, 2), 0);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "character_technique_tab"));
}

}  // namespace
