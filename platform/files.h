// Files by the game's own names, inside the folders the game may use and nowhere else.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// The data folder: VOSTRIM_DATA, else the current folder.
std::filesystem::path DataDir();
void SetDataDir(const std::filesystem::path& dir);

// $XDG_CONFIG_HOME/vostrim, $XDG_DATA_HOME/vostrim (saves), $XDG_CACHE_HOME/vostrim (built fonts).
// Created on first use.
std::filesystem::path ConfigDir();
std::filesystem::path SaveDir();
std::filesystem::path CacheDir();

// Resolves a game name such as "DAT\\Char.dat" inside the data folder: backslashes and slashes
// separate components, each matched case-insensitively (exact name first). Absolute names,
// empty components, "." and ".." are refused. Nothing is returned for a file that is missing.
std::optional<std::filesystem::path> ResolveDataPath(std::string_view game_name);
// The same lookup inside another root folder (a mounted disc).
std::optional<std::filesystem::path> ResolvePathIn(const std::filesystem::path& root,
                                                   std::string_view game_name);
// Mount points of optical media (iso9660 and udf file systems).
std::vector<std::filesystem::path> OpticalMountPoints();

// True for a plain file name: no separators, no "..", not empty, printable bytes only.
bool IsPlainFileName(std::string_view name);

// Owning FILE handle.
struct FileCloser {
  void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

FileHandle OpenDataFile(std::string_view game_name);
FileHandle OpenFileForRead(const std::filesystem::path& path);

// Reads at most max_bytes of a file; nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                  size_t max_bytes = SIZE_MAX);
// The same for a data file named by its game name.
std::optional<std::vector<uint8_t>> ReadDataFileBytes(std::string_view game_name,
                                                      size_t max_bytes = SIZE_MAX);

// Writes through a temporary file in the same folder, flushed, then renamed over the target.
bool WriteFileAtomic(const std::filesystem::path& path, const void* data, size_t size);

}  // namespace platform
