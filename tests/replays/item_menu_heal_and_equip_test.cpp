// The replays of tests/replays/item_menu_heal_and_equip*.txt on the demo data: the item menu
// heals a wounded member and the character screen's equipment tab puts a weapon into its hand,
// one from a saved bag or one bought in the demo town's weapon shop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/game_state.h"
#include "core/settings.h"
#include "engine/input.h"
#include "facilities/facility_framework.h"
#include "frontend/ending.h"
#include "frontend/frontend_stage.h"
#include "frontend/opening.h"
#include "frontend/save_files.h"
#include "frontend/title_screen.h"
#include "menus/menu_windows.h"
#include "party/gold.h"
#include "party/growth.h"
#include "party/items.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/headless.h"
#include "shell/frame_state.h"
#include "shell/program.h"
#include "tests/menus/item_menu_fixture.h"
#include "tests/support/harness.h"
#include "world/event_host.h"
#include "world/field_map_loader.h"
#include "world/field_state.h"
#include "world/game_variables.h"
#include "world/transfers.h"

namespace {

constexpr int32_t kHerb = 1, kSpear = 22;

class ItemReplayTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    UseDemoData();
  }
  void TearDown() override {
    menu_testing::MenuScreenTest::ResetScreenGlobals();
    HeadlessTest::TearDown();
  }
  // Saves slot 0: `member` at level 5 alone in the field party at (x, y) of `map`, facing up,
  // with 20 HP, no weapon, three herbs (and `weapon` if not 0) in the bag and `gold`.
  static void SaveWoundedMember(int32_t member, int32_t map, int16_t x, int16_t y, int32_t weapon,
                                int32_t gold) {
    InitPartyData();
    ResetNewGame();
    GameVariables[50] = 1;  // a game saved on the first map is past the elder's greeting
    AddPartyMember(member, 5);
    JoinFieldParty(FindRosterSlotOfMember(member));
    PartyMemberRecord& m = PartyMember[static_cast<size_t>(member)];
    m.x = x;
    m.y = y;
    m.direction = 4;
    m.stats.hp = 20;
    m.equipment[kEquipWeapon] = 0;
    ClearPartyBag();
    AddItemToBag(0, kHerb, 3, 0);
    if (weapon != 0) AddItemToBag(0, weapon, 1, 0);
    SetMoney(gold);
    CurrentMapNo = map;
    StartPlayClock(120000);
    ReadSaveSlotHeaders();
    ASSERT_EQ(SaveGame(0), 1);
    ClearPartyMembers();
    ClearPartyBag();
    SetMoney(0);
    TransferRequest = TransferRequestRecord{};
    CurrentMapNo = 0;
  }
};

TEST_F(ItemReplayTest, AHerbHealsTheLeaderAndTheSpearGoesIntoItsHand) {
  SaveWoundedMember(0, 63, 80, 64, kSpear, 0);  // on the demo's first map, a spear in the bag
  std::string error;
  ASSERT_TRUE(platform::ScheduleInputFile(
      std::filesystem::path(VOSTRIM_GOLDEN_DIR).parent_path() / "replays" /
          "item_menu_heal_and_equip.txt",
      &error))
      << error;
  int32_t hp_loaded = -1, hp_healed = -1, herbs_left = -1, max_hp = -1, weapon = -1, spears = -1;
  int32_t window_at_use = -2;
  platform::ScheduleShot(13500, [&] { hp_loaded = PartyMember[0].stats.hp; });
  platform::ScheduleShot(16300, [&] { window_at_use = GetMenuWindow(); });
  platform::ScheduleShot(18300, [&] {
    hp_healed = PartyMember[0].stats.hp;
    max_hp = GetMemberMaxHP(0);
    herbs_left = CountItemInBag(0, kHerb);
  });
  platform::ScheduleShot(26500, [&] {
    weapon = PartyMember[0].equipment[kEquipWeapon];
    spears = CountItemInBag(0, kSpear);
  });
  platform::ScheduleCloseAt(27000);
  EXPECT_EQ(GameMain(), 0);
  EXPECT_EQ(hp_loaded, 20);
  EXPECT_EQ(window_at_use, kItemMenuWindow);
  // The herb gives 30 HP (or up to the maximum), one herb of three is used.
  EXPECT_EQ(hp_healed, std::min(50, max_hp));
  EXPECT_EQ(herbs_left, 2);
  EXPECT_EQ(weapon, kSpear);
  EXPECT_EQ(spears, 0);
}


// The same with the weapon bought first: a saved game in the demo town (map 68) with the
// swordsman wounded, three herbs and 500 G; the weapon shop's first weapon, the bronze sword
// (150 G), is bought, then the herb heals and the equipment tab equips the sword.
TEST_F(ItemReplayTest, TheSwordBoughtInTheTownGoesIntoTheHealedSwordsmansHand) {
  constexpr int32_t kSwordsman = 3, kBronzeSword = 170;
  SaveWoundedMember(kSwordsman, 68, 48, 50, 0, 500);  // before the town's item shop

  std::string error;
  ASSERT_TRUE(platform::ScheduleInputFile(
      std::filesystem::path(VOSTRIM_GOLDEN_DIR).parent_path() / "replays" /
          "item_menu_heal_and_equip_bought.txt",
      &error))
      << error;
  int32_t gold_loaded = -1, gold_bought = -1, swords_bought = -1, facility_after = -1;
  int32_t hp_loaded = -1, hp_healed = -1, max_hp = -1, herbs_left = -1;
  int32_t weapon = -1, swords_left = -1, gold_end = -1;
  platform::ScheduleShot(13500, [&] {
    gold_loaded = GetMoney();
    hp_loaded = PartyMember[kSwordsman].stats.hp;
  });
  platform::ScheduleShot(21000, [&] {
    gold_bought = GetMoney();
    swords_bought = CountItemInBag(0, kBronzeSword);
  });
  platform::ScheduleShot(24500, [&] { facility_after = FacilityState.active; });
  platform::ScheduleShot(29300, [&] {
    hp_healed = PartyMember[kSwordsman].stats.hp;
    max_hp = GetMemberMaxHP(kSwordsman);
    herbs_left = CountItemInBag(0, kHerb);
  });
  platform::ScheduleShot(37800, [&] {
    weapon = PartyMember[kSwordsman].equipment[kEquipWeapon];
    swords_left = CountItemInBag(0, kBronzeSword);
    gold_end = GetMoney();
  });
  platform::ScheduleCloseAt(38500);
  EXPECT_EQ(GameMain(), 0);
  EXPECT_EQ(gold_loaded, 500);
  EXPECT_EQ(hp_loaded, 20);
  EXPECT_EQ(gold_bought, 350);  // 500 - the sword's 150
  EXPECT_EQ(swords_bought, 1);  // not worn at the counter: it waits in the bag
  EXPECT_EQ(facility_after, 0);
  EXPECT_EQ(hp_healed, std::min(50, max_hp));  // 20 + the herb's 30
  EXPECT_EQ(herbs_left, 2);
  EXPECT_EQ(weapon, kBronzeSword);
  EXPECT_EQ(swords_left, 0);
  EXPECT_EQ(gold_end, 350);
}

}  // namespace
