/*
 * Reads, writes and finds whole files by game name. UserFilePath sorts the names first: saves and
 * the settings file go to the player's folders, while for other names reads turn to the data
 * folder and writes are refused. Failures come back as 0 or null, so a reader cannot tell an empty
 * file from a missing one.
 */
#include "core/game_files.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/debug_messages.h"
#include "platform/files.h"

namespace {

// Only the letters of s are lowered, so the suffix must be given in lower case: "A.KXS" ends with
// ".kxs".
bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char a = s[s.size() - suffix.size() + i], b = suffix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Where a user file lives; nothing for a name that is no user file, an empty path for a user
// file whose folder is unknown (no HOME).
std::optional<std::filesystem::path> UserFilePath(std::string_view name) {
  if (!platform::IsPlainFileName(name)) return std::nullopt;
  std::filesystem::path folder;
  if (EndsWithNoCase(name, ".kxs")) folder = platform::SaveDir();
  else if (EndsWithNoCase(name, "kx00.dbg") && name.size() == 8) folder = platform::ConfigDir();
  else return std::nullopt;
  // An unknown folder stays an empty path rather than nullopt; otherwise ReadWholeFile would look
  // for a save in the data folder.
  return folder.empty() ? folder : folder / std::string(name);
}

}  // namespace

uint32_t ReadWholeFile(std::string_view name, std::span<uint8_t> buffer, uint32_t count) {
  size_t want = count == 0 ? buffer.size() : std::min<size_t>(count, buffer.size());
  std::optional<std::vector<uint8_t>> bytes;
  if (auto user = UserFilePath(name)) {
    // A user file is never read through a link laid in its folder.
    if (!user->empty()) bytes = platform::ReadFilePrefix(*user, want);
  } else {
    bytes = platform::ReadDataFilePrefix(name, want);
  }
  // The buffer is left untouched when nothing could be read.
  if (!bytes) return 0;
  std::copy(bytes->begin(), bytes->end(), buffer.begin());
  return static_cast<uint32_t>(bytes->size());
}

uint32_t WriteWholeFile(std::string_view name, std::span<const uint8_t> data) {
  auto path = UserFilePath(name);
  if (!path) {
    DebugPrint("WriteWholeFile: %.*s is not a file the game writes", static_cast<int>(name.size()),
               name.data());
    return 0;
  }
  // Writing empty data also returns 0, the same as a failure.
  if (path->empty() || !platform::WriteFileAtomic(*path, data.data(), data.size())) return 0;
  return static_cast<uint32_t>(data.size());
}

const char* FindFileOnCdrom(std::string_view folder, std::string_view name,
                            std::string_view extension) {
  static std::string found;
  std::string file = std::string(name) + std::string(extension);
  if (!platform::IsPlainFileName(folder) || !platform::IsPlainFileName(file)) return nullptr;
  std::string game_name = std::string(folder) + "\\" + file;
  if (auto p = platform::ResolveDataPath(game_name)) {
    found = p->string();
    return found.c_str();
  }
  // The first mount that holds the file wins.
  for (const auto& mount : platform::OpticalMountPoints()) {
    if (auto p = platform::ResolvePathIn(mount, game_name)) {
      found = p->string();
      return found.c_str();
    }
  }
  return nullptr;
}
