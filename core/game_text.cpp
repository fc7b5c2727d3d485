#include "core/game_text.h"

#include <map>

#include "platform/message_box.h"
#include "platform/text.h"

const Big5Text& ToBig5(std::string_view utf8) {
  static std::map<std::string, Big5Text, std::less<>> cache;
  auto it = cache.find(utf8);
  if (it != cache.end()) return it->second;
  return cache.emplace(std::string(utf8), Big5Text::FromBytes(platform::Utf8ToBig5(utf8)))
      .first->second;
}

void ShowGameMessageBox(Big5View caption, Big5View text) {
  platform::ShowMessageBox(caption.view(), text.view(), platform::TextEncoding::Big5);
}
