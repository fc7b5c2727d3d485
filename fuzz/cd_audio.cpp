// Fuzz target: the CD-audio track scanner. The input is the disc's one audio track (track 2,
// after a data track), read for its format and sample data, measured, played to a position
// the input picks and mixed until it ends or is stopped.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/cd_tracks.h"
#include "fuzz/fuzz_data_dir.h"
#include "platform/audio.h"
#include "platform/cd_audio.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_data::MakeDataFolder();
  platform::SetHeadlessAudioRate(8000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_data::WriteDataFile("CDAUDIO/TRACK02.wav", std::vector<uint8_t>(data, data + size));
  uint32_t device = 0;
  if (platform::CdOpen(ScanCdTracks(), &device) != platform::kCdOk) return 0;
  uint32_t count = 0;
  platform::CdTrackCount(device, &count);
  if (count != 2) __builtin_trap();
  for (uint32_t track = 0; track <= 3; ++track) {
    platform::CdPosition length;
    if (platform::CdTrackLength(device, track, &length) != platform::kCdOk) continue;
    if (length.seconds >= 60 || length.frames >= 75) __builtin_trap();
    platform::CdPosition to = length;
    if (size > 0 && (data[size - 1] & 1)) to = {0, 0, static_cast<uint8_t>(data[0] % 75)};
    if (platform::CdPlay(device, track, to, true) != platform::kCdOk) continue;
    platform::CdSetVolume(device, size > 1 ? data[1] * 0x01010101u : 0xFFFFFFFFu);
    std::vector<int16_t> out(2 * 800);
    for (int pass = 0; pass < 8 && platform::CdIsPlaying(); ++pass)
      platform::MixAudio(out.data(), 800, 8000);
    uint32_t from = 0;
    platform::CdTakeNotice(&from);
    platform::CdStop(device);
  }
  platform::CdClose(device);
  return 0;
}
