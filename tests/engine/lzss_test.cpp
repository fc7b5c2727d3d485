// The LZSS reader of archive members and the packer that writes streams for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/pac_archive.h"
#include "tools/lib/lzss_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The ring reader written the plain way, one ring byte at a time. `unset` fills the ring
// positions that the format leaves unset, so a stream that reads them before writing them
// gives other bytes.
Bytes ReferenceDecode(const Bytes& in, size_t capacity, uint8_t unset = 0) {
  return ReferenceDecodeLzss(in, capacity, unset);
}

Bytes Decode(const Bytes& in, size_t capacity) {
  Bytes out(capacity, 0xCC);
  size_t written = 0;
  EXPECT_EQ(DecodeLzss(out, in, &written), 1);
  out.resize(written);
  return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct StreamCase {
  const char* what;
  Bytes stream;
  Bytes expected;
};

TEST(DecodeLzss, GivesTheItemsOfHandMadeStreams) {
  const StreamCase cases[] = {
      {"match at ring position 0 gives preset spaces", {0x00, 0x00, 0x0F}, Bytes(18, ' ')},
      {"match just behind the write position repeats the last byte",
       {0x01, 'A', 0xEE, 0xFF},
       Bytes(19, 'A')},
      {"literals only", {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xFF, 'i', 'j'},
       Text("abcdefghij")},
      {"a stream ending inside a flag group gives the items present",
       {0xFF, 'x', 'y', 'z'},
       Text("xyz")},
      {"a lone flag byte at the end gives nothing",
       {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0xFF},
       Text("12345678")},
      {"a match cut off after its first byte gives nothing", {0x01, 'q', 0x00}, Text("q")},
      {"a match of 3 is the shortest", {0x00, 0x10, 0x00}, Bytes(3, ' ')},
      {"the unset ring positions read as zero", {0x00, 0xEF, 0xF2}, Bytes(5, 0)},
      {"a match naming the byte about to be written reads it unset", {0x00, 0xEE, 0xF0},
       Bytes(3, 0)},
      {"a match from the preset runs on into written bytes",
       // 4076-4077 are preset spaces, 4078-4079 take "ZY", and the copy then reads itself
       {0x03, 'Z', 'Y', 0xEC, 0xF5},
       Text("ZY  ZY  ZY")},
      {"empty input", {}, {}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.stream, 64), c.expected);
    EXPECT_EQ(ReferenceDecode(c.stream, 64), c.expected);
  }
}

TEST(DecodeLzss, NeverWritesPastTheOutput) {
  // 18 spaces asked for, room for 5: the bytes after the room keep their guard value.
  Bytes buffer(16, 0xCC);
  size_t written = 0;
  const Bytes stream = {0x00, 0x00, 0x0F, 0x00, 0x0F};
  DecodeLzss(std::span<uint8_t>(buffer.data(), 5), stream, &written);
  EXPECT_EQ(written, 5u);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), Bytes(5, ' '));
  EXPECT_EQ(Bytes(buffer.begin() + 5, buffer.end()), Bytes(11, 0xCC));
  // No room at all writes nothing.
  DecodeLzss(std::span<uint8_t>(buffer.data(), 0), stream, &written);
  EXPECT_EQ(written, 0u);
}

TEST(DecodeLzss, StartsEveryCallWithAFreshRing) {
  // The first call writes ring positions 4078-4080; the second reads them before writing.
  Bytes first = Decode({0xFF, 'a', 'b', 'c'}, 16);
  ASSERT_EQ(first, Text("abc"));
  EXPECT_EQ(Decode({0x00, 0xEF, 0xF0}, 16), Bytes(3, 0));
}

TEST(DecodeLzss, AgreesWithThePlainRingOnRandomStreams) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    Bytes stream(rng() % 6000);
    // Random flags mix literals and matches; matches land in the preset, overlap their own
    // output and reach across the ring's wrap.
    for (uint8_t& b : stream) b = static_cast<uint8_t>(rng());
    const size_t capacity = rng() % 40000;
    EXPECT_EQ(Decode(stream, capacity), ReferenceDecode(stream, capacity));
  }
}

