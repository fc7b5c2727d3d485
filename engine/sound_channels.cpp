/*
 * Reads uncompressed WAV files and plays them on a fixed set of sound channels. A load opens the
 * file, checks its RIFF headers, finds the data chunk, reads it whole into memory and copies it
 * into a platform buffer, which the channel then holds until it is freed or loaded again. The
 * reader also works in steps: OpenWaveHandle first, then FindWaveData, then ReadWaveData as often
 * as needed. InitSound has to succeed before a channel can be loaded or played, because buffer
 * creation and channel lookup both refuse while SoundDeviceReady is false.
 */
#include "engine/sound_channels.h"

#include <cstring>
#include <string_view>

#include "core/byte_reader.h"
#include "core/state_registry.h"
#include "engine/music_stream.h"

std::array<platform::SoundBuffer, kSoundChannelCount> SoundChannels;
WindowHandle SoundWindow = nullptr;
bool SoundDeviceReady = false;
[[maybe_unused]] const bool kStateListed = ListGameState(SoundChannels);
[[maybe_unused]] const bool kProgramStateListed = ListProgramState(SoundDeviceReady, SoundWindow);

// ---------------------------------------------------------------------------------------------
// The WAV reader: RIFF chunks found by id through a small read buffer of the file's own.

struct WaveFileData {
  platform::FileHandle file;
  uint64_t file_size = 0;
  std::array<uint8_t, 16384> io{};
  uint64_t io_base = 0;  // file offset of io[0]
  // Bytes in io that came from the file; io_pos never passes it, and when the two are equal the
  // next read refills.
  uint32_t io_len = 0;
  uint32_t io_pos = 0;
};

// Defined after the struct, since delete needs the complete type to run its destructor and let go
// of the file handle.
void WaveFileCloser::operator()(WaveFileData* f) const { delete f; }

namespace {

constexpr uint32_t kRiff = FourCc('R', 'I', 'F', 'F');
constexpr uint32_t kWave = FourCc('W', 'A', 'V', 'E');
constexpr uint32_t kFmt = FourCc('f', 'm', 't', ' ');
constexpr uint32_t kData = FourCc('d', 'a', 't', 'a');

uint64_t Tell(const WaveFileData& f) { return f.io_base + f.io_pos; }

bool Seek(WaveFileData& f, uint64_t offset) {
  // A target inside the buffer, its end included, only moves io_pos, so short hops between chunk
  // headers cost no file access.
  if (offset >= f.io_base && offset <= f.io_base + f.io_len) {
    f.io_pos = static_cast<uint32_t>(offset - f.io_base);
    return true;
  }
  if (offset > f.file_size) return false;
  if (std::fseek(f.file.get(), static_cast<long>(offset), SEEK_SET) != 0) return false;
  f.io_base = offset;
  f.io_len = 0;
  f.io_pos = 0;
  return true;
}

// Refills the read buffer at the current offset; false when nothing more comes.
bool Advance(WaveFileData& f) {
  uint64_t at = Tell(f);
  // The stream normally stands where the buffer ended, so the seek is skipped when the buffer is
  // used up and the stream position agrees.
  if (f.io_pos != f.io_len || std::ftell(f.file.get()) != static_cast<long>(at)) {
    if (std::fseek(f.file.get(), static_cast<long>(at), SEEK_SET) != 0) return false;
  }
  f.io_base = at;
  f.io_pos = 0;
  f.io_len = static_cast<uint32_t>(std::fread(f.io.data(), 1, f.io.size(), f.file.get()));
  return f.io_len > 0;
}

bool ReadBytes(WaveFileData& f, uint8_t* dst, uint32_t count) {
  // Goes round once per buffer load, so count may exceed the 16384 bytes of io. On false, dst may
  // be partly filled and the position has moved.
  while (count > 0) {
    if (f.io_pos == f.io_len && !Advance(f)) return false;
    uint32_t n = std::min(count, f.io_len - f.io_pos);
    std::memcpy(dst, f.io.data() + f.io_pos, n);
    f.io_pos += n;
    dst += n;
    count -= n;
  }
  return true;
}

bool ReadChunkHeader(WaveFileData& f, RiffChunk* chunk) {
  uint8_t h[8];
  if (!ReadBytes(f, h, 8)) return false;
  ByteReader r(h);
  chunk->Id = r.U32();
  chunk->Size = r.U32();
  chunk->FormType = 0;
  // Offset of the first byte after the 8-byte header. It fits 32 bits because OpenWaveHandle
  // refuses larger files.
  chunk->DataOffset = static_cast<uint32_t>(Tell(f));
  return true;
}

// Finds the sub-chunk with the id from the current offset to the end of the parent; the file
// is left at its first data byte.
bool DescendTo(WaveFileData& f, uint32_t id, const RiffChunk& parent, RiffChunk* chunk) {
  uint64_t end = static_cast<uint64_t>(parent.DataOffset) + parent.Size;
  for (;;) {
    // A header must fit whole before the parent's end. Even a chunk of size 0 moves the search on
    // by its 8 header bytes, so the loop ends.
    if (Tell(f) + 8 > end) return false;
    if (!ReadChunkHeader(f, chunk)) return false;
    if (chunk->Id == id) return true;
    // Chunks are padded to an even size.
    uint64_t next = static_cast<uint64_t>(chunk->DataOffset) + chunk->Size + (chunk->Size & 1);
    if (!Seek(f, next)) return false;
  }
}

}  // namespace

