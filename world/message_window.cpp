/*
 * Runs the message window and the popup box, each kept in one global record. Callers only change
 * state: they set text, frame, face and opening step. UpdateMessageWindows advances the counters,
 * and DrawMessageWindows locks the screen surface, lets the writer add characters and draws both
 * boxes. Characters go onto an off-screen surface that keeps them between frames, so text grows
 * piece by piece until a redraw request wipes it. The writer starts only when the opening
 * animation has ended, and tags in the text change colour, speed, size and shaking through a small
 * stack.
 */
#include "world/message_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/debug_messages.h"
#include "core/game_text.h"
#include "core/state_registry.h"
#include "engine/bmp_picture.h"
#include "engine/font_engine.h"
#include "engine/input.h"
#include "engine/picture_draw.h"
#include "engine/raster16.h"
#include "engine/raster_rects.h"
#include "party/gold.h"
#include "party/items.h"
#include "world/field_state.h"

ImageBuf WindowSheet;
MessageWindowRecord MessageWindow;
PopupBoxRecord PopupBox;
[[maybe_unused]] const bool kStateListed = ListGameState(MessageWindow, PopupBox, WindowSheet);

// The row is the curve and the column the opening step, as a percentage of full size. Curve 0
// overshoots to 105 at step 5 and settles back to 100; curve 3 is full size from the start.
const std::array<std::array<int16_t, 11>, 4> MessageOpenCurve = {{
    {5, 10, 25, 45, 70, 105, 104, 102, 100, 100, 100},
    {5, 10, 30, 50, 70, 90, 100, 100, 100, 100, 100},
    {5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
    {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
}};

namespace {

constexpr const char* kGrpArchive = "grpdata.pac";
constexpr int32_t kScreenW = 640, kScreenH = 480;

// Horizontal offsets for twelve steps, the second row mirroring the first.
constexpr std::array<std::array<int16_t, 12>, 2> kWindowShake = {{
    {-16, -32, -16, 0, 16, 8, 0, -8, -4, 0, 4, 2},
    {16, 32, 16, 0, -16, -8, 0, 8, 4, 0, -4, -2},
}};

// Out-of-range positions read as 0, so looking one or two bytes ahead needs no bounds check and
// looks like the end of the text.
uint8_t Byte(int32_t i) {
  return i >= 0 && i < kTagTextBytes
             ? static_cast<uint8_t>(MessageWindow.text[static_cast<size_t>(i)])
             : 0;
}

// Copies a text into a 256-byte buffer, cut at 255 bytes.
void CopyText(std::array<char, kTagTextBytes>* to, Big5View text) {
  // The zero fill together with the 255-byte cut guarantees a terminator, which AppendMessageText
  // relies on when it measures the text.
  to->fill(0);
  if (!text.empty())
    std::memcpy(to->data(), text.data(),
                strnlen(text.data(), std::min<size_t>(text.size(), kTagTextBytes - 1)));
}

bool Usable16(const ImageBuf& image) {
  return image.width > 0 && image.height > 0 &&
         image.pixels16.size() >=
             static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
}

bool Usable8(const ImageBuf& image) {
  return image.width > 0 && image.height > 0 && !image.palette.empty() &&
         image.pixels.size() >=
             static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
}

// True when the rectangle has a part inside the view window.
bool MeetsView(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Edges are half-open: a rectangle that merely touches the view's border does not count.
  return w > 0 && h > 0 && x < kFieldViewRight && y < kFieldViewBottom &&
         x + w > kFieldViewLeft && y + h > kFieldViewTop;
}

void LoadPicture(const char* name, ImageBuf* image) {
  // A failed load leaves an empty image, so the Usable8 tests skip drawing it.
  if (!LoadImage8FromPac(kGrpArchive, name, image)) FreeImageBuf(image);
}

// Runs a drawing that needs an ImageBuf over a region of the 640x480 screen: the region is
// copied out, drawn on and copied back.
template <typename Draw>
void DrawOnScreenRegion(uint16_t* screen, int32_t x, int32_t y, int32_t w, int32_t h, Draw draw) {
  if (w <= 0 || h <= 0) return;
  ImageBuf scratch;
  AllocImage16(w, h, &scratch);
  CopyScreenToImage(&scratch, 0, 0, screen, x, y, w, h, BlitOpaque, 0, 128, nullptr);
  draw(&scratch);
  DrawImage16ToScreen(screen, x, y, &scratch, 0, 0, w, h, BlitOpaque, 0, 128, nullptr);
}

}  // namespace

// Full red plus full blue marks the see-through pixels of the window surface.
uint16_t WindowKeyColour() {
  return static_cast<uint16_t>(PixelFormat.RedMask | PixelFormat.BlueMask);
}

// Builds the border from a 3x3 set of 8-pixel tiles and leaves out the centre one. Corners come
// last because they overwrite the edge tiles, and they also cover a remainder: at height 132 the
// sides reach 16 * 8 = 128, and the bottom corners fill 124 to 131.
void LayWindowFrame(ImageBuf* picture) {
  if (!picture || !Usable8(WindowSheet)) return;
  const int32_t w = picture->width, h = picture->height;
  auto tile = [&](int32_t tx, int32_t ty, int32_t x, int32_t y) {
    DrawImage8ToImage(picture, x, y, &WindowSheet, tx, ty, 8, 8, 0, 0, 128, nullptr);
  };
  for (int32_t i = 0; i < w / 8; ++i) {
    tile(8, 0, 8 * i, 0);
    tile(8, 16, 8 * i, h - 8);
  }
  for (int32_t j = 0; j < h / 8; ++j) {
    tile(16, 8, w - 8, 8 * j);
    tile(0, 8, 0, 8 * j);
  }
  tile(0, 0, 0, 0);
  tile(16, 0, w - 8, 0);
  tile(0, 16, 0, h - 8);
  tile(16, 16, w - 8, h - 8);
}

void DrawWindowGradient(uint16_t* screen, int32_t x, int32_t y, int32_t width, int32_t rows,
                        int32_t divisor) {
  if (divisor <= 0) return;
  for (int32_t r = 0; r < rows; ++r) {
    // Blue stays at 31 while red and green rise with the row, so the colour runs from blue towards
    // white. With divisor 124, row 62 gives v = 127 and red 15.
    const int32_t v = 255 * r / divisor;
    const uint16_t colour = static_cast<uint16_t>(
        ((v / 8) << PixelFormat.RedPos) | ((v >> PixelFormat.GreenLoss) << PixelFormat.GreenPos) |
        (31 << PixelFormat.BluePos));
    DrawRect16Screen(screen, x, y + r, width, 1, colour, kRectBlend, 32, nullptr);
  }
}

// ---- The message window ----------------------------------------------------------------------

void InitMessageSystem() {
  // The records are reset before anything is loaded, since a later reset would drop the cursor
  // picture.
  MessageWindow = MessageWindowRecord{};
  PopupBox = PopupBoxRecord{};
  LoadPicture("Botan.bmp", &MessageWindow.end_cursor);
  LoadFont(0, 20);
  FontSlot setup;
  setup.size = 20;
  setup.text_colour = MakeColour16(255, 255, 255);
  setup.second_colour = static_cast<uint16_t>(PixelFormat.RedMask);
  setup.shadow_colour = 0;
  setup.flags = 6;
  SetupFont(0, setup);
  SetMessageWindow(48, 320, 544, 132, 16, 0);
  // Must follow SetMessageWindow, because a painted frame is drawn into the surface allocated
  // there.
  SetMessageFrame(1, 0);
}

void FreeMessageSystem() {
  FreeImageBuf(&MessageWindow.surface);
  FreeImageBuf(&MessageWindow.frame_image);
  FreeImageBuf(&MessageWindow.face_image);
  FreeImageBuf(&MessageWindow.end_cursor);
  FreeImageBuf(&PopupBox.icon_sheet);
}

// Does not lay the border of a painted frame on the surface; SetMessageFrame has to be called
// afterwards for that.
void SetMessageWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t columns,
                      int32_t visible) {
  AllocImage16(width, height, &MessageWindow.surface);
  MessageWindow.x = x;
  MessageWindow.y = y;
  MessageWindow.columns = static_cast<int16_t>(columns);
  MessageWindow.visible = visible ? 1 : 0;
  MessageWindow.redraw = 1;
}

void MoveMessageWindow(int32_t x, int32_t y) {
  MessageWindow.x = x;
  MessageWindow.y = y;
}

void SetMessageColumns(int32_t n) { MessageWindow.columns = static_cast<int16_t>(n); }

void ShowMessageWindow(int32_t visible) {
  MessageWindow.visible = visible ? 1 : 0;
  // Requests a wipe of the surface without rewinding the writer, so characters already written are
  // gone unless a text is set again.
  MessageWindow.redraw = 1;
}

// Restarts the opening animation from the zoom point; clearing the append state also hides the end
// cursor. With effects skipped or curve 3 the window counts as open immediately.
void OpenMessageWindow(int32_t curve, int32_t zoom_x, int32_t zoom_y) {
  MessageWindow.append_state = 0;
  MessageWindow.open_curve = static_cast<int16_t>(std::clamp(curve, 0, 3));
  MessageWindow.zoom_x = zoom_x;
  MessageWindow.zoom_y = zoom_y;
  MessageWindow.open_step = (GameSettings.EffectSkip || curve == 3) ? kMessageOpen : 0;
}

int32_t IsMessageWindowOpen() { return MessageWindow.open_step == kMessageOpen ? 1 : 0; }

// A painted frame is laid straight onto the text surface and needs no picture, so the old one is
// released. Other numbers load a picture that ClearMessageSurface copies in at every wipe.
void BuildMessageFrame(int32_t n) {
  MessageWindowRecord& m = MessageWindow;
  m.frame_number = static_cast<int16_t>(n);
  if (m.painted_frame) {
    FreeImageBuf(&m.frame_image);
    if (!Usable16(m.surface)) return;
    FillRect16(m.surface.pixels16.data(), 4, 4, m.surface.width, m.surface.height,
               m.surface.width - 8, m.surface.height - 8, WindowKeyColour());
    LayWindowFrame(&m.surface);
  } else {
    char name[32];
    std::snprintf(name, sizeof name, "win%02d.bmp", n);
    LoadPicture(name, &m.frame_image);
  }
}

void SetMessageFrame(int32_t painted, int32_t n) {
  MessageWindow.painted_frame = painted ? 1 : 0;
  BuildMessageFrame(n);
}

void SetMessageFrameKind(int32_t framed) {
  const uint8_t value = framed ? 1 : 0;
  // The border is rebuilt when the kind changes, because wiping an unframed window fills the whole
  // surface with the key colour and destroys a painted border.
  if (value != MessageWindow.framed) {
    MessageWindow.framed = value;
    BuildMessageFrame(MessageWindow.frame_number);
  }
  MessageWindow.redraw = 1;
}

// Prepares an empty page. Unframed windows become fully see-through, a painted frame keeps its
// outer 4 pixels because BuildMessageFrame laid them only once, and a picture frame is copied over
// everything.
void ClearMessageSurface() {
  MessageWindowRecord& m = MessageWindow;
  if (!Usable16(m.surface)) return;
  const int32_t w = m.surface.width, h = m.surface.height;
  if (!m.framed) {
    std::fill(m.surface.pixels16.begin(), m.surface.pixels16.end(), WindowKeyColour());
  } else if (m.painted_frame) {
    FillRect16(m.surface.pixels16.data(), 4, 4, w, h, w - 8, h - 8, WindowKeyColour());
  } else if (Usable8(m.frame_image)) {
    DrawImage8ToImage(&m.surface, 0, 0, &m.frame_image, 0, 0, m.frame_image.width,
                      m.frame_image.height, BlitOpaque, 0, 128, nullptr);
  }
}

// Rewinds to the first byte and empties the tag stack, but leaves colour, double size and shaking
// as they are. A tag left open in the previous text therefore carries over, and texts should close
// what they open.
void ResetMessageWriter() {
  MessageWindowRecord& m = MessageWindow;
  m.column = 0;
  m.row = 0;
  m.skip = 0;
  m.read_index = 0;
  m.tag_depth = 0;
  m.text_pending = 1;
  m.redraw = 1;
}

void SetMessageText(Big5View text) {
  MessageWindow.speed = static_cast<int16_t>(GameSettings.MessageWait);
  CopyText(&MessageWindow.text, text);
  ResetMessageWriter();
}

void SetSpeakerMessage(Big5View name, int32_t colour) {
  if (!name.empty()) {
    // The name is written at once and in its colour, and the two closing marks restore speed and
    // colour for the text that follows. Name "Ann" with colour 3 becomes "<w0<c3Ann\n>>".
    char line[kTagTextBytes];
    std::snprintf(line, sizeof line, "<w0<c%d%.*s\n>>", colour, static_cast<int>(name.size()),
                  name.data());
    CopyText(&MessageWindow.text, Big5View::FromBytes(line));
  } else {
    MessageWindow.text.fill(0);
  }
  ResetMessageWriter();
}

// Adds to the end without rewinding: the writer rests on the old terminator, which the new bytes
// replace, so it simply continues. Text beyond 255 bytes in total is cut, and the last byte stays
// 0.
void AppendMessageText(Big5View text) {
  MessageWindowRecord& m = MessageWindow;
  m.speed = static_cast<int16_t>(GameSettings.MessageWait);
  const size_t used = std::strlen(m.text.data());
  if (!text.empty() && used < kTagTextBytes - 1)
    std::memcpy(m.text.data() + used, text.data(),
                strnlen(text.data(), std::min<size_t>(text.size(), kTagTextBytes - 1 - used)));
  m.skip = 0;
  m.text_pending = 1;
  m.append_state = 1;
}

void SetSkipToEnd(int32_t flag) {
  MessageWindow.skip = flag ? 1 : 0;
  MessageWindow.speed_counter = 0;
}

// A hidden window counts as idle because its writer does not run, and pending text would otherwise
// never finish.
int32_t IsMessageWindowIdle() {
  return (!MessageWindow.visible || !MessageWindow.text_pending) ? 1 : 0;
}

// Takes one step through the text: a two-byte character, a line break, an opening or closing tag,
// a skipped byte or the end. The read index, column and row carry over to the next call.
void WriteMessageChar() {
  MessageWindowRecord& m = MessageWindow;
  int32_t i = m.read_index;
  const int32_t advance = 1 + m.double_size;
  if (i >= kTagTextBytes) {
    m.skip = 0;
    m.text_pending = 0;
    m.column = 0;
    m.row = 0;
    return;
  }
  const uint8_t c = Byte(i);
  if (c >= 128 && Byte(i + 1) != 0) {
    const uint8_t trail = Byte(i + 1);
    // A full line only moves the pen; the character is not consumed and is drawn by the next call.
    // Hanging characters may stand past the last column instead of starting a line.
    if (m.column >= m.columns && !IsHangingCharacter(c, trail)) {
      m.column = 0;
      m.row = static_cast<int16_t>(m.row + advance);
      return;
    }
    if (Usable16(m.surface)) {
      const char glyph[2] = {static_cast<char>(c), static_cast<char>(trail)};
      DrawFontString(m.surface.pixels16.data(), 16 + kTextCellWidth * m.column,
                     16 + kTextCellHeight * m.row, m.surface.width, m.surface.height, 0,
                     Big5View::FromBytes(std::string_view(glyph, 2)));
    }
    // Double-size characters take two columns, and their lines two rows.
    m.column = static_cast<int16_t>(m.column + advance);
    m.read_index = static_cast<int16_t>(i + 2);
    return;
  }
  if (c == 0 || c >= 128) {
    // The end, or a lead byte cut off by the end: the reader stays here.
    m.skip = 0;
    // The read index is left on the terminator so that AppendMessageText can carry on from it.
    m.text_pending = 0;
    // Only appended text reaches state 2, which shows the end cursor; a speaker line alone does
    // not.
    if (m.append_state == 1) m.append_state = 2;
    if (m.tag_depth > 0)
      DebugMessage("%s", ToBig5("要開啟標籤的話請一定要記得關閉").c_str());
    return;
  }
  // A line break is a real newline or a backslash followed by n. A backslash value as the second
  // byte of a Big5 character was already consumed above and cannot be mistaken for one.
  if (c == '\n' || (c == '\\' && Byte(i + 1) == 'n')) {
    if (c == '\\') ++i;
    m.column = 0;
    m.row = static_cast<int16_t>(m.row + advance);
  } else if (c == '<' && Byte(i + 1) != 0) {
    ++i;
    const uint8_t letter = Byte(i);
    if (m.tag_depth >= kTagMaxDepth) {
      DebugMessage("%s", ToBig5("標籤開啟過多。ＭＡＸ １５").c_str());
    } else {
      const auto* text = reinterpret_cast<const uint8_t*>(m.text.data());
      int32_t next = i + 1;
      int16_t kind = kTagOther;
      int16_t saved = 0;
      // Setting this bit folds upper-case letters to lower case, so both forms of a tag work.
      switch (letter | 0x20) {
        case 'c': {
          kind = kTagColour;
          saved = m.colour;
          const int32_t n = ReadColourArgument(text, &next);
          // Without a valid number the colour stays, but the tag is still pushed so that its
          // closing mark finds a partner.
          if (n >= 0) {
            m.colour = static_cast<int16_t>(n);
            SetTextColor(n);
          }
          break;
        }
        case 'd': {
          kind = kTagNumber;
          int32_t value = 0;
          const int32_t digits = ReadNumberArgument(text, &next, &value);
          if (digits > 0 && Usable16(m.surface)) {
            SetTextColor(m.colour);
            DrawTagNumber(m.surface.pixels16.data(), m.surface.width, m.surface.height,
                          16 + kTextCellWidth * m.column + NumberOffset(digits),
                          16 + kTextCellHeight * m.row, digits, value);
          }
          // The pen moves on even when there is no surface to draw on, keeping the layout the
          // same.
          if (digits > 0) m.column = static_cast<int16_t>(m.column + NumberCells(digits));
          break;
        }
        case 'g':
          kind = kTagShake;
          m.shaking = 1;
          break;
        case 'w': {
          kind = kTagSpeed;
          saved = m.speed;
          const uint8_t d = Byte(next);
          // The byte after w is consumed even if it is not a digit, but the terminator is not, or
          // the reader would run past the end.
          if (d != 0) ++next;
          if (d >= '0' && d <= '9') {
            m.speed = static_cast<int16_t>(d - '0');
            m.speed_counter = 0;
            // Lets RunMessageWriter keep stepping within one call until the closing mark clears
            // it.
            if (d == '0') m.instant = 1;
          }
          break;
        }
        case 'z':
          kind = kTagDoubleSize;
          SetFontDoubleSize(0);
          m.double_size = 1;
          break;
        default:
          break;
      }
      // Unknown letters are pushed as well, keeping opening and closing marks paired.
      m.tag_kinds[static_cast<size_t>(m.tag_depth)] = kind;
      m.tag_saved[static_cast<size_t>(m.tag_depth)] = saved;
      ++m.tag_depth;
      // The shared step at the end adds one. For "<w0" at index 0, next is 3 after the digit, i
      // becomes 2 and reading resumes at 3.
      i = next - 1;
    }
  } else if (c == '>') {
    if (m.tag_depth == 0) {
      DebugMessage("%s", ToBig5("關閉的標籤( > )數量比開啟數量更多").c_str());
    } else {
      // Pops the innermost tag and undoes its effect; colour and speed return to the values saved
      // when it opened.
      --m.tag_depth;
      const int16_t saved = m.tag_saved[static_cast<size_t>(m.tag_depth)];
      switch (m.tag_kinds[static_cast<size_t>(m.tag_depth)]) {
        case kTagColour:
          m.colour = saved;
          SetTextColor(saved);
          break;
        case kTagSpeed:
          m.speed = saved;
          m.speed_counter = 0;
          m.instant = 0;
          break;
        case kTagDoubleSize:
          ClearFontFlags(0, kFontDoubleSize);
          m.double_size = 0;
          break;
        case kTagShake:
          m.shaking = 0;
          m.shake_counter = 0;
          break;
        default:
          break;
      }
    }
  }
  // Single-byte characters with no meaning above also come here and are passed over without being
  // drawn.
  m.read_index = static_cast<int16_t>(i + 1);
}

// With skip set or a message wait of 0 it writes to the end in one call. Otherwise it takes one
// step and repeats only while a w0 tag is in force.
void RunMessageWriter() {
  MessageWindowRecord& m = MessageWindow;
  // A text has at most 256 bytes, each step takes at least one or ends it; the bound only keeps
  // a wrapping line of hanging characters from spinning.
  int32_t guard = 4 * kTagTextBytes;
  if (!m.skip && GameSettings.MessageWait) {
    if (m.speed_counter == 0) m.instant = 0;
    do {
      WriteMessageChar();
    } while (m.text_pending && m.instant && --guard > 0);
  } else {
    while (m.text_pending && --guard > 0) WriteMessageChar();
  }
}

int32_t ShowMessageFace(int32_t face, int32_t expression) {
  MessageWindowRecord& m = MessageWindow;
  // The image test means that a face whose picture failed to load is tried again on the next call.
  if (face == m.face && expression == m.expression && !m.face_image.Empty()) return 0;
  m.face = static_cast<int16_t>(face);
  if (expression != 255) m.expression = static_cast<int16_t>(expression);
  if (expression == kNoFace || face >= 254) {
    FreeImageBuf(&m.face_image);
    // Lines are longer without a face, which otherwise occupies the right part of the window.
    m.columns = 25;
    return 0;
  }
  m.columns = 16;
  // Expression 255 records the face number but keeps the stored expression and the picture already
  // loaded.
  if (expression == 255) return 1;
  // Face 0 has its picture under expression 0 whatever was asked for.
  const int32_t e = face == 0 ? 0 : expression;
  // Expressions 0-9 are digits, 10 and up letters from "A"; past "Z" nothing is named.
  if (e < 0 || e > 35 || face < 0) {
    FreeImageBuf(&m.face_image);
    return 0;
  }
  // Expression 12 gives 'A' + 2 = 'C', so face 3 loads face03C.bmp.
  const char letter = static_cast<char>(e < 10 ? '0' + e : 'A' + (e - 10));
  char name[32];
  std::snprintf(name, sizeof name, "face%02d%c.bmp", face, letter);
  const int32_t loaded = LoadImage8FromPac(kGrpArchive, name, &m.face_image);
  if (!loaded) FreeImageBuf(&m.face_image);
  return loaded;
}

void ShowMessageFaceAtOnce() { MessageWindow.face_step = 10; }

// Meant to be polled: each call moves one step towards the target once the window is open, and 1
// is returned by the call that finds it there. Going from 10 to 0 takes ten moving calls and one
// more to report the end.
int32_t StepMessageFace(int32_t target) {
  MessageWindowRecord& m = MessageWindow;
  if (m.face_step == target) return 1;
  if (IsMessageWindowOpen())
    m.face_step = static_cast<int16_t>(m.face_step + (target > m.face_step ? 1 : -1));
  return 0;
}

int32_t ShakeMessageWindowStep(int32_t direction) {
  MessageWindowRecord& m = MessageWindow;
  const size_t d = direction == 1 ? 1 : 0;
  // The offset is taken from x 48, not from the current position, so a place set by
  // MoveMessageWindow is overwritten. The first step in direction 0 gives 48 - 16 = 32. The
  // twelfth call returns 0 and rewinds the sequence.
  m.x = 48 + kWindowShake[d][static_cast<size_t>(std::clamp<int16_t>(m.shake_step, 0, 11))];
  ++m.shake_step;
  if (m.shake_step >= 12) {
    m.shake_step = 0;
    return 0;
  }
  return 1;
}

void UpdateMessageWindows() {
  MessageWindowRecord& m = MessageWindow;
  if (m.visible) {
    // These are the pad buttons IsMessageWaiting accepts, so a press during writing first
    // completes the text.
    bool skip = PadPressed.button[0] || PadPressed.button[2] || PadRepeat.button[1];
    if (KeyModeInForce() == kKeyModeKeyMouse && (GetMouseButton(3) || GetMouseButton(0))) skip = true;
    if (skip) SetSkipToEnd(1);
  }
  if (m.speed_counter < m.speed)
    ++m.speed_counter;
  else
    m.speed_counter = 0;
  if (m.open_step < kMessageOpen) ++m.open_step;
  PopupBoxRecord& p = PopupBox;
  if (p.active) {
    // Style 3 is held open with settle at 0, so IsPopupBoxSettled keeps returning 0 for it. Other
    // styles count up from the update after the opening ends.
    if (p.style == 3) {
      p.open_step = kMessageOpen;
      p.settle = 0;
    } else if (p.open_step < kMessageOpen) {
      ++p.open_step;
      p.settle = 0;
    } else {
      ++p.settle;
    }
  }
}

// Draws the gradient first, then the text surface with its key colour left out, then the face and
// the end cursor. While opening, window and face shrink about the same zoom point; once open, only
// the face scales, by its own step.
void DrawMessageWindow(uint16_t* screen) {
  MessageWindowRecord& m = MessageWindow;
  if (!Usable16(m.surface)) return;
  const ImageBuf& s = m.surface;
  int32_t wx = m.x, wy = m.y, ww = s.width, wh = s.height;
  int32_t fx = m.x + 368, fy = m.y - 26, fw = m.face_image.width, fh = m.face_image.height;
  const bool open = m.open_step >= kMessageOpen;
  if (!open) {
    const int32_t zx = std::clamp(m.zoom_x, 0, kScreenW), zy = std::clamp(m.zoom_y, 0, kScreenH);
    const int32_t percent =
        MessageOpenCurve[static_cast<size_t>(std::clamp<int16_t>(m.open_curve, 0, 3))]
                        [static_cast<size_t>(std::clamp<int16_t>(m.open_step, 0, 10))];
    ScaleRectPercent(zx, zy, &wx, &wy, &ww, &wh, percent);
    ScaleRectPercent(zx, zy, &fx, &fy, &fw, &fh, percent);
  } else {
    ScaleRectPercent(520, 400, &fx, &fy, &fw, &fh, m.face_step * 10);
  }
  if (m.shaking) {
    // Alternates between 8 pixels up and 8 down on successive draws, moving the face with the
    // window.
    const int32_t dy = 16 * (m.shake_counter % 2) - 8;
    wy += dy;
    fy += dy;
    ++m.shake_counter;
  }
  // Copied before clipping alters the rectangle, since the gradient's colours depend on the
  // distance from the window's true top.
  const int32_t gx = wx, gy = wy, gw = ww, gh = wh;  // the whole window, for the gradient
  int32_t sx = 0, sy = 0, sw = s.width, sh = s.height;
  const bool window_seen = MeetsView(wx, wy, ww, wh);
  if (window_seen)
    ClipScaledBlitRect(&wx, &wy, &ww, &wh, &sx, &sy, &sw, &sh, kFieldViewLeft, kFieldViewTop,
                       kFieldViewWidth, kFieldViewHeight);
  const uint16_t key = WindowKeyColour();
  if (window_seen) {
    if (!m.framed) {
      Blit16(screen, wx, wy, kScreenW, kScreenH, sw, sh, s.pixels16.data(), sx, sy, s.width, key);
    } else if (open) {
      if (m.painted_frame) DrawWindowGradient(screen, gx + 4, gy + 4, gw - 8, gh - 8, gh - 8);
      Blit16(screen, wx, wy, kScreenW, kScreenH, sw, sh, s.pixels16.data(), sx, sy, s.width, key);
    } else {
      if (m.painted_frame) DrawWindowGradient(screen, gx, gy, gw, gh, gh);
      ScaleBlit16(screen, wx, wy, kScreenW, kScreenH, ww, wh, s.pixels16.data(), sx, sy, s.width,
                  s.height, sw, sh, key);
    }
  }
  // The face waits until the window is fully open.
  if (m.expression != kNoFace && open && Usable8(m.face_image)) {
    const ImageBuf& f = m.face_image;
    if (m.face_step != 10) {
      if (MeetsView(fx, fy, fw, fh))
        ScaleBlitIndexed(screen, fx, fy, kScreenW, kScreenH, fw, fh, f.pixels.data(), 0, 0, f.width,
                         f.height, f.width, f.palette.data(), 0, &kFieldViewRect);
    } else {
      BlitIndexed(screen, fx, fy, kScreenW, kScreenH, f.width, f.height, f.pixels.data(), 0, 0,
                  f.width, f.palette.data(), 0, &kFieldViewRect);
    }
  }
  if (m.append_state == 2 && Usable8(m.end_cursor)) {
    // The two 20-pixel cursor images alternate every 10 ticks: tick 25 gives image 0 and tick 37
    // gives image 1.
    const int32_t frame = static_cast<int32_t>((FieldTickCount / 10) % 2);
    int32_t cx = m.x + 16 + kTextCellWidth * m.column, cy = m.y + 16 + kTextCellHeight * m.row;
    // When a hanging character has filled the space past the line, the cursor goes to the start of
    // the following line.
    if (m.column >= m.columns + 1) {
      cx = m.x + 16;
      cy = m.y + 40 + kTextCellHeight * m.row;
    }
    DrawImage8ToScreen(screen, cx, cy, &m.end_cursor, 20 * frame, 0, 20, 20, 0, 0, 128,
                       &kFieldViewRect);
  }
}

void DrawMessageWindows(Surface* surface) {
  MessageWindowRecord& m = MessageWindow;
  if (!surface) return;
  SurfaceDesc desc;
  // The surface is locked only when something will be drawn. The unlock tests the same condition,
  // so nothing in between may change visible or active.
  if ((m.visible || PopupBox.active) && LockSurface(surface, &desc) != 0) return;
  if (m.visible) {
    if (m.redraw) {
      // The wipe happens once per request; later frames add characters to what is already on the
      // surface.
      m.redraw = 0;
      ClearMessageSurface();
      SetTextColor(m.colour);
    }
    // Text waits for the end of the opening animation, as the surface is scaled until then.
    if (m.text_pending && m.open_step == kMessageOpen) RunMessageWriter();
    DrawMessageWindow(desc.pixels);
  }
  if (PopupBox.active) DrawPopupBox(desc.pixels);
  if (m.visible || PopupBox.active) UnlockSurface(surface);
}

// ---- The popup box ---------------------------------------------------------------------------

void OpenPopupBox(int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height, int32_t zoom_x,
                  int32_t zoom_y, int32_t style, Big5View text) {
  // Does not set the icon, so callers store it after this call. Limiting the size to the screen
  // also bounds the scratch image that DrawPopupBox allocates.
  PopupBoxRecord& p = PopupBox;
  p.kind = static_cast<int16_t>(kind);
  p.x = x;
  p.y = y;
  p.width = static_cast<int16_t>(std::clamp(width, 0, kScreenW));
  p.height = static_cast<int16_t>(std::clamp(height, 0, kScreenH));
  p.zoom_x = zoom_x;
  p.zoom_y = zoom_y;
  p.style = static_cast<int16_t>(style);
  CopyText(&p.text, text);
  p.active = 1;
  p.settle = 0;
  p.open_step = (GameSettings.EffectSkip || style == 3) ? kMessageOpen : 0;
}

int32_t IsPopupBoxOpen() { return PopupBox.open_step == kMessageOpen ? 1 : 0; }
int32_t IsPopupBoxSettled() { return PopupBox.settle > 4 ? 1 : 0; }
void HidePopupBox() { PopupBox.active = 0; }
void ClosePopupBox() {
  // Hiding alone keeps the icon sheet in memory; closing also releases it.
  HidePopupBox();
  FreeImageBuf(&PopupBox.icon_sheet);
}

// Adds the item to the bag and reports it in a popup. Item 0 only shows the empty message and
// returns 1. At 99 or more held, nothing is added, a taller two-line box says so and the result is
// 0.
int32_t ShowItemGetMessage(int32_t item, int32_t style) {
  char text[kTagTextBytes];
  int32_t result = 1, x = 210, y = 180, w = 220, h = 40, icon = 0;
  if (item == 0) {
    std::snprintf(text, sizeof text, "%s", ToBig5("空了‧‧‧").c_str());
  } else {
    ItemData data;
    GetItemData(item, &data);
    char name[sizeof data.name + 1] = {};
    std::memcpy(name, data.name.data(), data.name.size());
    icon = data.kind;
    if (CountItemInBag(0, item) < 99) {
      AddItemToBag(0, item, 1, 0);
      std::snprintf(text, sizeof text, ToBig5("　得到了<c3%16s>。").c_str(), name);
      x = 160, y = 160, w = 320, h = 40;
    } else {
      std::snprintf(text, sizeof text, ToBig5("　收起來<c3%16s>。\n可是再也裝不下了。").c_str(),
                    name);
      x = 155, y = 160, w = 330, h = 64;
      result = 0;
    }
  }
  OpenPopupBox(1, x, y, w, h, 320, 264, style, Big5View::FromBytes(text));
  PopupBox.icon = icon;
  LoadPicture("itmmrk.bmp", &PopupBox.icon_sheet);
  return result;
}

void ShowGoldGetMessage(int32_t amount, int32_t style) {
  AddMoney(amount, 0);
  char text[kTagTextBytes];
  // The first closing mark ends the number tag and the second the colour tag; 1500 gives
  // "<c3<d1500" with the unit sign before both marks.
  std::snprintf(text, sizeof text, ToBig5("得到了<c3<d%dＧ>>。").c_str(), amount);
  OpenPopupBox(2, 185, 160, 270, 40, 320, 264, style, Big5View::FromBytes(text));
  PopupBox.icon = amount;
}

// Text and icon appear only when the box is fully open; until then the style selects how the bare
// box arrives.
void DrawPopupBox(uint16_t* screen) {
  PopupBoxRecord& p = PopupBox;
  if (!p.active || !screen) return;
  const int32_t w = p.width, h = p.height;
  if (p.open_step >= kMessageOpen) {
    DrawOnScreenRegion(screen, p.x, p.y, w, h, [&](ImageBuf* box) {
      DrawShadedMask(box, 0, 0, w, h, &WindowSheet, 0, 0, 255, 255, 255, 255, kRectBlend);
    });
    SetTextColor(0);
    // The line length follows from the width less 8 pixels on each side: a 320-pixel box holds 304
    // / 20 = 15 cells.
    DrawTagTextEx(screen, p.x + 8, p.y + 8, kScreenW, kScreenH, Big5View::FromField(p.text),
                  (w - 16) / 20);
    // Icons are numbered from 1, so icon 5 is cut from x 80 and 0 draws none.
    if (p.kind == 1 && p.icon > 0 && Usable8(p.icon_sheet))
      DrawImage8ToScreen(screen, p.x + 8, p.y + 8, &p.icon_sheet, 20 * (p.icon - 1), 0, 20, 20, 0,
                         0, 128, nullptr);
    return;
  }
  switch (p.style) {
    case 0: {
      // Falls from 32 at step 0 through 16 at step 5 to 0 at step 10. The region is 4 pixels
      // larger each way to hold the shadow.
      const int32_t level = 32 - p.open_step * 32 / 10;
      DrawOnScreenRegion(screen, p.x, p.y, w + 4, h + 4, [&](ImageBuf* box) {
        DrawShadedMaskShadowed(box, 0, 0, w, h, &WindowSheet, 0, 0, 255, 255, 255, 255, level);
      });
      break;
    }
    case 1: {
      // Grows from the zoom point along curve 0, including its overshoot.
      int32_t x = p.x, y = p.y, sw = w, sh = h;
      ScaleRectPercent(
          p.zoom_x, p.zoom_y, &x, &y, &sw, &sh,
          MessageOpenCurve[0][static_cast<size_t>(std::clamp<int16_t>(p.open_step, 0, 10))]);
      DrawOnScreenRegion(screen, x, y, sw, sh, [&](ImageBuf* box) {
        DrawShadedMask(box, 0, 0, sw, sh, &WindowSheet, 0, 0, 255, 255, 255, 255, kRectBlend);
      });
      break;
    }
    case 2: {
      // Slides in from beyond the left edge. With x 160 and width 320 it starts at -320, is at 480
      // * 5 / 10 - 320 = -80 at step 5 and arrives at 160 at step 10.
      const int32_t x = (p.x + w) * p.open_step / 10 - w;
      DrawOnScreenRegion(screen, x, p.y, w, h, [&](ImageBuf* box) {
        DrawShadedMask(box, 0, 0, w, h, &WindowSheet, 0, 0, 255, 255, 255, 255, kRectBlend);
      });
      break;
    }
    default:
      break;
  }
}
