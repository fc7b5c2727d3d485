// vostrim-shrink: the README's screenshots at half size, each pixel the mean of a 2x2 block.
#include <gtest/gtest.h>

#include "platform/png_file.h"
#include "tests/support/harness.h"
#include "tests/tools/tool_run.h"

namespace {

using ShrinkTest = testing_support::HeadlessTest;

TEST_F(ShrinkTest, EachPixelIsTheRoundedMeanOfItsBlockAndAnOddEdgeIsDropped) {
  // 5x2: two blocks and a fifth column that has no partner.
  platform::RgbImage in;
  in.width = 5;
  in.height = 2;
  in.rgb = {
      0,   0, 0,   10, 20, 30,   255, 0, 1,   255, 0, 2,   9, 9, 9,  // row 0
      1,   0, 0,   10, 20, 30,   255, 1, 1,   255, 0, 2,   9, 9, 9,  // row 1
  };
  ASSERT_TRUE(platform::WritePng(root_ / "in.png", in));
  const auto run = tool_testing::RunTool(root_, "vostrim-shrink", {"in.png", "out.png"});
  ASSERT_EQ(run.code, 0) << run.err;
  const auto out = platform::ReadPng(root_ / "out.png");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->width, 2);
  EXPECT_EQ(out->height, 1);
  // Block 0: red (0+10+1+10)/4 = 5.25 -> 5, green 40/4 = 10, blue 60/4 = 15.
  // Block 1: red 255, green (0+0+1+0)/4 = 0.25 -> 0, blue (1+2+1+2)/4 = 1.5 -> 2.
  EXPECT_EQ(out->rgb, (std::vector<uint8_t>{5, 10, 15, 255, 0, 2}));
}

TEST_F(ShrinkTest, ACommandLineOrPictureItCannotUseIsSaidSo) {
  EXPECT_EQ(tool_testing::RunTool(root_, "vostrim-shrink", {"only-one.png"}).code, 2);
  EXPECT_EQ(tool_testing::RunTool(root_, "vostrim-shrink", {"--x", "y.png"}).code, 2);
  const auto missing = tool_testing::RunTool(root_, "vostrim-shrink", {"none.png", "out.png"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("cannot read none.png"), std::string::npos) << missing.err;
}

}  // namespace
