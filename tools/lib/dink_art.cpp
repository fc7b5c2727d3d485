/*
 * Turns packs of 8-bit bitmaps into DinkFrame values and maps their pixels onto other palettes.
 * ReadDinkPack loads a pack, ParseDinkPack cuts it up by its offset table and DecodeStandardBmp8
 * decodes each piece; foot points from Dink.ini are then attached through the key that
 * DinkSequenceName builds. The palette functions reserve index 0 as the transparent key, so the
 * search for a nearest colour starts at index 1 when the palette has more than one entry.
 */
#include "tools/lib/dink_art.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/byte_reader.h"

namespace {

// A table entry is a 4-byte little-endian offset followed by a 13-byte name padded with zeros.
constexpr size_t kEntryBytes = 17;
constexpr size_t kNameBytes = 13;

// "DS-W1-01.BMP", "C03W9-10.BMP": the digit before the dash is the direction, the digits after
// it the frame number.
void ReadFrameName(DinkFrame* frame) {
  // "C03W9-10.BMP" gives direction 9, action 'W' and number 10. The last dash counts, since
  // "DS-W1-01.BMP" has an earlier one. Without a digit before the dash, direction and action keep
  // their defaults but the number is still read.
  const std::string& n = frame->name;
  const size_t dash = n.rfind('-');
  if (dash == std::string::npos || dash == 0) return;
  if (std::isdigit(static_cast<unsigned char>(n[dash - 1]))) {
    frame->direction = n[dash - 1] - '0';
    if (dash >= 2) frame->action = static_cast<char>(std::toupper(static_cast<unsigned char>(n[dash - 2])));
  }
  int32_t number = 0;
  for (size_t k = dash + 1; k < n.size() && std::isdigit(static_cast<unsigned char>(n[k])); ++k)
    number = number * 10 + (n[k] - '0');
  frame->number = number;
}

bool IsWhite(const BmpRgb& c) { return c.r == 255 && c.g == 255 && c.b == 255; }

}  // namespace

