#include "world/field_walk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/debug_messages.h"
#include "core/game_observer.h"
#include "core/state_registry.h"
#include "engine/input.h"
#include "engine/mouse_regions.h"
#include "engine/software_cursor.h"
#include "party/party_member.h"
#include "world/event_host.h"
#include "world/event_triggers.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/field_state.h"
#include "world/map_file.h"
#include "world/unit_registry.h"

std::array<PartyTrailEntry, kPartyTrailLength> PartyTrail{};
LeaderPosRecord LastLeaderPos{};
WalkDeltaRecord LastWalkDelta{};
uint32_t RunFlag = 0;
CameraCellRecord LastCameraCell{};
CameraMoveRecord CameraMove{};
[[maybe_unused]] const bool kStateListed =
    ListGameState(CameraMove, LastCameraCell, LastLeaderPos, LastWalkDelta, PartyTrail, RunFlag);

namespace {

// The mouse runs the leader this far (squared pixels) from the centre of the screen.
constexpr int32_t kRunDistance = 14400;
// Where the leader stands relative to the camera, in units.
constexpr int32_t kLeaderOffsetX = 36;
constexpr int32_t kLeaderOffsetY = 30;

uint8_t BandBit(int32_t z) {
  if (z < 128) return 1;
  if (z < 256) return 2;
  if (z < 384) return 4;
  if (z < 512) return 8;
  return 16;
}

// The collision bits of the cell holding unit (u, v): every band walled off the map.
uint8_t CollisionAt(int32_t u, int32_t v) {
  const int32_t i = u >> 1, j = v >> 1;
  if (i < 0 || j < 0 || i >= MapWidth || j >= MapHeight) return 0xFF;
  return FieldMap.collision[static_cast<size_t>(j) * static_cast<size_t>(MapWidth) +
                            static_cast<size_t>(i)];
}

PartyMemberRecord* Leader() {
  const int32_t l = FieldLeader();
  return l < 0 ? nullptr : &PartyMember[static_cast<size_t>(l)];
}

int32_t LeaderCan(int32_t d, int32_t x, int32_t y, int32_t w, int32_t h) {
  const PartyMemberRecord& r = *Leader();
  return CanUnitMoveTo(FieldLeader(), d, x, y, w, h, r.z);
}

bool In3(int32_t d, int32_t a, int32_t b, int32_t c) { return d == a || d == b || d == c; }

// The slide search along one axis: `along` is the leader's coordinate across the step, `size`
// its box size on that axis; test(p) runs the collision test with the box moved to p. Returns
// `low` (toward smaller coordinates, ties) or `high`, -1 or -2.
template <typename Test>
int32_t FindSlide(int32_t along, int32_t size, int32_t low, int32_t high, Test test) {
  int32_t nearest_low = 0, nearest_high = 0;
  bool unit_beside = false;
  for (int32_t p = along - size + 1; p <= along - 1; ++p) {
    const int32_t r = test(p);
    if (p == along - 1 && r == -2) unit_beside = true;
    if (r != -1 && r != -2) nearest_low = size - (along - p);
  }
  for (int32_t p = along + size - 1; p >= along; --p) {
    const int32_t r = test(p);
    if (p == along && r == -2) unit_beside = true;
    if (r != -1 && r != -2) nearest_high = size - (p - along);
  }
  if (unit_beside) return -2;
  if (nearest_low == 0 && nearest_high == 0) return -1;
  return nearest_low >= nearest_high ? low : high;
}

void SetWalkFlag(PartyMemberRecord& r, uint16_t bit, bool on) {
  r.walk_flags = static_cast<uint16_t>(on ? (r.walk_flags | bit) : (r.walk_flags & ~bit));
}

// Moves one camera axis by delta pixels, keeps its remainder in 0-7 and clamps it to
// 0 .. limit units; the scroll accumulator follows what the camera really moved.
// One axis of a camera move: the fine remainder takes the pixels and carries whole units into
// the camera (any number of them, so that no large move is lost); then the camera unit alone is
// clamped to the map, and the accumulator gives back 8 pixels per unit the clamp removed, so the
// ring does not scroll past the map. The remainder is left as it is. True when the clamp held
// the camera back.
bool MoveCameraAxis(int32_t* cam, int32_t* rem, int32_t* accumulator, int32_t delta,
                    int32_t limit) {
  const int64_t fine = int64_t{*rem} + delta;
  const int64_t carried = fine >= 0 ? fine / 8 : -((-fine + 7) / 8);
  const int64_t unit = int64_t{*cam} + carried;
  const int64_t clamped = std::clamp<int64_t>(unit, 0, std::max<int32_t>(0, limit));
  *cam = static_cast<int32_t>(clamped);
  *rem = static_cast<int32_t>(fine - carried * 8);
  *accumulator = static_cast<int32_t>(int64_t{*accumulator} + delta + (clamped - unit) * 8);
  return clamped != unit;
}

// MoveFieldCamera, telling whether the map edge held back every axis that moved.
bool MoveFieldCameraHeld(int32_t d, int32_t n) {
  if (d < 0 || d > 7) return false;
  const DirectionStep step = DirectionTable[static_cast<size_t>(d)];
  const bool held_x = MoveCameraAxis(&FieldCamera.camX, &FieldCamera.remX, &ScrollAccumulator.x,
                                     step.dx * n, 2 * MapWidth - 76);
  const bool held_y = MoveCameraAxis(&FieldCamera.camY, &FieldCamera.remY, &ScrollAccumulator.y,
                                     step.dy * n, 2 * MapHeight - 60);
  return (step.dx * n == 0 || held_x) && (step.dy * n == 0 || held_y);
}

int32_t StepToward(int32_t from, int32_t to, int32_t s) {
  if (from < to) return std::min(to, from + s);
  if (from > to) return std::max(to, from - s);
  return from;
}

// One entry of the camera path at the record's position: its direction (-1 for a letter that
// names none) and the length of its letters.
int32_t ReadPathDirection(const char* p, int32_t* length) {
  *length = 1;
  auto second = [&](int32_t plain, int32_t with_l, int32_t with_r) {
    if (p[1] == 'L') {
      *length = 2;
      return with_l;
    }
    if (p[1] == 'R') {
      *length = 2;
      return with_r;
    }
    return plain;
  };
  switch (p[0]) {
    case 'D': return second(0, 1, 7);
    case 'U': return second(4, 3, 5);
    case 'L': return 2;
    case 'R': return 6;
    default: return -1;
  }
}

void UpdatePathMove() {
  CameraMoveRecord& m = CameraMove;
  m.path.back() = '\0';
  const char* text = m.path.data();
  const int32_t end = static_cast<int32_t>(std::strlen(text));
  if (m.path_pos < 0 || m.path_pos >= end) {
    m.path_pos = 0;
    m.pixels = 0;
    m.mode = kCameraModeNone;
    return;
  }
  const char* p = text + m.path_pos;
  int32_t letters = 0;
  const int32_t d = ReadPathDirection(p, &letters);
  m.pixels += m.speed;
  if (m.pixels >= 8) {
    m.pixels = 0;
    ++m.steps;
  }
  MoveFieldCamera(d, m.speed);
  int32_t digits = 0, count = 0;
  while (p[letters + digits] >= '0' && p[letters + digits] <= '9') {
    if (digits < 3) count = count * 10 + (p[letters + digits] - '0');
    ++digits;
  }
  if (digits == 0 || digits > 3) {
    DebugPrint("移動用簡易スクリプト文字列エラー");
    return;
  }
  if (m.steps < count) return;
  m.path_pos += letters + digits;
  m.steps = 0;
  if (m.path_pos < end) ++m.path_pos;  // the separator
  if (m.path_pos >= end) {
    m.path_pos = 0;
    m.pixels = 0;
    m.mode = kCameraModeNone;
  }
}

void UpdateGlide() {
  CameraMoveRecord& m = CameraMove;
  FieldCamera.z = m.z;
  const int32_t cx = FieldCamera.camX * 8 + FieldCamera.remX;
  const int32_t cy = FieldCamera.camY * 8 + FieldCamera.remY;
  int32_t s = m.speed;
  if (s == 0) {
    const int32_t remaining = std::abs(cx - m.x) + std::abs(cy - m.y);
    const int32_t done = m.distance - remaining;
    if (done < 16) s = 4;
    else if (done < 32) s = 8;
    else if (done < 64) s = 12;
    else if (remaining < 12) s = 4;
    else if (remaining < 24) s = 8;
    else if (remaining >= 48) s = 16;
    else s = 12;
  }
  const int32_t nx = StepToward(cx, m.x, s), ny = StepToward(cy, m.y, s);
  const int32_t sx = std::abs(nx - cx), sy = std::abs(ny - cy);
  int32_t d = -1;
  if (ny < cy) d = nx < cx ? 3 : (nx > cx ? 5 : 4);
  else if (ny > cy) d = nx < cx ? 1 : (nx > cx ? 7 : 0);
  else if (nx < cx) d = 2;
  else if (nx > cx) d = 6;
  const int32_t n = (sx == 0) ? sy : (sy == 0 ? sx : std::min(sx, sy));
  // A target past the map's edge is never reached: the glide also ends when the edge holds the
  // camera back, so that a script waiting on it goes on.
  const bool held = n > 0 && MoveFieldCameraHeld(d, n);
  if ((nx == m.x && ny == m.y) || held) m.mode = kCameraModeNone;
}

}  // namespace