// The wide copies of the decoder may write past an item for a moment; whatever the stream does
// not reach must still keep its old bytes. Random streams and packed pictures cut off at random
// points (the end of the input falls inside a group, just after one, or inside a match), into
// room that is larger than, equal to or smaller than what the stream gives.
TEST(DecodeLzss, LeavesEveryByteTheStreamDoesNotReach) {
  std::mt19937 rng(77);
  Bytes picture(30000);
  for (size_t k = 0; k < picture.size(); ++k)
    picture[k] = static_cast<uint8_t>((k % 320) / 7 + ((k / 320) % 5 == 0 ? rng() % 3 : 0));
  const Bytes packed = EncodeLzss(picture);
  for (int round = 0; round < 600; ++round) {
    SCOPED_TRACE(round);
    Bytes stream;
    if (round % 2) {
      stream.resize(rng() % 8000);
      for (uint8_t& b : stream) b = static_cast<uint8_t>(rng());
    } else {
      stream.assign(packed.begin(), packed.begin() + static_cast<ptrdiff_t>(rng() % packed.size()));
    }
    const size_t capacity = rng() % 40000;
    const uint8_t guard = static_cast<uint8_t>(rng());
    Bytes out(capacity, guard);
    size_t written = 0;
    DecodeLzss(out, stream, &written);
    const Bytes want = ReferenceDecode(stream, capacity);
    ASSERT_EQ(written, want.size());
    ASSERT_TRUE(std::equal(want.begin(), want.end(), out.begin()));
    for (size_t k = written; k < capacity; ++k) ASSERT_EQ(out[k], guard) << "byte " << k;
  }
}

Bytes Noise(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

Bytes SampleText(size_t n) {
  static const char* words[] = {"the ", "party ", "walks ", "into ", "a ", "dungeon ",
                                "where ", "monsters ", "wait, ", "and ", "gold ", "shines. "};
  std::mt19937 rng(7);
  Bytes b;
  while (b.size() < n) {
    const char* w = words[rng() % std::size(words)];
    b.insert(b.end(), w, w + std::char_traits<char>::length(w));
  }
  b.resize(n);
  return b;
}

Bytes Runs(size_t n) {
  Bytes b;
  uint8_t v = 0;
  while (b.size() < n) {
    b.insert(b.end(), 1 + (v * 37) % 3000, v);
    v = static_cast<uint8_t>(v + 1);
  }
  b.resize(n);
  return b;
}

// A picture-like mix: flat areas, tiled patterns further back than the window, and noise.
Bytes Mixed(size_t n) {
  Bytes b;
  Bytes tile = Noise(640, 3);
  Bytes noise = Noise(n, 9);
  size_t k = 0;
  while (b.size() < n) {
    switch (k++ % 4) {
      case 0: b.insert(b.end(), 5000, 0x20); break;
      case 1: for (int r = 0; r < 9; ++r) b.insert(b.end(), tile.begin(), tile.end()); break;
      case 2: b.insert(b.end(), noise.begin(), noise.begin() + 3000); break;
      default: for (int x = 0; x < 6000; ++x) b.push_back(static_cast<uint8_t>(x / 24)); break;
    }
  }
  b.resize(n);
  return b;
}

struct RoundTripCase {
  const char* what;
  Bytes data;
};

TEST(EncodeLzss, RoundTripsThroughTheReader) {
  const RoundTripCase cases[] = {
      {"empty", {}},
      {"one byte", {0x41}},
      {"text", SampleText(50000)},
      {"noise", Noise(30000, 5)},
      {"long runs", Runs(200000)},
      {"zeros from the start", Bytes(10000, 0)},
      {"spaces from the start", Bytes(10000, ' ')},
      {"picture-like mix", Mixed(300000)},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool lazy : {true, false}) {
      Bytes packed = EncodeLzss(c.data, {.max_chain = 256, .lazy = lazy});
      // Unset ring bytes poisoned: the packer must never read one before writing it.
      EXPECT_EQ(ReferenceDecode(packed, c.data.size(), 0xA5), c.data);
      EXPECT_EQ(Decode(packed, c.data.size()), c.data);
    }
  }
}

TEST(EncodeLzss, PacksRepetitiveDataTightly) {
  // A run packs 18 bytes into 2 (plus a flag bit); text into well under half.
  const Bytes run(180000, 'x');
  EXPECT_LT(EncodeLzss(run).size(), run.size() / 8);
  const Bytes text = SampleText(100000);
  EXPECT_LT(EncodeLzss(text).size(), text.size() / 2);
  // Noise cannot shrink: at most one flag byte per eight literals more.
  const Bytes noise = Noise(8000, 11);
  EXPECT_LE(EncodeLzss(noise).size(), noise.size() + noise.size() / 8 + 1);
}

TEST(EncodeLzss, ComesCloseToTheExhaustiveSearch) {
  for (const Bytes& data : {SampleText(200000), Mixed(400000)}) {
    const size_t quick = EncodeLzss(data).size();
    const size_t best = EncodeLzss(data, {.max_chain = 0, .lazy = true}).size();
    const size_t greedy = EncodeLzss(data, {.max_chain = 0, .lazy = false}).size();
    EXPECT_LE(quick, best + best / 100);
    EXPECT_LE(best, greedy);
  }
}

}  // namespace
