// "kx00.dbg", the debug start settings: any bytes decode to a record that encodes back to the
// same first 112 bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "shell/debug_dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DebugStartSettingsRecord record{};
  if (!DecodeDebugStartSettings(std::span<const uint8_t>(data, size), &record)) {
    if (size >= kDebugStartSettingsBytes) __builtin_trap();
    return 0;
  }
  auto bytes = EncodeDebugStartSettings(record);
  if (std::memcmp(bytes.data(), data, kDebugStartSettingsBytes) != 0) __builtin_trap();
  return 0;
}
