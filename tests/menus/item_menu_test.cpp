// The item menu and item use: the command bar, the list and its pages, sorting, discarding,
// the two dungeon items, who may take an item, and every kind of effect.
#include "menus/item_menu.h"

#include <gtest/gtest.h>

#include "dungeon/dungeon_state.h"
#include "menus/item_use.h"
#include "tests/menus/item_menu_fixture.h"

namespace {

using menu_testing::MenuScreenTest;

// Items 1-17 carry the fixed checks of their ids; 20 on are free of them.
constexpr const char* kItems = R"(
item 1 草藥
  kind 1
  effects 1
  attack 30
  equip 0xFF
  description 恢復少許體力的草藥。
item 5 星露
  kind 1
  effects 2
  defence 12
  equip 0xFF
item 7 解毒草
  kind 1
  effects 16
  equip 0xFF
item 8 活血丹
  kind 1
  effects 32
  equip 0xFF
item 15 還魂香
  kind 1
  effects 4096
  equip 0xFF
item 16 清心鈴
  kind 1
  effects 4080
  equip 0xFF
item 17 萬靈藥
  kind 1
  effects 8179
  attack 40
  defence 20
  equip 0xFF
item 18 召喚笛
  kind 1
  equip 0xFF
item 19 歸途石
  kind 1
  equip 0xFF
item 20 團圓飯
  kind 1
  effects 4
  attack 20
  equip 0xFF
item 26 營火之薪
  kind 1
  effects 12
  attack 10
  defence 10
  equip 0xFF
item 27 生命果
  kind 2
  hp_rise 1
  equip 0xFF
item 21 力量果
  kind 2
  attack2 5
  equip 0xFF
item 22 小力量果
  kind 2
  attack2 1
  equip 0xFF
item 23 火球之書
  kind 3
  spell 3
  equip 0xFF
item 24 連斬之卷
  kind 4
  technique 5
  equip 0xFF
item 25 只給一號
  kind 1
  effects 1
  attack 10
  equip 0x02
item 30 短劍
  kind 6
  equip 0xFF
item 31 傳家寶
  kind 19
  discard 2
  equip 0xFF
)";

class ItemMenuTest : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    LoadItems(kItems);
  }
  // Uses the item at a page position on roster slot `slot` (the target moved with right).
  void UseOn(int32_t position, int32_t slot) {
    PickPosition(position);
    ASSERT_EQ(Items().STATE, kItemMenuTarget);
    Tick();  // the target row is set up
    for (int i = 0; i < slot; ++i) Press(&PadState::right);
    Decide();
  }
  // Ticks until the effect has ended; the ticks it took.
  int RunEffect() {
    int n = 0;
    while (Items().STATE == kItemMenuEffect && n < 400) {
      Tick();
      ++n;
    }
    return n;
  }
};

TEST_F(ItemMenuTest, OpensOnTheNinthTickAndCancelClosesAfterSixteen) {
  AddItemToBag(0, 1, 3, 0);
  SetMenuBackdropMode(1);
  DrawMenuWindows(frame_.get());
  OpenMenuWindow(kItemMenuWindow);
  Ticks(8);
  EXPECT_EQ(Items().settled, 0u);
  EXPECT_EQ(MenuWindowStack.opening, kItemMenuWindow);
  Tick();
  EXPECT_EQ(Items().settled, 1u);
  EXPECT_EQ(Items().PRM3, 448);
  EXPECT_EQ(MenuWindowStack.opening, -1);
  Cancel();
  EXPECT_EQ(Items().STATE, kItemMenuCancelled);
  EXPECT_EQ(GetMenuWindow(), -1);
  EXPECT_EQ(MenuWindowStack.closing, kItemMenuWindow);
  // Sixteen ticks of fading, the cancel's own the first.
  Ticks(14);
  EXPECT_EQ(MenuWindowStack.closing, kItemMenuWindow);
  Tick();
  EXPECT_EQ(MenuWindowStack.closing, -1);
  EXPECT_EQ(IsMenuActive(), 0);
  EXPECT_TRUE(fg_buf[0].empty());
}

