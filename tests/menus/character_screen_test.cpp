// The character screen: the tabs and their strip, the member switch, the status tab's rules,
// the spell and technique lists and the equipment tab's exchanges with the bag.
#include <gtest/gtest.h>

#include "menus/character_page.h"
#include "menus/character_tabs.h"
#include "menus/equipment_tab.h"
#include "menus/party_overview.h"
#include "menus/spell_tabs.h"
#include "menus/status_tab.h"
#include "party/roster.h"
#include "tests/menus/item_menu_fixture.h"

namespace {

using menu_testing::MenuScreenTest;

constexpr const char* kGear = R"(
item 30 短劍
  kind 6
  attack 10
  equip 0xFF
  description 輕巧的短劍。
item 31 騎士長劍
  kind 6
  attack 25
  equip 0xFF
item 32 只給一號的劍
  kind 6
  equip 0x02
item 40 布衣
  kind 19
  defence 5
  equip 0xFF
item 44 護符
  kind 21
  equip 0xFF
item 50 草藥
  kind 1
  equip 0xFF
)";

class CharacterScreenTest : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    LoadItems(kGear);
    CharacterScreenMode = kCharacterScreenNever;
    TabStripOffset = 0;
    CharacterTabIndex = 0;
    PartyCommand = PartyCommandRecord{};
    EquipCandidates = {};
    EquipListCount = 0;
  }
  // From the party overview into the status tab of the member under its cursor.
  void OpenScreen() {
    SetMenuBackdropMode(1);
    DrawMenuWindows(frame_.get());
    OpenMenuWindow(kPartyOverviewWindow);
    Ticks(14);
    ASSERT_EQ(MenuWindow[kPartyOverviewWindow].settled, 1u);
    Decide();
    ASSERT_EQ(GetMenuWindow(), kStatusTabWindow);
    WaitSettled(kStatusTabWindow);
  }
  void WaitSettled(int32_t window) {
    for (int i = 0; i < 60 && !(MenuWindow[static_cast<size_t>(window)].settled &&
                                 MenuWindowStack.opening == -1 && MenuWindowStack.closing == -1);
         ++i)
      Tick();
    ASSERT_EQ(GetMenuWindow(), window);
    ASSERT_EQ(MenuWindow[static_cast<size_t>(window)].settled, 1u);
  }
  // A bag of 512 used slots: the given ones first, then filler stacks of item 50.
  static void FillBag(std::vector<std::pair<uint32_t, uint32_t>> first) {
    ClearPartyBag();
    PartyBag.used = kBagSlotCount;
    for (uint32_t i = 0; i < kBagSlotCount; ++i)
      PartyBag.slots[i] = i < first.size() ? BagSlot{0, first[i].first, first[i].second}
                                           : BagSlot{0, 50, 1};
  }
};

TEST_F(CharacterScreenTest, WithAFullBagTheItemComingOffIsNeverLost) {
  AddMember(0, 3, 50, 100, 20, 40);
  Member(3).equipment[kEquipWeapon] = 30;
  struct Case {
    std::vector<std::pair<uint32_t, uint32_t>> first;  // the bag's first slots
    int32_t candidate;
    int32_t done;
    int32_t weapon_after;
  };
  const Case cases[] = {
      {{{31, 2}}, 31, 0, 30},            // a second sword from a stack of 2: no slot frees up
      {{{31, 2}}, 0, 0, 30},             // taking the sword off: nowhere to put it
      {{{31, 2}, {30, 99}}, 0, 0, 30},   // its own stack is full at 99
      {{{31, 1}}, 31, 1, 31},            // the last of a stack: its slot takes the old sword
      {{{31, 2}, {30, 98}}, 0, 1, 0},    // onto its own stack, which has room
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.candidate << " done " << c.done);
    Member(3).equipment[kEquipWeapon] = 30;
    FillBag(c.first);
    const ItemBag before = PartyBag;
    EXPECT_EQ(EquipCandidate(3, 0, c.candidate), c.done);
    EXPECT_EQ(Member(3).equipment[kEquipWeapon], c.weapon_after);
    if (!c.done) {
      EXPECT_EQ(PartyBag.used, before.used);
      for (uint32_t i = 0; i < kBagSlotCount; ++i) {
        EXPECT_EQ(PartyBag.slots[i].item, before.slots[i].item) << i;
        EXPECT_EQ(PartyBag.slots[i].count, before.slots[i].count) << i;
      }
    }
  }
  // Every sword is somewhere: worn or in the bag.
  EXPECT_EQ(CountItemInBag(0, 30) + (Member(3).equipment[kEquipWeapon] == 30 ? 1 : 0), 99);
}

