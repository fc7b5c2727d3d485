#include "tools/lib/lzss_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr int kRingSize = 4096;
constexpr int kMaxMatch = 18;
constexpr int kMinMatch = 3;
// The reader presets the ring with this many spaces and starts writing right after them.
constexpr int kPresetLength = kRingSize - kMaxMatch;
// Only the last few preset spaces need a place in the chains: a match that starts earlier in
// the preset is all spaces, and so is one of the same length starting at one of these.
constexpr int kPresetIndexed = kMaxMatch;

constexpr int kLazyMargin = 3;
constexpr int kHashBits = 15;
// Chain links are kept for twice the window so that no link within reach is overwritten.
constexpr int kLinkMask = 2 * kRingSize - 1;

struct Match {
  int length = 0;
  int source = 0;
};

class Packer {
 public:
  Packer(std::span<const uint8_t> input, const LzssEncodeOptions& options)
      : options_(options) {
    // Work on the text as the reader's ring sees it: the preset spaces, then the input.
    // A position here taken modulo 4096 is the ring position that the reader uses.
    text_.assign(kPresetLength, ' ');
    text_.insert(text_.end(), input.begin(), input.end());
    next_insert_ = kPresetLength - kPresetIndexed;
  }

  std::vector<uint8_t> Run() {
    const int end = static_cast<int>(text_.size());
    int v = kPresetLength;
    Match pending;
    bool have_pending = false;
    while (v < end) {
      Match m;
      if (have_pending) {
        m = pending;
        have_pending = false;
      } else {
        InsertUpTo(v);
        m = Find(v);
      }
      if (m.length < kMinMatch) {
        PutLiteral(text_[v]);
        ++v;
        continue;
      }
      // A literal first pays only when the later match is clearly longer (one byte more is
      // eaten up by the literal's cost), so no later match can win over a long one.
      if (options_.lazy && m.length + kLazyMargin < kMaxMatch && v + 1 < end) {
        InsertUpTo(v + 1);
        Match later = Find(v + 1, m.length + kLazyMargin);
        if (later.length > m.length + kLazyMargin) {
          PutLiteral(text_[v]);
          ++v;
          pending = later;
          have_pending = true;
          continue;
        }
      }
      PutMatch(m);
      v += m.length;
    }
    return std::move(out_);
  }

 private:
  uint32_t HashAt(int v) const {
    uint32_t key = (uint32_t{text_[v]} << 16) | (uint32_t{text_[v + 1]} << 8) | text_[v + 2];
    return (key * 2654435761u) >> (32 - kHashBits);
  }

  // Enters every position before `limit` that has three bytes to hash.
  void InsertUpTo(int limit) {
    // Worked on locals: the stores into the tables could otherwise alias the members, which
    // the loop would then read again after every store.
    const int last = static_cast<int>(text_.size()) - kMinMatch;
    const int end = std::min(limit, last + 1);
    int32_t* const head = head_.data();
    int32_t* const link = link_.data();
    // Runs of one byte hash alike at every position: the head just stored is then known
    // without reading it back, which keeps the loop from waiting on its own stores.
    uint32_t last_hash = ~0u;
    for (int pos = next_insert_; pos < end; ++pos) {
      const uint32_t h = HashAt(pos);
      link[pos & kLinkMask] = h == last_hash ? pos - 1 : head[h];
      head[h] = pos;
      last_hash = h;
    }
    next_insert_ = std::max(next_insert_, limit);
  }

  // The longest earlier text that the ring still holds at position v, counted only when it is
  // longer than `shorter` bytes (else length 0). Of equally long ones the nearest wins.
  Match Find(int v, int shorter = 0) const {
    Match best;
    const int available = static_cast<int>(text_.size()) - v;
    const int limit = std::min(kMaxMatch, available);
    if (limit < kMinMatch || shorter >= limit) return best;
    best.length = shorter;
    const uint8_t* here = text_.data() + v;
    int tries = 0;
    for (int cand = head_[HashAt(v)]; cand >= 0 && v - cand <= kRingSize;
         cand = link_[cand & kLinkMask]) {
      if (options_.max_chain > 0 && tries++ >= options_.max_chain) break;
      const uint8_t* there = text_.data() + cand;
      if (there[best.length] != here[best.length] && best.length > 0) continue;
      const int len = CommonLength(there, here, limit);
      if (len > best.length) {
        best.length = len;
        best.source = cand;
        if (len == limit) break;
      }
    }
    if (best.length == shorter) best.length = 0;
    return best;
  }

