// Fuzz target: the music stream's refill and loop over a damaged WAV. The input either is the
// file (starting "RIFF") or damages a piece long enough to be streamed: its layout, format
// tag, declared sizes and a few bytes of it overwritten, and where the file is cut. The piece
// is played looping or once while the clock runs, so the worker refills the ring, meets the
// damage and the file's end and rewinds, then it is stopped and closed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "engine/music_stream.h"
#include "engine/sound_channels.h"
#include "fuzz/fuzz_data_dir.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "tools/lib/wav_writer.h"

namespace {

constexpr uint32_t kRate = 8000;

std::vector<uint8_t> DamagedPiece(ByteReader& r) {
  static const tools::WavLayout kLayouts[] = {
      tools::WavLayout::FmtThenData, tools::WavLayout::DataThenFmt,
      tools::WavLayout::ListBetween, tools::WavLayout::OddJunkFirst};
  tools::WavShape shape;
  shape.channels = static_cast<uint16_t>(1 + r.U8() % 2);
  shape.bits = r.U8() & 1 ? 16 : 8;
  shape.rate = r.U8() & 1 ? kRate : kRate * 2;
  tools::WavOptions options;
  options.layout = kLayouts[r.U8() % 4];
  if (r.U8() % 8 == 0) options.format_tag = r.U16();
  if (r.U8() % 4 == 0) options.fmt_size = r.U8() % 40;
  if (r.U8() % 3 == 0) options.declared_data_size = r.U32();
  if (r.U8() % 4 == 0) options.riff_size = r.U32();
  const uint32_t frames = kRate * 4 + r.U16() % (kRate * 3);  // past the four-second ring
  std::vector<uint8_t> file =
      tools::BuildWav(shape, tools::MakeTone(shape, 440, 0.5, frames), options);
  for (int k = r.U8() % 8; k > 0; --k) file[r.U32() % file.size()] = r.U8();
  if (r.U8() % 3 == 0) file.resize(r.U32() % file.size());
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_data::MakeDataFolder();
  platform::SetHeadlessAudioRate(kRate);
  return InitSound(nullptr) == 1 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader r(data, size);
  const bool raw = size >= 4 && std::memcmp(data, "RIFF", 4) == 0;
  const std::vector<uint8_t> file = raw ? std::vector<uint8_t>(data, data + size) : DamagedPiece(r);
  fuzz_data::WriteDataFile("BGM/piece.wav", file);
  if (OpenMusicStream("BGM\\piece.wav") == 1) {
    const uint32_t loop = raw ? 1 : r.U8() & 1;
    SetMusicVolume(r.U8());
    if (PlayMusicStream(loop) == 1) {
      for (int pass = 0; pass < 12; ++pass) {
        platform::AdvanceVirtualTime(500 + r.U8() * 4);
        platform::TakeHeadlessAudioOutput();
      }
    }
    StopMusicStream();
  }
  CloseMusicStream();
  platform::TakeHeadlessAudioOutput();
  return 0;
}
