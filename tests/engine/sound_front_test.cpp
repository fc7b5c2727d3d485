// Music by number, effects and voices by name, and the volume fades.
#include "tests/engine/sound_fixture.h"
#include "tools/lib/demo_sounds.h"

namespace {

// The start value of 1 lies above full volume, which is 0, so if GetVolume writes nothing the
// result cannot pass for one of the levels expected here, which run from 0 down to -10000.
int32_t BufferVolume(const platform::SoundBuffer& b) {
  int32_t v = 1;
  EXPECT_TRUE(b.GetVolume(&v));
  return v;
}

// The piece is a ramp at the device's own rate, so sample n of the output is frame n of the file
// and shows where the music stands. Six seconds outlast the two runs of 1.5 s and 0.5 s, so no end
// or repeat falls in between.
TEST_F(SoundTest, PlayBgmOfThePieceAlreadyPlayingDoesNothing) {
  Start();
  WriteRamp("BGM\\BGM05.wav", kRate * 6);
  PlayBgm(5, 1, 255, 1);
  EXPECT_EQ(CurrentBgm, 5);
  EXPECT_EQ(FieldBgm, 5);
  EXPECT_EQ(BufferVolume(MusicStream.Buffer), 0);
  auto first = RunLeft(1500);
  // Number 5 is already current, so the whole request is dropped, its volume of 100 included.
  PlayBgm(5, 1, 100, 1);
  EXPECT_EQ(BufferVolume(MusicStream.Buffer), 0) << "volume kept";
  EXPECT_EQ(BgmFade.Current, 255);
  auto next = RunLeft(500);
  // The first run used up first.size() frames, so that frame is due next; a restart would give
  // RampValue(0).
  EXPECT_EQ(next[0], tools::RampValue(static_cast<uint32_t>(first.size())))
      << "the music goes on instead of starting again";
}

// Mode 1 makes the piece both current and field music, mode 0 makes it current and leaves FieldBgm
// alone, and mode 2 goes back to FieldBgm, provided some music is current. The steps share one
// state, so their order matters.
TEST_F(SoundTest, PlayBgmModesRememberAndReturnToTheFieldMusic) {
  Start();
  WriteRamp("BGM\\BGM07.wav", 800);
  WriteRamp("BGM\\BGM18.wav", 800);
  WriteRamp("BGM\\BGM100.wav", 800);

  PlayBgm(7, 1, 240, 2);
  EXPECT_EQ(CurrentBgm, -1) << "mode 2 with no music current does nothing";

  GameSettings.MusicSwitch = 0;
  PlayBgm(7, 1, 240, 1);
  EXPECT_EQ(FieldBgm, 7) << "remembered even while music is off";
  EXPECT_EQ(CurrentBgm, -1);
  EXPECT_EQ(MusicStream.Opened, 0u);
  GameSettings.MusicSwitch = 1;

  PlayBgm(18, 1, 255, 0);
  EXPECT_EQ(CurrentBgm, 18);
  EXPECT_EQ(FieldBgm, 7);
  // The 0 is not a request for piece 0: mode 2 takes its number from FieldBgm, here 7.
  PlayBgm(0, 1, 240, 2);
  EXPECT_EQ(CurrentBgm, 7) << "back to the field music";
  EXPECT_EQ(IsMusicStreamOpen(), 1);

  // StopBgm frees the buffer and sets CurrentBgm to -1 but keeps FieldBgm, so mode 1 or 0 is
  // needed to get music going again.
  StopBgm();
  EXPECT_EQ(CurrentBgm, -1);
  EXPECT_EQ(FieldBgm, 7);
  EXPECT_FALSE(static_cast<bool>(MusicStream.Buffer));
  PlayBgm(3, 1, 240, 2);
  EXPECT_EQ(CurrentBgm, -1) << "mode 2 after StopBgm does nothing";

  PlayBgm(100, 1, 240, 0);
  EXPECT_EQ(CurrentBgm, 100);
  EXPECT_EQ(IsMusicStreamOpen(), 1) << "three digits for 100: BGM100.wav";
}

// Here no mode 1 call came first, so FieldBgm is still -1. Mode 2 passes its check because 18 is
// current, closes that piece, and then finds nothing to open.
TEST_F(SoundTest, ModeTwoWithNoFieldMusicClosesThePlayingPiece) {
  Start();
  WriteRamp("BGM\\BGM18.wav", 800);
  PlayBgm(18, 1, 255, 0);
  ASSERT_EQ(IsMusicStreamOpen(), 1);
  PlayBgm(0, 1, 240, 2);
  EXPECT_EQ(CurrentBgm, -1);
  EXPECT_EQ(IsMusicStreamOpen(), 0) << "the name built for -1 names no file";
}

// CurrentBgm records the number asked for, not whether its file opened. The second request
// therefore counts as a repeat, and the file written in between is not picked up.
TEST_F(SoundTest, AMissingPieceLeavesSilenceButIsCurrent) {
  Start();
  PlayBgm(9, 1, 240, 1);
  EXPECT_EQ(CurrentBgm, 9);
  EXPECT_EQ(MusicStream.Opened, 0u);
  WriteRamp("BGM\\BGM09.wav", 800);
  PlayBgm(9, 1, 240, 1);
  EXPECT_EQ(MusicStream.Opened, 0u) << "asking again for the same number does nothing";
}

// Going from 255 to 0 in 3 ticks takes off 85 a tick: 170, 85, 0. Music and channel 2 get the same
// fade, so one list of values serves for both.
TEST_F(SoundTest, FadesStepLinearlyToTheirTarget) {
  Start();
  WriteRamp("BGM\\BGM01.wav", 800);
  WriteRamp("WAV\\148.wav", 8000);
  PlayBgm(1, 1, 255, 0);
  ASSERT_EQ(PlaySoundOnChannel(2, "148", 1), 2);
  FadeBgm(0, 3);
  FadeSoundChannel(2, 0, 3);
  EXPECT_EQ(BgmFade.Current, 255) << "a fade only stores its target";
  const int16_t expected[] = {170, 85, 0};
  for (int16_t e : expected) {
    // One call moves the music and the channels on by one tick and also writes the new level to
    // their buffers.
    StepVolumeFades();
    EXPECT_EQ(BgmFade.Current, e);
    EXPECT_EQ(ChannelFades[2].Current, e);
    EXPECT_EQ(MusicStream.Volume, e);
    EXPECT_EQ(BufferVolume(MusicStream.Buffer), VolumeToAttenuation(e));
    EXPECT_EQ(BufferVolume(SoundChannels[2]), VolumeToAttenuation(e));
  }
  EXPECT_EQ(GetBgmFadeFrames(), 0);
  EXPECT_EQ(GetSoundFadeFrames(2), 0);
  EXPECT_EQ(BufferVolume(SoundChannels[2]), -10000) << "faded to 0 is silent";
  // The first 100 ms are thrown away; silence is asked of the next 100 ms.
  RunLeft(100);
  EXPECT_EQ(Peak(RunLeft(100)), 0);

  FadeBgm(128, 0);
  StepVolumeFades();
  EXPECT_EQ(BgmFade.Current, 128) << "zero ticks jump at the next step";
  // This lies on a straight line from -10000 at volume 0 to 0 at 255: 127/255 of 10000 is 4980.4.
  EXPECT_EQ(BufferVolume(MusicStream.Buffer), -4980);
}

TEST_F(SoundTest, TheSeventeenthEffectTakesChannelZero) {
  Start();
  // Each tone lasts two seconds and the clock moves only in RunLeft, so all sixteen channels are
  // still busy when the seventeenth effect is asked for.
  WriteWav("WAV\\147.wav", Mono16(), tools::MakeTone(Mono16(), 300.0, 0.1, kRate * 2));
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(PlaySoundEffect("147"), i);
  EXPECT_EQ(PlaySoundEffect("147"), 0);
  ReleaseSoundChannel(5);
  EXPECT_EQ(PlaySoundEffect("147"), 5) << "the first idle channel";
  RunLeft(2100);
  EXPECT_EQ(PlaySoundEffect("147"), 0) << "all finished: channel 0 is idle again";
}

TEST_F(SoundTest, EffectNamesThatAreNotPlainFileNamesAreRefused) {
  Start();
  WriteRamp("WAV\\149.wav", 800);
  // This file lies one level above WAV, where "../secret" would lead if the name were simply
  // joined to the folder.
  WriteRamp("secret.wav", 800);
  ASSERT_EQ(PlaySoundOnChannel(1, "149", 0), 1);
  const char* names[] = {"../secret", "..\\secret", "WAV/149", "/etc/passwd", "a\\b", "",
                         "14\x01", nullptr};
  for (const char* name : names) {
    // Each round begins with a loaded sound and a fade under way, so that a refusal has something
    // to clear.
    ASSERT_EQ(PlaySoundOnChannel(1, "149", 1), 1);
    FadeSoundChannel(1, 0, 8);
    StepVolumeFades();
    // The channel number comes back although nothing was loaded, so a caller learns of the failure
    // from IsSoundChannelPlaying, not from this result.
    EXPECT_EQ(PlaySoundOnChannel(1, name, 0), 1);
    const char* label = name ? name : "null";
    // Such a name is a sound that is not there: the channel's old sound is freed as by any
    // load, nothing is read from outside the folder, and the channel's fade is at rest.
    EXPECT_FALSE(static_cast<bool>(SoundChannels[1])) << label;
    EXPECT_EQ(IsSoundChannelPlaying(1), 0) << label;
    EXPECT_EQ(GetSoundFadeFrames(1), 0) << label;
    EXPECT_EQ(ChannelFades[1].Current, 255) << label;
    EXPECT_EQ(ChannelFades[1].Target, 255) << label;
  }
  // A plain name of any length is only a file that is not there.
  const std::string long_name(400, '1');
  EXPECT_EQ(PlaySoundOnChannel(1, long_name.c_str(), 0), 1);
  EXPECT_EQ(IsSoundChannelPlaying(1), 0);
  ASSERT_EQ(PlaySoundOnChannel(1, "149", 0), 1);
  EXPECT_EQ(IsSoundChannelPlaying(1), 1);
}

TEST_F(SoundTest, ChannelNumbersOfTheFrontEndAreRangeChecked) {
  Start();
  WriteRamp("WAV\\149.wav", 800);
  // Channels run from 0 to 15, so -1 and 16 are the nearest numbers outside. Playing returns the
  // number as given, and the queries answer 0.
  for (int32_t bad : {-1, 16, 255, INT32_MAX}) {
    EXPECT_EQ(PlaySoundOnChannel(bad, "149", 0), bad);
    FadeSoundChannel(bad, 0, 5);
    EXPECT_EQ(GetSoundFadeFrames(bad), 0);
    EXPECT_EQ(IsSoundChannelBusy(bad), 0);
    ReleaseSoundChannel(bad);
    PlayVoiceFile(bad, "cv", "vo001");
  }
  for (const auto& f : ChannelFades) EXPECT_EQ(f.TicksLeft, 0);
  StepVolumeFades();
}

TEST_F(SoundTest, ARefusedLoadLeavesNoFadeBehind) {
  Start();
  WriteRamp("WAV\\149.wav", 800);
  ASSERT_EQ(PlaySoundOnChannel(3, "149", 1), 3);
  FadeSoundChannel(3, 0, 10);
  StepVolumeFades();
  ASSERT_EQ(GetSoundFadeFrames(3), 9);
  ASSERT_LT(ChannelFades[3].Current, 255);
  // Unlike "../x" below, this is an acceptable name whose file does not exist; both clear the
  // fade.
  PlaySoundOnChannel(3, "missing", 0);
  EXPECT_EQ(GetSoundFadeFrames(3), 0);
  EXPECT_EQ(ChannelFades[3].Current, 255) << "the channel's fade starts over at full volume";
  EXPECT_EQ(ChannelFades[3].Target, 255);
  // Channel 4 holds no sound, yet a fade can be stored for it, and the refused load must clear
  // that too.
  FadeSoundChannel(4, 0, 10);
  PlaySoundOnChannel(4, "../x", 0);
  EXPECT_EQ(GetSoundFadeFrames(4), 0);
}

TEST_F(SoundTest, VoicesComeFromTheVoiceFolderWhenTheSwitchIsOn) {
  Start();
  WriteWav("cv\\vo001.wav", Mono16(), tools::MakeTone(Mono16(), 200.0, 0.4, kRate));
  GameSettings.VoiceSwitch = 0;
  PlayVoiceFile(0, "cv", "vo001");
  EXPECT_EQ(IsSoundChannelPlaying(0), 0);
  GameSettings.VoiceSwitch = 1;
  PlayVoiceFile(0, "cv", "vo001");
  EXPECT_EQ(IsSoundChannelPlaying(0), 1);
  EXPECT_EQ(ChannelFades[0].Current, 255);
  EXPECT_GT(Peak(RunLeft(200)), 10000);
  // An effect that is missing frees its channel, but a missing voice does not. The tone lasts one
  // second and 200 ms have run, so it is still sounding.
  PlayVoiceFile(0, "cv", "vo404");
  EXPECT_EQ(IsSoundChannelPlaying(0), 1) << "a voice not found leaves the channel as it was";
  PlayVoiceFile(0, "cv", "../cv/vo001");
  PlayVoiceFile(0, "..", "vo001");
  EXPECT_EQ(IsSoundChannelPlaying(0), 1);
  // A voice found but unreadable: the load freed the channel, whose fade is at rest.
  tools::WavOptions tag2;
  // Plain PCM has format tag 1, so the file is found but its load fails.
  tag2.format_tag = 2;
  WriteWav("cv\\vo003.wav", Mono16(), tools::MakeTone(Mono16(), 200.0, 0.4, kRate), tag2);
  platform::SetDataDir(data_);
  FadeSoundChannel(0, 0, 6);
  StepVolumeFades();
  PlayVoiceFile(0, "cv", "vo003");
  EXPECT_FALSE(static_cast<bool>(SoundChannels[0]));
  EXPECT_EQ(GetSoundFadeFrames(0), 0);
  EXPECT_EQ(ChannelFades[0].Current, 255);
  PlayVoiceFile(0, "cv", "vo001");
  EXPECT_EQ(IsSoundChannelPlaying(0), 1);
  ReleaseSoundChannel(0);
  EXPECT_FALSE(static_cast<bool>(SoundChannels[0]));
}

// A data folder named by a relative path (the way one may be given on the command line)
// still finds and plays the voices in it.
TEST_F(SoundTest, VoicesPlayWhenTheDataFolderIsARelativePath) {
  Start();
  WriteWav("cv\\vo002.wav", Mono16(), tools::MakeTone(Mono16(), 200.0, 0.4, kRate));
  // The path is relative to the working directory, which must stay the same until the voice has
  // been loaded.
  std::filesystem::path relative = std::filesystem::relative(data_);
  ASSERT_TRUE(relative.is_relative());
  platform::SetDataDir(relative);
  PlayVoiceFile(0, "cv", "vo002");
  EXPECT_EQ(IsSoundChannelPlaying(0), 1);
  EXPECT_GT(Peak(RunLeft(200)), 10000);
}

}  // namespace

namespace {

// The demo's sound files load through the game's reader and the big ones stream.
TEST_F(SoundTest, TheDemoSoundsLoadAndTheMusicStreams) {
  ASSERT_TRUE(tools::WriteDemoSounds(data_));
  Start();
  for (const char* name : {"147", "148", "149"}) {
    int32_t channel = PlaySoundEffect(name);
    EXPECT_EQ(IsSoundChannelPlaying(channel), 1) << name;
  }
  for (uint32_t piece : {0u, 3u, 4u}) {
    // Mode 0 replaces the piece before it, so piece 4 is the one heard in the peak check below.
    PlayBgm(piece, 1, 255, 0);
    EXPECT_EQ(CurrentBgm, static_cast<int16_t>(piece));
    EXPECT_EQ(MusicStream.Streaming, 1u) << piece;
  }
  EXPECT_GT(Peak(RunLeft(1000)), 3000);
  ASSERT_EQ(CreateMusicWindow(nullptr, 0), 1);
  EXPECT_EQ(MusicWindow.TrackCount, 2);
  PlayMusic(2, 0);
  EXPECT_EQ(MusicWindow.Playing, 1u);
}

}  // namespace
