// The music window's CD-audio state machine over tracks kept as files "CDAUDIO\TRACKnn.wav".
#include <cstdio>

#include "platform/cd_audio.h"
#include "tests/engine/sound_fixture.h"

namespace {

// Plays CD tracks through the music window and checks the shared MusicWindow state against what
// the drive and the sound output do. Tests that need tracks write them before Start and
// CreateMusicWindow, which builds the track list. PlayMusic and StopMusic then change the state
// and RunLeft moves the sound forward. DispatchMusicWindowMessages lets the window handle the end
// of a track, which a repeating track needs in order to restart.
class MusicWindowTest : public SoundTest {
 protected:
  void WriteTrack(uint32_t n, uint32_t frames) {
    char name[32];
    std::snprintf(name, sizeof name, "CDAUDIO\\TRACK%02u.wav", n);
    WriteWav(name, Mono16(), tools::MakeTone(Mono16(), 250.0, 0.3, frames));
  }
};

TEST_F(MusicWindowTest, NoTrackFilesMeansNoDriveAndRequestsAreIgnored) {
  Start();
  ASSERT_EQ(CreateMusicWindow(nullptr, 0), 1);
  EXPECT_EQ(MusicWindow.Ready, 0u);
  PlayMusic(2, 0);
  EXPECT_EQ(MusicWindow.Playing, 0u);
  EXPECT_FALSE(platform::CdIsPlaying());
  // Without a drive the stop message answers 0; with one it answers 1, even when nothing plays.
  EXPECT_EQ(CdAudioWndProc(MusicWindow.Window, kMusicStopMessage, 0, 0), 0);
  EXPECT_EQ(Peak(RunLeft(200)), 0);
}

TEST_F(MusicWindowTest, TheTrackListHoldsLengthsAndTheFirstTrackIsData) {
  WriteTrack(2, kRate * 61 + kRate * 2 / 5);  // 1:01 and 30 frames
  WriteTrack(3, kRate / 2);
  Start();
  ASSERT_EQ(CreateMusicWindow(nullptr, 0), 1);
  ASSERT_EQ(MusicWindow.Ready, 1u);
  // Two files give a count of 3, because track 1 is counted although it has no file.
  EXPECT_EQ(MusicWindow.TrackCount, 3);
  // Entry n - 1 holds track n as minutes, seconds and frames, 75 frames to a second and fractions
  // dropped: 0.4 s is 30 frames, 0.5 s is 37.5 and stored as 37.
  EXPECT_EQ(MusicWindow.TrackLength[1], (std::array<uint8_t, 3>{1, 1, 30}));
  EXPECT_EQ(MusicWindow.TrackLength[2], (std::array<uint8_t, 3>{0, 0, 37}));
  EXPECT_EQ(MusicWindow.TrackLength[0], (std::array<uint8_t, 3>{0, 0, 0}));
  PlayMusic(1, 0);
  EXPECT_EQ(MusicWindow.Playing, 0u) << "a data track does not play";
  PlayMusic(4, 0);
  EXPECT_EQ(MusicWindow.Playing, 0u) << "past the last track";
  PlayMusic(0, 0);
  EXPECT_EQ(MusicWindow.Playing, 0u);
}

TEST_F(MusicWindowTest, AFailedPlayLeavesTheDriveFreeForTheNextRequest) {
  WriteTrack(2, kRate / 2);
  Start();
  ASSERT_EQ(CreateMusicWindow(nullptr, 0), 1);
  ASSERT_EQ(MusicWindow.Ready, 1u);
  PlayMusic(1, 0);  // the data track cannot play
  EXPECT_EQ(MusicWindow.Playing, 0u);
  // No StopMusic comes before this, so the failed request itself must have left the state free.
  PlayMusic(2, 1);
  EXPECT_EQ(MusicWindow.Playing, 1u);
  EXPECT_TRUE(platform::CdIsPlaying());
  EXPECT_GT(Peak(RunLeft(200)), 5000);
}

TEST_F(MusicWindowTest, OnlyTheFirstFiftyTracksOfALongDiscPlay) {
  WriteTrack(50, kRate / 10);
  WriteTrack(60, kRate / 10);
  Start();
  ASSERT_EQ(CreateMusicWindow(nullptr, 0), 1);
  // The list stops at 50 inclusive: track 60 has a file and is still refused.
  EXPECT_EQ(MusicWindow.TrackCount, 50);
  PlayMusic(60, 0);
  EXPECT_EQ(MusicWindow.Playing, 0u);
  PlayMusic(50, 0);
  EXPECT_EQ(MusicWindow.Playing, 1u);
}

TEST_F(MusicWindowTest, ATrackPlayedOnceEndsWithoutARestart) {
  WriteTrack(2, kRate / 2);
  Start();
  ASSERT_EQ(CreateMusicWindow(nullptr, 0), 1);
  PlayMusic(2, 0);
  EXPECT_EQ(MusicWindow.CurrentMusic, 2u);
  EXPECT_EQ(MusicWindow.Playing, 1u);
  EXPECT_GT(Peak(RunLeft(400)), 5000);
  RunLeft(200);
  // 600 ms have passed and the track lasts 500. The end has to be handled here, or a mistaken
  // restart would not show in the silence check below.
  DispatchMusicWindowMessages();
  EXPECT_FALSE(platform::CdIsPlaying());
  EXPECT_EQ(Peak(RunLeft(500)), 0);
  EXPECT_EQ(MusicWindow.Playing, 1u) << "playing stays set until a stop";
  StopMusic();
  EXPECT_EQ(MusicWindow.Playing, 0u);
  EXPECT_EQ(MusicWindow.CurrentMusic, 0u);
}

TEST_F(MusicWindowTest, ARepeatingTrackRestartsAtItsEndAndANewRequestReplacesIt) {
  WriteTrack(2, kRate / 2);
  WriteTrack(3, kRate);
  Start();
  ASSERT_EQ(CreateMusicWindow(nullptr, 0), 1);
  PlayMusic(2, 1);
  // Six steps of 100 ms carry the track past its end at 500 ms, with messages handled after each
  // step.
  for (int i = 0; i < 6; ++i) {
    RunLeft(100);
    DispatchMusicWindowMessages();
  }
  EXPECT_TRUE(platform::CdIsPlaying()) << "restarted after its end";
  EXPECT_GT(Peak(RunLeft(200)), 5000);
  // A volume unlike the saved one makes the restore visible when PlayMusic stops the running track
  // before starting the next.
  platform::CdSetVolume(MusicWindow.DeviceId, 0x12341234);
  PlayMusic(3, 1);
  uint32_t volume = 0;
  platform::CdGetVolume(MusicWindow.DeviceId, &volume);
  EXPECT_EQ(volume, 0xFFFFFFFFu) << "the stop put the saved volume back";
  EXPECT_EQ(MusicWindow.CurrentTrack, 3u);
  EXPECT_EQ(MusicWindow.Playing, 1u);
  FadeMusic(30, 0);
  EXPECT_TRUE(platform::CdIsPlaying()) << "fading does nothing to a CD track";
}

TEST_F(MusicWindowTest, StopWhenNothingPlaysSucceedsAndWindowsComeAndGo) {
  WriteTrack(2, kRate / 4);
  Start();
  EXPECT_EQ(CreateMusicWindow(nullptr, 3), 0);
  EXPECT_EQ(CreateMusicWindow(nullptr, -1), 0);
  ASSERT_EQ(CreateMusicWindow(nullptr, 0), 1);
  EXPECT_EQ(CdAudioWndProc(MusicWindow.Window, kMusicStopMessage, 0, 0), 1);
  EXPECT_EQ(MusicWindow.Playing, 0u);
  PlayMusic(2, 1);
  DestroyMusicWindow();
  EXPECT_EQ(MusicWindow.Window, nullptr);
  EXPECT_FALSE(platform::CdIsPlaying());
  PlayMusic(2, 1);
  EXPECT_FALSE(platform::CdIsPlaying()) << "no window, no music";
  // The window is already gone, so a second destroy must do no harm.
  DestroyMusicWindow();
}

}  // namespace
