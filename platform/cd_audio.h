// CD audio as the game expects a CD drive to answer: tracks, their lengths in minutes, seconds
// and frames (75 a second), play a track, stop, a completion notice, and the drive's volume.
//
// The disc is handed over when the drive is opened: a list of tracks, each a PCM sample run in
// a file (the engine finds them in the data folder). A track that is not present is a data
// track, which does not play. No track at all means no drive with an audio disc: the device
// cannot be opened.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/audio.h"

namespace platform {

// Results: 0 done, else an error code.
enum CdResult : int32_t {
  kCdOk = 0,
  kCdNoDevice = 1,
  kCdBadDevice = 2,
  kCdBadTrack = 3,
  kCdCannotPlay = 4,
};

struct CdPosition {
  uint8_t minutes = 0;
  uint8_t seconds = 0;
  uint8_t frames = 0;
};

constexpr uint32_t kCdMaxTracks = 99;

// One track of the disc: where its samples lie and in which format.
struct CdTrack {
  bool present = false;
  PcmFormat format;
  std::filesystem::path path;
  uint64_t data_offset = 0;
  uint32_t data_bytes = 0;
};

// Opens the drive with the disc's tracks (index 0 is track 1); absent tracks past the last
// present one do not count.
int32_t CdOpen(std::vector<CdTrack> tracks, uint32_t* device);
int32_t CdClose(uint32_t device);
int32_t CdTrackCount(uint32_t device, uint32_t* count);
int32_t CdTrackLength(uint32_t device, uint32_t track, CdPosition* length);
// Plays track from its start to the position `to` inside it (its length plays it whole); with
// notify a completion notice is posted when the play reaches its end.
int32_t CdPlay(uint32_t device, uint32_t track, CdPosition to, bool notify);
int32_t CdStop(uint32_t device);
// A completion notice, taken once: true with the device it came from.
bool CdTakeNotice(uint32_t* device);
// The drive's output volume: low word left, high word right, 0-0xFFFF each.
int32_t CdGetVolume(uint32_t device, uint32_t* volume);
int32_t CdSetVolume(uint32_t device, uint32_t volume);
// Whether a track is sounding now (for tests and the debug overlay).
bool CdIsPlaying();
// Forgets every open device and notice (backend reset).
void ResetCdAudio();

}  // namespace platform
