#include "tests/support/game_globals.h"

#include <link.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "core/state_registry.h"

namespace testing_support {
namespace {

struct GameVariable {
  std::string name;
  uintptr_t address = 0;
  size_t size = 0;
  std::vector<unsigned char> start;
};

struct Copy {
  bool taken = false;
  std::string problem;  // why there is no copy
  std::vector<GameVariable> variables;
};

Copy& TheCopy() {
  static Copy copy;
  return copy;
}

// Variables inside functions whose contents a function builds once and then only reads, or
// rewrites on every call before it hands them out: they hold nothing of a game.
constexpr std::string_view kBuiltOnFirstUse[] = {
    "ToBig5",               // the conversions' memo
    "FindFileOnCdrom",      // where the voice disc was found
    "BuildRasterizer",      // the font library
    "LookupColours",        // what the processor offers
    "PathInForce",          //   "
    "IsHangingCharacter",   // a constant text, converted once
    "GetItemDisplayName",   // the text each call returns
    "ItemName",             //   "
    "StealFromParty",       //   "
    "GetCharacterName",     //   "
};

bool BuiltOnFirstUse(const std::string& name) {
  for (std::string_view function : kBuiltOnFirstUse) {
    const size_t at = name.find(function);
    if (at != std::string::npos && name.find(")::", at) != std::string::npos) return true;
  }
  return false;
}

uintptr_t LoadBias() {
  uintptr_t bias = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        *static_cast<uintptr_t*>(out) = info->dlpi_addr;
        return 1;  // the program itself comes first
      },
      &bias);
  return bias;
}

}  // namespace

void RememberGameVariablesAtStart() {
  Copy& copy = TheCopy();
  if (copy.taken) return;
  copy.taken = true;
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path list = program.string() + ".globals";
  std::ifstream in(list);
  if (ec || !in) {
    copy.problem = "no list of the game's variables at " + list.string();
    return;
  }
  const uintptr_t bias = LoadBias();
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string address, size;
    if (!std::getline(fields, address, '\t') || !std::getline(fields, size, '\t')) continue;
    GameVariable v;
    std::getline(fields, v.name);
    if (BuiltOnFirstUse(v.name)) continue;
    v.address = bias + std::stoull(address, nullptr, 16);
    v.size = std::stoull(size, nullptr, 16);
    const auto* bytes = reinterpret_cast<const unsigned char*>(v.address);
    v.start.assign(bytes, bytes + v.size);
    copy.variables.push_back(std::move(v));
  }
  if (copy.variables.empty()) copy.problem = "the list " + list.string() + " names no variable";
}

std::vector<std::string> GameVariablesChangedSinceStart() {
  const Copy& copy = TheCopy();
  if (!copy.problem.empty()) return {copy.problem};
  std::vector<std::string> changed;
  for (const GameVariable& v : copy.variables) {
    const auto* now = reinterpret_cast<const unsigned char*>(v.address);
    if (std::memcmp(now, v.start.data(), v.size) == 0) continue;
    size_t first = 0;
    while (now[first] == v.start[first]) ++first;
    changed.push_back(v.name + " (byte " + std::to_string(first) + " of " +
                      std::to_string(v.size) + (IsStateListed(now) ? "" : ", not listed") + ")");
  }
  return changed;
}

}  // namespace testing_support
