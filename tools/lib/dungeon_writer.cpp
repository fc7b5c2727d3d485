#include "tools/lib/dungeon_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/game_text.h"
#include "tools/lib/le_bytes.h"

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
  const std::string& big5 = ToBig5(utf8);
  entry->name.fill(0);
  std::memcpy(entry->name.data(), big5.data(), std::min<size_t>(big5.size(), entry->name.size() - 1));
}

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

MapFileLayers BuildPartMap(uint16_t mask, const PartMapStyle& style) {
  constexpr int32_t kSize = 64;
  MapFileLayers m;
  m.width = m.height = kSize;
  const size_t cells = kSize * kSize;
  m.tiles.assign(cells, style.floor_tile);
  m.objects.assign(cells, 0);
  m.attrs.assign(cells, 0);
  m.flags.assign(cells, 0);
  auto block = [&](int32_t bx, int32_t by, uint16_t tile, uint8_t attr, uint16_t flag) {
    for (int32_t y = 4 * by; y < 4 * by + 4; ++y)
      for (int32_t x = 4 * bx; x < 4 * bx + 4; ++x) {
        const size_t i = static_cast<size_t>(y * kSize + x);
        m.tiles[i] = tile;
        m.attrs[i] = attr;
        m.flags[i] = flag;
      }
  };
  auto opening = [&](int32_t along) { return along >= 6 && along <= 9; };
  for (int32_t by = 0; by < 16; ++by)
    for (int32_t bx = 0; bx < 16; ++bx) {
      bool wall = mask == 0;
      if (bx == 15) wall = wall || !((mask & 1) && opening(by));
      if (by == 0) wall = wall || !((mask & 2) && opening(bx));
      if (bx == 0) wall = wall || !((mask & 4) && opening(by));
      if (by == 15) wall = wall || !((mask & 8) && opening(bx));
      if (wall) block(bx, by, style.wall_tile, kPartWallAttr, 0);
    }
  if (mask == 0) return m;
  for (const auto& [bx, by] : style.pillars) block(bx, by, style.pillar_tile, kPartPillarAttr, 0);
  for (const auto& [bx, by] : style.damage_floors) block(bx, by, style.damage_tile, 0, 1024);
  return m;
}

std::vector<PacMemberSource> BuildPartMapSet(int32_t part_set, int32_t variations,
                                             const PartMapStyle& style) {
  std::vector<PacMemberSource> members;
  for (int32_t v = 0; v < variations; ++v)
    for (uint16_t mask = 1; mask <= 15; ++mask)
      members.push_back({DungeonPartMapName(part_set, mask, v), BuildMapFile(BuildPartMap(mask, style)), true});
  members.push_back({DungeonBorderMapName(part_set), BuildMapFile(BuildPartMap(0, style)), true});
  return members;
}
