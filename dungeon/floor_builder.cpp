/*
 * Builds a dungeon floor and everything that stands on it. GenerateDungeonFloor drives the work:
 * it fixes the floor number, leaves for the field if that number calls for it, and otherwise grows
 * a cell layout, pastes one part map per cell and places stairs, party, chests, switches and
 * monsters. CellLayout is the growing grid, MapData64 its trimmed result that placement reads,
 * PartTileMap the part loaded at the moment and CurrentTileMap the floor itself. Layers must be
 * allocated before pasting, and stairs must stand before the party, because later steps test what
 * earlier ones wrote.
 */
#include "dungeon/floor_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "combat/battle_numbers.h"
#include "core/byte_reader.h"
#include "core/data_notices.h"
#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/automap.h"
#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/field_battle.h"
#include "engine/bmp_picture.h"
#include "engine/color_cycle.h"
#include "engine/digits.h"
#include "engine/sound_front.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/items.h"
#include "party/roster.h"
#include "platform/clock.h"
#include "world/game_variables.h"
#include "world/map_composer.h"
#include "world/map_file.h"
#include "world/transfers.h"

DungeonTableRecord DungeonTable;
DungeonFloorStateRecord DungeonFloorState;
CellGrid CellLayout{};
MapData64Record MapData64;

