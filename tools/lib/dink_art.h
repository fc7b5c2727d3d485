// Reads the sprite frames of the art package the demo is drawn with (freedink-data): a "dir.ff"
// pack is a u32 count n and n entries {u32 offset, 13-byte NUL-padded name}; the last entry has
// an empty name and the pack's size as its offset, so frame i spans offset i to offset i + 1.
// Each frame is an ordinary 8-bit BMP (rows padded to 4 bytes, bottom row first).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/lib/bmp_writer.h"

struct DinkFrame {
  std::string name;          // as the pack names it, e.g. "DS-W1-01.BMP"
  int32_t direction = 0;     // number-pad direction 1-9 from the name, 0 when it has none
  int32_t number = 0;        // frame number from the name
  char action = 0;           // the letter before the direction: 'W' walk, 'A' attack, 'X' death
  int32_t width = 0, height = 0;
  // The point of the frame the figure stands on, as the package's "Dink.ini" gives it for the
  // frame's sequence (its first two numbers after the sequence number and speed); -1 when the
  // package gives none.
  int32_t foot_x = -1, foot_y = -1;
  std::vector<uint8_t> pixels;         // width x height indices, top row first, no padding
  std::array<BmpRgb, 256> palette{};
};

// The frame's pixels as indices of `palette`: the package's transparent white becomes index 0,
// the game's key, and every other colour its nearest entry past 0.
std::vector<uint8_t> KeyedIndices(const DinkFrame& frame, std::span<const BmpRgb> palette);
// The row of the frame's lowest opaque (not white) pixel, plus one: the bottom of the figure
// with the shadow the package draws under it.
int32_t DinkFeetRow(const DinkFrame& frame);
// The point a cut-out of the frame is placed by: its foot point, or, for a frame the package
// gives none, the middle of its bottom opaque row.
int32_t DinkHotX(const DinkFrame& frame);
int32_t DinkHotY(const DinkFrame& frame);

// The foot points of "Dink.ini" (its text): by sequence name as the file writes it, lower
// case with backslashes ("graphics\dink\walk\ds-w1-"), from every load_sequence and
// load_sequence_now line that gives one.
std::map<std::string, std::pair<int32_t, int32_t>> ParseDinkFootPoints(std::string_view ini);
// The sequence name of a frame of the pack in `folder` (relative to the package's data
// folder, e.g. "graphics/Dink/walk"): "graphics\dink\walk\" and the frame's name without
// its number and extension ("DS-W1-01.BMP" gives "ds-w1-").
std::string DinkSequenceName(const std::filesystem::path& folder, const std::string& frame_name);

// The frames of one pack in pack order; nothing for a file that is not a readable pack. Frames
// that are not 8-bit BMPs are left out. A pack inside the package's data folder (DinkDataDir)
// gets its frames' foot points from the folder's "Dink.ini".
std::optional<std::vector<DinkFrame>> ReadDinkPack(const std::filesystem::path& dir_ff);
// The same from the pack's bytes.
std::optional<std::vector<DinkFrame>> ParseDinkPack(std::span<const uint8_t> pack);
// A pack of the given BMPs and names (for tests and fuzz seeds): the count, the entries and
// the closing entry, then the pictures one after another.
std::vector<uint8_t> BuildDinkPack(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& frames);
// One standard 8-bit BMP; nothing when it is not one or its rows lie outside it.
std::optional<DinkFrame> DecodeStandardBmp8(std::span<const uint8_t> bmp);
// A loose 8-bit BMP of the package (a tile sheet, a splash picture); nothing when unreadable.
std::optional<DinkFrame> ReadDinkBmp(const std::filesystem::path& bmp);

// The package's data folder: /usr/share/games/dink/dink, or VOSTRIM_ART_DIR when that is set
// (so a build can be pointed elsewhere, or at nothing to see the message below).
std::filesystem::path DinkDataDir();
// "cannot read PATH (install freedink-data: bash scripts/deps.sh)"
std::string DinkMissingMessage(const std::filesystem::path& path);

// The palette entry of `to` nearest to colour c (squared distance, the first of equals).
uint8_t NearestPaletteIndex(std::span<const BmpRgb> to, const BmpRgb& c);
// Indices into `from` re-mapped to the nearest entries of `to`; index 0 stays 0 (the key).
std::vector<uint8_t> ReindexToPalette(std::span<const uint8_t> pixels,
                                      std::span<const BmpRgb> from, std::span<const BmpRgb> to);