int32_t OpenWaveHandle(platform::FileHandle handle, WaveFile* file, WaveFormatRecord* format,
                       RiffChunk* riff) {
  if (!handle || !file || !format || !riff) return 0;
  // The local f owns the file from here, so each failed check below lets go of it on return; *file
  // and *format are written only when all checks have passed.
  WaveFile f(new WaveFileData);
  f->file = std::move(handle);
  if (std::fseek(f->file.get(), 0, SEEK_END) != 0) return 0;
  long size = std::ftell(f->file.get());
  if (size < 0 || std::fseek(f->file.get(), 0, SEEK_SET) != 0) return 0;
  f->file_size = static_cast<uint64_t>(size);
  if (f->file_size > 0xFFFFFFFFu) return 0;

  if (!ReadChunkHeader(*f, riff) || riff->Id != kRiff || riff->Size < 4) return 0;
  uint8_t form[4];
  if (!ReadBytes(*f, form, 4)) return 0;
  riff->FormType = ByteReader(form).U32();
  if (riff->FormType != kWave) return 0;

  RiffChunk fmt;
  // Only the 16 common bytes are read; a longer chunk is accepted and its extra bytes are skipped,
  // hence ExtraSize 0.
  if (!DescendTo(*f, kFmt, *riff, &fmt) || fmt.Size < 16) return 0;
  uint8_t rec[16];
  if (!ReadBytes(*f, rec, 16)) return 0;
  ByteReader r(rec);
  WaveFormatRecord w{};
  w.FormatTag = r.U16();
  w.Channels = r.U16();
  w.SamplesPerSec = r.U32();
  w.AvgBytesPerSec = r.U32();
  w.BlockAlign = r.U16();
  w.BitsPerSample = r.U16();
  w.ExtraSize = 0;
  // Tag 1 is uncompressed PCM, the one form accepted here.
  if (w.FormatTag != 1) return 0;
  *format = w;
  // Leave the "fmt " chunk. Where that ends does not matter much: the data is searched
  // anew from the first sub-chunk.
  Seek(*f, static_cast<uint64_t>(fmt.DataOffset) + fmt.Size + (fmt.Size & 1));
  *file = std::move(f);
  return 1;
}

int32_t OpenWaveFile(const char* path, WaveFile* file, WaveFormatRecord* format, RiffChunk* riff) {
  if (!path) return 0;
  std::string_view name(path);
  platform::FileHandle handle;
  // Files found on a voice disc come as absolute paths; every other name is a data-folder name.
  if (!name.empty() && name.front() == '/')
    handle = platform::OpenFileForRead(std::filesystem::path(name));
  else
    handle = platform::OpenDataFile(name);
  return OpenWaveHandle(std::move(handle), file, format, riff);
}

int32_t FindWaveData(WaveFileData* file, RiffChunk* data, const RiffChunk* riff) {
  if (!file || !data || !riff) return 0;
  // Skips the 4-byte form type that opens the RIFF data: with DataOffset 8 the first sub-chunk is
  // at 12. A second call rewinds to the start of the sound in this way.
  if (!Seek(*file, static_cast<uint64_t>(riff->DataOffset) + 4)) return 0;
  if (!DescendTo(*file, kData, *riff, data)) return 0;
  // A declared size larger than what the file still holds is a damaged file: refuse it before
  // anybody allocates or streams that much.
  if (data->Size > file->file_size - data->DataOffset) return 0;
  return 1;
}

