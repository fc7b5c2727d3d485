// The replay of tests/facilities/town_replay.txt on the demo data: in the town the party buys
// a herb, sells it back, walks into the inn, rests and saves; the save file then holds the gold, the
// bag and the place.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/game_state.h"
#include "facilities/facility_framework.h"
#include "frontend/save_files.h"
#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "shell/debug_dialog.h"
#include "shell/program.h"
#include "tests/support/harness.h"
#include "world/field_map_loader.h"

namespace {

class TownReplayTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    UseDemoData();
    ClearFacilityState();
  }
};

TEST_F(TownReplayTest, BuySellRestAndSave) {
  DebugStartSettingsRecord start{};
  start.start_mode = 1;
  start.story_number = 1;
  start.map_number = 68;
  start.start_x = 48;
  start.start_y = 50;
  start.members[1] = {1, 3};
  start.sortie = {1, -1, -1};
  RequestDebugStart(start);
  std::string error;
  ASSERT_TRUE(platform::ScheduleInputFile(
      std::filesystem::path(VOSTRIM_GOLDEN_DIR).parent_path() / "facilities" / "town_replay.txt",
      &error))
      << error;
  // Checked along the way: the shop's trades and the night at the inn.
  int32_t gold_after_buy = -1, herbs_after_buy = -1, gold_after_sale = -1, gold_after_night = -1;
  platform::ScheduleShot(10000, [&] {
    gold_after_buy = GetMoney();
    herbs_after_buy = CountItemInBag(0, 1);
  });
  platform::ScheduleShot(17500, [&] { gold_after_sale = GetMoney(); });
  platform::ScheduleShot(27000, [&] { gold_after_night = GetMoney(); });
  platform::ScheduleCloseAt(35000);
  EXPECT_EQ(GameMain(), 0);
  EXPECT_EQ(gold_after_buy, 480);  // 500 - the herb's 20
  EXPECT_EQ(herbs_after_buy, 1);
  EXPECT_EQ(gold_after_sale, 490);  // + half of 20
  EXPECT_EQ(gold_after_night, 460);  // - the night's 30

  // The save file of slot 0: the gold, an empty bag and the town's inn (map 66) as the place.
  const auto bytes = platform::ReadFileBytes(platform::SaveDir() / "qpdata00.kxs", 1 << 16);
  ASSERT_TRUE(bytes.has_value());
  ASSERT_EQ(bytes->size(), kSaveImageBytes);
  const auto le32 = [&](size_t at) {
    return static_cast<int32_t>((*bytes)[at] | (*bytes)[at + 1] << 8 | (*bytes)[at + 2] << 16 |
                                static_cast<uint32_t>((*bytes)[at + 3]) << 24);
  };
  EXPECT_NE((*bytes)[0], 0);      // the format
  EXPECT_EQ((*bytes)[3], 66);     // the place: the inn, map 66
  EXPECT_EQ(le32(kSaveGoldAt), 460);
  EXPECT_EQ(le32(kSaveBagUsedAt), 0);  // the herb was sold back
  EXPECT_EQ(le32(kSaveVariablesAt + 4 * 10), 0);  // the script took the night's flag back
  EXPECT_EQ((*bytes)[4], 1);      // roster place 0: member 1
}

}  // namespace
