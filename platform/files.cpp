#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;
namespace {

fs::path g_data_dir;
bool g_data_dir_set = false;

// Directory listings, so that each case-insensitive lookup reads a folder once.
std::map<fs::path, std::vector<std::string>> g_listing_cache;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Says once per folder that the game cannot write there; the empty path, so that it keeps
// nothing there (settings, saves or cached fonts) rather than failing at each write unseen.
fs::path NoFolder(const std::string& where, const std::string& why) {
  static std::set<std::string> reported;
  if (reported.insert(where).second)
    std::fprintf(stderr, "vostrim: cannot write to %s: %s\n", where.c_str(), why.c_str());
  return {};
}

// $XDG_... when it names a folder, else $HOME/fallback. Without either the game has no place of
// its own to write to, nor where the folder cannot be made or written (a path below a regular
// file, a folder of someone else's): it says so and gets an empty path (never /tmp, where
// anyone could have laid a file or link in its way).
fs::path UserFolder(const char* xdg_var, const char* fallback) {
  fs::path base;
  const char* v = std::getenv(xdg_var);
  const char* home = std::getenv("HOME");
  if (v && *v == '/') {
    base = v;
  } else if (home && *home == '/') {
    base = fs::path(home) / fallback;
  } else {
    return NoFolder(std::string("~/") + fallback + "/vostrim",
                    std::string("neither ") + xdg_var + " nor HOME is set");
  }
  fs::path dir = base / "vostrim";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return NoFolder(dir.string(), ec.message());
  if (!fs::is_directory(dir, ec)) return NoFolder(dir.string(), "not a folder");
  if (::access(dir.c_str(), W_OK | X_OK) != 0)
    return NoFolder(dir.string(), std::generic_category().message(errno));
  return dir;
}

// "NAME.tmpPID" or "NAME.tmpPID.XXXXXX": a temporary of WriteFileAtomic for NAME; the pid of the
// process that made it.
std::optional<long> TemporaryOwner(std::string_view entry, std::string_view name) {
  std::string prefix = std::string(name) + ".tmp";
  if (entry.size() <= prefix.size() || entry.substr(0, prefix.size()) != prefix) return {};
  std::string_view rest = entry.substr(prefix.size());
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0 || digits > 9) return {};
  if (digits != rest.size() && (rest.size() != digits + 7 || rest[digits] != '.')) return {};
  return std::stol(std::string(rest.substr(0, digits)));
}

// Temporaries that a write left behind when its process died before the rename.
void RemoveStaleTemporaries(const fs::path& path) {
  std::error_code ec;
  const std::string name = path.filename().string();
  for (fs::directory_iterator d(path.parent_path(), ec), end; !ec && d != end; d.increment(ec)) {
    auto owner = TemporaryOwner(d->path().filename().string(), name);
    if (!owner || *owner <= 0) continue;
    if (::kill(static_cast<pid_t>(*owner), 0) == 0 || errno != ESRCH) continue;  // still at work
    std::error_code remove_ec;
    fs::remove(d->path(), remove_ec);
  }
}

// The rename is only lasting once the folder that holds the new name is on the disc too.
bool SyncFolder(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

fs::path DataDir() {
  if (!g_data_dir_set) {
    const char* v = std::getenv("VOSTRIM_DATA");
    std::error_code ec;
    g_data_dir = (v && *v) ? fs::path(v) : fs::current_path(ec);
    g_data_dir_set = true;
  }
  return g_data_dir;
}

void SetDataDir(const fs::path& dir) {
  g_data_dir = dir;
  g_data_dir_set = true;
  g_listing_cache.clear();
}

fs::path ConfigDir() { return UserFolder("XDG_CONFIG_HOME", ".config"); }
fs::path SaveDir() { return UserFolder("XDG_DATA_HOME", ".local/share"); }
fs::path CacheDir() { return UserFolder("XDG_CACHE_HOME", ".cache"); }

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || u < 0x20) return false;
  }
  return name.find("..") == std::string_view::npos;
}

std::optional<fs::path> ResolveDataPath(std::string_view game_name) {
  return ResolvePathIn(DataDir(), game_name);
}

std::vector<fs::path> OpticalMountPoints() {
  std::vector<fs::path> points;
  std::FILE* f = std::fopen("/proc/mounts", "r");
  if (!f) return points;
  char line[1024];
  while (std::fgets(line, sizeof line, f)) {
    char device[256], mount[512], type[64];
    if (std::sscanf(line, "%255s %511s %63s", device, mount, type) != 3) continue;
    std::string_view t(type);
    if (t == "iso9660" || t == "udf") points.emplace_back(mount);
  }
  std::fclose(f);
  return points;
}

