/*
 * Turns the package's sounds into 16-bit mono clips at one requested rate. The WAV and Ogg readers
 * each gather interleaved 16-bit samples, then hand them to the same mixing and resampling step,
 * so bit depth and decoding are dealt with before that point. Music is also cut to a length and
 * faded at its end. A clip's samples become little-endian bytes in a separate last step.
 */
#include "tools/lib/dink_art_sound.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

#include "engine/sound_channels.h"

std::vector<int16_t> MixDownAndResample(const std::vector<int16_t>& interleaved,
                                        uint32_t channels, uint32_t from_rate, uint32_t to_rate) {
  if (channels == 0 || from_rate == 0 || to_rate == 0) return {};
  const size_t frames = interleaved.size() / channels;
  std::vector<int32_t> mono(frames);
  for (size_t i = 0; i < frames; ++i) {
    int32_t sum = 0;
    for (uint32_t c = 0; c < channels; ++c) sum += interleaved[i * channels + c];
    mono[i] = sum / static_cast<int32_t>(channels);
  }
  // Without this return, frames - 1 below would wrap round for empty input and the clamps would
  // index past the end.
  if (frames == 0) return {};
  const size_t out_frames = static_cast<size_t>(static_cast<uint64_t>(frames) * to_rate / from_rate);
  std::vector<int16_t> out(out_frames);
  for (size_t j = 0; j < out_frames; ++j) {
    // Position j of the output in input frames, in 1/65536ths, for a blend of the two around it.
    const uint64_t at = static_cast<uint64_t>(j) * from_rate * 65536 / to_rate;
    // The high bits pick the input frame and the low 16 the blend: from 11025 to 22050, output 1
    // gives 32768, halfway between frames 0 and 1. Past the last frame both indices clamp to it,
    // so the end repeats that value.
    const size_t i = static_cast<size_t>(at >> 16);
    const int64_t frac = static_cast<int64_t>(at & 0xFFFF);
    const int64_t a = mono[std::min(i, frames - 1)], b = mono[std::min(i + 1, frames - 1)];
    out[j] = static_cast<int16_t>(a + (b - a) * frac / 65536);
  }
  return out;
}

void FadeOutTail(std::vector<int16_t>* samples, size_t count) {
  const size_t fade = std::min(samples->size(), count);
  const size_t first = samples->size() - fade;
  // The gain falls from fade/fade, which leaves the first sample unchanged, to 1/fade on the last.
  // A clip shorter than count is faded over its whole length.
  for (size_t k = 0; k < fade; ++k) {
    int16_t& s = (*samples)[first + k];
    s = static_cast<int16_t>(static_cast<int64_t>(s) * static_cast<int64_t>(fade - k) /
                             static_cast<int64_t>(fade));
  }
}

std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  out.reserve(samples.size() * 2);
  for (int16_t s : samples) {
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) & 0xFF));
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  return out;
}

std::optional<MonoClip> ReadPackageWav(const std::filesystem::path& wav, uint32_t rate) {
  uint32_t size = 0;
  WaveFormatRecord format{};
  const std::string path = std::filesystem::absolute(wav).string();
  const std::unique_ptr<uint8_t[]> data = LoadWaveFile(path.c_str(), &size, &format);
  if (!data || format.FormatTag != 1 || format.Channels == 0 || format.Channels > 2 ||
      (format.BitsPerSample != 8 && format.BitsPerSample != 16))
    return std::nullopt;
  std::vector<int16_t> samples;
  if (format.BitsPerSample == 8) {
    // 8-bit WAV samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    for (uint32_t i = 0; i < size; ++i) samples.push_back(static_cast<int16_t>((data[i] - 128) * 256));
  } else {
    for (uint32_t i = 0; i + 1 < size; i += 2)
      samples.push_back(static_cast<int16_t>(static_cast<uint16_t>(data[i] | (data[i + 1] << 8))));
  }
  return MonoClip{rate, MixDownAndResample(samples, format.Channels, format.SamplesPerSec, rate)};
}

std::optional<MonoClip> ReadPackageOgg(const std::filesystem::path& ogg, uint32_t rate,
                                       double seconds) {
  FILE* file = std::fopen(ogg.c_str(), "rb");
  if (!file) return std::nullopt;
  OggVorbis_File vf;
  // On success the decoder owns the file and closes it with ov_clear.
  if (ov_open_callbacks(file, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
    std::fclose(file);
    return std::nullopt;
  }
  const vorbis_info* info = ov_info(&vf, -1);
  if (!info || info->channels < 1 || info->channels > 8 || info->rate <= 0) {
    ov_clear(&vf);
    return std::nullopt;
  }
  // Copied out because info belongs to the decoder and both values are needed after ov_clear.
  const auto channels = static_cast<uint32_t>(info->channels);
  const auto source_rate = static_cast<uint32_t>(info->rate);
  // Counts single samples, not frames: the frame count is rounded down first, so the cut never
  // splits a frame.
  const size_t wanted = static_cast<size_t>(seconds * source_rate) * channels;
  std::vector<int16_t> interleaved;
  char buffer[8192];
  int section = 0;
  while (interleaved.size() < wanted) {
    const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a gap in the stream: carry on past it
    // Zero is the end of the stream and a negative value an error; either way what was decoded so
    // far is kept.
    if (got <= 0) break;
    for (long k = 0; k + 1 < got; k += 2)
      interleaved.push_back(static_cast<int16_t>(static_cast<uint16_t>(
          static_cast<uint8_t>(buffer[k]) | (static_cast<uint8_t>(buffer[k + 1]) << 8))));
  }
  ov_clear(&vf);
  if (interleaved.size() > wanted) interleaved.resize(wanted);
  MonoClip clip{rate, MixDownAndResample(interleaved, channels, source_rate, rate)};
  // Runs after resampling, so the count is in output samples: 5512 at 22050.
  FadeOutTail(&clip.samples, rate / 4);
  return clip;
}
