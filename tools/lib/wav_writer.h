// WAV files for tests and the demo: tones, silence and counting ramps in 8 or 16 bits, mono or
// stereo, laid out in the chunk orders the game's reader has to cope with (and some it refuses).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace tools {

struct WavShape {
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;  // 8 unsigned or 16 signed
  uint16_t BlockAlign() const { return static_cast<uint16_t>(channels * bits / 8); }
};

enum class WavLayout {
  FmtThenData,        // the usual file
  DataThenFmt,        // "data" before "fmt "
  ListBetween,        // a "LIST" chunk between "fmt " and "data"
  OddJunkFirst,       // an odd-sized "junk" chunk (with its pad byte) before "fmt "
};

struct WavOptions {
  WavLayout layout = WavLayout::FmtThenData;
  uint16_t format_tag = 1;
  uint32_t fmt_size = 16;                    // 18 adds the extra-size word; 14 cuts the record
  std::optional<uint32_t> declared_data_size;  // a lie in the "data" header
  std::optional<uint32_t> riff_size;           // a lie in the "RIFF" header
};

// Sample bytes for `frames` frames.
std::vector<uint8_t> MakeTone(const WavShape& shape, double frequency_hz, double amplitude,
                              uint32_t frames);
std::vector<uint8_t> MakeSilence(const WavShape& shape, uint32_t frames);
// 16-bit only: every channel of frame i holds RampValue(i), so a player's output can be
// checked sample by sample for gaps and repeats.
std::vector<uint8_t> MakeRamp(const WavShape& shape, uint32_t frames);
int16_t RampValue(uint32_t frame);

std::vector<uint8_t> BuildWav(const WavShape& shape, const std::vector<uint8_t>& samples,
                              const WavOptions& options = {});
bool WriteWav(const std::filesystem::path& path, const WavShape& shape,
              const std::vector<uint8_t>& samples, const WavOptions& options = {});

// A named plain tone of the demo's sounds: "WAV\<name>.wav", mono 22050 Hz 16-bit at 0.3.
struct NamedTone {
  const char* name;
  double hz;
  double seconds;
};
// Writes each tone into data_dir/WAV; false when one cannot be written.
bool WriteNamedTones(const std::filesystem::path& data_dir, std::span<const NamedTone> tones);

}  // namespace tools
