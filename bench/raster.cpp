// Throughput of the hot raster routines, in million destination pixels per second and as a
// ratio to memcpy of the same number of destination bytes, measured in the same run (a ratio of
// 0.5 means half the speed of memcpy); the sprite blits on every path the processor has, also as
// a ratio to SDL_BlitSurface's colour-keyed blit of the same cell. A summary with the goals
// follows the benchmark table (medians of the repetitions: --benchmark_repetitions=N).
// VOSTRIM_RASTER_PATH=avx2 (or portable, plain) runs the routines outside that table with the
// sprite blits' AVX-512 path off.
#include <SDL2/SDL.h>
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

// Every run of a routine (one per repetition); the summary shows their medians.
struct Result {
  std::vector<double> mpix, ratio;
  std::string goal;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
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
  Result& r = Results()[name];
  r.mpix.push_back(mpix);
  r.ratio.push_back(ratio);
  r.goal = goal;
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
void SpriteBench(benchmark::State& state, const char* name, const char* goal, Blit blit) {
  Fixture& f = F();
  int i = 0;
  Measure(state, name, goal, 32 * 48, [&] {
    int32_t x = (i * 37) % (kW - 32), y = (i * 53) % (kH - 48);
    ++i;
    blit(f.screen.data(), x, y, f.sprite.data(), f.palette.data());
  });
}

// The anchor the sprite blits are held to: SDL_BlitSurface's colour-keyed copy of the same
// 8-bit 32 x 48 cell onto a 16-bit 640 x 480 surface, at the same positions.
constexpr const char* kSdlAnchor = "SDL_BlitSurface 32x48 colour key (anchor)";

struct SdlAnchor {
  SDL_Surface* cell = nullptr;
  SDL_Surface* screen = nullptr;
  int i = 0;

  SdlAnchor() {
    Fixture& f = F();
    cell = SDL_CreateRGBSurfaceWithFormat(0, 32, 48, 8, SDL_PIXELFORMAT_INDEX8);
    screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 16, SDL_PIXELFORMAT_RGB565);
    if (!cell || !screen) return;
    SDL_Color colours[256];
    for (int k = 0; k < 256; ++k) {
      const uint16_t c = f.palette[size_t(k)];
      colours[k] = {uint8_t((c >> 11) << 3), uint8_t(((c >> 5) & 63) << 2), uint8_t((c & 31) << 3),
                    255};
    }
    SDL_SetPaletteColors(cell->format->palette, colours, 0, 256);
    for (int y = 0; y < 48; ++y)
      std::memcpy(static_cast<uint8_t*>(cell->pixels) + y * cell->pitch, &f.sprite[size_t(y) * 32],
                  32);
    SDL_SetColorKey(cell, SDL_TRUE, 0);
  }
  bool Ready() const { return cell && screen; }
  void Blit() {
    SDL_Rect at{(i * 37) % (kW - 32), (i * 53) % (kH - 48), 32, 48};
    ++i;
    SDL_BlitSurface(cell, nullptr, screen, &at);
  }
};

SdlAnchor& Anchor() {
  static SdlAnchor anchor;
  return anchor;
}

