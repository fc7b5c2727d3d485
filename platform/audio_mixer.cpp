// The software mixer behind every sound buffer, shared by the SDL callback and the headless
// clock, and the auto-reset events that position notifications signal.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/backend.h"
#include "platform/cd_audio.h"
#include "platform/clock.h"
#include "platform/sdl/sdl_audio.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Events

class AudioEvent {
 public:
  bool signalled = false;
  bool closed = false;
};

namespace {

// The events' lock and wake-up live for the whole process (never destroyed), so a worker that
// is still waiting while the program ends has nothing pulled away under it.
struct EventGlobals {
  std::mutex mutex;
  std::condition_variable cv;
  int busy_waiters = 0;        // entered threads that took an event and have not waited again
  int registered_waiters = 0;  // threads announced by ExpectAudioEventWaiter, not yet gone
};
EventGlobals& E() {
  static EventGlobals* globals = new EventGlobals;
  return *globals;
}
thread_local bool t_entered = false;
thread_local bool t_busy = false;

void MarkIdleLocked() {
  if (t_busy) {
    t_busy = false;
    --E().busy_waiters;
  }
}

// Headless only: after the mixer fired events, wait (real time, bounded) until the announced
// waiter took each of them and came back to its wait, so that what it wrote is in place before
// mixing goes on.
void WaitUntilEventsHandled(const std::vector<AudioEventRef>& fired) {
  std::unique_lock lock(E().mutex);
  E().cv.wait_for(lock, std::chrono::seconds(10), [&] {
    if (E().registered_waiters == 0) return true;  // nobody is there to take them
    if (E().busy_waiters != 0) return false;
    for (const auto& e : fired)
      if (e->signalled && !e->closed) return false;
    return true;
  });
}

}  // namespace

AudioEventRef CreateAudioEvent() { return std::make_shared<AudioEvent>(); }

void SignalAudioEvent(const AudioEventRef& event) {
  if (!event) return;
  {
    std::lock_guard lock(E().mutex);
    event->signalled = true;
  }
  E().cv.notify_all();
}

void CloseAudioEvent(const AudioEventRef& event) {
  if (!event) return;
  {
    std::lock_guard lock(E().mutex);
    event->closed = true;
  }
  E().cv.notify_all();
}

int WaitForAudioEvents(std::span<const AudioEventRef> events) {
  std::unique_lock lock(E().mutex);
  MarkIdleLocked();
  E().cv.notify_all();
  for (;;) {
    for (const auto& e : events)
      if (!e || e->closed) return -1;
    for (size_t i = 0; i < events.size(); ++i) {
      if (events[i]->signalled) {
        events[i]->signalled = false;
        if (t_entered) {
          t_busy = true;
          ++E().busy_waiters;
        }
        return static_cast<int>(i);
      }
    }
    E().cv.wait(lock);
  }
}

void ExpectAudioEventWaiter() {
  std::lock_guard lock(E().mutex);
  ++E().registered_waiters;
}

void EnterAudioEventWaits() { t_entered = true; }

void LeaveAudioEventWaits() {
  {
    std::lock_guard lock(E().mutex);
    MarkIdleLocked();
    t_entered = false;
    if (E().registered_waiters > 0) --E().registered_waiters;
  }
  E().cv.notify_all();
}

// ---------------------------------------------------------------------------------------------
// Buffers

struct SoundBufferData {
  PcmFormat format;
  uint32_t flags = 0;
  std::vector<uint8_t> bytes;
  uint32_t frames = 0;
  bool playing = false;
  bool looping = false;
  bool in_mix_list = false;
  uint32_t pos = 0;   // frame of the play cursor
  uint32_t frac = 0;  // fraction of a frame, of 2^32
  int32_t volume = 0;
  int32_t pan = 0;
  uint32_t frequency = 0;  // 0: the format's own rate
  int32_t gain_left = 65536;
  int32_t gain_right = 65536;
  std::vector<PositionNotify> notify;
  std::vector<uint8_t> staging;  // what a lock hands out
  bool locked = false;
  uint32_t lock_offset = 0;
  uint32_t lock_bytes = 0;
};