  // How many of the first `limit` bytes (at most kMaxMatch) at a and b agree, eight at a time.
  // Both have `limit` bytes to read; past them the words are read only inside the text.
  int CommonLength(const uint8_t* a, const uint8_t* b, int limit) const {
    const uint8_t* end = text_.data() + text_.size();
    int len = 0;
    while (len + 8 <= limit || (len < limit && b + len + 8 <= end)) {
      uint64_t x, y;
      std::memcpy(&x, a + len, 8);
      std::memcpy(&y, b + len, 8);
      const uint64_t diff = x ^ y;
      if (diff) return std::min(limit, len + std::countr_zero(diff) / 8);
      len += 8;
      if (len >= limit) return limit;
    }
    while (len < limit && a[len] == b[len]) ++len;
    return len;
  }

  void NextFlag() {
    if (flag_bit_ == 8) {
      flag_at_ = out_.size();
      out_.push_back(0);
      flag_bit_ = 0;
    }
  }

  void PutLiteral(uint8_t byte) {
    NextFlag();
    out_[flag_at_] = static_cast<uint8_t>(out_[flag_at_] | (1u << flag_bit_));
    ++flag_bit_;
    out_.push_back(byte);
  }

  void PutMatch(const Match& m) {
    NextFlag();
    ++flag_bit_;
    const int ring_pos = m.source & (kRingSize - 1);
    out_.push_back(static_cast<uint8_t>(ring_pos & 0xFF));
    out_.push_back(static_cast<uint8_t>(((ring_pos >> 4) & 0xF0) | (m.length - kMinMatch)));
  }

  LzssEncodeOptions options_;
  std::vector<uint8_t> text_;
  std::vector<int32_t> head_ = std::vector<int32_t>(size_t{1} << kHashBits, -1);
  std::vector<int32_t> link_ = std::vector<int32_t>(kLinkMask + 1, -1);
  int next_insert_ = 0;
  std::vector<uint8_t> out_;
  size_t flag_at_ = 0;
  int flag_bit_ = 8;
};

}  // namespace

std::vector<uint8_t> EncodeLzss(std::span<const uint8_t> input, const LzssEncodeOptions& options) {
  Packer packer(input, options);
  return packer.Run();
}

std::vector<uint8_t> ReferenceDecodeLzss(std::span<const uint8_t> in, size_t capacity,
                                         uint8_t unset) {
  std::array<uint8_t, 4096> ring;
  ring.fill(unset);
  for (int k = 0; k < 4078; ++k) ring[k] = ' ';
  size_t w = 4078, i = 0;
  unsigned flags = 0;
  std::vector<uint8_t> out;
  while (out.size() < capacity) {
    if (((flags >>= 1) & 0x100) == 0) {
      if (i >= in.size()) break;
      flags = in[i++] | 0xFF00u;
    }
    if (flags & 1) {
      if (i >= in.size()) break;
      out.push_back(in[i]);
      ring[w] = in[i++];
      w = (w + 1) & 4095;
    } else {
      if (i + 1 >= in.size()) break;
      size_t p = in[i] | ((in[i + 1] & 0xF0u) << 4);
      size_t len = (in[i + 1] & 0x0Fu) + 3;
      i += 2;
      for (size_t k = 0; k < len && out.size() < capacity; ++k) {
        ring[w] = ring[p];
        out.push_back(ring[w]);
        p = (p + 1) & 4095;
        w = (w + 1) & 4095;
      }
    }
  }
  return out;
}
