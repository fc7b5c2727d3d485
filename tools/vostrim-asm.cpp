// vostrim-asm: the script assembler and disassembler.
//   vostrim-asm SOURCE -o FILE.scr    assemble a readable script into a script file
//   vostrim-asm -d FILE.scr           print the readable source of a script file
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "tools/lib/command_line.h"
#include "tools/lib/script_asm.h"
#include "tools/lib/tool_files.h"

namespace {

// Assembles wholly in memory before the output is opened with trunc, so a faulty source leaves an
// existing out_file as it was. The failure kind tells a bad source from an output that cannot be
// written.
SourceTool::Failure Assemble(const std::string& source, const std::string& out_file,
                             std::string* error) {
  std::vector<uint8_t> file;
  if (!AssembleScript(source, &file, error)) return SourceTool::Failure::kSource;
  std::ofstream out(out_file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers opening and
  // writing.
  if (!out) {
    *error = "cannot write " + out_file;
    return SourceTool::Failure::kOutput;
  }
  return SourceTool::Failure::kNone;
}

bool Disassemble(const std::string& in_file, std::string* source, std::string* error) {
  std::string bytes;
  if (!ReadWholeFile(in_file, &bytes)) {
    *error = "cannot read " + in_file;
    return false;
  }
  // A view into bytes, not a copy, so bytes must stay alive and unchanged while the disassembler
  // reads it.
  std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!DisassembleScript(file, source, error)) {
    *error = in_file + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Initialised by position: name, usage text, assembler, disassembler.
  const SourceTool tool{
      "vostrim-asm",
      "usage: vostrim-asm SOURCE -o FILE.scr    assemble a readable script into a script file\n"
      "       vostrim-asm -d FILE.scr           print the readable source of a script file\n",
      Assemble, Disassemble};
  return RunSourceTool(tool, argc, argv);
}
