// The message commands of scripts: the speaking unit's window, name line and face, the narrator,
// the wait for the reader by keys and mouse, and the script waits of the shake, the face slide,
// the choice and the yes/no box as they run on the real window.
#include "world/message_commands.h"

#include "party/party_member.h"
#include "tests/support/call_recorder.h"
#include "tests/world/command_fixture.h"
#include "tests/world/message_fixture.h"
#include "tools/lib/script_asm.h"
#include "world/event_host.h"
#include "world/game_commands.h"
#include "world/game_variables.h"
#include "world/script_vm.h"
#include "world/unit_registry.h"

namespace {

using message_testing::MessageTest;

class MessageCommandsTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    ResetEventRuntime();
    testing_support::Calls().Clear();
    ResetEventHost();
    ResetGameCommandCounters();
    ClearGameVariables();
    InitPartyData();
  }
  void Start(const std::string& source) {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(AssembleScript(source, &file, &error)) << error;
    ctx_ = ScriptContext{};
    ASSERT_EQ(LoadScriptBytes(file, &ctx_), 1);
    ASSERT_EQ(StartScriptBlock(&ctx_, 0), 1);
  }
  // One field tick as far as the message system goes: the script, then the window's update.
  void Tick() {
    RunScript(&ctx_);
    UpdateMessageWindows();
    StepChoices();
    PadPressed = PadState{};
  }
  int32_t TicksUntilVar(int32_t limit = 60) {
    for (int32_t t = 1; t <= limit; ++t) {
      Tick();
      if (GameVariables[9]) return t;
    }
    return -1;
  }
  ScriptContext ctx_;
};

TEST_F(MessageCommandsTest, SpeakerWindowOfARegisteredUnitAndOfTheNarrator) {
  RegisterNpc(5, 0, 3, B5("老人").c_str(), 4);
  SetUnitPos(5, 800, 400, 0, 0);
  ShowUnitMessage(5, 10, 0, 1, 1);
  EXPECT_EQ(MessageWindow.visible, 1);
  EXPECT_EQ(MessageWindow.framed, 1);
  EXPECT_EQ((std::vector<int>{MessageWindow.zoom_x, MessageWindow.zoom_y}),
            (std::vector<int>{100 * 8 + 32, 50 * 8}));
  EXPECT_EQ(MessageWindow.face, 3);
  EXPECT_EQ(MessageWindow.face_step, 10);
  EXPECT_FALSE(MessageWindow.face_image.Empty());  // face03A.bmp
  EXPECT_EQ(std::string(MessageWindow.text.data()), "<w0<c4" + B5("老人") + "\n>>");

  ShowUnitMessage(kNarratorUnit, 256, 3, 1, 0);
  EXPECT_EQ(MessageWindow.framed, 0);
  EXPECT_EQ(IsMessageWindowOpen(), 1);
  EXPECT_EQ(MessageWindow.columns, 25);
  EXPECT_EQ(MessageWindow.text[0], 0);

  // Show 0 only hides; an unregistered unit only shows the window.
  MessageWindow.open_step = 4;
  ShowUnitMessage(kNarratorUnit, 0, 0, 0, 0);
  EXPECT_EQ(MessageWindow.visible, 0);
  EXPECT_EQ(MessageWindow.open_step, 4);
  ShowUnitMessage(77, 1, 0, 1, 1);
  EXPECT_EQ(MessageWindow.visible, 1);
  EXPECT_EQ(MessageWindow.open_step, 4);
  // An event sprite and a party unit of an empty field slot have no object either.
  RegisterEventSprite(9, 0);
  RegisterPc(kFirstPartyUnit, 0, 1, "pc", 0);
  for (int32_t unit : {9, kFirstPartyUnit}) {
    ShowUnitMessage(kNarratorUnit, 0, 0, 0, 0);
    ShowUnitMessage(unit, 1, 0, 1, 1);
    EXPECT_EQ(MessageWindow.visible, 1) << unit;
    EXPECT_EQ(MessageWindow.open_step, 4) << unit;
  }
}

