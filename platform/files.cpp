#include "platform/files.h"

#include <unistd.h>

#include <cstdlib>
#include <map>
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

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

const std::vector<std::string>& ListFolder(const fs::path& dir) {
  auto it = g_listing_cache.find(dir);
  if (it != g_listing_cache.end()) return it->second;
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec))
    names.push_back(d->path().filename().string());
  return g_listing_cache.emplace(dir, std::move(names)).first->second;
}

fs::path UserFolder(const char* xdg_var, const char* fallback) {
  fs::path base;
  const char* v = std::getenv(xdg_var);
  if (v && *v == '/') {
    base = v;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home && *home ? home : "/tmp") / fallback;
  }
  fs::path dir = base / "vostrim";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

}  // namespace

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

std::optional<fs::path> ResolvePathIn(const fs::path& root, std::string_view game_name) {
  if (game_name.empty() || game_name.front() == '/' || game_name.front() == '\\') return {};
  fs::path current = root;
  size_t start = 0;
  while (start <= game_name.size()) {
    size_t end = game_name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = game_name.size();
    std::string_view part = game_name.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find(':') != std::string_view::npos)
      return {};
    for (char c : part)
      if (static_cast<unsigned char>(c) < 0x20) return {};
    bool last = end == game_name.size();
    fs::path exact = current / std::string(part);
    std::error_code ec;
    if (fs::exists(exact, ec)) {
      current = exact;
    } else {
      bool found = false;
      for (const std::string& entry : ListFolder(current)) {
        if (EqualNoCase(entry, part)) {
          current /= entry;
          found = true;
          break;
        }
      }
      if (!found) return {};
    }
    if (last) break;
    start = end + 1;
  }
  std::error_code ec;
  if (!fs::is_regular_file(current, ec)) return {};
  return current;
}

FileHandle OpenFileForRead(const fs::path& path) {
  return FileHandle(std::fopen(path.c_str(), "rb"));
}

FileHandle OpenDataFile(std::string_view game_name) {
  auto path = ResolveDataPath(game_name);
  if (!path) return nullptr;
  return OpenFileForRead(*path);
}

namespace {
std::optional<std::vector<uint8_t>> ReadOpenFile(FileHandle f, size_t max_bytes) {
  if (!f) return {};
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  while (bytes.size() < max_bytes) {
    size_t want = std::min(sizeof buffer, max_bytes - bytes.size());
    size_t got = std::fread(buffer, 1, want, f.get());
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (got < want) {
      if (std::ferror(f.get())) return {};
      break;
    }
  }
  return bytes;
}
}  // namespace

std::optional<std::vector<uint8_t>> ReadFileBytes(const fs::path& path, size_t max_bytes) {
  return ReadOpenFile(OpenFileForRead(path), max_bytes);
}

std::optional<std::vector<uint8_t>> ReadDataFileBytes(std::string_view game_name, size_t max_bytes) {
  return ReadOpenFile(OpenDataFile(game_name), max_bytes);
}

bool WriteFileAtomic(const fs::path& path, const void* data, size_t size) {
  fs::path temp = path;
  temp += ".tmp" + std::to_string(::getpid());
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(temp, path, ec);
  if (!ok || ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace platform
