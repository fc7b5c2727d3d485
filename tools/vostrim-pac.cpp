// vostrim-pac: the game's PAC archives from the command line.
//   vostrim-pac list ARCHIVE              a heading, then per member: index, name, kind,
//                                         unpacked size, bytes in the archive, offset field
//   vostrim-pac extract ARCHIVE NAME OUT  the member as the game reads it (unpacked)
//   vostrim-pac pack OUT [--stored|--packed] FILE...
//                                         members named by the files' names, LZSS-packed
//                                         unless --stored comes before them
// Errors are one line on standard error and a non-zero exit: 2 for a wrong command line,
// 1 for anything else.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pac_archive.h"
#include "platform/files.h"
#include "tools/lib/pac_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: vostrim-pac list ARCHIVE | extract ARCHIVE NAME OUT | "
    "pack OUT [--stored|--packed] FILE...";

// A file named on the command line is the user's own choice: a link there is followed (the
// game's own reads never follow one).
fs::path Named(const std::string& arg) {
  std::error_code ec;
  fs::path real = fs::canonical(arg, ec);
  return ec ? fs::path(arg) : real;
}

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "vostrim-pac: %s\n", message.c_str());
  return code;
}

int Usage() { return Fail(2, kUsage); }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Opens an archive and reads its directory, or says why not.
int OpenArchive(const std::string& path, platform::FileHandle* file,
                std::vector<PacMemberInfo>* members) {
  *file = platform::OpenFileForRead(Named(path));
  if (!*file) return Fail(1, path + ": cannot open");
  if (!ReadPacDirectory(file->get(), members))
    return Fail(1, path + ": not a PAC archive, or its directory does not fit the file");
  return 0;
}

int List(const std::string& path) {
  platform::FileHandle file;
  std::vector<PacMemberInfo> members;
  if (int rc = OpenArchive(path, &file, &members)) return rc;
  std::printf("   #  %-15s  %-6s  %10s  %10s  %10s\n", "name", "kind", "unpacked", "bytes",
              "offset");
  for (size_t i = 0; i < members.size(); ++i) {
    const PacMemberInfo& m = members[i];
    std::printf("%4zu  %-15s  %-6s  %10u  %10llu  %10u\n", i + 1, m.name.c_str(),
                m.packed ? "packed" : "stored", m.unpacked_size,
                static_cast<unsigned long long>(m.length), m.offset);
  }
  return 0;
}

int Extract(const std::string& path, const std::string& name, const std::string& out) {
  platform::FileHandle file;
  std::vector<PacMemberInfo> members;
  if (int rc = OpenArchive(path, &file, &members)) return rc;
  bool listed = false;
  for (const PacMemberInfo& m : members) listed = listed || EqualNoCase(m.name, name);
  if (!listed) return Fail(1, path + ": no member named " + name);
  std::vector<uint8_t> data;
  size_t filled = 0;
  if (!ReadPacMemberFrom(file.get(), name, &data, &filled))
    return Fail(1, path + ": member " + name + " cannot be read (its head asks for more than " +
                       std::to_string(kPacMaxUnpackedSize >> 20) + " MiB, or a read failed)");
  // The game quietly reads the missing rest as zeros; the tool says so and writes nothing.
  if (filled < data.size())
    return Fail(1, path + ": member " + name + " is cut off: its data ends after " +
                       std::to_string(filled) + " of its " + std::to_string(data.size()) +
                       " bytes");
  if (!platform::WriteFileAtomic(out, data.data(), data.size()))
    return Fail(1, out + ": cannot write");
  return 0;
}

int Pack(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const std::string& out = args[0];
  std::vector<PacMemberSource> members;
  bool stored = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--stored" || arg == "--packed") {
      stored = arg == "--stored";
      continue;
    }
    const std::string name = fs::path(arg).filename().string();
    if (!IsValidPacMemberName(name))
      return Fail(1, arg + ": the member name \"" + name + "\" must be 1 to 15 bytes");
    for (const PacMemberSource& m : members)
      if (EqualNoCase(m.name, name))
        return Fail(1, arg + ": a member named " + m.name + " is already packed");
    auto bytes = platform::ReadFilePrefix(Named(arg), size_t{kPacMaxMemberSize} + 1);
    if (!bytes) return Fail(1, arg + ": cannot read");
    if (bytes->size() > kPacMaxMemberSize)
      return Fail(1, arg + ": larger than " + std::to_string(kPacMaxMemberSize >> 20) +
                         " MiB, which the game does not read");
    members.push_back({name, std::move(*bytes), stored});
  }
  if (members.empty()) return Fail(2, "pack needs at least one FILE; " + std::string(kUsage));
  if (!WritePacArchive(out, members)) return Fail(1, out + ": cannot write");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args) {
    if (arg == "--help") {
      std::printf("%s\n", kUsage);
      return 0;
    }
  }
  if (args.empty()) return Usage();
  for (const std::string& arg : args) {
    const bool pack_option = args[0] == "pack" && (arg == "--stored" || arg == "--packed");
    if (arg.size() > 1 && arg[0] == '-' && !pack_option)
      return Fail(2, "unknown option " + arg + "; " + kUsage);
  }
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "list" && args.size() == 1) return List(args[0]);
  if (command == "extract" && args.size() == 3) return Extract(args[0], args[1], args[2]);
  if (command == "pack") return Pack(args);
  return Usage();
}