namespace {

// Like the events', the mixer's lock and list are never destroyed: the audio callback may run
// until the backend closes the device, whenever that happens.
std::mutex& g_mix_mutex = *new std::mutex;
std::vector<std::shared_ptr<SoundBufferData>>& g_mix_list =  // buffers that are playing
    *new std::vector<std::shared_ptr<SoundBufferData>>;
bool g_device_open = false;
uint32_t g_device_rate = 44100;
std::vector<int32_t>& g_accum = *new std::vector<int32_t>;

struct Headless {
  bool available = true;
  uint32_t rate = 44100;
  uint32_t base_ms = 0;
  uint64_t frames_done = 0;
  std::vector<int16_t> output;
  std::vector<int16_t> chunk;  // one mixing step, kept: the clock moves a millisecond at a time
};
Headless g_headless;
// What a test may take at once; a long headless run that never takes drops it all.
constexpr size_t kHeadlessOutputLimit = size_t{44100} * 2 * 60;  // a minute at 44.1 kHz

int32_t GainQ16(int32_t hundredths_db) {
  if (hundredths_db <= kVolumeMin) return 0;
  if (hundredths_db >= 0) return 65536;
  return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, hundredths_db / 2000.0)));
}

void UpdateGains(SoundBufferData& d) {
  int32_t left = d.volume, right = d.volume;
  if (d.pan < 0) right += d.pan;
  if (d.pan > 0) left -= d.pan;
  d.gain_left = GainQ16(left);
  d.gain_right = GainQ16(right);
}

void RemoveFromMixList(SoundBufferData* d) {
  if (!d->in_mix_list) return;
  d->in_mix_list = false;
  auto it = std::find_if(g_mix_list.begin(), g_mix_list.end(),
                         [d](const auto& p) { return p.get() == d; });
  if (it != g_mix_list.end()) g_mix_list.erase(it);
}

void CollectStopNotifies(const SoundBufferData& d, std::vector<AudioEventRef>& fired) {
  for (const auto& n : d.notify)
    if (n.offset == kNotifyOnStop) fired.push_back(n.event);
}

// Notifications whose byte lies in [from, to) of the buffer.
void CollectCrossed(const SoundBufferData& d, uint64_t from, uint64_t to,
                    std::vector<AudioEventRef>& fired) {
  for (const auto& n : d.notify)
    if (n.offset != kNotifyOnStop && n.offset >= from && n.offset < to) fired.push_back(n.event);
}

void FireAll(const std::vector<AudioEventRef>& fired) {
  for (const auto& e : fired) SignalAudioEvent(e);
}

inline int32_t SampleAt(const uint8_t* p, uint32_t bits) {
  if (bits == 8) return (static_cast<int32_t>(p[0]) - 128) << 8;
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// Mixes n output frames of one buffer from its cursor on, with linear interpolation; the
// caller keeps the cursor inside the buffer for all of them.
template <uint32_t Bits, uint32_t Channels>
void MixRun(SoundBufferData& d, int32_t* acc, uint32_t n, uint64_t step) {
  const uint8_t* base = d.bytes.data();
  constexpr uint32_t kBlock = Bits / 8 * Channels;
  const uint32_t last = d.frames - 1;
  const int64_t gl = d.gain_left, gr = d.gain_right;
  uint64_t cursor = (static_cast<uint64_t>(d.pos) << 32) | d.frac;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t f = static_cast<uint32_t>(cursor >> 32);
    uint32_t next = f < last ? f + 1 : (d.looping ? 0 : last);
    int32_t t = static_cast<int32_t>((cursor >> 17) & 0x7FFF);  // 15-bit fraction
    const uint8_t* a = base + static_cast<size_t>(f) * kBlock;
    const uint8_t* b = base + static_cast<size_t>(next) * kBlock;
    int32_t l0 = SampleAt(a, Bits), l1 = SampleAt(b, Bits);
    int32_t l = l0 + (((l1 - l0) * t) >> 15);
    int32_t r = l;
    if constexpr (Channels == 2) {
      int32_t r0 = SampleAt(a + Bits / 8, Bits), r1 = SampleAt(b + Bits / 8, Bits);
      r = r0 + (((r1 - r0) * t) >> 15);
    }
    acc[2 * i] += static_cast<int32_t>((l * gl) >> 16);
    acc[2 * i + 1] += static_cast<int32_t>((r * gr) >> 16);
    cursor += step;
  }
  d.pos = static_cast<uint32_t>(cursor >> 32);
  d.frac = static_cast<uint32_t>(cursor);
}

