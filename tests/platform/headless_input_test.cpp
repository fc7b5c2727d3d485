#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/events.h"
#include "platform/headless.h"
#include "tests/support/harness.h"

namespace {

using testing_support::HeadlessTest;

class HeadlessInputTest : public HeadlessTest {
 protected:
  // Runs the virtual clock up to `until` ms as the message loop would, gathering the events.
  std::vector<platform::Event> RunUntil(uint32_t until) {
    std::vector<platform::Event> events;
    while (platform::NowMs() < until) {
      platform::Event e;
      while (platform::PollEvent(e)) events.push_back(e);
      platform::IdlePass();
    }
    platform::Event e;
    while (platform::PollEvent(e)) events.push_back(e);
    return events;
  }
  static std::string Typed(const std::vector<platform::Event>& events) {
    std::string typed;
    for (const auto& e : events)
      if (e.kind == platform::EventKind::Character) typed.push_back(static_cast<char>(e.code));
    return typed;
  }
};

TEST_F(HeadlessInputTest, CharLinesTypeTheirCharacterAndASpaceIsACharacter) {
  struct Case {
    const char* line;
    bool accepted;
    const char* typed;
  };
  const Case cases[] = {
      {"10 char a", true, "a"},
      {"10 char  ", true, " "},     // the space after "char " is the character
      {"10 char ", true, " "},      // a lone blank after "char" is the space bar too
      {"10 char  \r", true, " "},   // a line of a CRLF file
      {"10 char Z\r", true, "Z"},
      {"10 char abc", true, "abc"},  // several at once, in order
      {"10\tchar\tq", true, "q"},
      {"10 char", false, ""},       // nothing to type
      {"10 char a b", false, ""},
  };
  for (const Case& c : cases) {
    platform::ResetHeadless();
    std::string error;
    EXPECT_EQ(platform::ScheduleInputLine(c.line, &error), c.accepted) << c.line;
    if (!c.accepted) {
      EXPECT_FALSE(error.empty()) << c.line;
    }
    auto events = RunUntil(20);
    EXPECT_EQ(Typed(events), c.typed) << c.line;
  }
}

TEST_F(HeadlessInputTest, EachKindOfLineActsAtItsTime) {
  std::string error;
  for (const char* line : {"# a comment", "", "5 key down LSHIFT", "7 mouse 12 -3",
                           "8 button right down", "9 key up LSHIFT", "12 close"})
    ASSERT_TRUE(platform::ScheduleInputLine(line, &error)) << line << ": " << error;
  auto events = RunUntil(6);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, platform::EventKind::KeyDown);
  EXPECT_EQ(events[0].code, 0x2A);
  EXPECT_EQ(platform::Keyboard()[0x2A], 0x80);
  EXPECT_FALSE(platform::Mouse().right);
  events = RunUntil(10);
  EXPECT_EQ(platform::Mouse().x, 12);
  EXPECT_EQ(platform::Mouse().y, -3);
  EXPECT_TRUE(platform::Mouse().right);
  EXPECT_EQ(platform::Keyboard()[0x2A], 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, platform::EventKind::KeyUp);
  EXPECT_TRUE(RunUntil(11).empty());
  events = RunUntil(13);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, platform::EventKind::CloseRequested);
}

// The game looks at the mouse buttons once a tick. A tap inside one tick reads as down once;
// clicks quicker than the ticks are handed out one tick each, with up between them, so that a
// reader counting presses (down after up) counts every one.
TEST_F(HeadlessInputTest, EveryClickReachesTheOnceATickReader) {
  using platform::SetMouseButton;
  const auto take = [] { return platform::TakeMouseButtons().left; };
  const auto presses_over = [&](int reads) {
    int presses = 0;
    bool was = false;
    for (int k = 0; k < reads; ++k) {
      const bool now = take();
      presses += now && !was;
      was = now;
    }
    return presses;
  };
  // A tap between two reads.
  SetMouseButton(0, true);
  SetMouseButton(0, false);
  EXPECT_TRUE(take());
  EXPECT_FALSE(take());
  // Ten clicks between two reads: ten presses over the next twenty reads, then up.
  for (int k = 0; k < 10; ++k) {
    SetMouseButton(0, true);
    SetMouseButton(0, false);
  }
  EXPECT_EQ(presses_over(20), 10);
  EXPECT_FALSE(take());
  // A hold reads as held until it is let go; a right click does not touch the left button.
  SetMouseButton(0, true);
  SetMouseButton(1, true);
  EXPECT_TRUE(take());
  EXPECT_TRUE(take());
  SetMouseButton(0, false);
  EXPECT_FALSE(take());
  EXPECT_TRUE(platform::TakeMouseButtons().right);
  // Thousands of clicks waiting: the extra ones are dropped whole, the button ends up.
  SetMouseButton(1, false);
  for (int k = 0; k < 5000; ++k) {
    SetMouseButton(0, true);
    SetMouseButton(0, false);
  }
  EXPECT_EQ(presses_over(200), 32);
  EXPECT_FALSE(take());
}

TEST_F(HeadlessInputTest, BadLinesAreRefusedWithTheirReason) {
  for (const char* line : {"x close", "-5 close", "3000000000 close", "10", "10 key down NOKEY",
                           "10 key sideways A", "10 mouse 1", "10 mouse a b",
                           "10 button middle down", "10 button left pressed", "10 close now",
                           "10 jump"}) {
    std::string error;
    EXPECT_FALSE(platform::ScheduleInputLine(line, &error)) << line;
    EXPECT_NE(error.find(line), std::string::npos) << error;
  }
  // Nothing of the refused lines was scheduled.
  EXPECT_TRUE(RunUntil(50).empty());
}

}  // namespace
