/*
 * Moves the map objects one tick at a time by the order each has in UnitMove. A Start or Set
 * function writes the order, UnitMoveStep picks the step for its kind, and the step changes the
 * PartyMember record of the same number; a step that ends its order sets the kind back to
 * kMoveNone. Straight moves and jumps make no collision test, while scripts and wandering go
 * through MoveOneStep, which asks CanUnitMoveTo unless an event script is running. The counters
 * change meaning with the kind, so a new order must reset those its step reads.
 */
#include "world/unit_movement.h"

#include <algorithm>
#include <cstring>

#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "world/field_walk.h"
#include "world/map_file.h"

std::array<UnitMoveRecord, kUnitMoveCount> UnitMove{};
[[maybe_unused]] const bool kStateListed = ListGameState(UnitMove);

namespace {

bool IsRecord(int32_t record) { return record >= 0 && record < kUnitMoveCount; }

int16_t ToI16(int32_t v) { return static_cast<int16_t>(v); }

// Floor division by 8 and the remainder 0-7, so that a pixel position left of or above the origin
// keeps its place.
int32_t UnitOf(int32_t pixel) { return pixel >> 3; }
// Pixel -3 gives unit -1 and fine 5, and -1 * 8 + 5 is -3 again; division and remainder would give
// 0 and -3.
int32_t FineOf(int32_t pixel) { return pixel & 7; }

// v moved toward target by at most step (step >= 0), never past it.
int32_t Approach(int32_t v, int32_t target, int32_t step) {
  if (v < target) return std::min(v + step, target);
  if (v > target) return std::max(v - step, target);
  return v;
}

int16_t PoseForSpeed(int32_t speed) { return speed < 9 ? kActionWalk : kActionRun; }

// ---- Walk and glide ----------------------------------------------------------------------------

void StepStraight(int32_t object, UnitMoveRecord& m) {
  // With speed 0 the object would never reach its target and the order would never end.
  if (m.speed == 0) m.speed = 1;
  const int32_t speed = m.speed;
  PartyMemberRecord& r = PartyMember[object];
  const bool walk = m.kind == kMoveWalk;
  if (walk) r.action = PoseForSpeed(speed);
  int32_t x, y, z, d;
  GetObjectPos(object, &x, &y, &z, &d);
  // Each axis closes in on its own, so a path runs diagonally first and then straight: from (0, 0)
  // to (24, 8) at speed 8 it passes (8, 8) and (16, 8).
  const int32_t nx = Approach(x, m.target_x, speed);
  const int32_t ny = Approach(y, m.target_y, speed);
  const int32_t nz = Approach(z, m.target_z, speed);
  if (walk) {
    // Facing follows the distance moved this tick: 0 is down, 2 left, 4 up, 6 right, with the
    // diagonals between. A tick that changes only the height keeps the old facing.
    const int32_t dx = nx - x, dy = ny - y;
    if (dy < 0)
      d = dx < 0 ? 3 : (dx > 0 ? 5 : 4);
    else if (dy > 0)
      d = dx < 0 ? 1 : (dx > 0 ? 7 : 0);
    else if (dx < 0)
      d = 2;
    else if (dx > 0)
      d = 6;
  }
  SetObjectPos(object, nx, ny, nz, d);
  if (nx == m.target_x && ny == m.target_y && nz == m.target_z) {
    m.kind = kMoveNone;
    if (walk) r.action = kActionIdle;
  }
}

// ---- The mini-script ------------------------------------------------------------------------------

struct ScriptEntry {
  int32_t direction = -1;  // -1: a wait (or the speed entry)
  bool speed = false;
  int32_t digits_at = 0;   // where the digits start
};

// Reads the letters of the entry at pos and leaves the digits to the caller: "DL8" gives direction
// 1 with the digits two places on. Only capitals are known; another character, a small letter too,
// makes the entry a wait.
ScriptEntry DecodeEntry(const UnitMoveRecord& m, int32_t pos) {
  ScriptEntry e;
  const char c = m.script[pos];
  const char next = pos + 1 < kMoveScriptSize ? m.script[pos + 1] : '\0';
  e.digits_at = pos + 1;
  switch (c) {
    case 'D':
      e.direction = 0;
      if (next == 'L') e.direction = 1, e.digits_at = pos + 2;
      if (next == 'R') e.direction = 7, e.digits_at = pos + 2;
      break;
    case 'U':
      e.direction = 4;
      if (next == 'L') e.direction = 3, e.digits_at = pos + 2;
      if (next == 'R') e.direction = 5, e.digits_at = pos + 2;
      break;
    case 'L': e.direction = 2; break;
    case 'R': e.direction = 6; break;
    case 'S': e.speed = true; break;
    default: break;
  }
  return e;
}

// The end of the text: a single run stops, a repeated one starts again.
void EndOfScript(int32_t object, UnitMoveRecord& m) {
  m.script_pos = 0;
  m.progress = 0;
  m.step_count = 0;
  // A repeated kind keeps its order and reads from position 0 on the next tick.
  if (m.kind == kMoveScriptOnce || m.kind == kMoveScriptOnceEvent) {
    m.kind = kMoveNone;
    PartyMember[object].action = kActionIdle;
  }
}

// Past the digits: the separator is skipped and the next entry starts next tick.
void FinishEntry(int32_t object, UnitMoveRecord& m, int32_t digits_end) {
  m.step_count = 0;
  int32_t pos = digits_end;
  // One character is skipped, whatever it is: in "D3,L2" the digits of the first entry end at 2
  // and the next entry starts at 3.
  if (pos < kMoveScriptSize && m.script[pos] != '\0') ++pos;
  if (pos >= kMoveScriptSize - 1 || m.script[pos] == '\0') {
    EndOfScript(object, m);
    return;
  }
  m.script_pos = ToI16(pos);
}

// The current entry is parsed anew on each tick, and script_pos stays on it until FinishEntry;
// only step_count and progress carry over. "D3" at speed 4 takes six ticks, as MoveOneStep reports
// a finished step on every second one.
void StepMoveScript(int32_t object, UnitMoveRecord& m, int32_t script_running) {
  PartyMemberRecord& r = PartyMember[object];
  int32_t pos = m.script_pos;
  if (pos < 0 || pos >= kMoveScriptSize - 1 || m.script[pos] == '\0') {
    // An empty text (or a position past its end) is at its end.
    EndOfScript(object, m);
    return;
  }
  r.action = m.speed > 8 ? kActionRun : kActionWalk;
  const ScriptEntry e = DecodeEntry(m, pos);
  if (e.direction < 0) r.action = kActionIdle;
  int32_t digits = 0, value = 0;
  // Up to four digits are read, so that a number too long can be told from a valid one of three.
  while (e.digits_at + digits < kMoveScriptSize && digits < 4) {
    const char c = m.script[e.digits_at + digits];
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    ++digits;
  }
  if (digits < 1 || digits > 3) {
    DebugPrint("移動用簡易スクリプト文字列エラー");
    return;
  }
  const int32_t digits_end = e.digits_at + digits;
  if (e.speed) {
    // The new speed holds for the entries after it, and for the next round of a repeated script.
    m.speed = ToI16(value);
    FinishEntry(object, m, digits_end);
    return;
  }
  int32_t limit = value;
  if (value > 0) {
    m.step_count = ToI16(m.step_count +
                         (e.direction >= 0 ? MoveOneStep(object, e.direction, script_running) : 1));
  } else {
    // A count of 0 with a direction only turns the object and holds it idle for 16 / speed ticks,
    // which is 2 at speed 8.
    m.step_count = ToI16(m.step_count + 1);
    // A speed of 0 has no length of its own here: the entry then lasts 16 ticks.
    limit = 16 / std::max<int32_t>(m.speed, 1);
    if (e.direction >= 0) {
      r.direction = ToI16(e.direction);
      r.action = kActionIdle;
    }
  }
  if (m.step_count < limit) return;
  FinishEntry(object, m, digits_end);
}

// ---- Random walk ----------------------------------------------------------------------------------

constexpr int32_t kSideDirection[5] = {-1, 4, 0, 2, 6};  // none (pause), up, down, left, right

// work_a holds the side being walked, 1 to 4, or 0 during a pause, and work_b the ticks spent on
// it.
void StepRandomWalk(int32_t object, UnitMoveRecord& m) {
  if (m.speed == 0) m.speed = 1;
  const int32_t speed = m.speed;
  PartyMemberRecord& r = PartyMember[object];
  std::array<int32_t, 4> free_sides{};
  int32_t count = 0;
  auto free = [&](int32_t d) {
    return CanUnitMoveTo(object, d, r.x, r.y, r.box_width, r.box_depth, r.z) >= 0;
  };
  // The area limits which sides may be picked; a leg already begun is held back only by the
  // collision test in MoveOneStep.
  if (free(4) && m.area_y0 < r.y) free_sides[count++] = 1;
  if (free(0) && m.area_y1 >= r.y) free_sides[count++] = 2;
  if (free(2) && m.area_x0 < r.x) free_sides[count++] = 3;
  if (free(6) && m.area_x1 >= r.x) free_sides[count++] = 4;
  // With no free side the counter stands still, and the remainder by count in pick() is never
  // taken with 0.
  if (count == 0) return;
  auto pick = [&]() { m.work_a = ToI16(free_sides[GameRand() % count]); };
  if (m.work_a != 0) {
    // A leg of 3 steps at speed 4 lasts 3 * 8 / 4 = 6 ticks.
    if (m.work_b >= m.leg_length * 8 / speed) {
      if (m.pause != 0)
        m.work_a = 0;
      else
        pick();
      m.work_b = 0;
    }
    r.action = speed >= 9 ? kActionRun : kActionWalk;
  } else {
    if (m.work_b >= m.pause) {
      pick();
      m.work_b = 0;
    }
    r.action = kActionIdle;
  }
  m.work_b = ToI16(m.work_b + 1);
  // Keeps the index inside the table, since work_a also serves as a jump's base height.
  const int32_t side = std::clamp<int32_t>(m.work_a, 0, 4);
  MoveOneStep(object, kSideDirection[side], 0);
}

// ---- Jump, turn, fade -----------------------------------------------------------------------------

void StepJump(int32_t object, UnitMoveRecord& m) {
  if (m.speed == 0) m.speed = 1;
  const int32_t speed = m.speed;
  PartyMemberRecord& r = PartyMember[object];
  int32_t x, y, z, d;
  GetObjectPos(object, &x, &y, &z, &d);
  const int32_t s = m.step_count;
  if (s == 0) {
    // For a jump speed is the number of ticks, so a longer jump rises less per tick.
    m.progress = ToI16(static_cast<int32_t>(m.param) * 50 / speed);
    m.work_a = ToI16(z);
  }
  if (s < speed) {
    // Dividing what remains by the ticks left makes the last tick land exactly: 30 pixels over 4
    // ticks go as 7, 7, 8, 8.
    const int32_t left = speed - s;
    const int32_t rise = m.progress;
    const int32_t base = m.work_a;
    // Targets come from script operands: the differences are taken in 64 bits.
    const int32_t new_base =
        static_cast<int32_t>(base + (static_cast<int64_t>(m.target_z) - base) / left);
    x = static_cast<int32_t>(x + (static_cast<int64_t>(m.target_x) - x) / left);
    y = static_cast<int32_t>(y + (static_cast<int64_t>(m.target_y) - y) / left);
    // The height gained shrinks evenly and then turns negative. With param 8 and speed 10 the rise
    // is 40, and the ticks add 40, 32, 24 and so on down to -32; the closing tick below takes off
    // the last 40.
    z += (new_base - base) + rise -
         static_cast<int32_t>((speed / 2 + 2 * static_cast<int64_t>(rise) * s) / speed);
    m.work_b = ToI16(base);
    m.work_a = ToI16(new_base);
    m.step_count = ToI16(s + 1);
    SetObjectPos(object, x, y, z, d);
    return;
  }
  SetObjectPos(object, m.target_x, m.target_y, m.target_z, d);
  m.kind = kMoveNone;
  r.action = kActionIdle;
}

void StepTurn(int32_t object, UnitMoveRecord& m) {
  PartyMemberRecord& r = PartyMember[object];
  const int32_t target = m.turn_target & 7;
  if (r.direction != target) {
    // Turns one eighth per tick the shorter way round, and downward for an exact half turn. From 1
    // to 6 ahead is 5, so it goes 0, 7, 6.
    const int32_t ahead = (target - r.direction) & 7;
    r.direction = ToI16(ahead >= 1 && ahead <= 3 ? (r.direction + 1) & 7 : (r.direction - 1) & 7);
  }
  if (r.direction == target) {
    m.kind = kMoveNone;
    r.action = kActionIdle;
  }
}

void StepFade(int32_t object, UnitMoveRecord& m) {
  if (m.step_count < m.speed) m.step_count = ToI16(m.step_count + 1);
  // A fade of 0 ticks passes this test on its first tick.
  if (m.step_count < m.speed) return;
  // Party objects lie below kFirstNpcObject and would give a negative NPC number.
  if (object >= kFirstNpcObject) SetMonsterShadow(object - kFirstNpcObject, 1);
  m.kind = kMoveNone;
  PartyMember[object].used = m.progress != 0 ? 1 : 0;
}

}  // namespace