namespace {
constexpr const char* kMapArchive = "mapdata.pac";
constexpr int32_t kMapObjectFirstCell = 4192;
// The first part starts this far inside the floor, which leaves room for the border. Part (1, 2)
// therefore begins at cell (18 + 64, 14 + 128) = (82, 142).
constexpr int32_t kPartOriginX = 18, kPartOriginY = 14;
constexpr int32_t kPartCells = 64;

int32_t g_part_count = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(CellLayout, DungeonFloorState, DungeonTable, MapData64, g_part_count);

// The order of reads and skips is the row's format. They add up to 84 bytes, and ReadDungeonTable
// counts rows with kDungeonEntryBytes, so the two must change together.
DungeonEntry ReadEntry(ByteReader& r) {
  DungeonEntry e;
  std::span<const uint8_t> name = r.Bytes(36);
  if (!name.empty()) std::memcpy(e.name.data(), name.data(), 36);
  e.name[35] = 0;  // a name that fills its field still ends inside it
  e.chip_picture = r.I16();
  e.object_anime = r.I16();
  e.part_set = r.I16();
  r.Skip(2);
  e.variations = r.U8();
  r.Skip(1);
  e.event_floor = r.I16();
  e.event_map = r.I16();
  e.event_x = r.I16();
  e.event_y = r.I16();
  e.event_direction = r.I16();
  r.Skip(2);
  e.exit_map = r.I16();
  e.exit_x = r.I16();
  e.exit_y = r.I16();
  e.exit_direction = r.I16();
  e.cycle_first = r.U8();
  e.cycle0_length = r.U8();
  r.Skip(1);
  e.cycle1_length = r.U8();
  r.Skip(2);
  e.up_stairs_object = r.U32();
  e.down_stairs_object = r.U32();
  e.bgm = r.U8();
  e.caption_floor = r.U8();
  e.direction_rule = r.U8();
  e.fixed_map = r.U8();
  return e;
}

// Row by row in the current MapWidth, without a range check; callers test the cell against the
// floor first.
size_t CellIndex(int32_t x, int32_t y) {
  return static_cast<size_t>(y) * static_cast<size_t>(MapWidth) + static_cast<size_t>(x);
}
bool InsideFloor(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < MapWidth && y < MapHeight; }

void ReleasePartMap() {
  PartTileMap = TileMap{};
}

// Reads a part map of the floor's set into the part-map record; a missing one leaves it empty.
bool LoadPartMap(const char* name) {
  if (LoadMapFromPac(kMapArchive, name, &PartTileMap) == 1) return true;
  DebugMessage("%s not found\n", name);
  // Emptying the record keeps the part loaded before this one from being pasted again in its
  // place.
  ReleasePartMap();
  return false;
}

// Copies `count` elements of every layer of the part map, from linear index `from`, to the
// floor at (x, y), cut at the floor's edges and at the end of the part map's layers.
void CopyPartRun(size_t from, int32_t x, int32_t y, int32_t count) {
  if (y < 0 || y >= MapHeight) return;
  const TileMap& p = PartTileMap;
  // The shortest layer sets the limit, so a part file with one short layer can't be read past its
  // end.
  const size_t part_cells = std::min({p.tiles.size(), p.objects.size(), p.attrs.size(), p.flags.size()});
  for (int32_t i = 0; i < count; ++i) {
    const int32_t fx = x + i;
    const size_t src = from + static_cast<size_t>(i);
    if (src >= part_cells) return;
    // A run that starts left of the floor may still reach it, so this skips one cell, while the
    // end of the source above stops the run.
    if (fx < 0 || fx >= MapWidth) continue;
    const size_t dst = CellIndex(fx, y);
    CurrentTileMap.tiles[dst] = p.tiles[src];
    CurrentTileMap.objects[dst] = p.objects[src];
    CurrentTileMap.attrs[dst] = p.attrs[src];
    CurrentTileMap.flags[dst] = p.flags[src];
  }
}

// Sets the 4x4 attribute area from (x, y), clipped to the floor.
void SetAttrArea(int32_t x, int32_t y, uint8_t value, bool clear_objects) {
  for (int32_t dy = 0; dy < 4; ++dy)
    for (int32_t dx = 0; dx < 4; ++dx) {
      if (!InsideFloor(x + dx, y + dy)) continue;
      CurrentTileMap.attrs[CellIndex(x + dx, y + dy)] = value;
      if (clear_objects) CurrentTileMap.objects[CellIndex(x + dx, y + dy)] = 0;
    }
}
void SetObjectCell(int32_t x, int32_t y, uint32_t value) {
  if (InsideFloor(x, y)) CurrentTileMap.objects[CellIndex(x, y)] = static_cast<uint16_t>(value);
}

// A stairs spot of part cell (column, row): spot k is the 4x4 area at its lattice place.
void SpotCell(int32_t column, int32_t row, int32_t k, int32_t* x, int32_t* y) {
  *x = kPartCells * column + 4 * (k % 16) + kPartOriginX;
  *y = kPartCells * row + 4 * (k / 16) + kPartOriginY;
}
// Down stairs need a filled cell. Up stairs take anything but a cell with all four exits (15); an
// empty cell passes here and is left to the spot test.
bool StairsCellAllowed(bool down, int32_t column, int32_t row) {
  const int32_t entry = GetPartCell(column, row);
  return down ? entry != 0 : entry != 15;
}
// The cell needs attribute bit 4 or 8. The down stairs overwrite their area with 32, which has
// neither, so up stairs searched afterwards can't land there. Both kinds use the same lattice of
// 4-cell steps, so testing the corner is enough to keep the areas apart.
bool StairsSpotAllowed(bool down, int32_t x, int32_t y) {
  const uint8_t a = GetMapAttr(x, y);
  if (!(a & (4 | 8))) return false;
  return down || !(a & 32);
}

// One staircase by the shuffled search over cells and then spots. A floor whose part maps offer
// no spot is searched a bounded number of rounds, then in scan order; with no spot at all the
// stairs go without a place and stand at the first part cell's corner.
void PlaceOneStairs(bool down, int32_t* out_x, int32_t* out_y) {
  // Indices are kept in a uint8_t and marks has 256 entries, so no more cells than that can be
  // searched.
  const int32_t n = std::min(MapData64.columns * MapData64.rows, 256);
  std::array<uint8_t, 256> marks{};
  uint8_t current = 0, start = 0;
  *out_x = kPartOriginX;
  *out_y = kPartOriginY;
  if (n <= 0) return;
  for (int32_t round = 0; round < kPlacementAttempts / 64; ++round) {
    // A part cell.
    marks.fill(0);
    int32_t state = -1;
    int32_t column = -1, row = -1;
    // State -1 asks for a random start and state 2 for the next index. The call resets the state
    // to -1, so the loop must set 2 each time or it would draw a new start.
    while (NextShuffledIndex(&state, n, &current, &start, marks)) {
      const int32_t i = current;
      state = 2;
      if (marks[static_cast<size_t>(i)]) continue;
      marks[static_cast<size_t>(i)] = 1;
      const int32_t c = i % MapData64.columns, r = i / MapData64.columns;
      DebugPrint("MapData64[%d][%d] = %d", c, r, GetPartCell(c, r));
      if (!StairsCellAllowed(down, c, r)) continue;
      column = c;
      row = r;
      break;
    }
    // No cell suits this kind of stairs, so the spot search is skipped for the round.
    if (column < 0) continue;
    // A spot in it.
    marks.fill(0);
    state = -1;
    while (NextShuffledIndex(&state, 256, &current, &start, marks)) {
      const int32_t k = current;
      state = 2;
      if (marks[static_cast<size_t>(k)]) continue;
      marks[static_cast<size_t>(k)] = 1;
      int32_t x = 0, y = 0;
      // Spot 37 is lattice column 5, row 2; in part (1, 0) that is x = 64 + 20 + 18 = 102 and y =
      // 0 + 8 + 14 = 22.
      SpotCell(column, row, k, &x, &y);
      if (!StairsSpotAllowed(down, x, y)) continue;
      *out_x = x;
      *out_y = y;
      return;
    }
  }
  // Each round tries all spots of one cell drawn by chance, so a usable cell can be missed by all
  // of them. This pass visits every cell and settles whether a spot exists.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = i % MapData64.columns, r = i / MapData64.columns;
    if (!StairsCellAllowed(down, c, r)) continue;
    for (int32_t k = 0; k < 256; ++k) {
      int32_t x = 0, y = 0;
      SpotCell(c, r, k, &x, &y);
      if (!StairsSpotAllowed(down, x, y)) continue;
      DebugMessage("%s stairs: no spot found by chance; first spot in order taken\n",
                   down ? "down" : "up");
      *out_x = x;
      *out_y = y;
      return;
    }
  }
  DebugMessage("%s stairs: the floor offers no spot\n", down ? "down" : "up");
}

