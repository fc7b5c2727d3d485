// Throughput of the hot raster routines, in million destination pixels per second and as a
// ratio to memcpy of the same number of destination bytes, measured in the same run (a ratio of
// 0.5 means half the speed of memcpy). A summary with the goals follows the benchmark table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/image_buf.h"
#include "engine/picture_draw.h"
#include "engine/raster16.h"
#include "engine/raster_blend.h"
#include "engine/raster_indexed.h"

namespace {

constexpr int32_t kW = 640, kH = 480;

// Seconds one memcpy of `bytes` took, from the memcpy benchmarks that run first.
std::map<size_t, double>& MemcpyTimes() {
  static std::map<size_t, double> times;
  return times;
}

double MemcpySeconds(size_t bytes) {
  auto it = MemcpyTimes().find(bytes);
  return it == MemcpyTimes().end() ? 0.0 : it->second;
}

// memcpy between two buffers of `bytes`, timed like every other routine here.
void BM_Memcpy(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
  auto t0 = std::chrono::steady_clock::now();
  int64_t n = 0;
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
    ++n;
  }
  double per_call = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                    static_cast<double>(std::max<int64_t>(n, 1));
  double& best = MemcpyTimes()[bytes];
  best = best == 0.0 ? per_call : std::min(best, per_call);
  state.counters["Mpix/s"] = static_cast<double>(bytes) / 2 / per_call / 1e6;
}
BENCHMARK(BM_Memcpy)->Arg(32 * 48 * 2)->Arg(640 * 480 * 2);

struct Result {
  double mpix;
  double ratio;
  std::string goal;
};
std::map<std::string, Result>& Results() {
  static std::map<std::string, Result> r;
  return r;
}

// Runs `draw` in the benchmark loop and reports Mpix/s and the ratio to memcpy of pixels * 2
// bytes.
template <typename Draw>
void Measure(benchmark::State& state, const char* name, const char* goal, int64_t pixels,
             Draw draw) {
  const double memcpy_s = MemcpySeconds(static_cast<size_t>(pixels) * 2);
  auto t0 = std::chrono::steady_clock::now();
  int64_t n = 0;
  for (auto _ : state) {
    draw();
    benchmark::ClobberMemory();
    ++n;
  }
  double per_call = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                    static_cast<double>(std::max<int64_t>(n, 1));
  double mpix = static_cast<double>(pixels) / per_call / 1e6;
  double ratio = memcpy_s > 0 ? memcpy_s / per_call : 0.0;
  state.counters["Mpix/s"] = mpix;
  state.counters["x_memcpy"] = ratio;
  Results()[name] = {mpix, ratio, goal};
}

struct Fixture {
  std::vector<uint16_t> screen, screen2, picture16a, picture16b;
  std::vector<uint8_t> sprite, picture8;
  std::vector<uint16_t> palette;
  ImageBuf dst_image, src_image8;

