// Files by the game's own names, inside the folders the game may use and nowhere else.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The data folder: VOSTRIM_DATA, else the current folder.
std::filesystem::path DataDir();
void SetDataDir(const std::filesystem::path& dir);

// $XDG_CONFIG_HOME/vostrim, $XDG_DATA_HOME/vostrim (saves), $XDG_CACHE_HOME/vostrim (built fonts),
// each else under $HOME. Created on first use. Empty (after one line on stderr) when neither the
// variable nor HOME is set: nothing is then read or written there.
std::filesystem::path ConfigDir();
std::filesystem::path SaveDir();
std::filesystem::path CacheDir();

// Resolves a game name such as "DAT\\Char.dat" inside the data folder: backslashes and slashes
// separate components, each matched case-insensitively (exact name first). Absolute names,
// empty components, "." and ".." are refused, and so is every symbolic link below the folder
// (the folder itself may be one), whether it would lead out of the folder or not. Nothing is
// returned for a file that is missing or is no regular file.
std::optional<std::filesystem::path> ResolveDataPath(std::string_view game_name);
// The same lookup inside another root folder (a mounted disc).
std::optional<std::filesystem::path> ResolvePathIn(const std::filesystem::path& root,
                                                   std::string_view game_name);
// Two file names the same but for the letter case of A-Z, as the game's names are matched.
bool SameNameNoCase(std::string_view a, std::string_view b);
// The names in a folder of the data folder as it is now (walked down as ResolveDataPath walks);
// none for a folder that is not there.
std::vector<std::string> ListDataFolder(std::string_view game_folder);

// What a read of a game name in the data folder meets.
enum class DataFileAccess {
  kReadable,
  kMissing,   // nothing of that name (or a name that could never be inside the folder)
  kLink,      // a symbolic link on the way, which is not followed
  kNotAFile,  // a folder, FIFO or device
  kRefused,   // the system refused to open it (error says why)
};
struct DataFileCheck {
  DataFileAccess access = DataFileAccess::kReadable;
  int error = 0;  // errno of a refused open
};
DataFileCheck CheckDataFile(std::string_view game_name);
// Mount points of optical media (iso9660 and udf file systems).
std::vector<std::filesystem::path> OpticalMountPoints();

// True for a plain file name: no separators, no "..", not empty, printable bytes only.
bool IsPlainFileName(std::string_view name);

// Owning FILE handle.
struct FileCloser {
  void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens a game name in the data folder, or in another root folder, walking down from the
// folder itself: no symbolic link below it is followed, even if one appears while it is opened.
FileHandle OpenDataFile(std::string_view game_name);
FileHandle OpenFileIn(const std::filesystem::path& root, std::string_view game_name);
// Regular files only: a FIFO, a device, a folder or a symbolic link gives nothing (and never
// blocks). Links in the folders above the file are the caller's: the user folders are taken as
// the environment names them.
FileHandle OpenFileForRead(const std::filesystem::path& path);

// What tells one state of a regular file from another: the file itself (device and inode,
// so a file renamed over it differs) and its size and last change. Nothing for a path that is
// no regular file (a link is not followed).
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> StampOfFile(const std::filesystem::path& path);
std::optional<FileStamp> StampOfOpenFile(std::FILE* file);

// No file the game reads whole is anywhere near this large.
constexpr size_t kMaxWholeFileBytes = size_t{64} << 20;

// Reads a whole regular file; nothing when it cannot be opened or read, or when it is larger
// than max_bytes or kMaxWholeFileBytes (refused before anything is read).
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                  size_t max_bytes = kMaxWholeFileBytes);
// The same for a data file named by its game name.
std::optional<std::vector<uint8_t>> ReadDataFileBytes(std::string_view game_name,
                                                      size_t max_bytes = kMaxWholeFileBytes);
// The first max_bytes of a regular file of any size (all of a shorter one).
std::optional<std::vector<uint8_t>> ReadFilePrefix(const std::filesystem::path& path,
                                                   size_t max_bytes);
std::optional<std::vector<uint8_t>> ReadDataFilePrefix(std::string_view game_name,
                                                       size_t max_bytes);

// Writes through a temporary file created exclusively beside the target (no link followed),
// flushed, renamed over the target, and the folder synced. Temporaries left by a process that
// died mid-write are removed first. An empty path (a folder the game does not have) fails.
bool WriteFileAtomic(const std::filesystem::path& path, const void* data, size_t size);
// Tests: called with the written and flushed temporary file just before the rename; returning
// false makes the write fail there (the temporary file is removed). nullptr for none.
using BeforeRenameHook = bool (*)(const std::filesystem::path& temporary);
void SetBeforeRenameHook(BeforeRenameHook hook);

}  // namespace platform