TEST_F(MessageCommandsTest, TextOfAUnitAndMessagesAtACharacter) {
  RegisterNpc(6, 0, 12, B5("兵").c_str(), 2);
  SetText(6, Big5View::FromBytes(B5("你好")));
  EXPECT_EQ(std::string(MessageWindow.text.data()), "<w0<c2" + B5("兵") + "\n>>" + B5("你好"));
  EXPECT_EQ(MessageWindow.append_state, 1);
  SetText(kNarratorUnit, Big5View::FromBytes("x"));
  EXPECT_EQ(std::string(MessageWindow.text.data()), "x");
  SetText(40, Big5View::FromBytes("y"));  // unregistered: nothing
  EXPECT_EQ(std::string(MessageWindow.text.data()), "x");
  ChangeFace(6, 2);
  EXPECT_EQ(MessageWindow.face, 12);
  EXPECT_EQ(MessageWindow.expression, 2);

  // A character who is not on the map: from (320, 400).
  ShowMessageAt(255, 0, 1, Big5View::FromBytes(B5("主角")), 3);
  EXPECT_EQ((std::vector<int>{MessageWindow.zoom_x, MessageWindow.zoom_y}),
            (std::vector<int>{320, 400}));
  EXPECT_EQ(MessageWindow.framed, 1);
  EXPECT_EQ(MessageWindow.face, 0);

  // The leader on the map: from the leader's screen position; member 8 takes character 0's.
  PartyRoster[0] = {1, 2, 0};
  PartyRoster[1] = {1, 0, 1};
  FieldParty[0] = {1, 2, 0};
  FieldParty[1] = {1, 0, 1};
  RegisterParty();  // units 125 and 126 stand for the two on the map
  SetUnitPos(kFirstPartyUnit, 160, 88, 0, 0);
  SetUnitPos(kFirstPartyUnit + 1, 400, 200, 0, 0);
  ShowMessageAt(255, 0, 1, {}, 0);
  EXPECT_EQ((std::vector<int>{MessageWindow.zoom_x, MessageWindow.zoom_y}),
            (std::vector<int>{160, 88}));
  EXPECT_EQ(MessageWindow.face, 2);
  ShowMessageAt(8, 0, 1, {}, 0);
  EXPECT_EQ((std::vector<int>{MessageWindow.zoom_x, MessageWindow.zoom_y}),
            (std::vector<int>{400, 200}));

  SetMessageFrameCmd(0);
  EXPECT_EQ(MessageWindow.painted_frame, 1);
  SetMessageFrameCmd(2);
  EXPECT_EQ(MessageWindow.painted_frame, 0);
  EXPECT_EQ(MessageWindow.frame_number, 2);
}

TEST_F(MessageCommandsTest, WaitingForTheReaderByKeysAndMouse) {
  ShowMessageWindow(1);
  OpenMessageWindow(3, 0, 0);
  SetMessageText(Big5View::FromBytes(B5("星")));
  PadPressed.button[0] = 1;
  EXPECT_EQ(IsMessageWaiting(), 1) << "text still pending";
  auto screen = Screen();
  DrawMessageWindows(screen.get());
  DrawMessageWindows(screen.get());
  struct Case {
    int32_t key_mode;
    int PadState::*pad;  // null: no pad input
    int button;          // -1: none
    bool repeat;
    bool left_click, right_held;
    int32_t waiting;
  };
  const Case cases[] = {
      {kKeyModeJoystick, nullptr, -1, false, false, false, 1},
      {kKeyModeJoystick, nullptr, 0, false, false, false, 0},
      {kKeyModeJoystick, nullptr, 2, false, false, false, 0},
      {kKeyModeJoystick, nullptr, 1, true, false, false, 0},
      {kKeyModeJoystick, nullptr, 1, false, false, false, 1},  // cancel needs the repeat record
      {kKeyModeJoystick, nullptr, -1, false, true, false, 1},  // no mouse outside KeyMode 3
      {kKeyModeKeyMouse, nullptr, -1, false, true, false, 0},
      {kKeyModeKeyMouse, nullptr, -1, false, false, true, 0},
  };
  for (const auto& c : cases) {
    KeyMode = c.key_mode;
    PadPressed = PadState{};
    PadRepeat = PadState{};
    MouseState = MouseStateRecord{};
    MouseHitState.x = 100;
    MouseHitState.y = 100;
    if (c.button >= 0)
      (c.repeat ? PadRepeat : PadPressed).button[static_cast<size_t>(c.button)] = 1;
    MouseState.left.pressed = c.left_click;
    MouseState.right.held = c.right_held;
    EXPECT_EQ(IsMessageWaiting(), c.waiting)
        << c.key_mode << " " << c.button << " " << c.left_click << c.right_held;
  }
}