void StepInDirection(int32_t direction, int32_t* x, int32_t* y, int32_t n) {
  if (direction < 0 || direction > 7 || !x || !y) return;
  *x += DirectionTable[static_cast<size_t>(direction)].dx * n;
  *y += DirectionTable[static_cast<size_t>(direction)].dy * n;
}

bool UnitBoxOverlaps(int32_t record, int32_t x, int32_t y, int32_t w, int32_t h, int32_t z) {
  if (!IsPartyMemberIndex(record)) return false;
  const PartyMemberRecord& r = PartyMember[static_cast<size_t>(record)];
  const int32_t hx = r.box_width / 2 + w / 2;
  const int32_t hy = r.box_depth / 2 + h / 2;
  return r.x - hx < x && x < r.x + hx && r.y - hy < y && y < r.y + hy && r.z - 72 < z &&
         z < r.z + 72;
}

int32_t CanUnitMoveTo(int32_t object, int32_t direction, int32_t x, int32_t y, int32_t w,
                      int32_t h, int32_t z) {
  const uint8_t band = BandBit(z);
  if (direction < 0) return direction;
  StepInDirection(direction, &x, &y, 1);
  if (FieldMapLoaded()) {
    const int32_t u0 = x - w / 2 + 2, v0 = y - h / 2 + 2;
    for (int32_t v = v0; v < v0 + h; ++v)
      for (int32_t u = u0; u < u0 + w; ++u)
        if (CollisionAt(u, v) & band) return -1;
  }
  if (object >= kFirstNpcObject) {
    for (const FieldPartyEntry& f : FieldParty)
      if (f.used && UnitBoxOverlaps(static_cast<int32_t>(f.member), x, y, w, h, z)) return -2;
  }
  for (int32_t n = 0; n < kNpcSlotCount; ++n) {
    const int32_t other = n + kFirstNpcObject;
    if (NpcSlotUsed[static_cast<size_t>(n)] && other != object &&
        UnitBoxOverlaps(other, x, y, w, h, z))
      return -2;
  }
  return direction;
}