void ClearUnitMoves() { UnitMove.fill(UnitMoveRecord{}); }

void ClearUnitMove(int32_t record) {
  if (IsRecord(record)) UnitMove[record] = UnitMoveRecord{};
}

// An index outside the table reads as zeros, and a null pointer skips that value.
void GetObjectPos(int32_t object, int32_t* x, int32_t* y, int32_t* z, int32_t* direction) {
  PartyMemberRecord r{};
  if (IsPartyMemberIndex(object)) r = PartyMember[object];
  if (x) *x = r.x * 8 + r.fine_x;
  if (y) *y = r.y * 8 + r.fine_y;
  if (z) *z = r.z;
  if (direction) *direction = r.direction;
}

void SetObjectPos(int32_t object, int32_t x, int32_t y, int32_t z, int32_t direction) {
  if (!IsPartyMemberIndex(object)) return;
  PartyMemberRecord& r = PartyMember[object];
  r.x = ToI16(UnitOf(x));
  r.fine_x = ToI16(FineOf(x));
  r.y = ToI16(UnitOf(y));
  r.fine_y = ToI16(FineOf(y));
  r.z = ToI16(z);
  r.direction = ToI16(direction);
}

void StartUnitMove(int32_t record, int32_t x, int32_t y, int32_t z, int32_t kind, int32_t param,
                   int32_t speed, const char* script) {
  if (!IsRecord(record)) return;
  UnitMoveRecord& m = UnitMove[record];
  // Must come before the kind is overwritten: these are the values ResumeUnitMove gives back once
  // the single script is over.
  if (kind == kMoveScriptOnce && (m.kind == kMoveNone || m.kind == kMoveRandom)) {
    m.saved_kind = m.kind;
    m.saved_speed = m.speed;
  }
  // A target the object's 16-bit position cannot hold would never be reached: the waiting
  // script would wait for ever. It is brought to the nearest place the object can stand.
  constexpr int32_t kPixelMin = -32768 * 8, kPixelMax = 32767 * 8 + 7;
  m.target_x = std::clamp(x, kPixelMin, kPixelMax);
  m.target_y = std::clamp(y, kPixelMin, kPixelMax);
  m.target_z = std::clamp(z, -32768, 32767);
  m.kind = ToI16(kind);
  m.param = static_cast<uint16_t>(param);
  // A negative speed would walk away from the target for ever; it is taken as the usual 8.
  const bool plain = speed == 0 || speed == 1 || speed == 2 || speed == 4 ||
                     (speed > 0 && speed % 8 == 0 && speed <= 32767);
  // Speeds 1, 2, 4 and 8 divide an 8-pixel step evenly, so walking ends each step on a unit; 3 or
  // 12 becomes 8. A jump keeps its number, as it counts ticks.
  m.speed = ToI16(kind == kMoveJump || plain ? speed : 8);
  // Without a new text the old one stays and would be read from its start. The copy leaves the
  // last byte zero, so a longer text is cut at 255 characters.
  if (script) {
    m.script.fill('\0');
    std::strncpy(m.script.data(), script, kMoveScriptSize - 1);
  }
  m.script_pos = 0;
  m.step_count = 0;
  m.progress = 0;
  m.work_a = m.work_b = m.work_c = 0;
}

