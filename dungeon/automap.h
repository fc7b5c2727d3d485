// Three small services of dungeon mode: the automap (a picture of the random floor, three
// pixels a block, painted one part cell at a time as the leader enters it, with spots for the
// leader, the monsters and the chests), the floor caption (the dungeon's name and floor at the
// lower left) and the block path search (a distance wave over the block grid, traced back to
// give a monster its first step toward a member).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
struct Surface;
}

struct AutomapStateRecord {
  uint8_t display = 0;  // 0 not drawn (before the first reset), 1 drawn
  uint8_t whole_map = 0;
  uint8_t all_monsters = 0;
  uint8_t all_chests = 0;
  int32_t width = 0;   // pixels: 3 per block column of the part area
  int32_t height = 0;
  std::vector<uint16_t> picture;
};
extern AutomapStateRecord AutomapState;
// [part column][part row]: 1 once the part cell has been painted.
extern std::array<std::array<uint16_t, 33>, 33> AutomapVisited;

void ResetAutomap();
void FreeAutomap();
// Mask bit 1 the whole map (a value other than 0 also builds it), 2 all monsters, 4 all chests.
void SetAutomapFlags(uint32_t mask, uint32_t value);
void BuildAutomap();
void UpdateAutomapVisit();
void DrawAutomap(platform::Surface* surface);
void DrawFloorCaption(platform::Surface* surface);
// The floor part of the caption (Big5): "地下%s樓" underground, "%s樓" otherwise, the floor in
// two full-width places; empty when the row does not show the floor or the floor is -1.
struct DungeonEntry;
std::string FloorCaptionText(const DungeonEntry& entry, int32_t floor);

// Direction codes of DirectionTable: 0 down, 2 left, 4 up, 6 right.
struct BlockPathRecord {
  std::array<uint8_t, 16> codes{};  // 255 = no step
  uint8_t read = 0;
  uint8_t steps = 0;
};
// Block coordinates; the first step from `to` toward `from`, or -1 when none is found within
// the budget of wave steps.
int32_t FindMonsterPath(platform::Surface* surface, int32_t from_x, int32_t from_y, int32_t to_x,
                        int32_t to_y, uint8_t budget, uint8_t flag_a, uint8_t flag_b);
void BuildBlockGrid(int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y);
// 1 when the wave reached the target block.
int32_t BuildPathWave(int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y, uint8_t budget);
// 1 when the trace came back to the wave's source.
int32_t TracePath(BlockPathRecord* path, int32_t x, int32_t y, int32_t maximum);
