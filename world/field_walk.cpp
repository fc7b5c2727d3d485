#include "world/field_walk.h"

#include <algorithm>
#include <set>
#include <utility>

#include "party/party_member.h"
#include "party/party_services.h"
#include "world/event_operations.h"
#include "world/field_map_loader.h"
#include "world/world_services.h"

std::array<PartyTrailEntry, kPartyTrailLength> PartyTrail{};

namespace {
std::set<std::pair<int32_t, int32_t>> g_walls;
}  // namespace

void SetStandInWall(int32_t x, int32_t y) { g_walls.insert({x, y}); }
void ClearStandInWalls() { g_walls.clear(); }

void StepInDirection(int32_t direction, int32_t* x, int32_t* y, int32_t n) {
  if (direction < 0 || direction > 7 || !x || !y) return;
  *x += DirectionTable[direction].dx * n;
  *y += DirectionTable[direction].dy * n;
}

bool UnitBoxOverlaps(int32_t record, int32_t x, int32_t y, int32_t w, int32_t h, int32_t z) {
  if (!IsPartyMemberIndex(record)) return false;
  const PartyMemberRecord& r = PartyMember[record];
  const int32_t hx = r.box_width / 2 + w / 2;
  const int32_t hy = r.box_depth / 2 + h / 2;
  return r.x - hx < x && x < r.x + hx && r.y - hy < y && y < r.y + hy && r.z - 72 < z &&
         z < r.z + 72;
}

int32_t CanUnitMoveTo(int32_t object, int32_t direction, int32_t x, int32_t y, int32_t w,
                      int32_t h, int32_t z) {
  if (direction < 0) return direction;
  StepInDirection(direction, &x, &y, 1);
  const int32_t u0 = x - w / 2 + 2, v0 = y - h / 2 + 2;
  for (int32_t v = v0; v < v0 + h; ++v)
    for (int32_t u = u0; u < u0 + w; ++u)
      if (g_walls.count({u, v})) return -1;
  if (object >= kFirstNpcObject) {
    for (const FieldPartyEntry& f : FieldParty)
      if (f.used && UnitBoxOverlaps(static_cast<int32_t>(f.member), x, y, w, h, z)) return -2;
  }
  for (int32_t n = 0; n < kNpcSlotCount; ++n) {
    const int32_t other = n + kFirstNpcObject;
    if (NpcSlotUsed[n] && other != object && UnitBoxOverlaps(other, x, y, w, h, z)) return -2;
  }
  return direction;
}

int32_t LeaveStairsCell(int32_t object, int32_t, int32_t k) {
  if (!IsPartyMemberIndex(object)) return 0;
  PartyMemberRecord& r = PartyMember[object];
  if (k == 0) {
    r.walk_flags = static_cast<uint16_t>((r.walk_flags & ~(kWalkOnStairs | kWalkWasOnStairs)) |
                                         ((r.walk_flags & kWalkOnStairs) ? kWalkWasOnStairs : 0));
  }
  return 0;
}

int32_t EnterStairsCell(int32_t object, int32_t, int32_t) {
  if (!IsPartyMemberIndex(object)) return 0;
  PartyMember[object].walk_flags &= static_cast<uint16_t>(~(kWalkSecondGround | kWalkShaded));
  return 0;
}

uint16_t GetEventAt(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!FieldMapLoaded()) return 0;
  // Two units to a cell, cells outside the map skipped: only the part of the box over the map is
  // walked, row by row, in 64 bits so that no end wraps.
  const int64_t u0 = std::max<int64_t>(x, 0), v0 = std::max<int64_t>(y, 0);
  const int64_t u1 = std::min<int64_t>(int64_t{x} + w, int64_t{MapWidth} * 2);
  const int64_t v1 = std::min<int64_t>(int64_t{y} + h, int64_t{MapHeight} * 2);
  for (int64_t v = v0; v < v1; ++v) {
    for (int64_t u = u0; u < u1; ++u) {
      const uint16_t word = FieldMap.events[static_cast<size_t>(v / 2) *
                                                static_cast<size_t>(MapWidth) +
                                            static_cast<size_t>(u / 2)];
      if (word) return word;
    }
  }
  return 0;
}
