/*
 * Writes the dungeon table and the part maps its dungeons are put together from. A text source is
 * parsed line by line into entries, each field going through a name table that checks its range,
 * and the entries are then laid out as fixed-order little-endian rows behind a count.
 * Independently of that, part maps are drawn in blocks of 4x4 cells from a mask of open sides, and
 * a whole set is named and packed as members.
 */
#include "tools/lib/dungeon_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/game_text.h"
#include "tools/lib/le_bytes.h"

// The order of the appends is the file layout: the whole fixed-size name, then 48 bytes of fields.
// The literal zeros hold places in the row, so dropping one would shift every field after it.
std::vector<uint8_t> BuildDungeonRow(const DungeonEntry& e) {
  std::vector<uint8_t> out;
  out.reserve(kDungeonEntryBytes);
  out.insert(out.end(), e.name.begin(), e.name.end());
  auto i16 = [&](int16_t v) { AppendLe16(out, static_cast<uint16_t>(v)); };
  i16(e.chip_picture);
  i16(e.object_anime);
  i16(e.part_set);
  i16(0);
  out.push_back(e.variations);
  out.push_back(0);
  for (int16_t v : {e.event_floor, e.event_map, e.event_x, e.event_y, e.event_direction,
                    int16_t{0}, e.exit_map, e.exit_x, e.exit_y, e.exit_direction})
    i16(v);
  out.push_back(e.cycle_first);
  out.push_back(e.cycle0_length);
  out.push_back(0);
  out.push_back(e.cycle1_length);
  i16(0);
  AppendLe32(out, e.up_stairs_object);
  AppendLe32(out, e.down_stairs_object);
  out.push_back(e.bgm);
  out.push_back(e.caption_floor);
  out.push_back(e.direction_rule);
  out.push_back(e.fixed_map);
  return out;
}

