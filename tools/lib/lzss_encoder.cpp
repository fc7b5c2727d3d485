#include "tools/lib/lzss_encoder.h"

#include <array>

#include <algorithm>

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
      if (options_.lazy && m.length < kMaxMatch && v + 1 < end) {
        InsertUpTo(v + 1);
        Match later = Find(v + 1);
        // A literal first pays only when the later match is clearly longer: one byte more
        // is eaten up by the literal's cost.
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
    const int last = static_cast<int>(text_.size()) - kMinMatch;
    for (; next_insert_ < limit; ++next_insert_) {
      if (next_insert_ > last) continue;
      uint32_t h = HashAt(next_insert_);
      link_[next_insert_ & kLinkMask] = head_[h];
      head_[h] = next_insert_;
    }
  }

  // The longest earlier text that the ring still holds at position v.
  Match Find(int v) const {
    Match best;
    const int available = static_cast<int>(text_.size()) - v;
    const int limit = std::min(kMaxMatch, available);
    if (limit < kMinMatch) return best;
    const uint8_t* here = text_.data() + v;
    int tries = 0;
    for (int cand = head_[HashAt(v)]; cand >= 0 && v - cand <= kRingSize;
         cand = link_[cand & kLinkMask]) {
      if (options_.max_chain > 0 && tries++ >= options_.max_chain) break;
      const uint8_t* there = text_.data() + cand;
      if (there[best.length] != here[best.length] && best.length > 0) continue;
      int len = 0;
      while (len < limit && there[len] == here[len]) ++len;
      if (len > best.length) {
        best.length = len;
        best.source = cand;
        if (len == limit) break;
      }
    }
    return best;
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
