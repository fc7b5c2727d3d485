/*
 * Turns an MSAF animation file into an animation slot, its pictures and a run of cells in the
 * shared GraphicTable, and works out how long an animation lasts. A load tries the data_ud
 * override first and then the archive member. Both paths end in LoadAnimeImage, which has
 * CheckLayout verify the file before the slot is freed or a table is written, so the copying loops
 * use its counts, offsets and picture indexes without testing them again. Cells hold raw pointers
 * into the slot's pictures, so those pictures must stay in place while the cells are in use.
 */
#include "engine/sprite_anime_file.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "engine/bmp_picture.h"
#include "engine/pac_archive.h"
#include "engine/sprite_tables.h"
#include "platform/files.h"
#include "platform/message_box.h"

namespace {

// Where animation files and their pictures come from: archive members read whole, pictures as
// 8-bit BMP members.
bool ReadAnimeMember(const char* archive, const char* member, std::vector<uint8_t>* out) {
  if (!archive || !member) return false;
  return ReadPacMember(archive, member, out) != 0;
}

bool LoadAnimePicture(const char* archive, const char* name, ImageBuf* picture) {
  // A null archive counts as a failed load, so the caller reports the picture as missing.
  if (!archive) return false;
  return LoadPacImage(archive, name, picture) != 0;
}

// The file as checked: every section lies inside the file and every index is in range.
struct MsafLayout {
  uint32_t pictures = 0, patterns = 0, animes = 0;
  uint64_t cells = 0, commands = 0;
  // Byte offsets from the start of the file; the sections lie in this order, with no gaps.
  size_t names_at = 0, cells_per_pattern_at = 0, commands_per_anime_at = 0, cells_at = 0,
         commands_at = 0;
};

bool HasMagic(std::span<const uint8_t> f) {
  return f.size() >= 5 && std::memcmp(f.data(), "MSAF", 5) == 0;
}

bool CheckLayout(std::span<const uint8_t> f, int32_t first_cell, int32_t cell_end,
                 MsafLayout* out) {
  if (f.size() < static_cast<size_t>(kMsafHeaderSize) || !HasMagic(f)) return false;
  const uint8_t* d = f.data();
  ByteReader r(f);
  MsafLayout L;
  L.pictures = r.U32At(8);
  L.patterns = r.U32At(12);
  L.animes = r.U32At(16);
  if (L.pictures > static_cast<uint32_t>(kAnimePictureCount)) return false;
  // Offsets are summed in 64 bits so that a huge header count fails the size test instead of
  // wrapping. With 2 pictures, 3 patterns and 1 animation, the names start at 20, the cell counts
  // at 46, the command counts at 52 and the cells at 54.
  uint64_t at = kMsafHeaderSize;
  L.names_at = at;
  at += uint64_t{kMsafNameSize} * L.pictures;
  L.cells_per_pattern_at = at;
  at += 2ull * L.patterns;
  L.commands_per_anime_at = at;
  at += 2ull * L.animes;
  // Both count tables must lie inside the file before the loops below read them.
  if (at > f.size()) return false;
  for (uint32_t b = 0; b < L.pictures; ++b) {
    const uint8_t* name = d + L.names_at + kMsafNameSize * b;
    // The name needs its terminating zero within its 13 bytes.
    if (!std::memchr(name, 0, kMsafNameSize)) return false;
  }
  for (uint32_t p = 0; p < L.patterns; ++p) {
    uint16_t n = r.U16At(L.cells_per_pattern_at + 2 * p);
    if (n > kMsafMaxCellsPerPattern) return false;
    L.cells += n;
  }
  for (uint32_t a = 0; a < L.animes; ++a) L.commands += r.U16At(L.commands_per_anime_at + 2 * a);
  L.cells_at = at;
  at += L.cells * kMsafCellSize;
  L.commands_at = at;
  at += L.commands * kMsafCommandSize;
  if (at > f.size()) return false;
  // The cells must end by the smaller of cell_end and kUserGraphicFirst. With an end of 120 and
  // first_cell 100, 20 cells fit and 21 are refused.
  const int32_t end = std::min(cell_end, kUserGraphicFirst);
  if (first_cell < 0 || first_cell + L.cells > static_cast<uint64_t>(std::max(end, 0)))
    return false;
  for (uint64_t c = 0; c < L.cells; ++c)
    if (r.U16At(L.cells_at + kMsafCellSize * c) >= L.pictures) return false;
  for (uint64_t k = 0; k < L.commands; ++k) {
    const size_t c = L.commands_at + kMsafCommandSize * k;
    // For a show command the third 16-bit field is the pattern index; other ops may hold anything
    // there.
    if (r.U16At(c) == kAnimeOpShow && r.U16At(c + 4) >= L.patterns) return false;
  }
  *out = L;
  return true;
}

void ReportMissingPicture(const char* name) {
  std::string text = std::string("エラー(") + name + ")\n";
  platform::ShowMessageBox("エラー", text, platform::TextEncoding::Utf8);
}

}  // namespace