int32_t LeaveStairsCell(int32_t object, int32_t d, int32_t k) {
  if (!IsPartyMemberIndex(object)) return 0;
  PartyMemberRecord& r = PartyMember[static_cast<size_t>(object)];
  const uint16_t e = GetEventAt(r.x, r.y, 1, 1);
  if (k == 0) {
    SetWalkFlag(r, kWalkWasOnStairs, r.walk_flags & kWalkOnStairs);
    SetWalkFlag(r, kWalkOnStairs, false);
  }
  auto stairs = [&](int32_t dz) {
    r.z = static_cast<int16_t>(r.z + dz);
    if (k == 0) SetWalkFlag(r, kWalkOnStairs, true);
    return -8;
  };
  if ((e & 16) && In3(d, 0, 1, 7)) return stairs(0);
  if ((e & 1) && In3(d, 0, 1, 7)) return stairs(-8);
  if ((e & 2) && In3(d, 4, 3, 5)) return stairs(-8);
  if ((e & 8) && In3(d, 6, 7, 5)) return stairs(-8);
  if ((e & 4) && In3(d, 2, 1, 3)) return stairs(-8);
  return 0;
}

int32_t EnterStairsCell(int32_t object, int32_t d, int32_t k) {
  if (!IsPartyMemberIndex(object)) return 0;
  PartyMemberRecord& r = PartyMember[static_cast<size_t>(object)];
  const uint16_t e = GetEventAt(r.x, r.y, 1, 1);
  SetWalkFlag(r, kWalkSecondGround, e & 64);
  SetWalkFlag(r, kWalkShaded, e & 32);
  int32_t result = 0;
  auto stairs = [&](int32_t dz) {
    r.z = static_cast<int16_t>(r.z + dz);
    if (k == 0) SetWalkFlag(r, kWalkOnStairs, true);
    return 8;
  };
  if ((e & 16) && In3(d, 4, 3, 5)) result = stairs(0);
  else if ((e & 1) && In3(d, 4, 3, 5)) result = stairs(8);
  else if ((e & 2) && In3(d, 0, 1, 7)) result = stairs(8);
  else if ((e & 8) && In3(d, 2, 1, 3)) result = stairs(8);
  else if ((e & 4) && In3(d, 6, 7, 5)) result = stairs(8);
  // Still on the same flight as the step before: the stairs do not count twice.
  if (k == 0 && (r.walk_flags & kWalkOnStairs) && (r.walk_flags & kWalkWasOnStairs))
    SetWalkFlag(r, kWalkOnStairs, false);
  return result;
}

