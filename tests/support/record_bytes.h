// Data-file records typed in byte by byte for the readers' tests: each field put little-endian at
// the offset its file's table gives, independent of the project's own writers, so that an offset
// that writer and reader share cannot hide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace testing_support {

class RecordBytes {
 public:
  explicit RecordBytes(size_t size) : bytes_(size, 0) {}
  RecordBytes& U8(size_t at, uint32_t v) { return Put(at, 1, v); }
  RecordBytes& U16(size_t at, uint32_t v) { return Put(at, 2, v); }
  RecordBytes& I16(size_t at, int32_t v) { return Put(at, 2, static_cast<uint32_t>(v)); }
  RecordBytes& U32(size_t at, uint32_t v) { return Put(at, 4, v); }
  RecordBytes& I32(size_t at, int32_t v) { return Put(at, 4, static_cast<uint32_t>(v)); }
  // The text's bytes at `at`, the rest of the field left zero (its terminating NUL).
  RecordBytes& Text(size_t at, std::string_view text) {
    Fits(at, text.size());
    for (size_t i = 0; i < text.size(); ++i) bytes_[at + i] = static_cast<uint8_t>(text[i]);
    return *this;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  RecordBytes& Put(size_t at, size_t width, uint32_t v) {
    Fits(at, width);
    for (size_t i = 0; i < width; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return *this;
  }
  void Fits(size_t at, size_t width) const {
    if (at + width > bytes_.size()) throw std::out_of_range("field past the record's end");
  }
  std::vector<uint8_t> bytes_;
};

// A u32 count followed by the records, one after another.
inline std::vector<uint8_t> CountedFile(uint32_t count,
                                        std::initializer_list<std::vector<uint8_t>> records) {
  std::vector<uint8_t> file = RecordBytes(4).U32(0, count).bytes();
  for (const std::vector<uint8_t>& r : records) file.insert(file.end(), r.begin(), r.end());
  return file;
}

}  // namespace testing_support
