#include "core/game_text.h"

#include <map>

#include "platform/text.h"

const std::string& ToBig5(std::string_view utf8) {
  static std::map<std::string, std::string, std::less<>> cache;
  auto it = cache.find(utf8);
  if (it != cache.end()) return it->second;
  return cache.emplace(std::string(utf8), platform::Utf8ToBig5(utf8)).first->second;
}
