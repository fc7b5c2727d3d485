// The WAV reader on arbitrary bytes: the whole-file load and the streaming reads of the music
// channel, which rewinds to the start of the data again and again.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/sound_channels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> copy(data, data + size);
  {
    platform::FileHandle f(fmemopen(copy.data(), copy.size(), "rb"));
    if (!f) return 0;
    uint32_t bytes = 0;
    WaveFormatRecord format{};
    auto loaded = LoadWaveFromHandle(std::move(f), &bytes, &format);
    if (loaded && bytes) {
      volatile uint8_t sink = loaded[bytes - 1];
      (void)sink;
    }
  }
  {
    platform::FileHandle f(fmemopen(copy.data(), copy.size(), "rb"));
    if (!f) return 0;
    WaveFile file;
    WaveFormatRecord format{};
    RiffChunk riff, chunk;
    if (!OpenWaveHandle(std::move(f), &file, &format, &riff)) return 0;
    uint8_t segment[4096];
    for (int pass = 0; pass < 3; ++pass) {
      if (!FindWaveData(file.get(), &chunk, &riff)) break;
      uint32_t got = 0;
      while (ReadWaveData(file.get(), segment, sizeof segment, &chunk, &got) && got > 0) {
      }
    }
  }
  return 0;
}
