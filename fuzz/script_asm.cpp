// Fuzz target: the script assembler's source parser. Any text either assembles or is refused
// with a line-numbered message; what assembles disassembles, and that source assembles to the
// same bytes again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lib/script_asm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> file;
  std::string error;
  if (!AssembleScript(source, &file, &error)) {
    if (error.rfind("line ", 0) != 0) __builtin_trap();  // every refusal names its line
    return 0;
  }
  std::string again;
  if (!DisassembleScript(file, &again, &error)) __builtin_trap();
  std::vector<uint8_t> round;
  if (!AssembleScript(again, &round, &error) || round != file) __builtin_trap();
  return 0;
}
