/*
 * Checks the core helpers against fixed inputs and results: full-width number text, run decoding,
 * directions, integer arithmetic, letter case and random numbers. FullWidth hands a formatted
 * field back as raw bytes, and Words turns 16-bit values into the byte stream the decoders read.
 * The random generator carries state from call to call, so its test seeds it first.
 */
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/utilities.h"

namespace {

// Returns the 2 * width field bytes plus two for the terminator, so width may be at most 15 with
// this buffer. The 0x7F fill keeps unwritten bytes from passing as zeros.
std::string FullWidth(int32_t value, int32_t width) {
  std::array<char, 32> out{};
  out.fill('\x7F');
  FormatFullWidth(value, width, out.data(), out.size());
  return std::string(out.data(), static_cast<size_t>(2 * width + 2));
}

TEST(FormatFullWidth, RightAlignsTheAbsoluteValueInFullWidthCharacters) {
  const std::string space = "\xA1\x40";
  // Braces make a string of these two bytes; parentheses would pick the count-and-character
  // constructor.
  auto digit = [](int d) { return std::string{'\xA2', static_cast<char>(0xAF + d)}; };
  const std::string end(2, '\0');
  EXPECT_EQ(FullWidth(42, 4), space + space + digit(4) + digit(2) + end);
  EXPECT_EQ(FullWidth(-42, 4), space + space + digit(4) + digit(2) + end);
  EXPECT_EQ(FullWidth(0, 3), space + space + digit(0) + end);
  // Too many digits for the field: the low digits stay, the field width holds.
  EXPECT_EQ(FullWidth(12345, 2), digit(4) + digit(5) + end);
}

TEST(FormatFullWidth, NeverWritesPastTheBufferNorEndsInHalfACharacter) {
  struct Case {
    size_t capacity;
    size_t characters;  // whole characters that fit before a terminator
  };
  // A terminator must fit too, so the limit is (capacity - 1) / 2 characters, six at most here: 5
  // gives 2, 4 gives 1.
  for (Case c : {Case{5, 2}, Case{4, 1}, Case{3, 1}, Case{2, 0}, Case{1, 0}, Case{14, 6}}) {
    std::array<char, 16> guarded{};
    guarded.fill('\x55');
    FormatFullWidth(123456, 6, guarded.data(), c.capacity);
    for (size_t i = 0; i < 2 * c.characters; i += 2)
      EXPECT_EQ(static_cast<uint8_t>(guarded[i]), 0xA2) << c.capacity << " at " << i;
    EXPECT_EQ(guarded[2 * c.characters], '\0') << c.capacity;
    for (size_t i = c.capacity; i < guarded.size(); ++i)
      EXPECT_EQ(guarded[i], '\x55') << c.capacity << " at " << i;
  }
}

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
  const Case cases[] = {
      {Words({5, 7, 7, 3, 9}), {5, 7, 7, 7, 9}},
      {Words({4, 4, 0, 6}), {6}},
      {Words({8}), {8}},
      {Words({2, 2}), {}},  // a run without its count ends the data
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> out(16, 0xEEEE);
    // The filler value and the cut to n make both a short count and a skipped element show up in
    // the comparison.
    size_t n = DecodeRunsU16(out, c.source.data(), c.source.size());
    out.resize(n);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(DecodeRuns, ByteRunsAndTheDestinationLimit) {
  const std::vector<uint8_t> source{1, 2, 2, 5, 0, 3};
  std::vector<uint8_t> out(16, 0xEE);
  size_t n = DecodeRunsU8(out, source.data(), source.size());
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + static_cast<long>(n)),
            (std::vector<uint8_t>{1, 2, 2, 2, 2, 2, 3}));

  // A run longer than the destination fills it and stops there.
  const std::vector<uint8_t> big_run{9, 9, 0xFF, 0xFF};
  // The span covers four of the six bytes; the last two must keep 0x55 although the run asks for
  // 65535.
  std::vector<uint8_t> guarded(6, 0x55);
  EXPECT_EQ(DecodeRunsU8(std::span<uint8_t>(guarded.data(), 4), big_run.data(), big_run.size()),
            4u);
  EXPECT_EQ(guarded, (std::vector<uint8_t>{9, 9, 9, 9, 0x55, 0x55}));
  std::vector<uint16_t> words(3, 0);
  auto word_run = Words({1, 1, 1000});
  // The limit counts words, not bytes: three of the 1000 fit.
  EXPECT_EQ(DecodeRunsU16(words, word_run.data(), word_run.size()), 3u);
}

