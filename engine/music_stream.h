// The one music channel: a WAV file held whole when it is short, else streamed through a ring
// of four one-second segments that a worker thread refills from the open file.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "engine/sound_channels.h"

constexpr uint32_t kStreamSegments = 4;

struct MusicStreamRecord {
  // A worker still running when the program ends is told to stop and joined.
  ~MusicStreamRecord();

  WaveFormatRecord Format{};
  WaveFile File;
  RiffChunk DataChunk;
  RiffChunk Riff;
  platform::AudioEventRef RefillEvent;
  platform::AudioEventRef StopEvent;
  std::thread Thread;
  platform::SoundBuffer Buffer;
  uint32_t BufferSize = 0;
  uint32_t SegmentSize = 0;
  uint32_t WritePosition = 0;  // worker's while it runs
  std::atomic<uint32_t> Loop{0};
  std::atomic<uint32_t> Ended{0};
  std::atomic<uint32_t> Finished{0};
  uint32_t Opened = 0;
  uint32_t Streaming = 0;
  uint8_t Volume = 255;
  // The segment that holds the last bytes of a piece played once; the stream ends after it.
  int32_t LastDataSegment = -1;
  // Set by the worker once a piece played once has been heard to its end; the next call on the
  // main thread then releases the stream.
  std::atomic<uint32_t> PlayedOut{0};
};
extern MusicStreamRecord MusicStream;

int32_t OpenMusicStream(const char* path);
int32_t PlayMusicStream(uint32_t loop);
int32_t StopMusicStream();
void CloseMusicStream();
void SetMusicVolume(int32_t volume);
void CloseStreamResources();
// Clears the record (volume kept); InitSound's step.
void ResetMusicStreamRecord();
// 1 while a stream is open (a piece played once to its end counts as closed).
int32_t IsMusicStreamOpen();