void SetUnitRandomWalk(int32_t record, int32_t leg_length, int32_t pause, int32_t x0, int32_t y0,
                       int32_t x1, int32_t y1, int32_t speed) {
  if (!IsRecord(record)) return;
  UnitMoveRecord& m = UnitMove[record];
  m.kind = kMoveRandom;
  m.leg_length = static_cast<uint16_t>(leg_length);
  m.pause = static_cast<uint16_t>(pause);
  // A corner of -1 stands for the map's edge; the map has two units to each cell of MapWidth and
  // MapHeight.
  m.area_x0 = x0 == -1 ? 0 : x0;
  m.area_y0 = y0 == -1 ? 0 : y0;
  m.area_x1 = x1 == -1 ? 2 * MapWidth : x1;
  m.area_y1 = y1 == -1 ? 2 * MapHeight : y1;
  m.speed = ToI16(speed == 1 || speed == 2 || speed == 4 || speed == 16 ? speed : 8);
  m.script_pos = m.step_count = m.progress = 0;
  m.work_a = m.work_b = m.work_c = 0;
}

void SetUnitTurn(int32_t record, int32_t direction) {
  if (!IsRecord(record)) return;
  if (direction < 0 || direction > 7) {
    // A facing that is no direction could never be reached: the waiting script would hang.
    DebugPrint("SetUnitDir: direction %d is not 0-7", direction);
    return;
  }
  UnitMove[record].kind = kMoveTurn;
  UnitMove[record].turn_target = ToI16(direction);
}

