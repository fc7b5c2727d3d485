/*
 * Both decoders copy a value that differs from its successor and expand an equal pair by the
 * 16-bit count behind it. The count is the whole run, pair included: 5, 5, count 4 gives four
 * fives.
 */
#include "core/run_length.h"

#include <algorithm>

#include "core/byte_reader.h"

size_t DecodeRunsU16(std::span<uint16_t> dst, const uint8_t* src, size_t n) {
  ByteReader r(src, n);
  auto word = [&](size_t i) { return r.U16At(i); };
  size_t out = 0;
  size_t i = 0;
  // A single byte left at the end is ignored.
  while (i + 2 <= n && out < dst.size()) {
    uint16_t a = word(i);
    if (i + 4 <= n && word(i + 2) == a) {
      if (i + 6 > n) break;  // a run without its count ends the data
      size_t count = word(i + 4);
      size_t take = std::min(count, dst.size() - out);
      std::fill_n(dst.begin() + static_cast<ptrdiff_t>(out), take, a);
      out += take;
      i += 6;
    } else {
      dst[out++] = a;
      i += 2;
    }
  }
  return out;
}

size_t DecodeRunsU8(std::span<uint8_t> dst, const uint8_t* src, size_t n) {
  ByteReader r(src, n);
  size_t out = 0;
  size_t i = 0;
  while (i < n && out < dst.size()) {
    uint8_t a = src[i];
    if (i + 1 < n && src[i + 1] == a) {
      // A pair without both count bytes ends decoding, and the pair itself is not written.
      if (i + 4 > n) break;
      size_t count = r.U16At(i + 2);
      size_t take = std::min(count, dst.size() - out);
      std::fill_n(dst.begin() + static_cast<ptrdiff_t>(out), take, a);
      out += take;
      i += 4;
    } else {
      dst[out++] = a;
      i += 1;
    }
  }
  return out;
}
