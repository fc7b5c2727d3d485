/*
 * Produces raw sample bytes and wraps them in a RIFF/WAVE container, all in memory until WriteWav
 * stores the result. The generators fill a byte vector for a WavShape, and BuildWav puts chunk
 * headers around it. The same shape must go to both steps, since BuildWav does not compare the
 * samples with it. WriteNamedTones runs the whole path once per tone.
 */
#include "tools/lib/wav_writer.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/files.h"
#include "tools/lib/le_bytes.h"

namespace tools {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) { AppendLe16(out, static_cast<uint16_t>(v)); }
void Put32(std::vector<uint8_t>& out, uint32_t v) { AppendLe32(out, v); }
void PutId(std::vector<uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

void PutSample(std::vector<uint8_t>& out, const WavShape& shape, int32_t value16) {
  if (shape.bits == 8) {
    // Eight-bit samples are unsigned around 128: 0 gives 128, 32767 gives 127 + 128 = 255 and
    // -32768 gives 0.
    out.push_back(static_cast<uint8_t>((value16 >> 8) + 128));
  } else {
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(value16)));
  }
}

}  // namespace

std::vector<uint8_t> MakeTone(const WavShape& shape, double frequency_hz, double amplitude,
                              uint32_t frames) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(frames) * shape.BlockAlign());
  for (uint32_t i = 0; i < frames; ++i) {
    double s = amplitude * std::sin(2.0 * std::numbers::pi * frequency_hz * i / shape.rate);
    // An amplitude of 1.0 peaks at 32767 and 0.3 at about 9830; beyond 1.0 the value would no
    // longer fit 16 bits.
    int32_t v = static_cast<int32_t>(std::lround(s * 32767.0));
    for (uint16_t c = 0; c < shape.channels; ++c) PutSample(out, shape, v);
  }
  return out;
}

std::vector<uint8_t> MakeSilence(const WavShape& shape, uint32_t frames) {
  // The resting level must match PutSample's for value 0, which is 0x80 in 8 bits.
  return std::vector<uint8_t>(static_cast<size_t>(frames) * shape.BlockAlign(),
                              shape.bits == 8 ? 0x80 : 0x00);
}

// Runs from 1000 to 20999, so no frame looks like silence; frame 20000 starts again at 1000.
int16_t RampValue(uint32_t frame) { return static_cast<int16_t>(1000 + frame % 20000); }

std::vector<uint8_t> MakeRamp(const WavShape& shape, uint32_t frames) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(frames) * shape.BlockAlign());
  for (uint32_t i = 0; i < frames; ++i)
    for (uint16_t c = 0; c < shape.channels; ++c) PutSample(out, shape, RampValue(i));
  return out;
}

std::vector<uint8_t> BuildWav(const WavShape& shape, const std::vector<uint8_t>& samples,
                              const WavOptions& o) {
  std::vector<uint8_t> fmt;
  PutId(fmt, "fmt ");
  Put32(fmt, o.fmt_size);
  std::vector<uint8_t> rec;
  Put16(rec, o.format_tag);
  Put16(rec, shape.channels);
  Put32(rec, shape.rate);
  Put32(rec, shape.rate * shape.BlockAlign());
  Put16(rec, shape.BlockAlign());
  Put16(rec, shape.bits);
  rec.resize(o.fmt_size, 0);  // 18 gives the extra-size word 0; 14 cuts the record short
  fmt.insert(fmt.end(), rec.begin(), rec.end());
  // Chunks start on even offsets. The pad byte is not counted in the chunk's own size.
  if (o.fmt_size & 1) fmt.push_back(0);

  std::vector<uint8_t> data;
  PutId(data, "data");
  // A declared size changes this header field only; the samples are still written in full.
  Put32(data, o.declared_data_size.value_or(static_cast<uint32_t>(samples.size())));
  data.insert(data.end(), samples.begin(), samples.end());
  if (samples.size() & 1) data.push_back(0);

  std::vector<uint8_t> body;
  PutId(body, "WAVE");
  auto append = [&body](const std::vector<uint8_t>& chunk) {
    body.insert(body.end(), chunk.begin(), chunk.end());
  };
  switch (o.layout) {
    case WavLayout::FmtThenData:
      append(fmt);
      append(data);
      break;
    case WavLayout::DataThenFmt:
      append(data);
      append(fmt);
      break;
    case WavLayout::ListBetween: {
      append(fmt);
      std::vector<uint8_t> list;
      PutId(list, "LIST");
      Put32(list, 12);
      PutId(list, "INFO");
      PutId(list, "ISFT");
      // The LIST size of 12 is "INFO", "ISFT" and this empty entry's size, four bytes each.
      Put32(list, 0);
      append(list);
      append(data);
      break;
    }
    case WavLayout::OddJunkFirst: {
      std::vector<uint8_t> junk;
      PutId(junk, "junk");
      Put32(junk, 3);
      junk.insert(junk.end(), {'a', 'b', 'c', 0});
      append(junk);
      append(fmt);
      append(data);
      break;
    }
  }
  std::vector<uint8_t> file;
  file.reserve(body.size() + 8);
  PutId(file, "RIFF");
  // Counts "WAVE" and the chunks with their pads, but not the eight bytes of "RIFF" and this
  // field.
  Put32(file, o.riff_size.value_or(static_cast<uint32_t>(body.size())));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

bool WriteWav(const std::filesystem::path& path, const WavShape& shape,
              const std::vector<uint8_t>& samples, const WavOptions& options) {
  std::vector<uint8_t> bytes = BuildWav(shape, samples, options);
  std::error_code ec;
  // With an error_code a failed folder creation does not throw; the result comes from the file
  // write alone.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  return platform::WriteFileAtomic(path, bytes.data(), bytes.size());
}

bool WriteNamedTones(const std::filesystem::path& data_dir, std::span<const NamedTone> tones) {
  const WavShape shape{1, 22050, 16};
  for (const NamedTone& t : tones) {
    const auto frames = static_cast<uint32_t>(t.seconds * shape.rate);
    // Stops at the first failure, leaving the tones already written in place.
    if (!WriteWav(data_dir / "WAV" / (std::string(t.name) + ".wav"), shape, MakeTone(shape, t.hz, 0.3, frames)))
      return false;
  }
  return true;
}

}  // namespace tools