  Fixture() {
    std::mt19937 gen(7);
    auto word = [&] { return static_cast<uint16_t>(gen()); };
    screen.resize(size_t(kW) * kH);
    screen2.resize(screen.size());
    picture16a.resize(screen.size());
    picture16b.resize(screen.size());
    for (size_t i = 0; i < screen.size(); ++i) {
      screen[i] = word();
      picture16a[i] = word();
      picture16b[i] = word();
      // A keyed picture: about a quarter of its pixels are the key (0).
      screen2[i] = (gen() & 3) ? word() : 0;
    }
    // A 32 x 48 sprite cell with a transparent border, like a character frame.
    sprite.resize(32 * 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 32; ++x)
        sprite[size_t(y) * 32 + x] = (x < 4 || x >= 28 || y < 2) ? 0 : uint8_t(1 + gen() % 255);
    picture8.resize(screen.size());
    for (uint8_t& b : picture8) b = (gen() & 7) ? uint8_t(1 + gen() % 255) : 0;
    palette.resize(256);
    for (uint16_t& c : palette) c = word();
    dst_image.width = kW;
    dst_image.height = kH;
    dst_image.pixels16 = screen;
    src_image8.width = kW;
    src_image8.height = kH;
    src_image8.pixels = picture8;
    src_image8.palette = palette;
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// Sprite-sized indexed blits: 32 x 48 cells drawn at positions spread over the screen.
template <typename Blit>
void SpriteBench(benchmark::State& state, const char* name, Blit blit) {
  Fixture& f = F();
  int i = 0;
  Measure(state, name, ">= 1000 Mpix/s", 32 * 48, [&] {
    int32_t x = (i * 37) % (kW - 32), y = (i * 53) % (kH - 48);
    ++i;
    blit(f.screen.data(), x, y, f.sprite.data(), f.palette.data());
  });
}

void BM_BlitIndexed_Opaque(benchmark::State& state) {
  SpriteBench(state, "BlitIndexed 32x48 opaque",
              [](uint16_t* d, int32_t x, int32_t y, const uint8_t* s, const uint16_t* p) {
                BlitIndexed(d, x, y, kW, kH, 32, 48, s, 0, 0, 32, p, BlitOpaque, nullptr);
              });
}
void BM_BlitIndexed_Transparent(benchmark::State& state) {
  SpriteBench(state, "BlitIndexed 32x48 transparent",
              [](uint16_t* d, int32_t x, int32_t y, const uint8_t* s, const uint16_t* p) {
                BlitIndexed(d, x, y, kW, kH, 32, 48, s, 0, 0, 32, p, 0, nullptr);
              });
}
void BM_BlitIndexed_FlipH(benchmark::State& state) {
  SpriteBench(state, "BlitIndexedFlipH 32x48",
              [](uint16_t* d, int32_t x, int32_t y, const uint8_t* s, const uint16_t* p) {
                BlitIndexedFlipH(d, x, y, kW, kH, 32, 48, s, 0, 0, 32, p, 0, nullptr);
              });
}
void BM_BlitIndexed_FlipV(benchmark::State& state) {
  SpriteBench(state, "BlitIndexedFlipV 32x48",
              [](uint16_t* d, int32_t x, int32_t y, const uint8_t* s, const uint16_t* p) {
                BlitIndexedFlipV(d, x, y, kW, kH, 32, 48, s, 0, 0, 32, p, 0, nullptr);
              });
}
void BM_BlitIndexed_FlipHV(benchmark::State& state) {
  SpriteBench(state, "BlitIndexedFlipHV 32x48",
              [](uint16_t* d, int32_t x, int32_t y, const uint8_t* s, const uint16_t* p) {
                BlitIndexedFlipHV(d, x, y, kW, kH, 32, 48, s, 0, 0, 32, p, 0, nullptr);
              });
}
void BM_HalfBlitIndexed(benchmark::State& state) {
  SpriteBench(state, "HalfBlitIndexed 32x48",
              [](uint16_t* d, int32_t x, int32_t y, const uint8_t* s, const uint16_t* p) {
                HalfBlitIndexed(d, x, y, kW, kH, 32, 48, s, 0, 0, 32, p, 0, nullptr);
              });
}
void BM_AddBlitIndexed(benchmark::State& state) {
  SpriteBench(state, "AddBlitIndexed 32x48",
              [](uint16_t* d, int32_t x, int32_t y, const uint8_t* s, const uint16_t* p) {
                AddBlitIndexed(d, x, y, kW, kH, 32, 48, s, 0, 0, 32, p, 0, nullptr);
              });
}
void BM_SubBlitIndexed(benchmark::State& state) {
  SpriteBench(state, "SubBlitIndexed 32x48",
              [](uint16_t* d, int32_t x, int32_t y, const uint8_t* s, const uint16_t* p) {
                SubBlitIndexed(d, x, y, kW, kH, 32, 48, s, 0, 0, 32, p, 0, nullptr);
              });
}
void BM_SilhouetteBlitIndexed(benchmark::State& state) {
  SpriteBench(state, "SilhouetteBlitIndexed 32x48",
              [](uint16_t* d, int32_t x, int32_t y, const uint8_t* s, const uint16_t*) {
                SilhouetteBlitIndexed(d, x, y, kW, kH, 32, 48, s, 0, 0, 32, 0, nullptr);
              });
}
void BM_ShadowBlitIndexed(benchmark::State& state) {
  SpriteBench(state, "ShadowBlitIndexed 32x48",
              [](uint16_t* d, int32_t x, int32_t y, const uint8_t* s, const uint16_t*) {
                ShadowBlitIndexed(d, x, y, kW, kH, 32, 48, s, 0, 0, 32, 0, nullptr);
              });
}

void BM_Blit16_Unkeyed(benchmark::State& state) {
  Fixture& f = F();
  Measure(state, "Blit16 640x480 unkeyed", ">= 0.5 x memcpy", kW * kH, [&] {
    Blit16(f.screen.data(), 0, 0, kW, kH, kW, kH, f.picture16a.data(), 0, 0, kW, BlitOpaque);
  });
}
void BM_Blit16_Keyed(benchmark::State& state) {
  Fixture& f = F();
  Measure(state, "Blit16 640x480 keyed", ">= 0.5 x memcpy", kW * kH,
          [&] { Blit16(f.screen.data(), 0, 0, kW, kH, kW, kH, f.screen2.data(), 0, 0, kW, 0); });
}
void BM_BlendBlit16(benchmark::State& state) {
  Fixture& f = F();
  Measure(state, "BlendBlit16 640x480 (50 %)", ">= 0.25 x memcpy", kW * kH, [&] {
    BlendBlit16(f.screen.data(), 0, 0, kW, kH, kW, kH, f.screen2.data(), 0, 0, kW, 0);
  });
}
void BM_BlendFillRect16(benchmark::State& state) {
  Fixture& f = F();
  Measure(state, "BlendFillRect16 640x480 (50 %)", ">= 0.25 x memcpy", kW * kH,
          [&] { BlendFillRect16(f.screen.data(), 0, 0, kW, kH, kW, kH, 0x1234); });
}
void BM_AddBlitIndexed_Screen(benchmark::State& state) {
  Fixture& f = F();
  Measure(state, "AddBlitIndexed 640x480 (saturating add)", ">= 0.25 x memcpy", kW * kH, [&] {
    AddBlitIndexed(f.screen.data(), 0, 0, kW, kH, kW, kH, f.picture8.data(), 0, 0, kW,
                   f.palette.data(), 0, nullptr);
  });
}
void BM_TintRect16(benchmark::State& state) {
  Fixture& f = F();
  int i = 0;
  Measure(state, "TintRect16 640x480", ">= 0.25 x memcpy", kW * kH, [&] {
    // Alternate darkening and brightening so the picture does not settle to black or white.
    uint8_t k = (i++ & 1) ? 90 : 180;
    TintRect16(f.screen.data(), 0, 0, kW, kH, kW, kH, k, uint8_t(k + 10), uint8_t(k - 10));
  });
}
void BM_CrossFade16(benchmark::State& state) {
  Fixture& f = F();
  Measure(state, "CrossFade16 640x480", ">= 0.25 x memcpy", kW * kH, [&] {
    CrossFade16(f.screen.data(), 0, 0, kW, kW, kH, f.picture16a.data(), 0, 0, kW,
                f.picture16b.data(), 0, 0, kW, 12);
  });
}
void BM_DrawImage8Alpha(benchmark::State& state) {
  Fixture& f = F();
  Measure(state, "DrawImage8Alpha 640x480", ">= 0.25 x memcpy", kW * kH, [&] {
    DrawImage8Alpha(&f.dst_image, 0, 0, &f.src_image8, 0, 0, kW, kH, 0, 12, 128, 128, 128);
  });
}
void BM_ScaleBlitIndexed(benchmark::State& state) {
  Fixture& f = F();
  Measure(state, "ScaleBlitIndexed 320x240 -> 640x480", ">= 1000 Mpix/s", kW * kH, [&] {
    ScaleBlitIndexed(f.screen.data(), 0, 0, kW, kH, kW, kH, f.picture8.data(), 0, 0, kW / 2, kH / 2,
                     kW, f.palette.data(), 0, nullptr);
  });
}

BENCHMARK(BM_BlitIndexed_Opaque);
BENCHMARK(BM_BlitIndexed_Transparent);
BENCHMARK(BM_BlitIndexed_FlipH);
BENCHMARK(BM_BlitIndexed_FlipV);
BENCHMARK(BM_BlitIndexed_FlipHV);
BENCHMARK(BM_HalfBlitIndexed);
BENCHMARK(BM_AddBlitIndexed);
BENCHMARK(BM_SubBlitIndexed);
BENCHMARK(BM_SilhouetteBlitIndexed);
BENCHMARK(BM_ShadowBlitIndexed);
BENCHMARK(BM_Blit16_Unkeyed);
BENCHMARK(BM_Blit16_Keyed);
BENCHMARK(BM_BlendBlit16);
BENCHMARK(BM_BlendFillRect16);
BENCHMARK(BM_AddBlitIndexed_Screen);
BENCHMARK(BM_TintRect16);
BENCHMARK(BM_CrossFade16);
BENCHMARK(BM_DrawImage8Alpha);
BENCHMARK(BM_ScaleBlitIndexed);

}  // namespace

int main(int argc, char** argv) {
  SetPixelFormatFor(platform::PixelLayout::Rgb565);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nmemcpy: %.0f Mpix/s (640x480x2 bytes), %.0f Mpix/s (32x48x2 bytes)\n",
              640.0 * 480 / MemcpySeconds(640 * 480 * 2) / 1e6,
              32.0 * 48 / MemcpySeconds(32 * 48 * 2) / 1e6);
  std::printf("%-42s %10s %10s  %s\n", "routine", "Mpix/s", "x memcpy", "goal");
  for (const auto& [name, r] : Results())
    std::printf("%-42s %10.0f %10.2f  %s\n", name.c_str(), r.mpix, r.ratio, r.goal.c_str());
  return 0;
}
