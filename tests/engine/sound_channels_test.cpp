// The WAV reader and the 16 sound channels.
#include <cctype>
#include <cstdio>

#include "platform/events.h"
#include "tests/engine/sound_fixture.h"

namespace {

using tools::WavLayout;
using tools::WavOptions;
using tools::WavShape;

// ---------------------------------------------------------------------------------------------
// WAV reader

struct WavCase {
  // Goes into failure messages and, with punctuation replaced, into the test's name, so no two
  // labels may become the same name.
  const char* label;
  WavShape shape;
  WavOptions options;
  bool loads;
};

// GoogleTest finds this by argument-dependent lookup; without it, the parameter of a failing case
// would be printed as the raw bytes of the struct.
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.label; }

// SoundTest already brings the GoogleTest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add that base a second time.
class WaveReaderTest : public SoundTest, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WaveReaderTest, LoadsWhatTheReaderAcceptsAndRefusesTheRest) {
  const WavCase& c = GetParam();
  // 300 is a count of frames. In 16-bit mono that makes 600 bytes, so the table's declared size of
  // 601 is one byte more than the file holds.
  auto samples = tools::MakeTone(c.shape, 440.0, 0.5, 300);
  WriteWav("WAV\\t.wav", c.shape, samples, c.options);
  uint32_t size = 0;
  WaveFormatRecord format{};
  auto data = LoadWaveFile("WAV\\t.wav", &size, &format);
  // Fatal on purpose: the checks below read through data, which must not be null by then.
  ASSERT_EQ(data != nullptr, c.loads) << c.label;
  if (!c.loads) return;
  ASSERT_EQ(size, samples.size()) << c.label;
  EXPECT_EQ(std::vector<uint8_t>(data.get(), data.get() + size), samples) << c.label;
  EXPECT_EQ(format.FormatTag, 1);
  EXPECT_EQ(format.Channels, c.shape.channels);
  EXPECT_EQ(format.SamplesPerSec, c.shape.rate);
  EXPECT_EQ(format.BitsPerSample, c.shape.bits);
  EXPECT_EQ(format.BlockAlign, c.shape.BlockAlign());
  EXPECT_EQ(format.AvgBytesPerSec, c.shape.rate * c.shape.BlockAlign());
  // A 16-byte fmt chunk has no extra-size field and the 18-byte one ends with it; the record must
  // read 0 in both cases.
  EXPECT_EQ(format.ExtraSize, 0);
}

// This helper and the three after it each change one option and leave the rest at their defaults,
// so a table row differs from the plain file in a single respect.
WavOptions Layout(WavLayout l) {
  WavOptions o;
  o.layout = l;
  return o;
}
WavOptions Tag(uint16_t tag) {
  WavOptions o;
  o.format_tag = tag;
  return o;
}
WavOptions FmtSize(uint32_t size) {
  WavOptions o;
  o.fmt_size = size;
  return o;
}
WavOptions DataSize(uint32_t size) {
  WavOptions o;
  o.declared_data_size = size;
  return o;
}

