/*
 * Holds the travel graph of the world map as a fixed table, plus the one mutable record of the
 * travel screen. A place's number is its row in the table, and the links between places are such
 * row numbers. Lookups go through a bounds-checked accessor, while the current place is kept in
 * the shared state record. Resetting releases the pictures and the sprite animation before that
 * record returns to its defaults.
 */
#include "world/world_map.h"

#include <algorithm>

#include "core/state_registry.h"
#include "engine/sprite_tables.h"

namespace {
// Up to five connections, the rest -1.
constexpr std::array<int8_t, 8> C(int a = -1, int b = -1, int c = -1, int d = -1, int e = -1) {
  // Place 0 is a valid link, so -1 marks the unused entries: C(0, 21) gives 0, 21 and six times
  // -1.
  return {static_cast<int8_t>(a), static_cast<int8_t>(b), static_cast<int8_t>(c),
          static_cast<int8_t>(d), static_cast<int8_t>(e), -1, -1, -1};
}
// A used place.
constexpr WorldMapLocation L(const char* name, int x, int y, std::array<int8_t, 8> links, int map,
                             int ax, int ay, int dir) {
  return {1, name, static_cast<int16_t>(x), static_cast<int16_t>(y), links,
          static_cast<int16_t>(map), static_cast<int16_t>(ax), static_cast<int16_t>(ay),
          static_cast<uint8_t>(dir), 0};
}
constexpr WorldMapLocation kEmptyLocation = {0, "", 0, 0, C(), 0, 40, 40, 4, 0};
}  // namespace

// Inserting or reordering rows would redirect the links; rows 30 and 31 are the spare ones.
const std::array<WorldMapLocation, kWorldMapLocationCount> WorldMapLocations = {{
    L("塔倫村", 339, 158, C(1, 3, 4, 5, 7), 63, 224, 528, 4),
    L("守望者基地", 365, 128, C(0), 72, 40, 40, 4),
    L("南岸港", 383, 174, C(8, 9, 10, 11, 12), 64, 40, 40, 4),
    L("西郊墓地", 263, 143, C(0), 0, 40, 40, 4),
    L("沙丘古墓", 157, 210, C(0), 0, 40, 40, 4),
    L("赤炎火山", 271, 232, C(0), 1, 38, 64, 6),
    L("星砂遺跡", 160, 287, C(0, 21), 53, 40, 40, 4),
    L("河畔鎮", 327, 248, C(0), 68, 40, 40, 4),
    L("北方港", 384, 30, C(2), 31, 40, 40, 4),
    L("霧港", 371, 68, C(2), 22, 40, 40, 4),
    L("東島港", 450, 146, C(2), 0, 40, 40, 4),
    L("珊瑚港", 474, 279, C(2), 0, 40, 40, 4),
    L("南島港", 368, 417, C(2), 16, 40, 40, 4),
    L("峽谷入口", 226, 133, C(14, 15, 16), 0, 40, 40, 4),
    L("峽谷出口", 221, 104, C(13, 15, 16), 0, 40, 40, 4),
    L("森林入口", 175, 92, C(13, 14, 16), 0, 40, 40, 4),
    L("森林出口", 144, 140, C(13, 14, 15), 0, 40, 40, 4),
    L("沙漠入口", 114, 173, C(18), 0, 40, 40, 4),
    L("沙漠出口", 88, 177, C(17), 0, 40, 40, 4),
    L("山道入口", 58, 186, C(20), 0, 40, 40, 4),
    L("山道出口", 20, 190, C(19), 0, 40, 40, 4),
    L("遺跡深處", 199, 271, C(6), 0, 40, 40, 4),
    L("雪山入口", 140, 312, C(23), 0, 40, 40, 4),
    L("雪山出口", 84, 354, C(22), 0, 40, 40, 4),
    L("北峽谷入口", 271, 17, C(25), 0, 40, 40, 4),
    L("北峽谷出口", 235, 19, C(24), 0, 40, 40, 4),
    L("東森林入口", 500, 131, C(27), 0, 40, 40, 4),
    L("東森林出口", 537, 124, C(26), 0, 40, 40, 4),
    L("南沙漠入口", 499, 325, C(29), 0, 40, 40, 4),
    L("南沙漠出口", 520, 377, C(28), 0, 40, 40, 4),
    kEmptyLocation,
    kEmptyLocation,
}};

WorldMapStateRecord WorldMapState;
// The initializer exists for its call, which runs during static initialization, after the record
// defined above it.
[[maybe_unused]] const bool kStateListed = ListGameState(WorldMapState);

const WorldMapLocation& WorldMapLocationAt(int32_t n) {
  // Both -1 and 32 end here; the reference stays valid because the empty record has static
  // storage.
  if (n < 0 || n >= kWorldMapLocationCount) return kEmptyLocation;
  return WorldMapLocations[static_cast<size_t>(n)];
}

int32_t GetWorldMapNode() { return WorldMapState.current; }
void SetWorldMapNode(int32_t node) { WorldMapState.current = static_cast<int16_t>(node); }

void ResetWorldMap() {
  // Tested before the assignment below puts sub_state back to kWorldMapLoad, so a repeated reset
  // skips this free.
  if (WorldMapState.sub_state != kWorldMapLoad) SPR_FreeSpriteAnime(0);
  FreeImageBuf(&WorldMapState.world_picture);
  FreeImageBuf(&WorldMapState.second_picture);
  WorldMapState = WorldMapStateRecord{};
}