void MixRunAny(SoundBufferData& d, int32_t* acc, uint32_t n, uint64_t step) {
  bool silent = d.gain_left == 0 && d.gain_right == 0;
  if (silent) {
    uint64_t cursor = ((static_cast<uint64_t>(d.pos) << 32) | d.frac) + step * n;
    d.pos = static_cast<uint32_t>(cursor >> 32);
    d.frac = static_cast<uint32_t>(cursor);
    return;
  }
  if (d.format.bits_per_sample == 8) {
    if (d.format.channels == 1) MixRun<8, 1>(d, acc, n, step);
    else MixRun<8, 2>(d, acc, n, step);
  } else {
    if (d.format.channels == 1) MixRun<16, 1>(d, acc, n, step);
    else MixRun<16, 2>(d, acc, n, step);
  }
}

// Mixes one buffer into acc; false once it stopped at its end.
bool MixBuffer(SoundBufferData& d, int32_t* acc, uint32_t frames, uint32_t rate,
               std::vector<AudioEventRef>& fired) {
  uint32_t hz = d.frequency ? d.frequency : d.format.samples_per_second;
  uint64_t step = (static_cast<uint64_t>(hz) << 32) / rate;
  if (step == 0) step = 1;
  const uint32_t block = d.format.block_align;
  uint32_t done = 0;
  while (done < frames) {
    // Output frames until the cursor reaches the end of the buffer.
    uint64_t cursor = (static_cast<uint64_t>(d.pos) << 32) | d.frac;
    uint64_t end = static_cast<uint64_t>(d.frames) << 32;
    uint64_t to_end = (end - cursor + step - 1) / step;
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(to_end, frames - done));
    uint64_t from_byte = static_cast<uint64_t>(d.pos) * block;
    MixRunAny(d, acc + 2 * static_cast<size_t>(done), n, step);
    done += n;
    if (d.pos >= d.frames) {
      CollectCrossed(d, from_byte, static_cast<uint64_t>(d.frames) * block, fired);
      if (d.looping) {
        d.pos -= d.frames;
        // A step longer than the whole buffer is not worth looping exactly.
        if (d.pos >= d.frames) d.pos %= d.frames;
        CollectCrossed(d, 0, static_cast<uint64_t>(d.pos) * block, fired);
      } else {
        d.pos = 0;
        d.frac = 0;
        d.playing = false;
        CollectStopNotifies(d, fired);
        return false;
      }
    } else {
      CollectCrossed(d, from_byte, static_cast<uint64_t>(d.pos) * block, fired);
    }
  }
  return true;
}

