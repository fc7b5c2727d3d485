// The effect scripts of spells 5-9 and the two courses that the bolt and area spells share.
// 5 rains streaks and bursts over the whole screen while the blocks around the caster are
// struck at random; 6 and 9 fire a bolt the caster's way; 7 circles eight sprites over a chosen
// place; 8 whirls sprites at random radii round the screen centre over the caster's blocks.
//
// The shared courses:
// - The bolt course: slot 1, made on the caster before it, flies one map cell a tick in the
//   caster's facing and strikes the first unit under it, bursts on a wall, or vanishes after 25
//   cells; then the spell waits for the strike or burst to play out (or 8 frames after a miss).
// - The grid strikes: a grid entry (unit + 1, 0 empty) struck with its spark and cleared, the
//   random strikes (d draws a tick on frames a-b, the rest swept at frame z) and the contact
//   strikes of a sprite over a screen block.
#pragma once

#include <cstdint>
#include <span>

void RunSpellScript05();
void RunSpellScript06();
void RunSpellScript07();
void RunSpellScript08();
void RunSpellScript09();

// ---- The bolt course ----

// Where the struck unit's spark shows.
enum class BoltSpark : int32_t {
  kNone = 0,
  kAtBolt = 1,  // one cell further along the flight, 48 px lower, before the bolt is removed
  kAtUnit = 2,  // at the struck unit's own screen point, after its flash is made
};

// What the bolt does when it meets something. Every field has the value of spell 6.
struct BoltCourse {
  BoltSpark spark = BoltSpark::kNone;
  int32_t spark_kind = 0;  // battle resource spark animation
  int32_t strike_anim = 4;  // set 0 animation flashed on the struck unit
  bool strike_once = false;  // the flash plays once and frees itself
  int32_t wall_anim = 4;  // set 0 animation of the burst on a wall, 48 px high
  bool wall_once_on_top = false;  // the burst plays once on instance layer 255
  int32_t strike_sound = 7;  // channel played once when a unit is struck; -1 none
  int32_t wall_sound = 8;  // channel played once on a wall; -1 none
  int32_t strike_step = 4;  // the steps requested after a strike, a wall and a miss
  int32_t wall_step = 4;
  int32_t miss_step = 3;
  // What the struck unit (monster index, or field slot for a cast on the party) takes;
  // nullptr is one ApplyMagicHit.
  void (*strike)(int32_t unit) = nullptr;
};

// What one tick of the flight found.
enum class BoltFlight : int32_t { kFlying = 0, kStruck = 1, kWall = 2, kGone = 3 };

// One tick of the flight (every tick of its step): moves slot 1 on frames 0-24, then strikes,
// bursts or, from frame 25, removes the bolt, requesting the course's next step. `struck`
// (may be null) receives the unit met, or -1.
BoltFlight RunBoltFlight(const BoltCourse& course, int32_t* struck);
// Slot 0 (animation 0, 16 px high, once) and the bolt in slot 1 (animation `bolt_anim`, 16 px
// high) made on the caster.
void LaunchBolt(int32_t bolt_anim);
// Steps 3 and 4 of spells 6, 9 and 12: after a miss the common end from frame 8 on; after a
// strike or a wall once slot 1 has played to its end. 1 on the tick of the common end.
int32_t RunBoltEnd();

// ---- Grid strikes ----

// The entry (unit + 1, 0 empty) struck with spark animation `spark_kind` (the spark counter
// counts on) and cleared, so a unit is never struck twice.
void StrikeGridBlock(uint32_t* entry, int32_t* sparks, int32_t spark_kind);

// d draws a tick on frames first..last, each striking (and clearing) a random entry; on frame
// `sweep`, after that tick's draws, every entry left is struck in index order.
struct RandomStrikes {
  int32_t draws = 1;
  int32_t first = 17, last = 47;
  int32_t sweep = 47;
  int32_t spark_kind = 0;
};
void RunRandomStrikes(std::span<uint32_t> grid, const RandomStrikes& strikes, int32_t frame,
                      int32_t* sparks);
// The entries left struck in index order (not cleared).
void SweepGrid(std::span<uint32_t> grid, int32_t* sparks, int32_t spark_kind);

// A sprite at screen point (x, y) over a grid of `columns` 64-pixel blocks whose top-left
// block starts at screen point (left, top): the entry of that block is struck and cleared.
void StrikeContactBlock(std::span<uint32_t> grid, int32_t columns, int32_t left, int32_t top,
                        int32_t x, int32_t y, int32_t* sparks, int32_t spark_kind);

// ---- The gathering at the caster that the area spells open with ----

// The end of the gathering: its looping sound (channel 5) stopped, channel 6 played, step 1.
void EndGathering();
// Step 1's rising charge: slot 0 (set 0, animation 0) made 64 px above the caster on frame 0,
// drawn over everything every tick; 1 on the tick it has played to its end, when it is deleted
// and step 2 requested.
int32_t RunRisingCharge();
// Slot 0 made again at (x, y) as set 0 animation `anim`, once, over everything.
void RemakeCasterFlash(int32_t anim, int32_t x, int32_t y);

// The point at `radius` px and `angle` (256ths of a turn) round the screen centre, as the
// circling sprites of spells 7 and 8 move: (320 - r cos, 240 - r sin).
void CircleScreenPoint(int32_t radius, int32_t angle, int32_t* x, int32_t* y);
