#include "engine/music_stream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>

#include "core/state_registry.h"


MusicStreamRecord MusicStream;
[[maybe_unused]] const bool kStateListed = ListGameState(MusicStream);

MusicStreamRecord::~MusicStreamRecord() {
  platform::CloseAudioEvent(RefillEvent);
  platform::CloseAudioEvent(StopEvent);
  if (Thread.joinable()) Thread.join();
}

namespace {

MusicStreamRecord& S() { return MusicStream; }

uint8_t SilenceByte() { return S().Format.BitsPerSample == 8 ? 0x80 : 0x00; }

// Ends the worker the cooperative way: closing its events makes its next wait fail, so it
// finishes the refill it may be doing and returns; then it is joined. Only the main thread
// calls this, and only this thread touches the buffer, the file and the events afterwards.
void EndStreamThread() {
  platform::CloseAudioEvent(S().RefillEvent);
  platform::CloseAudioEvent(S().StopEvent);
  if (S().Thread.joinable()) S().Thread.join();
  S().RefillEvent.reset();
  S().StopEvent.reset();
}

// Fills [offset, offset + size) of the ring from the file. Runs on the main thread before the
// worker starts and on the worker afterwards, never on both at once.
int32_t FillStreamRegion(uint32_t offset, uint32_t size) {
  MusicStreamRecord& s = S();
  platform::BufferLock lock;
  if (!s.Buffer.Lock(offset, size, &lock)) return 0;
  uint8_t* dst = lock.first;
  uint32_t got = 0;
  if (!ReadWaveData(s.File.get(), dst, size, &s.DataChunk, &got)) {
    s.Buffer.Unlock(lock);
    return 0;
  }
  bool at_end = false;
  if (got < size) {
    if (s.Loop.load()) {
      // Back to the start of the data as often as the region needs. A pass that brings
      // nothing (an empty data chunk) ends the piece instead of rereading it for ever.
      while (got < size) {
        uint32_t n = 0;
        if (!FindWaveData(s.File.get(), &s.DataChunk, &s.Riff) ||
            !ReadWaveData(s.File.get(), dst + got, size - got, &s.DataChunk, &n) || n == 0) {
          at_end = true;
          break;
        }
        got += n;
      }
    } else {
      at_end = true;
    }
  }
  if (at_end) {
    s.Ended = 1;
    uint32_t seg = offset / s.SegmentSize;
    s.LastDataSegment = got > 0 ? static_cast<int32_t>((offset + got - 1) / s.SegmentSize)
                                : static_cast<int32_t>((seg + kStreamSegments - 1) % kStreamSegments);
    std::memset(dst + got, SilenceByte(), size - got);
  }
  s.Buffer.Unlock(lock);
  s.WritePosition = (offset + size) % s.BufferSize;
  return 1;
}

int32_t FillStreamBuffer() { return FillStreamRegion(0, S().BufferSize); }
int32_t FillStreamSegment() { return FillStreamRegion(S().WritePosition, S().SegmentSize); }

// A refill after the end of a piece played once: the segment just heard gets silence, until
// the segment with the last data has been heard; then the buffer stops and the stream is done.
void RefillAfterEnd() {
  MusicStreamRecord& s = S();
  int32_t heard = static_cast<int32_t>(s.WritePosition / s.SegmentSize);
  if (heard == s.LastDataSegment) {
    StopBuffer(s.Buffer);
    s.Finished = 1;
    s.PlayedOut = 1;
    platform::CloseAudioEvent(s.RefillEvent);
    platform::CloseAudioEvent(s.StopEvent);
    return;
  }
  platform::BufferLock lock;
  if (s.Buffer.Lock(s.WritePosition, s.SegmentSize, &lock)) {
    std::memset(lock.first, SilenceByte(), lock.first_bytes);
    s.Buffer.Unlock(lock);
  }
  s.WritePosition = (s.WritePosition + s.SegmentSize) % s.BufferSize;
}

void MusicStreamThread(platform::AudioEventRef refill, platform::AudioEventRef stop) {
  platform::EnterAudioEventWaits();
  const std::array<platform::AudioEventRef, 2> events = {refill, stop};
  for (;;) {
    int which = platform::WaitForAudioEvents(events);
    if (which < 0) break;  // the events were closed: the stream is going away
    if (which == 0) {
      if (S().Ended == 0) FillStreamSegment();
      else RefillAfterEnd();
    } else {
      // The buffer stopped.
      S().Finished = 1;
      platform::CloseAudioEvent(refill);
      platform::CloseAudioEvent(stop);
    }
  }
  platform::LeaveAudioEventWaits();
}

int32_t StartStreamThread() {
  MusicStreamRecord& s = S();
  s.RefillEvent = platform::CreateAudioEvent();
  s.StopEvent = platform::CreateAudioEvent();
  platform::ExpectAudioEventWaiter();
  try {
    s.Thread = std::thread(MusicStreamThread, s.RefillEvent, s.StopEvent);
  } catch (const std::system_error&) {
    platform::LeaveAudioEventWaits();
    s.RefillEvent.reset();
    s.StopEvent.reset();
    return 0;
  }
  const std::array<platform::PositionNotify, 5> positions = {{
      {s.SegmentSize, s.RefillEvent},
      {2 * s.SegmentSize, s.RefillEvent},
      {3 * s.SegmentSize, s.RefillEvent},
      {4 * s.SegmentSize - 1, s.RefillEvent},
      {platform::kNotifyOnStop, s.StopEvent},
  }};
  if (!s.Buffer.SetNotifications(positions)) {
    EndStreamThread();
    return 0;
  }
  return 1;
}

// Ready to play from the beginning: the worker ended, the buffer stopped and, for a stream,
// the first four seconds in the ring again. The loop flag of the coming play is used for the
// first fill, so a looping piece shorter than the ring wraps without a gap.
int32_t RewindMusicStream(uint32_t loop) {
  MusicStreamRecord& s = S();
  EndStreamThread();
  s.Ended = 0;
  s.Loop = loop;
  s.WritePosition = 0;
  s.Finished = 0;
  s.PlayedOut = 0;
  s.LastDataSegment = -1;
  if (s.Opened) StopBuffer(s.Buffer);
  if (s.Streaming) {
    if (!FindWaveData(s.File.get(), &s.DataChunk, &s.Riff)) {
      CloseStreamResources();
      return 0;
    }
    FillStreamBuffer();
  }
  return 1;
}

// A piece played once that the worker finished is released by the next call here.
void ReapPlayedOutStream() {
  if (S().Streaming && S().PlayedOut.load()) CloseStreamResources();
}

}  // namespace