uint16_t GetEventAt(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!FieldMapLoaded()) return 0;
  // Two units to a cell by truncating division (unit -1 still falls in cell 0), cells outside
  // the map skipped: only the part of the box over the map is walked, row by row, in 64 bits so
  // that no end wraps.
  const int64_t u0 = std::max<int64_t>(x, -1), v0 = std::max<int64_t>(y, -1);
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

int32_t FindHorizontalSlide(int32_t d) {
  const PartyMemberRecord* r = Leader();
  if (!r || (d != 0 && d != 4)) return -1;
  // One unit taller and, stepping down, one unit higher: the box covers the place and the step.
  const int32_t y = d == 0 ? r->y - 1 : r->y;
  return FindSlide(r->x, r->box_width, 2, 6, [&](int32_t u) {
    return LeaderCan(d, u, y, r->box_width, r->box_depth + 1);
  });
}

int32_t FindVerticalSlide(int32_t d) {
  const PartyMemberRecord* r = Leader();
  if (!r || (d != 2 && d != 6)) return -1;
  const int32_t x = d == 6 ? r->x - 1 : r->x;
  return FindSlide(r->y, r->box_depth, 4, 0, [&](int32_t v) {
    return LeaderCan(d, x, v, r->box_width + 1, r->box_depth);
  });
}

int32_t WalkUnit(int32_t d) {
  PartyMemberRecord* leader = Leader();
  if (!leader || d < 0 || d > 7) return -1;
  PartyMemberRecord& r = *leader;
  const int32_t talk = CheckTalkTarget(d, r.x, r.y, r.z);
  auto can = [&](int32_t dir) { return LeaderCan(dir, r.x, r.y, r.box_width, r.box_depth); };
  int32_t result = can(d);
  if (result == -1 && talk == 0) {
    if (d & 1) {
      result = can((d == 1 || d == 3) ? 2 : 6);
      if (result == -1) result = can((d == 1 || d == 7) ? 0 : 4);
    } else if (d == 2 || d == 6) {
      result = FindVerticalSlide(d);
      const bool up_first = LastWalkDelta.dy < 0;
      if (result == -1) result = can(up_first ? 4 : 0);
      if (result == -1) result = can(up_first ? 0 : 4);
    } else {
      result = FindHorizontalSlide(d);
      const bool left_first = LastWalkDelta.dx < 0;
      if (result == -1) result = can(left_first ? 2 : 6);
      if (result == -1) result = can(left_first ? 6 : 2);
    }
  }
  if (talk != 0 || result == -2) {
    r.direction = static_cast<int16_t>(d);
    LastLeaderPos.direction = d;
  }
  return result == -2 ? -1 : result;
}

void MoveFieldCamera(int32_t d, int32_t n) { MoveFieldCameraHeld(d, n); }

void PlaceLeaderAtCamera() {
  PartyMemberRecord* r = Leader();
  if (!r) return;
  const FieldCameraRecord& c = FieldCamera;
  r->x = static_cast<int16_t>(c.camX + kLeaderOffsetX);
  r->fine_x = static_cast<int16_t>(c.remX);
  r->y = static_cast<int16_t>(c.camY + r->z / 8 + kLeaderOffsetY);
  r->fine_y = static_cast<int16_t>(c.remY + r->z % 8);
}

void JumpLeaderToCamera() {
  PartyMemberRecord* r = Leader();
  if (!r) return;
  // Placed with the height the leader had, then given the camera's height.
  PlaceLeaderAtCamera();
  r->z = static_cast<int16_t>(FieldCamera.z);
  r->walk_flags = (GetEventAt(r->x, r->y, 1, 1) & 32) ? kWalkShaded : 0;
  LastLeaderPos = {r->x, r->y, r->z, r->direction};
  PartyTrail.fill(PartyTrailEntry{r->x, r->y, r->z, static_cast<uint16_t>(r->direction),
                                  r->walk_flags, static_cast<uint16_t>(r->action)});
}