// A negative count writes the real number of entries. Any other value is written as given,
// whatever the number of rows: count 5 with two entries gives a header of 5 and two rows.
std::vector<uint8_t> BuildDungeonFile(std::span<const DungeonEntry> entries, int64_t count) {
  std::vector<uint8_t> out;
  AppendLe32(out, static_cast<uint32_t>(count < 0 ? static_cast<int64_t>(entries.size()) : count));
  for (const DungeonEntry& e : entries) {
    const std::vector<uint8_t> row = BuildDungeonRow(e);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

void SetDungeonName(DungeonEntry* entry, const std::string& utf8) {
  const std::string& big5 = ToBig5(utf8).bytes();
  // Clearing first removes the rest of a longer earlier name, and copying at most size - 1 bytes
  // keeps a zero at the end.
  entry->name.fill(0);
  std::memcpy(entry->name.data(), big5.data(), std::min<size_t>(big5.size(), entry->name.size() - 1));
}

// Masks 1 to 15 become the hex digits 0 to e, which leaves f for the border map. Part set 3, mask
// 15, variation 1 gives "DUN_03e1.map", and the border of that set is "DUN_03f0.map".
std::string DungeonPartMapName(int32_t part_set, int32_t mask, int32_t variation) {
  char name[32];
  std::snprintf(name, sizeof name, "DUN_%02d%01x%01d.map", part_set, mask - 1, variation);
  return name;
}
std::string DungeonBorderMapName(int32_t part_set) {
  char name[32];
  std::snprintf(name, sizeof name, "DUN_%02df0.map", part_set);
  return name;
}

// Bits 1, 2, 4 and 8 of the mask open the sides at the last column, the first row, the first
// column and the last row. Mask 5 thus opens both side columns and leaves the first and last rows
// solid. Mask 0 fills the whole map with wall.
MapFileLayers BuildPartMap(uint16_t mask, const PartMapStyle& style) {
  constexpr int32_t kSize = 64;
  MapFileLayers m;
  m.width = m.height = kSize;
  const size_t cells = kSize * kSize;
  m.tiles.assign(cells, style.floor_tile);
  m.objects.assign(cells, 0);
  m.attrs.assign(cells, 0);
  m.flags.assign(cells, 0);
  // Paints one block of 4x4 cells, replacing tile, attribute and flag together. Block coordinates
  // must be 0 to 15, as nothing here checks them, and that holds for the style's pillars and
  // damage floors too.
  auto block = [&](int32_t bx, int32_t by, uint16_t tile, uint8_t attr, uint16_t flag) {
    for (int32_t y = 4 * by; y < 4 * by + 4; ++y)
      for (int32_t x = 4 * bx; x < 4 * bx + 4; ++x) {
        const size_t i = static_cast<size_t>(y * kSize + x);
        m.tiles[i] = tile;
        m.attrs[i] = attr;
        m.flags[i] = flag;
      }
  };
  // The four middle blocks of a side, cells 24 to 39, so openings of neighbouring parts line up.
  auto opening = [&](int32_t along) { return along >= 6 && along <= 9; };
  for (int32_t by = 0; by < 16; ++by)
    for (int32_t bx = 0; bx < 16; ++bx) {
      // Each edge test can only add wall, so a corner block stays wall even when both of its sides
      // are open.
      bool wall = mask == 0;
      if (bx == 15) wall = wall || !((mask & 1) && opening(by));
      if (by == 0) wall = wall || !((mask & 2) && opening(bx));
      if (bx == 0) wall = wall || !((mask & 4) && opening(by));
      if (by == 15) wall = wall || !((mask & 8) && opening(bx));
      if (wall) block(bx, by, style.wall_tile, kPartWallAttr, 0);
    }
  if (mask == 0) return m;
  // Later blocks overwrite earlier ones: a damage floor listed at a pillar's place replaces the
  // pillar, its attribute included.
  for (const auto& [bx, by] : style.pillars) block(bx, by, style.pillar_tile, kPartPillarAttr, 0);
  for (const auto& [bx, by] : style.damage_floors) block(bx, by, style.damage_tile, 0, 1024);
  return m;
}

// Gives 15 maps per variation and one border map, so two variations make 31 members. Variations of
// the same mask differ in name only, since all are drawn from one style.
std::vector<PacMemberSource> BuildPartMapSet(int32_t part_set, int32_t variations,
                                             const PartMapStyle& style) {
  std::vector<PacMemberSource> members;
  for (int32_t v = 0; v < variations; ++v)
    for (uint16_t mask = 1; mask <= 15; ++mask)
      members.push_back({DungeonPartMapName(part_set, mask, v), BuildMapFile(BuildPartMap(mask, style)), true});
  members.push_back({DungeonBorderMapName(part_set), BuildMapFile(BuildPartMap(0, style)), true});
  return members;
}

namespace {

// False means either an unknown field or a value out of range, and the entry is then unchanged.
// The comma expression stores the value only after the range test has passed, then yields true.
bool SetDungeonField(DungeonEntry* e, const std::string& field, long v) {
  struct I16Field {
    const char* name;
    int16_t DungeonEntry::*member;
  };
  static const I16Field kI16[] = {
      {"chip_picture", &DungeonEntry::chip_picture}, {"object_anime", &DungeonEntry::object_anime},
      {"part_set", &DungeonEntry::part_set},         {"event_floor", &DungeonEntry::event_floor},
      {"event_map", &DungeonEntry::event_map},       {"event_x", &DungeonEntry::event_x},
      {"event_y", &DungeonEntry::event_y},           {"event_direction", &DungeonEntry::event_direction},
      {"exit_map", &DungeonEntry::exit_map},         {"exit_x", &DungeonEntry::exit_x},
      {"exit_y", &DungeonEntry::exit_y},             {"exit_direction", &DungeonEntry::exit_direction},
  };
  struct U8Field {
    const char* name;
    uint8_t DungeonEntry::*member;
  };
  static const U8Field kU8[] = {
      {"variations", &DungeonEntry::variations},     {"cycle_first", &DungeonEntry::cycle_first},
      {"cycle0_length", &DungeonEntry::cycle0_length}, {"cycle1_length", &DungeonEntry::cycle1_length},
      {"bgm", &DungeonEntry::bgm},                   {"caption_floor", &DungeonEntry::caption_floor},
      {"direction_rule", &DungeonEntry::direction_rule}, {"fixed_map", &DungeonEntry::fixed_map},
  };
  for (const I16Field& f : kI16)
    if (field == f.name) return v >= -32768 && v <= 32767 && ((e->*f.member = static_cast<int16_t>(v)), true);
  for (const U8Field& f : kU8)
    if (field == f.name) return v >= 0 && v <= 255 && ((e->*f.member = static_cast<uint8_t>(v)), true);
  if (field == "up_stairs_object" || field == "down_stairs_object") {
    if (v < 0) return false;
    (field[0] == 'u' ? e->up_stairs_object : e->down_stairs_object) = static_cast<uint32_t>(v);
    return true;
  }
  return false;
}

}  // namespace

// Clears out first. On failure it stops at the first bad line, sets error with that line's number
// and leaves the entries read so far in out. An empty source succeeds with no entries.
bool ParseDungeonSource(const std::string& source, std::vector<DungeonEntry>* out, std::string* error) {
  out->clear();
  size_t at = 0;
  int line_no = 0;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(line_no) + ": " + why;
    return false;
  };
  // The <= lets a last line without a newline through: end is then the size, and at moves one past
  // it, which ends the loop.
  while (at <= source.size()) {
    const size_t end = std::min(source.find('\n', at), source.size());
    std::string line = source.substr(at, end - at);
    at = end + 1;
    ++line_no;
    // A semicolon starts a comment only outside quotes, so a dungeon's name may contain one.
    bool in_quotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') in_quotes = !in_quotes;
      if (line[i] == ';' && !in_quotes) {
        line.erase(i);
        break;
      }
    }
    const size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos) continue;
    const size_t s = line.find_first_of(" \t", b);
    if (s == std::string::npos) return fail("a field needs a value");
    const std::string field = line.substr(b, s - b);
    std::string value = line.substr(line.find_first_not_of(" \t", s));
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    if (field == "dungeon") {
      // Compared as text, so the number must be written plainly: "01" is refused where "1" is
      // expected.
      if (std::to_string(out->size()) != value) return fail("dungeons are numbered 0, 1, 2, ... in order");
      out->emplace_back();
      continue;
    }
    if (out->empty()) return fail("a field before the first \"dungeon\"");
    if (field == "name") {
      // The length test keeps a single quote mark from counting as both the opening and the
      // closing one.
      if (value.size() < 2 || value.front() != '"' || value.back() != '"') return fail("the name is quoted");
      SetDungeonName(&out->back(), value.substr(1, value.size() - 2));
      continue;
    }
    char* rest = nullptr;
    const long v = std::strtol(value.c_str(), &rest, 10);
    // Refuses a value with no digits or with anything after them: "12x" stops at the x, and so
    // does "0x10", since the base is 10.
    if (rest == value.c_str() || *rest != 0) return fail("not a number: " + value);
    if (!SetDungeonField(&out->back(), field, v)) return fail("unknown field or value out of range: " + field);
  }
  return true;
}
