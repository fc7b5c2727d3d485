// The game on the SDL backend, as a player starts it: it opens its window, and a close request
// (SIGTERM, which SDL turns into a quit event) ends it cleanly with exit code 0. In the sanitizer
// build this is also the leak check of a whole run: leaks inside system libraries are suppressed
// by tests/lsan.supp (the test's environment names it), a leak of ours fails the exit code.
// Runs on DISPLAY when there is one, else on a private Xvfb server, else on SDL's offscreen
// driver.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/harness.h"
#include "tests/tools/tool_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::optional<fs::path> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    fs::path candidate = fs::path(dir) / name;
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// The current environment with some NAME=value words replaced or added.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string word = *e;
    bool replaced = false;
    for (const std::string& c : changes)
      replaced = replaced || word.compare(0, c.find('=') + 1, c, 0, c.find('=') + 1) == 0;
    if (!replaced) env.push_back(word);
  }
  env.insert(env.end(), changes.begin(), changes.end());
  return env;
}

// Starts a program with standard output discarded and standard error into err_file. Other
// descriptors without close-on-exec (a pipe) are inherited.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const fs::path& err_file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  args.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits up to `limit` for the process to end; its wait status, or nullopt when it is still on.
std::optional<int> WaitFor(pid_t pid, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(20ms);
  }
  return std::nullopt;
}

class GameDesktopTest : public testing_support::HeadlessTest {
 protected:
  void TearDown() override {
    if (xvfb_ > 0) {
      ::kill(xvfb_, SIGTERM);
      if (!WaitFor(xvfb_, 10s)) ::kill(xvfb_, SIGKILL), ::waitpid(xvfb_, nullptr, 0);
    }
    HeadlessTest::TearDown();
  }
  // DISPLAY=... for the game: the desktop's, a private Xvfb's, or none (offscreen driver).
  std::string Display() {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return std::string("DISPLAY=") + display;
    auto xvfb = FindProgram("Xvfb");
    if (!xvfb) return "SDL_VIDEODRIVER=offscreen";
    int fds[2];
    if (::pipe(fds) != 0) return "SDL_VIDEODRIVER=offscreen";
    xvfb_ = Spawn({xvfb->string(), "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                   "-screen", "0", "800x600x24"},
                  EnvironmentWith({}), root_ / "xvfb.txt");
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (xvfb_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return "SDL_VIDEODRIVER=offscreen";
    return "DISPLAY=:" + number;
  }
  pid_t xvfb_ = -1;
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
