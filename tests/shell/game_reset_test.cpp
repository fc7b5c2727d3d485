// The one reset of the game's state. On the way to the title it brings a game's state back and
// starts the game's subsystems again as the start-up does, and keeps what outlives a game: the
// settings, the built fonts and the front end's stage. For a program that starts the game
// again it brings everything back. (After every test the harness checks that this reset brings
// every variable of the game back to its start-up bytes.)
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "core/settings.h"
#include "engine/font_engine.h"
#include "engine/software_cursor.h"
#include "frontend/frontend_stage.h"
#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"
#include "shell/frame_state.h"
#include "shell/game_reset.h"
#include "tests/support/harness.h"
#include "world/game_variables.h"

namespace {

class GameResetTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    UseDemoData();
    StartGameAsInARealRun();  // the start-up, on the demo's data
    ASSERT_EQ(GetGameState(), kStateOpening);
  }
  void TearDown() override {
    ShutdownGame();
    HeadlessTest::TearDown();
  }
  static int32_t HerbPrice() {
    ItemData herb;
    GetItemData(1, &herb);
    return herb.price;
  }
};

TEST_F(GameResetTest, TheTitleKeepsTheSettingsFontsAndStageAndStartsTheGameAfresh) {
  // The demo's herb costs 20 G (demo/items.txt); the start-up switched the cursor sprite on.
  ASSERT_EQ(HerbPrice(), 20);
  ASSERT_EQ(CursorVisible, 1u);
  ASSERT_FALSE(FontSlots[0].glyph_data.empty());
  const std::vector<uint8_t> glyphs = FontSlots[0].glyph_data;
  // A game played: settings changed on the configuration screen, gold, a story, a member.
  GameSettings.MessageWait = 2;
  KeyMode = 1;
  EndingFlag = 1;
  SequenceState.tick_period = 33;
  AddMoney(500, 0);
  GameVariables[5] = 7;
  AddPartyMember(0, 1);
  ShowCursorSprite(0);
  ASSERT_EQ(PartyMember[0].stats.level, 1);

  ResetGame(GameReset::kReturnToTitle);

  // What outlives a game is as it was.
  EXPECT_EQ(GameSettings.MessageWait, 2);
  EXPECT_EQ(KeyMode, 1);
  EXPECT_EQ(EndingFlag, 1);
  EXPECT_EQ(SequenceState.tick_period, 33);
  EXPECT_EQ(FontSlots[0].glyph_data, glyphs);
  EXPECT_EQ(GetGameState(), kStateOpening) << "the frame state is the caller's";
  // The game's state is back at its start.
  EXPECT_EQ(GetMoney(), 0);
  EXPECT_EQ(GameVariables[5], 0);
  EXPECT_EQ(PartyMember[0].stats.level, 0);
  // And the game's subsystems are started again: the item table is read, the cursor is on.
  EXPECT_EQ(HerbPrice(), 20);
  EXPECT_EQ(CursorVisible, 1u);
}

TEST_F(GameResetTest, AProgramStartedAgainForgetsEvenTheSettingsAndTheFonts) {
  GameSettings.MessageWait = 2;
  KeyMode = 1;
  AddMoney(500, 0);
  ResetGame(GameReset::kProgramStart);
  // The settings record's defined values (the store is read again by the next start-up).
  EXPECT_EQ(GameSettings.MessageWait, GameSettingsRecord{}.MessageWait);
  EXPECT_EQ(KeyMode, 3);
  EXPECT_EQ(GetMoney(), 0);
  EXPECT_TRUE(FontSlots[0].glyph_data.empty());
  EXPECT_EQ(GetGameState(), kStateStartUp);
  EXPECT_FALSE(GameStarted());
  EXPECT_EQ(GetItemCount(), 0) << "nothing is loaded before the start-up";
}

}  // namespace