namespace {

// The leader's body at (x, y) touches no wall of its height band, and some step leads on from
// there: a place the walking can leave.
bool LeaderStandsFree(const PartyMemberRecord& r, int32_t x, int32_t y) {
  const uint8_t band = BandBit(r.z);
  const int32_t u0 = x - r.box_width / 2 + 2, v0 = y - r.box_depth / 2 + 2;
  for (int32_t v = v0; v < v0 + r.box_depth; ++v)
    for (int32_t u = u0; u < u0 + r.box_width; ++u)
      if (CollisionAt(u, v) & band) return false;
  for (int32_t d = 0; d < 8; ++d)
    if (CanUnitMoveTo(FieldLeader(), d, x, y, r.box_width, r.box_depth, r.z) >= 0) return true;
  return false;
}

}  // namespace

bool PlaceLeaderOnFreeGround() {
  PartyMemberRecord* r = Leader();
  if (!r || !FieldMapLoaded()) return false;
  FieldCameraRecord& c = FieldCamera;
  const int32_t lift = r->z / 8;
  const bool at_camera = r->x == c.camX + kLeaderOffsetX && r->y == c.camY + lift + kLeaderOffsetY;
  if (at_camera && LeaderStandsFree(*r, r->x, r->y)) return false;
  // The leader always stands at the camera, so the places to try are camera positions: rings
  // around the one that shows him where he stood, nearest first, inside the camera's clamp.
  const int32_t max_x = std::max(0, 2 * MapWidth - 76), max_y = std::max(0, 2 * MapHeight - 60);
  const int32_t want_x = std::clamp(r->x - kLeaderOffsetX, 0, max_x);
  const int32_t want_y = std::clamp(r->y - lift - kLeaderOffsetY, 0, max_y);
  const int32_t reach = std::max(max_x, max_y) + 1;
  for (int32_t ring = 0; ring <= reach; ++ring)
    for (int32_t dy = -ring; dy <= ring; ++dy)
      for (int32_t dx = -ring; dx <= ring; ++dx) {
        if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
        const int32_t cx = want_x + dx, cy = want_y + dy;
        if (cx < 0 || cy < 0 || cx > max_x || cy > max_y) continue;
        if (!LeaderStandsFree(*r, cx + kLeaderOffsetX, cy + lift + kLeaderOffsetY)) continue;
        const int32_t z = r->z;
        SetFieldCamera(8 * cx, 8 * cy, z);
        JumpLeaderToCamera();
        return true;
      }
  return false;
}

void RecordLeaderTrail() {
  const PartyMemberRecord* r = Leader();
  if (!r) return;
  if (r->x == LastLeaderPos.x && r->y == LastLeaderPos.y && r->z == LastLeaderPos.z) return;
  std::copy_backward(PartyTrail.begin(), PartyTrail.end() - 1, PartyTrail.end());
  PartyTrail[0] = PartyTrailEntry{LastLeaderPos.x,
                                  LastLeaderPos.y,
                                  LastLeaderPos.z,
                                  static_cast<uint16_t>(LastLeaderPos.direction),
                                  r->walk_flags,
                                  static_cast<uint16_t>(r->action)};
  LastLeaderPos = {r->x, r->y, r->z, r->direction};
}

void GetTrailEntry(int32_t i, int32_t* x, int32_t* y, int32_t* z, int32_t* direction) {
  if (i < 0 || i >= kPartyTrailLength) return;
  const PartyTrailEntry& t = PartyTrail[static_cast<size_t>(i)];
  if (x) *x = t.x;
  if (y) *y = t.y;
  if (z) *z = t.z;
  if (direction) *direction = t.direction;
}

