// Fuzz target: the mixer's format conversion. The input picks a buffer format (playable or
// not), its bytes, volume, pan and frequency, and the output rate; the buffer is played, looped
// or once, moved and locked while the mixer converts it into stereo 16-bit frames.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/byte_reader.h"
#include "platform/audio.h"
#include "platform/backend.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::BackendOptions options;
  options.kind = platform::BackendKind::Headless;
  platform::SelectBackend(options);
  return platform::OpenAudioDevice() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader r(data, size);
  static const uint32_t kRates[] = {8000, 11025, 22050, 44100, 48000, 1, 100, 200000};
  platform::PcmFormat format;
  format.channels = static_cast<uint16_t>(r.U8() % 4);
  format.bits_per_sample = (r.U8() & 1) ? 16 : 8;
  if (r.U8() % 8 == 0) format.bits_per_sample = static_cast<uint16_t>(r.U8());
  format.samples_per_second = kRates[r.U8() % 8];
  format.block_align = static_cast<uint16_t>(format.channels * format.bits_per_sample / 8);
  if (r.U8() % 8 == 0) format.block_align = r.U8();
  const uint32_t flags = platform::kBufferCtrlVolume | platform::kBufferCtrlPan |
                         platform::kBufferCtrlFrequency;
  // The rest is the buffer's bytes, but for its last quarter, which holds the settings.
  const size_t rest = r.Remaining(), cut = rest / 4;
  const auto body = r.Bytes(rest - cut);
  std::vector<uint8_t> bytes(body.begin(), body.end());
  ByteReader tail(r.Bytes(cut));
  platform::SoundBuffer buffer = platform::CreateSoundBuffer(format, bytes, flags);
  if (!buffer) return 0;
  buffer.SetVolume(-static_cast<int32_t>(tail.U16() % 10001));
  buffer.SetPan(static_cast<int32_t>(tail.U16() % 20001) - 10000);
  buffer.SetFrequency(tail.U8() & 1 ? tail.U32() % 210000 : 0);
  buffer.SetPosition(tail.U32());
  buffer.Play(tail.U8() & 1);
  std::vector<int16_t> out(2 * 2048);
  for (int pass = 0; pass < 6; ++pass) {
    const uint32_t frames = 1 + tail.U16() % 2048;
    platform::MixAudio(out.data(), frames, kRates[tail.U8() % 5]);
    if (pass == 2) {
      platform::BufferLock lock;
      if (buffer.Lock(tail.U32(), tail.U16(), &lock)) {
        for (uint32_t i = 0; i < lock.first_bytes; ++i) lock.first[i] = static_cast<uint8_t>(i);
        for (uint32_t i = 0; i < lock.second_bytes; ++i) lock.second[i] = static_cast<uint8_t>(~i);
        buffer.Unlock(lock);
      }
    }
  }
  uint32_t position = 0, status = 0;
  buffer.GetPosition(&position);
  buffer.GetStatus(&status);
  if (position > buffer.Size()) __builtin_trap();
  return 0;
}
