// vostrim-party: the writer and reader of the six character data files.
//   vostrim-party SOURCE -o DIR    build Char.dat, Class.dat, ClssChng.dat, Tech.dat, MgcLarn.dat
//                                  and TechLarn.dat from a readable source into DIR
//   vostrim-party -d DIR           print the readable source of the six files in DIR
#include <filesystem>
#include <string>

#include "tools/lib/command_line.h"
#include "tools/lib/party_writer.h"
#include "tools/lib/tool_files.h"

namespace {

SourceTool::Failure Build(const std::string& source, const std::string& out_dir,
                          std::string* error) {
  PartyFiles files;
  if (!BuildPartyFiles(source, &files, error)) return SourceTool::Failure::kSource;
  if (!WritePartyFiles(files, out_dir)) {
    *error = "cannot write the files in " + out_dir;
    return SourceTool::Failure::kOutput;
  }
  return SourceTool::Failure::kNone;
}

bool Describe(const std::string& in_dir, std::string* source, std::string* error) {
  PartyFiles files;
  for (size_t f = 0; f < kPartyFileCount; ++f) {
    const std::filesystem::path path =
        std::filesystem::path(in_dir) / PartyFileName(static_cast<PartyFile>(f));
    std::string bytes;
    if (!ReadWholeFile(path, &bytes)) {
      *error = "cannot read " + path.string();
      return false;
    }
    files.bytes[f].assign(bytes.begin(), bytes.end());
  }
  return DisassemblePartyFiles(files, source, error);
}

}  // namespace

int main(int argc, char** argv) {
  const SourceTool tool{
      "vostrim-party",
      "usage: vostrim-party SOURCE -o DIR    build the six character data files into DIR\n"
      "       vostrim-party -d DIR           print the readable source of the six files in DIR\n",
      Build, Describe};
  return RunSourceTool(tool, argc, argv);
}
