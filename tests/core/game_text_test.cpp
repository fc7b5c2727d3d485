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

}  // namespace
