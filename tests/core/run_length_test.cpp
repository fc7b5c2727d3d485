// The run-length decoders of map layers.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "core/run_length.h"

namespace {

// Pins the run format that DecodeRunsU16 and DecodeRunsU8 expand: two equal values in a row are
// followed by the length of their run, and other values stand for themselves. Words builds the
// word input, low byte first. Source sizes go in as bytes, while the result counts decoded
// elements.
std::vector<uint8_t> Words(std::initializer_list<uint16_t> words) {
  std::vector<uint8_t> bytes;
  for (uint16_t w : words) {
    bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  return bytes;
}

TEST(DecodeRuns, WordRunsAndLiterals) {
  struct Case {
    std::vector<uint8_t> source;
    std::vector<uint16_t> expected;
  };
  // The count is the whole run, pair included: 7, 7, 3 is three sevens, and 4, 4, 0 yields
  // nothing.
  const Case cases[] = {
      {Words({5, 7, 7, 3, 9}), {5, 7, 7, 7, 9}},
      {Words({4, 4, 0, 6}), {6}},
      {Words({8}), {8}},
      {Words({2, 2}), {}},  // a run without its count ends the data
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> out(16, 0xEEEE);
    size_t n = DecodeRunsU16(out, c.source.data(), c.source.size());
    out.resize(n);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(DecodeRuns, ByteRunsAndTheDestinationLimit) {
  // Byte runs still carry a 16-bit count, low byte first, so 5, 0 means five and the 0 is no
  // literal.
  const std::vector<uint8_t> source{1, 2, 2, 5, 0, 3};
  std::vector<uint8_t> out(16, 0xEE);
  size_t n = DecodeRunsU8(out, source.data(), source.size());
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + static_cast<long>(n)),
            (std::vector<uint8_t>{1, 2, 2, 2, 2, 2, 3}));

  // A run longer than the destination fills it and stops there.
  const std::vector<uint8_t> big_run{9, 9, 0xFF, 0xFF};
  std::vector<uint8_t> guarded(6, 0x55);
  EXPECT_EQ(DecodeRunsU8(std::span<uint8_t>(guarded.data(), 4), big_run.data(), big_run.size()),
            4u);
  EXPECT_EQ(guarded, (std::vector<uint8_t>{9, 9, 9, 9, 0x55, 0x55}));
  std::vector<uint16_t> words(3, 0);
  auto word_run = Words({1, 1, 1000});
  EXPECT_EQ(DecodeRunsU16(words, word_run.data(), word_run.size()), 3u);
}

}  // namespace