void CloseStreamResources() {
  MusicStreamRecord& s = S();
  EndStreamThread();
  s.Buffer.Release();
  s.File.reset();
  uint8_t volume = s.Volume;
  s.Format = WaveFormatRecord{};
  s.DataChunk = RiffChunk{};
  s.Riff = RiffChunk{};
  s.BufferSize = 0;
  s.SegmentSize = 0;
  s.WritePosition = 0;
  s.Loop = 0;
  s.Ended = 0;
  s.Finished = 0;
  s.Opened = 0;
  s.Streaming = 0;
  s.LastDataSegment = -1;
  s.PlayedOut = 0;
  s.Volume = volume;
}

void ResetMusicStreamRecord() { CloseStreamResources(); }

int32_t OpenMusicStream(const char* path) {
  MusicStreamRecord& s = S();
  CloseStreamResources();
  if (!OpenWaveFile(path, &s.File, &s.Format, &s.Riff)) return 0;
  if (!FindWaveData(s.File.get(), &s.DataChunk, &s.Riff)) {
    CloseStreamResources();
    return 0;
  }
  uint64_t block = s.Format.BlockAlign ? s.Format.BlockAlign : 1;
  uint64_t segment = static_cast<uint64_t>(s.Format.SamplesPerSec) * block;
  segment = (segment + block - 1) / block * block;
  if (segment == 0 || segment * kStreamSegments > (1u << 30)) {
    CloseStreamResources();
    return 0;
  }
  s.SegmentSize = static_cast<uint32_t>(segment);
  s.BufferSize = s.SegmentSize * kStreamSegments;

  if (s.Riff.Size < s.BufferSize) {
    CloseStreamResources();
    s.Buffer = CreateWaveBuffer(path);
    if (!s.Buffer) return 0;
    s.Ended = 0;
    s.WritePosition = 0;
    s.Loop = 0;
    s.Finished = 0;
    s.Opened = 1;
    SetMusicVolume(s.Volume);
    return 1;
  }

  s.Buffer = CreateSoundBufferFromData(nullptr, s.BufferSize, kWaveBufferFlags, &s.Format);
  if (!s.Buffer) {
    CloseStreamResources();
    return 0;
  }
  s.Ended = 0;
  s.WritePosition = 0;
  s.Loop = 0;
  FillStreamBuffer();
  s.Streaming = 1;
  s.Finished = 0;
  s.Opened = 1;
  SetMusicVolume(s.Volume);
  return 1;
}

int32_t PlayMusicStream(uint32_t loop) {
  MusicStreamRecord& s = S();
  ReapPlayedOutStream();
  if (!s.Opened || !s.Buffer) return 0;
  if (!RewindMusicStream(loop)) return 0;
  if (!s.Streaming) return PlayBuffer(s.Buffer, loop);
  // Without a worker the ring still plays and repeats its first four seconds.
  StartStreamThread();
  SetBufferPosition(s.Buffer, 0);
  if (!PlayBuffer(s.Buffer, 1)) return 0;
  s.Loop = loop;
  return 1;
}

int32_t StopMusicStream() {
  MusicStreamRecord& s = S();
  ReapPlayedOutStream();
  if (!s.Opened || !s.Buffer) return 0;
  if (!s.Streaming) return StopBuffer(s.Buffer);
  RewindMusicStream(0);
  return 1;
}

void CloseMusicStream() {
  MusicStreamRecord& s = S();
  ReapPlayedOutStream();
  if (s.Streaming) {
    CloseStreamResources();
    return;
  }
  // A piece held whole: the buffer goes, the record stays opened (play and stop answer 0).
  StopAndReleaseBuffer(s.Buffer);
}

void SetMusicVolume(int32_t volume) {
  MusicStreamRecord& s = S();
  ReapPlayedOutStream();
  s.Volume = static_cast<uint8_t>(std::clamp(volume, 0, 255));
  if (s.Buffer) SetBufferVolume(s.Buffer, VolumeToAttenuation(s.Volume));
}

int32_t IsMusicStreamOpen() {
  ReapPlayedOutStream();
  return S().Opened ? 1 : 0;
}
