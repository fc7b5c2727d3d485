// The mixer as the headless clock drives it: gains, pan, resampling, looping, stop and resume,
// notifications and locks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "tests/support/harness.h"

namespace {

using platform::PcmFormat;
using platform::SoundBuffer;

// Plays small generated sounds through the mixer and compares the samples it puts out with values
// worked out by hand. Time moves only when a test calls Run, which advances the virtual clock and
// takes the output made so far, so results do not depend on real time. The usual path is to fill a
// buffer under a lock, set its controls, play it, run some milliseconds and look at samples,
// position or events. These flags switch on the controls that the tests change; a buffer made
// without them refuses such calls.
constexpr uint32_t kAll = platform::kBufferCtrlVolume | platform::kBufferCtrlPan |
                          platform::kBufferCtrlFrequency | platform::kBufferCtrlPositionNotify;

class AudioMixerTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    platform::SetHeadlessAudioRate(8000);
    ASSERT_TRUE(platform::OpenAudioDevice());
    // Throws away any output collected so far, so that the first Run of a test returns only its
    // own samples.
    platform::TakeHeadlessAudioOutput();
  }
  void TearDown() override {
    platform::CloseAudioDevice();
    HeadlessTest::TearDown();
  }
  // A buffer filled with one constant 16-bit value per channel.
  SoundBuffer Constant(uint16_t channels, uint32_t rate, uint32_t frames, int16_t left,
                       int16_t right = 0) {
    PcmFormat f{channels, rate, 16, static_cast<uint16_t>(2 * channels)};
    SoundBuffer b = platform::CreateSoundBuffer(f, frames * f.block_align, kAll);
    platform::BufferLock lock;
    // A lock with offset 0 and size 0 covers the whole buffer, which lets the loop below write
    // every frame through the first part alone.
    EXPECT_TRUE(b.Lock(0, 0, &lock));
    auto* p = lock.first;
    // Samples are stored low byte first, with the channels of a frame side by side.
    for (uint32_t i = 0; i < frames; ++i) {
      for (uint16_t c = 0; c < channels; ++c) {
        int16_t v = c == 0 ? left : right;
        *p++ = static_cast<uint8_t>(v);
        *p++ = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
      }
    }
    EXPECT_TRUE(b.Unlock(lock));
    return b;
  }
  // The output is 16-bit stereo with left at even and right at odd indexes. At 8000 Hz, 50 ms make
  // 400 frames, so 800 values.
  std::vector<int16_t> Run(uint32_t ms) {
    platform::AdvanceVirtualTime(ms);
    return platform::TakeHeadlessAudioOutput();
  }
};

TEST_F(AudioMixerTest, VolumeInHundredthsOfADecibelScalesTheOutput) {
  struct Case {
    int32_t volume;
    double expected;
  };
  // The gain is 10 to the power of volume / 2000: -2000 is -20 dB and turns 16000 into 1600, while
  // -10000 is silence.
  const Case cases[] = {{0, 16000.0},       {-600, 16000.0 * std::pow(10.0, -0.3)},
                        {-2000, 1600.0},    {-4980, 16000.0 * std::pow(10.0, -2.49)},
                        {-10000, 0.0}};
  for (const Case& c : cases) {
    SoundBuffer b = Constant(1, 8000, 800, 16000);
    ASSERT_TRUE(b.SetVolume(c.volume));
    ASSERT_TRUE(b.Play(true));
    auto out = Run(50);
    ASSERT_EQ(out.size(), 800u);
    EXPECT_NEAR(out[100], c.expected, 1.0) << "volume " << c.volume;
    EXPECT_NEAR(out[101], c.expected, 1.0) << "volume " << c.volume;
    b.Release();
    // Takes away what is left of this case's output before the next volume is tried.
    Run(10);
  }
}

TEST_F(AudioMixerTest, VolumeAndPanOutsideTheirRangesAreRefused) {
  SoundBuffer b = Constant(1, 8000, 80, 100);
  EXPECT_FALSE(b.SetVolume(1));
  EXPECT_FALSE(b.SetVolume(-10001));
  EXPECT_FALSE(b.SetPan(10001));
  EXPECT_FALSE(b.SetFrequency(50));
  SoundBuffer plain = platform::CreateSoundBuffer({1, 8000, 16, 2}, 160, 0);
  EXPECT_FALSE(plain.SetVolume(0)) << "a buffer without the volume control";
  EXPECT_FALSE(plain.SetNotifications({}));
}