// A random free place on the party's lattice of a filled part cell, for a chest (y_base 17) or
// a switch (y_base 21); false when none was found, by chance or in scan order.
template <typename Free>
bool FindObjectPlace(int32_t y_base, Free free, int32_t* out_x, int32_t* out_y) {
  const int32_t columns = MapData64.columns, rows = MapData64.rows;
  if (columns <= 0 || rows <= 0) return false;
  for (int32_t attempt = 0; attempt < kPlacementAttempts; ++attempt) {
    const int32_t column = GameRand() % columns;
    const int32_t row = GameRand() % rows;
    if (GetPartCell(column, row) == 0) continue;
    // Masking with 60 keeps multiples of 4 from 0 to 60. In column 1 a draw of 45 gives 44, so x =
    // 64 + 44 + 20 = 128.
    const int32_t x = kPartCells * column + (GameRand() & 60) + 20;
    const int32_t y = kPartCells * row + (GameRand() & 60) + y_base;
    if (!free(x, y)) continue;
    *out_x = x;
    *out_y = y;
    return true;
  }
  for (int32_t row = 0; row < rows; ++row)
    for (int32_t column = 0; column < columns; ++column) {
      if (GetPartCell(column, row) == 0) continue;
      // Walks the same 16 by 16 lattice that the random draws use, so a place found here could
      // also have come up by chance.
      for (int32_t dy = 0; dy <= 60; dy += 4)
        for (int32_t dx = 0; dx <= 60; dx += 4) {
          const int32_t x = kPartCells * column + dx + 20, y = kPartCells * row + dy + y_base;
          if (!free(x, y)) continue;
          *out_x = x;
          *out_y = y;
          return true;
        }
    }
  return false;
}

// The rows run from the deepest tier down, and the first whose first_floor is reached applies.
// Floor 7 of dungeon 2 uses the row for 6: a is 0 to 139, b is 2 * (5 to 19), and with the base of
// 30 the chest holds 40 to 207.
int32_t ChestGold(int32_t floor, int32_t dungeon) {
  struct GoldRow {
    int32_t first_floor, per_dungeon, per_floor, spread, add, base;
  };
  static constexpr std::array<GoldRow, 4> kRows{{
      {16, 60, 20, 25, 5, 100},
      {11, 40, 15, 20, 5, 50},
      {6, 35, 10, 15, 5, 30},
      {1, 25, 5, 10, 5, 5},
  }};
  const GoldRow* row = &kRows.back();
  for (const GoldRow& g : kRows)
    if (floor >= g.first_floor) {
      row = &g;
      break;
    }
  const int32_t range = row->per_dungeon * dungeon + row->per_floor * floor;
  // Dungeon 0 or an odd floor number could make the range 0 or less, and the remainder by 0 must
  // not be taken.
  const int32_t a = range > 0 ? GameRand() % range : 0;
  const int32_t b = dungeon * (GameRand() % row->spread + row->add);
  return a + b + row->base;
}

void FreeFloorObjects() {
  FreeOverlaySprites();
  FreeFloorMonsterTypes();
  FreeFloorSwitches();
  ClearChests();
  FreeBattleResources();
}

// A failed load is reported and nothing more; the floor is still built.
void LoadChipPicture(const char* name) {
  if (LoadImage8FromPac(kMapArchive, name, &MapChipSheet) != 1)
    DebugMessage("マップチップの読み込みエラー\n");
}
void LoadObjectAnime(const char* name) {
  // The slot may still hold the previous floor's objects, so it is freed before the new set goes
  // in.
  SPR_FreeAnime(kMapObjectAnimeSlot, 1);
  SPR_LoadAnime(kMapArchive, name, kMapObjectAnimeSlot, kMapObjectFirstCell);
}

void StartColorCycles(const DungeonEntry& e) {
  // The cycles work on palette entries, so a sheet without a full palette of 256 gets none. A
  // cycle length of 0 in the row leaves that cycle out.
  if (MapChipSheet.palette.size() < 256) return;
  if (e.cycle0_length) {
    SetColorCycleRange(0, e.cycle_first, e.cycle0_length);
    SetColorCycle(0, 4, 1, MapChipSheet.palette.data());
  }
  if (e.cycle1_length) {
    SetColorCycleRange(1, e.cycle_first, e.cycle1_length);
    SetColorCycle(1, 4, 1, MapChipSheet.palette.data());
  }
}

void FaceFieldMembersDown() {
  for (const FieldPartyEntry& f : FieldParty)
    if (f.used && f.member < static_cast<uint32_t>(kPlayableMemberCount))
      PartyMember[f.member].direction = 0;
}

// The dungeon's one fixed map.
void BuildFixedMap(int32_t* ref_x, int32_t* ref_y) {
  LoadChipPicture("FLD025.BMP");
  LoadObjectAnime("OBJ025.MSA");
  LoadPartMap("EVT_085.MAP");
  // Pasting at (2, 2) leaves a margin of two cells at the left and top, which the two extra
  // columns and rows make room for.
  AllocMapLayers(PartTileMap.width + 2, PartTileMap.height + 2);
  PasteMapPart(2, 2);
  ReleasePartMap();
  DungeonFloorState.variation = 0;
  // The transfer's second parameter picks one of two arrival points at far ends of the map; the
  // reference cell for the view goes with it.
  if (TransferRequest.param2 == 1) {
    PlaceFieldMember(0, 24, 257, 0);
    PlaceFieldMember(1, 20, 257, 0);
    PlaceFieldMember(2, 16, 257, 0);
    *ref_x = 22;
    *ref_y = 254;
  } else {
    PlaceFieldMember(0, 264, 25, 0);
    PlaceFieldMember(1, 264, 21, 0);
    PlaceFieldMember(2, 264, 17, 0);
    *ref_x = 262;
    *ref_y = 22;
  }
  MapData64.cells = {};
  // There is no cell layout here, so the map is cut into whole 64-cell blocks, all marked filled.
  // The count is capped at the size of the cell array.
  MapData64.columns = std::min(MapWidth / kPartCells, kCellLayoutSize);
  MapData64.rows = std::min(MapHeight / kPartCells, kCellLayoutSize);
  for (int32_t c = 0; c < MapData64.columns; ++c)
    for (int32_t r = 0; r < MapData64.rows; ++r) MapData64.cells[c][r] = 1;
  // GenerateDungeonFloor returns early for a fixed map, without its own redraw, so the view and
  // automap are made here.
  RedrawMapView(*ref_x - 16, *ref_y - 13);
  ResetAutomap();
  SetAutomapFlags(1, 1);
  BuildAutomap();
  g_part_count = 1;
}

