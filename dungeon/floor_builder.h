// Dungeon floors: the table of dungeons ("DAT\Dungeon.dat"), the floor number as the party takes
// stairs, and the random floor grown from part maps around a centre cell with its border, its
// two staircases, chests, floor switch and monsters, the party placed beside the stairs it came
// by; or the dungeon's one fixed map.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// One row of "DAT\Dungeon.dat" (84 bytes stored; the fields the game reads).
struct DungeonEntry {
  std::array<char, 36> name{};  // Big5, NUL-terminated
  int16_t chip_picture = 0;     // "DUN_%02df.bmp"
  int16_t object_anime = 0;     // "DUN_%02d.msa"
  int16_t part_set = 0;         // "DUN_%02d%01x%01d.map"
  uint8_t variations = 1;       // part-map variations
  int16_t event_floor = 0;      // reaching it leaves for the event map
  int16_t event_map = 0, event_x = 0, event_y = 0, event_direction = 0;
  int16_t exit_map = 0, exit_x = 0, exit_y = 0, exit_direction = 0;
  uint8_t cycle_first = 0;  // first palette index of both colour cycles
  uint8_t cycle0_length = 0;
  uint8_t cycle1_length = 0;
  uint32_t up_stairs_object = 0;    // object number minus 1
  uint32_t down_stairs_object = 0;  // object number minus 1
  uint8_t bgm = 0;
  uint8_t caption_floor = 0;   // 1: the caption shows the floor number
  uint8_t direction_rule = 0;  // 0 underground, 1 tower, 2 down stairs go deeper, "%s樓"
  uint8_t fixed_map = 0;       // 1: the one fixed map instead of random floors
};
constexpr size_t kDungeonEntryBytes = 84;
constexpr int32_t kDungeonTableCapacity = 48;

struct DungeonTableRecord {
  uint32_t count = 0;
  std::array<DungeonEntry, kDungeonTableCapacity> entries{};
};
extern DungeonTableRecord DungeonTable;

// Reads the file's bytes into the table: the count (at most 48 rows are kept) and the rows that
// are there whole. false when not even the count is there (the table is then left alone).
bool ReadDungeonTable(std::span<const uint8_t> file, DungeonTableRecord* table);
// 1 read, 0 missing (the table stays as it was).
int32_t LoadDungeonTable();
// The row of a dungeon number, nullptr outside the table.
const DungeonEntry* GetDungeonEntry(int32_t dungeon);

struct DungeonFloorStateRecord {
  uint32_t dungeon = 0;
  int32_t floor = 0;  // -1 while a field battle uses the map
  uint32_t variation = 0;
  uint32_t depth = 1;
  int32_t up_x = 0, up_y = 0;      // top-left cell of the stairs' 4x4 area
  int32_t down_x = 0, down_y = 0;
};
extern DungeonFloorStateRecord DungeonFloorState;

// The part cells of the layout: exit bits 1 right, 2 up, 4 left, 8 down; 0 no cell.
constexpr int32_t kCellLayoutSize = 33;
using CellGrid = std::array<std::array<uint16_t, kCellLayoutSize>, kCellLayoutSize>;  // [col][row]
extern CellGrid CellLayout;
// The floor's part cells from the layout's bounding box (0 a filler cell).
struct MapData64Record {
  CellGrid cells{};
  int32_t columns = 0;
  int32_t rows = 0;
};
extern MapData64Record MapData64;

// Results of GenerateDungeonFloor.
constexpr int32_t kFloorLeftForEventMap = 0, kFloorBuilt = 1, kFloorLeftDungeon = 2,
                  kFloorRefused = 3;
// mode 0 entering from a field map (TransferRequest names the dungeon, parameter 1 the floor,
// parameter 2 which stairs), 1 arriving by down stairs, 2 by up stairs. 3 refused: the dungeon
// number is not one of the table's; nothing changes.
int32_t GenerateDungeonFloor(uint32_t mode, uint32_t unused);

int32_t GetDungeonNo();
int32_t GetDungeonFloor();
void SetDungeonFloor(int32_t dungeon, int32_t floor);
// -1 outside the part grid.
int32_t GetPartCell(int32_t column, int32_t row);
void GetPartCounts(int32_t* columns, int32_t* rows);
// The number of part cells (filler cells included) of the floor last built.
int32_t GetFloorPartCount();

// Sets the map tint and the sprites' global brightness to the same colour (128 = unchanged).
void SetDungeonTint(uint8_t r, uint8_t g, uint8_t b);

// ---- The pieces of a random floor (the generator runs them in this order) ----
// Frees and zero-fills the four layers and the block grid; they become the current map.
void AllocMapLayers(int32_t width, int32_t height);
// Copies the part map's four layers to the floor at (x, y), cut at the floor's edges, and gives
// its animated objects map-animation slots.
void PasteMapPart(int32_t x, int32_t y);
// side 0 top, 1 bottom, 2 left, 3 right: rows of the border map onto the floor from (x, y).
void PasteMapBorder(int32_t x, int32_t y, int32_t side);
struct CellBounds {
  int32_t min_column = 0, min_row = 0, max_column = 0, max_row = 0;
};
CellBounds GenerateCellLayout(uint32_t depth);
void ExpandCell(uint16_t mask, uint16_t origin_bit, int32_t column, int32_t row, uint32_t depth);
// Pastes every part cell and returns their number; missing part maps leave empty cells.
int32_t BuildFloorFromParts(const CellBounds& bounds, int32_t part_set, uint32_t variation);
int32_t PlaceStairs(const DungeonEntry& entry);
// Visits n indices from a random start; state -1 starts, 2 advances. 0 when the round is done.
int32_t NextShuffledIndex(int32_t* state, int32_t n, uint8_t* current, uint8_t* start,
                          std::span<uint8_t, 256> marks);
void PlaceChests(int32_t count);
void PlaceFloorSwitches(int32_t count);
// Places the field party below the chosen stairs; the leader's place is the view reference.
void PlacePartyOnStairs(int32_t rule, int32_t entry_parameter, uint32_t mode, int32_t* ref_x,
                        int32_t* ref_y);
// Part-cell and spot attempts before a search gives up on chance and scans in order.
constexpr int32_t kPlacementAttempts = 4096;
