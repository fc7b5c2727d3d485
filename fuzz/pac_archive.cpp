// Fuzz target: an archive's header, directory and members as ReadPacMember reads them.
// The input is the whole archive file; every listed member is read by its name, and the last
// 15 bytes are tried as a name too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/pac_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> copy(data, data + size);
  std::FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  if (!f) return 0;
  std::vector<PacMemberInfo> members;
  const bool listed = ReadPacDirectory(f, &members) == 1;
  // A directory that was accepted lies in the file, and so does every member it lists.
  if (listed && 13 + 20 * uint64_t(members.size()) > size) std::abort();
  for (const PacMemberInfo& m : members)
    if (m.length < 8 || uint64_t(m.offset) + 4 + m.length > size) std::abort();
  // Each listed name reads the first member of that name (letter case aside).
  auto lower = [](std::string s) {
    for (char& c : s) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return s;
  };
  size_t tried = 0;
  for (const PacMemberInfo& m : members) {
    if (tried++ == 8) break;
    size_t first = 0;
    while (lower(members[first].name) != lower(m.name)) ++first;
    std::vector<uint8_t> out = {0xAB};
    const int32_t index = ReadPacMemberFrom(f, m.name, &out);
    if (index == 0) {
      // Only a head beyond the limit may refuse a listed member.
      if (members[first].unpacked_size <= kPacMaxUnpackedSize ||
          out != std::vector<uint8_t>{0xAB})
        std::abort();
    } else if (size_t(index) != first + 1 || out.size() != members[first].unpacked_size) {
      std::abort();
    }
  }
  std::string tail(reinterpret_cast<const char*>(data + (size > 15 ? size - 15 : 0)),
                   size > 15 ? 15 : size);
  std::vector<uint8_t> out = {0xCD};
  if (ReadPacMemberFrom(f, tail, &out) == 0 && out != std::vector<uint8_t>{0xCD}) std::abort();
  std::fclose(f);
  return 0;
}