void BuildRandomFloor(const DungeonEntry& e, uint32_t mode, int32_t* ref_x, int32_t* ref_y) {
  // With depth 1 the layout is a centre cell and one dead end behind each of its exits, so it
  // spans at most 3 by 3 cells.
  DungeonFloorState.depth = 1;
  const CellBounds b = GenerateCellLayout(DungeonFloorState.depth);
  const int32_t n = b.max_column - b.min_column + 1, m = b.max_row - b.min_row + 1;
  // The extra 36 and 28 cells are the border on both sides. A layout of 3 by 1 parts makes a floor
  // of 228 by 92 cells.
  AllocMapLayers(kPartCells * n + 36, kPartCells * m + 28);
  char name[32];
  // The border strips are cut from the same part map that BuildFloorFromParts uses for an empty
  // cell.
  std::snprintf(name, sizeof name, "DUN_%02df0.map", e.part_set);
  LoadPartMap(name);
  // The borders go down before the parts. Each strip copies runs as wide as the whole part map and
  // so can reach into the parts' area, which the parts then cover.
  for (int32_t i = 0; i < n; ++i) {
    PasteMapBorder(kPartCells * i + 18, 2, 0);
    PasteMapBorder(kPartCells * i + 18, MapHeight - 14, 1);
  }
  for (int32_t j = 0; j < m; ++j) {
    PasteMapBorder(2, kPartCells * j + 14, 2);
    PasteMapBorder(MapWidth - 20, kPartCells * j + 14, 3);
  }
  ReleasePartMap();
  std::snprintf(name, sizeof name, "DUN_%02df.bmp", e.chip_picture);
  LoadChipPicture(name);
  std::snprintf(name, sizeof name, "DUN_%02d.msa", e.object_anime);
  LoadObjectAnime(name);
  // A count of 0 in the data counts as one variation.
  DungeonFloorState.variation = static_cast<uint32_t>(GameRand() % std::max<int32_t>(e.variations, 1));
  g_part_count = BuildFloorFromParts(b, e.part_set, DungeonFloorState.variation);
  PlaceStairs(e);
  PlacePartyOnStairs(e.direction_rule, TransferRequest.param2, mode, ref_x, ref_y);
}
}  // namespace

// Fails only if the row count itself can't be read, and then leaves the table as it was. Otherwise
// all old rows are cleared first, so a shorter file leaves none behind.
bool ReadDungeonTable(std::span<const uint8_t> file, DungeonTableRecord* table) {
  ByteReader r(file);
  const uint32_t count = r.U32();
  if (!r.Ok()) return false;
  // The table has room for 48 rows; a file that claims more, or ends early, gives what fits.
  const uint32_t whole = static_cast<uint32_t>(r.Remaining() / kDungeonEntryBytes);
  const uint32_t kept = std::min({count, whole, static_cast<uint32_t>(kDungeonTableCapacity)});
  table->entries = {};
  for (uint32_t i = 0; i < kept; ++i) table->entries[i] = ReadEntry(r);
  table->count = kept;
  return true;
}

// On failure the rows loaded earlier stay in use and 0 is returned.
int32_t LoadDungeonTable() {
  static constexpr const char* kPath = "DAT\\Dungeon.dat";
  std::optional<std::vector<uint8_t>> bytes = platform::ReadDataFileBytes(kPath);
  if (!bytes || !ReadDungeonTable(*bytes, &DungeonTable)) {
    DebugMessage("ダンジョン構成データ（%s)が見つかりません。\n", kPath);
    SayDataFileUnusable(kPath);
    return 0;
  }
  for (uint32_t i = 0; i < DungeonTable.count; ++i) DebugPrint("%s\n", DungeonTable.entries[i].name.data());
  return 1;
}

// Null for a number outside the loaded rows. The pointer leads into DungeonTable itself, so its
// contents change when the table is loaded again.
const DungeonEntry* GetDungeonEntry(int32_t dungeon) {
  if (dungeon < 0 || static_cast<uint32_t>(dungeon) >= DungeonTable.count) return nullptr;
  return &DungeonTable.entries[static_cast<size_t>(dungeon)];
}