void SetUnitFade(int32_t record, int32_t ticks, int32_t keep) {
  if (!IsRecord(record)) return;
  UnitMoveRecord& m = UnitMove[record];
  m.kind = kMoveFade;
  m.speed = ToI16(std::clamp<int32_t>(ticks, 0, 32767));
  m.progress = keep != 0 ? 1 : 0;
  // The last order may have left a count here, which would shorten the fade.
  m.step_count = 0;
}

// An unused object keeps its order but does not advance it.
void UnitMoveStep(int32_t object, int32_t script_running) {
  if (!IsRecord(object) || !PartyMember[object].used) return;
  UnitMoveRecord& m = UnitMove[object];
  switch (m.kind) {
    case kMoveNone: break;
    case kMoveRandom: StepRandomWalk(object, m); break;
    case kMoveWalk:
    case kMoveGlide: StepStraight(object, m); break;
    case kMoveScriptOnce:
    case kMoveScriptLoop:
      // Here the step always gets 0, so these two kinds walk with collision; the event kinds pass
      // the script's state on and ignore obstacles while it is not 0.
      if (script_running == 0) StepMoveScript(object, m, script_running);
      break;
    case kMoveScriptOnceEvent:
    case kMoveScriptLoopEvent: StepMoveScript(object, m, script_running); break;
    case kMoveJump: StepJump(object, m); break;
    case kMoveTurn: StepTurn(object, m); break;
    case kMoveFade: StepFade(object, m); break;
    default: m.kind = kMoveNone; break;
  }
}