void UpdatePlayerWalk() {
  NotifyObserver(__func__, {});
  PartyMemberRecord* leader = Leader();
  if (!leader) return;
  PartyMemberRecord& r = *leader;
  const int32_t start_x = FieldCamera.camX, start_y = FieldCamera.camY;

  int32_t d = -1;
  const PadState& pad = PadLevel;
  if (pad.up) d = pad.left ? 3 : (pad.right ? 5 : 4);
  else if (pad.down) d = pad.left ? 1 : (pad.right ? 7 : 0);
  else if (pad.left) d = 2;
  else if (pad.right) d = 6;
  RunFlag = 0;
  r.action = d >= 0 ? kActionWalk : kActionIdle;

  UpdateMouseRegions();
  if (KeyModeInForce() == kKeyModeKeyMouse) {
    const bool far = GetMouseCentreDistance() >= kRunDistance;
    if (GetClickedRegion(3) < 0) {
      const int32_t clicked = GetClickedDirection(1);
      if (clicked >= 0) {
        d = clicked;
        RunFlag = far ? 1 : 0;
        r.action = far ? kActionRun : kActionWalk;
      }
    }
    const int32_t pointing = GetClickedDirection(-1);
    if (pointing >= 0) SelectCursor(static_cast<uint32_t>(pointing + (far ? 8 : 0)));
  }
  if (pad.button[1] || IsKeyDown(kKeyLeftShift) || IsKeyDown(kKeyRightShift)) {
    RunFlag = 1;
    r.action = kActionRun;
  }

  const int32_t leader_object = FieldLeader();
  for (int32_t k = 0; k <= static_cast<int32_t>(RunFlag); ++k) {
    const int32_t step = WalkUnit(d);
    if (step >= 0) {
      const int32_t s1 = LeaveStairsCell(leader_object, step, k);
      MoveFieldCamera(step, 8);
      r.direction = static_cast<int16_t>(step);
      PlaceLeaderAtCamera();
      const int32_t s2 = EnterStairsCell(leader_object, step, k);
      const int32_t s = s1 + s2;
      if (s != 0) {
        FieldCamera.z = r.z;
        ScrollFieldView();
        if (s > 0) MoveFieldCamera(4, s);
        else MoveFieldCamera(0, -s);
      }
      LastWalkDelta = {DirectionTable[static_cast<size_t>(step)].dx,
                       DirectionTable[static_cast<size_t>(step)].dy};
    }
    RecordLeaderTrail();

    // The map-edge exits: each fires in its zone when its camera axis (or the map) changed
    // since the previous walk; a later one replaces an earlier.
    const bool new_map = LastCameraCell.map != CurrentMapNo;
    const bool moved_y = new_map || FieldCamera.camY != LastCameraCell.y;
    const bool moved_x = new_map || FieldCamera.camX != LastCameraCell.x;
    const int32_t x = LastLeaderPos.x, y = LastLeaderPos.y;
    int32_t label = 0;
    if (y < 31 && moved_y) label = 1;
    if (y >= 2 * MapHeight - 30 && moved_y) label = 2;
    if (x >= 2 * MapWidth - 40 && moved_x) label = 3;
    if (x < 37 && moved_x) label = 4;
    if (label != 0) {
      FieldInputLock = 2;
      RunEventLabel(label);
    }
    CheckTouchEvents(LastLeaderPos.direction, x, y, LastLeaderPos.z);
    CheckDecideEvents(LastLeaderPos.direction, x, y, LastLeaderPos.z);
  }

  if (FieldCamera.camX == start_x && FieldCamera.camY == start_y) {
    RunFlag = 0;
    r.action = kActionIdle;
  }
  LastCameraCell = {FieldCamera.camX, FieldCamera.camY, CurrentMapNo};
}

void StartCameraMove(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t speed,
                     const char* path) {
  CameraMoveRecord& m = CameraMove;
  m.x = x;
  m.y = y;
  m.z = z;
  const int64_t distance =
      std::llabs(int64_t{x} - (int64_t{FieldCamera.camX} * 8 + FieldCamera.remX)) +
      std::llabs(int64_t{y} - (int64_t{FieldCamera.camY} * 8 + FieldCamera.remY));
  m.distance = static_cast<int32_t>(std::min<int64_t>(distance, INT32_MAX));
  m.mode = mode;
  m.speed = speed;
  if (path) {
    m.path.fill('\0');
    std::strncpy(m.path.data(), path, m.path.size() - 1);
  }
  m.path_pos = 0;
  m.steps = 0;
  m.pixels = 0;
}

void UpdateCameraMove() {
  switch (CameraMove.mode) {
    case kCameraModeNone: break;
    case kCameraModeGlide: UpdateGlide(); break;
    case kCameraModePath: UpdatePathMove(); break;
    default: CameraMove.mode = kCameraModeNone; break;
  }
}

int32_t IsCameraMoving() { return CameraMove.mode != kCameraModeNone ? 1 : 0; }

void ClearCameraMove() { CameraMove = CameraMoveRecord{}; }

void ResetFieldWalk() {
  PartyTrail.fill(PartyTrailEntry{});
  LastLeaderPos = {};
  LastWalkDelta = {};
  RunFlag = 0;
  LastCameraCell = {};
  CameraMove = {};
}
