// The message window: the writer's pace (per drawn frame, speed tags, skip, no wait), the open
// animation, the append state, faces, the shake steps, the popup box of items and gold and a
// golden frame of a framed window with a face and tagged text.
#include "engine/image_buf.h"
#include "party/gold.h"
#include "party/items.h"
#include "tests/world/message_fixture.h"
#include "world/field_state.h"
#include "world/message_window.h"

namespace {

using message_testing::MessageTest;

class MessageWindowTest : public MessageTest {
 protected:
  // A window open at once with no face, the text set.
  void Open(const std::string& text) {
    ShowMessageWindow(1);
    SetMessageFrameKind(1);
    OpenMessageWindow(3, 0, 0);
    SetMessageText(Big5View::FromBytes(text));
  }
  void Frame() { DrawMessageWindows(screen_.get()); }
  std::unique_ptr<platform::Surface> screen_ = Screen();
};

TEST_F(MessageWindowTest, TheWriterPutsOutOnePieceADrawnFrame) {
  const std::string a = B5("星");
  Open(a + "<c3" + a + ">" + a);
  const int16_t expected[] = {2, 5, 7, 8, 10};  // read index after each frame
  for (int16_t want : expected) {
    ASSERT_TRUE(MessageWindow.text_pending);
    Frame();
    EXPECT_EQ(MessageWindow.read_index, want);
  }
  Frame();  // the NUL: the reader stays on it
  EXPECT_FALSE(MessageWindow.text_pending);
  EXPECT_EQ(IsMessageWindowIdle(), 1);
  EXPECT_EQ(MessageWindow.column, 3);
}

TEST_F(MessageWindowTest, SpeedZeroSpansNoWaitAndSkipComeOutWhole) {
  const std::string a = B5("星"), b = B5("砂");
  // A "w0" span comes out within one frame, up to its closing bracket.
  Open("<w0" + a + b + a + ">" + b);
  Frame();
  EXPECT_EQ(MessageWindow.column, 3);
  EXPECT_EQ(MessageWindow.instant, 0);
  Frame();
  EXPECT_EQ(MessageWindow.column, 4);
  // Without the message wait everything comes out in one frame.
  GameSettings.MessageWait = 0;
  Open(a + b + a + b);
  Frame();
  EXPECT_FALSE(MessageWindow.text_pending);
  EXPECT_EQ(MessageWindow.column, 4);
  // Decide while typing sets skip; the rest comes out in the next drawn frame.
  GameSettings.MessageWait = 1;
  Open(a + b + a + b + a);
  Frame();
  PadPressed.button[0] = 1;
  UpdateMessageWindows();
  PadPressed = PadState{};
  EXPECT_EQ(MessageWindow.skip, 1);
  Frame();
  EXPECT_FALSE(MessageWindow.text_pending);
  EXPECT_EQ(MessageWindow.skip, 0);
  EXPECT_EQ(MessageWindow.column, 5);
}

TEST_F(MessageWindowTest, TagsOfTheWriter) {
  const std::string a = B5("星");
  // Double size: two columns a character and two rows a line; the wrap still compares columns.
  Open("<z" + a + "\n" + a + ">" + a);
  for (int i = 0; i < 8 && MessageWindow.text_pending; ++i) Frame();
  EXPECT_EQ(MessageWindow.row, 2);
  EXPECT_EQ(MessageWindow.column, 3);
  EXPECT_EQ(FontSlots[0].flags & kFontDoubleSize, 0u);
  // A colour tag without a digit takes the ">" after its letter as its argument and stays open.
  Open("<c>" + a + ">");
  Frame();
  EXPECT_EQ(MessageWindow.tag_depth, 1);
  Frame();
  Frame();
  EXPECT_EQ(MessageWindow.tag_depth, 0);
  // Shake on and off; a number takes its cells.
  Open("<g<d1234>" + a + ">");
  Frame();
  EXPECT_EQ(MessageWindow.shaking, 1);
  Frame();
  EXPECT_EQ(MessageWindow.column, 3);
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(MessageWindow.shaking, 0);
  // Sixteen open tags at most: the seventeenth letter is skipped.
  std::string deep;
  for (int i = 0; i < 17; ++i) deep += "<q";
  Open(deep);
  for (int i = 0; i < 40 && MessageWindow.text_pending; ++i) Frame();
  EXPECT_EQ(MessageWindow.tag_depth, 15);
}

TEST_F(MessageWindowTest, OpenAnimationAppendAndTheEndCursor) {
  ShowMessageWindow(1);
  OpenMessageWindow(0, 100, 100);
  SetSpeakerMessage({}, 0);
  AppendMessageText(Big5View::FromBytes(B5("星")));
  EXPECT_EQ(MessageWindow.append_state, 1);
  for (int t = 0; t < 10; ++t) {
    EXPECT_EQ(IsMessageWindowOpen(), 0);
    Frame();
    EXPECT_EQ(MessageWindow.read_index, 0) << "the writer waits for the window to open";
    UpdateMessageWindows();
  }
  EXPECT_EQ(IsMessageWindowOpen(), 1);
  Frame();
  Frame();
  EXPECT_EQ(MessageWindow.append_state, 2);
  // Effect skipping opens at once.
  GameSettings.EffectSkip = 1;
  OpenMessageWindow(0, 0, 0);
  EXPECT_EQ(IsMessageWindowOpen(), 1);
  EXPECT_EQ(MessageWindow.append_state, 0);
  // Texts are cut at 255 bytes, appended ones too.
  SetMessageText(Big5View::FromBytes(std::string(300, 'a')));
  EXPECT_EQ(std::strlen(MessageWindow.text.data()), 255u);
  SetMessageText(Big5View::FromBytes(std::string(250, 'a')));
  AppendMessageText(Big5View::FromBytes(std::string(20, 'b')));
  EXPECT_EQ(std::strlen(MessageWindow.text.data()), 255u);
}

TEST_F(MessageWindowTest, FacesShakeAndSlide) {
  EXPECT_EQ(ShowMessageFace(3, 10), 1);  // face03A.bmp
  EXPECT_EQ(MessageWindow.columns, 16);
  EXPECT_EQ(MessageWindow.face_image.width, 96);
  EXPECT_EQ(ShowMessageFace(3, 10), 0);  // the same face again
  EXPECT_EQ(ShowMessageFace(0, 7), 1);   // face 0 always loads face000.bmp
  EXPECT_EQ(ShowMessageFace(4, 2), 0);   // no such picture
  EXPECT_TRUE(MessageWindow.face_image.Empty());
  EXPECT_EQ(ShowMessageFace(4, 255), 1);  // 255 keeps the expression and the picture
  EXPECT_EQ(MessageWindow.expression, 2);
  EXPECT_EQ(ShowMessageFace(5, 256), 0);
  EXPECT_EQ(MessageWindow.columns, 25);

  MessageWindow.x = 300;
  const int32_t xs[] = {32, 16, 32, 48, 64, 56, 48, 40, 44, 48, 52, 50};
  for (int step = 0; step < 12; ++step) {
    EXPECT_EQ(ShakeMessageWindowStep(0), step < 11 ? 1 : 0) << step;
    EXPECT_EQ(MessageWindow.x, xs[step]);
  }
  EXPECT_EQ(ShakeMessageWindowStep(1), 1);
  EXPECT_EQ(MessageWindow.x, 64);

  MessageWindow.face_step = 0;
  MessageWindow.open_step = 0;
  EXPECT_EQ(StepMessageFace(3), 0);
  EXPECT_EQ(MessageWindow.face_step, 0) << "the face slides only while the window is open";
  MessageWindow.open_step = 10;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(StepMessageFace(3), 0);
  EXPECT_EQ(StepMessageFace(3), 1);
}

TEST_F(MessageWindowTest, PopupBoxesOfItemsAndGold) {
  InitItems();
  EXPECT_EQ(ShowItemGetMessage(0, 1), 1);
  EXPECT_EQ(std::string(PopupBox.text.data()), B5("空了‧‧‧"));
  EXPECT_EQ((std::vector<int>{PopupBox.x, PopupBox.y, PopupBox.width, PopupBox.height}),
            (std::vector<int>{210, 180, 220, 40}));
  EXPECT_EQ(ShowItemGetMessage(12, 1), 1);
  EXPECT_EQ(CountItemInBag(0, 12), 1);
  EXPECT_EQ(PopupBox.width, 320);
  AddItemToBag(0, 12, 98, 0);
  EXPECT_EQ(ShowItemGetMessage(12, 1), 0);  // 99 carried: not added, the taller box
  EXPECT_EQ(CountItemInBag(0, 12), 99);
  EXPECT_EQ((std::vector<int>{PopupBox.x, PopupBox.height}), (std::vector<int>{155, 64}));
  EXPECT_EQ(PopupBox.kind, 1);
  EXPECT_FALSE(PopupBox.icon_sheet.Empty());

  ShowGoldGetMessage(500, 1);
  EXPECT_EQ(GetMoney(), 500);
  EXPECT_EQ(PopupBox.kind, 2);
  char want[64];
  std::snprintf(want, sizeof want, B5("得到了<c3<d%dＧ>>。").c_str(), 500);
  EXPECT_EQ(std::string(PopupBox.text.data()), want);
  // Open after ten ticks, settled once the counter passes 4.
  for (int t = 0; t < 10; ++t) {
    EXPECT_EQ(IsPopupBoxOpen(), 0);
    UpdateMessageWindows();
  }
  EXPECT_EQ(IsPopupBoxOpen(), 1);
  for (int t = 0; t < 5; ++t) {
    EXPECT_EQ(IsPopupBoxSettled(), 0);
    UpdateMessageWindows();
  }
  EXPECT_EQ(IsPopupBoxSettled(), 1);
  ClosePopupBox();
  EXPECT_EQ(PopupBox.active, 0);
  EXPECT_TRUE(PopupBox.icon_sheet.Empty());
}

TEST_F(MessageWindowTest, EachPopupStyleDrawsWhileOpeningAndTheTextOnlyWhenOpen) {
  for (int style : {0, 1, 2, 3, 4}) {
    uint64_t drawn[2] = {};
    for (int t = 0; t < 2; ++t) {
      auto screen = Screen();
      const uint64_t blank = testing_support::FrameHash(*screen);
      OpenPopupBox(0, 200, 200, 200, 40, 320, 264, style, Big5View::FromBytes(B5(t ? "砂" : "星")));
      UpdateMessageWindows();
      UpdateMessageWindows();
      DrawMessageWindows(screen.get());
      drawn[t] = testing_support::FrameHash(*screen);
      EXPECT_EQ(drawn[t] != blank, style != 4) << style;
      HidePopupBox();
    }
    // Two texts look the same until the box is open; style 3 is open at once.
    EXPECT_EQ(drawn[0] == drawn[1], style != 3) << style;
  }
}

TEST_F(MessageWindowTest, FramePictureOpeningScaleShakeAndAFailedLock) {
  // A frame picture is copied over the whole surface when it is cleared.
  SetMessageFrame(0, 1);
  EXPECT_FALSE(MessageWindow.frame_image.Empty());
  SetMessageFrameKind(1);
  ClearMessageSurface();
  EXPECT_EQ(MessageWindow.surface.pixels16[0], MessageWindow.frame_image.palette[250]);
  EXPECT_EQ(MessageWindow.surface.pixels16[50 * 544 + 50], MessageWindow.frame_image.palette[10]);
  SetMessageFrame(0, 7);  // no such picture: nothing to copy, nothing drawn for it
  EXPECT_TRUE(MessageWindow.frame_image.Empty());
  SetMessageFrame(1, 0);
  EXPECT_TRUE(MessageWindow.frame_image.Empty());

  // While opening the window is drawn scaled about the zoom origin: at step 0 of curve 2 it is
  // 5 percent of its size around (320, 240).
  ShowMessageWindow(1);
  OpenMessageWindow(2, 320, 240);
  auto small = Screen();
  const uint64_t blank = testing_support::FrameHash(*small);
  DrawMessageWindows(small.get());
  int32_t left = 640, right = -1, top = 480, bottom = -1;
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x)
      if (small->pixels[static_cast<size_t>(y * small->pitch_pixels + x)] != 0x1082) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_NE(testing_support::FrameHash(*small), blank);
  EXPECT_LE(right - left + 1, 544 * 5 / 100 + 2);
  EXPECT_GE(left, 300);
  EXPECT_LE(bottom, 300);

