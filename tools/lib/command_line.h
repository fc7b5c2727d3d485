// The pieces the command-line tools share: reading a millisecond option, and the whole command
// line of a tool that turns a readable source into game files and back.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// A whole decimal number from least to most; false for anything else (no trailing characters).
bool ParseWholeNumber(std::string_view text, long least, long most, long* value);

// A whole number of milliseconds from least to 2^31 - 1 (the game's clock compares times by
// signed difference, so a time must stay below 2^31 ms). False for anything else.
bool ParseMilliseconds(std::string_view text, long least, long* ms);

// A tool of the two forms
//   NAME SOURCE -o OUT    build the files at OUT from the readable SOURCE
//   NAME -d IN            print the readable source of the files at IN
// with --help, and exit 2 with the usage for any other command line.
struct SourceTool {
  std::string_view name;   // "vostrim-asm"
  std::string_view usage;  // the usage lines, each ending in a newline
  enum class Failure { kNone, kSource, kOutput };
  // Builds OUT from the source text. On failure, what is wrong: in the source (said after the
  // source's path) or with the output (said after the tool's name).
  std::function<Failure(const std::string& source, const std::string& out, std::string* error)>
      build;
  // The readable source of the files at IN; false with what is wrong (said after the tool's
  // name).
  std::function<bool(const std::string& in, std::string* source, std::string* error)> describe;
};

// Runs the tool on argv; the exit code: 0 done, 1 a file could not be read, built or written,
// 2 a wrong command line.
int RunSourceTool(const SourceTool& tool, int argc, char** argv);
