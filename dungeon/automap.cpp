/*
 * Keeps a small picture of the dungeon floor, draws it and a caption over the screen, and finds a
 * first step between two map blocks. ResetAutomap sizes the picture from the current map, so it
 * has to come after the map is in place and before any painting. DrawAutomap lays its markers on
 * the surface only, so the stored picture holds nothing but ground. The path search is separate
 * and works in the shared MapBlockGrid: BuildPathWave numbers the blocks and TracePath climbs
 * those numbers, so nothing may rewrite the grid between the two.
 */
#include "dungeon/automap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/debug_messages.h"
#include "core/game_text.h"
#include "core/state_registry.h"
#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/floor_builder.h"
#include "engine/font_engine.h"
#include "engine/raster16.h"
#include "magic/spell_targets.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "techniques/technique_machine.h"
#include "world/map_file.h"

AutomapStateRecord AutomapState;
std::array<std::array<uint16_t, 33>, 33> AutomapVisited{};
[[maybe_unused]] const bool kStateListed = ListGameState(AutomapState, AutomapVisited);

namespace {

uint16_t Colour(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>((r << PixelFormat.RedPos) | (g << PixelFormat.GreenPos) |
                               (b << PixelFormat.BluePos));
}
uint16_t Blue() { return Colour(0, 0, 31); }
uint16_t Red() { return Colour(31, 0, 0); }
uint16_t Yellow() { return Colour(31, 255u >> PixelFormat.GreenLoss, 0); }
uint16_t White() { return Colour(31, PixelFormat.GreenMax, 31); }
uint16_t Grey() { return Colour(16, 128u >> PixelFormat.GreenLoss, 16); }

// The part area begins at cell (18, 14) and leaves the same margin on the far sides: a map 164
// cells wide has (164 - 36) / 4 = 32 block columns.
int32_t BlockColumns() { return (MapWidth - 36) / 4; }
int32_t BlockRows() { return (MapHeight - 28) / 4; }

// The automap colour of a part-area block, from the attribute at its top-left cell.
uint16_t SpotColour(int32_t cell_x, int32_t cell_y) {
  // Chests and switches overwrite the attribute of the floor they stand on, so theirs count as
  // floor here.
  switch (GetMapAttr(cell_x, cell_y)) {
    case 0:
    case kChestAttr:
    case kSwitchAttr: return Blue();
    case 16:
    case 32: return Red();
    default: return 0;
  }
}

void PaintSpot(int32_t i, int32_t j, uint16_t colour) {
  AutomapStateRecord& a = AutomapState;
  for (int32_t dy = 0; dy < 3; ++dy)
    for (int32_t dx = 0; dx < 3; ++dx) {
      // Spots start one pixel in, so the last column and row lose their outer pixel to the bounds
      // test: at a width of 96, block 31 covers 94 to 96 and 96 is dropped.
      const int32_t px = 3 * i + 1 + dx, py = 3 * j + 1 + dy;
      if (px < 0 || py < 0 || px >= a.width || py >= a.height) continue;
      a.picture[static_cast<size_t>(py) * static_cast<size_t>(a.width) + static_cast<size_t>(px)] = colour;
    }
}


// The spot of a map cell on the automap placed at (X, Y); divisions truncate toward zero.
void SpotPlace(int32_t X, int32_t Y, int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
  *sx = X + 3 * ((x - 18) / 4) + 1;
  *sy = Y + 3 * ((y - 14) / 4) + 1;
}

// ---- The block grid of the path search ----
int32_t GridWidth() { return MapWidth / 4; }
int32_t GridHeight() { return MapHeight / 4; }
bool InsideGrid(int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < GridWidth() && y < GridHeight() &&
         static_cast<size_t>(x + y * GridWidth()) < MapBlockGrid.size();
}
uint8_t& Block(int32_t x, int32_t y) { return MapBlockGrid[static_cast<size_t>(x + y * GridWidth())]; }
void SetBlock(int32_t x, int32_t y, uint8_t v) {
  if (InsideGrid(x, y)) Block(x, y) = v;
}
bool BlockWalled(int32_t x, int32_t y) { return GetMapAttr(4 * x, 4 * y) != 0; }

struct WaveStep {
  int32_t target_x, target_y;
  bool reached = false;
  bool changed = false;
};

// Spreads the wave from one block holding v to its open neighbours.
void SpreadWaveCell(int32_t x, int32_t y, uint8_t v, WaveStep* step) {
  // In the grid 0 is open and untouched, 1 is blocked, and 254 downward is the wave, falling by
  // one with each step from the source.
  if (Block(x, y) != v) return;
  if (BlockWalled(x, y)) {
    Block(x, y) = 1;
    return;
  }
  static constexpr std::array<std::array<int32_t, 2>, 4> kNeighbours{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
  for (const auto& d : kNeighbours) {
    const int32_t nx = x + d[0], ny = y + d[1];
    if (!InsideGrid(nx, ny) || Block(nx, ny) != 0) continue;
    if (BlockWalled(nx, ny)) {
      Block(nx, ny) = 1;
    } else {
      Block(nx, ny) = static_cast<uint8_t>(v - 1);
      step->changed = true;
    }
    if (nx == step->target_x && ny == step->target_y) step->reached = true;
  }
}
}  // namespace

void ResetAutomap() {
  AutomapState.display = 1;
  AutomapState.whole_map = AutomapState.all_monsters = AutomapState.all_chests = 0;
  // A map smaller than its margins would give a negative size, so it is cut to 0.
  AutomapState.width = std::max(3 * BlockColumns(), 0);
  AutomapState.height = std::max(3 * BlockRows(), 0);
  AutomapState.picture.assign(static_cast<size_t>(AutomapState.width) * static_cast<size_t>(AutomapState.height), 0);
  for (auto& column : AutomapVisited) column.fill(0);
}

void FreeAutomap() {
  AutomapState.picture = {};
  AutomapState.width = AutomapState.height = 0;
}

void SetAutomapFlags(uint32_t mask, uint32_t value) {
  if (mask & 1) {
    AutomapState.whole_map = static_cast<uint8_t>(value);
    if (value) BuildAutomap();
  }
  if (mask & 2) AutomapState.all_monsters = static_cast<uint8_t>(value);
  if (mask & 4) AutomapState.all_chests = static_cast<uint8_t>(value);
}

void BuildAutomap() {
  std::fill(AutomapState.picture.begin(), AutomapState.picture.end(), 0);
  for (int32_t j = 0; j < BlockRows(); ++j)
    for (int32_t i = 0; i < BlockColumns(); ++i)
      PaintSpot(i, j, GetPartCell(i / 16, j / 16) == 0 ? 0 : SpotColour(18 + 4 * i, 14 + 4 * j));
  // Marks the cells as painted, so UpdateAutomapVisit does not go over them again.
  for (auto& column : AutomapVisited) column.fill(1);
}

void UpdateAutomapVisit() {
  const PartyMemberRecord* leader = FieldLeaderRecord();
  if (IsFieldBattle() || !leader) return;
  // A part cell is 64 map cells wide, 16 blocks of 4. The shift rounds down, so a leader left of
  // the area (10 - 18 = -8) gets -1 and is refused below, where a division would give 0.
  const int32_t cx = (leader->x - 18) >> 6, cy = (leader->y - 11) >> 6;
  int32_t columns = 0, rows = 0;
  GetPartCounts(&columns, &rows);
  if (cx < 0 || cy < 0 || cx >= columns || cy >= rows || cx >= 33 || cy >= 33) return;
  // A cell is painted once until the next reset, so it keeps the colours of the moment the leader
  // entered it.
  if (AutomapVisited[static_cast<size_t>(cx)][static_cast<size_t>(cy)] == 1) return;
  DebugPrint("cx:%d cy:%d\n", cx, cy);
  AutomapVisited[static_cast<size_t>(cx)][static_cast<size_t>(cy)] = 1;
  for (int32_t row = 0; row < 16; ++row)
    for (int32_t column = 0; column < 16; ++column)
      PaintSpot(16 * cx + column, 16 * cy + row, SpotColour(64 * cx + 4 * column + 18, 64 * cy + 4 * row + 14));
}

void DrawAutomap(platform::Surface* surface) {
  const DungeonEntry* entry = GetDungeonEntry(GetDungeonNo());
  const int32_t phase = GetDungeonPhase();
  if (AutomapState.display == 0 || AutomapState.picture.empty() || IsFieldBattle() ||
      phase == kPhaseGameOver || phase == kPhaseReturnToTitle || (entry && entry->fixed_map))
    return;
  SurfaceDesc d;
  if (LockSurface(surface, &d) != 0) return;
  const int32_t pitch = d.pitch / 2;  // bytes to pixels
  const int32_t pw = AutomapState.width, ph = AutomapState.height;
  // Anchored by its lower right corner at (600, 456): a 96 x 96 picture starts at (504, 360).
  const int32_t X = 600 - pw, Y = 456 - ph;
  Blit16(d.pixels, X, Y, pitch, d.height, pw, ph, AutomapState.picture.data(), 0, 0, pw, BlitOpaque);
  auto fill = [&](int32_t x, int32_t y, int32_t size, uint16_t colour) {
    FillRect16(d.pixels, x, y, pitch, d.height, size, size, colour);
  };
  const PartyMemberRecord* leader = FieldLeaderRecord();
  if (leader) {
    const int32_t lx = leader->x, ly = leader->y;
    int32_t sx = 0, sy = 0;
    SpotPlace(X, Y, lx, ly, &sx, &sy);
    fill(sx, sy, 3, White());
    for (int32_t n = 0; n < kMonsterUnitCount; ++n) {
      int32_t mx = 0, my = 0;
      if (!GetMonsterCell(n, &mx, &my)) continue;
      if (!AutomapState.all_monsters &&
          (((mx - 18) >> 6) != ((lx - 18) >> 6) || ((my - 14) >> 6) != ((ly - 14) >> 6)))
        continue;
      SpotPlace(X, Y, mx, my, &sx, &sy);
      fill(sx, sy, 3, Red());
    }
    for (const TreasureChestRecord& c : TreasureChest) {
      if (c.state == 0) continue;
      SpotPlace(X, Y, c.x, c.y, &sx, &sy);
      // With the flag every chest shows, as a smaller spot; without it only those in the leader's
      // part cell do.
      if (AutomapState.all_chests) {
        fill(sx, sy, 2, Yellow());
      } else if (((c.x - 18) >> 6) == ((lx - 18) >> 6) && ((c.y - 14) >> 6) == ((ly - 11) >> 6)) {
        fill(sx, sy, 3, Yellow());
      }
    }
  }
  UnlockSurface(surface);
}

void DrawFloorCaption(platform::Surface* surface) {
  const int32_t phase = GetDungeonPhase();
  if (GetMagicPrompt() != 0 || GetTechniquePrompt() != 0 || phase == kPhaseGameOver ||
      phase == kPhaseReturnToTitle || IsFieldBattle())
    return;
  const DungeonEntry* entry = GetDungeonEntry(GetDungeonNo());
  if (!entry) return;
  SetFontColor(1, White());
  SetFontEdgeColor(1, Grey());
  const char* name = entry->name.data();
  DrawFontTextOnSurface(surface, 32, 448, 1, "%s", name);
  const std::string text = FloorCaptionText(*entry, GetDungeonFloor());
  if (text.empty()) return;
  // Eight pixels a byte: a Big5 character takes two bytes and 16 pixels, so a name of three
  // characters puts the floor at 32 + 48 = 80.
  const int32_t x = 32 + 8 * static_cast<int32_t>(std::strlen(name));
  DrawFontTextOnSurface(surface, x, 448, 1, "%s", text.c_str());
}

std::string FloorCaptionText(const DungeonEntry& entry, int32_t floor) {
  if (floor == -1 || !entry.caption_floor) return {};
  char digits[16] = {};
  FormatFullWidth(floor, 2, digits, sizeof digits);
  std::string text = ToBig5(entry.direction_rule == 0 ? "地下%s樓" : "%s樓").bytes();
  // The digits are Big5 already, so they go in after the conversion. The second byte of a Big5
  // character is never '%', so the search cannot match inside one.
  text.replace(text.find("%s"), 2, digits);
  return text;
}

void BuildBlockGrid(int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y) {
  std::fill(MapBlockGrid.begin(), MapBlockGrid.end(), 0);
  for (int32_t n = 0; n < kMonsterUnitCount; ++n) {
    int32_t x = 0, y = 0;
    if (GetMonsterSquare(n, &x, &y)) SetBlock(x / 4, y / 4, 1);
  }
  for (const TreasureChestRecord& c : TreasureChest)
    if (c.state != 0) SetBlock(c.x / 4, c.y / 4, 1);
  for (const FloorSwitchRecord& s : FloorSwitch)
    if (s.state != 0) SetBlock(s.x / 4, s.y / 4, 1);
  // The two ends are cleared last, since a monster or object standing there has just been marked
  // and would block the wave.
  SetBlock(to_x, to_y, 0);
  SetBlock(from_x, from_y, 0);
}

int32_t BuildPathWave(int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y, uint8_t budget) {
  BuildBlockGrid(from_x, from_y, to_x, to_y);
  if (!InsideGrid(from_x, from_y) || !InsideGrid(to_x, to_y)) return 0;
  Block(from_x, from_y) = 254;
  if (from_x == to_x && from_y == to_y) return 1;
  int32_t v = 254;
  // A budget of 10 gives 244, so the wave spreads ten times, from 254 to 245, and reaches targets
  // up to ten steps away.
  const int32_t limit = static_cast<uint8_t>(254 - budget);
  WaveStep step{to_x, to_y};
  for (int32_t r = 0;; ++r) {
    if (step.reached) return 1;
    if (v <= limit) return 0;
    step.changed = false;
    // After r rounds the wave is at most r steps from its source, so scanning that diamond is
    // enough.
    for (int32_t y = from_y - r; y <= from_y + r && !step.reached; ++y) {
      const int32_t half = r - std::abs(y - from_y);
      for (int32_t x = from_x - half; x <= from_x + half; ++x) {
        if (!InsideGrid(x, y)) continue;
        SpreadWaveCell(x, y, static_cast<uint8_t>(v), &step);
        if (step.reached) break;
      }
    }
    // A round that numbered nothing has run dry; 0 is never above the limit and ends the search in
    // the next round, after the check for the target.
    v = step.changed ? v - 1 : 0;
  }
}

int32_t TracePath(BlockPathRecord* path, int32_t x, int32_t y, int32_t maximum) {
  maximum = std::clamp(maximum, 0, 16);
  std::fill(path->codes.begin(), path->codes.begin() + maximum, 255);
  path->steps = 0;
  path->read = 0;
  int32_t result = 0;
  int32_t i = 0;
  static constexpr std::array<std::array<int32_t, 3>, 4> kNeighbours{{{-1, 0, 2}, {1, 0, 6}, {0, -1, 4}, {0, 1, 0}}};
  for (; i < maximum; ++i) {
    if (!InsideGrid(x, y)) break;
    // The source is looked for before each step, so with a maximum of 8 the trace confirms it up
    // to 7 steps away.
    if (Block(x, y) == 254) {
      result = 1;
      break;
    }
    // Takes the first neighbour nearer the source, trying left, right, up, down. With none the
    // position stays and the code remains 255, while steps still counts on.
    for (const auto& d : kNeighbours) {
      const int32_t nx = x + d[0], ny = y + d[1];
      if (!InsideGrid(nx, ny) || Block(nx, ny) <= Block(x, y)) continue;
      path->codes[static_cast<size_t>(i)] = static_cast<uint8_t>(d[2]);
      x = nx;
      y = ny;
      break;
    }
  }
  path->steps = static_cast<uint8_t>(i);
  return result;
}

int32_t FindMonsterPath(platform::Surface*, int32_t from_x, int32_t from_y, int32_t to_x,
                        int32_t to_y, uint8_t budget, uint8_t, uint8_t) {
  if (!BuildPathWave(from_x, from_y, to_x, to_y, budget)) return -1;
  BlockPathRecord path;
  // The wave was sent out from the other end, so the first step of the trace is the one wanted. A
  // trace cut off at 8 does no harm, as only its first code is used.
  TracePath(&path, to_x, to_y, 8);
  // A first step that found no higher neighbour records no direction.
  if (path.steps == 0 || path.codes[0] == 255) return -1;
  return path.codes[0];
}
