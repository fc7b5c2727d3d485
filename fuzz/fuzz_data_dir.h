// A private data folder for fuzz targets whose reader takes its input from a file by the game's
// name: made once per process on the headless backend, removed when the process ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "modes/mode_links.h"
#include "platform/backend.h"
#include "platform/files.h"

namespace fuzz_data {

inline std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

// Selects the headless backend and points the data folder at a new empty folder.
inline void MakeDataFolder() {
  platform::BackendOptions options;
  options.kind = platform::BackendKind::Headless;
  platform::SelectBackend(options);
  LinkSubsystems();
  std::string pattern = (std::filesystem::temp_directory_path() / "vostrim-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) ::abort();
  Folder() = pattern;
  platform::SetDataDir(Folder());
  ::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
  });
}

// Writes a file under the data folder (relative path with slashes).
inline void WriteDataFile(const std::string& relative, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path path = Folder() / relative;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (!platform::WriteFileAtomic(path, bytes.data(), bytes.size())) ::abort();
}

}  // namespace fuzz_data
