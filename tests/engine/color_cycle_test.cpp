// Palette cycling: rotation order, delays, both directions and refused operands.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/bmp_picture.h"
#include "engine/color_cycle.h"
#include "engine/display.h"

namespace {

// Fixture that opens no display. The cycle slots, LastBmpPalette and the pixel layout are shared
// state, so set-up fills or resets them before each test. live_ is the palette the cycles write
// to, filled with 0xAAAA so that a write shows.
class ColorCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ResetColorCycles();
    live_.fill(0xAAAA);
    // Entries 32-35 of the last picture's palette: four distinct colours s0..s3.
    for (int k = 0; k < 256; ++k)
      LastBmpPalette[k] = BmpPaletteEntry{static_cast<uint8_t>(8 * (k % 32)), 0,
                                          static_cast<uint8_t>(k), 0};
    // Red is 32 + k and blue 8 * k, matching the third and first fields filled above. Blue steps
    // of 8 survive the loss of three bits, so s_ holds 0x2000 to 0x2003.
    for (int k = 0; k < 4; ++k) s_[k] = BmpColourTo16(static_cast<uint8_t>(32 + k), 0,
                                                      static_cast<uint8_t>(8 * k));
  }
  void TearDown() override { ResetColorCycles(); }
  std::vector<uint16_t> Range() const { return {live_.begin() + 32, live_.begin() + 36}; }

  std::array<uint16_t, 256> live_{};
  uint16_t s_[4] = {};
};

TEST_F(ColorCycleTest, ModeOneRotatesUpFromTheReversedColours) {
  // The colours are copied from LastBmpPalette here; updates write from that copy, not from what
  // live_ holds. Each step then moves them one entry up, the last wrapping to the front.
  SetColorCycleRange(0, 32, 4);
  ASSERT_EQ(ColorCycleSlot[0].Saved, (std::vector<uint16_t>{s_[0], s_[1], s_[2], s_[3]}));
  SetColorCycle(0, 1, 1, live_.data());
  UpdateColorCycles();
  EXPECT_EQ(Range(), (std::vector<uint16_t>{s_[3], s_[2], s_[1], s_[0]}));
  UpdateColorCycles();
  EXPECT_EQ(Range(), (std::vector<uint16_t>{s_[0], s_[3], s_[2], s_[1]}));
  UpdateColorCycles();
  EXPECT_EQ(Range(), (std::vector<uint16_t>{s_[1], s_[0], s_[3], s_[2]}));
  EXPECT_EQ(live_[31], 0xAAAA);
  EXPECT_EQ(live_[36], 0xAAAA);
}

TEST_F(ColorCycleTest, ModeTwoRotatesDown) {
  SetColorCycleRange(3, 32, 4);
  SetColorCycle(3, 0, 2, live_.data());
  UpdateColorCycles();
  EXPECT_EQ(ColorCycleSlot[3].Phase, 3);  // from phase 0 to n - 1
  UpdateColorCycles();
  // Mode one's first order, s3 s2 s1 s0, moved one entry down with s3 wrapping to the end.
  EXPECT_EQ(Range(), (std::vector<uint16_t>{s_[2], s_[1], s_[0], s_[3]}));
  EXPECT_EQ(ColorCycleSlot[3].Phase, 2);
}

TEST_F(ColorCycleTest, DelayCountsUpdatesBetweenSteps) {
  struct Case {
    int delay;
    std::vector<int> changes;  // updates 1..8 on which the palette changed
  };
  const Case cases[] = {{4, {1, 0, 0, 0, 1, 0, 0, 0}}, {1, {1, 1, 1, 1, 1, 1, 1, 1}},
                        {0, {1, 1, 1, 1, 1, 1, 1, 1}}, {2, {1, 0, 1, 0, 1, 0, 1, 0}}};
  for (const Case& c : cases) {
    ResetColorCycles();
    live_.fill(0xAAAA);
    SetColorCycleRange(5, 32, 4);
    SetColorCycle(5, c.delay, 1, live_.data());
    // One short of the delay, so that update 1 already steps; with a delay of 4 the next step is
    // update 5.
    ColorCycleSlot[5].FrameCounter = static_cast<uint8_t>(c.delay > 0 ? c.delay - 1 : 0);
    for (int u = 0; u < 8; ++u) {
      auto before = live_;
      UpdateColorCycles();
      EXPECT_EQ(before != live_, c.changes[u] == 1) << "delay " << c.delay << " update " << u + 1;
    }
  }
}

TEST_F(ColorCycleTest, OffAndIdleSlotsAreNotTouchedAndModeCanBeRestored) {
  SetColorCycleRange(1, 32, 4);
  SetColorCycle(1, 1, 0, live_.data());
  SetColorCycleRange(2, 32, 4);
  // Mode 7 leaves the slot idle just as 0 does, yet it is stored as given: SetColorCycleMode
  // returns the mode it replaces, here 7.
  SetColorCycle(2, 1, 7, live_.data());
  for (int u = 0; u < 3; ++u) UpdateColorCycles();
  EXPECT_EQ(Range(), std::vector<uint16_t>(4, 0xAAAA));
  EXPECT_EQ(SetColorCycleMode(2, 1), 7);
  EXPECT_EQ(SetColorCycleMode(2, 0), 1);
  EXPECT_EQ(SetColorCycleMode(2, 1), 0);
  UpdateColorCycles();
  EXPECT_NE(Range(), std::vector<uint16_t>(4, 0xAAAA));
}

TEST_F(ColorCycleTest, OperandsOutsideTheTablesAreRefused) {
  SetColorCycleRange(4, 32, 4);
  // Each bad call must leave slot 4's earlier range alone. For example, 254 + 4 = 258 runs past
  // the 256 entries.
  const struct {
    int slot, first, count;
  } bad[] = {{32, 0, 4}, {-1, 0, 4}, {4, 254, 4}, {4, 0, 0}, {4, -1, 4}, {4, 0, 257}};
  for (auto b : bad) {
    SetColorCycleRange(b.slot, b.first, b.count);
    EXPECT_EQ(ColorCycleSlot[4].FirstIndex, 32u);
    EXPECT_EQ(ColorCycleSlot[4].Count, 4u);
  }
  SetColorCycle(40, 1, 1, live_.data());  // nothing happens
  EXPECT_EQ(SetColorCycleMode(40, 1), 0);
  // A slot switched on without a range, or without a palette, writes nothing.
  SetColorCycle(6, 1, 1, live_.data());
  // 250 + 6 = 256 just fits, so it is the null palette that keeps this slot from writing.
  SetColorCycleRange(7, 250, 6);
  SetColorCycle(7, 1, 1, nullptr);
  UpdateColorCycles();
  for (uint16_t v : live_) EXPECT_EQ(v, 0xAAAA);
  // The whole palette is a valid range.
  SetColorCycleRange(8, 0, 256);
  SetColorCycle(8, 1, 1, live_.data());
  UpdateColorCycles();
  // The first update writes the reversed order, so entry 0 gets colour 255: red 255 and blue 8 *
  // (255 % 32) = 248.
  EXPECT_EQ(live_[0], BmpColourTo16(255, 0, 8 * 31));
  ResetColorCycles();
  for (const auto& s : ColorCycleSlot) {
    EXPECT_EQ(s.Mode, 0u);
    EXPECT_TRUE(s.Saved.empty());
  }
}

}  // namespace