void BM_SdlBlitSurfaceKeyed(benchmark::State& state) {
  if (!Anchor().Ready()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  Measure(state, kSdlAnchor, "", 32 * 48, [] { Anchor().Blit(); });
}
BENCHMARK(BM_SdlBlitSurfaceKeyed);

// The ratio of each sprite blit to the anchor, timed in turns in the same loop (a block of the
// blit, then a block of the anchor), so that the machine's drift moves both alike.
std::map<std::string, std::vector<double>>& AnchorRatios() {
  static std::map<std::string, std::vector<double>> r;
  return r;
}

// The sixteen sprite blit families (and the opaque copy), each measured on every path this
// processor has, after the anchor.
using SpriteBlitter = int32_t (*)(uint16_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                  const uint8_t*, int32_t, int32_t, int32_t, const uint16_t*,
                                  uint32_t, const Rect*);
struct SpriteFamily {
  const char* name;
  SpriteBlitter fn;
  uint32_t mode;
};
constexpr SpriteFamily kSpriteFamilies[] = {
    {"BlitIndexed opaque", BlitIndexed, BlitOpaque},
    {"BlitIndexed keyed", BlitIndexed, 0},
    {"BlitIndexedFlipH", BlitIndexedFlipH, 0},
    {"BlitIndexedFlipV", BlitIndexedFlipV, 0},
    {"BlitIndexedFlipHV", BlitIndexedFlipHV, 0},
    {"HalfBlitIndexed", HalfBlitIndexed, 0},
    {"HalfBlitIndexedFlipH", HalfBlitIndexedFlipH, 0},
    {"HalfBlitIndexedFlipV", HalfBlitIndexedFlipV, 0},
    {"HalfBlitIndexedFlipHV", HalfBlitIndexedFlipHV, 0},
    {"AddBlitIndexed", AddBlitIndexed, 0},
    {"AddBlitIndexedFlipH", AddBlitIndexedFlipH, 0},
    {"AddBlitIndexedFlipV", AddBlitIndexedFlipV, 0},
    {"AddBlitIndexedFlipHV", AddBlitIndexedFlipHV, 0},
    {"SubBlitIndexed", SubBlitIndexed, 0},
    {"SubBlitIndexedFlipH", SubBlitIndexedFlipH, 0},
    {"SubBlitIndexedFlipV", SubBlitIndexedFlipV, 0},
    {"SubBlitIndexedFlipHV", SubBlitIndexedFlipHV, 0},
};

std::string SpriteResultName(const SpriteFamily& family, IndexedBlitPath path) {
  return std::string(family.name) + " 32x48 [" + IndexedBlitPathName(path) + "]";
}

void RegisterSpriteFamilies() {
  for (IndexedBlitPath path : kIndexedBlitPaths) {
    if (!IndexedBlitPathAvailable(path)) continue;
    for (const SpriteFamily& family : kSpriteFamilies) {
      const std::string name = SpriteResultName(family, path);
      benchmark::RegisterBenchmark(
          ("BM_Sprite/" + name).c_str(), [family, path, name](benchmark::State& state) {
            Fixture& f = F();
            if (!Anchor().Ready()) {
              state.SkipWithError(SDL_GetError());
              return;
            }
            const IndexedBlitPath was = SetIndexedBlitPath(path);
            constexpr int kBlock = 64;
            using Clock = std::chrono::steady_clock;
            Clock::duration ours{}, theirs{};
            int i = 0;
            for (auto _ : state) {
              const auto t0 = Clock::now();
              for (int k = 0; k < kBlock; ++k, ++i)
                family.fn(f.screen.data(), (i * 37) % (kW - 32), (i * 53) % (kH - 48), kW, kH, 32,
                          48, f.sprite.data(), 0, 0, 32, f.palette.data(), family.mode, nullptr);
              benchmark::ClobberMemory();
              const auto t1 = Clock::now();
              for (int k = 0; k < kBlock; ++k) Anchor().Blit();
              benchmark::ClobberMemory();
              theirs += Clock::now() - t1;
              ours += t1 - t0;
            }
            const double blits = static_cast<double>(state.iterations()) * kBlock;
            const double per_call = std::chrono::duration<double>(ours).count() / blits;
            const double mpix = 32.0 * 48 / per_call / 1e6;
            const double ratio = std::chrono::duration<double>(theirs).count() /
                                 std::max(std::chrono::duration<double>(ours).count(), 1e-12);
            state.counters["Mpix/s"] = mpix;
            state.counters["x_SDL"] = ratio;
            Result& r = Results()[name];
            r.mpix.push_back(mpix);
            r.ratio.push_back(MemcpySeconds(32 * 48 * 2) / per_call);
            r.goal = ">= 1000 Mpix/s, >= 1.2 x SDL";
            AnchorRatios()[name].push_back(ratio);
            SetIndexedBlitPath(was);
          });
    }
  }
}

void BM_SilhouetteBlitIndexed(benchmark::State& state) {
  SpriteBench(state, "SilhouetteBlitIndexed 32x48", ">= 1000 Mpix/s",
              [](uint16_t* d, int32_t x, int32_t y, const uint8_t* s, const uint16_t*) {
                SilhouetteBlitIndexed(d, x, y, kW, kH, 32, 48, s, 0, 0, 32, 0, nullptr);
              });
}
void BM_ShadowBlitIndexed(benchmark::State& state) {
  SpriteBench(state, "ShadowBlitIndexed 32x48", ">= 1000 Mpix/s",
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
  RegisterSpriteFamilies();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nmemcpy: %.0f Mpix/s (640x480x2 bytes), %.0f Mpix/s (32x48x2 bytes)\n",
              640.0 * 480 / MemcpySeconds(640 * 480 * 2) / 1e6,
              32.0 * 48 / MemcpySeconds(32 * 48 * 2) / 1e6);
  const double sdl = Median(Results()[kSdlAnchor].mpix);
  // The sprite blits' ratios to the anchor come from their own turns with it; the others'
  // from the anchor's own benchmark.
  std::printf("SDL_BlitSurface colour-keyed 8-to-16 bit 32x48: %.0f Mpix/s\n", sdl);
  std::printf("blit path chosen for this processor: %s\n",
              IndexedBlitPathName(ChooseIndexedBlitPath(nullptr)));
  std::printf("%-48s %8s %8s %6s  %s\n", "routine", "Mpix/s", "x memcpy", "x SDL", "goal");
  for (const auto& [name, r] : Results()) {
    const double mpix = Median(r.mpix);
    const auto paired = AnchorRatios().find(name);
    const double to_sdl = paired != AnchorRatios().end() ? Median(paired->second)
                          : sdl > 0                      ? mpix / sdl
                                                         : 0.0;
    std::printf("%-48s %8.0f %8.2f %6.2f  %s\n", name.c_str(), mpix, Median(r.ratio), to_sdl,
                r.goal.c_str());
  }
  return 0;
}