TEST_F(AudioMixerTest, PanAttenuatesTheOtherSide) {
  SoundBuffer b = Constant(1, 8000, 800, 10000);
  ASSERT_TRUE(b.SetPan(platform::kPanLeft));
  b.Play(true);
  auto out = Run(20);
  EXPECT_EQ(out[20], 10000);  // left
  EXPECT_EQ(out[21], 0);      // right
  // A negative pan lowers only the right side: -2000 is -20 dB there, so 10000 becomes about 1000.
  b.SetPan(-2000);
  out = Run(20);
  EXPECT_EQ(out[20], 10000);
  EXPECT_NEAR(out[21], 1000, 1);
}

TEST_F(AudioMixerTest, StereoSourcesKeepTheirSidesAndEightBitIsCentredOn128) {
  SoundBuffer s = Constant(2, 8000, 400, 3000, -5000);
  s.Play(false);
  auto out = Run(10);
  EXPECT_EQ(out[0], 3000);
  EXPECT_EQ(out[1], -5000);
  s.Release();
  Run(100);

  PcmFormat f8{1, 8000, 8, 1};
  SoundBuffer b = platform::CreateSoundBuffer(f8, 400, kAll);
  platform::BufferLock lock;
  ASSERT_TRUE(b.Lock(0, 0, &lock));
  // Eight-bit samples are unsigned around 0x80, so 0xC0 is 0x40 above the centre and scales to
  // 0x40 << 8. The mono sound comes out on both sides.
  std::fill_n(lock.first, lock.first_bytes, 0xC0);
  b.Unlock(lock);
  b.Play(false);
  out = Run(10);
  EXPECT_EQ(out[0], 0x40 << 8);
  EXPECT_EQ(out[1], 0x40 << 8);
}

TEST_F(AudioMixerTest, ResamplesToTheDeviceRateAndFollowsTheFrequency) {
  struct Case {
    uint32_t source_rate;
    uint32_t frequency;
    size_t expected_frames;  // output frames that carry the 800-frame sound
  };
  // The expected length is 800 x 8000 / rate, so 11025 Hz gives about 581 frames. A frequency of 0
  // leaves the source rate in use.
  const Case cases[] = {{8000, 0, 800}, {16000, 0, 400}, {4000, 0, 1600}, {8000, 16000, 400},
                        {11025, 0, 581}};
  for (const Case& c : cases) {
    SoundBuffer b = Constant(1, c.source_rate, 800, 5000);
    if (c.frequency) {
      ASSERT_TRUE(b.SetFrequency(c.frequency));
    }
    b.Play(false);
    // 400 ms are 3200 output frames, twice the longest case, so each sound has ended before its
    // status is read.
    auto out = Run(400);
    size_t sounding = 0;
    for (size_t i = 0; i < out.size(); i += 2)
      if (out[i] != 0) ++sounding;
    EXPECT_NEAR(static_cast<double>(sounding), static_cast<double>(c.expected_frames), 1.0)
        << c.source_rate << " Hz at " << c.frequency;
    uint32_t status = 99;
    ASSERT_TRUE(b.GetStatus(&status));
    EXPECT_EQ(status, 0u) << "a sound played once stops at its end";
  }
}

TEST_F(AudioMixerTest, StopKeepsThePositionAndAnEndedSoundStartsOver) {
  SoundBuffer b = Constant(1, 8000, 8000, 1000);
  b.Play(false);
  Run(250);
  ASSERT_TRUE(b.Stop());
  uint32_t pos = 0;
  ASSERT_TRUE(b.GetPosition(&pos));
  // Positions count bytes: 250 ms at 8000 Hz are 2000 frames of 2 bytes.
  EXPECT_EQ(pos, 2000u * 2);
  Run(500);
  ASSERT_TRUE(b.GetPosition(&pos));
  EXPECT_EQ(pos, 2000u * 2) << "stopped buffers do not move";
  b.Play(false);
  Run(250);
  ASSERT_TRUE(b.GetPosition(&pos));
  EXPECT_EQ(pos, 4000u * 2);
  // 4000 frames, or 500 ms, are still to play, so 600 ms run past the end.
  Run(600);
  ASSERT_TRUE(b.GetPosition(&pos));
  EXPECT_EQ(pos, 0u) << "the end of a sound played once puts the cursor back to the start";
}