int32_t GetDungeonNo() { return static_cast<int32_t>(DungeonFloorState.dungeon); }
int32_t GetDungeonFloor() { return DungeonFloorState.floor; }
void SetDungeonFloor(int32_t dungeon, int32_t floor) {
  DungeonFloorState.dungeon = static_cast<uint32_t>(dungeon);
  DungeonFloorState.floor = floor;
}
// The value is the cell's exit mask, 0 for an empty cell. Outside the floor it is -1, which a
// plain test against 0 would take for a filled cell.
int32_t GetPartCell(int32_t column, int32_t row) {
  if (column < 0 || row < 0 || column >= MapData64.columns || row >= MapData64.rows) return -1;
  return MapData64.cells[static_cast<size_t>(column)][static_cast<size_t>(row)];
}
void GetPartCounts(int32_t* columns, int32_t* rows) {
  if (columns) *columns = MapData64.columns;
  if (rows) *rows = MapData64.rows;
}
int32_t GetFloorPartCount() { return g_part_count; }

void SetDungeonTint(uint8_t r, uint8_t g, uint8_t b) {
  SetMapTintRaw(r, g, b);
  SPR_SetBright2(r, g, b);
}

// Must run before anything is pasted: MapWidth and MapHeight set here are what CellIndex and
// InsideFloor work with. The record is replaced whole, so nothing of the last floor shows through.
void AllocMapLayers(int32_t width, int32_t height) {
  // The map record stores its size as int16_t.
  width = std::clamp(width, 0, 32767);
  height = std::clamp(height, 0, 32767);
  const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
  TileMap& t = CurrentTileMap;
  t = TileMap{};
  t.cell_count = static_cast<uint32_t>(cells);
  t.width = static_cast<int16_t>(width);
  t.height = static_cast<int16_t>(height);
  t.cell_width = 16;
  t.cell_height = 16;
  t.tiles.assign(cells, 0);
  t.objects.assign(cells, 0);
  t.attrs.assign(cells, 0);
  t.flags.assign(cells, 0);
  MapWidth = width;
  MapHeight = height;
  // One entry for every 16 cells: 228 by 92 cells give 1311 entries.
  MapBlockGrid.assign(cells / 16, 0);
  DebugPrint("MapSize : %d %d\n", width, height);
  DebugPrint("Allocate Map Memory Size : %d\n", static_cast<int32_t>(cells * 7 + cells / 16));
}

// Copies the part's layers row by row, then goes over its objects again to register the animated
// ones with their floor cells.
void PasteMapPart(int32_t x, int32_t y) {
  const TileMap& p = PartTileMap;
  const int32_t w = std::max<int32_t>(p.width, 0), h = std::max<int32_t>(p.height, 0);
  for (int32_t row = 0; row < h; ++row)
    CopyPartRun(static_cast<size_t>(row) * static_cast<size_t>(w), x, y + row, w);
  for (int32_t row = 0; row < h; ++row)
    for (int32_t column = 0; column < w; ++column) {
      const size_t src = static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(column);
      if (src >= p.objects.size() || !InsideFloor(x + column, y + row)) continue;
      const uint16_t o = p.objects[src];
      // Object values are stored one higher than their animation number, because 0 means no
      // object. Animations of one frame or less need no slot.
      if (o == 0 || SPR_GetAnimeLength(kMapObjectAnimeSlot, o - 1) <= 1) continue;
      // The first unused slot is taken; once all are in use, further animated objects are pasted
      // but not registered.
      for (MapAnimSlotRecord& s : MapAnimSlot) {
        if (s.used) continue;
        s = MapAnimSlotRecord{1, x + column, y + row, static_cast<uint8_t>(o - 1)};
        break;
      }
    }
}

void PasteMapBorder(int32_t x, int32_t y, int32_t side) {
  const int32_t w = std::max<int32_t>(PartTileMap.width, 0);
  struct Strip {
    int32_t rows, first_row, first_column;
  };
  // Sides are 0 top, 1 bottom, 2 left, 3 right. The top border repeats the part's rows 52 to 63,
  // which are the ones that would lie just above a part's first row.
  static constexpr std::array<Strip, 4> kStrips{{{12, 52, 0}, {12, 12, 0}, {18, 0, 46}, {18, 0, 0}}};
  if (side < 0 || side > 3) return;
  const Strip& s = kStrips[static_cast<size_t>(side)];
  for (int32_t i = 0; i < s.rows; ++i) {
    const size_t from = static_cast<size_t>(s.first_row + i) * static_cast<size_t>(w) +
                        static_cast<size_t>(s.first_column);
    CopyPartRun(from, x, y + i, w);
  }
}

