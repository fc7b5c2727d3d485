// The magic and technique menus: opening from the ability cross, the list nine rows at a time,
// the scroll, starting a cast or a technique with the chosen entry, the target choice of spell
// 21, the close back to the ability cross and the frame with its detail panel.
#include "menus/magic_menus.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/raster_rects.h"
#include "party/items.h"
#include "tests/menus/menu_fixture.h"
#include "tools/lib/item_writer.h"

namespace {

using menus_test::MenuTest;
using menus_test::Rgb565;

class MagicMenuTest : public MenuTest {
 protected:
  // Opens the window and runs its 9 opening ticks and the tick that composes its panels.
  void OpenSettled(int32_t window) {
    OpenFromAbilityCross(window);
    ASSERT_EQ(MenuWindowStack.opening, window);
    Ticks(8);
    ASSERT_EQ(MenuWindow[static_cast<size_t>(window)].settled, 0u);
    Tick();
    ASSERT_EQ(MenuWindow[static_cast<size_t>(window)].settled, 1u);
    Tick();
    ASSERT_EQ(MenuWindow[static_cast<size_t>(window)].STATE, 1);
  }
  const MenuWindowRecord& Magic() const { return MenuWindow[kMagicMenuWindow]; }
  // Whether the list canvas holds the colour somewhere in the text of row r (name and cost).
  static bool RowHas(int32_t r, uint16_t colour) {
    for (int32_t y = 30 + 22 * r; y < 30 + 22 * r + 16; ++y)
      for (int32_t x = 16; x < 224; ++x)
        if (MenuListCanvas[static_cast<size_t>(y * kMenuListWidth + x)] == colour) return true;
    return false;
  }
};

constexpr uint16_t kWhite = 0xFFFF;
// Red 10, green 80 >> 2, blue 10 in 5-6-5 channel units.
constexpr uint16_t kGrey = (10 << 11) | (20 << 5) | 10;

TEST_F(MagicMenuTest, TwelveSpellsShowNineRowsScrollToTheLastAndCastTheChosenOne) {
  LoadSpells();
  Learn(0, {0, 2, 3, 5, 7, 8, 10, 11, 13, 14, 16, 17});
  OpenFromAbilityCross(kMagicMenuWindow);
  EXPECT_EQ(GetMenuWindow(), kMagicMenuWindow);
  EXPECT_EQ(Magic().PRM3, 12);
  // The crosses vanish while the menu is up; the field dims to 40 % over 8 frames.
  EXPECT_EQ(MenuWindow[kCommandCrossWindow].active, 0u);
  EXPECT_EQ(MenuWindow[kAbilityCrossWindow].active, 0u);
  EXPECT_EQ(BrightnessRamp.to, 40);
  EXPECT_EQ(BrightnessRamp.frames, 8);
  Ticks(9);
  EXPECT_EQ(MenuWindowStack.opening, -1);
  EXPECT_EQ(GetMenuBackdropMode(), 2);  // frozen by the draw of the settling tick
  Tick();
  ASSERT_EQ(Magic().STATE, 1);
  // Rows show entries 0-8: spells 0 to 13.
  for (int32_t r = 0; r < 9; ++r)
    EXPECT_EQ(LearnedSpellAt(Magic().PRM5 + r), (std::array{0, 2, 3, 5, 7, 8, 10, 11, 13})[r]);
  // Holding down moves one row a tick; past row 8 the list scrolls, up to entries 3-11.
  for (int i = 0; i < 8; ++i) Tick(Held(false, true));
  EXPECT_EQ(Magic().PRM4, 8);
  EXPECT_EQ(Magic().PRM5, 0);
  Tick(Held(false, true));
  EXPECT_EQ(Magic().PRM4, 8);
  EXPECT_EQ(Magic().PRM5, 1);
  EXPECT_EQ(LearnedSpellAt(Magic().PRM5), 2);
  for (int i = 0; i < 3; ++i) Tick(Held(false, true));
  EXPECT_EQ(Magic().PRM5, 3);
  EXPECT_EQ(Magic().PRM4, 8);
  // Up at row 0 scrolls back one entry.
  for (int i = 0; i < 9; ++i) Tick(Held(true, false));
  EXPECT_EQ(Magic().PRM4, 0);
  EXPECT_EQ(Magic().PRM5, 2);
  for (int i = 0; i < 9; ++i) Tick(Held(false, true));
  EXPECT_EQ(Magic().PRM5, 3);
  // Entry 3 + 8 = 11 is spell 17: the cast starts from roster slot 0, every menu closes and the
  // turn goes to the attack phase.
  Decide();
  EXPECT_EQ(IsMagicCastActive(), 1);
  EXPECT_EQ(MagicCast.spell, 17);
  EXPECT_EQ(GetDungeonPhase(), 9);
  EXPECT_EQ(IsMenuActive(), 0);
  EXPECT_EQ(Magic().active, 0u);
}

TEST_F(MagicMenuTest, ASpellThatCannotBeCastNowIsGreyAndRefused) {
  LoadSpells();
  Learn(0, {4, 9});
  PartyMember[0].stats.mp = 4;  // below the cost of 5
  OpenSettled(kMagicMenuWindow);
  EXPECT_TRUE(RowHas(0, kGrey));
  EXPECT_FALSE(RowHas(0, kWhite));
  Decide();
  EXPECT_EQ(IsMagicCastActive(), 0);
  EXPECT_EQ(GetMenuWindow(), kMagicMenuWindow);
  EXPECT_EQ(Magic().STATE, 1);
  // Enough MP: white, and the same row casts.
  PartyMember[0].stats.mp = 5;
  DrawMagicMenuList();
  EXPECT_TRUE(RowHas(0, kWhite));
  EXPECT_FALSE(RowHas(0, kGrey));
  Decide();
  EXPECT_EQ(MagicCast.spell, 4);
  EXPECT_EQ(PartyMember[0].stats.mp, 0);  // paid once, by the cast (a spell that needs no aim)
}

TEST_F(MagicMenuTest, InAFieldBattleTheBarredSpellIsGreyAndAnswersNothing) {
  LoadSpells();
  Learn(0, {36, 37});
  SetFieldBattle(1);
  OpenSettled(kMagicMenuWindow);
  EXPECT_EQ(LearnedSpellAt(1), 37);  // still listed
  EXPECT_TRUE(RowHas(1, kGrey));
  EXPECT_TRUE(RowHas(0, kWhite));
  Tick(Held(false, true));
  ASSERT_EQ(Magic().PRM4, 1);
  Decide();
  EXPECT_EQ(IsMagicCastActive(), 0);
  EXPECT_EQ(GetMenuWindow(), kMagicMenuWindow);
}

TEST_F(MagicMenuTest, SpellTwentyOneAsksForAMemberWhoIsDown) {
  LoadSpells();
  Learn(0, {5, 21});
  OpenSettled(kMagicMenuWindow);
  Tick(Held(false, true));
  Decide();
  ASSERT_EQ(Magic().STATE, kMagicMenuChoosingTarget);
  EXPECT_EQ(Magic().PRM1, 0);
  EXPECT_EQ(IsMagicCastActive(), 0);
  // Cancel returns to the list with the cursor where it was.
  Cancel();
  EXPECT_EQ(Magic().STATE, 1);
  EXPECT_EQ(Magic().PRM4, 1);
  Decide();
  ASSERT_EQ(Magic().STATE, kMagicMenuChoosingTarget);
  // Left from slot 0 wraps to 7, right back to 0 and on to 1.
  PadState left, right;
  left.left = 1;
  right.right = 1;
  Tick(left, left);
  EXPECT_EQ(Magic().PRM1, 7);
  Tick(right, right);
  Tick(right, right);
  EXPECT_EQ(Magic().PRM1, 1);
  // Nobody is down: decide does nothing.
  Decide();
  EXPECT_EQ(Magic().STATE, kMagicMenuChoosingTarget);
  EXPECT_EQ(IsMagicCastActive(), 0);
  PartyMember[1].action = kActionDown;
  Decide();
  EXPECT_EQ(IsMagicCastActive(), 1);
  EXPECT_EQ(MagicCast.spell, kReviveSpell);
  EXPECT_EQ(GetMagicMenuTarget(), 1);
  EXPECT_EQ(GetDungeonPhase(), 9);
  EXPECT_EQ(IsMenuActive(), 0);
}

TEST_F(MagicMenuTest, CancelClosesInNineTicksAndTheAbilityCrossIsCurrentAgain) {
  LoadSpells();
  Learn(0, {1});
  OpenSettled(kMagicMenuWindow);
  ASSERT_EQ(MenuWindowStack.top, 2);
  Cancel();
  // The top drops at once, the menu stays current through its close, the crosses are back.
  EXPECT_EQ(MenuWindowStack.top, 1);
  EXPECT_EQ(GetMenuWindow(), kMagicMenuWindow);
  EXPECT_EQ(MenuWindowStack.closing, kMagicMenuWindow);
  EXPECT_EQ(MenuWindow[kAbilityCrossWindow].active, 1u);
  EXPECT_EQ(GetMenuBackdropMode(), 0);  // released by the draw of the first closing tick
  Ticks(7);
  EXPECT_EQ(GetMenuWindow(), kMagicMenuWindow);
  Tick();
  EXPECT_EQ(GetMenuWindow(), kAbilityCrossWindow);
  EXPECT_EQ(MenuWindowStack.closing, -1);
  EXPECT_EQ(Magic().settled, 0u);
  EXPECT_EQ(MenuWindow[kAbilityCrossWindow].settled, 1u);
  EXPECT_EQ(MenuWindow[kAbilityCrossWindow].PRM1, 32);
}

// The menu closes from fully open also after the target choice used its counter as the cursor,
// so the frozen backdrop is released.
TEST_F(MagicMenuTest, CancellingAfterTheTargetChoiceStillReleasesTheBackdrop) {
  LoadSpells();
  Learn(0, {21});
  OpenSettled(kMagicMenuWindow);
  Decide();
  ASSERT_EQ(Magic().STATE, kMagicMenuChoosingTarget);
  Cancel();
  ASSERT_EQ(Magic().PRM1, 0);
  Cancel();
  EXPECT_EQ(GetMenuBackdropMode(), 0);
  Ticks(8);
  EXPECT_EQ(GetMenuWindow(), kAbilityCrossWindow);
}

class TechniqueMenuTest : public MagicMenuTest {
 protected:
  void SetUp() override {
    MagicMenuTest::SetUp();
    // Item 1 is a sword, weapon kind 7: bit 0 of a technique's weapon mask.
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(BuildItemFile("item 1 短劍\nkind 7\n", &file, &error)) << error;
    ASSERT_TRUE(ParseItemTable(file));
    PartyMember[0].equipment[kEquipWeapon] = 1;
    for (int32_t t : {5, 9, 40}) {
      TechniqueDataRecord& r = TechniqueData[static_cast<size_t>(t)];
      r.mp_cost = 4;
      r.weapon_kinds = 1;
      r.effect_type = 1;  // on the user itself: it runs and pays at once
      TechLearnTable[0][static_cast<size_t>(t)].flags = kLearned | 1;
    }
    TechniqueData[9].weapon_kinds = 2;  // for kind 8 only
  }
  const MenuWindowRecord& Tech() const { return MenuWindow[kTechniqueMenuWindow]; }
};

TEST_F(TechniqueMenuTest, TheListStartsTheChosenTechniqueAndRefusesAnUnusableOne) {
  OpenSettled(kTechniqueMenuWindow);
  EXPECT_EQ(Tech().PRM3, 3);
  EXPECT_EQ(LearnedTechniqueAt(0), 5);
  EXPECT_EQ(LearnedTechniqueAt(1), 9);
  EXPECT_EQ(LearnedTechniqueAt(2), 40);
  EXPECT_TRUE(RowHas(0, kWhite));
  EXPECT_TRUE(RowHas(1, kGrey));  // not for a sword
  // The cursor stops at the last entry.
  for (int i = 0; i < 4; ++i) Tick(Held(false, true));
  EXPECT_EQ(Tech().PRM4, 2);
  Tick(Held(true, false));
  Decide();
  EXPECT_EQ(GetTechniquePhase(), 0);
  EXPECT_EQ(GetMenuWindow(), kTechniqueMenuWindow);
  Tick(Held(false, true));
  Decide();
  EXPECT_EQ(IsMenuActive(), 0);
  EXPECT_EQ(GetTechniquePhase(), 13);
  EXPECT_EQ(GetTechniqueId(), 40);
  EXPECT_EQ(PartyMember[0].stats.mp, 36);
  EXPECT_EQ(GetDungeonPhase(), 9);
}

// A name and a description that fill their fields to the last byte, without a closing zero, are
// drawn from the record's own bytes and no further.
TEST_F(TechniqueMenuTest, TextsThatFillTheirFieldsAreReadNoFurther) {
  TechniqueDataRecord& t = TechniqueData[5];
  const std::string glyph = "\xA4\x40";  // one Big5 character
  for (size_t k = 0; k + 1 < t.name.size(); k += 2) std::memcpy(&t.name[k], glyph.data(), 2);
  t.name.back() = 'x';
  for (size_t k = 0; k < t.description.size(); k += 2)
    std::memcpy(&t.description[k], glyph.data(), 2);
  OpenSettled(kTechniqueMenuWindow);
  EXPECT_TRUE(RowHas(0, kWhite));
  // 164 bytes are 82 characters: lines of 24 at y 12, 32, 52 and 72 (the last of 10).
  auto line_drawn = [](int32_t y) {
    for (int32_t x = 24; x < 520; ++x)
      if (MenuDetailCanvas[static_cast<size_t>((y + 4) * kMenuDetailWidth + x)] != MenuKeyColor())
        return true;
    return false;
  };
  for (int32_t line = 0; line < 4; ++line) EXPECT_TRUE(line_drawn(12 + 20 * line)) << line;
  EXPECT_FALSE(line_drawn(12 + 20 * 4));
}

TEST_F(TechniqueMenuTest, CancelHandsTheAbilityCrossBack) {
  OpenSettled(kTechniqueMenuWindow);
  Cancel();
  EXPECT_EQ(MenuWindowStack.closing, kTechniqueMenuWindow);
  Ticks(8);
  EXPECT_EQ(GetMenuWindow(), kAbilityCrossWindow);
}

// The list at (64, 72) and the detail panel at (48, 320) over the frozen, dimmed field, with
// the cursor on row 2 and the list scrolled by one.
TEST_F(MagicMenuTest, TheFrameShowsTheListAndTheDetailOfTheChosenSpell) {
  LoadSpells();
  Learn(0, {0, 2, 3, 5, 7, 8, 10, 11, 13, 14, 16, 17});
  OpenSettled(kMagicMenuWindow);
  for (int i = 0; i < 9; ++i) Tick(Held(false, true));  // row 8, scrolled by one
  for (int i = 0; i < 6; ++i) Tick(Held(true, false));  // row 2
  ASSERT_EQ(Magic().PRM4, 2);
  ASSERT_EQ(Magic().PRM5, 1);
  MenuFrameCounter = 0;
  Tick();
  // The frames' corner tiles: row 1 of the panel picture's corner cell is its light frame
  // colour (230, 230, 250), through the brightness palette, which works at 5 bits a channel
  // (green 230 >> 3 = 28, doubled).
  const uint16_t frame_colour = (28 << 11) | (56 << 5) | 31;
  EXPECT_EQ(Px(64 + 4, 72 + 1), frame_colour);
  EXPECT_EQ(Px(48 + 4, 320 + 1), frame_colour);
  EXPECT_EQ(Px(64 + 239 - 4, 72 + 239 - 1), frame_colour);
  // The magic header at (48, 9) of the list: its fill (50, 80, 210) inside its white edge.
  EXPECT_EQ(Px(64 + 49, 72 + 10), Rgb565(50, 80, 210));
  // Scrolled: the up arrow at (152, 304) lit; 12 > 1 + 9: the down arrow at (184, 304) lit.
  EXPECT_EQ(Px(152 + 16, 304 + 13), Rgb565(250, 230, 60));
  EXPECT_EQ(Px(184 + 16, 304 + 2), Rgb565(250, 230, 60));
  // The highlight around (72, 101 + 22 x 2) 224x22: its first square takes hue step
  // 1 x 244 / 50 = 4 of the 244 squares, colour step 4 x 192 / 244 = 3.
  EXPECT_EQ(Px(72, 145), HueToColour(3));
  // Under the keyed list the field is blended with the blue-to-white gradient: bluish at the
  // top.
  const uint16_t top = Px(64 + 120, 72 + 9);
  EXPECT_GT(top & 31, (top >> 11) & 31);
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "magic_menu_detail"));
}

}  // namespace