TEST_F(AudioMixerTest, NotificationsSignalTheirEventsWhenPassedAndOnStop) {
  SoundBuffer b = Constant(1, 8000, 800, 1);  // 1600 bytes, 100 ms
  auto half = platform::CreateAudioEvent();
  auto last = platform::CreateAudioEvent();
  auto stop = platform::CreateAudioEvent();
  const platform::PositionNotify n[] = {
      {800, half}, {1599, last}, {platform::kNotifyOnStop, stop}};
  ASSERT_TRUE(b.SetNotifications(n));
  EXPECT_FALSE(b.SetNotifications(std::vector<platform::PositionNotify>{{1600, half}}))
      << "offsets past the end are refused";
  b.Play(true);
  EXPECT_FALSE(b.SetNotifications(n)) << "only while stopped";
  // 60 ms reach byte 960, past the mark at 800 but not the one at 1599. The next 50 ms pass 1599
  // and wrap to byte 160, short of 800 again.
  Run(60);
  std::vector<platform::AudioEventRef> evs = {half, last, stop};
  EXPECT_EQ(platform::WaitForAudioEvents(evs), 0);
  Run(50);
  EXPECT_EQ(platform::WaitForAudioEvents(evs), 1);
  b.Stop();
  EXPECT_EQ(platform::WaitForAudioEvents(evs), 2);
  platform::CloseAudioEvent(last);
  EXPECT_EQ(platform::WaitForAudioEvents(evs), -1) << "a closed event ends the wait";
}

TEST_F(AudioMixerTest, LocksWrapAndReachTheBufferOnlyAtUnlock) {
  SoundBuffer b = Constant(1, 8000, 100, 7);
  platform::BufferLock lock;
  // The buffer has 200 bytes, so 40 bytes from offset 180 split into 20 up to the end and 20 from
  // the start.
  ASSERT_TRUE(b.Lock(180, 40, &lock));
  EXPECT_EQ(lock.first_bytes, 20u);
  EXPECT_EQ(lock.second_bytes, 20u);
  ASSERT_NE(lock.second, nullptr);
  EXPECT_EQ(lock.first[0], 7) << "a lock starts with the buffer's bytes";
  std::fill_n(lock.first, lock.first_bytes, 0);
  std::fill_n(lock.second, lock.second_bytes, 0);
  platform::BufferLock again;
  EXPECT_FALSE(b.Lock(0, 10, &again)) << "one lock at a time";
  b.Play(false);
  auto out = Run(5);
  EXPECT_EQ(out[0], 7) << "not yet unlocked";
  ASSERT_TRUE(b.Unlock(lock));
  b.Stop();
  // Stop keeps the cursor where it was, so it has to be put back for the output to line up with
  // the buffer's first frame.
  b.SetPosition(0);
  b.Play(false);
  out = Run(20);
  // The two zeroed parts are frames 90 to 99 and 0 to 9 of the 100, and the frames between them
  // keep the value 7.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2 * 9], 0);
  EXPECT_EQ(out[2 * 10], 7);
  EXPECT_EQ(out[2 * 89], 7);
  EXPECT_EQ(out[2 * 90], 0);
}

TEST_F(AudioMixerTest, MixingSaturatesInsteadOfWrapping) {
  SoundBuffer a = Constant(1, 8000, 800, 30000);
  SoundBuffer b = Constant(1, 8000, 800, 30000);
  a.Play(true);
  b.Play(true);
  auto out = Run(20);
  // The sum of 60000 does not fit in 16 bits and is held at the largest value.
  EXPECT_EQ(out[0], 32767);
}

TEST_F(AudioMixerTest, NoDeviceMeansNoBuffers) {
  platform::CloseAudioDevice();
  platform::SetHeadlessAudioAvailable(false);
  EXPECT_FALSE(platform::OpenAudioDevice());
  SoundBuffer b = platform::CreateSoundBuffer({1, 8000, 16, 2}, 160, kAll);
  EXPECT_FALSE(static_cast<bool>(b));
  EXPECT_FALSE(b.Play(false));
  // The setting belongs to the platform layer and not to the fixture, so it is turned back on for
  // the tests that follow.
  platform::SetHeadlessAudioAvailable(true);
}

TEST_F(AudioMixerTest, UnusableFormatsAndSizesAreRefused) {
  // In order: three channels, 24 bits, a block size that does not match mono 16-bit, and a rate of
  // 50 Hz. Their sizes are whole frames, so the format alone causes the refusal; the last format
  // is good and only its size of 6 is wrong.
  const PcmFormat bad[] = {{3, 8000, 16, 6}, {1, 8000, 24, 3}, {1, 8000, 16, 4}, {1, 50, 16, 2},
                           {2, 8000, 16, 4}};
  const uint32_t sizes[] = {600, 300, 400, 200, 6};  // the last one: not a whole frame
  for (size_t i = 0; i < std::size(bad); ++i)
    EXPECT_FALSE(static_cast<bool>(platform::CreateSoundBuffer(bad[i], sizes[i], kAll))) << i;
  EXPECT_FALSE(static_cast<bool>(platform::CreateSoundBuffer({1, 8000, 16, 2}, 0, kAll)));
}

}  // namespace