namespace {

// An open folder or file descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.Release();
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int get() const { return fd_; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
};

// The names in an open folder.
std::vector<std::string> ReadFolderNames(int folder) {
  std::vector<std::string> names;
  // A descriptor of its own for the listing, so that the folder's stays as it was.
  int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DIR* d = own >= 0 ? ::fdopendir(own) : nullptr) {
    while (const dirent* e = ::readdir(d)) {
      std::string_view name(e->d_name);
      if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(d);
  } else if (own >= 0) {
    ::close(own);
  }
  return names;
}

// The names in an open folder, read once per folder path.
const std::vector<std::string>& ListOpenFolder(const fs::path& path, int folder) {
  auto it = g_listing_cache.find(path);
  if (it != g_listing_cache.end()) return it->second;
  return g_listing_cache.emplace(path, ReadFolderNames(folder)).first->second;
}

// A game name walked down from its root folder: each folder opened from the one before it,
// never through a symbolic link, so that nothing outside the root is reached whatever lies in
// it. On success `folder` is the last folder, `entry` the file's name in it and `path` the
// whole path (the root followed by the names as they are on the disc).
struct GameNameWalk {
  Descriptor folder;
  std::string entry;
  fs::path path;
  DataFileCheck check;
};

void Fail(GameNameWalk* walk, DataFileAccess access, int error = 0) {
  walk->check.access = access;
  walk->check.error = error;
}

// The entry of `part` in the folder (the exact name first, then any other letter case), with
// what it is. False when none is there.
bool FindEntry(const fs::path& path, int folder, std::string_view part, std::string* entry,
               struct stat* st) {
  *entry = std::string(part);
  if (::fstatat(folder, entry->c_str(), st, AT_SYMLINK_NOFOLLOW) == 0) return true;
  for (const std::string& name : ListOpenFolder(path, folder)) {
    if (!SameNameNoCase(name, part)) continue;
    *entry = name;
    return ::fstatat(folder, entry->c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
  }
  return false;
}

bool WalkGameName(const fs::path& root, std::string_view game_name, GameNameWalk* walk,
                  bool to_folder = false) {
  Fail(walk, DataFileAccess::kMissing);
  if (game_name.empty() || game_name.front() == '/' || game_name.front() == '\\') return false;
  // The root itself is the folder the player chose (it may well be a link); below it, no link.
  walk->folder = Descriptor(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (walk->folder.get() < 0) return false;
  walk->path = root;
  size_t start = 0;
  for (;;) {
    size_t end = game_name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = game_name.size();
    std::string_view part = game_name.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find(':') != std::string_view::npos)
      return false;
    for (char c : part)
      if (static_cast<unsigned char>(c) < 0x20) return false;
    struct stat st {};
    std::string entry;
    if (!FindEntry(walk->path, walk->folder.get(), part, &entry, &st)) return false;
    walk->path /= entry;
    if (S_ISLNK(st.st_mode)) {
      Fail(walk, DataFileAccess::kLink);
      return false;
    }
    if (end == game_name.size() && !to_folder) {
      if (!S_ISREG(st.st_mode)) {
        Fail(walk, DataFileAccess::kNotAFile);
        return false;
      }
      walk->entry = std::move(entry);
      walk->check = {};
      return true;
    }
    if (!S_ISDIR(st.st_mode)) return false;  // a file where a folder should be
    Descriptor next(::openat(walk->folder.get(), entry.c_str(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) {
      // ELOOP: it became a link since it was looked at.
      Fail(walk, errno == ELOOP ? DataFileAccess::kLink : DataFileAccess::kRefused, errno);
      return false;
    }
    walk->folder = std::move(next);
    if (end == game_name.size()) {  // the folder asked for
      walk->check = {};
      return true;
    }
    start = end + 1;
  }
}

// Opens a file without blocking, without following a link and without taking a terminal, and
// keeps it only when it is a regular file. -1 with *check saying why not.
int OpenRegularFileAt(int folder, const char* name, DataFileCheck* check) {
  // Opened without blocking and looked at before anything is read: a FIFO or a device under a
  // game name would otherwise hang the game on the open or the first read.
  int fd = ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    *check = {errno == ELOOP ? DataFileAccess::kLink : DataFileAccess::kRefused, errno};
    if (errno == ENOENT) *check = {DataFileAccess::kMissing, 0};
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *check = {DataFileAccess::kNotAFile, 0};
    return -1;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *check = {};
  return fd;
}

FileHandle HandleFor(int fd) {
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return FileHandle(f);
}

}  // namespace

std::vector<std::string> ListDataFolder(std::string_view game_folder) {
  GameNameWalk walk;
  if (!WalkGameName(DataDir(), game_folder, &walk, true)) return {};
  return ReadFolderNames(walk.folder.get());
}

std::optional<fs::path> ResolvePathIn(const fs::path& root, std::string_view game_name) {
  GameNameWalk walk;
  if (!WalkGameName(root, game_name, &walk)) return {};
  return walk.path;
}

FileHandle OpenFileIn(const fs::path& root, std::string_view game_name) {
  GameNameWalk walk;
  if (!WalkGameName(root, game_name, &walk)) return nullptr;
  DataFileCheck check;
  return HandleFor(OpenRegularFileAt(walk.folder.get(), walk.entry.c_str(), &check));
}

DataFileCheck CheckDataFile(std::string_view game_name) {
  GameNameWalk walk;
  if (!WalkGameName(DataDir(), game_name, &walk)) return walk.check;
  DataFileCheck check;
  Descriptor fd(OpenRegularFileAt(walk.folder.get(), walk.entry.c_str(), &check));
  return check;
}

namespace {
std::optional<FileStamp> StampOf(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return {};
  return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                   static_cast<uint64_t>(st.st_size),
                   int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec,
                   int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec};
}
}  // namespace

std::optional<FileStamp> StampOfFile(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  return StampOf(st);
}

std::optional<FileStamp> StampOfOpenFile(std::FILE* file) {
  struct stat st {};
  if (!file || ::fstat(::fileno(file), &st) != 0) return {};
  return StampOf(st);
}

FileHandle OpenFileForRead(const fs::path& path) {
  DataFileCheck check;
  return HandleFor(OpenRegularFileAt(AT_FDCWD, path.c_str(), &check));
}

FileHandle OpenDataFile(std::string_view game_name) { return OpenFileIn(DataDir(), game_name); }

namespace {

// Reads up to `want` bytes of an open file.
std::optional<std::vector<uint8_t>> ReadOpenFile(std::FILE* f, size_t want) {
  std::vector<uint8_t> bytes(want);
  size_t got = 0;
  while (got < want) {
    size_t n = std::fread(bytes.data() + got, 1, want - got, f);
    got += n;
    if (n == 0) {
      if (std::ferror(f)) return {};
      break;
    }
  }
  bytes.resize(got);
  return bytes;
}

std::optional<uint64_t> OpenFileSize(std::FILE* f) {
  struct stat st {};
  if (::fstat(::fileno(f), &st) != 0 || st.st_size < 0) return {};
  return static_cast<uint64_t>(st.st_size);
}

// A whole open file; refused before a byte is read or a buffer made for it when it is larger
// than max_bytes.
std::optional<std::vector<uint8_t>> ReadWholeOpenFile(std::FILE* f, size_t max_bytes) {
  if (!f) return {};
  auto size = OpenFileSize(f);
  if (!size || *size > std::min(max_bytes, kMaxWholeFileBytes)) return {};
  auto bytes = ReadOpenFile(f, static_cast<size_t>(*size));
  if (!bytes || bytes->size() != *size) return {};  // changed while it was read
  return bytes;
}

std::optional<std::vector<uint8_t>> ReadOpenFilePrefix(std::FILE* f, size_t max_bytes) {
  if (!f) return {};
  auto size = OpenFileSize(f);
  if (!size) return {};
  const uint64_t want = std::min<uint64_t>(*size, std::min(max_bytes, kMaxWholeFileBytes));
  return ReadOpenFile(f, static_cast<size_t>(want));
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileBytes(const fs::path& path, size_t max_bytes) {
  return ReadWholeOpenFile(OpenFileForRead(path).get(), max_bytes);
}

std::optional<std::vector<uint8_t>> ReadDataFileBytes(std::string_view game_name, size_t max_bytes) {
  return ReadWholeOpenFile(OpenDataFile(game_name).get(), max_bytes);
}

std::optional<std::vector<uint8_t>> ReadFilePrefix(const fs::path& path, size_t max_bytes) {
  return ReadOpenFilePrefix(OpenFileForRead(path).get(), max_bytes);
}

std::optional<std::vector<uint8_t>> ReadDataFilePrefix(std::string_view game_name,
                                                       size_t max_bytes) {
  return ReadOpenFilePrefix(OpenDataFile(game_name).get(), max_bytes);
}

namespace {
BeforeRenameHook g_before_rename = nullptr;
}  // namespace

void SetBeforeRenameHook(BeforeRenameHook hook) { g_before_rename = hook; }

bool WriteFileAtomic(const fs::path& target, const void* data, size_t size) {
  if (target.empty() || !target.has_filename()) return false;  // an unknown folder's file
  std::error_code ec;
  const fs::path path = fs::absolute(target, ec);
  if (ec) return false;
  RemoveStaleTemporaries(path);
  std::string temp = path.string() + ".tmp" + std::to_string(::getpid()) + ".XXXXXX";
  // mkstemp creates the file exclusively: a file or link already lying there is never used.
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t done = 0; ok && done < size;) {
    ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok && g_before_rename) ok = g_before_rename(temp);
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(path.parent_path());
  return true;
}

}  // namespace platform
