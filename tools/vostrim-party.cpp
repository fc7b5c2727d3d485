// vostrim-party: the writer and reader of the six character data files.
//   vostrim-party SOURCE -o DIR    build Char.dat, Class.dat, ClssChng.dat, Tech.dat, MgcLarn.dat
//                                  and TechLarn.dat from a readable source into DIR
//   vostrim-party -d DIR           print the readable source of the six files in DIR
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/lib/party_writer.h"
#include "tools/lib/tool_files.h"

namespace {

constexpr const char* kUsage =
    "usage: vostrim-party SOURCE -o DIR    build the six character data files into DIR\n"
    "       vostrim-party -d DIR           print the readable source of the six files in DIR\n";

int Usage(const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "vostrim-party: %s\n", why.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args) {
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg.size() > 1 && arg[0] == '-' && arg != "-d" && arg != "-o")
      return Usage("unknown option " + arg);
  }
  if (args.size() == 2 && args[0] == "-d") {
    PartyFiles files;
    for (size_t f = 0; f < kPartyFileCount; ++f) {
      const std::filesystem::path path =
          std::filesystem::path(args[1]) / PartyFileName(static_cast<PartyFile>(f));
      std::string bytes;
      if (!ReadWholeFile(path, &bytes)) {
        std::fprintf(stderr, "vostrim-party: cannot read %s\n", path.c_str());
        return 1;
      }
      files.bytes[f].assign(bytes.begin(), bytes.end());
    }
    std::string source, error;
    if (!DisassemblePartyFiles(files, &source, &error)) {
      std::fprintf(stderr, "vostrim-party: %s\n", error.c_str());
      return 1;
    }
    std::fwrite(source.data(), 1, source.size(), stdout);
    return 0;
  }
  if (args.size() == 3 && args[1] == "-o") {
    std::string source, error;
    if (!ReadWholeFile(args[0], &source)) {
      std::fprintf(stderr, "vostrim-party: cannot read %s\n", args[0].c_str());
      return 1;
    }
    PartyFiles files;
    if (!BuildPartyFiles(source, &files, &error)) {
      std::fprintf(stderr, "%s: %s\n", args[0].c_str(), error.c_str());
      return 1;
    }
    if (!WritePartyFiles(files, args[2])) {
      std::fprintf(stderr, "vostrim-party: cannot write the files in %s\n", args[2].c_str());
      return 1;
    }
    return 0;
  }
  return Usage("");
}
