// LZSS speed on an 8 MiB mix of picture-like data (indexed pictures as the archives hold them):
// decoding in MB/s of output and as a share of memcpy measured in the same run, encoding in
// MB/s of input and the packed size as a share of the input.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "engine/pac_archive.h"
#include "tools/lib/lzss_encoder.h"

namespace {

constexpr size_t kMixSize = 8u << 20;

// One 8-bit picture of a kind picked by `kind`: flat scenery with shapes, a dithered gradient,
// a tiled map, a sprite sheet (transparent ground, busy figures) or a photo-like picture.
void AppendPicture(std::vector<uint8_t>& out, int kind, std::mt19937& rng) {
  const int w = 320, h = 240;
  std::vector<uint8_t> pic(size_t(w) * h);
  auto at = [&](int x, int y) -> uint8_t& { return pic[size_t(y) * w + x]; };
  switch (kind) {
    case 0: {  // flat areas with rectangles and circles
      std::fill(pic.begin(), pic.end(), uint8_t(rng() % 16));
      for (int s = 0; s < 40; ++s) {
        int cx = rng() % w, cy = rng() % h, r = 5 + rng() % 40;
        uint8_t c = uint8_t(rng());
        bool circle = rng() & 1;
        for (int y = std::max(0, cy - r); y < std::min(h, cy + r); ++y)
          for (int x = std::max(0, cx - r); x < std::min(w, cx + r); ++x)
            if (!circle || (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) at(x, y) = c;
      }
      break;
    }
    case 1: {  // ordered-dither gradient
      static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) at(x, y) = uint8_t(32 + (x * 16 + bayer[y & 3][x & 3] * 4) / 64);
      break;
    }
    case 2: {  // a map laid from 16x16 tiles
      std::vector<std::vector<uint8_t>> tiles(12, std::vector<uint8_t>(256));
      for (auto& t : tiles)
        for (auto& p : t) p = uint8_t(64 + rng() % 6);
      for (int ty = 0; ty < h / 16; ++ty)
        for (int tx = 0; tx < w / 16; ++tx) {
          const auto& t = tiles[(rng() % 4 == 0) ? rng() % 12 : (tx + ty) % 3];
          for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) at(tx * 16 + x, ty * 16 + y) = t[y * 16 + x];
        }
      break;
    }
    case 3: {  // sprite sheet: cells of transparent ground with noisy figures
      for (int cy = 0; cy < h; cy += 48)
        for (int cx = 0; cx < w; cx += 32)
          for (int y = 8; y < 44 && cy + y < h; ++y)
            for (int x = 6 + (y % 5); x < 26 - (y % 3); ++x)
              at(cx + x, cy + y) = uint8_t(128 + (rng() % 3 ? (x + y) / 6 : rng() % 24));
      break;
    }
    default: {  // photo-like: smooth with small noise
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          at(x, y) = uint8_t(160 + ((x / 9 + y / 7) % 40) + rng() % 5);
      break;
    }
  }
  out.insert(out.end(), pic.begin(), pic.end());
}

const std::vector<uint8_t>& Mix() {
  static const std::vector<uint8_t> mix = [] {
    std::mt19937 rng(2026);
    std::vector<uint8_t> out;
    int n = 0;
    while (out.size() < kMixSize) AppendPicture(out, n++ % 5, rng);
    out.resize(kMixSize);
    return out;
  }();
  return mix;
}

const std::vector<uint8_t>& Packed() {
  static const std::vector<uint8_t> packed = EncodeLzss(Mix());
  return packed;
}

// memcpy of the same 8 MiB, in MB/s, measured on the spot.
double MemcpyMBs() {
  const auto& src = Mix();
  std::vector<uint8_t> dst(src.size());
  using Clock = std::chrono::steady_clock;
  int reps = 0;
  const auto start = Clock::now();
  auto now = start;
  do {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
    ++reps;
    now = Clock::now();
  } while (now - start < std::chrono::milliseconds(300));
  const double seconds = std::chrono::duration<double>(now - start).count();
  return double(src.size()) * reps / seconds / 1e6;
}

void BM_DecodeLzss(benchmark::State& state) {
  const auto& packed = Packed();
  std::vector<uint8_t> out(kMixSize);
  size_t written = 0;
  using Clock = std::chrono::steady_clock;
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    DecodeLzss(out, packed, &written);
    benchmark::DoNotOptimize(out.data());
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    ++runs;
  }
  if (written != kMixSize || out != Mix()) state.SkipWithError("decoded bytes differ");
  state.SetBytesProcessed(int64_t(kMixSize) * state.iterations());
  const double decode = double(kMixSize) * runs / seconds / 1e6;
  const double copy = MemcpyMBs();
  state.counters["decode_MBps"] = decode;
  state.counters["memcpy_MBps"] = copy;
  state.counters["share_of_memcpy"] = decode / copy;
}
BENCHMARK(BM_DecodeLzss)->Unit(benchmark::kMillisecond);

// The mix as an archive holds it: every 320x240 picture a member of its own, packed on its
// own, and all of them decoded in turn (each member starts with a fresh ring).
void BM_DecodeLzssMembers(benchmark::State& state) {
  constexpr size_t kMember = 320 * 240;
  static const std::vector<std::vector<uint8_t>> members = [] {
    std::vector<std::vector<uint8_t>> m;
    for (size_t at = 0; at + kMember <= kMixSize; at += kMember)
      m.push_back(EncodeLzss(std::span<const uint8_t>(Mix().data() + at, kMember)));
    return m;
  }();
  std::vector<uint8_t> out(kMember);
  size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& packed : members) {
      DecodeLzss(out, packed);
      benchmark::DoNotOptimize(out.data());
    }
    bytes += members.size() * kMember;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["members"] = static_cast<double>(members.size());
}
BENCHMARK(BM_DecodeLzssMembers)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
  const auto& src = Mix();
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(src.size()) * state.iterations());
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// Arguments: chain length (0 = every place in reach), lazy (1) or greedy (0).
void BM_EncodeLzss(benchmark::State& state) {
  const auto& mix = Mix();
  const LzssEncodeOptions options{int(state.range(0)), state.range(1) != 0};
  size_t packed = 0;
  for (auto _ : state) {
    std::vector<uint8_t> out = EncodeLzss(mix, options);
    packed = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(mix.size()) * state.iterations());
  state.counters["packed_share"] = double(packed) / double(mix.size());
}
BENCHMARK(BM_EncodeLzss)
    ->Args({256, 1})
    ->Args({32, 1})
    ->Args({256, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
