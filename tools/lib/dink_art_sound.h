// The art package's sounds made into the WAVs the game plays: its PCM effects (any of its rates,
// 8 or 16 bits, mono or stereo) and its Ogg Vorbis music, decoded with libvorbisfile, all turned
// into 16-bit mono at one rate the mixer takes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// 16-bit mono samples at `rate`.
struct MonoClip {
  uint32_t rate = 0;
  std::vector<int16_t> samples;
};

// A PCM WAV of the package, its channels mixed down and resampled to `rate`; nothing when the
// file is missing or no PCM WAV.
std::optional<MonoClip> ReadPackageWav(const std::filesystem::path& wav, uint32_t rate);
// At most `seconds` of an Ogg Vorbis file from its start, mixed down and resampled to `rate`,
// its last quarter second faded out so that a loop or the end does not click. Nothing when the
// file is missing or not Ogg Vorbis.
std::optional<MonoClip> ReadPackageOgg(const std::filesystem::path& ogg, uint32_t rate,
                                       double seconds);
// Frames of interleaved 16-bit samples mixed down to one channel and resampled linearly.
std::vector<int16_t> MixDownAndResample(const std::vector<int16_t>& interleaved,
                                        uint32_t channels, uint32_t from_rate, uint32_t to_rate);
// The last `count` samples faded out to silence, so that a cut or a loop does not click.
void FadeOutTail(std::vector<int16_t>* samples, size_t count);
// The samples as little-endian bytes, as a WAV's data holds them.
std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples);