bool IsUnitMoving(int32_t record) {
  if (!IsRecord(record)) return false;
  const int16_t k = UnitMove[record].kind;
  // These kinds have no end to wait for. kMoveScriptLoopEvent does count as moving, so a wait on
  // it lasts until another order takes its place.
  return k != kMoveNone && k != kMoveRandom && k != kMoveScriptLoop;
}

// Only the kind is cleared, so target, script position and counters stay and ResumeUnitMove picks
// the move up where it stopped. A second call before that would save kMoveNone over the kind.
void SuspendUnitMove(int32_t object) {
  if (!IsRecord(object)) return;
  PartyMemberRecord& r = PartyMember[object];
  UnitMoveRecord& m = UnitMove[object];
  r.action = kActionIdle;
  m.saved_direction = r.direction;
  m.saved_kind = m.kind;
  m.saved_speed = m.speed;
  m.kind = kMoveNone;
}

void ResumeUnitMove(int32_t object) {
  if (!IsRecord(object)) return;
  UnitMoveRecord& m = UnitMove[object];
  PartyMember[object].direction = m.saved_direction;
  m.speed = m.saved_speed;
  m.kind = m.saved_kind;
}

void ShiftObject(int32_t object, int32_t direction, int32_t n) {
  if (!IsPartyMemberIndex(object) || direction < 0 || direction > 7) return;
  PartyMemberRecord& r = PartyMember[object];
  r.action = PoseForSpeed(n);
  r.direction = ToI16(direction);
  // A fine offset of 6 moved by 4 gives 10, which becomes one unit more and a fine offset of 2.
  const int32_t fx = r.fine_x + DirectionTable[direction].dx * n;
  const int32_t fy = r.fine_y + DirectionTable[direction].dy * n;
  r.x = ToI16(r.x + UnitOf(fx));
  r.fine_x = ToI16(FineOf(fx));
  r.y = ToI16(r.y + UnitOf(fy));
  r.fine_y = ToI16(FineOf(fy));
}

