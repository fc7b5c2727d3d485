// The music channel: short pieces held whole, long ones streamed through the four-second ring
// by the worker, looping without a gap, played once to the last sample, volume mapping.
#include "tests/engine/sound_fixture.h"

namespace {

// Plays WAV files written by each test through the music channel and compares the output with
// them, often sample by sample. A typical test calls Start, writes and opens a file, plays it,
// then pulls sound with RunLeft, whose argument is in milliseconds. A ramp's expected value is
// computed from its frame number, so skipped, repeated or stale data shows up as a mismatch. The
// tests read the shared MusicStream to see whether a piece streams, is open or has a worker.
constexpr uint32_t kSecond = SoundTest::kRate;         // frames in a second
constexpr uint32_t kRingBytes = 4 * kSecond * 2;       // 16-bit mono

// Index of the first sample that is not silence, or -1.
long FirstSound(const std::vector<int16_t>& s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] != 0) return static_cast<long>(i);
  return -1;
}

TEST_F(SoundTest, AFileJustUnderTheRingIsHeldWholeAndOneJustOverStreams) {
  Start();
  // The RIFF size of a plain file is 36 bytes of headers plus the data.
  struct Case {
    uint32_t data_bytes;
    uint32_t streaming;
  };
  // A RIFF size equal to the ring already streams: kRingBytes - 36 - 2 bytes of data give a size
  // of kRingBytes - 2, held whole, while kRingBytes - 36 gives exactly kRingBytes.
  const Case cases[] = {{kRingBytes - 36 - 2, 0}, {kRingBytes - 36, 1}, {kRingBytes - 36 + 2, 1}};
  for (const Case& c : cases) {
    WriteRamp("BGM\\m.wav", c.data_bytes / 2);
    platform::SetDataDir(data_);
    ASSERT_EQ(OpenMusicStream("BGM\\m.wav"), 1);
    EXPECT_EQ(MusicStream.Streaming, c.streaming) << c.data_bytes;
    EXPECT_EQ(MusicStream.Opened, 1u);
    if (c.streaming) {
      EXPECT_EQ(MusicStream.SegmentSize, kSecond * 2);
    }
    CloseMusicStream();
  }
}

TEST_F(SoundTest, AStreamedLoopIsSampleContinuousAcrossTheRingWrapAndTheFileEnd) {
  Start();
  const uint32_t frames = kSecond * 11 / 2;  // 5.5 s: the file's end falls inside a segment
  WriteRamp("BGM\\loop.wav", frames);
  ASSERT_EQ(OpenMusicStream("BGM\\loop.wav"), 1);
  ASSERT_EQ(MusicStream.Streaming, 1u);
  ASSERT_EQ(PlayMusicStream(1), 1);
  // 17 s pass the ring's end at 4, 8, 12 and 16 s and the file's end at 5.5, 11 and 16.5 s, so the
  // file ends both inside a segment and on a segment boundary.
  auto out = RunLeft(17000);
  ASSERT_EQ(out.size(), 17u * kSecond);
  long start = FirstSound(out);
  ASSERT_EQ(start, 0);
  for (size_t k = 0; k < out.size(); ++k) {
    ASSERT_EQ(out[k], tools::RampValue(static_cast<uint32_t>(k % frames)))
        << "sample " << k << " (" << k / kSecond << " s into the piece)";
  }
  EXPECT_EQ(IsMusicStreamOpen(), 1);
}

TEST_F(SoundTest, AStreamedFileShorterThanTheRingPlusASegmentLoopsInsideOneRefill) {
  Start();
  const uint32_t frames = kSecond * 4 + 100;  // the refills wrap to the start within a segment
  WriteRamp("BGM\\loop.wav", frames);
  ASSERT_EQ(OpenMusicStream("BGM\\loop.wav"), 1);
  ASSERT_EQ(PlayMusicStream(1), 1);
  // The fifth second takes the file's last 100 frames, then goes on from frame 0. The joint moves
  // on with every pass: 4 s + 100 frames, 8 s + 200, 12 s + 300.
  auto out = RunLeft(13000);
  for (size_t k = 0; k < out.size(); ++k)
    ASSERT_EQ(out[k], tools::RampValue(static_cast<uint32_t>(k % frames))) << k;
}

