// The frame state machine's table: when a state's enter, frame and leave run. The unused
// states 8 and 9 carry counting handlers for the test.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.h"
#include "modes/game_states.h"

namespace {

std::string g_log;
int32_t g_next = -1;

void EnterA() { g_log += "enter8 "; }
int32_t FrameA() {
  g_log += "frame8 ";
  return g_next;
}
void LeaveA() { g_log += "leave8 "; }
void EnterB() { g_log += "enter9 "; }
int32_t FrameB() {
  g_log += "frame9 ";
  return -1;
}
void LeaveB() { g_log += "leave9 "; }

class GameStatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_a_ = GameStateHandlersOf(8);
    saved_b_ = GameStateHandlersOf(9);
    SetGameStateHandlers(8, {EnterA, FrameA, LeaveA});
    SetGameStateHandlers(9, {EnterB, FrameB, LeaveB});
    ResetGameStates();
    g_log.clear();
    g_next = -1;
    SetGameState(8);
  }
  void TearDown() override {
    SetGameStateHandlers(8, saved_a_);
    SetGameStateHandlers(9, saved_b_);
    ResetGameStates();
    SetGameState(kStateStartUp);
  }
  GameStateHandlers saved_a_, saved_b_;
};

TEST_F(GameStatesTest, EnterRunsOnceBeforeTheFirstFrameOfAState) {
  RunGameStateFrame();
  RunGameStateFrame();
  EXPECT_EQ(g_log, "enter8 frame8 frame8 ");
}

TEST_F(GameStatesTest, TheStateAFrameReturnsIsLeftAtOnceAndEnteredOnTheNextFrame) {
  g_next = 9;
  RunGameStateFrame();
  EXPECT_EQ(GetGameState(), 9);
  EXPECT_EQ(g_log, "enter8 frame8 leave8 ");
  RunGameStateFrame();
  EXPECT_EQ(g_log, "enter8 frame8 leave8 enter9 frame9 ");
}

TEST_F(GameStatesTest, AStateSetFromOutsideTheTableIsLeftAndEnteredOnTheNextFrame) {
  RunGameStateFrame();
  SetGameState(9);  // as a battle on the field map or the dungeon's own exits do
  RunGameStateFrame();
  EXPECT_EQ(g_log, "enter8 frame8 leave8 enter9 frame9 ");
}

TEST_F(GameStatesTest, ReturningToTheSameStateEntersItAgain) {
  g_next = 8;
  RunGameStateFrame();
  RunGameStateFrame();
  EXPECT_EQ(g_log, "enter8 frame8 leave8 enter8 frame8 leave8 ");
}

TEST_F(GameStatesTest, TheUnusedStatesAndTheDialogWaitHaveNoHandlers) {
  // The table as the game has it: 10 and 13 do nothing; 3 and 6 hand on at once.
  for (int32_t state : {10, 13}) {
    const GameStateHandlers h = GameStateHandlersOf(state);
    EXPECT_TRUE(!h.enter && !h.frame && !h.leave) << state;
  }
  for (int32_t state : {-1, kGameStateCount}) {
    const GameStateHandlers h = GameStateHandlersOf(state);
    EXPECT_TRUE(!h.enter && !h.frame && !h.leave) << state;
  }
  ASSERT_NE(GameStateHandlersOf(kStateFieldMapChange).frame, nullptr);
  EXPECT_EQ(GameStateHandlersOf(kStateFieldMapChange).frame(), kStateField);
  ASSERT_NE(GameStateHandlersOf(kStateDungeonPrepare).frame, nullptr);
  EXPECT_NE(GameStateHandlersOf(kStateDungeonPrepare).enter, nullptr);
  EXPECT_EQ(GameStateHandlersOf(kStateDungeonPrepare).frame(), kStateDungeon);
}

}  // namespace