int32_t ReadWaveData(WaveFileData* file, uint8_t* destination, uint32_t count, RiffChunk* data,
                     uint32_t* read) {
  if (!file || !data || (!destination && count)) return 0;
  // data->Size is the running count of bytes left, so a request past the end is cut short; at the
  // end the call succeeds with 0 bytes read.
  count = std::min(count, data->Size);
  data->Size -= count;
  if (!ReadBytes(*file, destination, count)) return 0;
  if (read) *read = count;
  return 1;
}

std::unique_ptr<uint8_t[]> LoadWaveFromHandle(platform::FileHandle handle, uint32_t* size,
                                              WaveFormatRecord* format) {
  WaveFile file;
  RiffChunk riff, data;
  WaveFormatRecord fmt{};
  if (!OpenWaveHandle(std::move(handle), &file, &fmt, &riff)) return nullptr;
  if (!FindWaveData(file.get(), &data, &riff)) return nullptr;
  uint32_t bytes = data.Size;
  // At least one byte is allocated so that an empty data chunk still gives a non-null pointer, as
  // null means failure.
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bytes ? bytes : 1]());
  if (!buffer) return nullptr;
  uint32_t got = 0;
  if (!ReadWaveData(file.get(), buffer.get(), bytes, &data, &got) || got != bytes) return nullptr;
  if (size) *size = bytes;
  if (format) *format = fmt;
  return buffer;
}

std::unique_ptr<uint8_t[]> LoadWaveFile(const char* path, uint32_t* size, WaveFormatRecord* format) {
  if (!path) return nullptr;
  std::string_view name(path);
  platform::FileHandle handle =
      (!name.empty() && name.front() == '/') ? platform::OpenFileForRead(std::filesystem::path(name))
                                             : platform::OpenDataFile(name);
  return LoadWaveFromHandle(std::move(handle), size, format);
}

// ---------------------------------------------------------------------------------------------
// Buffers

platform::PcmFormat ToPcmFormat(const WaveFormatRecord& f) {
  platform::PcmFormat p;
  p.channels = f.Channels;
  p.samples_per_second = f.SamplesPerSec;
  p.bits_per_sample = f.BitsPerSample;
  p.block_align = f.BlockAlign;
  return p;
}

// An unreadable status counts as 0, so IsBufferPlaying then answers not playing.
uint32_t GetBufferStatus(const platform::SoundBuffer& buffer) {
  uint32_t status = 0;
  if (!buffer.GetStatus(&status)) return 0;
  return status;
}
int32_t IsBufferPlaying(const platform::SoundBuffer& buffer) {
  return (GetBufferStatus(buffer) & platform::kBufferStatusPlaying) ? 1 : 0;
}
int32_t SetBufferPosition(platform::SoundBuffer& buffer, uint32_t position) {
  return buffer.SetPosition(position) ? 1 : 0;
}
int32_t SetBufferPan(platform::SoundBuffer& buffer, int32_t pan) { return buffer.SetPan(pan) ? 1 : 0; }
int32_t SetBufferVolume(platform::SoundBuffer& buffer, int32_t volume) {
  return buffer.SetVolume(volume) ? 1 : 0;
}
int32_t PlayBuffer(platform::SoundBuffer& buffer, uint32_t loop) {
  return buffer.Play(loop != 0) ? 1 : 0;
}
int32_t StopBuffer(platform::SoundBuffer& buffer) { return buffer.Stop() ? 1 : 0; }
int32_t StopAndReleaseBuffer(platform::SoundBuffer& buffer) {
  if (!buffer) return 0;
  buffer.Stop();
  buffer.Release();
  return 1;
}

// Linear over 0-255: 255 gives 0, 128 gives -4980 and 0 gives -10000.
int32_t VolumeToAttenuation(int32_t volume) { return (255 - volume) * -10000 / 255; }

