// Running one of the built programs as a user would, with its output caught.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace tool_testing {

struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the program `tool` built beside the tests in the folder `dir`, with `env` (NAME=value
// words) set for it, and gives its exit code and what it printed.
inline RunResult RunTool(const std::filesystem::path& dir, const std::string& tool,
                         const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}) {
  std::string command = "cd " + Quote(dir.string()) + " && env";
  for (const std::string& e : env) command += " " + Quote(e);
  command += " " + Quote(testing_support::ToolPath(tool).string());
  for (const std::string& a : args) command += " " + Quote(a);
  command += " >.tool-out.txt 2>.tool-err.txt";
  RunResult r;
  int status = std::system(command.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(dir / ".tool-out.txt");
  r.err = Slurp(dir / ".tool-err.txt");
  std::filesystem::remove(dir / ".tool-out.txt");
  std::filesystem::remove(dir / ".tool-err.txt");
  return r;
}

}  // namespace tool_testing
