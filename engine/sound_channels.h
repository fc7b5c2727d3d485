// The sound device's start and stop, the PCM WAV reader and the 16 numbered sound channels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/display.h"
#include "platform/audio.h"
#include "platform/files.h"

// The Windows wave format layout (18 bytes) that the WAV reader fills.
#pragma pack(push, 1)
struct WaveFormatRecord {
  uint16_t FormatTag;
  uint16_t Channels;
  uint32_t SamplesPerSec;
  uint32_t AvgBytesPerSec;
  uint16_t BlockAlign;
  uint16_t BitsPerSample;
  uint16_t ExtraSize;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormatRecord) == 18);

// One RIFF chunk as the reader found it: id, size, form type (RIFF only) and data offset.
struct RiffChunk {
  uint32_t Id = 0;
  uint32_t Size = 0;
  uint32_t FormType = 0;
  uint32_t DataOffset = 0;
};

constexpr uint32_t FourCc(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
         static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

// An open WAV file with its own read buffer, the way the music stream keeps one open.
struct WaveFileData;
struct WaveFileCloser {
  void operator()(WaveFileData* f) const;
};
using WaveFile = std::unique_ptr<WaveFileData, WaveFileCloser>;

constexpr int32_t kSoundChannelCount = 16;
constexpr uint32_t kPrimaryBufferFlags = 0x11;
// Current-position reading, sticky focus, position notification, volume, pan and frequency.
constexpr uint32_t kWaveBufferFlags = 0x141E0;

extern std::array<platform::SoundBuffer, kSoundChannelCount> SoundChannels;
extern WindowHandle SoundWindow;
// True between a successful InitSound and ShutdownSound.
extern bool SoundDeviceReady;

int32_t InitSound(WindowHandle window);
void ShutdownSound();

// path is a game name inside the data folder ("WAV\\147.wav") or, for a file found on a voice
// disc, an absolute path. The buffer holds exactly the data chunk's bytes.
std::unique_ptr<uint8_t[]> LoadWaveFile(const char* path, uint32_t* size, WaveFormatRecord* format);
// The same from an already open file (the fuzzer hands in memory this way).
std::unique_ptr<uint8_t[]> LoadWaveFromHandle(platform::FileHandle handle, uint32_t* size,
                                              WaveFormatRecord* format);
int32_t OpenWaveFile(const char* path, WaveFile* file, WaveFormatRecord* format, RiffChunk* riff);
int32_t OpenWaveHandle(platform::FileHandle handle, WaveFile* file, WaveFormatRecord* format,
                       RiffChunk* riff);
int32_t FindWaveData(WaveFileData* file, RiffChunk* data, const RiffChunk* riff);
int32_t ReadWaveData(WaveFileData* file, uint8_t* destination, uint32_t count, RiffChunk* data,
                     uint32_t* read);

platform::PcmFormat ToPcmFormat(const WaveFormatRecord& format);
platform::SoundBuffer CreateSoundBufferFromData(const uint8_t* data, uint32_t size, uint32_t flags,
                                                const WaveFormatRecord* format);
platform::SoundBuffer CreateWaveBuffer(const char* path);

int32_t LoadSoundChannel(int32_t channel, const char* path);
int32_t PlaySoundChannel(int32_t channel, uint32_t loop);
int32_t StopSoundChannel(int32_t channel);
void FreeSoundChannel(int32_t channel);
int32_t LoadAndPlaySoundChannel(int32_t channel, const char* path, uint32_t loop);
int32_t SetSoundChannelVolume(int32_t channel, int32_t volume);
int32_t IsSoundChannelPlaying(int32_t channel);

// The thin buffer wrappers every buffer operation goes through: 0 for a missing buffer or a
// failed call, else 1 or the value read.
uint32_t GetBufferStatus(const platform::SoundBuffer& buffer);
int32_t IsBufferPlaying(const platform::SoundBuffer& buffer);
int32_t SetBufferPosition(platform::SoundBuffer& buffer, uint32_t position);
int32_t SetBufferPan(platform::SoundBuffer& buffer, int32_t pan);
int32_t SetBufferVolume(platform::SoundBuffer& buffer, int32_t volume);
int32_t PlayBuffer(platform::SoundBuffer& buffer, uint32_t loop);
int32_t StopBuffer(platform::SoundBuffer& buffer);
int32_t StopAndReleaseBuffer(platform::SoundBuffer& buffer);

// A volume 0-255 as hundredths of a decibel of attenuation (255 full, 0 silent).
int32_t VolumeToAttenuation(int32_t volume);