TEST_F(ItemMenuTest, AHealingItemRecoversFiveATickToItsAmountAndIsTakenFromTheBag) {
  AddMember(0, 0, 50, 100, 0, 0);
  AddItemToBag(0, 1, 3, 0);
  OpenItemMenu();
  Choose(kItemMenuUse);
  UseOn(0, 0);
  // The decide's own tick is the first of the effect: 30 in steps of 5 is six ticks.
  EXPECT_EQ(Items().STATE, kItemMenuEffect);
  EXPECT_EQ(Bag(), (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(Member(0).stats.hp, 55);
  for (int hp : {60, 65, 70, 75, 80}) {
    Tick();
    EXPECT_EQ(Member(0).stats.hp, hp);
  }
  EXPECT_EQ(ItemUseState.pending, 0u);
  // Nine counting ticks after the last bit, the first on the tick it cleared.
  Ticks(7);
  EXPECT_EQ(Items().STATE, kItemMenuEffect);
  Tick();
  EXPECT_EQ(Items().STATE, kItemMenuResult);
  EXPECT_EQ(Member(0).stats.hp, 80);
  // The result stays 33 ticks, then the list is back at the picked entry.
  Ticks(32);
  EXPECT_EQ(Items().STATE, kItemMenuResult);
  Tick();
  EXPECT_EQ(Items().STATE, kItemMenuList);
  EXPECT_EQ(Items().PRM1, 0);
}

TEST_F(ItemMenuTest, RecoveryStopsAtTheMaximumAndDecideSpeedsItUp) {
  struct Case {
    int hp, max_hp;
    bool speed_up;
    std::vector<int> expected;  // HP after each tick of the effect
  };
  const Case cases[] = {
      {90, 100, false, {95, 100}},  // the maximum comes before the amount
      {0, 200, true, {5, 25, 30}},  // 20 a tick once decided, cut at the amount of 30
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    ClearPartyBag();
    AddMember(0, 0, c.hp, c.max_hp, 0, 0);
    AddItemToBag(0, 1, 1, 0);
    OpenItemMenu();
    Choose(kItemMenuUse);
    UseOn(0, 0);
    std::vector<int> seen{Member(0).stats.hp};
    for (size_t i = 1; i < c.expected.size(); ++i) {
      if (c.speed_up && i == 1)
        Decide();
      else
        Tick();
      seen.push_back(Member(0).stats.hp);
    }
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(ItemUseState.pending, 0u);
    CloseAllMenuWindows();
  }
}

TEST_F(ItemMenuTest, APartyRecoveryGivesEveryMemberTheSameAmountInLockstep) {
  AddMember(0, 0, 50, 100, 0, 0);
  AddMember(1, 3, 95, 100, 0, 0);   // at the maximum after one tick, still counting
  AddMember(2, 5, 100, 100, 0, 0);  // already full
  AddItemToBag(0, 20, 1, 0);
  OpenItemMenu();
  Choose(kItemMenuUse);
  UseOn(0, 0);
  EXPECT_EQ(Member(0).stats.hp, 55);
  EXPECT_EQ(Member(3).stats.hp, 100);
  Ticks(3);
  // 20 in four steps of 5; the last roster slot (full from the start) is done on the fourth.
  EXPECT_EQ(Member(0).stats.hp, 70);
  EXPECT_EQ(Member(3).stats.hp, 100);
  EXPECT_EQ(Member(5).stats.hp, 100);
  EXPECT_EQ(ItemUseState.pending, 0u);
  RunEffect();
  EXPECT_EQ(Member(0).stats.hp, 70);
}

TEST_F(ItemMenuTest, APartyHpAndSpItemRunsBothBitsAndAMaxHpRiseRaisesTheBase) {
  AddMember(0, 0, 50, 100, 10, 50);
  AddMember(4, 6, 95, 100, 48, 50);
  AddItemToBag(0, 26, 1, 0);
  AddItemToBag(0, 27, 1, 0);
  OpenItemMenu();
  Choose(kItemMenuUse);
  UseOn(0, 0);  // the whole party: 10 HP and 10 SP each, in steps of 5
  Tick();
  EXPECT_EQ(Member(0).stats.hp, 60);
  EXPECT_EQ(Member(0).stats.mp, 20);
  EXPECT_EQ(Member(6).stats.hp, 100);
  EXPECT_EQ(Member(6).stats.mp, 50);
  EXPECT_EQ(ItemUseState.pending, 0u);
  RunEffect();
  EXPECT_EQ(Member(0).stats.hp, 60);
  EXPECT_EQ(Member(0).stats.mp, 20);
  Ticks(33);
  // The bag is now the max-HP fruit alone: a greatest rise of 1 always gives 1, to the base.
  UseOn(0, 0);
  RunEffect();
  EXPECT_EQ(Member(0).stats.max_hp_base, 101);
  EXPECT_EQ(Items().PRM3, 0);  // the stat's index: maximum HP
}

TEST_F(ItemMenuTest, CuresRevivalAndTheFullCureTouchOnlyTheTarget) {
  // Item 8 cures condition 201 (paralysis) and item 15 revives; item 17 cures everything and
  // keeps the HP it restored.
  AddMember(0, 0, 10, 100, 5, 50);
  AddMember(1, 1, 0, 80, 0, 40);
  SetUnitCondition(kSideMember, 0, kCondParalysis, 1, 0);
  SetUnitCondition(kSideMember, 0, kCondPoison, 1, 0);
  SetUnitCondition(kSideMember, 1, kCondUnconscious, 1, 0);
  Member(1).action = kActionRemoved;
  AddItemToBag(0, 8, 1, 0);
  AddItemToBag(0, 15, 1, 0);
  AddItemToBag(0, 17, 1, 0);
  OpenItemMenu();
  Choose(kItemMenuUse);
  UseOn(0, 0);  // item 8 on member 0
  RunEffect();
  EXPECT_EQ(GetUnitCondition(kSideMember, 0, kCondParalysis), 0);
  EXPECT_NE(GetUnitCondition(kSideMember, 0, kCondPoison), 0);
  Ticks(33);
  // The bag is now 15, 17: revive member 1 (slot 1).
  UseOn(0, 1);
  RunEffect();
  EXPECT_EQ(Member(1).stats.hp, 1);
  EXPECT_EQ(Member(1).action, kActionIdle);
  EXPECT_EQ(GetUnitCondition(kSideMember, 1, kCondUnconscious), 0);
  Ticks(33);
  // Item 17 on member 0: HP +40, SP +20, every ailment gone, HP kept (not set to 1).
  // (Setting condition 208 takes the member out of the fight; this one still stands.)
  SetUnitCondition(kSideMember, 0, kCondUnconscious, 1, 0);
  Member(0).action = kActionIdle;
  UseOn(0, 0);
  RunEffect();
  EXPECT_EQ(Member(0).action, kActionIdle);
  EXPECT_EQ(Member(0).stats.hp, 50);
  EXPECT_EQ(Member(0).stats.mp, 25);
  for (int c = kCondPoison; c <= kCondUnconscious; ++c)
    EXPECT_EQ(GetUnitCondition(kSideMember, 0, c), 0) << c;
  EXPECT_TRUE(Bag().empty());
}

TEST_F(ItemMenuTest, WhoMayTakeAnItem) {
  AddMember(0, 0, 100, 100, 10, 50);  // full HP, SP short
  AddMember(1, 1, 40, 100, 50, 50);   // HP short, poisoned
  AddMember(2, 2, 40, 100, 50, 50);   // HP short but out of the fight
  AddMember(3, 3, 0, 100, 0, 50);     // unconscious and out of the fight
  SetUnitCondition(kSideMember, 1, kCondPoison, 1, 0);
  Member(2).action = kActionRemoved;
  Member(3).action = kActionRemoved;
  SetUnitCondition(kSideMember, 3, kCondUnconscious, 1, 0);
  MagicLearnTable[0][2].flags = 1;          // may learn spell row 2
  MagicLearnTable[1][2].flags = 1 | kLearned;  // knows it already
  TechLearnTable[1][5].flags = 2;
  struct Case {
    int item;
    std::array<int, 5> may;  // roster slots 0-3, and the empty slot 4
  };
  const Case cases[] = {
      {1, {0, 1, 0, 0, 0}},   // HP not full and in the fight
      {5, {1, 0, 0, 0, 0}},   // SP not full
      {7, {0, 1, 0, 0, 0}},   // poisoned
      {15, {0, 0, 0, 1, 0}},  // unconscious, whatever the action state
      {16, {0, 1, 0, 0, 0}},  // any ailment
      {17, {1, 1, 0, 0, 0}},  // HP or SP short or an ailment
      {20, {1, 1, 1, 1, 0}},  // no check of its own
      {23, {1, 0, 0, 0, 0}},  // a learnable spell not yet known
      {24, {0, 1, 0, 0, 0}},
      {25, {0, 1, 0, 0, 0}},  // only member 1 by the mask
  };
  for (const Case& c : cases)
    for (int s = 0; s < 5; ++s)
      EXPECT_EQ(CanMemberUseItem(s, c.item), c.may[static_cast<size_t>(s)])
          << "item " << c.item << " slot " << s;
}

TEST_F(ItemMenuTest, AnItemTheTargetCannotTakeIsRefusedAndKept) {
  AddMember(0, 0, 100, 100, 0, 0);
  AddItemToBag(0, 1, 2, 0);
  OpenItemMenu();
  Choose(kItemMenuUse);
  UseOn(0, 0);
  EXPECT_EQ(Items().STATE, kItemMenuTarget);
  EXPECT_EQ(Bag(), (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(ItemUseState.usable[0], 0);
  Cancel();
  EXPECT_EQ(Items().STATE, kItemMenuList);
  EXPECT_EQ(Bag(), (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST_F(ItemMenuTest, AStatRiseClimbsForFourTicksAStepAndRaisesTheBase) {
  AddMember(0, 0, 10, 100, 0, 0);
  Member(0).stats.str = 40;
  AddItemToBag(0, 22, 1, 0);  // a greatest rise of 1: always 1
  OpenItemMenu();
  Choose(kItemMenuUse);
  PickPosition(0);
  Tick();
  EXPECT_EQ(Items().PRM2, 1);
  Decide();
  // 4 x 1 + 12 ticks, the decide's tick the first.
  Ticks(14);
  EXPECT_EQ(Items().STATE, kItemMenuEffect);
  EXPECT_EQ(Member(0).stats.str, 40);
  Tick();
  EXPECT_EQ(Items().STATE, kItemMenuResult);
  EXPECT_EQ(Member(0).stats.str, 41);
  EXPECT_EQ(Items().PRM3, 2);  // the stat's index, for the message

  // A greatest rise of 5 draws 1 to 5 from the seeded generator.
  AddItemToBag(0, 21, 1, 0);
  Ticks(33);
  GameSrand(1234);
  const int gain = GameRand() % 5 + 1;
  GameSrand(1234);
  UseOn(0, 0);
  EXPECT_EQ(ItemUseState.stat_gain, gain);
  RunEffect();
  EXPECT_EQ(Member(0).stats.str, 41 + gain);
}

TEST_F(ItemMenuTest, LearningASpellOrATechniqueTakesTenTicksAndRaisesSpirit) {
  AddMember(0, 0, 10, 100, 0, 0);
  MagicLearnTable[0][2].flags = 1;
  TechLearnTable[0][5].flags = 1;
  AddItemToBag(0, 23, 1, 0);
  AddItemToBag(0, 24, 1, 0);
  OpenItemMenu();
  Choose(kItemMenuUse);
  UseOn(0, 0);
  Ticks(8);
  EXPECT_EQ(Items().STATE, kItemMenuEffect);
  Tick();
  EXPECT_EQ(Items().STATE, kItemMenuResult);
  EXPECT_NE(MagicLearnTable[0][2].flags & kLearned, 0);
  Tick();  // the result message is composed: spirit + 4, once
  Ticks(3);
  EXPECT_EQ(Member(0).stats.spirit, 4);
  Ticks(29);
  ASSERT_EQ(Items().STATE, kItemMenuList);
  UseOn(0, 0);  // the technique scroll, now first in the bag
  Ticks(9);
  EXPECT_NE(TechLearnTable[0][5].flags & kLearned, 0);
  Ticks(2);
  EXPECT_EQ(Member(0).stats.spirit, 8);
}

TEST_F(ItemMenuTest, SortingOrdersTheBagByIdAndReturnsToTheCommandBar) {
  for (auto [id, n] : {std::pair{30, 1}, {5, 2}, {21, 3}, {1, 4}}) AddItemToBag(0, id, n, 0);
  OpenItemMenu();
  Choose(kItemMenuSort);
  EXPECT_EQ(Bag(), (std::vector<std::pair<int, int>>{{1, 4}, {5, 2}, {21, 3}, {30, 1}}));
  EXPECT_EQ(Items().STATE, kItemMenuCommands);
  EXPECT_EQ(Items().PRM1, 0);
  // Already in order: nothing changes, and the menu is back on the command bar again.
  Choose(kItemMenuSort);
  EXPECT_EQ(Bag(), (std::vector<std::pair<int, int>>{{1, 4}, {5, 2}, {21, 3}, {30, 1}}));
  EXPECT_EQ(Items().STATE, kItemMenuCommands);
}

TEST_F(ItemMenuTest, DiscardingTakesOneUnitAndTheLastOfAStackLeavesItsSlot) {
  AddItemToBag(0, 30, 1, 0);
  AddItemToBag(0, 5, 2, 0);
  AddItemToBag(0, 31, 1, 0);
  OpenItemMenu();
  Choose(kItemMenuDiscard);
  // The list cursor starts on position 1 in discard mode.
  EXPECT_EQ(Items().PRM1, 1);
  Decide();  // one of the two item 5
  EXPECT_EQ(Items().STATE, kItemMenuList);
  EXPECT_EQ(Bag(), (std::vector<std::pair<int, int>>{{30, 1}, {5, 1}, {31, 1}}));
  Press(&PadState::left);
  Decide();  // the only item 30: its slot goes, the cursor now stands on item 5
  EXPECT_EQ(Bag(), (std::vector<std::pair<int, int>>{{5, 1}, {31, 1}}));
  EXPECT_EQ(Items().PRM1, 0);
  Tick();
  EXPECT_EQ(ItemPageIds[0], 5);
  // An heirloom (discard flag 2) is refused.
  Press(&PadState::right);
  Decide();
  Tick();
  EXPECT_EQ(Bag(), (std::vector<std::pair<int, int>>{{5, 1}, {31, 1}}));
}

TEST_F(ItemMenuTest, TheDungeonItemsAskFirstAndAreRefusedElsewhere) {
  AddMember(0, 0, 10, 100, 0, 0);
  AddItemToBag(0, 19, 2, 0);
  OpenItemMenu();
  Choose(kItemMenuUse);
  PickPosition(0);  // on a field map
  EXPECT_EQ(Items().STATE, kItemMenuList);
  SetGameState(kStateDungeon);
  Decide();
  EXPECT_EQ(Items().STATE, kItemMenuPrompt);
  EXPECT_EQ(Items().PRM1, 0);
  Press(&PadState::right);  // "no"
  Decide();
  EXPECT_EQ(Items().STATE, kItemMenuList);
  EXPECT_EQ(Bag(), (std::vector<std::pair<int, int>>{{19, 2}}));
  Decide();
  Decide();  // "yes": the way up, out of every menu
  EXPECT_EQ(GetDungeonPhase(), 24);
  EXPECT_EQ(GetMenuWindow(), -1);
  EXPECT_EQ(Bag(), (std::vector<std::pair<int, int>>{{19, 1}}));
}

TEST_F(ItemMenuTest, TheListMovesInTwoColumnsWithRepeatAndScrollsByRows) {
  // 29 used slots (one id may fill several slots, as a full stack leaves the next one).
  PartyBag.used = 29;
  for (uint32_t i = 0; i < 29; ++i) PartyBag.slots[i] = {0, i % 2 ? 1u : 5u, i % 9 + 1};
  OpenItemMenu();
  Choose(kItemMenuUse);
  // Right held: a move on the press, again six ticks later, then every other tick.
  PadState held;
  held.right = 1;
  Tick(held, held);
  EXPECT_EQ(Items().PRM1, 1);
  for (int t = 1; t <= 8; ++t) {
    Tick(held, {});
    const int expected = t < 6 ? 1 : (t < 8 ? 2 : 3);
    EXPECT_EQ(Items().PRM1, expected) << t;
  }
  Tick();
  // Down to the bottom row of the page, then once more: the page scrolls one row on and the
  // cursor keeps its column.
  for (int i = 0; i < 10; ++i) Press(&PadState::down);
  EXPECT_EQ(Items().PRM1, 23);
  EXPECT_EQ(Items().PRM4, 0);
  Press(&PadState::down);
  EXPECT_EQ(Items().PRM4, 1);
  EXPECT_EQ(Items().PRM1, 23);
  EXPECT_EQ(ItemMenuState.saved_row, 1);
  Tick();
  EXPECT_EQ(ItemPageIds[23], PartyBag.slots[25].item);
  // The last row that can come up: 2 x row + 23 + 2 may not pass the 29 slots.
  for (int i = 0; i < 4; ++i) Press(&PadState::down);
  EXPECT_EQ(Items().PRM4, 3);
  // Position 23 is now slot 29, past the bag's last item: decide does nothing.
  Decide();
  EXPECT_EQ(Items().STATE, kItemMenuList);
  // Up at the top row scrolls back and keeps the column.
  for (int i = 0; i < 11; ++i) Press(&PadState::up);
  EXPECT_EQ(Items().PRM1, 1);
  EXPECT_EQ(Items().PRM4, 3);
  Press(&PadState::up);
  EXPECT_EQ(Items().PRM4, 2);
  EXPECT_EQ(Items().PRM1, 1);
}

}  // namespace
