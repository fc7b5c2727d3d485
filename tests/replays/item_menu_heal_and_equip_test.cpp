// The replay of tests/replays/item_menu_heal_and_equip.txt on the demo data: the item menu
// heals a wounded member and the character screen's equipment tab puts a weapon from the bag
// into its hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/game_state.h"
#include "core/settings.h"
#include "engine/input.h"
#include "frontend/ending.h"
#include "frontend/frontend_stage.h"
#include "frontend/opening.h"
#include "frontend/save_files.h"
#include "frontend/title_screen.h"
#include "menus/menu_windows.h"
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
#include "world/field_mode.h"
#include "world/transfers.h"

namespace {

constexpr int32_t kHerb = 1, kSpear = 22;

class ItemReplayTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    const std::string command = "'" + testing_support::ToolPath("vostrim-demo").string() + "' '" +
                                data_.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ResetFrameState();
    ResetInputState();
    ResetFrontEndStage();
    ResetTitleScreen();
    ResetOpening();
    ResetEnding();
    GameSettings = GameSettingsRecord{};
    ResetFieldMode();
    ResetFieldMapState();
    ResetEventHost();
    menu_testing::MenuScreenTest::ResetScreenGlobals();
  }
  void TearDown() override {
    menu_testing::MenuScreenTest::ResetScreenGlobals();
    HeadlessTest::TearDown();
  }
  // Member 0 at level 5 on the demo's first map with 20 HP, three herbs and a spear in the bag.
  static void SaveWoundedLeader() {
    InitPartyData();
    ResetNewGame();
    AddPartyMember(0, 5);
    JoinFieldParty(FindRosterSlotOfMember(0));
    PartyMember[0].x = 80;
    PartyMember[0].y = 64;
    PartyMember[0].direction = 4;
    PartyMember[0].stats.hp = 20;
    PartyMember[0].equipment[kEquipWeapon] = 0;
    ClearPartyBag();
    AddItemToBag(0, kHerb, 3, 0);
    AddItemToBag(0, kSpear, 1, 0);
    CurrentMapNo = 63;
    StartPlayClock(120000);
    ReadSaveSlotHeaders();
    ASSERT_EQ(SaveGame(0), 1);
    ClearPartyMembers();
    ClearPartyBag();
    TransferRequest = TransferRequestRecord{};
    CurrentMapNo = 0;
  }
};

TEST_F(ItemReplayTest, AHerbHealsTheLeaderAndTheSpearGoesIntoItsHand) {
  SaveWoundedLeader();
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

}  // namespace