void MixLocked(int16_t* out, uint32_t frames, uint32_t rate, std::vector<AudioEventRef>& fired) {
  if (g_accum.size() < static_cast<size_t>(frames) * 2) g_accum.resize(static_cast<size_t>(frames) * 2);
  int32_t* acc = g_accum.data();
  std::fill_n(acc, static_cast<size_t>(frames) * 2, 0);
  for (size_t i = 0; i < g_mix_list.size();) {
    SoundBufferData& d = *g_mix_list[i];
    if (!MixBuffer(d, acc, frames, rate, fired)) {
      d.in_mix_list = false;
      g_mix_list.erase(g_mix_list.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i)
    out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
}

}  // namespace

void MixAudio(int16_t* out, uint32_t frames, uint32_t rate) {
  std::vector<AudioEventRef> fired;
  {
    std::lock_guard lock(g_mix_mutex);
    MixLocked(out, frames, rate, fired);
  }
  FireAll(fired);
}

bool IsPlayableFormat(const PcmFormat& f) {
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bits_per_sample != 8 && f.bits_per_sample != 16) return false;
  if (f.block_align != f.channels * f.bits_per_sample / 8) return false;
  return f.samples_per_second >= kFrequencyMin && f.samples_per_second <= kFrequencyMax;
}

namespace {
// The record of a new buffer of size bytes, without its bytes; null when unusable.
std::shared_ptr<SoundBufferData> NewBufferData(const PcmFormat& format, size_t size, uint32_t flags) {
  if (!AudioDeviceIsOpen() || !IsPlayableFormat(format)) return nullptr;
  if (size < format.block_align || size % format.block_align != 0) return nullptr;
  if (size > (1u << 30)) return nullptr;
  auto d = std::make_shared<SoundBufferData>();
  d->format = format;
  d->flags = flags;
  d->frames = static_cast<uint32_t>(size / format.block_align);
  return d;
}
}  // namespace

SoundBuffer CreateSoundBuffer(const PcmFormat& format, uint32_t size_bytes, uint32_t flags) {
  SoundBuffer buffer;
  buffer.data_ = NewBufferData(format, size_bytes, flags);
  if (buffer.data_) buffer.data_->bytes.assign(size_bytes, format.bits_per_sample == 8 ? 0x80 : 0);
  return buffer;
}

SoundBuffer CreateSoundBuffer(const PcmFormat& format, std::vector<uint8_t> bytes, uint32_t flags) {
  SoundBuffer buffer;
  buffer.data_ = NewBufferData(format, bytes.size(), flags);
  if (buffer.data_) buffer.data_->bytes = std::move(bytes);
  return buffer;
}

SoundBuffer::SoundBuffer(SoundBuffer&& other) noexcept : data_(std::move(other.data_)) {}

SoundBuffer& SoundBuffer::operator=(SoundBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::move(other.data_);
  }
  return *this;
}

void SoundBuffer::Release() {
  if (!data_) return;
  {
    std::lock_guard lock(g_mix_mutex);
    RemoveFromMixList(data_.get());
    data_->playing = false;
  }
  data_.reset();
}

bool SoundBuffer::Play(bool looping) {
  if (!data_) return false;
  std::lock_guard lock(g_mix_mutex);
  data_->looping = looping;
  data_->playing = true;
  if (!data_->in_mix_list) {
    data_->in_mix_list = true;
    g_mix_list.push_back(data_);
  }
  return true;
}

bool SoundBuffer::Stop() {
  if (!data_) return false;
  std::vector<AudioEventRef> fired;
  {
    std::lock_guard lock(g_mix_mutex);
    if (data_->playing) CollectStopNotifies(*data_, fired);
    data_->playing = false;
    RemoveFromMixList(data_.get());
  }
  FireAll(fired);
  return true;
}

bool SoundBuffer::SetPosition(uint32_t byte_offset) {
  if (!data_) return false;
  std::lock_guard lock(g_mix_mutex);
  if (byte_offset >= data_->bytes.size()) return false;
  data_->pos = byte_offset / data_->format.block_align;
  data_->frac = 0;
  return true;
}

bool SoundBuffer::GetPosition(uint32_t* play_offset) const {
  if (!data_ || !play_offset) return false;
  std::lock_guard lock(g_mix_mutex);
  *play_offset = data_->pos * data_->format.block_align;
  return true;
}