TEST_F(MessageCommandsTest, ScriptWaitsRunOnTheRealWindow) {
  // The shake: twelve runs, the last one lets the script go on.
  Start("block 0\n ShakeMessageWindow 1\n SetGameVar 9, 1\n OpEnd\n");
  EXPECT_EQ(TicksUntilVar(), 12);
  EXPECT_EQ(MessageWindow.x, 46);

  // The face slides one step a tick while the window is open, then the command yields.
  MessageWindow.open_step = 10;
  MessageWindow.face_step = 0;
  ClearGameVariables();
  Start("block 0\n StepMessageFace 3\n SetGameVar 9, 1\n OpEnd\n");
  EXPECT_EQ(TicksUntilVar(), 5);

  // The reader's wait: the narration comes out, then decide lets the script go on.
  ClearGameVariables();
  Start(
      "block 0\n ShowNarrationWindow 1\n SetNarrationText \"星砂\"\n WaitMessage\n"
      " SetGameVar 9, 1\n OpEnd\n");
  auto screen = Screen();
  for (int t = 0; t < 6; ++t) {
    Tick();
    DrawMessageWindows(screen.get());
  }
  EXPECT_EQ(GameVariables[9], 0);
  EXPECT_EQ(IsMessageWindowIdle(), 1);
  PadPressed.button[0] = 1;
  RunScript(&ctx_);
  EXPECT_EQ(GameVariables[9], 1);

  // A choice: the bars slide in (the cursor starts on bar 0), down picks bar 1, decide stores it.
  ClearGameVariables();
  Start(
      "block 0\n AddChoice \"a\"\n AddChoice \"b\"\n ChoiceInput v4\n SetGameVar 9, 1\n"
      " OpEnd\n");
  for (int t = 0; t < 12; ++t) Tick();
  EXPECT_EQ(ChoiceList.ready, 1);
  PadPressed.down = 1;
  Tick();
  PadPressed.button[0] = 1;
  Tick();
  EXPECT_EQ(ctx_.Variables[4], 1);
  Tick();
  EXPECT_EQ(GameVariables[9], 1);

  // The yes/no box: the script waits until the box has opened (ten ticks of the window).
  ClearGameVariables();
  Start("block 0\n AskYesNo 100, 100, 200, 40, 0, \"q\"\n SetGameVar 9, 1\n OpEnd\n");
  EXPECT_EQ(TicksUntilVar(), 12);
  EXPECT_EQ(PopupBox.active, 1);
  Start("block 0\n CloseYesNo\n OpEnd\n");
  Tick();
  EXPECT_EQ(PopupBox.active, 0);
}

}  // namespace

// The yes/no box of scripts.
namespace {

using script_testing::CommandTest;

TEST_F(CommandTest, YesNoReportsOnceTheBoxIsOpenAndOpensAgainAfterClosing) {
  // Style 3 opens the box at once (the growing styles are followed in message_commands_test).
  EXPECT_EQ(AskYesNo(0, 1, 2, 3, 4, 3, Big5View::FromBytes("q")), 1);
  EXPECT_EQ(PopupBox.active, 1);
  CloseYesNo();
  EXPECT_EQ(PopupBox.active, 0);
  Start("block 0\n AskYesNo 1, 2, 3, 4, 3, \"q\"\n SetGameVar 9, 1\n OpEnd\n");
  Tick();
  EXPECT_EQ(PopupBox.active, 1);
  EXPECT_EQ(IsPopupBoxOpen(), 1);
  Tick();
  EXPECT_EQ(GameVariables[9], 1);
}

}  // namespace
