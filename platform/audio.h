// Sound output: PCM sound buffers mixed to the audio device, with the controls the game's sound
// code expects of a sound card driver (volume in hundredths of a decibel, pan, frequency, play
// once or looped, stop keeping the position, and position notifications that signal events).
//
// The SDL backend mixes in the audio callback at the device's rate. The headless backend mixes
// as the virtual clock advances, so a test can play sounds, move the clock and read what came out.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

// ---------------------------------------------------------------------------------------------
// Events: auto-reset, signalled by notifications (or by anyone), waited for by a worker thread.

class AudioEvent;
using AudioEventRef = std::shared_ptr<AudioEvent>;

AudioEventRef CreateAudioEvent();
// Sets the event; one waiter takes it and it resets.
void SignalAudioEvent(const AudioEventRef& event);
// Marks the event closed: every wait on it fails from now on (a waiter blocked on it wakes).
void CloseAudioEvent(const AudioEventRef& event);
// Waits without time-out until one of the events is signalled and returns its index (the event
// resets). Returns -1 when any of them is null or closed, which is how a waiter is told to end.
int WaitForAudioEvents(std::span<const AudioEventRef> events);
// A worker thread that waits for notifications is announced by its creator before it starts;
// it calls EnterAudioEventWaits first thing and LeaveAudioEventWaits as it ends (its creator
// calls Leave instead when the thread could not be started). Headless, the mixer then lets the
// worker handle what a notification signalled before it mixes on, so a test run is the same
// run every time.
void ExpectAudioEventWaiter();
void EnterAudioEventWaits();
void LeaveAudioEventWaits();

// ---------------------------------------------------------------------------------------------
// Sound buffers.

struct PcmFormat {
  uint16_t channels = 0;        // 1 or 2
  uint32_t samples_per_second = 0;
  uint16_t bits_per_sample = 0; // 8 (unsigned) or 16 (signed little-endian)
  uint16_t block_align = 0;     // channels x bits / 8
};
bool IsPlayableFormat(const PcmFormat& format);

// Capability bits of a buffer; operations on a control the buffer lacks fail.
enum : uint32_t {
  kBufferCtrlFrequency = 0x20,
  kBufferCtrlPan = 0x40,
  kBufferCtrlVolume = 0x80,
  kBufferCtrlPositionNotify = 0x100,
};

// Status bits.
enum : uint32_t {
  kBufferStatusPlaying = 0x1,
  kBufferStatusLooping = 0x4,
};

constexpr int32_t kVolumeMin = -10000;  // hundredths of a decibel; this one is silence
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanRight = 10000;
constexpr uint32_t kFrequencyOriginal = 0;
constexpr uint32_t kFrequencyMin = 100;
constexpr uint32_t kFrequencyMax = 200000;
// The offset of a notification that fires whenever the buffer stops (by a call or at its end).
constexpr uint32_t kNotifyOnStop = 0xFFFFFFFFu;

struct PositionNotify {
  uint32_t offset = 0;  // byte offset in the buffer, or kNotifyOnStop
  AudioEventRef event;
};

// Where a lock lets the caller write: one piece, or two when the region wraps.
struct BufferLock {
  uint8_t* first = nullptr;
  uint32_t first_bytes = 0;
  uint8_t* second = nullptr;
  uint32_t second_bytes = 0;
};

struct SoundBufferData;

// One sound buffer; releasing (or destroying) it stops it and frees it.
class SoundBuffer {
 public:
  SoundBuffer() = default;
  ~SoundBuffer() { Release(); }
  SoundBuffer(SoundBuffer&& other) noexcept;
  SoundBuffer& operator=(SoundBuffer&& other) noexcept;
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  explicit operator bool() const { return data_ != nullptr; }
  void Release();

  // Each returns false on a missing buffer, a missing control or a bad argument.
  bool Play(bool looping);
  bool Stop();  // the position stays where it stopped
  bool SetPosition(uint32_t byte_offset);
  bool GetPosition(uint32_t* play_offset) const;
  bool GetStatus(uint32_t* status) const;
  bool SetVolume(int32_t hundredths_db);
  bool GetVolume(int32_t* hundredths_db) const;
  bool SetPan(int32_t pan);
  bool SetFrequency(uint32_t hz);
  // Only while the buffer is stopped.
  bool SetNotifications(std::span<const PositionNotify> positions);
  // Locks bytes [offset, offset + bytes) (wrapping at the end; bytes 0 means the whole buffer)
  // for writing. The pieces start with the buffer's present bytes; what is written there
  // reaches the buffer at Unlock, so a playing buffer never sees a half-written region.
  bool Lock(uint32_t offset, uint32_t bytes, BufferLock* lock);
  bool Unlock(const BufferLock& lock);

  uint32_t Size() const;
  const PcmFormat* Format() const;

 private:
  friend SoundBuffer CreateSoundBuffer(const PcmFormat&, uint32_t, uint32_t);
  friend SoundBuffer CreateSoundBuffer(const PcmFormat&, std::vector<uint8_t>, uint32_t);
  std::shared_ptr<SoundBufferData> data_;
};

// The audio device: opened when first asked for, closed by the backend's shutdown.
// False when there is no device (no sound on this machine, or the test said so).
bool OpenAudioDevice();
bool AudioDeviceIsOpen();
uint32_t AudioDeviceRate();
void CloseAudioDevice();

// A new stopped buffer of size bytes (zero-filled) with position 0, volume 0 and centre pan.
// Empty when the device is closed or the format or size is unusable.
SoundBuffer CreateSoundBuffer(const PcmFormat& format, uint32_t size_bytes, uint32_t flags);
// The same, holding the given bytes from the start (no lock, no copy: for long sounds).
SoundBuffer CreateSoundBuffer(const PcmFormat& format, std::vector<uint8_t> bytes, uint32_t flags);

// The mixer itself: adds every playing buffer into `frames` stereo frames of signed 16-bit
// samples at `rate` and fires the notifications passed. Used by both backends and benchmarks.
void MixAudio(int16_t* out, uint32_t frames, uint32_t rate);

// Headless only ----------------------------------------------------------------------------
// Whether the next OpenAudioDevice finds a device (default yes).
void SetHeadlessAudioAvailable(bool available);
// The rate of the headless device from its next opening on (default 44100).
void SetHeadlessAudioRate(uint32_t rate);
// Output produced since the last take: interleaved stereo at AudioDeviceRate(). Output nobody
// takes is dropped once it passes a minute's worth (at 44.1 kHz).
std::vector<int16_t> TakeHeadlessAudioOutput();
// Called by the headless clock: mixes up to the virtual time ms.
void AdvanceHeadlessAudio(uint32_t ms);
void ResetHeadlessAudio();

}  // namespace platform