bool SoundBuffer::GetStatus(uint32_t* status) const {
  if (!data_ || !status) return false;
  std::lock_guard lock(g_mix_mutex);
  *status = 0;
  if (data_->playing) *status |= kBufferStatusPlaying;
  if (data_->playing && data_->looping) *status |= kBufferStatusLooping;
  return true;
}

bool SoundBuffer::SetVolume(int32_t hundredths_db) {
  if (!data_ || !(data_->flags & kBufferCtrlVolume)) return false;
  if (hundredths_db < kVolumeMin || hundredths_db > kVolumeMax) return false;
  std::lock_guard lock(g_mix_mutex);
  data_->volume = hundredths_db;
  UpdateGains(*data_);
  return true;
}

bool SoundBuffer::GetVolume(int32_t* hundredths_db) const {
  if (!data_ || !hundredths_db || !(data_->flags & kBufferCtrlVolume)) return false;
  std::lock_guard lock(g_mix_mutex);
  *hundredths_db = data_->volume;
  return true;
}

bool SoundBuffer::SetPan(int32_t pan) {
  if (!data_ || !(data_->flags & kBufferCtrlPan)) return false;
  if (pan < kPanLeft || pan > kPanRight) return false;
  std::lock_guard lock(g_mix_mutex);
  data_->pan = pan;
  UpdateGains(*data_);
  return true;
}

bool SoundBuffer::SetFrequency(uint32_t hz) {
  if (!data_ || !(data_->flags & kBufferCtrlFrequency)) return false;
  if (hz != kFrequencyOriginal && (hz < kFrequencyMin || hz > kFrequencyMax)) return false;
  std::lock_guard lock(g_mix_mutex);
  data_->frequency = hz;
  return true;
}

bool SoundBuffer::SetNotifications(std::span<const PositionNotify> positions) {
  if (!data_ || !(data_->flags & kBufferCtrlPositionNotify)) return false;
  std::lock_guard lock(g_mix_mutex);
  if (data_->playing) return false;
  for (const auto& n : positions)
    if (!n.event || (n.offset != kNotifyOnStop && n.offset >= data_->bytes.size())) return false;
  data_->notify.assign(positions.begin(), positions.end());
  return true;
}

bool SoundBuffer::Lock(uint32_t offset, uint32_t bytes, BufferLock* lock_out) {
  if (!data_ || !lock_out) return false;
  SoundBufferData& d = *data_;
  const uint32_t size = static_cast<uint32_t>(d.bytes.size());
  {
    std::lock_guard lock(g_mix_mutex);
    if (d.locked || offset >= size || bytes > size) return false;
    if (bytes == 0) bytes = size;
    d.locked = true;
    d.lock_offset = offset;
    d.lock_bytes = bytes;
  }
  // The copy is made outside the mixer's lock: only Unlock writes the bytes, and only the
  // holder of this lock may call it, so reading them here races with nothing.
  if (d.staging.size() < bytes) d.staging.resize(bytes);
  uint32_t first = std::min(bytes, size - offset);
  std::memcpy(d.staging.data(), d.bytes.data() + offset, first);
  std::memcpy(d.staging.data() + first, d.bytes.data(), bytes - first);
  *lock_out = BufferLock{d.staging.data(), first, bytes > first ? d.staging.data() + first : nullptr,
                         bytes - first};
  return true;
}

bool SoundBuffer::Unlock(const BufferLock& lock_in) {
  if (!data_) return false;
  std::lock_guard lock(g_mix_mutex);
  SoundBufferData& d = *data_;
  if (!d.locked || lock_in.first != d.staging.data()) return false;
  const uint32_t size = static_cast<uint32_t>(d.bytes.size());
  uint32_t first = std::min(d.lock_bytes, size - d.lock_offset);
  std::memcpy(d.bytes.data() + d.lock_offset, d.staging.data(), first);
  std::memcpy(d.bytes.data(), d.staging.data() + first, d.lock_bytes - first);
  d.locked = false;
  // A region lock (a stream's segment) keeps its staging for the next refill; a whole-buffer
  // fill happens once, so its copy goes.
  if (d.lock_bytes == size) std::vector<uint8_t>().swap(d.staging);
  return true;
}

