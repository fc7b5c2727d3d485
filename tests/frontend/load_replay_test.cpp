// The replay of tests/frontend/load_replay.txt on the demo data: from the opening through the
// title's load screen into the field map of a game saved beforehand.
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
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/headless.h"
#include "shell/frame_state.h"
#include "shell/program.h"
#include "tests/support/harness.h"
#include "world/event_host.h"
#include "world/field_map_loader.h"
#include "world/field_state.h"
#include "world/transfers.h"

namespace {

// The save is made through the game's own party and save calls before GameMain runs, so the replay
// has a filled slot 0 to pick on the load screen.
class LoadReplayTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    UseDemoData();
  }
  // Member 0 at level 5 on the demo's first map, at (80, 64) facing 4, after 2 minutes of play.
  static void SaveDemoGame() {
    InitPartyData();
    ResetNewGame();
    AddPartyMember(0, 5);
    // JoinFieldParty is given a roster slot, not a member number, so member 0 must already be in
    // the roster for the lookup to find it.
    JoinFieldParty(FindRosterSlotOfMember(0));
    PartyMember[0].x = 80;
    PartyMember[0].y = 64;
    PartyMember[0].direction = 4;
    CurrentMapNo = 63;
    StartPlayClock(120000);
    ReadSaveSlotHeaders();
    ASSERT_EQ(SaveGame(0), 1);
    // Wipes the party, the transfer request and the map number left over from saving, so that map
    // 63, level 5 and (80, 64) cannot pass the checks as leftovers of this setup.
    ClearPartyMembers();
    TransferRequest = TransferRequestRecord{};
    CurrentMapNo = 0;
  }
};

TEST_F(LoadReplayTest, FromTheTitleThroughTheLoadScreenToTheSavedMap) {
  SaveDemoGame();
  std::string error;
  ASSERT_TRUE(platform::ScheduleInputFile(
      std::filesystem::path(VOSTRIM_GOLDEN_DIR).parent_path() / "frontend" / "load_replay.txt",
      &error))
      << error;
  // No expected value is -1, so a shot that never ran fails its check.
  int32_t at_load_screen = -1, state_after = -1, map_after = -1, level_after = -1;
  uint32_t transfer_x = 0, transfer_y = 0;
  // The shots run inside GameMain and write to these locals by reference; the checks wait until it
  // has returned.
  platform::ScheduleShot(8700, [&] { at_load_screen = SequenceState.step; });
  platform::ScheduleShot(13000, [&] {
    state_after = GetGameState();
    map_after = static_cast<int32_t>(CurrentMapNo);
    level_after = GetMemberLevel(0);
    transfer_x = static_cast<uint32_t>(TransferRequest.x);
    transfer_y = static_cast<uint32_t>(TransferRequest.y);
  });
  // Closes 500 ms after the last shot, which ends GameMain's loop with the state already recorded.
  platform::ScheduleCloseAt(13500);
  EXPECT_EQ(GameMain(), 0);
  EXPECT_EQ(at_load_screen, kTitleLoadScreen);
  EXPECT_EQ(state_after, kStateField);
  EXPECT_EQ(map_after, 63);
  EXPECT_EQ(level_after, 5);
  EXPECT_EQ(transfer_x, 80u);
  EXPECT_EQ(transfer_y, 64u);
}

}  // namespace
