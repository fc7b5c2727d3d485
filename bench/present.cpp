// The cost of showing one finished frame: the headless present, and the SDL backend's
// conversion of the 640x480 frame into the window's pixels.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/display.h"
#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"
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

}  // namespace

BENCHMARK_MAIN();