// White becomes the key 0. Another colour keeps its index if the target palette has the same
// colour there, which avoids moving to a duplicate entry; otherwise the nearest is taken. Index 0
// is excluded from both, so a black at 0 moves to the nearest entry from 1 up and stays visible.
std::vector<uint8_t> KeyedIndices(const DinkFrame& frame, std::span<const BmpRgb> palette) {
  std::array<uint8_t, 256> map{};
  const std::span<const BmpRgb> choices = palette.size() > 1 ? palette.subspan(1) : palette;
  for (size_t k = 0; k < 256; ++k) {
    const BmpRgb& c = frame.palette[k];
    const bool same = k < palette.size() && palette[k].r == c.r && palette[k].g == c.g &&
                      palette[k].b == c.b;
    if (IsWhite(c)) map[k] = 0;
    else if (same && k != 0) map[k] = static_cast<uint8_t>(k);
    else map[k] = static_cast<uint8_t>(NearestPaletteIndex(choices, c) + (palette.size() > 1 ? 1 : 0));
  }
  std::vector<uint8_t> out(frame.pixels.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = map[frame.pixels[i]];
  return out;
}

// Scans upward and returns the row just below the lowest pixel that is not white: ink ending at
// row 47 gives 48. An all-white frame gives its height.
int32_t DinkFeetRow(const DinkFrame& f) {
  for (int32_t y = f.height - 1; y >= 0; --y)
    for (int32_t x = 0; x < f.width; ++x)
      if (!IsWhite(f.palette[f.pixels[static_cast<size_t>(y * f.width + x)]])) return y + 1;
  return f.height;
}

// A negative foot coordinate counts as unset, and each axis falls back separately.
int32_t DinkHotX(const DinkFrame& f) { return f.foot_x >= 0 ? f.foot_x : f.width / 2; }
int32_t DinkHotY(const DinkFrame& f) { return f.foot_y >= 0 ? f.foot_y : DinkFeetRow(f); }

// Maps a lowercased sequence name to its foot point. When a name occurs on several lines, the last
// valid one wins.
std::map<std::string, std::pair<int32_t, int32_t>> ParseDinkFootPoints(std::string_view ini) {
  std::map<std::string, std::pair<int32_t, int32_t>> out;
  size_t at = 0;
  while (at < ini.size()) {
    size_t end = ini.find('\n', at);
    if (end == std::string_view::npos) end = ini.size();
    std::istringstream line{std::string(ini.substr(at, end - at))};
    at = end + 1;
    std::string command, name;
    if (!(line >> command >> name)) continue;
    for (char& c : command) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (command != "load_sequence" && command != "load_sequence_now") continue;
    // The sequence number, its speed, then the foot point; lines with fewer numbers give none.
    std::array<int32_t, 4> n{};
    size_t got = 0;
    std::string word;
    while (got < n.size() && line >> word) {
      char* stop = nullptr;
      const long v = std::strtol(word.c_str(), &stop, 10);
      // The whole word must be a number in range. A word such as "BLACK" stops the reading, and
      // the line is dropped unless four numbers were already found.
      if (stop == word.c_str() || *stop != '\0' || v < INT32_MIN || v > INT32_MAX) break;
      n[got++] = static_cast<int32_t>(v);
    }
    if (got < n.size() || n[2] < 0 || n[3] < 0) continue;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out[name] = {n[2], n[3]};
  }
  return out;
}

// Builds the key used in the ini's lines: folder "graphics/dink/walk" with "DS-W1-01.BMP" gives
// "graphics\dink\walk\ds-w1-". The frame digits go because one line covers the whole sequence.
std::string DinkSequenceName(const std::filesystem::path& folder, const std::string& frame_name) {
  std::string name;
  for (const std::filesystem::path& part : folder) name += part.string() + "\\";
  std::string base = frame_name.substr(0, frame_name.rfind('.'));
  while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) base.pop_back();
  name += base;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::optional<DinkFrame> DecodeStandardBmp8(std::span<const uint8_t> bmp) {
  ByteReader r(bmp);
  if (r.U8At(0) != 'B' || r.U8At(1) != 'M') return std::nullopt;
  const uint32_t data_offset = r.U32At(10);
  const int32_t width = r.I32At(18);
  const int32_t height = r.I32At(22);
  const uint16_t bits = r.U16At(28);
  uint32_t colours = r.U32At(46);
  if (!r.Ok() || bits != 8 || width <= 0 || width > 4096 || height == 0 || height < -4096 ||
      height > 4096)
    return std::nullopt;
  // Zero means the full 256 colours in a BMP header; the cap also keeps the loop inside the
  // palette array.
  if (colours == 0 || colours > 256) colours = 256;
  DinkFrame frame;
  const uint32_t header = r.U32At(14);
  for (uint32_t k = 0; k < colours; ++k) {
    // The palette follows the info header, whose size varies, and its entries are stored blue,
    // green, red.
    const size_t at = 14 + header + 4 * k;
    frame.palette[k] = BmpRgb{r.U8At(at + 2), r.U8At(at + 1), r.U8At(at)};
  }
  const int32_t rows = height < 0 ? -height : height;
  // Stored rows are padded to a multiple of four bytes: a width of 30 takes 32.
  const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
  frame.width = width;
  frame.height = rows;
  frame.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
  for (int32_t y = 0; y < rows; ++y) {
    // A positive height means the bottom row is stored first, so with 3 rows y = 0 reads stored
    // row 2. The output is top row first either way.
    const int32_t stored = height < 0 ? y : rows - 1 - y;
    const auto row = ByteReader(bmp, data_offset + stored * stride).Bytes(static_cast<size_t>(width));
    if (row.size() != static_cast<size_t>(width)) return std::nullopt;
    std::copy(row.begin(), row.end(), frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  if (!r.Ok()) return std::nullopt;
  return frame;
}

std::optional<std::vector<DinkFrame>> ReadDinkPack(const std::filesystem::path& dir_ff) {
  std::ifstream in(dir_ff, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<uint8_t> pack((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  auto frames = ParseDinkPack(pack);
  if (!frames) return frames;
  const std::filesystem::path data = DinkDataDir();
  const std::filesystem::path folder = dir_ff.parent_path().lexically_relative(data);
  // A pack outside the data folder has no key in the ini. That, like a missing ini, is no failure:
  // the frames return without foot points.
  if (folder.empty() || *folder.begin() == "..") return frames;
  std::ifstream ini_file(data / "Dink.ini", std::ios::binary);
  if (!ini_file) return frames;
  const std::string ini((std::istreambuf_iterator<char>(ini_file)), std::istreambuf_iterator<char>());
  const auto feet = ParseDinkFootPoints(ini);
  for (DinkFrame& f : *frames) {
    const auto it = feet.find(DinkSequenceName(folder, f.name));
    if (it == feet.end()) continue;
    f.foot_x = it->second.first;
    f.foot_y = it->second.second;
  }
  return frames;
}

std::vector<uint8_t> BuildDinkPack(
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& frames) {
  std::vector<uint8_t> out;
  const auto put32 = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  // One closing entry with an empty name marks the end of the last frame. Two frames of 100 and 50
  // bytes give count 3 and offsets 55, 155 and 205.
  const uint32_t count = static_cast<uint32_t>(frames.size() + 1);
  put32(count);
  uint32_t at = 4 + count * static_cast<uint32_t>(kEntryBytes);
  for (size_t i = 0; i <= frames.size(); ++i) {
    put32(at);
    std::string name = i < frames.size() ? frames[i].first : "";
    // Pads a short name with zeros and cuts a longer one to 13 bytes.
    name.resize(kNameBytes, '\0');
    out.insert(out.end(), name.begin(), name.end());
    if (i < frames.size()) at += static_cast<uint32_t>(frames[i].second.size());
  }
  for (const auto& f : frames) out.insert(out.end(), f.second.begin(), f.second.end());
  return out;
}

std::optional<std::vector<DinkFrame>> ParseDinkPack(std::span<const uint8_t> pack) {
  ByteReader r(pack);
  const uint32_t count = r.U32();
  if (!r.Ok() || count == 0 || count > 4096) return std::nullopt;
  std::vector<DinkFrame> frames;
  // The last entry only closes the table, so count - 1 frames are read, each ending where the next
  // entry begins. An unreadable table refuses the pack, while a bad range or bitmap drops just
  // that frame, so positions in the result can differ from those in the table.
  for (uint32_t i = 0; i + 1 < count; ++i) {
    const size_t at = 4 + i * kEntryBytes;
    const uint32_t begin = r.U32At(at);
    const uint32_t end = r.U32At(at + kEntryBytes);
    const auto name_bytes = ByteReader(pack, at + 4).Bytes(kNameBytes);
    if (!r.Ok() || name_bytes.size() != kNameBytes) return std::nullopt;
    if (end < begin || end > pack.size()) continue;
    auto frame = DecodeStandardBmp8(pack.subspan(begin, end - begin));
    if (!frame) continue;
    frame->name.assign(name_bytes.begin(), name_bytes.end());
    // A name that fills all 13 bytes has no terminating zero and is kept whole.
    frame->name.resize(frame->name.find('\0') == std::string::npos ? frame->name.size()
                                                                    : frame->name.find('\0'));
    ReadFrameName(&*frame);
    frames.push_back(std::move(*frame));
  }
  return frames;
}

std::optional<DinkFrame> ReadDinkBmp(const std::filesystem::path& bmp) {
  std::ifstream in(bmp, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  auto frame = DecodeStandardBmp8(bytes);
  // Only the name is set here; direction, action and number are not parsed from it.
  if (frame) frame->name = bmp.filename().string();
  return frame;
}

std::filesystem::path DinkDataDir() {
  // An unset or empty variable selects the installed package's folder.
  if (const char* dir = std::getenv("VOSTRIM_ART_DIR"); dir && *dir) return dir;
  return "/usr/share/games/dink/dink";
}

std::string DinkMissingMessage(const std::filesystem::path& path) {
  return "cannot read " + path.string() + " (install freedink-data: bash scripts/deps.sh)";
}

// Compares squared RGB distance; on a tie the lowest index wins, and an empty span gives 0. The
// index is relative to the span, so callers passing subspan(1) add one.
uint8_t NearestPaletteIndex(std::span<const BmpRgb> to, const BmpRgb& c) {
  uint8_t best = 0;
  int32_t best_distance = INT32_MAX;
  for (size_t k = 0; k < to.size() && k < 256; ++k) {
    const int32_t dr = to[k].r - c.r, dg = to[k].g - c.g, db = to[k].b - c.b;
    const int32_t d = dr * dr + dg * dg + db * db;
    if (d < best_distance) {
      best_distance = d;
      best = static_cast<uint8_t>(k);
    }
  }
  return best;
}

std::vector<uint8_t> ReindexToPalette(std::span<const uint8_t> pixels,
                                      std::span<const BmpRgb> from, std::span<const BmpRgb> to) {
  // Entry 0 of `to` is the key, so no other colour may land on it.
  const bool keyed = to.size() > 1;
  const std::span<const BmpRgb> choices = keyed ? to.subspan(1) : to;
  std::array<uint8_t, 256> map{};
  // Starts at 1 so that source index 0 stays the key. Indices beyond the end of `from` also become
  // 0. Unlike in KeyedIndices, white is treated as an ordinary colour.
  for (size_t k = 1; k < 256 && k < from.size(); ++k)
    map[k] = static_cast<uint8_t>(NearestPaletteIndex(choices, from[k]) + (keyed ? 1 : 0));
  std::vector<uint8_t> out(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) out[i] = map[pixels[i]];
  return out;
}