TEST(Directions, FourWay) {
  struct Case {
    int x, y, expected;
  };
  // 0 is toward larger y, 2 smaller x, 4 smaller y and 6 larger x. Exact diagonals go to the y
  // axis, and no offset at all gives 4.
  for (const Case& c : {Case{3, 3, 0}, Case{3, -3, 4}, Case{-3, 1, 2}, Case{0, 0, 4},
                        Case{5, 0, 6}, Case{0, 5, 0}, Case{-3, -3, 4}, Case{-3, 3, 0}})
    EXPECT_EQ(Direction4(0, 0, c.x, c.y), c.expected) << c.x << "," << c.y;
  EXPECT_EQ(Direction4(10, 10, 13, 13), 0);
}

TEST(Directions, EightWay) {
  struct Case {
    int x, y, expected;
  };
  // Odd codes are the diagonals. An offset twice as long on one axis still counts as straight: 4,
  // 2 is 6, but 4, 3 is 7. No offset gives 6, as does a single step to smaller x; two steps give
  // 2.
  for (const Case& c : {Case{4, 1, 6}, Case{4, 2, 6}, Case{4, 3, 7}, Case{1, 1, 7},
                        Case{2, 4, 0}, Case{-4, -2, 2}, Case{-4, -3, 3}, Case{0, 0, 6},
                        Case{-1, 0, 6}, Case{-2, 0, 2}, Case{0, -5, 4}, Case{3, -3, 5},
                        Case{-3, 3, 1}})
    EXPECT_EQ(Direction8(0, 0, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(IntegerHelpers, ClampWrapPingPongPowAbs) {
  // With the bounds crossed, the upper one is the result.
  EXPECT_EQ(Clamp(5, 10, 0), 0);
  EXPECT_EQ(Clamp(-3, 0, 9), 0);
  EXPECT_EQ(Clamp(12, 0, 9), 9);
  EXPECT_EQ(Clamp(4, 0, 9), 4);
  EXPECT_EQ(WrapIndex(-1, 5), 4);
  // -7 % 5 is -2 in C++, and adding 5 gives 3.
  EXPECT_EQ(WrapIndex(-7, 5), 3);
  EXPECT_EQ(WrapIndex(12, 5), 2);
  EXPECT_EQ(WrapIndex(3, 0), -1);
  EXPECT_EQ(WrapIndex(3, -2), -1);
  std::vector<int> bounce;
  for (int i = 0; i < 8; ++i) bounce.push_back(PingPong(i, 3));
  EXPECT_EQ(bounce, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1}));
  // The period 2n is 0 here, and a remainder by zero is undefined, so this input needs a result of
  // its own.
  EXPECT_EQ(PingPong(5, 0), 0);
  // r = value % 2n with the value's sign; 2n - r when r >= n, else r.
  struct Bounce {
    int32_t value, n, expected;
  };
  const Bounce signs[] = {
      {4, -3, -10},  // r = 4 % -6 = 4 >= -3: -6 - 4
      {5, -2, -5},   // r = 5 % -4 = 1 >= -2: -4 - 1
      {-1, 3, -1},   // r = -1 % 6 = -1 < 3
      {-7, 3, -1},   // r = -7 % 6 = -1
      {-4, -3, -4},  // r = -4 % -6 = -4 < -3
      {-2, -3, -4},  // r = -2 >= -3: -6 - -2
  };
  for (const Bounce& b : signs)
    EXPECT_EQ(PingPong(b.value, b.n), b.expected) << b.value << "," << b.n;
  EXPECT_EQ(IntPow(3, 4), 81);
  EXPECT_EQ(IntPow(7, 0), 1);
  EXPECT_EQ(IntPow(7, -2), 1);
  EXPECT_EQ(IntPow(2, 31), INT32_MIN);  // wraps like 32-bit arithmetic
  EXPECT_EQ(IntAbs(-5), 5);
  // 2147483648 does not fit in 32 bits, so the minimum maps to itself.
  EXPECT_EQ(IntAbs(INT32_MIN), INT32_MIN);
}

TEST(ChangeCase, OnlyAsciiLettersChange) {
  // An array, because the change is made in place. The byte 0x40 lies just below 'A', at the edge
  // of the letter range.
  char text[] = "Ab\xA4\x40z9";
  ChangeCase(text, 1);
  EXPECT_STREQ(text, "AB\xA4\x40Z9");
  ChangeCase(text, 0);
  EXPECT_STREQ(text, "ab\xA4\x40z9");
  ChangeCase(nullptr, 1);
}

TEST(GameRandom, FifteenBitGeneratorOfTheOriginalRuntime) {
  GameSrand(1);
  // The first values of the runtime's generator for seed 1.
  EXPECT_EQ(GameRand(), 41);
  EXPECT_EQ(GameRand(), 18467);
  EXPECT_EQ(GameRand(), 6334);
  GameSrand(12345);
  int first = GameRand();
  // Without this second seeding the next draw would continue the sequence instead of repeating its
  // first value.
  GameSrand(12345);
  EXPECT_EQ(GameRand(), first);
  for (int i = 0; i < 1000; ++i) {
    int v = GameRand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kRandMax);
  }
}

}  // namespace