uint32_t SoundBuffer::Size() const { return data_ ? static_cast<uint32_t>(data_->bytes.size()) : 0; }
const PcmFormat* SoundBuffer::Format() const { return data_ ? &data_->format : nullptr; }

// ---------------------------------------------------------------------------------------------
// The device

bool OpenAudioDevice() {
  if (g_device_open) return true;
  if (IsHeadless()) {
    if (!g_headless.available) return false;
    g_headless.frames_done = 0;
    g_headless.output.clear();
    g_headless.base_ms = NowMs();
    g_device_rate = g_headless.rate;
    g_device_open = true;
    return true;
  }
  uint32_t rate = 0;
  if (!sdl::OpenAudio(&rate)) return false;
  g_device_rate = rate;
  g_device_open = true;
  return true;
}

bool AudioDeviceIsOpen() { return g_device_open; }
uint32_t AudioDeviceRate() { return g_device_rate; }

void CloseAudioDevice() {
  if (!g_device_open) return;
  if (!IsHeadless()) sdl::CloseAudio();
  g_device_open = false;
  std::lock_guard lock(g_mix_mutex);
  for (auto& d : g_mix_list) {
    d->in_mix_list = false;
    d->playing = false;
  }
  g_mix_list.clear();
}

void SetHeadlessAudioAvailable(bool available) { g_headless.available = available; }
void SetHeadlessAudioRate(uint32_t rate) {
  g_headless.rate = std::clamp<uint32_t>(rate, kFrequencyMin, kFrequencyMax);
}

std::vector<int16_t> TakeHeadlessAudioOutput() {
  std::vector<int16_t> out;
  out.swap(g_headless.output);
  return out;
}

void AdvanceHeadlessAudio(uint32_t ms) {
  if (!g_device_open || !IsHeadless()) return;
  int32_t elapsed = static_cast<int32_t>(ms - g_headless.base_ms);
  if (elapsed < 0) {  // the clock was set back: start counting from here
    g_headless.base_ms = ms;
    g_headless.frames_done = 0;
    return;
  }
  const uint32_t rate = g_device_rate;
  uint64_t target = static_cast<uint64_t>(elapsed) * rate / 1000;
  const uint32_t kChunk = std::max<uint32_t>(1, rate / 100);  // 10 ms: notifications land within it
  std::vector<int16_t>& chunk = g_headless.chunk;
  if (chunk.size() < static_cast<size_t>(kChunk) * 2) chunk.resize(static_cast<size_t>(kChunk) * 2);
  while (g_headless.frames_done < target) {
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kChunk, target - g_headless.frames_done));
    std::vector<AudioEventRef> fired;
    {
      std::lock_guard lock(g_mix_mutex);
      MixLocked(chunk.data(), n, rate, fired);
    }
    g_headless.frames_done += n;
    auto& out = g_headless.output;
    // Room for the whole minute at once: a vector that grows by doubling copies megabytes in
    // the middle of a frame (only the pages written are ever touched).
    if (out.capacity() < kHeadlessOutputLimit) out.reserve(kHeadlessOutputLimit);
    if (out.size() + n * 2 > kHeadlessOutputLimit) out.clear();
    out.insert(out.end(), chunk.begin(), chunk.begin() + n * 2);
    if (!fired.empty()) {
      FireAll(fired);
      WaitUntilEventsHandled(fired);
    }
  }
}

void ResetHeadlessAudio() {
  ResetCdAudio();
  if (IsHeadless()) CloseAudioDevice();
  g_headless = Headless{};
}

}  // namespace platform
