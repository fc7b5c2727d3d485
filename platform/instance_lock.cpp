#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"

namespace platform {
namespace {

int g_lock_fd = -1;

// The folder for the lock: the session's runtime folder, else a folder of the user's own that
// only the user can enter (a shared folder such as /tmp would let anyone hold or plant the lock).
std::string LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return runtime;
  std::filesystem::path cache = CacheDir();
  if (cache.empty()) return {};
  std::string dir = (cache / "run").string();
  ::mkdir(dir.c_str(), 0700);
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0)
    return {};
  return dir;
}

}  // namespace

bool AcquireInstanceLock(std::string_view title) {
  if (g_lock_fd >= 0) return true;
  std::string dir = LockFolder();
  if (dir.empty()) return true;  // no place for a lock: do not stop the game for it
  std::string name(title);
  for (char& c : name)
    if (c == '/') c = '_';
  std::string path = dir + "/" + name + "-" + std::to_string(::getuid()) + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  g_lock_fd = fd;
  return true;
}

void ReleaseInstanceLock() {
  if (g_lock_fd < 0) return;
  ::flock(g_lock_fd, LOCK_UN);
  ::close(g_lock_fd);
  g_lock_fd = -1;
}

}  // namespace platform