// Grows the layout depth first from one cell. The mask bits are exits: 1 right, 2 up, 4 left, 8
// down. The cell is written before its neighbours are made, because each new neighbour reads the
// masks around it to match them.
void ExpandCell(uint16_t mask, uint16_t origin_bit, int32_t column, int32_t row, uint32_t depth) {
  CellLayout[static_cast<size_t>(column)][static_cast<size_t>(row)] = mask;
  if (depth == 0) return;
  auto at = [](int32_t c, int32_t r) -> uint16_t {
    if (c < 0 || r < 0 || c >= kCellLayoutSize || r >= kCellLayoutSize) return 0;
    return CellLayout[static_cast<size_t>(c)][static_cast<size_t>(r)];
  };
  struct Exit {
    uint16_t bit, opposite;
    int32_t dc, dr;
  };
  static constexpr std::array<Exit, 4> kExits{{{1, 4, 1, 0}, {2, 8, 0, -1}, {4, 1, -1, 0}, {8, 2, 0, 1}}};
  for (const Exit& e : kExits) {
    // The way back to the cell this one grew from needs no new cell.
    if (!(mask & e.bit) || e.bit == origin_bit) continue;
    const int32_t c = column + e.dc, r = row + e.dr;
    if (c < 0 || r < 0 || c >= kCellLayoutSize || r >= kCellLayoutSize) continue;
    // A cell that already stands is kept; its exits were matched to its surroundings when it was
    // made.
    if (at(c, r) != 0) continue;
    uint16_t m = static_cast<uint16_t>(GameRand() % 15 + 1);
    // The outermost cells give up their random exits and keep just those that meet an open
    // neighbour, so no exit leads off the layout.
    if (depth == 1) m = 0;
    // The new cell's exits agree with the cells already around it.
    auto fit = [&](uint16_t neighbour, uint16_t their_bit, uint16_t our_bit) {
      if (neighbour & their_bit)
        m = static_cast<uint16_t>(m | our_bit);
      else if (neighbour != 0)
        m = static_cast<uint16_t>(m & ~our_bit);
    };
    // The parent has an exit to this cell, so one of these four sets the way back and the mask
    // can't end as 0. If centre 5 opens left and right, at depth 1 the right cell becomes 4 and
    // the left one 1.
    fit(at(c - 1, r), 1, 4);
    fit(at(c, r + 1), 2, 8);
    fit(at(c + 1, r), 4, 1);
    fit(at(c, r - 1), 8, 2);
    ExpandCell(m, e.opposite, c, r, depth - 1);
  }
}

CellBounds GenerateCellLayout(uint32_t depth) {
  for (auto& column : CellLayout) column.fill(0);
  // Reseeds the game's generator from the clock, so the layout and the later random draws of the
  // floor follow from this moment.
  GameSrand(platform::NowMs());
  const uint16_t centre = static_cast<uint16_t>(GameRand() % 15 + 1);
  // The layout grid is 33 cells across around the centre; deeper growth is cut at its edge.
  ExpandCell(centre, 0, 16, 16, std::min<uint32_t>(depth, 16));
  // The bounds start inverted so that the first filled cell sets them. The centre is never 0, so
  // there is always one.
  CellBounds b{kCellLayoutSize, kCellLayoutSize, -1, -1};
  for (int32_t r = 0; r < kCellLayoutSize; ++r)
    for (int32_t c = 0; c < kCellLayoutSize; ++c) {
      if (!CellLayout[static_cast<size_t>(c)][static_cast<size_t>(r)]) continue;
      if (b.max_row < 0) b.min_row = r;
      b.max_row = r;
      b.min_column = std::min(b.min_column, c);
      b.max_column = std::max(b.max_column, c);
    }
  return b;
}

// Fills MapData64 with the layout shifted to start at (0, 0), and pastes a part for each cell of
// that rectangle, empty ones included.
int32_t BuildFloorFromParts(const CellBounds& b, int32_t part_set, uint32_t variation) {
  MapData64.cells = {};
  MapData64.columns = b.max_column - b.min_column + 1;
  MapData64.rows = b.max_row - b.min_row + 1;
  int32_t count = 0;
  for (int32_t row = b.min_row; row <= b.max_row; ++row)
    for (int32_t column = b.min_column; column <= b.max_column; ++column) {
      const uint16_t k = CellLayout[static_cast<size_t>(column)][static_cast<size_t>(row)];
      const int32_t c = column - b.min_column, r = row - b.min_row;
      MapData64.cells[static_cast<size_t>(c)][static_cast<size_t>(r)] = k;
      char name[40];
      // The file's hex digit is the mask less 1: part set 3, mask 5, variation 1 loads
      // DUN_0341.map. Masks reach 15 and so digit e, which leaves f for the empty cell,
      // DUN_03f0.map.
      if (k)
        std::snprintf(name, sizeof name, "DUN_%02d%01x%01u.map", part_set, k - 1u, variation);
      else
        std::snprintf(name, sizeof name, "DUN_%02d%01x%01d.map", part_set, 15, 0);
      if (LoadPartMap(name)) PasteMapPart(kPartCells * c + kPartOriginX, kPartCells * r + kPartOriginY);
      // Empty cells and parts that failed to load count too. Four dead ends around a centre give
      // 9, not 5, and the numbers of chests and monsters are taken from this count.
      ++count;
    }
  ReleasePartMap();
  return count;
}

// Steps through 0 to n - 1 once from a random start, wrapping at the end: with n = 4 and start 2
// it gives 2, 3, 0, 1. Coming back to the start clears the marks and returns 0. State -1 begins, 2
// steps on, and another state repeats the current index.
int32_t NextShuffledIndex(int32_t* state, int32_t n, uint8_t* current, uint8_t* start,
                          std::span<uint8_t, 256> marks) {
  n = std::clamp(n, 1, 256);
  if (*state == -1) {
    *current = *start = static_cast<uint8_t>(GameRand() % n);
  } else if (*state == 2) {
    *current = static_cast<uint8_t>(*current + 1 >= n ? 0 : *current + 1);
    if (*current == *start) {
      std::fill(marks.begin(), marks.begin() + n, 0);
      *state = -1;
      return 0;
    }
  }
  *state = -1;
  return 1;
}

