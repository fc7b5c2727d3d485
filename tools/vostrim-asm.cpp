// vostrim-asm: the script assembler and disassembler.
//   vostrim-asm SOURCE -o FILE.scr    assemble a readable script into a script file
//   vostrim-asm -d FILE.scr           print the readable source of a script file
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lib/script_asm.h"
#include "tools/lib/tool_files.h"

namespace {

constexpr const char* kUsage =
    "usage: vostrim-asm SOURCE -o FILE.scr    assemble a readable script into a script file\n"
    "       vostrim-asm -d FILE.scr           print the readable source of a script file\n";

int Usage(const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "vostrim-asm: %s\n", why.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args) {
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg.size() > 1 && arg[0] == '-' && arg != "-d" && arg != "-o")
      return Usage("unknown option " + arg);
  }
  if (args.size() == 2 && args[0] == "-d") {
    std::string bytes;
    if (!ReadWholeFile(args[1], &bytes)) {
      std::fprintf(stderr, "vostrim-asm: cannot read %s\n", args[1].c_str());
      return 1;
    }
    std::string source, error;
    std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!DisassembleScript(file, &source, &error)) {
      std::fprintf(stderr, "vostrim-asm: %s: %s\n", args[1].c_str(), error.c_str());
      return 1;
    }
    std::fwrite(source.data(), 1, source.size(), stdout);
    return 0;
  }
  if (args.size() == 3 && args[1] == "-o") {
    std::string source;
    if (!ReadWholeFile(args[0], &source)) {
      std::fprintf(stderr, "vostrim-asm: cannot read %s\n", args[0].c_str());
      return 1;
    }
    std::vector<uint8_t> file;
    std::string error;
    if (!AssembleScript(source, &file, &error)) {
      std::fprintf(stderr, "%s: %s\n", args[0].c_str(), error.c_str());
      return 1;
    }
    std::ofstream out(args[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
      std::fprintf(stderr, "vostrim-asm: cannot write %s\n", args[2].c_str());
      return 1;
    }
    return 0;
  }
  return Usage("");
}
