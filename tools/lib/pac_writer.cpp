/*
 * Packs named members into a single archive. Names are checked first, then space for the directory
 * is reserved, the members are compressed or stored on several threads, and their results are
 * appended in the given order while each directory entry is filled in. Threads share only a work
 * counter, the result slots and the first failure.
 */
#include "tools/lib/pac_writer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/files.h"
#include "tools/lib/le_bytes.h"
#include "tools/lib/lzss_encoder.h"

namespace {

constexpr size_t kHeaderSize = 13;
constexpr size_t kEntrySize = 20;
// Includes at least one closing zero, hence the limit of 15 bytes on a name.
constexpr size_t kNameSize = 16;

}  // namespace

bool IsValidPacMemberName(std::string_view name) {
  return !name.empty() && name.size() < kNameSize && name.find('\0') == std::string_view::npos;
}

std::vector<uint8_t> BuildPacMember(std::span<const uint8_t> data, bool stored) {
  if (data.size() > kPacMaxMemberSize) throw std::invalid_argument("member too large");
  std::vector<uint8_t> out;
  AppendText(out, stored ? "STOR" : "IEL1");
  // This is the unpacked size for both tags, not the length of the stream that follows.
  AppendLe32(out, static_cast<uint32_t>(data.size()));
  if (stored) {
    AppendBytes(out, data);
  } else {
    AppendBytes(out, EncodeLzss(data));
  }
  return out;
}

namespace {

// Every member packed, on as many threads as the machine has (at most 16): each member's bytes
// depend on its data alone, so the archive is the same however the work is shared out. The
// first failure is thrown again once every thread has joined.
std::vector<std::vector<uint8_t>> BuildMembersInParallel(
    const std::vector<PacMemberSource>& members) {
  std::vector<std::vector<uint8_t>> built(members.size());
  std::atomic<size_t> next{0};
  std::mutex failure_lock;
  std::exception_ptr failure;
  auto work = [&] {
    // The atomic counter hands each index to one thread, and each thread writes only its own slots
    // of the presized vector, so built needs no lock.
    for (size_t i = next++; i < members.size(); i = next++) {
      try {
        built[i] = BuildPacMember(members[i].data, members[i].stored);
      } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept for the
        // caller; the other members are still built.
        const std::lock_guard<std::mutex> hold(failure_lock);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  // hardware_concurrency may return 0, hence the max. The calling thread works too: 40 members on
  // 8 hardware threads start 7 more.
  const size_t threads =
      std::min<size_t>({members.size(), std::max(1u, std::thread::hardware_concurrency()), 16});
  std::vector<std::thread> pool;
  for (size_t k = 1; k < threads; ++k) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
  return built;
}

}  // namespace

std::vector<uint8_t> BuildPacArchive(const std::vector<PacMemberSource>& members) {
  for (const PacMemberSource& m : members)
    if (!IsValidPacMemberName(m.name))
      throw std::invalid_argument("member name does not fit an entry: " + m.name);
  std::vector<uint8_t> out;
  AppendText(out, "PAC_FILE");
  out.push_back(0);
  AppendLe32(out, static_cast<uint32_t>(members.size()));
  const size_t directory_at = out.size();
  out.resize(directory_at + kEntrySize * members.size(), 0);
  const std::vector<std::vector<uint8_t>> built = BuildMembersInParallel(members);
  for (size_t i = 0; i < members.size(); ++i) {
    const std::vector<uint8_t>& data = built[i];
    if (out.size() + data.size() > UINT32_MAX) throw std::invalid_argument("archive too large");
    const size_t entry = directory_at + kEntrySize * i;
    // The name check above guarantees that this copy stays clear of the offset field.
    std::copy(members[i].name.begin(), members[i].name.end(), out.begin() + entry);
    // The offset names the data's position less 4.
    StoreLe32(out, entry + kNameSize, static_cast<uint32_t>(out.size() - 4));
    AppendBytes(out, data);
  }
  static_assert(kHeaderSize == 9 + 4);
  return out;
}

bool WritePacArchive(const std::filesystem::path& path,
                     const std::vector<PacMemberSource>& members) {
  std::vector<uint8_t> bytes = BuildPacArchive(members);
  return platform::WriteFileAtomic(path, bytes.data(), bytes.size());
}
