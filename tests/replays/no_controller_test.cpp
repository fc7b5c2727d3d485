// Joystick mode chosen without a controller (tests/replays/no_controller.txt): the keyboard
// walks the hero until a controller is plugged in and again once it is pulled out, and the
// stored choice stays joystick mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/demo_run.h"
#include "tests/tools/tool_run.h"

namespace {

using NoControllerTest = testing_support::DemoRunTest;

TEST_F(NoControllerTest, JoystickModeWithoutAControllerIsPlayedWithTheKeys) {
  const std::filesystem::path settings = root_ / "config" / "vostrim" / "settings.ini";
  std::filesystem::create_directories(settings.parent_path());
  std::ofstream(settings) << "[SoftWare\\QMB\\KX]\nKeyMode=1\n";
  const testing_support::CommandRun run = testing_support::RunDemoReplay(
      root_, testing_support::ReplayFile("no_controller.txt"), 12000);
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.output.find("replay:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("scene: Pulled out: the keys walk again"), std::string::npos)
      << run.output;
  EXPECT_NE(tool_testing::Slurp(settings).find("KeyMode=1\n"), std::string::npos)
      << tool_testing::Slurp(settings);
}

}  // namespace
