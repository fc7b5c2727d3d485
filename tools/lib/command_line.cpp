/*
 * Parses bounded decimal numbers and runs the command line shared by the source tools.
 * RunSourceTool first scans the arguments for --help or an unknown option, then tries the describe
 * form, then the build form, and otherwise shows the usage. Complaints go to stderr, so stdout
 * carries only text that was asked for.
 */
#include "tools/lib/command_line.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/lib/tool_files.h"

// Except for empty text, *value is overwritten even when the result is false.
bool ParseWholeNumber(std::string_view text, long least, long most, long* value) {
  if (text.empty()) return false;
  const std::string s(text);
  char* end = nullptr;
  *value = std::strtol(s.c_str(), &end, 10);
  // strtol leaves end at the first character it did not use, so "12x" stops at the x and fails.
  return end && *end == '\0' && *value >= least && *value <= most;
}

bool ParseMilliseconds(std::string_view text, long least, long* ms) {
  return ParseWholeNumber(text, least, INT32_MAX, ms);
}

namespace {

int Usage(const SourceTool& tool, const std::string& why) {
  if (!why.empty())
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(tool.name.size()), tool.name.data(),
                 why.c_str());
  std::fwrite(tool.usage.data(), 1, tool.usage.size(), stderr);
  return 2;
}

void Say(const SourceTool& tool, const std::string& what) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(tool.name.size()), tool.name.data(),
               what.c_str());
}

}  // namespace

int RunSourceTool(const SourceTool& tool, int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args) {
    // Arguments are checked in order, so --help works in any position unless an unknown option
    // comes before it.
    if (arg == "--help") {
      std::fwrite(tool.usage.data(), 1, tool.usage.size(), stdout);
      return 0;
    }
    // A lone "-" passes as an ordinary argument.
    if (arg.size() > 1 && arg[0] == '-' && arg != "-d" && arg != "-o")
      return Usage(tool, "unknown option " + arg);
  }
  if (args.size() == 2 && args[0] == "-d") {
    std::string source, error;
    if (!tool.describe(args[1], &source, &error)) {
      Say(tool, error);
      return 1;
    }
    std::fwrite(source.data(), 1, source.size(), stdout);
    return 0;
  }
  if (args.size() == 3 && args[1] == "-o") {
    std::string source, error;
    if (!ReadWholeFile(args[0], &source)) {
      Say(tool, "cannot read " + args[0]);
      return 1;
    }
    switch (tool.build(source, args[2], &error)) {
      case SourceTool::Failure::kNone:
        return 0;
      case SourceTool::Failure::kSource:
        std::fprintf(stderr, "%s: %s\n", args[0].c_str(), error.c_str());
        return 1;
      case SourceTool::Failure::kOutput:
        Say(tool, error);
        return 1;
    }
  }
  // An empty reason prints the usage alone, still with exit code 2.
  return Usage(tool, "");
}
