// CPU time to mix one second of sound: 16 effect channels (mixed formats and rates, so most
// need resampling) plus a streamed piece of music refilled by its worker, at 44.1 kHz stereo.
// The share of a second is reported as the counter "share_of_second".
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "core/settings.h"
#include "engine/sound.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "tools/lib/wav_writer.h"

namespace {

void BM_MixOneSecond(benchmark::State& state) {
  platform::BackendOptions options;
  options.kind = platform::BackendKind::Headless;
  platform::SelectBackend(options);
  auto dir = std::filesystem::temp_directory_path() / "vostrim-bench-mixer";
  std::filesystem::create_directories(dir / "WAV");
  std::filesystem::create_directories(dir / "BGM");
  platform::SetDataDir(dir);
  const tools::WavShape shapes[] = {{1, 22050, 16}, {2, 44100, 16}, {1, 11025, 8}, {2, 22050, 8}};
  for (int i = 0; i < 4; ++i) {
    auto samples = tools::MakeTone(shapes[i], 300.0 + 100 * i, 0.2, shapes[i].rate * 3);
    tools::WriteWav(dir / "WAV" / ("fx" + std::to_string(i) + ".wav"), shapes[i], samples);
  }
  tools::WavShape music{2, 44100, 16};
  tools::WriteWav(dir / "BGM" / "BGM01.wav", music, tools::MakeTone(music, 220.0, 0.3, 44100 * 10));

  InitSound(nullptr);
  GameSettings.MusicSwitch = 1;
  for (int32_t ch = 0; ch < 16; ++ch) {
    std::string path = "WAV\\fx" + std::to_string(ch % 4) + ".wav";
    LoadAndPlaySoundChannel(ch, path.c_str(), 1);
    SetSoundChannelVolume(ch, -600);
  }
  PlayBgm(1, 1, 240, 0);

  const uint32_t rate = 44100;
  const uint32_t block = 1024;  // what the SDL callback asks for at a time
  std::vector<int16_t> out(block * 2);
  for (auto _ : state) {
    for (uint32_t done = 0; done < rate; done += block)
      platform::MixAudio(out.data(), block, rate);
    benchmark::DoNotOptimize(out.data());
  }
  // Real time per iteration is one second of sound; the share is time / 1 s.
  state.counters["share_of_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate |
                                                                     benchmark::Counter::kInvert);
  StopBgm();
  ShutdownSound();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