int32_t LoadAnimeImage(std::span<const uint8_t> f, const char* archive, int32_t slot,
                       int32_t first_cell, int32_t load_pictures, int32_t cell_end) {
  if (slot < 0 || slot >= kAnimeSlotCount) return 0;
  MsafLayout L;
  if (!CheckLayout(f, first_cell, cell_end, &L)) return 0;
  // A slot takes a new file only when free; one still holding a file lets it go first, so no
  // cell is left pointing at pictures that the new load replaces.
  SPR_FreeAnime(slot, 0);
  const uint8_t* d = f.data();
  ByteReader r(f);
  AnimeSlot& a = Anime[slot];
  a.FirstCell = static_cast<uint32_t>(first_cell);
  a.AnimeCount = L.animes;
  a.CellsPerPattern.assign(L.patterns, 0);
  a.PatternStart.assign(L.patterns, 0);
  a.CommandsPerAnime.assign(L.animes, 0);
  for (uint32_t p = 0; p < L.patterns; ++p)
    a.CellsPerPattern[p] = r.U16At(L.cells_per_pattern_at + 2 * p);
  for (uint32_t n = 0; n < L.animes; ++n)
    a.CommandsPerAnime[n] = r.U16At(L.commands_per_anime_at + 2 * n);

  for (uint32_t b = 0; b < L.pictures; ++b) {
    // The extra zeroed byte keeps the copied name terminated.
    char name[kMsafNameSize + 1] = {};
    std::memcpy(name, d + L.names_at + kMsafNameSize * b, kMsafNameSize);
    // A picture that fails to load is reported, but the load goes on with the rest.
    if (load_pictures && !LoadAnimePicture(archive, name, &a.Pictures[b]))
      ReportMissingPicture(name);
  }

  // Cells are stored back to back in pattern order, so a running count gives each pattern's start
  // relative to FirstCell: patterns of 3, 2 and 4 cells start at 0, 3 and 5, and filled ends at 9.
  uint32_t filled = 0;
  r.Seek(L.cells_at);
  for (uint32_t p = 0; p < L.patterns; ++p) {
    a.PatternStart[p] = static_cast<uint16_t>(filled);
    for (uint16_t k = 0; k < a.CellsPerPattern[p]; ++k, ++filled) {
      // Taking the whole 22-byte record moves r to the next cell, even though only 21 bytes are
      // consumed below.
      ByteReader cell(r.Bytes(kMsafCellSize));
      const ImageBuf& picture = a.Pictures[cell.U16()];
      GraphicCell& g = GraphicTable[first_cell + filled];
      g.HotX = cell.I16();
      g.HotY = cell.I16();
      g.Width = cell.I16();
      g.Height = cell.I16();
      g.SourceX = cell.I16();
      g.SourceY = cell.I16();
      g.Mode = cell.U16();
      cell.Skip(2);
      g.Red = cell.U8();
      g.Green = cell.U8();
      g.Blue = cell.U8();
      g.Pixels = picture.pixels.empty() ? nullptr : picture.pixels.data();
      g.Palette = picture.palette.size() == 256 ? picture.palette.data() : nullptr;
      // A cell never keeps pixels without a full 256-entry palette.
      if (!g.Palette) g.Pixels = nullptr;
      g.PictureWidth = picture.width;
      g.PictureHeight = picture.height;
    }
  }
  a.CellCount = filled;

  a.Commands.assign(L.animes, {});
  r.Seek(L.commands_at);
  for (uint32_t n = 0; n < L.animes; ++n) {
    auto& list = a.Commands[n];
    list.resize(a.CommandsPerAnime[n]);
    for (AnimeCommand& cmd : list) {
      ByteReader c(r.Bytes(kMsafCommandSize));
      // A braced list reads its members in order.
      cmd = AnimeCommand{c.U16(), c.U16(), c.U16(), c.I16(), c.I16(), c.U16()};
    }
  }
  return static_cast<int32_t>(filled);
}