// The refused sizes test the bounds check from both ends. 0xFFFFFFF0 is 16 short of 2^32, so
// adding it to a data offset of 44 in 32 bits wraps to 28, which would look like an end inside the
// file.
INSTANTIATE_TEST_SUITE_P(
    Files, WaveReaderTest,
    ::testing::Values(
        WavCase{"16-bit mono", {1, 8000, 16}, {}, true},
        WavCase{"8-bit mono", {1, 11025, 8}, {}, true},
        WavCase{"16-bit stereo", {2, 22050, 16}, {}, true},
        WavCase{"8-bit stereo", {2, 8000, 8}, {}, true},
        WavCase{"data before fmt", {1, 8000, 16}, Layout(WavLayout::DataThenFmt), true},
        WavCase{"LIST between", {2, 8000, 8}, Layout(WavLayout::ListBetween), true},
        WavCase{"odd junk chunk first", {1, 8000, 8}, Layout(WavLayout::OddJunkFirst), true},
        WavCase{"18-byte fmt", {1, 8000, 16}, FmtSize(18), true},
        WavCase{"format tag 2", {1, 8000, 16}, Tag(2), false},
        WavCase{"14-byte fmt", {1, 8000, 16}, FmtSize(14), false},
        WavCase{"data larger than the file", {1, 8000, 16}, DataSize(601), false},
        WavCase{"data size near 4 GiB", {1, 8000, 16}, DataSize(0xFFFFFFF0u), false}),
    [](const ::testing::TestParamInfo<WavCase>& info) {
      // GoogleTest names cannot hold spaces or hyphens, so "16-bit mono" becomes "16_bit_mono".
      // The cast to unsigned char is needed because isalnum is undefined for negative values.
      std::string name;
      for (const char* p = info.param.label; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST_F(SoundTest, WaveReaderRefusesFilesThatAreNotRiffWave) {
  auto good = tools::BuildWav(Mono16(), tools::MakeSilence(Mono16(), 10));
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto not_riff = good;
  // Byte 0 starts the RIFF tag and byte 8 the WAVE tag; each copy breaks one of them and leaves
  // the rest of the file valid.
  not_riff[0] = 'X';
  cases.push_back({"not RIFF", not_riff});
  auto not_wave = good;
  not_wave[8] = 'A';
  cases.push_back({"not WAVE", not_wave});
  // The fmt contents fill bytes 20 to 35, so a cut at 28 leaves 8 of their 16 bytes. The cut at 36
  // below keeps the whole fmt chunk and ends just where the data chunk would begin.
  cases.push_back({"cut inside fmt", std::vector<uint8_t>(good.begin(), good.begin() + 28)});
  cases.push_back({"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36)});
  cases.push_back({"empty", {}});
  // Twelve bytes hold the RIFF tag, the size and the WAVE tag, with no chunk after them.
  auto only_header = good;
  only_header.resize(12);
  cases.push_back({"RIFF header only", only_header});
  for (const auto& c : cases) {
    Write("WAV\\bad.wav", c.bytes);
    platform::SetDataDir(data_);  // the folder listing changed
    uint32_t size = 0;
    WaveFormatRecord f{};
    EXPECT_EQ(LoadWaveFile("WAV\\bad.wav", &size, &f), nullptr) << c.label;
  }
  // The null size and format pointers also require that a failed open writes no results through
  // them.
  EXPECT_EQ(LoadWaveFile("WAV\\missing.wav", nullptr, nullptr), nullptr);
}

// data.Size serves as the count of bytes still unread: it starts at 200, the first read leaves 50,
// and the second asks for 150 but gets those 50. FindWaveData must come before the first read, and
// calling it again rewinds the file and restores the count.
TEST_F(SoundTest, StreamReadsStopAtTheEndOfTheDataChunk) {
  WriteRamp("BGM\\r.wav", 100);
  WaveFile file;
  WaveFormatRecord f{};
  RiffChunk riff, data;
  ASSERT_EQ(OpenWaveFile("BGM\\r.wav", &file, &f, &riff), 1);
  ASSERT_EQ(FindWaveData(file.get(), &data, &riff), 1);
  EXPECT_EQ(data.Size, 200u);
  std::vector<uint8_t> buf(300);
  uint32_t got = 0;
  ASSERT_EQ(ReadWaveData(file.get(), buf.data(), 150, &data, &got), 1);
  EXPECT_EQ(got, 150u);
  ASSERT_EQ(ReadWaveData(file.get(), buf.data() + 150, 150, &data, &got), 1);
  EXPECT_EQ(got, 50u) << "only what the chunk still holds";
  EXPECT_EQ(data.Size, 0u);
  ASSERT_EQ(FindWaveData(file.get(), &data, &riff), 1) << "back to the start of the data";
  ASSERT_EQ(ReadWaveData(file.get(), buf.data(), 2, &data, &got), 1);
  // Samples are little-endian, so the low byte comes first; the shift binds tighter than the OR.
  EXPECT_EQ(static_cast<int16_t>(buf[0] | buf[1] << 8), tools::RampValue(0));
}

// ---------------------------------------------------------------------------------------------
// Channels

TEST_F(SoundTest, AToneOnAChannelSoundsAtTheVolumeItsAttenuationGives) {
  Start();
  WriteWav("WAV\\tone.wav", Mono16(), tools::MakeTone(Mono16(), 500.0, 0.5, 8000));
  struct Case {
    int32_t volume_255;
    int32_t attenuation;
  };
  // The pairs fit (volume - 255) * 10000 / 255 cut toward zero: for 200, -55 * 10000 / 255 =
  // -2156.86, which gives -2156.
  const Case cases[] = {{255, 0}, {128, -4980}, {1, -9960}, {0, -10000}, {200, -2156}};
  for (const Case& c : cases) {
    EXPECT_EQ(VolumeToAttenuation(c.volume_255), c.attenuation);
    ASSERT_EQ(LoadAndPlaySoundChannel(3, "WAV\\tone.wav", 1), 1);
    // Set before any output is run, so the peak measured below holds nothing from the channel's
    // volume before this call.
    ASSERT_EQ(SetSoundChannelVolume(3, VolumeToAttenuation(c.volume_255)), 1);
    auto out = RunLeft(200);
    // Attenuation is in hundredths of a decibel, and amplitude goes as 10^(dB / 20), hence the
    // 2000. At -2156 the factor is about 0.084, which takes the half-scale peak of 16383 down to
    // about 1369.
    double expected = 0.5 * 32767.0 * std::pow(10.0, c.attenuation / 2000.0);
    // The lowest attenuation means full silence, not a tone 100 dB down.
    if (c.attenuation == -10000) expected = 0.0;
    // The extra 1.0 covers rounding to whole samples: at -9960 the expected peak is about 0.17,
    // and one percent of that would allow no rounding at all.
    EXPECT_NEAR(Peak(out), expected, expected * 0.01 + 1.0) << "volume " << c.volume_255;
  }
}

// Sound files whose data chunk does not end on a whole sample frame (a 16-bit file with an
// odd byte count, a stereo one cut inside a frame) still load and play; the broken last frame
// is completed with silence.
TEST_F(SoundTest, DataThatEndsInsideASampleFrameStillPlays) {
  Start();
  struct Case {
    WavShape shape;
    uint32_t extra_bytes;
  };
  // The extra bytes are half a mono sample, then a left sample with no right one, then a left
  // sample and half a right one.
  const Case cases[] = {{{1, kRate, 16}, 1}, {{2, kRate, 16}, 2}, {{2, kRate, 16}, 3}};
  for (const Case& c : cases) {
    auto samples = tools::MakeRamp(c.shape, 400);
    samples.insert(samples.end(), c.extra_bytes, 0x7F);
    WriteWav("WAV\\odd.wav", c.shape, samples);
    platform::SetDataDir(data_);
    ASSERT_EQ(LoadAndPlaySoundChannel(6, "WAV\\odd.wav", 0), 1)
        << c.shape.channels << " channels, " << c.extra_bytes << " extra bytes";
    auto out = RunLeft(100);
    ASSERT_EQ(out.size(), 800u);
    for (uint32_t k = 0; k < 400; ++k) ASSERT_EQ(out[k], tools::RampValue(k)) << k;
    // Starts at 401 because frame 400 is the broken one: its left sample is built from the 0x7F
    // bytes and need not be zero.
    for (uint32_t k = 401; k < out.size(); ++k) ASSERT_EQ(out[k], 0) << k;
    EXPECT_EQ(IsSoundChannelPlaying(6), 0);
  }
}

TEST_F(SoundTest, PlayingAPlayingChannelRestartsItAndAStoppedOneResumes) {
  Start();
  // 8000 frames last a second at 8000 Hz, so the channel cannot reach its end during the 100 ms
  // runs below.
  WriteRamp("WAV\\ramp.wav", 8000);
  ASSERT_EQ(LoadSoundChannel(5, "WAV\\ramp.wav"), 1);
  ASSERT_EQ(PlaySoundChannel(5, 0), 1);
  auto first = RunLeft(100);
  ASSERT_EQ(first.size(), 800u);
  EXPECT_EQ(first[0], tools::RampValue(0));
  EXPECT_EQ(first[799], tools::RampValue(799));
  ASSERT_EQ(PlaySoundChannel(5, 0), 1);
  auto again = RunLeft(100);
  EXPECT_EQ(again[0], tools::RampValue(0)) << "a restarted channel starts again";
  EXPECT_EQ(again[10], tools::RampValue(10));
  ASSERT_EQ(StopSoundChannel(5), 1);
  auto quiet = RunLeft(100);
  EXPECT_EQ(Peak(quiet), 0);
  EXPECT_EQ(IsSoundChannelPlaying(5), 0);
  ASSERT_EQ(PlaySoundChannel(5, 0), 1);
  auto resumed = RunLeft(100);
  // The restart put the position back to 0 and the second run played 800 frames, so sample 800
  // comes next. The 100 ms of silence while stopped did not move the position.
  EXPECT_EQ(resumed[0], tools::RampValue(800)) << "a stopped channel resumes where it stopped";
  EXPECT_EQ(IsSoundChannelPlaying(5), 1);
}

TEST_F(SoundTest, ASoundPlayedOnceEndsAndALoopGoesOn) {
  Start();
  // 400 frames last 50 ms, so the 200 ms run spans four lengths: the single play is long over,
  // while the loop has gone round.
  WriteRamp("WAV\\short.wav", 400);
  ASSERT_EQ(LoadAndPlaySoundChannel(1, "WAV\\short.wav", 0), 1);
  ASSERT_EQ(LoadAndPlaySoundChannel(2, "WAV\\short.wav", 1), 1);
  RunLeft(200);
  EXPECT_EQ(IsSoundChannelPlaying(1), 0);
  EXPECT_EQ(IsSoundChannelPlaying(2), 1);
}

// The game's frame loop moves the headless clock one millisecond an idle pass, and a sound
// played once must end after its own length of that time, as it does on a sound card: the
// slot machine waits for its coin sound to end before its reels start. The device runs at
// 8000 Hz, so a millisecond is 8 output frames; a file at rate R holding F frames lasts
// F x 1000 / R ms.
TEST_F(SoundTest, AnEffectEndsAfterItsLengthOfTheFrameLoopsVirtualTime) {
  Start();
  struct Case {
    const char* label;
    WavShape shape;
    uint32_t frames;
    uint32_t length_ms;
  };
  const Case cases[] = {
      {"16-bit mono at the device rate", {1, 8000, 16}, 3200, 400},  // 3200 / 8000 s
      {"8-bit stereo at twice the rate", {2, 16000, 8}, 1600, 100},  // 1600 / 16000 s
      {"8-bit mono at half the rate", {1, 4000, 8}, 200, 50},        // 200 / 4000 s
  };
  for (const Case& c : cases) {
    WriteWav("WAV\\effect.wav", c.shape, tools::MakeTone(c.shape, 250.0, 0.5, c.frames));
    platform::SetDataDir(data_);
    ASSERT_EQ(LoadAndPlaySoundChannel(1, "WAV\\effect.wav", 0), 1) << c.label;
    // Checks each millisecond up to the last but one, so an early end fails here and a late one
    // fails after the final pass below.
    for (uint32_t ms = 1; ms < c.length_ms; ++ms) {
      platform::IdlePass();
      ASSERT_EQ(IsSoundChannelPlaying(1), 1) << c.label << " after " << ms << " ms";
    }
    platform::IdlePass();
    EXPECT_EQ(IsSoundChannelPlaying(1), 0) << c.label << " after " << c.length_ms << " ms";
    // Takes away the output gathered in this case before the next one starts.
    platform::TakeHeadlessAudioOutput();
  }
}

// The same run twice gives the same sound, sample for sample: the mixer follows the virtual
// clock, never the wall clock.
TEST_F(SoundTest, TheFrameLoopsSoundIsTheSameEveryRun) {
  Start();
  WriteRamp("WAV\\ramp.wav", 800);
  std::vector<int16_t> runs[2];
  for (auto& run : runs) {
    ASSERT_EQ(LoadAndPlaySoundChannel(2, "WAV\\ramp.wav", 0), 1);
    for (int ms = 0; ms < 150; ++ms) platform::IdlePass();
    // Taking the output also empties it, so the second run is compared from its own first frame.
    // Left and right samples alternate, which puts left sample k at index 2 * k.
    run = platform::TakeHeadlessAudioOutput();
  }
  ASSERT_EQ(runs[0].size(), 150u * 8u * 2u);  // 150 ms of stereo frames at 8 a millisecond
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(runs[0][0], tools::RampValue(0));
  EXPECT_EQ(runs[0][2 * 799], tools::RampValue(799));
  EXPECT_EQ(runs[0][2 * 800], 0) << "the ramp ended after its 100 ms";
}

TEST_F(SoundTest, ChannelNumbersOutsideZeroToFifteenAreRefused) {
  Start();
  WriteRamp("WAV\\ramp.wav", 80);
  // Loads both end channels first: this shows that 0 and 15 are valid, and gives the refused calls
  // something they must leave untouched.
  ASSERT_EQ(LoadSoundChannel(0, "WAV\\ramp.wav"), 1);
  ASSERT_EQ(LoadSoundChannel(15, "WAV\\ramp.wav"), 1);
  for (int32_t bad : {-1, 16, 1000, INT32_MIN}) {
    EXPECT_EQ(LoadSoundChannel(bad, "WAV\\ramp.wav"), 0) << bad;
    EXPECT_EQ(PlaySoundChannel(bad, 0), 0) << bad;
    EXPECT_EQ(StopSoundChannel(bad), 0) << bad;
    EXPECT_EQ(SetSoundChannelVolume(bad, 0), 0) << bad;
    EXPECT_EQ(IsSoundChannelPlaying(bad), 0) << bad;
    EXPECT_EQ(LoadAndPlaySoundChannel(bad, "WAV\\ramp.wav", 0), 0) << bad;
    // Returns no result, so the only checks are that the call comes back and that both loaded
    // channels survive it.
    FreeSoundChannel(bad);
  }
  EXPECT_TRUE(static_cast<bool>(SoundChannels[0])) << "nothing changed";
  EXPECT_TRUE(static_cast<bool>(SoundChannels[15]));
}

TEST_F(SoundTest, EmptyChannelsAndFailedLoadsAnswerZero) {
  Start();
  WriteRamp("WAV\\ramp.wav", 80);
  EXPECT_EQ(PlaySoundChannel(4, 0), 0);
  EXPECT_EQ(StopSoundChannel(4), 0);
  EXPECT_EQ(SetSoundChannelVolume(4, 0), 0);
  ASSERT_EQ(LoadSoundChannel(4, "WAV\\ramp.wav"), 1);
  // A load frees the channel's old sound before the new file is known to be good, so a failure
  // leaves the channel empty instead of keeping the earlier sound.
  EXPECT_EQ(LoadSoundChannel(4, "WAV\\missing.wav"), 0);
  EXPECT_FALSE(static_cast<bool>(SoundChannels[4])) << "the old sound was freed by the load";
  EXPECT_EQ(PlaySoundChannel(4, 0), 0);
}

TEST_F(SoundTest, WithoutADeviceEverythingAnswersZero) {
  platform::SetHeadlessAudioAvailable(false);
  EXPECT_EQ(InitSound(nullptr), 0);
  WriteRamp("WAV\\ramp.wav", 80);
  WriteRamp("BGM\\BGM01.wav", 80);
  EXPECT_EQ(LoadSoundChannel(0, "WAV\\ramp.wav"), 0);
  EXPECT_EQ(LoadAndPlaySoundChannel(0, "WAV\\ramp.wav", 0), 0);
  EXPECT_EQ(OpenMusicStream("BGM\\BGM01.wav"), 0);
  EXPECT_EQ(PlayMusicStream(1), 0);
  EXPECT_EQ(StopMusicStream(), 0);
  // Music requests return nothing here; the track number is stored even though no stream can be
  // opened.
  PlayBgm(1, 1, 255, 1);
  EXPECT_EQ(CurrentBgm, 1) << "the number is still recorded";
  EXPECT_EQ(FieldBgm, 1);
  ShutdownSound();
  ShutdownSound();  // twice is fine
}

}  // namespace

namespace {

// The writer's plain layout, byte for byte, so the reader tests above stand on known files.
TEST(WavWriter, WritesTheCanonicalLayoutAndItsVariants) {
  tools::WavShape shape{2, 11025, 8};
  std::vector<uint8_t> samples = {0x80, 0x81, 0x7F, 0x90};
  auto b = tools::BuildWav(shape, samples);
  // The RIFF size leaves out its own 8-byte header: 48 - 8 = 40. The rate 0x2B11 is 11025, and
  // 0x5622 is 22050, the bytes per second at 2 bytes a frame.
  const uint8_t expected[] = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E',
                              'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0,
                              0x11, 0x2B, 0, 0, 0x22, 0x56, 0, 0, 2, 0, 8, 0,
                              'd', 'a', 't', 'a', 4, 0, 0, 0, 0x80, 0x81, 0x7F, 0x90};
  EXPECT_EQ(b, std::vector<uint8_t>(std::begin(expected), std::end(expected)));

  tools::WavOptions o;
  o.layout = tools::WavLayout::DataThenFmt;
  auto swapped = tools::BuildWav(shape, samples, o);
  ASSERT_EQ(swapped.size(), b.size());
  EXPECT_EQ(std::string(swapped.begin() + 12, swapped.begin() + 16), "data");
  // The data chunk takes 8 header bytes and 4 sample bytes from offset 12, so fmt begins at 24.
  EXPECT_EQ(std::string(swapped.begin() + 24, swapped.begin() + 28), "fmt ");

  // Odd sample counts get their pad byte; 8-bit silence is 0x80, 16-bit silence 0.
  auto odd = tools::BuildWav({1, 8000, 8}, tools::MakeSilence({1, 8000, 8}, 3));
  // The header takes 44 bytes, the samples 3 and the pad 1, since RIFF chunks start on even
  // offsets.
  EXPECT_EQ(odd.size(), 44u + 3u + 1u);
  EXPECT_EQ(odd[44], 0x80);
  EXPECT_EQ(tools::MakeSilence({2, 8000, 16}, 2), std::vector<uint8_t>(8, 0));
  auto tone = tools::MakeTone({1, 8000, 16}, 2000.0, 1.0, 4);  // a quarter period a sample
  // Bytes 2 and 3 are sample 1. At 2000 Hz and 8000 samples a second it lies a quarter period in,
  // at the top of the sine, so full amplitude gives 32767.
  EXPECT_EQ(static_cast<int16_t>(tone[2] | tone[3] << 8), 32767);
}

}  // namespace