TEST_F(CharacterScreenTest, EquippingAndRemovingExchangeWithTheBag) {
  AddMember(0, 0, 50, 100, 20, 40);
  AddItemToBag(0, 31, 1, 0);
  AddItemToBag(0, 40, 1, 0);
  EXPECT_EQ(EquipCandidate(0, 0, 31), 1);  // an empty hand takes the sword from the bag
  EXPECT_EQ(Member(0).equipment[kEquipWeapon], 31);
  EXPECT_EQ(CountItemInBag(0, 31), 0);
  EXPECT_EQ(EquipCandidate(0, 0, 0), 1);  // the remove entry gives it back
  EXPECT_EQ(Member(0).equipment[kEquipWeapon], 0);
  EXPECT_EQ(CountItemInBag(0, 31), 1);
  EXPECT_EQ(EquipCandidate(0, 0, 0), 1);  // removing from an empty hand moves nothing
  EXPECT_EQ(GetBagUsedSlots(0), 2);
  EXPECT_EQ(EquipCandidate(0, 3, 5), 1);  // the quick-cast slot: no item changes hands
  EXPECT_EQ(Member(0).equipment[kEquipSpell], 5);
  EXPECT_EQ(GetBagUsedSlots(0), 2);
  EXPECT_EQ(EquipCandidate(0, 1, 44), 0);  // not in the bag: refused
  EXPECT_EQ(Member(0).equipment[kEquipArmour], 0);
}

TEST_F(CharacterScreenTest, TheListHoldsFittingItemsThenTheRemoveEntryWithAFullCount) {
  AddMember(0, 0, 50, 100, 20, 40);
  // 300 slots of swords (one id fills many slots once a stack is full), a sword for member 1
  // only, armour and a herb.
  PartyBag.used = 303;
  for (uint32_t i = 0; i < 300; ++i) PartyBag.slots[i] = {0, 31, 99};
  PartyBag.slots[300] = {0, 32, 1};
  PartyBag.slots[301] = {0, 40, 1};
  PartyBag.slots[302] = {0, 50, 1};
  OpenScreen();
  Press(&PadState::right);
  WaitSettled(kEquipTabWindow);
  Decide();  // the weapon slot
  EXPECT_EQ(MenuWindow[kEquipTabWindow].STATE, kEquipChoosingEntry);
  EXPECT_EQ(EquipListCount, 301);  // 300 swords and the remove entry, not that count's low byte
  for (int r = 0; r < kEquipListRows; ++r) EXPECT_EQ(EquipCandidates[static_cast<size_t>(r)], 31) << r;
  // Held down, the cursor runs to row 11 and then scrolls a row a tick, up to the last page.
  PadState held;
  held.down = 1;
  for (int i = 0; i < 11; ++i) Tick(held, {});
  EXPECT_EQ(MenuWindow[kEquipTabWindow].PRM4, 11);
  EXPECT_EQ(MenuWindow[kEquipTabWindow].PRM2, 0);
  for (int i = 0; i < 400; ++i) Tick(held, {});
  EXPECT_EQ(MenuWindow[kEquipTabWindow].PRM2, 301 - 12);
  Tick();
  EXPECT_EQ(EquipCandidates[11], 0);  // the remove entry, last; member 1's sword is not listed
  EXPECT_EQ(EquipCandidates[10], 31);
}

