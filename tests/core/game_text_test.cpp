// Big5 game text as its own type: what converts to it and what does not, and the bytes it keeps.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <type_traits>

#include "core/game_text.h"

namespace {

// A UTF-8 literal or string never becomes game text by itself; ToBig5's result does.
static_assert(!std::is_convertible_v<const char*, Big5View>);
static_assert(!std::is_convertible_v<const char (&)[7], Big5View>);
static_assert(!std::is_convertible_v<std::string, Big5View>);
static_assert(!std::is_convertible_v<std::string_view, Big5View>);
static_assert(!std::is_convertible_v<const char*, Big5Text>);
static_assert(!std::is_convertible_v<std::string, Big5Text>);
static_assert(std::is_convertible_v<const Big5Text&, Big5View>);
static_assert(std::is_convertible_v<Big5View, Big5Text>);

TEST(Big5TextTest, ToBig5KeepsTheBig5BytesOfTheText) {
  // 警 is C4 B5 and 告 A7 69 in Big5.
  const Big5Text& warning = ToBig5("警告");
  EXPECT_EQ(warning.bytes(), "\xC4\xB5\xA7\x69");
  EXPECT_EQ(&ToBig5("警告"), &warning);  // converted once and kept
  const Big5View view = warning;
  EXPECT_EQ(view, "\xC4\xB5\xA7\x69");
  EXPECT_EQ((ToBig5("警") + ToBig5("告")).bytes(), warning.bytes());
}

TEST(Big5TextTest, ARecordFieldEndsAtItsNulOrItsLastByte) {
  const std::array<char, 6> named = {'\xC4', '\xB5', '\0', 'x', 'y', 'z'};
  EXPECT_EQ(Big5View::FromField(named), "\xC4\xB5");
  const std::array<char, 4> full = {'\xC4', '\xB5', '\xA7', '\x69'};
  EXPECT_EQ(Big5View::FromField(full).size(), 4u);
  EXPECT_TRUE(Big5View::FromBytes(static_cast<const char*>(nullptr)).empty());
}

std::string FullWidth(int32_t value, int32_t width) {
  std::array<char, 32> out{};
  out.fill('\x7F');
  FormatFullWidth(value, width, out.data(), out.size());
  return std::string(out.data(), static_cast<size_t>(2 * width + 2));
}

TEST(FormatFullWidth, RightAlignsTheAbsoluteValueInFullWidthCharacters) {
  const std::string space = "\xA1\x40";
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

TEST(ChangeCase, OnlyAsciiLettersChange) {
  char text[] = "Ab\xA4\x40z9";
  ChangeCase(text, 1);
  EXPECT_STREQ(text, "AB\xA4\x40Z9");
  ChangeCase(text, 0);
  EXPECT_STREQ(text, "ab\xA4\x40z9");
  ChangeCase(nullptr, 1);
}

}  // namespace
