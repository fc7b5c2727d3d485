// The life bar switch: it toggles the bar only when it is not already as asked.
#include "menus/life_bar.h"

#include <gtest/gtest.h>

#include "menus/menu_windows.h"
#include "tests/support/harness.h"

namespace {

class LifeBarTest : public testing_support::HeadlessTest {
protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    MenuWindow = {};
  }
  void TearDown() override {
    MenuWindow = {};
    HeadlessTest::TearDown();
  }
};

TEST_F(LifeBarTest, TheSwitchTogglesOnlyWhenNeeded) {
  ASSERT_EQ(IsMenuWindowActive(1, 0), 0);
  SetLifeBarVisible(1);
  EXPECT_EQ(IsMenuWindowActive(1, 0), 1);
  SetLifeBarVisible(5);
  EXPECT_EQ(IsMenuWindowActive(1, 0), 1);
  SetLifeBarVisible(0);
  EXPECT_EQ(IsMenuWindowActive(1, 0), 0);
  SetLifeBarVisible(0);
  EXPECT_EQ(IsMenuWindowActive(1, 0), 0);
}

} // namespace