TEST_F(CharacterScreenTest, ChoosingAnEntryEquipsItAndCancelLeavesTheSlot) {
  AddMember(0, 0, 50, 100, 20, 40);
  AddItemToBag(0, 30, 1, 0);
  AddItemToBag(0, 40, 1, 0);
  OpenScreen();
  Press(&PadState::right);
  WaitSettled(kEquipTabWindow);
  Press(&PadState::down);  // the armour slot
  Decide();
  EXPECT_EQ(EquipCandidates[0], 40);
  EXPECT_EQ(EquipCandidates[1], 0);
  Cancel();
  EXPECT_EQ(MenuWindow[kEquipTabWindow].STATE, kEquipChoosingSlot);
  EXPECT_EQ(Member(0).equipment[kEquipArmour], 0);
  Decide();
  Decide();  // the cloth
  EXPECT_EQ(Member(0).equipment[kEquipArmour], 40);
  EXPECT_EQ(CountItemInBag(0, 40), 0);
  EXPECT_EQ(MenuWindow[kEquipTabWindow].STATE, kEquipChoosingSlot);
}

TEST_F(CharacterScreenTest, TabsWrapAndTheMemberSwitchSkipsEmptyPlaces) {
  AddMember(0, 0, 50, 100, 20, 40);
  AddMember(3, 2, 50, 100, 20, 40);
  AddMember(6, 5, 50, 100, 20, 40);
  OpenScreen();
  EXPECT_EQ(CharacterScreenMode, kCharacterScreenShown);
  Press(&PadState::left);  // from the status tab round to the technique tab
  EXPECT_EQ(CharacterTabIndex, 3);
  WaitSettled(kTechniqueTabWindow);
  Press(&PadState::right);  // and back to the status tab
  EXPECT_EQ(CharacterTabIndex, 0);
  WaitSettled(kStatusTabWindow);
  // Next member: slot 3, then 6, then round to 0; previous from 0 goes to 6.
  for (int expected : {3, 6, 0}) {
    Button(8);
    EXPECT_EQ(MenuWindow[kStatusTabWindow].PRM1, expected);
    EXPECT_EQ(OverviewCursorSlot(), expected);
    EXPECT_EQ(MenuWindow[kStatusTabWindow].STATE, 2);
    Ticks(9);
    EXPECT_EQ(MenuWindow[kStatusTabWindow].STATE, 2);
    Tick();  // the eleventh tick of the cycle recomposes
    EXPECT_EQ(MenuWindow[kStatusTabWindow].STATE, 0);
  }
  Button(7);
  EXPECT_EQ(MenuWindow[kStatusTabWindow].PRM1, 6);
  // Cancel leaves the screen: the next opening starts on the status tab.
  Ticks(11);
  Cancel();
  EXPECT_EQ(CharacterScreenMode, kCharacterScreenLeaving);
  EXPECT_EQ(CharacterTabIndex, 0);
  WaitSettled(kPartyOverviewWindow);
  EXPECT_TRUE(fg_buf[1].empty());  // the page buffers went with the screen
}

TEST_F(CharacterScreenTest, SpiritFacesAndElementSegments) {
  const std::pair<int, int> faces[] = {{20, 0}, {21, 1}, {60, 1}, {61, 2}, {139, 2},
                                       {140, 3}, {179, 3}, {180, 4}, {200, 4}};
  for (auto [spirit, face] : faces) EXPECT_EQ(SpiritFace(spirit), face) << spirit;
  // 50.00 each: six segments of 24 pixels fill the 144-pixel bar.
  int32_t x = 0;
  for (int k = 0; k < 6; ++k) {
    const int32_t length = ElementSegmentLength(5000, x);
    EXPECT_EQ(length, 24);
    x += length;
  }
  EXPECT_EQ(x, 144);
  EXPECT_EQ(ElementSegmentLength(10000, 120), 24);  // 48 pixels asked, 24 left in the bar
  EXPECT_EQ(ElementSegmentLength(-3000, 0), 0);     // nothing drawn before the bar's start
  EXPECT_EQ(ElementSegmentLength(5000, 144), 0);
}

}  // namespace