TEST_F(SoundTest, AStreamedPiecePlayedOncePlaysToItsLastSampleThenCloses) {
  Start();
  const uint32_t frames = kSecond * 6 + 1234;
  WriteRamp("BGM\\once.wav", frames);
  ASSERT_EQ(OpenMusicStream("BGM\\once.wav"), 1);
  ASSERT_EQ(PlayMusicStream(0), 1);
  // 7 s is already past the last sample at 6 s + 1234 frames, yet the piece must still be open.
  // Closing as soon as the file was read would cut off what still waits in the ring.
  auto out = RunLeft(7000);
  EXPECT_EQ(IsMusicStreamOpen(), 1) << "still open while its last seconds play";
  auto rest = RunLeft(5000);
  out.insert(out.end(), rest.begin(), rest.end());
  for (uint32_t k = 0; k < frames; ++k)
    ASSERT_EQ(out[k], tools::RampValue(k)) << "sample " << k;
  for (size_t k = frames; k < out.size(); ++k) ASSERT_EQ(out[k], 0) << "silence after the end, " << k;
  EXPECT_EQ(IsMusicStreamOpen(), 0) << "closed once the last data was heard";
  EXPECT_EQ(PlayMusicStream(0), 0);
  EXPECT_EQ(StopMusicStream(), 0);
}

TEST_F(SoundTest, ALoopingFileWithAnEmptyDataChunkEnds) {
  Start();
  // The header claims more than a ring of data but the data chunk is empty, so going back to the
  // start finds nothing to read. The loop must end there instead of rewinding for ever.
  tools::WavOptions o;
  o.riff_size = kRingBytes + 100;  // large enough to be streamed
  WriteWav("BGM\\empty.wav", Mono16(), {}, o);
  ASSERT_EQ(OpenMusicStream("BGM\\empty.wav"), 1);
  ASSERT_EQ(MusicStream.Streaming, 1u);
  ASSERT_EQ(PlayMusicStream(1), 1);
  auto out = RunLeft(6000);
  EXPECT_EQ(Peak(out), 0);
  EXPECT_EQ(IsMusicStreamOpen(), 0);
}

TEST_F(SoundTest, PlayTwiceStopAndPlayAgainAllStartFromTheBeginning) {
  Start();
  const uint32_t frames = kSecond * 7;
  WriteRamp("BGM\\m.wav", frames);
  ASSERT_EQ(OpenMusicStream("BGM\\m.wav"), 1);
  ASSERT_EQ(PlayMusicStream(1), 1);
  RunLeft(5500);
  // After 5.5 s the ring has wrapped and holds later parts of the piece. Playing again without a
  // stop must refill it from frame 0, or old segments would be heard.
  ASSERT_EQ(PlayMusicStream(1), 1);
  auto out = RunLeft(6000);
  for (size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], tools::RampValue(static_cast<uint32_t>(k))) << k;
  ASSERT_EQ(StopMusicStream(), 1);
  EXPECT_EQ(Peak(RunLeft(2000)), 0);
  ASSERT_EQ(PlayMusicStream(0), 1);
  out = RunLeft(9000);
  for (uint32_t k = 0; k < frames; ++k) ASSERT_EQ(out[k], tools::RampValue(k)) << k;
  EXPECT_EQ(IsMusicStreamOpen(), 0);
}

TEST_F(SoundTest, APieceHeldWholeLoopsOrStopsAtItsEnd) {
  Start();
  WriteRamp("BGM\\small.wav", 1000);
  ASSERT_EQ(OpenMusicStream("BGM\\small.wav"), 1);
  ASSERT_EQ(PlayMusicStream(1), 1);
  auto out = RunLeft(500);
  for (size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], tools::RampValue(static_cast<uint32_t>(k % 1000)));
  // Playing again while the loop runs restarts at frame 0 and ends the looping: frame 999 is the
  // last sound.
  ASSERT_EQ(PlayMusicStream(0), 1);
  out = RunLeft(500);
  EXPECT_EQ(out[999], tools::RampValue(999));
  EXPECT_EQ(out[1000], 0);
  CloseMusicStream();
  EXPECT_EQ(MusicStream.Opened, 1u) << "a closed small piece stays marked opened";
  EXPECT_EQ(PlayMusicStream(1), 0) << "but has nothing left to play";
}