platform::SoundBuffer CreateSoundBufferFromData(const uint8_t* data, uint32_t size, uint32_t flags,
                                                const WaveFormatRecord* format) {
  if (!SoundDeviceReady || !format) return {};
  // Sound cards take a data chunk that ends inside a sample frame; the mixer wants whole
  // frames, so the buffer is rounded up and the broken frame's missing bytes are silence.
  uint64_t whole = size;
  // With BlockAlign 4, 10 bytes of data become a 12-byte buffer.
  if (format->BlockAlign > 1)
    whole = (whole + format->BlockAlign - 1) / format->BlockAlign * format->BlockAlign;
  if (whole > 0xFFFFFFFFu) return {};
  platform::SoundBuffer buffer =
      platform::CreateSoundBuffer(ToPcmFormat(*format), static_cast<uint32_t>(whole), flags);
  if (!buffer) return {};
  if (data) {
    platform::BufferLock lock;
    if (!buffer.Lock(0, 0, &lock)) return {};
    // The buffer may be larger than the data after the rounding, so each copy is limited by both,
    // and only the bytes left over go into the second area.
    uint32_t first = std::min(size, lock.first_bytes);
    std::memcpy(lock.first, data, first);
    if (lock.second && size > first)
      std::memcpy(lock.second, data + first, std::min(size - first, lock.second_bytes));
    buffer.Unlock(lock);
  }
  SetBufferPosition(buffer, 0);
  SetBufferPan(buffer, 0);
  return buffer;
}

platform::SoundBuffer CreateWaveBuffer(const char* path) {
  uint32_t size = 0;
  WaveFormatRecord format{};
  auto data = LoadWaveFile(path, &size, &format);
  if (!data) return {};
  platform::SoundBuffer buffer = CreateSoundBufferFromData(data.get(), size, kWaveBufferFlags, &format);
  if (buffer) SetBufferVolume(buffer, 0);
  return buffer;
}

// ---------------------------------------------------------------------------------------------
// Start and stop

int32_t InitSound(WindowHandle window) {
  // The device, the cooperative level and the primary buffer are one step here: the device.
  if (!platform::OpenAudioDevice()) {
    // A failed start also undoes an earlier one: stream, channels, ready flag and window all go.
    ShutdownSound();
    return 0;
  }
  SoundDeviceReady = true;
  for (auto& c : SoundChannels) c.Release();
  ResetMusicStreamRecord();
  SetMusicVolume(255);
  SoundWindow = window;
  return 1;
}

void ShutdownSound() {
  CloseStreamResources();
  for (int32_t i = 0; i < kSoundChannelCount; ++i) FreeSoundChannel(i);
  SoundDeviceReady = false;
  SoundWindow = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Channels

namespace {
// Null covers both a bad number and a closed device. A non-null result may still be an empty
// channel, so callers that need a sound test *c as well.
platform::SoundBuffer* Channel(int32_t channel) {
  if (!SoundDeviceReady || channel < 0 || channel >= kSoundChannelCount) return nullptr;
  return &SoundChannels[static_cast<size_t>(channel)];
}
}  // namespace

int32_t LoadSoundChannel(int32_t channel, const char* path) {
  platform::SoundBuffer* c = Channel(channel);
  if (!c) return 0;
  // The old sound goes first, so a failed load leaves the channel empty rather than on its former
  // sound.
  FreeSoundChannel(channel);
  *c = CreateWaveBuffer(path);
  return *c ? 1 : 0;
}

int32_t PlaySoundChannel(int32_t channel, uint32_t loop) {
  platform::SoundBuffer* c = Channel(channel);
  if (!c || !*c) return 0;
  // Restarts a sound that is still running; otherwise no position is set and it plays from where
  // the buffer stands.
  if (IsBufferPlaying(*c)) SetBufferPosition(*c, 0);
  return PlayBuffer(*c, loop);
}

int32_t StopSoundChannel(int32_t channel) {
  platform::SoundBuffer* c = Channel(channel);
  if (!c || !*c) return 0;
  return StopBuffer(*c);
}

void FreeSoundChannel(int32_t channel) {
  // Does not go through Channel(), which refuses while the device is closed; ShutdownSound must
  // work then too, as after a failed InitSound.
  if (channel < 0 || channel >= kSoundChannelCount) return;
  StopAndReleaseBuffer(SoundChannels[static_cast<size_t>(channel)]);
}

int32_t LoadAndPlaySoundChannel(int32_t channel, const char* path, uint32_t loop) {
  if (!LoadSoundChannel(channel, path)) return 0;
  return PlaySoundChannel(channel, loop);
}

int32_t SetSoundChannelVolume(int32_t channel, int32_t volume) {
  platform::SoundBuffer* c = Channel(channel);
  if (!c || !*c) return 0;
  // The volume goes to the buffer as it is, with no conversion from the 0-255 scale.
  return SetBufferVolume(*c, volume);
}

int32_t IsSoundChannelPlaying(int32_t channel) {
  platform::SoundBuffer* c = Channel(channel);
  if (!c || !*c) return 0;
  return IsBufferPlaying(*c);
}
