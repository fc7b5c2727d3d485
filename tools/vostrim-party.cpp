// vostrim-party: the writer and reader of the six character data files.
//   vostrim-party SOURCE -o DIR    build Char.dat, Class.dat, ClssChng.dat, Tech.dat, MgcLarn.dat
//                                  and TechLarn.dat from a readable source into DIR
//   vostrim-party -d DIR           print the readable source of the six files in DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/lib/party_writer.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: vostrim-party SOURCE -o DIR\n"
               "       vostrim-party -d DIR\n");
  return 2;
}

bool ReadFile(const std::filesystem::path& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "-d") {
    PartyFiles files;
    for (size_t f = 0; f < kPartyFileCount; ++f) {
      const std::filesystem::path path =
          std::filesystem::path(args[1]) / PartyFileName(static_cast<PartyFile>(f));
      std::string bytes;
      if (!ReadFile(path, &bytes)) {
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
    if (!ReadFile(args[0], &source)) {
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
  return Usage();
}
