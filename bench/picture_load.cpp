// Loading pictures out of "grpdata.pac": the ending's first tick (sixteen 640x480 pictures and
// the 128x48 closing mark) loaded whole by LoadImage8FromPac (read, unpacked and turned into an
// 8-bit picture, the previous ones freed first as FreePictures does) and as the stage loads
// them now (LoadEndingPicture: read and checked, the rows unpacked at the first draw, which
// BM_StageFirstDraw measures for one picture); and the archive member alone (ReadPacMember:
// the directory, the member's bytes and the LZSS).
// The pictures are photo-like (smooth shades with noise), packing to about half their size as
// the demo's ending pictures do; VOSTRIM_BENCH_DATA=DIR measures the "ed*.bmp" members of the
// archive in DIR instead (the demo's data folder, say).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/bmp_picture.h"
#include "engine/display.h"
#include "engine/image_buf.h"
#include "engine/pac_archive.h"
#include "frontend/frontend_stage.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/pac_writer.h"

namespace {

constexpr int kEndingPictures = 16;

std::string EndingName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "ed%02d.bmp", n);
  return name;
}

// The seventeen members the ending loads in one tick.
std::vector<std::string> EndingNames() {
  std::vector<std::string> names;
  for (int n = 1; n <= kEndingPictures; ++n) names.push_back(EndingName(n));
  names.push_back(EndingName(99));
  return names;
}

// A photo-like 8-bit picture: shades that change slowly, with a little noise in every pixel.
std::vector<uint8_t> PhotoPicture(int w, int h, std::mt19937& rng) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
  const int phase = static_cast<int>(rng() % 97);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int shade = ((x + phase) / 5 + y / 7 + (x * y) / 2048) % 200;
      const int noise = rng() % 5 == 0 ? static_cast<int>(rng() % 9) : 0;
      pixels[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(16 + shade + noise);
    }
  return pixels;
}

void SetUpArchive() {
  static const bool done = [] {
    platform::BackendOptions options;
    options.kind = platform::BackendKind::Headless;
    platform::SelectBackend(options);
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    if (const char* data = std::getenv("VOSTRIM_BENCH_DATA")) {
      platform::SetDataDir(data);
      return true;
    }
    char pattern[] = "/tmp/vostrim-bench-pictures-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(pattern);
    std::vector<BmpRgb> palette(256);
    for (int i = 0; i < 256; ++i)
      palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                         static_cast<uint8_t>(i * 3)};
    std::mt19937 rng(106);
    std::vector<PacMemberSource> members;
    for (int n = 1; n <= kEndingPictures; ++n)
      members.push_back({EndingName(n), BuildBmp8(640, 480, PhotoPicture(640, 480, rng), palette)});
    members.push_back({EndingName(99), BuildBmp8(128, 48, PhotoPicture(128, 48, rng), palette)});
    WritePacArchive(dir / "grpdata.pac", members);
    platform::SetDataDir(dir);
    return true;
  }();
  (void)done;
}

void BM_EndingTickLoads(benchmark::State& state) {
  SetUpArchive();
  const std::vector<std::string> names = EndingNames();
  std::array<ImageBuf, kEndingPictures + 1> slots;
  size_t bytes = 0;
  for (auto _ : state) {
    for (ImageBuf& slot : slots) FreeImageBuf(&slot);
    for (size_t k = 0; k < names.size(); ++k) {
      if (!LoadImage8FromPac("grpdata.pac", names[k], &slots[k]))
        state.SkipWithError("a picture is missing");
      bytes += slots[k].pixels.size();
    }
    benchmark::DoNotOptimize(slots[0].pixels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_EndingTickLoads)->Unit(benchmark::kMillisecond);

void BM_EndingTickStageLoads(benchmark::State& state) {
  SetUpArchive();
  for (auto _ : state) {
    FreePictures();
    for (int n = 1; n <= kEndingPictures; ++n) LoadEndingPicture(n, 39 + n);
    LoadEndingPicture(99, 63);
    benchmark::DoNotOptimize(SequenceState.packed[40].member.data());
  }
  FreePictures();
}
BENCHMARK(BM_EndingTickStageLoads)->Unit(benchmark::kMillisecond);

void BM_StageFirstDraw(benchmark::State& state) {
  SetUpArchive();
  for (auto _ : state) {
    state.PauseTiming();
    LoadEndingPicture(2, 41);
    state.ResumeTiming();
    benchmark::DoNotOptimize(StagePicture(41));
  }
  FreePictures();
}
BENCHMARK(BM_StageFirstDraw)->Unit(benchmark::kMicrosecond);

void BM_EndingMembersOnly(benchmark::State& state) {
  SetUpArchive();
  const std::vector<std::string> names = EndingNames();
  size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& name : names) {
      std::vector<uint8_t> member;
      if (!ReadPacMember("grpdata.pac", name, &member)) state.SkipWithError("a member is missing");
      bytes += member.size();
      benchmark::DoNotOptimize(member.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_EndingMembersOnly)->Unit(benchmark::kMillisecond);

// The cost of a read apart from the unpacking: a member of a few hundred bytes.
void BM_SmallMember(benchmark::State& state) {
  SetUpArchive();
  const std::string name = std::getenv("VOSTRIM_BENCH_DATA") ? "bhitfx.bmp" : EndingName(99);
  for (auto _ : state) {
    std::vector<uint8_t> member;
    if (!ReadPacMember("grpdata.pac", name, &member)) state.SkipWithError("no member");
    benchmark::DoNotOptimize(member.data());
  }
}
BENCHMARK(BM_SmallMember)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
