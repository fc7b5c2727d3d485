// The one way the game reads records out of the bytes of a file: a cursor over a byte span
// that reads little-endian numbers and never reaches past the span's end. A read that does
// not fit gives 0 (or an empty span), reads nothing and marks the reader failed; the mark
// stays, so a parser may read a whole record and ask once whether all of it was there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const uint8_t> bytes, size_t at = 0) : bytes_(bytes) {
    Seek(at);
  }
  ByteReader(const uint8_t* data, size_t size) : ByteReader(std::span<const uint8_t>(data, size)) {}

  // Sequential reads: each moves the cursor past what it read.
  uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // The next n bytes as a span into the source; empty (and failed) when fewer are left.
  std::span<const uint8_t> Bytes(size_t n) {
    if (!Fits(position_, n)) return Fail(), std::span<const uint8_t>{};
    std::span<const uint8_t> out = bytes_.subspan(position_, n);
    position_ += n;
    return out;
  }
  void Skip(size_t n) {
    if (!Fits(position_, n)) return Fail();
    position_ += n;
  }
  // Moves the cursor to an offset from the start; the end itself is a valid place.
  void Seek(size_t at) {
    if (at > bytes_.size()) return Fail();
    position_ = at;
  }

  // Reads at an offset from the start, leaving the cursor where it is.
  uint8_t U8At(size_t at) { return static_cast<uint8_t>(ValueAt(at, 1)); }
  uint16_t U16At(size_t at) { return static_cast<uint16_t>(ValueAt(at, 2)); }
  uint32_t U32At(size_t at) { return static_cast<uint32_t>(ValueAt(at, 4)); }
  int16_t I16At(size_t at) { return static_cast<int16_t>(U16At(at)); }
  int32_t I32At(size_t at) { return static_cast<int32_t>(U32At(at)); }

  size_t Position() const { return position_; }
  size_t Size() const { return bytes_.size(); }
  size_t Remaining() const { return bytes_.size() - position_; }
  bool Has(size_t n) const { return Fits(position_, n); }
  // True while every read so far fitted.
  bool Ok() const { return !failed_; }
  bool Failed() const { return failed_; }

 private:
  bool Fits(size_t at, size_t n) const { return at <= bytes_.size() && n <= bytes_.size() - at; }
  void Fail() { failed_ = true; }
  uint32_t ValueAt(size_t at, size_t n) {
    if (!Fits(at, n)) return Fail(), 0;
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(bytes_[at + i]) << (8 * i);
    return v;
  }
  uint32_t Take(size_t n) {
    if (!Fits(position_, n)) return Fail(), 0;
    uint32_t v = ValueAt(position_, n);
    position_ += n;
    return v;
  }

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
  bool failed_ = false;
};
