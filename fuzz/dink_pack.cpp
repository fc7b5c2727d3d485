// Fuzz target: the art package's readers the demo builder uses, on bytes in memory: a sprite
// pack ("dir.ff") and a lone 8-bit BMP, and what is done with their frames; the same bytes as
// the package's "Dink.ini", whose foot points are never negative.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "tools/lib/dink_art.h"

namespace {

void CheckFrame(const DinkFrame& f) {
  if (f.width <= 0 || f.height <= 0) std::abort();
  if (f.pixels.size() != static_cast<size_t>(f.width) * static_cast<size_t>(f.height)) std::abort();
  const int32_t feet = DinkFeetRow(f);
  if (feet < 0 || feet > f.height) std::abort();
  if (KeyedIndices(f, f.palette).size() != f.pixels.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  if (const auto frames = ParseDinkPack(bytes))
    for (const DinkFrame& f : *frames) {
      CheckFrame(f);
      if (f.direction < 0 || f.direction > 9) std::abort();
    }
  if (const auto frame = DecodeStandardBmp8(bytes)) CheckFrame(*frame);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& [name, foot] : ParseDinkFootPoints(text))
    if (name.empty() || foot.first < 0 || foot.second < 0) std::abort();
  return 0;
}
