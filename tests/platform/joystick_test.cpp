// Joystick 0: the dead zone, the direction pad, and the joystick lines of input scripts.
#include "platform/joystick.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/events.h"
#include "platform/headless.h"
#include "tests/support/harness.h"

namespace {

using platform::JoystickReading;

TEST(JoystickDeadZone, RawStickValuesToPositions) {
  struct Case {
    int32_t raw;
    uint32_t position;
  };
  // From 8000 in either direction the position is raw + 32768 with no rescaling, so 8000 gives
  // 40768 and the centre jumps straight there from 7999. Values beyond 16 bits are clamped to the
  // ends.
  const Case cases[] = {
      {0, 32768},       {1, 32768},         {-1, 32768},    {7999, 32768}, {-7999, 32768},
      {8000, 40768},    {-8000, 24768},     {32767, 65535}, {-32768, 0},   {100000, 65535},
      {-100000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::AxisToPosition(c.raw), c.position) << c.raw;
}

TEST(JoystickDeadZone, DirectionPadPushesTheStickToItsEnd) {
  using platform::kPadDown;
  using platform::kPadLeft;
  using platform::kPadRight;
  using platform::kPadUp;
  struct Case {
    int32_t x, y;
    uint32_t dpad;
    uint32_t px, py;
  };
  // The pad overrides one axis at a time: with up held, x still follows the stick (20000 + 32768 =
  // 52768) while y goes to 0.
  const Case cases[] = {
      {0, 0, kPadLeft, 0, 32768},
      {0, 0, kPadRight | kPadDown, 65535, 65535},
      {20000, -20000, kPadUp, 52768, 0},
      {-20000, 0, kPadLeft | kPadRight, 12768, 32768},  // both ways: the stick's word
      {3000, 3000, 0, 32768, 32768},
  };
  for (const Case& c : cases) {
    // The button mask, here with its lowest and highest bits set, must come through unchanged.
    JoystickReading r = platform::MakeJoystickReading(c.x, c.y, c.dpad, 0x80000001u);
    EXPECT_EQ(r.x, c.px);
    EXPECT_EQ(r.y, c.py);
    EXPECT_EQ(r.buttons, 0x80000001u);
  }
}

class JoystickScriptTest : public testing_support::HeadlessTest {};

TEST_F(JoystickScriptTest, InputScriptDrivesTheHeadlessJoystick) {
  std::string error;
  for (const char* line : {"5 pad attach", "5 pad stick -32768 100", "6 pad button 1 down",
                           "6 pad button 32 down", "7 pad button 1 up", "8 pad detach"})
    ASSERT_TRUE(platform::ScheduleInputLine(line, &error)) << line << ": " << error;
  JoystickReading r;
  EXPECT_FALSE(platform::JoystickAttached());
  EXPECT_FALSE(platform::ReadJoystick(&r));
  // No event is polled here, so the joystick lines have to take effect without PollEvent.
  auto step_to = [](uint32_t ms) {
    while (platform::NowMs() < ms) platform::IdlePass();
  };
  step_to(5);
  ASSERT_TRUE(platform::ReadJoystick(&r));
  EXPECT_EQ(r.x, 0u);
  EXPECT_EQ(r.y, 32768u);  // inside the dead zone
  EXPECT_EQ(r.buttons, 0u);
  step_to(6);
  ASSERT_TRUE(platform::ReadJoystick(&r));
  // Button n is bit n - 1: button 1 gives 0x00000001 and button 32 gives 0x80000000. The stick
  // keeps its position from 5 ms.
  EXPECT_EQ(r.buttons, 0x80000001u);
  EXPECT_EQ(r.x, 0u);
  step_to(7);
  ASSERT_TRUE(platform::ReadJoystick(&r));
  EXPECT_EQ(r.buttons, 0x80000000u);
  step_to(8);
  // Detaching makes the read fail even though button 32 was never released.
  EXPECT_FALSE(platform::ReadJoystick(&r));
  // A fresh machine has no joystick.
  platform::SetHeadlessJoystickAttached(true);
  platform::ResetHeadless();
  EXPECT_FALSE(platform::JoystickAttached());
}

TEST_F(JoystickScriptTest, BadJoystickLinesAreRefused) {
  // A script's stick value of 40000 is refused, whereas AxisToPosition clamps such values. Buttons
  // run from 1 to 32, so 0 and 33 test both edges.
  for (const char* line : {"5 pad", "5 pad stick 1", "5 pad stick 40000 0", "5 pad stick a b",
                           "5 pad button 0 down", "5 pad button 33 down", "5 pad button 1 left",
                           "5 pad wiggle"}) {
    std::string error;
    EXPECT_FALSE(platform::ScheduleInputLine(line, &error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

}  // namespace
