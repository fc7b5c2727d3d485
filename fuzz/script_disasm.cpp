// Fuzz target: the script disassembler on arbitrary bytes. A file it accepts gives source that
// assembles to the very same bytes, up to the end its size field gives.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/lib/script_asm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  std::string source, error;
  if (!DisassembleScript(file, &source, &error)) return 0;
  std::vector<uint8_t> again;
  if (!AssembleScript(source, &again, &error)) __builtin_trap();
  const uint32_t sized = file[4] | (file[5] << 8) | (file[6] << 16) | (uint32_t{file[7]} << 24);
  file.resize(sized);  // the disassembler accepted it: the size lies inside the file
  if (again != file) __builtin_trap();
  return 0;
}
