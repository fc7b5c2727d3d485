#include "world/sound_commands.h"

#include "tests/world/command_fixture.h"

namespace {

using script_testing::CommandTest;

TEST_F(CommandTest, SoundFadesAreCutAt255FramesAndTheWaitEndsWithThem) {
  FadeSoundChannelCmd(2, 0, 300);
  EXPECT_EQ(GetSoundFadeFramesCmd(2), 255);
  Start("block 0\n FadeSoundChannel 3, 0, 2\n WaitSoundFade 3\n SetGameVar 9, 1\n OpEnd\n");
  Tick();
  EXPECT_EQ(GameVariables[9], 0);
  StepVolumeFadesCmd();
  Tick();
  EXPECT_EQ(GameVariables[9], 0);
  StepVolumeFadesCmd();
  Tick();  // the fade is over: the wait advances and ends the step
  Tick();
  EXPECT_EQ(GameVariables[9], 1);
}

TEST_F(CommandTest, VoiceWaitsForTheWindowUnlessCancelIsHeld) {
  struct Case {
    int32_t window_open, cancel_held, right_held, result;
  };
  const Case cases[] = {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  for (const Case& c : cases) {
    MessageWindow.open_step = (c.window_open) ? kMessageOpen : 0;
    PadLevel.button[1] = c.cancel_held;
    MouseState.right.held = c.right_held;
    EXPECT_EQ(PlayVoiceCmd("001"), c.result) << c.window_open << c.cancel_held << c.right_held;
  }
}

TEST_F(CommandTest, MusicIsTheFieldsAtVolume240AndTheFadeWaitEndsWithIt) {
  GameSettings.MusicSwitch = 1;
  PlayBgmCmd(7, 1);
  EXPECT_EQ(FieldBgm, 7);
  EXPECT_EQ(CurrentBgm, 7);
  EXPECT_EQ(BgmFade.Current, 240);
  StopBgmCmd();
  EXPECT_EQ(CurrentBgm, -1);
  EXPECT_EQ(FieldBgm, 7);
  Start("block 0\n FadeBgm 100, 2\n WaitBgmFade\n SetGameVar 9, 1\n OpEnd\n");
  Tick();
  EXPECT_EQ(GetBgmFadeFramesCmd(), 2);
  StepVolumeFadesCmd();
  StepVolumeFadesCmd();
  Tick();
  Tick();
  EXPECT_EQ(GameVariables[9], 1);
}

// The script's sound commands reach the front end with their operands in order: the music as
// the field's, its fade's target and length, a channel fade cut to 255 frames.
TEST_F(CommandTest, TheScriptsSoundCommandsSetTheFrontEndsRecords) {
  ResetSoundFrontEnd();
  GameSettings.MusicSwitch = 1;
  RunLines("PlayBgm 3, 1\n FadeBgm 100, 300\n FadeSoundChannel 1, 2, 300");
  EXPECT_EQ(FieldBgm, 3);
  EXPECT_EQ(CurrentBgm, 3);
  EXPECT_EQ(BgmFade.Target, 100);
  EXPECT_EQ(BgmFade.TicksLeft, 300);
  EXPECT_EQ(ChannelFades[1].Target, 2);
  EXPECT_EQ(ChannelFades[1].TicksLeft, 255);
}

}  // namespace
