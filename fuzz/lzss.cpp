// Fuzz target: DecodeLzss against the plain one-byte-at-a-time ring, with an output of a size
// taken from the input (so cut-off streams are covered), and the packer's round trip.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/byte_reader.h"
#include "engine/pac_archive.h"
#include "tools/lib/lzss_encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t capacity = ByteReader(data, size).U16();
  std::span<const uint8_t> stream(data + 2, size - 2);

  // Exactly the capacity, so that any write past it is a heap overflow.
  std::vector<uint8_t> out(capacity);
  size_t written = 0;
  DecodeLzss(out, stream, &written);
  if (written > capacity) std::abort();
  out.resize(written);
  if (out != ReferenceDecodeLzss(stream, capacity, 0)) std::abort();

  // Any bytes pack into a stream that reads back the same, whatever the unset ring holds.
  const std::vector<uint8_t> packed = EncodeLzss(stream, {.max_chain = 32, .lazy = (size & 1) != 0});
  if (ReferenceDecodeLzss(packed, stream.size(), 0x5A) !=
      std::vector<uint8_t>(stream.begin(), stream.end()))
    std::abort();
  std::vector<uint8_t> back(stream.size());
  DecodeLzss(back, packed, &written);
  if (written != stream.size() || !std::equal(back.begin(), back.end(), stream.begin()))
    std::abort();
  return 0;
}
