/*
 * Walks tagged Big5 text byte by byte, drawing characters and numbers straight into a 16-bit pixel
 * buffer, and keeps the colour table they use. The draw loop works on a NUL-padded copy with a
 * byte index, a column and row, and a stack of open tags. Selecting a colour sets font slot 0 and
 * a shared index; number drawing reads that index, and colour tags save and restore it. A draw
 * therefore starts in whatever colour was selected last.
 */
#include "world/tag_text.h"

#include <cstring>

#include "core/debug_messages.h"
#include "core/game_text.h"
#include "core/state_registry.h"
#include "engine/digits.h"
#include "engine/font_engine.h"

namespace {

// The live table starts as a copy of this, and a reset copies it back, custom entry included.
constexpr std::array<TextColourEntry, kTextColourCount> kDefaultTextColors = {{
    {31, 31, 31, 16, 16, 16},
    {21, 21, 21, 10, 10, 10},
    {31, 31, 31, 31, 0, 0},
    {31, 31, 31, 0, 31, 0},
    {31, 31, 31, 0, 0, 31},
    {31, 31, 31, 31, 31, 0},
    {31, 31, 31, 0, 31, 31},
    {31, 31, 31, 30, 0, 30},
    {31, 31, 31, 31, 16, 0},
    {31, 31, 31, 0, 31, 16},
    {31, 31, 31, 16, 0, 31},
    {31, 31, 31, 31, 16, 31},
    {31, 31, 31, 0, 16, 31},
    {31, 31, 31, 31, 0, 16},
}};

int32_t g_text_colour = 0;

// Five-bit components in the screen's format; green fills the top of its field.
uint16_t Colour5(uint8_t r, uint8_t g, uint8_t b) {
  const int32_t green_shift = 3 - PixelFormat.GreenLoss;  // 1 for 5-6-5, 0 for 5-5-5
  // With 5-6-5, green 31 becomes 62 of its 63 steps.
  return static_cast<uint16_t>((r << PixelFormat.RedPos) |
                               (((g << green_shift) << PixelFormat.GreenPos)) |
                               (b << PixelFormat.BluePos));
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

std::array<TextColourEntry, kTextColourCount> TextColorTable = kDefaultTextColors;
// Exists for its initialiser, which passes the table and the selected index to the state registry
// during static initialisation.
[[maybe_unused]] const bool kStateListed = ListGameState(TextColorTable, g_text_colour);

// Converts the entry to screen format at the moment of selection. A later change to the table
// shows only once the entry is selected again.
void SetTextColor(int32_t n) {
  if (n < 0 || n >= kTextColourCount) return;
  const TextColourEntry& e = TextColorTable[static_cast<size_t>(n)];
  SetFontColor(0, Colour5(e.text_r, e.text_g, e.text_b));
  SetFontEdgeColor(0, Colour5(e.edge_r, e.edge_g, e.edge_b));
  SetFontShadowColor(0, 0);
  g_text_colour = n;
}

int32_t GetTextColor() { return g_text_colour; }

void SetCustomTextColor(int32_t r1, int32_t g1, int32_t b1, int32_t r2, int32_t g2, int32_t b2) {
  // Components are five bits wide; values outside 0-255 are kept to their low byte so that no
  // component spills into its neighbour.
  auto five = [](int32_t v) { return static_cast<uint8_t>((v & 255) / 8); };
  // 255 gives 31, 256 wraps to 0, and -1 gives 31.
  TextColorTable[kCustomTextColour] = {five(r1), five(g1), five(b1), five(r2), five(g2), five(b2)};
}

void SetNumberColours(int32_t r1, int32_t g1, int32_t b1, int32_t r2, int32_t g2, int32_t b2) {
  SetNumberGradient(r1, g1, b1, r2, g2, b2);
  SetCustomTextColor(r1, g1, b1, r2, g2, b2);
}

void ResetTextColors() {
  TextColorTable = kDefaultTextColors;
  // The font is not touched, so slot 0 keeps its colours until the next SetTextColor.
  g_text_colour = 0;
}

std::array<uint8_t, kTagTextBytes + 1> TagTextBytes(Big5View text) {
  // The extra byte stays 0 even for a full 256-byte text, so index 256 always holds a terminator.
  std::array<uint8_t, kTagTextBytes + 1> bytes{};
  const size_t n = std::min<size_t>(text.size(), kTagTextBytes);
  for (size_t i = 0; i < n && text.data()[i] != '\0'; ++i)
    bytes[i] = static_cast<uint8_t>(text.data()[i]);
  return bytes;
}

bool IsHangingCharacter(uint8_t lead, uint8_t trail) {
  // Converted once, on the first call; each character is two bytes, hence the step of two below.
  static const std::string hanging = ToBig5("。、？！　）」").bytes();
  for (size_t i = 0; i + 1 < hanging.size(); i += 2)
    if (static_cast<uint8_t>(hanging[i]) == lead && static_cast<uint8_t>(hanging[i + 1]) == trail)
      return true;
  return false;
}

// "13" gives 13. "14" gives -1 but both digits are consumed. "123" gives 12 and leaves the 3 to
// the caller.
int32_t ReadColourArgument(const uint8_t* text, int32_t* index) {
  int32_t i = *index;
  if (i >= kTagTextBytes || text[i] == 0) return -1;
  const uint8_t first = text[i++];
  int32_t colour = -1;
  if (IsDigit(first)) {
    colour = first - '0';
    if (i < kTagTextBytes && IsDigit(text[i])) colour = colour * 10 + (text[i++] - '0');
  }
  *index = i;
  return colour < kTextColourCount ? colour : -1;
}

// Unsigned arithmetic makes overflow wrap, and clearing the top bit keeps the result from being
// negative: 4294967297 gives 1. Leading zeros count as digits, so "007" returns 3 with value 7.
int32_t ReadNumberArgument(const uint8_t* text, int32_t* index, int32_t* value) {
  int32_t i = *index, digits = 0;
  uint32_t v = 0;
  while (i < kTagTextBytes && IsDigit(text[i])) {
    v = v * 10u + static_cast<uint32_t>(text[i++] - '0');
    ++digits;
  }
  *index = i;
  *value = static_cast<int32_t>(v & 0x7FFFFFFFu);
  return digits;
}

// Digits are 12 pixels wide and the cells are rounded up: 3 digits take 36 pixels, so 2 cells, and
// NumberOffset centres them with 2 pixels on the left.
int32_t NumberCells(int32_t digits) { return (digits * 12 + 19) / kTextCellWidth; }
int32_t NumberOffset(int32_t digits) {
  return (NumberCells(digits) * kTextCellWidth - digits * 12) / 2;
}

void DrawTagNumber(uint16_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y,
                   int32_t digits, int32_t value) {
  SetNumberFormat(12, digits, 0, GetTextColor());
  DrawNumber(PixelTarget{width, height, pixels}, x, y, value, 0);
}

void DrawTagTextEx(uint16_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height,
                   Big5View big5, int32_t columns) {
  // With columns below 1 the wrap test below would hold again after every wrap, and the loop would
  // never advance.
  if (!pixels || columns < 1) return;
  const auto bytes = TagTextBytes(big5);
  const uint8_t* text = bytes.data();
  int32_t i = 0, column = 0, row = 0, depth = 0;
  std::array<int16_t, kTagMaxDepth + 1> kinds{}, saved{};
  while (i < kTagTextBytes) {
    const uint8_t c = text[i];
    if (c >= 128) {
      // A lead byte whose trail is missing ends the text; nothing past the NUL is read.
      if (i + 1 >= kTagTextBytes || text[i + 1] == 0) break;
      const uint8_t trail = text[i + 1];
      // The index stays put on a wrap, so the same character is read again at column 0 of the next
      // row. A hanging character is drawn beyond the last column instead.
      if (column >= columns && !IsHangingCharacter(c, trail)) {
        column = 0;
        ++row;
        continue;
      }
      const int32_t cx = x + kTextCellWidth * column, cy = y + kTextCellHeight * row;
      // Only 20 pixels of height are needed, not the 24 of the row pitch: at y 0, row 1 still fits
      // a buffer 44 high.
      if (cx + 20 > width || cy + 20 > height) return;
      const char glyph[3] = {static_cast<char>(c), static_cast<char>(trail), 0};
      DrawFontString(pixels, cx, cy, width, height, 0, Big5View::FromBytes(glyph));
      ++column;
      i += 2;
      continue;
    }
    if (c == 0) break;
    // Some Big5 trail bytes equal a backslash. They never reach this test, because double-byte
    // characters were consumed as pairs above.
    if (c == '\n' || (c == '\\' && i + 1 < kTagTextBytes && text[i + 1] == 'n')) {
      i += c == '\n' ? 1 : 2;
      column = 0;
      ++row;
      continue;
    }
    if (c == '<') {
      ++i;
      if (i >= kTagTextBytes || text[i] == 0) break;
      const uint8_t letter = text[i++];
      if (depth >= kTagMaxDepth) {
        DebugMessage("%s", ToBig5("標籤開啟過多。ＭＡＸ １５").c_str());
        continue;
      }
      int16_t kind = kTagOther;
      // Setting bit 0x20 folds upper case to lower, so "C" and "c" open the same tag.
      switch (letter | 0x20) {
        case 'c': {
          kind = kTagColour;
          // Saved even when the argument turns out invalid, so closing the tag has a colour to
          // restore.
          saved[depth] = static_cast<int16_t>(GetTextColor());
          const int32_t n = ReadColourArgument(text, &i);
          if (n >= 0) SetTextColor(n);
          break;
        }
        case 'd': {
          kind = kTagNumber;
          int32_t value = 0;
          const int32_t digits = ReadNumberArgument(text, &i, &value);
          if (digits > 0) {
            DrawTagNumber(pixels, width, height, x + kTextCellWidth * column + NumberOffset(digits),
                          y + kTextCellHeight * row, digits, value);
            column += NumberCells(digits);
          }
          break;
        }
        default:
          break;
      }
      // Letters without an effect here are pushed too, so that their ">" closes them and not an
      // enclosing colour tag.
      kinds[depth++] = kind;
      continue;
    }
    if (c == '>') {
      ++i;
      if (depth == 0) {
        DebugMessage("%s", ToBig5("關閉的標籤( > )數量比開啟數量更多").c_str());
        continue;
      }
      --depth;
      // Nested colours unwind in order: from colour 0, opening 2 and then 3 returns to 2, then to
      // 0.
      if (kinds[depth] == kTagColour) SetTextColor(saved[depth]);
      continue;
    }
    ++i;
  }
  if (depth > 0) DebugMessage("%s", ToBig5("要開啟標籤的話請一定要記得關閉").c_str());
}

void DrawTagText(uint16_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height,
                 Big5View text) {
  // A width below 20 gives 0 columns, and nothing is drawn.
  DrawTagTextEx(pixels, x, y, width, height, text, width / kTextCellWidth);
}
