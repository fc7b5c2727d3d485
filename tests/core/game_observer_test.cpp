// The game observer: a call reaches the installed observer with its name, numbers and text, in
// order, and nothing is kept once it is removed.
#include "core/game_observer.h"

#include <gtest/gtest.h>

#include "tests/support/call_recorder.h"
#include "world/field_map_loader.h"
#include "world/screen_effect_commands.h"

namespace {

using testing_support::CallRecorder;

class GameObserverTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetGameObserver(nullptr);
    FieldTint.palette_level = 0;
  }
  CallRecorder recorder_;
};

TEST_F(GameObserverTest, AnInstalledObserverHearsEveryCallInOrder) {
  SetGameObserver(&recorder_);
  NotifyObserver("First", {1, -2, 3});
  NotifyObserver("Second", {}, "text");
  NotifyObserver("First", {7});
  ASSERT_EQ(recorder_.calls().size(), 3u);
  EXPECT_EQ(recorder_.calls()[0].args, (std::vector<int32_t>{1, -2, 3}));
  EXPECT_EQ(recorder_.calls()[0].text, "");
  EXPECT_EQ(recorder_.calls()[1].name, "Second");
  EXPECT_EQ(recorder_.calls()[1].text, "text");
  EXPECT_EQ(recorder_.Count("First"), 2);
  EXPECT_EQ(recorder_.FindLast("First")->args, std::vector<int32_t>{7});
  EXPECT_EQ(recorder_.FindLast("Third"), nullptr);
}

TEST_F(GameObserverTest, WithoutAnObserverNothingIsKept) {
  SetGameObserver(&recorder_);
  SetFieldPaletteLevelCmd(3);  // a command body tells the observer of its operands
  ASSERT_EQ(recorder_.Count("SetFieldPaletteLevelCmd"), 1);
  EXPECT_EQ(recorder_.FindLast("SetFieldPaletteLevelCmd")->args, std::vector<int32_t>{3});
  SetGameObserver(nullptr);
  EXPECT_EQ(GetGameObserver(), nullptr);
  SetFieldPaletteLevelCmd(4);
  NotifyObserver("Unheard", {1});
  EXPECT_EQ(recorder_.calls().size(), 1u);
  EXPECT_EQ(FieldTint.palette_level, 4);  // the command itself still ran
}

}  // namespace