int32_t PlaceStairs(const DungeonEntry& e) {
  // Down goes first, and its area is marked before the search for the up stairs, which relies on
  // those attributes to stay clear of it.
  PlaceOneStairs(true, &DungeonFloorState.down_x, &DungeonFloorState.down_y);
  SetAttrArea(DungeonFloorState.down_x, DungeonFloorState.down_y, 32, false);
  SetObjectCell(DungeonFloorState.down_x + 2, DungeonFloorState.down_y + 3, e.down_stairs_object + 1);
  PlaceOneStairs(false, &DungeonFloorState.up_x, &DungeonFloorState.up_y);
  // The objects in the area are cleared here, so the staircase itself has to be set after this
  // call.
  SetAttrArea(DungeonFloorState.up_x, DungeonFloorState.up_y, 16, true);
  SetObjectCell(DungeonFloorState.up_x + 2, DungeonFloorState.up_y + 3, e.up_stairs_object + 1);
  return 1;
}

// Picks the staircase, then hands out places below it from the last field slot to the leader, and
// returns the leader's place as the view's reference cell.
void PlacePartyOnStairs(int32_t rule, int32_t entry_parameter, uint32_t mode, int32_t* ref_x,
                        int32_t* ref_y) {
  // Which stairs the party arrives below: [test flag][tower][parameter not 0][mode], 1 = up.
  static constexpr bool kUp[2][2][2][3] = {
      {{{true, true, false}, {false, true, false}}, {{false, true, false}, {true, true, false}}},
      {{{false, false, true}, {true, true, false}}, {{true, false, true}, {false, false, false}}},
  };
  // Without the test flag, mode 1 arrives at the up stairs and mode 2 at the down stairs; the rule
  // and the parameter matter just for mode 0. Modes above 2 are read as 2.
  const bool up = kUp[GetDungeonTestMode() ? 1 : 0][rule == 1 ? 1 : 0][entry_parameter ? 1 : 0]
                     [std::min<uint32_t>(mode, 2)];
  const int32_t sx = up ? DungeonFloorState.up_x : DungeonFloorState.down_x;
  // The stairs area is four rows high, so this is the first row below it.
  const int32_t sy = (up ? DungeonFloorState.up_y : DungeonFloorState.down_y) + 4;
  struct Offset {
    int32_t dx, dy;
  };
  static constexpr std::array<Offset, 5> kCandidates{{{-4, 0}, {4, 0}, {0, 0}, {0, 4}, {0, 8}}};
  auto free_at = [&](size_t c) {
    // The test looks at the cell the member will stand on, two right and three down from the
    // candidate's corner.
    return GetMapAttr(sx + kCandidates[c].dx + 2, sy + kCandidates[c].dy + 3) == 0;
  };
  int32_t used = 0, last = -1;
  for (int32_t s = 0; s < kFieldSlots; ++s)
    if (FieldParty[static_cast<size_t>(s)].used) {
      ++used;
      last = s;
    }
  // A lone member goes straight to the middle place. Otherwise the followers start at the left
  // one, so with three members and all places free, slot 2 stands left, slot 1 right and the
  // leader in the middle.
  size_t next = used == 1 ? 2 : 0;
  size_t leader = 2;
  for (int32_t s = last; s >= 0; --s) {
    if (!FieldParty[static_cast<size_t>(s)].used) continue;
    size_t c = next;
    while (c < kCandidates.size() && !free_at(c)) ++c;
    if (c >= kCandidates.size()) {
      // Every candidate left is walled or taken: the member stands below the stairs.
      DebugMessage("no free place beside the stairs for field slot %d\n", s);
      c = 2;
    }
    PlaceFieldMember(s, sx + kCandidates[c].dx + 2, sy + kCandidates[c].dy + 3, 0);
    next = c + 1;
    // With two members, slot 1 takes the left place; this skips the right one so that the leader
    // still gets the middle.
    if (s == 1) next = std::max<size_t>(next, 2);
    if (s == 0) leader = c;
  }
  StepFollowers();
  *ref_x = sx + kCandidates[leader].dx;
  *ref_y = sy + kCandidates[leader].dy;
}

void PlaceChests(int32_t count) {
  BuildRandomItemPool(static_cast<int32_t>(DungeonFloorState.dungeon));
  const int32_t floor = DungeonFloorState.floor;
  const int32_t dungeon = static_cast<int32_t>(DungeonFloorState.dungeon);
  for (int32_t i = 0; i < count; ++i) {
    int32_t item = -1, gold = -1;
    // 79 of the 100 draws give an item and 21 give gold; the value not chosen stays -1.
    if (GameRand() % 100 >= 21)
      item = PickRandomItem();
    else
      gold = ChestGold(floor, dungeon);
    int32_t x = 0, y = 0;
    if (!FindObjectPlace(17, [](int32_t cx, int32_t cy) { return GetCellOccupancy(cx, cy) == 0; }, &x, &y)) {
      DebugMessage("chest %d: no free place on the floor\n", i);
      // The search has already been through the whole lattice, so the remaining chests would find
      // no place either.
      return;
    }
    AddChest(x, y, item, gold);
  }
}

