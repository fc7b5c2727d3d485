/*
 * Builds the track list from the headers of the WAV files in the CDAUDIO folder. ScanCdTracks
 * lists the folder once and passes each number found there to ScanTrack, which walks the file's
 * chunks until it has the format and the place of the samples. A track's index is its number minus
 * one, so numbers without a usable file keep a default entry.
 */
#include "engine/cd_tracks.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "core/byte_reader.h"
#include "platform/files.h"

namespace {

constexpr uint32_t kRiff = 0x46464952u;  // "RIFF"
constexpr uint32_t kWave = 0x45564157u;  // "WAVE"
constexpr uint32_t kFmt = 0x20746D66u;   // "fmt "
constexpr uint32_t kData = 0x61746164u;  // "data"

std::string TrackName(uint32_t n) {
  char name[32];
  std::snprintf(name, sizeof name, "CDAUDIO\\TRACK%02u.wav", n);
  return name;
}

std::optional<platform::CdTrack> ScanTrack(uint32_t n) {
  auto path = platform::ResolveDataPath(TrackName(n));
  if (!path) return std::nullopt;
  platform::FileHandle f = platform::OpenFileForRead(*path);
  if (!f) return std::nullopt;
  uint8_t head[12];
  if (std::fread(head, 1, 12, f.get()) != 12) return std::nullopt;
  ByteReader riff(head);
  if (riff.U32At(0) != kRiff || riff.U32At(8) != kWave) return std::nullopt;
  platform::CdTrack t;
  t.path = *path;
  bool have_format = false;
  uint64_t at = 12;
  uint8_t ck[8];
  // Bounds the walk through a file made of very many tiny chunks; an empty chunk advances only 8
  // bytes.
  for (int guard = 0; guard < 4096; ++guard) {
    if (std::fseek(f.get(), static_cast<long>(at), SEEK_SET) != 0) break;
    if (std::fread(ck, 1, 8, f.get()) != 8) break;
    ByteReader chunk(ck);
    uint32_t id = chunk.U32(), size = chunk.U32();
    // Only the first 16 bytes of a longer format record are read; the next seek goes by the
    // chunk's size, not by the read position.
    if (id == kFmt && size >= 16) {
      uint8_t rec[16];
      if (std::fread(rec, 1, 16, f.get()) != 16) break;
      ByteReader fmt(rec);
      if (fmt.U16() != 1) return std::nullopt;  // PCM only
      t.format.channels = fmt.U16();
      t.format.samples_per_second = fmt.U32();
      fmt.Skip(4);  // bytes per second
      t.format.block_align = fmt.U16();
      t.format.bits_per_sample = fmt.U16();
      have_format = true;
    } else if (id == kData) {
      // The format has to come before the samples, since it is needed to judge them and to cut
      // them to whole blocks.
      if (!have_format || !platform::IsPlayableFormat(t.format)) return std::nullopt;
      if (std::fseek(f.get(), 0, SEEK_END) != 0) return std::nullopt;
      long end = std::ftell(f.get());
      uint64_t left = end > 0 ? static_cast<uint64_t>(end) - (at + 8) : 0;
      t.data_offset = at + 8;
      // A declared size of 1000 with 602 bytes left in the file gives 602, and the next line cuts
      // that to 600 for blocks of 4 bytes.
      t.data_bytes = static_cast<uint32_t>(std::min<uint64_t>(size, left));
      t.data_bytes -= t.data_bytes % t.format.block_align;
      t.present = true;
      return t;
    }
    // Chunks are padded to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
    at += 8 + static_cast<uint64_t>(size) + (size & 1);
  }
  return std::nullopt;
}

}  // namespace

std::vector<platform::CdTrack> ScanCdTracks() {
  std::vector<platform::CdTrack> tracks;
  size_t count = 0;
  // Only the names the folder holds are looked for (ninety-nine lookups of missing files
  // would take a millisecond at start-up).
  const std::vector<std::string> present = platform::ListDataFolder("CDAUDIO");
  const auto listed = [&](uint32_t n) {
    char name[16];
    std::snprintf(name, sizeof name, "track%02u.wav", n);
    return std::any_of(present.begin(), present.end(),
                       [&](const std::string& p) { return platform::SameNameNoCase(p, name); });
  };
  for (uint32_t n = 1; n <= platform::kCdMaxTracks; ++n) {
    auto t = listed(n) ? ScanTrack(n) : std::nullopt;
    tracks.push_back(t ? *t : platform::CdTrack{});
    if (t) count = n;
  }
  // Drops the entries after the last playable number. With only tracks 2 and 5 playable, five
  // entries remain, and 1, 3 and 4 are defaults.
  tracks.resize(count);
  return tracks;
}
