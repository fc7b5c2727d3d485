/*
 * Turns readable text and numbers into the Big5 bytes the game draws, and shows such text in a
 * message box.
 */
#include "core/game_text.h"

#include <map>
#include <string>

#include "platform/message_box.h"

const Big5Text& ToBig5(std::string_view utf8) {
  // Map entries do not move when others are added, so references handed out earlier stay valid.
  static std::map<std::string, Big5Text, std::less<>> cache;
  auto it = cache.find(utf8);
  if (it != cache.end()) return it->second;
  return cache.emplace(std::string(utf8), Big5Text::FromBytes(platform::Utf8ToBig5(utf8)))
      .first->second;
}

void ShowGameMessageBox(Big5View caption, Big5View text) {
  platform::ShowMessageBox(caption.view(), text.view(), platform::TextEncoding::Big5);
}

// The sign is dropped: -42 in width 3 becomes one full-width space, 4 and 2, the bytes A1 40 A2 B3
// A2 B1 00 00.
void FormatFullWidth(int32_t value, int32_t width, char* out, size_t capacity) {
  if (!out || capacity == 0) return;
  if (width < 0) width = 0;
  // Widened to 64 bits first, since the most negative value has no positive 32-bit counterpart.
  std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
  if (digits.size() > static_cast<size_t>(width))
    digits.erase(0, digits.size() - static_cast<size_t>(width));
  std::string field(static_cast<size_t>(width) - digits.size(), ' ');
  field += digits;
  size_t o = 0;
  for (char c : field) {
    // Room for the character and a terminator: a text never ends in half a character.
    if (o + 3 > capacity) break;
    if (c == ' ') {
      out[o++] = static_cast<char>(0xA1);
      out[o++] = static_cast<char>(0x40);
    } else {
      // Maps an ASCII digit to its full-width form: '0' (0x30) gives 0xA2AF, high byte first.
      unsigned code = static_cast<unsigned char>(c) + 0xA27Fu;
      out[o++] = static_cast<char>(code >> 8);
      out[o++] = static_cast<char>(code & 0xFF);
    }
  }
  // The text ends with two zero bytes, as far as the buffer reaches.
  for (int i = 0; i < 2 && o < capacity; ++i) out[o++] = 0;
}

void ChangeCase(char* text, int32_t upper) {
  if (!text) return;
  for (char* p = text; *p; ++p) {
    if (upper && *p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    if (!upper && *p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  }
}