  // The "g" tag shakes the window 8 pixels up and down on alternate frames.
  MessageWindow.open_step = 10;
  MessageWindow.shaking = 1;
  MessageWindow.shake_counter = 0;
  auto up = Screen(), down = Screen();
  DrawMessageWindows(up.get());
  DrawMessageWindows(down.get());
  const size_t pitch = static_cast<size_t>(up->pitch_pixels);
  // Row 320 - 8 holds the top of the frame on the first frame, row 320 + 8 on the second.
  EXPECT_NE(up->pixels[312 * pitch + 300], 0x1082);
  EXPECT_EQ(up->pixels[311 * pitch + 300], 0x1082);
  EXPECT_EQ(down->pixels[327 * pitch + 300], 0x1082);
  EXPECT_NE(down->pixels[328 * pitch + 300], 0x1082);

  // A surface that cannot be locked is left alone.
  auto locked = Screen();
  locked->forced_error = platform::kSurfaceFailed;
  DrawMessageWindows(locked.get());
  EXPECT_EQ(locked->pixels[328 * pitch + 300], 0x1082);
}

TEST_F(MessageWindowTest, GoldenFrameOfAFramedWindowWithFaceAndTaggedText) {
  LoadDigitSheet();
  FieldTickCount = 0;
  ShowMessageWindow(1);
  SetMessageFrameKind(1);
  OpenMessageWindow(3, 0, 0);
  ShowMessageFaceAtOnce();
  ShowMessageFace(3, 10);
  SetSpeakerMessage(Big5View::FromBytes(B5("守望者")), 5);
  AppendMessageText(Big5View::FromBytes(B5("星砂<c3是<d120>個>，\n<c11起動>設定。<z大>")));
  GameSettings.MessageWait = 0;
  Frame();
  EXPECT_EQ(MessageWindow.append_state, 2);
  Frame();
  EXPECT_TRUE(testing_support::MatchesGolden(*screen_, "message_window_tagged"));
  // The window stands at (48, 320), 544x132, its frame's top-left corner from the sheet's corner
  // tile; the face is drawn at (48 + 368, 320 - 26) with its 12-pixel squares (entry 180 first,
  // then 120; entry i of the test pictures is (i, 255 - i, i / 2)).
  const size_t pitch = static_cast<size_t>(screen_->pitch_pixels);
  auto at = [&](int32_t x, int32_t y) {
    return screen_->pixels[static_cast<size_t>(y) * pitch + static_cast<size_t>(x)];
  };
  EXPECT_EQ(at(48, 320), WindowSheet.palette[230]);
  EXPECT_EQ(at(591, 451), WindowSheet.palette[230]);
  EXPECT_EQ(at(47, 320), 0x1082);
  EXPECT_EQ(at(48, 319), 0x1082);
  EXPECT_EQ(at(592, 451), 0x1082);
  EXPECT_EQ(at(416, 294), MakeColour16(180, 75, 90));
  EXPECT_EQ(at(427, 305), MakeColour16(180, 75, 90));
  EXPECT_EQ(at(428, 294), MakeColour16(120, 135, 60));
  EXPECT_EQ(at(415, 294), 0x1082);
  EXPECT_EQ(at(416, 293), 0x1082);
  FreeDigitSheet();
}

}  // namespace