TEST_F(SoundTest, MusicVolumeIsClampedAndMappedToHundredthsOfADecibel) {
  Start();
  WriteRamp("BGM\\m.wav", 1000);
  ASSERT_EQ(OpenMusicStream("BGM\\m.wav"), 1);
  struct Case {
    int32_t volume;
    uint8_t stored;
    int32_t attenuation;
  };
  // The attenuations fit (255 - volume) * 10000 / 255, cut to a whole number and negated, after
  // clamping to 0-255: 128 gives 127 * 10000 / 255 = 4980.39, so -4980.
  const Case cases[] = {{300, 255, 0}, {-5, 0, -10000}, {1, 1, -9960}, {128, 128, -4980},
                        {255, 255, 0}};
  for (const Case& c : cases) {
    SetMusicVolume(c.volume);
    EXPECT_EQ(MusicStream.Volume, c.stored);
    int32_t v = 1;
    ASSERT_TRUE(MusicStream.Buffer.GetVolume(&v));
    EXPECT_EQ(v, c.attenuation) << c.volume;
  }
  SetMusicVolume(77);
  CloseStreamResources();
  EXPECT_EQ(MusicStream.Volume, 77) << "the volume outlives the stream";
}

TEST_F(SoundTest, TheShutdownOrderEndsAPlayingStreamAndItsWorker) {
  Start();
  WriteRamp("BGM\\BGM02.wav", kSecond * 6);
  PlayBgm(2, 1, 255, 1);
  RunLeft(2500);
  ASSERT_TRUE(MusicStream.Thread.joinable());
  // The order the game's shutdown uses.
  DestroyMusicWindow();
  // The result 1 shows that destroying the music window left the stream open.
  EXPECT_EQ(StopMusicStream(), 1);
  EXPECT_FALSE(MusicStream.Thread.joinable()) << "the worker was stopped and joined";
  CloseMusicStream();
  ShutdownSound();
  EXPECT_EQ(MusicStream.Opened, 0u);
  EXPECT_FALSE(static_cast<bool>(MusicStream.Buffer));
  EXPECT_EQ(Peak(RunLeft(500)), 0);
  ShutdownSound();
}

TEST_F(SoundTest, OpeningAnotherPieceReplacesAStreamThatIsPlaying) {
  Start();
  WriteRamp("BGM\\a.wav", kSecond * 6);
  // With silence as the second piece, any sound is a leftover of the first; 8 s go through the
  // four-second ring twice.
  WriteWav("BGM\\b.wav", Mono16(), tools::MakeSilence(Mono16(), kSecond * 6));
  ASSERT_EQ(OpenMusicStream("BGM\\a.wav"), 1);
  ASSERT_EQ(PlayMusicStream(1), 1);
  RunLeft(3300);
  ASSERT_EQ(OpenMusicStream("BGM\\b.wav"), 1);
  ASSERT_EQ(PlayMusicStream(1), 1);
  EXPECT_EQ(Peak(RunLeft(8000)), 0) << "nothing of the first piece is left in the ring";
}

TEST_F(SoundTest, MissingOrBrokenMusicFilesDoNotOpen) {
  Start();
  tools::WavOptions tag2;
  // Only the format tag differs from a playable file, so the refusal must come from the tag.
  tag2.format_tag = 2;
  WriteWav("BGM\\adpcm.wav", Mono16(), tools::MakeRamp(Mono16(), 100), tag2);
  EXPECT_EQ(OpenMusicStream("BGM\\none.wav"), 0);
  EXPECT_EQ(OpenMusicStream("BGM\\adpcm.wav"), 0);
  EXPECT_EQ(MusicStream.Opened, 0u);
  EXPECT_EQ(PlayMusicStream(1), 0);
}

}  // namespace