int32_t MoveOneStep(int32_t object, int32_t d, int32_t script_running) {
  if (d < 0 || d > 7 || !IsRecord(object)) return 1;
  PartyMemberRecord& r = PartyMember[object];
  UnitMoveRecord& m = UnitMove[object];
  auto test = [&]() {
    int32_t x = r.x, y = r.y;
    // Part way through a step left or up the unit number is already one lower: begun at 5, the
    // object stands at unit 4, fine 4. Adding 1 tests from where the step began.
    if ((d == 1 || d == 2 || d == 3) && r.fine_x != 0) ++x;
    if ((d == 3 || d == 4 || d == 5) && r.fine_y != 0) ++y;
    if (script_running) return d;
    return CanUnitMoveTo(object, d, x, y, r.box_width, r.box_depth, r.z);
  };
  const int32_t result = test();
  // This result puts the object back on its unit and reports the step as unfinished, so a script
  // entry tries it again.
  if (result == -2) {
    m.progress = 0;
    r.fine_x = 0;
    r.fine_y = 0;
    return 0;
  }
  // A blocked step counts as done, so a script does not hang at an obstacle.
  if (result < 0) {
    m.progress = 0;
    return 1;
  }
  const int32_t speed = m.speed;
  if (speed > 8) {
    // A step begun at a slow speed (a remainder of 1-7 pixels) starts again as a whole fast
    // step: counted down by eights from there it would never reach 0 and never end.
    if (m.progress != 8 && m.progress != 16) m.progress = 16;
    LeaveStairsCell(object, d, 0);
    ShiftObject(object, d, 8);
    EnterStairsCell(object, d, 0);
    m.progress = ToI16(m.progress - 8);
    // A fast tick makes two moves of 8 pixels, and the second needs its own test. If that fails,
    // progress stays 8 and the next tick owes just one move.
    if (m.progress != 0 && test() >= 0) {
      LeaveStairsCell(object, d, 1);
      ShiftObject(object, d, 8);
      EnterStairsCell(object, d, 1);
      m.progress = ToI16(m.progress - 8);
    }
    return m.progress == 0 ? 1 : 0;
  }
  // With no speed the object only turns, and the step counts as done.
  if (speed <= 0) {
    ShiftObject(object, d, 0);
    m.progress = 0;
    return 1;
  }
  // Leaving is reported when a step starts and entering when it completes, so slow ticks in
  // between report neither.
  if (m.progress == 0) LeaveStairsCell(object, d, 0);
  m.progress = ToI16(m.progress + speed);
  ShiftObject(object, d, speed);
  if (m.progress >= 8) {
    EnterStairsCell(object, d, 0);
    m.progress = ToI16(m.progress - 8);
    return 1;
  }
  return 0;
}