void PlaceFloorSwitches(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t kind = GameRand() & 7;
    int32_t x = 0, y = 0;
    auto free = [](int32_t cx, int32_t cy) {
      // A switch needs an unoccupied cell, as a chest does, and also one where neither map flag
      // 1024 nor 2048 is set.
      return GetCellOccupancy(cx, cy) == 0 && !TestMapFlagsAny(1024 | 2048, cx, cy);
    };
    if (!FindObjectPlace(21, free, &x, &y)) {
      DebugMessage("floor switch %d: no free place on the floor\n", i);
      return;
    }
    AddFloorSwitch(x, y, kind);
  }
}

// Mode 0 enters the dungeon named by the transfer request; other modes move one floor from the
// current one. The result tells the caller whether a floor was built, the party left for the
// field, or the dungeon number was refused.
int32_t GenerateDungeonFloor(uint32_t mode, uint32_t) {
  const int32_t dungeon = mode == 0 ? TransferRequest.map : GetDungeonNo();
  const DungeonEntry* entry = GetDungeonEntry(dungeon);
  if (!entry) {
    DebugMessage("GenerateDungeonFloor: dungeon %d is not in the table\n", dungeon);
    return kFloorRefused;
  }
  const DungeonEntry& e = *entry;
  EnableDamageFloors(1);
  int32_t floor = DungeonFloorState.floor;
  if (mode == 0) {
    DungeonFloorState.dungeon = static_cast<uint32_t>(dungeon);
    if (GetDungeonTestMode())
      floor = TransferRequest.param1 == 1 ? e.event_floor - 1 : 1;
    else
      floor = TransferRequest.param1;
    SetDungeonTint(128, 128, 128);
    SetScreenTintPercent(100, 100, 100);
    // The tint is captured at 100 percent before the screen goes to 0 percent below, so the full
    // picture is what is kept.
    CaptureScreenTint();
    SetScreenTintPercent(100, 100, 100);
    ApplyScreenTint();
    CaptureScreenTint();
    SetScreenTintPercent(0, 0, 0);
    ApplyScreenTint();
    for (int32_t c = 0; c < 16; ++c) FreeSoundChannel(c);
    StopBgm();
    PlayBgm(e.bgm, 1, 255, 1);
  } else {
    // Mode 1 raises the floor number, except in a dungeon with direction rule 1, where it lowers
    // it. From floor 5, mode 1 leads to 6 normally and to 4 under rule 1; mode 2 does the
    // opposite.
    const bool deeper = (mode == 1) == (e.direction_rule != 1);
    floor += deeper ? 1 : -1;
  }
  DungeonFloorState.floor = floor;

  // Stepping past floor 1 leaves by the row's exit. The transfer is set first, and nothing of a
  // new floor is built.
  if (floor < 1) {
    SetTransferToMap(0, dungeon, floor, e.exit_map, e.exit_x, e.exit_y, e.exit_direction);
    if (dungeon == 20 || dungeon == 31) GameVariables[12] = 1;
    StopWeather();
    UnloadTileMap();
    FreeFloorObjects();
    SetGameState(kStateFieldMapChange);
    FreeDigitSheet();
    SetDungeonPhase(0);
    return kFloorLeftDungeon;
  }
  UnloadTileMap();
  // The event floor is never generated: reaching it sends the party to the row's event map. The
  // test comes before any building, so entering right at that floor does the same.
  if (floor == e.event_floor) {
    SetTransferToMap(0, dungeon, floor, e.event_map, e.event_x, e.event_y, e.event_direction);
    if (dungeon == 19 || dungeon == 30) GameVariables[12] = 0;
    FreeFloorObjects();
    StopWeather();
    SetGameState(kStateField);
    SetDungeonPhase(0);
    return kFloorLeftForEventMap;
  }

  ClearMapViewBuffer();
  // The ring offsets belong to the buffer's old contents, so they return to 0 along with it.
  MapView.ring_x = MapView.ring_y = 0;
  MapType = 1;
  int32_t ref_x = 0, ref_y = 0;
  if (e.fixed_map)
    BuildFixedMap(&ref_x, &ref_y);
  else
    BuildRandomFloor(e, mode, &ref_x, &ref_y);
  // The party already has its places here; whichever way the members faced before, they now all
  // look down.
  FaceFieldMembersDown();
  StartColorCycles(e);
  FreeFloorMonsterTypes();
  // The fixed map gets monsters but no random chests or switches, and its view is already drawn.
  if (e.fixed_map) {
    LoadFloorMonsters(dungeon, floor);
    SetMonsterLimit(32);
    PlaceFloorMonsters(32);
    return kFloorBuilt;
  }
  ClearChests();
  LoadChests();
  // Three chests for every four parts, rounded down: 3 parts give 2 chests, 9 give 6.
  PlaceChests(g_part_count * 75 / 100);
  FreeFloorSwitches();
  InitFloorSwitches();
  PlaceFloorSwitches(1);
  FreeFloorMonsterTypes();
  LoadFloorMonsters(dungeon, floor);
  SetMonsterLimit(32);
  // Four monsters a part up to the limit: 3 parts ask for 12, while 9 ask for 36 and are cut to
  // the limit.
  PlaceFloorMonsters(std::min(GetMonsterLimit(), g_part_count * 400 / 100));
  // The view is drawn last, around the reference cell that the party's placement returned.
  RedrawMapView(ref_x - 16, ref_y - 12);
  ResetAutomap();
  return kFloorBuilt;
}
