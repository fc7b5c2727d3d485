// The cost of showing one finished frame: the headless present, the SDL backend's conversion of
// the 640x480 frame into the window's pixels, and that conversion at twice the size into a
// 1280x1024 full screen's pixels in memory: the one pass the backend makes, beside the two it
// made before (widen into a picture of its own, then double that picture's rows).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/display.h"
#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/window_scaler.h"
#include "platform/video.h"

namespace {

void BM_PresentFrameHeadless(benchmark::State& state) {
  platform::BackendOptions options;
  options.kind = platform::BackendKind::Headless;
  platform::SelectBackend(options);
  FullScreen = 1;
  InitDisplay(nullptr);
  FillRectRGB(DrawSurface, 0, 0, 640, 480, 10, 200, 30);
  for (auto _ : state) benchmark::DoNotOptimize(PresentFrame(nullptr, DrawSurface));
  state.SetItemsProcessed(state.iterations());
  ReleaseDisplay();
}
BENCHMARK(BM_PresentFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_SdlUploadFrame(benchmark::State& state) {
  // Without a desktop the dummy video driver still gives a software renderer.
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
  platform::BackendOptions options;
  platform::SelectBackend(options);
  if (!platform::OpenWindow("bench")) {
    state.SkipWithError("no SDL window");
    return;
  }
  auto frame = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  for (size_t i = 0; i < frame->pixels.size(); ++i) frame->pixels[i] = static_cast<uint16_t>(i);
  for (auto _ : state) benchmark::DoNotOptimize(platform::sdl::UploadFrame(*frame));
  state.SetItemsProcessed(state.iterations());
  platform::ShutdownBackend();
}
BENCHMARK(BM_SdlUploadFrame)->Unit(benchmark::kMicrosecond);

std::unique_ptr<platform::Surface> NoiseFrame() {
  auto frame = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  for (size_t i = 0; i < frame->pixels.size(); ++i)
    frame->pixels[i] = static_cast<uint16_t>((static_cast<uint32_t>(i) * 2654435761u) >> 16);
  return frame;
}

void BM_ScaleFrameTwiceOnePass(benchmark::State& state) {
  auto frame = NoiseFrame();
  std::vector<uint32_t> window(static_cast<size_t>(1280) * 1024);
  const platform::sdl::Letterbox box = platform::sdl::LetterboxIn(1280, 1024);
  for (auto _ : state) {
    platform::sdl::ScaleFrameRows(*frame, 0, 480, {window.data(), 1280, 1280, 1024}, box);
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScaleFrameTwiceOnePass)->Unit(benchmark::kMicrosecond);

void BM_ScaleFrameTwiceThroughPicture(benchmark::State& state) {
  auto frame = NoiseFrame();
  std::vector<uint32_t> picture(static_cast<size_t>(640) * 480);
  std::vector<uint32_t> window(static_cast<size_t>(1280) * 1024);
  for (auto _ : state) {
    platform::ConvertFrameRowsToArgb8888(*frame, 0, 480, picture.data(), 640);
    for (int y = 0; y < 480; ++y) {
      const uint32_t* src = picture.data() + static_cast<size_t>(y) * 640;
      uint32_t* d = window.data() + static_cast<size_t>(32 + 2 * y) * 1280;
      for (int x = 0; x < 640; ++x) d[2 * x] = d[2 * x + 1] = src[x];
      std::memcpy(d + 1280, d, 1280 * 4);
    }
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScaleFrameTwiceThroughPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
