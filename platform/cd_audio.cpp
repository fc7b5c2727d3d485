/*
 * Plays disc tracks out of files through a single sound buffer. CdOpen takes over the track list
 * and issues a device number, which the track calls check before anything else. CdPlay loads the
 * wanted part of a track into memory and starts it. Nothing watches for the end in the background:
 * CdTakeNotice has to be polled for it.
 */
#include "platform/cd_audio.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform {
namespace {

struct CdState {
  bool open = false;
  uint32_t device = 0;
  std::vector<CdTrack> tracks;  // index 0 is track 1
  SoundBuffer playing;
  // A notice is still owed for the current play; cleared once it ends or is stopped.
  bool notify = false;
  bool stopped_by_call = false;
  // The notice has fallen due and waits for CdTakeNotice.
  bool notice = false;
  uint32_t volume = 0xFFFFFFFFu;
};
CdState g_cd;
uint32_t g_next_device = 1;

bool IsOurDevice(uint32_t device) { return g_cd.open && device == g_cd.device; }

// Averages both channels into one level and turns it into hundredths of a decibel. With 0x8000 on
// each side the level is about 0.5, giving -602. Zero is handled apart because its logarithm is
// minus infinity.
void ApplyVolume() {
  if (!g_cd.playing) return;
  uint32_t left = g_cd.volume & 0xFFFF, right = g_cd.volume >> 16;
  double level = (left + right) / (2.0 * 65535.0);
  int32_t db = level <= 0.0 ? kVolumeMin
                            : static_cast<int32_t>(std::lround(2000.0 * std::log10(level)));
  g_cd.playing.SetVolume(std::max(db, kVolumeMin));
}

// A play that reached its end by itself posts its notice once.
void CheckEnd() {
  if (!g_cd.playing || g_cd.stopped_by_call) return;
  uint32_t status = 0;
  if (g_cd.playing.GetStatus(&status) && !(status & kBufferStatusPlaying)) {
    if (g_cd.notify) g_cd.notice = true;
    g_cd.notify = false;
    g_cd.playing.Release();
  }
}

}  // namespace

int32_t CdOpen(std::vector<CdTrack> tracks, uint32_t* device) {
  if (!device) return kCdBadDevice;
  if (g_cd.open) return kCdCannotPlay;  // one drive, one opener at a time
  while (!tracks.empty() && !tracks.back().present) tracks.pop_back();
  if (tracks.empty()) return kCdNoDevice;
  g_cd.tracks = std::move(tracks);
  g_cd.open = true;
  g_cd.device = g_next_device++;
  // Zero is skipped when the counter wraps, so no opened drive is ever numbered 0.
  if (g_next_device == 0) g_next_device = 1;
  *device = g_cd.device;
  return kCdOk;
}

int32_t CdClose(uint32_t device) {
  if (!IsOurDevice(device)) return kCdBadDevice;
  g_cd.open = false;
  g_cd.tracks.clear();
  return kCdOk;
}

int32_t CdTrackCount(uint32_t device, uint32_t* count) {
  if (!IsOurDevice(device) || !count) return kCdBadDevice;
  *count = static_cast<uint32_t>(g_cd.tracks.size());
  return kCdOk;
}

int32_t CdTrackLength(uint32_t device, uint32_t track, CdPosition* length) {
  if (!IsOurDevice(device) || !length) return kCdBadDevice;
  if (track == 0 || track > g_cd.tracks.size()) return kCdBadTrack;
  const CdTrack& t = g_cd.tracks[track - 1];
  *length = CdPosition{};
  // An absent track between present ones keeps its number and reports a length of zero, not an
  // error.
  if (!t.present) return kCdOk;
  // Widened to 64 bits since the byte count times 75 can overflow 32. At 44100 Hz with 4-byte
  // blocks, 10848600 bytes make 4612 frames: 1 minute, 1 second, 37 frames.
  uint64_t frames75 = static_cast<uint64_t>(t.data_bytes) * 75 /
                      (static_cast<uint64_t>(t.format.samples_per_second) * t.format.block_align);
  uint64_t seconds = frames75 / 75;
  length->minutes = static_cast<uint8_t>(std::min<uint64_t>(seconds / 60, 255));
  length->seconds = static_cast<uint8_t>(seconds % 60);
  length->frames = static_cast<uint8_t>(frames75 % 75);
  return kCdOk;
}

int32_t CdPlay(uint32_t device, uint32_t track, CdPosition to, bool notify) {
  if (!IsOurDevice(device)) return kCdBadDevice;
  if (track == 0 || track > g_cd.tracks.size()) return kCdBadTrack;
  const CdTrack& t = g_cd.tracks[track - 1];
  if (!t.present || !OpenAudioDevice()) return kCdCannotPlay;
  uint64_t rate_bytes = static_cast<uint64_t>(t.format.samples_per_second) * t.format.block_align;
  uint64_t to_bytes = (static_cast<uint64_t>(to.minutes) * 60 + to.seconds) * rate_bytes +
                      static_cast<uint64_t>(to.frames) * rate_bytes / 75;
  uint32_t bytes = static_cast<uint32_t>(std::min<uint64_t>(t.data_bytes, to_bytes));
  // A position may fall inside a sample block, so the count is cut down to whole blocks.
  bytes -= bytes % t.format.block_align;
  if (bytes == 0) return kCdCannotPlay;
  FileHandle f = OpenFileForRead(t.path);
  if (!f || std::fseek(f.get(), static_cast<long>(t.data_offset), SEEK_SET) != 0)
    return kCdCannotPlay;
  std::vector<uint8_t> samples(bytes);
  if (std::fread(samples.data(), 1, bytes, f.get()) != bytes) return kCdCannotPlay;
  SoundBuffer buffer = CreateSoundBuffer(t.format, std::move(samples), kBufferCtrlVolume);
  if (!buffer) return kCdCannotPlay;
  // The steps that can fail come before this one, so a refused play leaves the previous track and
  // its notice flag as they were.
  g_cd.playing = std::move(buffer);
  g_cd.notify = notify;
  g_cd.stopped_by_call = false;
  ApplyVolume();
  g_cd.playing.Play(false);
  return kCdOk;
}

int32_t CdStop(uint32_t device) {
  if (!IsOurDevice(device)) return kCdBadDevice;
  // Set so that CheckEnd does not take this stop for a natural end.
  g_cd.stopped_by_call = true;
  g_cd.notify = false;
  g_cd.playing.Release();
  return kCdOk;
}

bool CdTakeNotice(uint32_t* device) {
  CheckEnd();
  if (!g_cd.notice) return false;
  g_cd.notice = false;
  if (device) *device = g_cd.device;
  return true;
}

int32_t CdGetVolume(uint32_t, uint32_t* volume) {
  if (!volume) return kCdBadDevice;
  *volume = g_cd.volume;
  return kCdOk;
}

// The device number is ignored. The value is kept even with nothing playing, and the next CdPlay
// applies it.
int32_t CdSetVolume(uint32_t, uint32_t volume) {
  g_cd.volume = volume;
  ApplyVolume();
  return kCdOk;
}

bool CdIsPlaying() {
  uint32_t status = 0;
  return g_cd.playing && g_cd.playing.GetStatus(&status) && (status & kBufferStatusPlaying);
}

void ResetCdAudio() {
  g_cd.playing.Release();
  // The device counter lies outside this struct and runs on, so a number from before the reset
  // does not match the next drive opened.
  g_cd = CdState{};
}

}  // namespace platform
