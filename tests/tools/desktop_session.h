// Programs started beside a test as a player's desktop runs them: the game, a private X server
// (Xvfb, no window manager) and the X tools that look at its screen.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace desktop_testing {

// The program's path along PATH, or nullopt when it is not installed.
inline std::optional<std::filesystem::path> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// The current environment with some NAME=value words replaced or added.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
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
// descriptors without close-on-exec (a pipe) are inherited. -1 when it cannot be started.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::filesystem::path& err_file) {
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
inline std::optional<int> WaitFor(pid_t pid, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// Ends a process this test started and waits for it: SIGTERM, then SIGKILL after ten seconds.
inline void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  if (!WaitFor(pid, std::chrono::seconds(10))) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

// A private X server of its own number, with one screen of `screen` ("WIDTHxHEIGHTxDEPTH"),
// no window manager, reached only through its local socket. Ended with the object.
class PrivateXServer {
 public:
  PrivateXServer(const std::string& screen, const std::filesystem::path& log) {
    auto xvfb = FindProgram("Xvfb");
    int fds[2];
    if (!xvfb || ::pipe(fds) != 0) return;
    pid_ = Spawn({xvfb->string(), "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                  "-screen", "0", screen},
                 EnvironmentWith({}), log);
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~PrivateXServer() { Stop(pid_); }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":N", or empty when the server could not be started.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace desktop_testing