int32_t SPR_LoadAnimeUserFile(const char* archive, const char* member, int32_t slot,
                              int32_t first_cell, int32_t load_pictures, int32_t cell_end) {
  // Only a plain member name is looked up, so the override can never reach outside "data_ud".
  if (!member || !platform::IsPlainFileName(member)) return 0;
  constexpr size_t kMaxAnimeFile = 16u << 20;
  auto bytes = platform::ReadDataFileBytes(std::string("data_ud\\") + member, kMaxAnimeFile);
  // A missing override and one without the magic both give 0, which sends SPR_LoadAnimeWithin on
  // to the archive.
  if (!bytes || !HasMagic(*bytes)) return 0;
  return LoadAnimeImage(*bytes, archive, slot, first_cell, load_pictures, cell_end);
}

int32_t SPR_LoadAnime(const char* archive, const char* member, int32_t slot, int32_t first_cell) {
  return SPR_LoadAnimeWithin(archive, member, slot, first_cell, kUserGraphicFirst);
}

int32_t SPR_LoadAnimeWithin(const char* archive, const char* member, int32_t slot,
                            int32_t first_cell, int32_t cell_end) {
  if (int32_t n = SPR_LoadAnimeUserFile(archive, member, slot, first_cell, 1, cell_end)) return n;
  std::vector<uint8_t> bytes;
  if (!ReadAnimeMember(archive, member, &bytes)) return 0;
  if (!HasMagic(bytes)) return 0;
  return LoadAnimeImage(bytes, archive, slot, first_cell, 1, cell_end);
}

// Each open loop has its own level on a small stack, and closing it adds its multiplied total to
// the level outside. Show 4, loop 3, show 2, show 5, loop end gives 4 + 3 * 7 = 25.
int32_t SPR_GetAnimeFrames(int32_t slot, int32_t anime) {
  int32_t n = 0;
  const AnimeCommand* c = AnimeCommandsOf(slot, anime, &n);
  if (!c) return 0;
  // Counted in one pass: a loop's body total is multiplied by its count (an endless loop
  // counts once). A loop end without a loop start is passed over; a loop left open at the end
  // counts once; a seventeenth nested loop, which would stop the animation, ends the count.
  struct Level {
    int64_t total;
    int64_t times;
  };
  // Level 0 collects what lies outside every loop, hence one entry more than the loop depth.
  Level stack[kAnimeLoopDepth + 1];
  int depth = 0;
  stack[0] = {0, 1};
  // Totals are held to the int32_t range after each step, so a capped total times a 16-bit loop
  // count still fits in 64 bits.
  constexpr int64_t kCap = INT32_MAX;
  for (int32_t step = 0; step < n; ++step) {
    const AnimeCommand& cmd = c[step];
    if (cmd.Op == kAnimeOpShow) {
      stack[depth].total = std::min(kCap, stack[depth].total + cmd.A);
    } else if (cmd.Op == kAnimeOpLoop) {
      if (depth == kAnimeLoopDepth) break;
      stack[++depth] = {0, cmd.A == 0 ? 1 : cmd.A};
    } else if (cmd.Op == kAnimeOpLoopEnd && depth > 0) {
      int64_t body = std::min(kCap, stack[depth].total * stack[depth].times);
      --depth;
      stack[depth].total = std::min(kCap, stack[depth].total + body);
    }
  }
  // Loops still open are folded outwards without their count: show 4, loop 3, show 2 and no loop
  // end gives 6.
  while (depth > 0) {
    int64_t body = stack[depth].total;
    --depth;
    stack[depth].total = std::min(kCap, stack[depth].total + body);
  }
  return static_cast<int32_t>(stack[0].total);
}

int32_t SPR_GetSpriteAnimeFrames(int32_t i) {
  // An index out of range or an unused instance has length 0.
  if (i < 0 || i >= kSprAnimeCount || !SprAnime[i].Used) return 0;
  return SPR_GetAnimeFrames(SprAnime[i].DataSlot, SprAnime[i].AnimeNo);
}
