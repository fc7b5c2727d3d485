#include "core/data_notices.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "core/state_registry.h"

namespace {

// Names already said, as the data folder matches them (letter case and separator ignored).
std::set<std::string> g_said;
bool g_said_too_many = false;
// The program's: a file is named once a run, whatever games it plays.
[[maybe_unused]] const bool kStateListed = ListProgramState(g_said, g_said_too_many);
// A data folder missing this many files is not the game's; the rest are not named one by one
// (nor kept: names a script makes up must not pile up).
constexpr size_t kMostNamed = 64;

std::string Key(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '/') c = '\\';
  }
  return key;
}

// True the first time a key is met (and while there is room to remember it).
bool FirstTime(const std::string& key) {
  if (g_said.count(key)) return false;
  if (g_said.size() >= kMostNamed) {
    if (!g_said_too_many)
      std::fprintf(stderr, "vostrim: more data files cannot be used; they are not named\n");
    g_said_too_many = true;
    return false;
  }
  g_said.insert(key);
  return true;
}

std::string Folder() { return PrintableName(platform::DataDir().string()); }

}  // namespace

std::string PrintableName(std::string_view name) {
  std::string out;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  return out;
}

std::string UnreadableReason(const platform::DataFileCheck& check) {
  switch (check.access) {
    case platform::DataFileAccess::kLink:
      return "a symbolic link, which is not followed";
    case platform::DataFileAccess::kNotAFile:
      return "no regular file";
    case platform::DataFileAccess::kRefused:
      return std::strerror(check.error);
    case platform::DataFileAccess::kMissing:
      return "missing";
    case platform::DataFileAccess::kReadable:
      break;
  }
  return "a read error";
}

void SayDataFileUnusable(std::string_view game_name) {
  if (!FirstTime(Key(game_name))) return;
  const std::string folder = Folder();
  const std::string name = PrintableName(game_name);
  const platform::DataFileCheck check = platform::CheckDataFile(game_name);
  if (check.access == platform::DataFileAccess::kMissing)
    std::fprintf(stderr, "vostrim: the data folder %s has no %s\n", folder.c_str(), name.c_str());
  else if (check.access == platform::DataFileAccess::kReadable)
    std::fprintf(stderr, "vostrim: %s in the data folder %s is damaged\n", name.c_str(),
                 folder.c_str());
  else
    std::fprintf(stderr, "vostrim: %s in the data folder %s cannot be read (%s)\n", name.c_str(),
                 folder.c_str(), UnreadableReason(check).c_str());
}

void SayArchiveMemberUnusable(std::string_view archive, std::string_view member, bool listed) {
  if (!FirstTime(Key(archive) + '\\' + Key(member))) return;
  const std::string folder = Folder();
  if (listed)
    std::fprintf(stderr, "vostrim: %s in %s in the data folder %s is damaged\n",
                 PrintableName(member).c_str(), PrintableName(archive).c_str(), folder.c_str());
  else
    std::fprintf(stderr, "vostrim: %s in the data folder %s has no %s\n",
                 PrintableName(archive).c_str(), folder.c_str(), PrintableName(member).c_str());
}

void ForgetDataNotices() {
  g_said.clear();
  g_said_too_many = false;
}
