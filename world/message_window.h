// The message window: one window with its frame, face picture, open animation, shake, end-of-text
// cursor and the typewriter that puts a tagged text out piece by piece; the popup box of item,
// gold and yes/no messages; the window sheet every window frame is laid from.
#pragma once

#include <array>
#include <cstdint>

#include "core/game_text.h"
#include "engine/display.h"
#include "engine/image_buf.h"
#include "world/tag_text.h"
#include "world/unit_registry.h"  // kNoFace

// The 24x24 window sheet ("win.bmp"), nine 8x8 tiles; loaded by the modes that draw windows.
extern ImageBuf WindowSheet;

constexpr int16_t kMessageOpen = 10;

struct MessageWindowRecord {
  int32_t x = 0, y = 0;
  int32_t zoom_x = 0, zoom_y = 0;
  int16_t columns = 0;
  int16_t column = 0, row = 0;
  uint8_t redraw = 0;
  uint8_t text_pending = 0;
  uint8_t instant = 0;
  uint8_t visible = 0;
  uint8_t framed = 0;
  uint8_t painted_frame = 0;
  uint8_t skip = 0;
  int16_t face = 0;
  int16_t expression = 0;
  int16_t frame_number = 0;
  int16_t speed = 0, speed_counter = 0;
  int16_t open_curve = 0, open_step = 0;
  int16_t shaking = 0, shake_counter = 0;
  int16_t double_size = 0;
  int16_t colour = 0;
  int16_t read_index = 0;
  int16_t face_step = 0;
  int16_t shake_step = 0;
  int16_t append_state = 0;
  std::array<char, kTagTextBytes> text{};
  int16_t tag_depth = 0;
  std::array<int16_t, 16> tag_kinds{};
  std::array<int16_t, 16> tag_saved{};
  ImageBuf surface;      // 16-bit, the window's size: frame and text
  ImageBuf frame_image;  // "win%02d.bmp"
  ImageBuf face_image;   // "face%02d%c.bmp"
  ImageBuf end_cursor;   // "Botan.bmp", two 20x20 frames side by side
};
extern MessageWindowRecord MessageWindow;

struct PopupBoxRecord {
  int32_t x = 0, y = 0;
  int32_t zoom_x = 0, zoom_y = 0;
  int16_t width = 0, height = 0;
  uint8_t active = 0;
  int16_t open_step = 0;
  int16_t settle = 0;
  int16_t style = 0;    // 0 fade, 1 zoom, 2 slide, 3 at once
  int32_t icon = 0;     // the item's icon number, or the gold amount
  int16_t kind = 0;     // 1 item (its icon is drawn), 2 gold, others as the caller passes
  ImageBuf icon_sheet;  // "itmmrk.bmp", 20x20 icons side by side
  std::array<char, kTagTextBytes> text{};
};
extern PopupBoxRecord PopupBox;

// Scale percentages of the open animation by curve 0-3 and open step 0-10.
extern const std::array<std::array<int16_t, 11>, 4> MessageOpenCurve;

void InitMessageSystem();
void FreeMessageSystem();

void SetMessageWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t columns,
                      int32_t visible);
void MoveMessageWindow(int32_t x, int32_t y);
void SetMessageColumns(int32_t n);
void ShowMessageWindow(int32_t visible);
void OpenMessageWindow(int32_t curve, int32_t zoom_x, int32_t zoom_y);
int32_t IsMessageWindowOpen();
void SetMessageFrame(int32_t painted, int32_t n);
void SetMessageFrameKind(int32_t framed);
void BuildMessageFrame(int32_t n);
void ClearMessageSurface();

void SetMessageText(Big5View text);
void SetSpeakerMessage(Big5View name, int32_t colour);
void AppendMessageText(Big5View text);
void ResetMessageWriter();
void SetSkipToEnd(int32_t flag);
int32_t IsMessageWindowIdle();
// One character or one control of the text.
void WriteMessageChar();
// The writer's work of one drawn frame.
void RunMessageWriter();

// 1 when a picture was loaded.
int32_t ShowMessageFace(int32_t face, int32_t expression);
void ShowMessageFaceAtOnce();
// 1 when the slide step equals the target, else one step toward it (while open) and 0.
int32_t StepMessageFace(int32_t target);
// 1 while steps remain.
int32_t ShakeMessageWindowStep(int32_t direction);

void UpdateMessageWindows();
void DrawMessageWindows(Surface* surface);
void DrawMessageWindow(uint16_t* screen);

void OpenPopupBox(int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height, int32_t zoom_x,
                  int32_t zoom_y, int32_t style, Big5View text);
int32_t IsPopupBoxOpen();
int32_t IsPopupBoxSettled();
void HidePopupBox();
void ClosePopupBox();
// 1 when the item was taken.
int32_t ShowItemGetMessage(int32_t item, int32_t style);
void ShowGoldGetMessage(int32_t amount, int32_t style);
void DrawPopupBox(uint16_t* screen);

// The colour key of window pictures: magenta in the screen's format.
uint16_t WindowKeyColour();
// Lays the sheet's frame tiles over a 16-bit picture: top and bottom edges every 8 pixels, right
// and left edges every 8 pixels, then the four corners.
void LayWindowFrame(ImageBuf* picture);
// The blue-to-white gradient of windows, one row at a time in 50 percent blend:
// row r of `rows` has v = 255 r / divisor.
void DrawWindowGradient(uint16_t* screen, int32_t x, int32_t y, int32_t width, int32_t rows,
                        int32_t divisor);
