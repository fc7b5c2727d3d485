// The game on the SDL backend, as a player starts it: it opens its window, and a close request
// (SIGTERM, which SDL turns into a quit event) ends it cleanly with exit code 0. In the sanitizer
// build this is also the leak check of a whole run: leaks inside system libraries are suppressed
// by tests/lsan.supp (the test's environment names it), a leak of ours fails the exit code.
// Runs on DISPLAY when there is one, else on a private Xvfb server, else on SDL's offscreen
// driver.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/harness.h"
#include "tests/tools/desktop_session.h"
#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using desktop_testing::EnvironmentWith;
using desktop_testing::Spawn;
using desktop_testing::WaitFor;

class GameDesktopTest : public testing_support::HeadlessTest {
 protected:
  void TearDown() override {
    xserver_.reset();
    HeadlessTest::TearDown();
  }
  // DISPLAY=... for the game: the desktop's, a private Xvfb's, or none (offscreen driver).
  std::string Display() {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return std::string("DISPLAY=") + display;
    xserver_ = std::make_unique<desktop_testing::PrivateXServer>("800x600x24", root_ / "xvfb.txt");
    if (xserver_->display().empty()) return "SDL_VIDEODRIVER=offscreen";
    return "DISPLAY=" + xserver_->display();
  }
  std::unique_ptr<desktop_testing::PrivateXServer> xserver_;
};

TEST_F(GameDesktopTest, ACloseRequestEndsTheGameCleanly) {
  testing_support::WriteBareArchives(data_);
  testing_support::WriteEmptyTables(data_);
  const fs::path err = root_ / "game-err.txt";
  // The software renderer: the GL drivers are unloaded at exit with allocations the leak
  // checker can no longer name. No font face: building fonts is not what is watched here.
  pid_t game = Spawn({testing_support::ToolPath("vostrim").string()},
                     EnvironmentWith({Display(), "VOSTRIM_DATA=" + data_.string(),
                                      "SDL_RENDER_DRIVER=software",
                                      "SDL_FRAMEBUFFER_ACCELERATION=0",
                                      "VOSTRIM_FONT_FACE=No Such Face For vostrim"}),
                     err);
  ASSERT_GT(game, 0);
  // The settings file is written by the last start-up step; then the message loop runs.
  const fs::path settings = root_ / "config" / "vostrim" / "settings.ini";
  auto end = std::chrono::steady_clock::now() + 120s;
  while (!fs::exists(settings) && std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (::waitpid(game, &status, WNOHANG) == game)
      FAIL() << "the game ended at start-up: " << tool_testing::Slurp(err);
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(fs::exists(settings)) << tool_testing::Slurp(err);
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(::kill(game, SIGTERM), 0);
  std::optional<int> status = WaitFor(game, 120s);
  if (!status) {
    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
    FAIL() << "the game did not end after the close request";
  }
  const std::string said = tool_testing::Slurp(err);
  ASSERT_TRUE(WIFEXITED(*status)) << said;
  EXPECT_EQ(WEXITSTATUS(*status), 0) << said;
  // At most the one line of a machine without sound.
  EXPECT_TRUE(said.empty() || said == "vostrim: no sound device, running silent\n") << said;
}

}  // namespace
