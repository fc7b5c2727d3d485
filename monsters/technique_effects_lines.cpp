/*
 * Runs the monster techniques that draw lines of light or send out flying sprites, one tick per
 * call, and keeps the table of lines they draw. RunMonsterTechLineEffect picks the effect; the
 * effect reads phase and frame from the shared technique record, does that frame's work and asks
 * for the next phase with Next. Line effects write numbered records into MonsterTechLine, which
 * stay active until overwritten or cleared, and DrawMonsterTechOverlay paints the active ones onto
 * a surface. What must survive between ticks sits in the single g_state, so one effect at a time
 * can use it and its first steps must set the fields it reads. RunAttackWaitEffect gives the
 * effects a common frame: a first step, numbered steps, then a closing step that waits for the
 * attack action before cleaning up.
 */
#include "monsters/technique_effects_lines.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "combat/attack_action.h"
#include "combat/hit_sequencer.h"
#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/party_walk.h"
#include "engine/raster_lines.h"
#include "engine/sound_front.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_placement.h"
#include "monsters/technique_effects_area.h"
#include "monsters/technique_effects_status.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "world/map_view.h"

MonsterTechLineTable MonsterTechLine{};

// Writes one record whole, so using an index again replaces the line that was there; this is how
// the effects animate without clearing first. An index outside the table is reported and dropped.
// The mode is stored in a byte and picks the drawing routine in DrawMonsterTechOverlay.
void AddMonsterTechLine(int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        uint16_t colour, int32_t mode) {
  if (index < 0 || index >= kMonsterTechLineCount) {
    DebugMessage("monster technique line %d outside the table\n", index);
    return;
  }
  MonsterTechLineRecord& r = MonsterTechLine.lines[static_cast<size_t>(index)];
  r = {1, x1, y1, x2, y2, static_cast<uint8_t>(mode), colour};
  MonsterTechLine.any = 1;
}

// Index -1 switches off the whole table and drops the any flag. Clearing a single record leaves
// any set even if that was the last active line, so the flag means that lines may be active, not
// that they are. Other indices outside the table are ignored.
void ClearMonsterTechLines(int32_t index) {
  if (index == -1) {
    for (MonsterTechLineRecord& r : MonsterTechLine.lines) r.active = 0;
    MonsterTechLine.any = 0;
    return;
  }
  if (index < 0 || index >= kMonsterTechLineCount) return;
  MonsterTechLine.lines[static_cast<size_t>(index)].active = 0;
}

// Counts the active records themselves, because the any flag can stay set after single lines have
// been cleared.
int32_t CountMonsterTechLines() {
  return static_cast<int32_t>(
      std::count_if(MonsterTechLine.lines.begin(), MonsterTechLine.lines.end(),
                    [](const MonsterTechLineRecord& r) { return r.active; }));
}

// Takes components of 0 to 255, clamps them and drops the low bits that a 16-bit pixel has no room
// for. Red and blue keep five bits, while green follows the surface's format. With GreenLoss 2,
// GreenPos 5 and RedPos 11, the colour 240, 240, 0 becomes 30 << 11 | 60 << 5, which is 63360.
uint16_t PackMonsterTechColour(int32_t r, int32_t g, int32_t b) {
  const uint32_t red = static_cast<uint32_t>(std::clamp(r, 0, 255)) >> 3;
  const uint32_t green = static_cast<uint32_t>(std::clamp(g, 0, 255)) >> PixelFormat.GreenLoss;
  const uint32_t blue = static_cast<uint32_t>(std::clamp(b, 0, 255)) >> 3;
  return static_cast<uint16_t>((red << PixelFormat.RedPos) | (green << PixelFormat.GreenPos) |
                               blue);
}

int32_t BeamEnvelope(int32_t mode, int32_t i, int32_t n) {
  const int32_t h = std::max((n + 1) / 2, 1);
  const int32_t q = std::max((n + 1) / 4, 1);
  const int32_t big_n = n < 2 ? 1 : n;
  int32_t v = 0;
  if (i <= big_n / 2) {
    v = mode == 0 ? (i - big_n / 4) * 240 / q : mode == 1 ? (i + 1) * 240 / h : (i + 1) * 240 / q;
  } else {
    v = mode == 0   ? (3 * big_n / 4 - i) * 240 / q
        : mode == 1 ? (big_n - i) * 240 / h
                    : (big_n - i) * 240 / q;
  }
  return std::clamp(v, 0, 240);
}

// Changes nothing in the table, so the same lines are painted again on each call until an effect
// alters them. The any flag saves locking the surface when no line has been added since the last
// full clear. If the lock fails, it returns without unlocking.
void DrawMonsterTechOverlay(platform::Surface* surface) {
  if (!MonsterTechLine.any || !surface) return;
  SurfaceDesc desc;
  if (LockSurface(surface, &desc) != 0) return;
  // The pitch comes in bytes and the line routines are given it in 16-bit pixels, hence the
  // halving.
  const int32_t pitch = desc.pitch / 2;
  for (const MonsterTechLineRecord& r : MonsterTechLine.lines) {
    if (!r.active) continue;
    switch (r.mode) {
      case kLineAdd:
        DrawAddLine(desc.pixels, r.x1, r.y1, r.x2, r.y2, pitch, desc.height, r.colour, 0);
        break;
      case kLineSubtract:
        DrawSubLine(desc.pixels, r.x1, r.y1, r.x2, r.y2, pitch, desc.height, r.colour, 0);
        break;
      default:
        DrawLine16(desc.pixels, r.x1, r.y1, r.x2, r.y2, pitch, desc.height, r.colour, 0);
        break;
    }
  }
  UnlockSurface(surface);
}

// ---- The effects ----

namespace {

constexpr int32_t kHitSideMonster = 1;  // monster hits member
// Also the number of streaks. At four lines a point, a full trail fills line records 0 to 63.
constexpr int32_t kTrailLength = 16;
// Marks an empty trail point. The drawing code tests x alone, so y may hold anything.
constexpr int32_t kTrailNone = -1;
constexpr int32_t kSparkCount = 48;  // the spiral's three rings of sixteen
constexpr int32_t kMeteorCount = 128;
constexpr int32_t kBombCount = 32;
constexpr int32_t kOrbCount = 3;
// Waits on the user's release frame or on an animation's end are bounded by this many frames.
constexpr int32_t kWaitCap = kMonsterTechWaitFrames;

struct Point {
  int32_t x = 0, y = 0;
};
Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, int32_t k) { return {a.x * k, a.y * k}; }
Point operator/(Point a, int32_t k) { return {a.x / k, a.y / k}; }

struct Particle {
  int32_t x = 0, y = 0, z = 0;
  int32_t size = 0;
  int32_t landed = 0;
};

// What the line and particle effects keep between their calls.
struct LineEffectState {
  int32_t width = 0;    // the beam's line count
  int32_t release = 0;  // the user's animation has reached its release frame
  Point origin;
  // Entry 0 is the newest point; the caller sets it before each DrawAndShiftTrail.
  std::array<Point, kTrailLength> trail{};
  int32_t victim = 0;  // field slot the streaks run to
  // How far along its path each streak is, 0 to 14, in sixteenths of the way to the victim.
  std::array<int32_t, kTrailLength> streak{};
  // Shared by the meteors, which use all 128 entries, and the bombardment, which uses the first
  // 32. Both reset their entries before showing the sprites.
  std::array<Particle, kMeteorCount> particles{};
  Point base;  // where the orbs set out
  int32_t loop_sound = 0;
};
LineEffectState g_state;
// The variable is never read; it exists so that the call runs during static initialisation and
// lists both state objects.
[[maybe_unused]] const bool kStateListed = ListGameState(MonsterTechLine, g_state);

MonsterTechEffectRecord& Tech() { return MonsterTechEffect; }
void Next(int32_t phase) { SetMonsterTechPhase(phase); }
void Tint(int32_t r, int32_t g, int32_t b) { SetScreenTintPercent(r, g, b); }
void Sound(const char* name) { PlaySoundEffect(name); }

const MonsterUnitRecord* User() { return MonsterTechUserUnit(); }
int32_t UserSprite() { return MonsterTechUserInstance(); }
void HoldUserSprite() { SetMonsterTechUserFlags(kAnimeEndHold); }
// The mask keeps the facing within 0 to 7, which the index into DirectionTable relies on. With no
// user it falls back to 0, so Dir still returns a valid entry. Odd facings are treated as the
// diagonals throughout the effects.
int32_t Facing() {
  const MonsterUnitRecord* u = User();
  return u ? static_cast<int32_t>(u->facing & 7) : 0;
}
Point Dir() {
  const DirectionStep d = DirectionTable[static_cast<size_t>(Facing())];
  return {d.dx, d.dy};
}
Point UserScreen() {
  Point p;
  MonsterTechUserScreenPos(&p.x, &p.y);
  return p;
}
int32_t SlotMember(int32_t slot) { return MonsterTechSlotMember(slot); }
// A negative member gives the point 0, 0 instead of a lookup with a huge unsigned index.
Point MemberScreen(int32_t member) {
  Point p;
  if (member >= 0) GetMemberScreenPos(static_cast<uint32_t>(member), &p.x, &p.y);
  return p;
}
// Empty field slots are skipped. The hit code holds the type in its fourth hexadecimal digit, as
// the breath builds it: type 7 gives 0x7003.
void HitEveryMember(uint32_t code) {
  for (int32_t s = 0; s < kFieldSlots; ++s)
    if (FieldParty[static_cast<size_t>(s)].used) SpawnHitEffect(code, SlotMember(s));
}
// The field slot of a member standing near a screen point, -1 none.
int32_t MemberNearPoint(Point p) {
  // FieldMemberNear counts slots from one, with zero for nobody, so subtracting one gives the slot
  // index or -1.
  int32_t cx = 0, cy = 0;
  ScreenToMapTile(p.x, p.y, &cx, &cy);
  return FieldMemberNear(cx, cy) - 1;
}
bool ObstacleAt(Point p) {
  int32_t cx = 0, cy = 0;
  ScreenToMapTile(p.x, p.y, &cx, &cy);
  return GetMapObstacleAttr(cx, cy) != 0;
}
bool Ended(int32_t instance) { return MonsterTechAnimeEnded(instance) != 0; }
// The technique's own file into data slot 32, in place of whatever the runner loaded there.
void LoadEffectFile(const char* member) {
  // The slot is freed before loading, since the user's technique may already have filled it. A
  // failed load is only reported, and the effect runs on through its phases.
  SPR_FreeAnime(kMonsterTechAnimeSlot, 1);
  if (SPR_LoadAnime("grpdata.pac", member, kMonsterTechAnimeSlot, kMonsterTechAnimeCellFirst) == 0)
    DebugMessage("monster technique %d: no animation file %s\n", Tech().technique, member);
}
void FreeSprites(int32_t first, int32_t count) {
  for (int32_t i = first; i < first + count; ++i) SPR_FreeSpriteAnime(i);
}
void StartLoopSound() {
  // The flag records that this family started the channel. The dash and the loop leap use the same
  // channel, so StopLoopSound must not release it unless the flag is set; that also makes stopping
  // twice harmless.
  PlaySoundOnChannel(kMonsterTechLoopChannel, "108b", 1);
  g_state.loop_sound = 1;
}
void StopLoopSound() {
  if (g_state.loop_sound) ReleaseSoundChannel(kMonsterTechLoopChannel);
  g_state.loop_sound = 0;
}
// The first step of the effects that bring their own file: the file into slot 32, the user's
// sprite held at its last picture, the hit sequence begun and the next step asked for.
void BeginWithOwnFile(const char* member) {
  LoadEffectFile(member);
  HoldUserSprite();
  BeginMonsterHitSequence(kHitSideMonster, MonsterTechEffect.user);
  Next(2);
}
// The tint k steps down from full brightness, each component by its own step.
void TintDown(int32_t k, int32_t red_step, int32_t green_step, int32_t blue_step) {
  // Steps of 8 take the screen from 100 percent at k = 0 to 44 percent at k = 7. The closing
  // phases pass 7 - f and so climb back along the same values.
  Tint(100 - red_step * k, 100 - green_step * k, 100 - blue_step * k);
}
// The end of the effects that keep the technique's data slot: the result, the tint back, the
// end asked for and the attack wait reset.
void EndKeepingSlot() {
  // The result is applied before the effect's state is reset. Stopping the loop here catches an
  // effect that ends with the sound still running.
  ApplyMonsterTechResult();
  Tint(100, 100, 100);
  Next(kMonsterTechEnded);
  StopLoopSound();
  ResetMonsterTechEffectState();
}
// The same, freeing `count` effect sprites from 227 and data slot 32.
void EndFreeing(int32_t count) {
  EndKeepingSlot();
  FreeSprites(kMonsterTechSprite, count);
  SPR_FreeAnime(kMonsterTechAnimeSlot, 1);
}

// ---- Beam ----

struct BeamStyle {
  int32_t red, green, blue;  // envelope modes
};
// Mode 0 does not switch a component off but narrows it to the middle. All three components
// therefore peak at the centre, which comes out near white, while the components in mode 1 colour
// the edges.
constexpr std::array<BeamStyle, 6> kRainbowBeam = {
    {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}}};

BeamStyle BeamStyleOf(int32_t technique, int32_t frame) {
  switch (technique) {
    case 97: return {1, 1, 0};
    case 98: return {1, 0, 0};
    case 99: return {0, 0, 2};
    case 100: return {1, 1, 0};
    case 101: return {1, 1, 1};
    case 103: return {0, 0, 1};
    // Techniques without a fixed style change colour on each frame and repeat after six.
    default: return kRainbowBeam[static_cast<size_t>(frame % 6)];
  }
}
// Lines added per frame. The usual beam reaches its 31 lines in 6 frames, technique 103 its 63 in
// 8 and technique 118 its 191 in 12.
int32_t BeamGrowth(int32_t technique) { return technique == 103 ? 8 : technique == 118 ? 16 : 6; }
int32_t BeamMaxWidth(int32_t technique) {
  return technique == 103 ? 63 : technique == 118 ? 191 : 31;
}
// Lines lost per frame once the beam fades: 31 lines are gone after 4 frames, 63 after 6 and 191
// after 8.
int32_t BeamShrink(int32_t technique) { return technique == 103 ? 12 : technique == 118 ? 24 : 9; }

// Per axis: the point `reach` along d, but no farther from o than the tip.
int32_t NearAxis(int32_t o, int32_t reach, int32_t tip) {
  // Keeps the widening part of the beam from overshooting a tip that has only just left the user.
  // With a reach of 64, a tip 0 pixels away yields the tip itself and one 128 pixels away yields o
  // + 64. An axis the beam does not move along has reach 0 and stays at o.
  return std::abs(tip - o) < std::abs(reach) ? tip : o + reach;
}

// Draws the beam as n lines side by side, each in two pieces: a short one that fans out from the
// origin to a joint, then one running parallel to the tip. Records 0 to n - 1 hold the first
// pieces and n to 2n - 1 the second, so the place of the second half depends on the width. A
// caller that narrows the beam must clear the table first.
void WriteBeamLines(Point tip, int32_t width) {
  // Two records a line: never more lines than half the table holds.
  const int32_t n = std::clamp(width, 0, kMonsterTechLineCount / 2);
  const MonsterTechEffectRecord& e = Tech();
  const Point o = g_state.origin, d = Dir();
  const Point perpendicular{d.y, -d.x};
  const Point near{NearAxis(o.x, d.x * 64, tip.x), NearAxis(o.y, d.y * 64, tip.y)};
  const BeamStyle style = BeamStyleOf(e.technique, e.frame);
  // Technique 97 subtracts its colour from the picture, so its bright centre shows as the darkest
  // part.
  const int32_t mode = e.technique == 97 ? kLineSubtract : kLineAdd;
  const bool diagonal = (Facing() & 1) != 0;
  const Point middle = o + (near - o) * 2 / 3;
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t colour =
        PackMonsterTechColour(BeamEnvelope(style.red, i, n), BeamEnvelope(style.green, i, n),
                              BeamEnvelope(style.blue, i, n));
    Point a, from, joint;
    if (!diagonal) {
      a = perpendicular * (n / 2 - i);
      from = o + a / 8;
      joint = near + a;
    } else {
      // On a diagonal, x and y step in turn, so neighbouring lines differ by one pixel on one
      // axis. For n = 31 the factors go 7 and 8, then 7 and 7, then 6 and 7. Stepping both axes
      // together would leave gaps between the lines.
      a = {((n + 1) / 4 - (i + 2) / 2) * perpendicular.x,
           ((n + 1) / 4 - (i + 1) / 2) * perpendicular.y};
      from = o + a / 4;
      joint = middle + a;
    }
    const Point to = tip + a;
    AddMonsterTechLine(i, from.x, from.y, joint.x, joint.y, colour, mode);
    AddMonsterTechLine(n + i, joint.x, joint.y, to.x, to.y, colour, mode);
  }
}

// ---- Trails of the circle beam and the spiral ----

void EmptyTrail() {
  for (Point& p : g_state.trail) p = {kTrailNone, kTrailNone};
}
uint16_t HeadColour() { return PackRayColour(10, 80, 30); }
// Colour of trail entry k. Green and red fade out by entry 8, while blue lasts to the tail, from
// 30 down to 1. Entry 0 comes out as 10, 80, 30, the same as HeadColour, so the change from head
// lines to trail does not show in the colour.
uint16_t TrailColour(int32_t k) {
  const int32_t v = std::max((8 - k) * 80 / 8, 0);
  return PackRayColour(v >> 3, v, (16 - k) * 240 / 128);
}
// Four lines side by side from the origin to each trail point, then the trail moves on by one.
void DrawAndShiftTrail() {
  const Point o = g_state.origin;
  // Entry k owns records 4k to 4k + 3. An empty entry has to clear them, because a record stays
  // active until told otherwise.
  for (int32_t k = 0; k < kTrailLength; ++k) {
    const Point p = g_state.trail[static_cast<size_t>(k)];
    for (int32_t j = 0; j < 4; ++j) {
      if (p.x == kTrailNone)
        ClearMonsterTechLines(4 * k + j);
      else
        AddMonsterTechLine(4 * k + j, o.x - 2 + j, o.y, p.x - 2 + j, p.y, TrailColour(k), kLineAdd);
    }
  }
  // Runs from the tail forwards so that no entry is overwritten before it has been copied. Entry 0
  // keeps its old value until the caller sets a new one.
  for (int32_t k = kTrailLength - 2; k >= 0; --k)
    g_state.trail[static_cast<size_t>(k + 1)] = g_state.trail[static_cast<size_t>(k)];
}
// The four head lines from the origin straight up (dy < 0) or down to o.y + dy.
void DrawHeadLines(int32_t dy) {
  // Uses records 0 to 3, the same as trail entry 0, so the first trail drawing replaces the head
  // lines without a separate clear.
  const Point o = g_state.origin;
  for (int32_t j = 0; j < 4; ++j)
    AddMonsterTechLine(j, o.x - 2 + j, o.y, o.x - 2 + j, o.y + dy, HeadColour(), kLineAdd);
}
// The closing step of both: the trail runs out while the screen brightens and the hits land.
// True once the trail has been cleared.
bool CloseTrail(int32_t f) {
  if (f <= 7) TintDown(7 - f, 8, 8, 8);
  if (f == 0) HitEveryMember(0x1003);
  NextHitFrame();
  // Feeding an empty point on each call lets the emptiness travel down the trail: after frame f,
  // entries 0 to f + 1 are empty. At frame 8 entries from 10 on may still hold points, which is
  // why the spiral also checks the last entry before it clears the lines.
  g_state.trail[0] = {kTrailNone, g_state.origin.y - 640};
  DrawAndShiftTrail();
  return f >= 8;
}

// A full turn is 256 steps and the table is scaled by 4096. Angle 0 points straight down the
// screen. The second lookup reads up to index angle + 64, so the angle has to stay within 0 to
// 255.
Point SineOffset(int32_t angle, int32_t radius) {
  return {SineTable[static_cast<size_t>(angle)] * radius / 4096,
          SineTable[static_cast<size_t>(angle + 64)] * radius / 4096};
}

// ---- Particles ----

// A meteor's size is the distance of three dice from their middle: small ones are rare.
int32_t MeteorSize() {
  // The sum runs from 0 to 57, so the size runs from 0 to 29. Sums near 29 come up most often and
  // give sizes near 0; dice of 2, 5 and 3 sum to 10 and give 19. The size later picks the
  // animation, one of 1 to 3, and the speed.
  const int32_t a = GameRand() % 20;
  const int32_t b = GameRand() % 20;
  const int32_t c = GameRand() % 20;
  return std::clamp(std::abs(a + b + c - 29), 0, 29);
}
// Needs the size set first. Starting x ahead by the height makes up for the drift to the left
// during the fall. A middling meteor of size 15 moves 33 left and 32 down a frame, so it lands
// close to its random column of 0 to 639. The last term shifts light ones, which drift further, up
// to 150 pixels right and heavy ones up to 140 left.
void PlaceMeteor(Particle& p) {
  p.z = GameRand() % 480 + 480;
  p.x = p.z + GameRand() % 640 - 10 * (p.size - 15);
  p.y = GameRand() % 480;
}
// Larger meteors fall faster and drift less: size 0 moves 40 left and 25 down a frame, size 29
// moves 26 left and 39 down.
void MoveMeteor(int32_t k, Particle& p) {
  p.x -= 40 - p.size / 2;
  p.z -= p.size / 2 + 25;
  SPR_SetSpriteAnimeLocation(kMonsterTechSprite + k, p.x, p.y, p.z);
}

// Places orb k on a circle of radius 32. The factor 82 sets the three about a third of the
// 256-step turn apart: at f = 0 they stand at 192, 18 and 100, the first straight above the
// centre. Twenty steps a frame make a turn in about 13 frames.
Point OrbOffset(int32_t k, int32_t f) {
  const int32_t angle = (82 * k + 20 * f + 192) & 255;
  return {SineTable[static_cast<size_t>(angle + 64)] * 32 / 4096,
          SineTable[static_cast<size_t>(angle)] * 32 / 4096};
}
// Shows the burst on the orbs' own instances, replacing the flying animation, and keeps each orb's
// place on the circle for frame f.
void BurstOrbs(Point centre, int32_t f) {
  for (int32_t k = 0; k < kOrbCount; ++k) {
    const Point p = centre + OrbOffset(k, f);
    ShowMonsterTechAnime(kMonsterTechSprite + k, p.x, p.y, 0, kMonsterTechAnimeSlot, 6,
                         kAnimeEndStop, 255);
  }
}

// One call of an effect that ends with the attack wait: its first step falls into the second in
// the same call; a step that `steps` does not know is the closing one, which ends the effect
// once the attack action is over. Every other call ends by driving the attack action.
template <typename First, typename Steps, typename End>
void RunAttackWaitEffect(First first, Steps steps, End end) {
  // The phase is copied before first runs, and first itself asks for phase 2, so the local copy is
  // moved on by hand to match. The frame is read afterwards and so sees whatever that request
  // left. Any phase number missing from an effect's switch counts as closing, so a mistyped Next
  // would end the effect early.
  int32_t phase = MonsterTechEffect.phase;
  if (phase == 1) {
    first();
    phase = 2;
  }
  if (!steps(phase, MonsterTechEffect.frame) && MonsterTechAttackDone()) {
    end();
    // Leaves without driving the attack action again, since the end step has just reset the
    // effect's state.
    return;
  }
  MonsterTechAttackWait();
}

}  // namespace

// Gives the middle of the first cell of the user's hit animation on the screen. An invalid monster
// or null pointer leaves the outputs untouched; a missing animation or cell leaves the plain
// screen position written just before. With x 300, HotX 20 and Width 48 the result is 300 - 20 +
// 24 = 304.
void GetMonsterEffectOrigin(int32_t monster, int32_t* x, int32_t* y) {
  if (!IsMonsterUnit(monster) || !x || !y) return;
  GetMonsterScreenPos(monster, x, y);
  const MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(monster)];
  const int32_t slot = static_cast<int32_t>(u.bank) + 7;
  const int32_t anime = static_cast<int32_t>(u.facing) + MonsterTechHitAnime(monster);
  int32_t count = 0;
  if (!AnimeCommandsOf(slot, anime, &count) || count == 0 ||
      SPR_GetAnimeCellCount(slot, anime, 0) <= 0) {
    DebugMessage("monster %d: no effect animation %d in slot %d\n", monster, anime, slot);
    return;
  }
  GraphicCell cell;
  const int32_t n = SPR_GetAnimeCellIndex(slot, anime, 0, 0);
  if (n < 0 || n >= kGraphicCount) return;
  SPR_GetGraphic(&cell, n);
  *x = *x - cell.HotX + cell.Width / 2;
  *y = *y - cell.HotY + cell.Height / 2;
}

// Waits for the user's attack animation to release, shoots the beam out while it widens, narrows
// it away and restores the light. Unlike the other effects here, it begins no hit sequence and
// spawns no hits, but scales the targets' delays in its first step.
void MonsterTechBeamEffect() {
  MonsterTechEffectRecord& e = Tech();
  const int32_t t = e.technique;
  const auto first = [&] {
    g_state.release = 0;
    ScaleTargetDelays(64);
    Next(2);
    HoldUserSprite();
    g_state.width = 0;
  };
  const auto steps = [&](int32_t phase, int32_t f) {
    switch (phase) {
      case 2:
        // Frames 0 to 7 are kept for darkening even if the release comes sooner; the flag
        // remembers it, and the beam starts at frame 8 at the earliest. The wait cap starts it
        // anyway if the release never comes.
        if (f <= 7) {
          if (t != 97) MonsterTechDarken(f);
        } else if (g_state.release == 1 || f >= kWaitCap) {
          Sound("200b");
          GetMonsterEffectOrigin(e.user, &g_state.origin.x, &g_state.origin.y);
          Next(3);
        }
        // The attack animation's hit frame lets the beam go; one that ends without such a frame
        // lets it go at its end.
        if (!User() || (SPR_GetSpriteAnimeUserCode(UserSprite()) & 0xF000) || Ended(UserSprite()))
          g_state.release = 1;
        break;
      case 3: {
        // The tip advances 128 pixels a frame. The width is drawn before it grows, so frame 0
        // draws nothing and the usual beam shows 6 lines, then 12, and so on.
        const Point tip = g_state.origin + Dir() * (128 * f);
        const int32_t n = g_state.width;
        g_state.width = std::min(g_state.width + BeamGrowth(t), BeamMaxWidth(t));
        WriteBeamLines(tip, n);
        if (f >= 25) Next(4);
        break;
      }
      case 4: {
        const Point tip = g_state.origin + Dir() * 3072;
        const int32_t n = g_state.width;
        g_state.width = std::max(g_state.width - BeamShrink(t), 0);
        // Needed because a narrower beam writes fewer records and puts its second pieces
        // elsewhere; lines of the wider beam would stay on the screen.
        ClearMonsterTechLines(-1);
        WriteBeamLines(tip, n);
        if (g_state.width == 0) {
          ClearMonsterTechLines(-1);
          Next(5);
        }
        break;
      }
      case 5:
        if (t != 97)
          MonsterTechUndarken(f, 6);
        else if (f >= 8)
          Next(6);
        break;
      default: return false;
    }
    return true;
  };
  RunAttackWaitEffect(first, steps, [] { EndKeepingSlot(); });
}

// Darkens the screen, shoots a ray straight up, sweeps it once round the user with a fading trail,
// then hits the whole party while the light returns.
void MonsterTechCircleBeamEffect() {
  MonsterTechEffectRecord& e = Tech();
  const auto first = [&] {
    Next(2);
    HoldUserSprite();
    BeginMonsterHitSequence(kHitSideMonster, e.user);
    EmptyTrail();
  };
  const auto steps = [&](int32_t phase, int32_t f) {
    switch (phase) {
      case 2:
        MonsterTechDarken(f);
        if (f == 8) {
          Sound("200a");
          g_state.origin = UserScreen() + Point{0, -32};
          Next(3);
        }
        break;
      case 3:
        // By frame 5 the ray is 640 pixels long. The sweep starts at angle 0 with the same length,
        // also straight up, so the two join without a jump.
        DrawHeadLines(-128 * f);
        if (f >= 5) Next(4);
        break;
      case 4: {
        // Eight steps a frame make a full turn of 256 in 32 frames, and the mask brings frame 32
        // back to the starting angle.
        const int32_t angle = (8 * f) & 255;
        const Point o = g_state.origin;
        g_state.trail[0] = {o.x + SineTable[static_cast<size_t>(angle)] * 640 / 4096,
                            o.y - SineTable[static_cast<size_t>(angle + 64)] * 640 / 4096};
        DrawAndShiftTrail();
        if (f >= 32) Next(5);
        break;
      }
      case 5:
        if (CloseTrail(f)) {
          ClearMonsterTechLines(-1);
          Next(6);
        }
        break;
      default: return false;
    }
    return true;
  };
  RunAttackWaitEffect(first, steps, [] { EndKeepingSlot(); });
}

// Drops a ray from above the user, then swings it to and fro in three widening sweeps that leave
// sparks behind, and ends with the hits on the party.
void MonsterTechSpiralEffect() {
  MonsterTechEffectRecord& e = Tech();
  const auto first = [&] {
    BeginMonsterHitSequence(kHitSideMonster, e.user);
    g_state.origin = UserScreen();
    Next(2);
  };
  const auto steps = [&](int32_t phase, int32_t f) {
    switch (phase) {
      case 2:
        MonsterTechDarken(f);
        if (f == 8) {
          Sound("200a");
          g_state.origin = UserScreen() + Point{32, -280};
          // The sprites are parked just off the screen until the sweep reaches their turn to be
          // shown.
          for (int32_t k = 0; k < kSparkCount; ++k)
            ShowMonsterTechAnime(kMonsterTechSprite + k, -40, -40, 0, MonsterTechUserBankSlot(), 5, 0, 255);
          EmptyTrail();
          Next(3);
        }
        break;
      case 3:
        DrawHeadLines(64 * f);
        if (f >= 5) {
          Next(4);
          Sound("200a");
        }
        break;
      case 4:
      case 5:
      case 6: {
        const int32_t ring = phase - 4;
        // The three sweeps join end to end: angle 0 to 50 while the radius goes from 256 to 320,
        // back from 50 to 0 out to 384, then 0 to 50 again out to 448.
        const int32_t angle = phase == 5 ? 100 * (16 - f) / 32 : 100 * f / 32;
        const int32_t radius = 4 * f + 256 + 64 * ring;
        // Past frame 16 the ring stops turning (the step ends there).
        const Point head = g_state.origin + SineOffset(std::clamp(angle, 0, 255), radius);
        g_state.trail[0] = head;
        const int32_t z = GameRand() % 30 - 15;
        // Sweep ring owns instances 16 * ring to 16 * ring + 15. Frame 16 must not show a spark,
        // as it would take the first instance of the next sweep or, in the last one, step past the
        // 48 that are freed at the end.
        if (f < 16)
          ShowMonsterTechAnime(kMonsterTechSprite + 16 * ring + f, head.x - 16, head.y, z,
                               MonsterTechUserBankSlot(), 5, kAnimeEndStop, 255);
        DrawAndShiftTrail();
        if (f >= 16) {
          Next(phase + 1);
          if (phase == 4) Sound("200a");
        }
        break;
      }
      case 7:
        // Frame 8 alone is too early here: the last trail entry empties at frame 14, so the lines
        // fade out instead of being cut off.
        if (CloseTrail(f) && g_state.trail[kTrailLength - 1].x == kTrailNone) {
          ClearMonsterTechLines(-1);
          Next(8);
        }
        break;
      default: return false;
    }
    return true;
  };
  RunAttackWaitEffect(first, steps, [] { EndFreeing(kSparkCount); });
}

// Picks one member at random and lets sixteen short lines run towards that member over and over
// for 42 frames, with a single hit at the start.
void MonsterTechStreakEffect() {
  MonsterTechEffectRecord& e = Tech();
  const auto first = [&] {
    BeginMonsterHitSequence(kHitSideMonster, e.user);
    Next(2);
    std::array<int32_t, kFieldSlots> used{};
    int32_t n = 0;
    for (int32_t s = 0; s < kFieldSlots; ++s)
      if (FieldParty[static_cast<size_t>(s)].used) used[static_cast<size_t>(n++)] = s;
    // The slot is chosen once and kept, so all later frames aim at the same member. With an empty
    // field it falls back to slot 0.
    g_state.victim = n > 0 ? used[static_cast<size_t>(GameRand() % n)] : 0;
  };
  const auto steps = [&](int32_t phase, int32_t f) {
    switch (phase) {
      case 2:
        MonsterTechDarken(f);
        if (f == 8) {
          g_state.origin = UserScreen() + Point{0, -250};
          // Random starting steps keep the streaks from moving in one rank.
          for (int32_t& p : g_state.streak) p = GameRand() % 15;
          Next(3);
        }
        break;
      case 3: {
        const Point o = g_state.origin;
        const int32_t member = SlotMember(g_state.victim);
        const Point target = MemberScreen(member);
        const uint16_t colour = PackRayColour(30, 80, 10);
        for (int32_t k = 0; k < kTrailLength; ++k) {
          // The starting points lie on a slanting row across the origin, from 240 right and 240
          // above for k = 0 to 210 left and 210 below for k = 15.
          const Point from{o.x + 240 - 30 * k, o.y - 240 + 30 * k};
          auto at = [&](int32_t p) { return from * (16 - p) / 16 + target * p / 16; };
          int32_t& p = g_state.streak[static_cast<size_t>(k)];
          const Point a = at(p), b = at(p + 1);
          AddMonsterTechLine(k, a.x, a.y, b.x, b.y, colour, kLineAdd);
          // The step wraps after 14, so a streak's front end gets no further than 15 sixteenths of
          // the way before it starts again.
          p = p + 1 > 14 ? 0 : p + 1;
        }
        if (f == 0) SpawnHitEffect(0xb213, member);
        Sound("065b");
        if (f >= 41) {
          // Phase 4 is skipped on purpose of the numbering: the switch does not know it and would
          // treat it as the closing step.
          Next(5);
          ClearMonsterTechLines(-1);
        }
        NextHitFrame();
        break;
      }
      case 5: MonsterTechUndarken(f, 6); break;
      default: return false;
    }
    return true;
  };
  RunAttackWaitEffect(first, steps, [] { MonsterTechCommonEnd(); });
}

// Plays a breath animation chosen by technique and facing, and probes points ahead of the user as
// it spreads; members found there become the targets. The values at the top are worked out again
// on each call, so they need no place in g_state.
void MonsterTechBreathEffect() {
  MonsterTechEffectRecord& e = Tech();
  const int32_t t = e.technique;
  const char* sound = t == 64 ? "113" : "108";
  const int32_t type = t == 64 ? 7 : t == 67 ? 1 : 6;
  const MonsterUnitRecord* user = User();
  const int32_t type_id = user ? GetMonsterUnitTypeId(e.user) : 0;
  const bool big = type_id >= 128 && type_id <= 130;
  const int32_t facing = Facing();
  const bool odd = (facing & 1) != 0;
  const Point d = Dir();
  const auto first = [&] {
    BeginMonsterHitSequence(kHitSideMonster, e.user);
    char name[16];
    const char* kind = t == 64 ? "brei" : t == 67 ? "breb" : "bref";
    std::snprintf(name, sizeof name, "%s%d.msa", kind, facing);
    LoadEffectFile(name);
    HoldUserSprite();
    // The targets become the members the breath reaches.
    e.target_count = 0;
    e.targets.fill(-1);
    Next(2);
  };
  const auto steps = [&](int32_t phase, int32_t f) {
    const Point b = UserScreen();
    const int32_t y_base = b.y - 16;
    switch (phase) {
      case 2:
        if (f <= 7 && t != 67) MonsterTechDarken(f);
        // The breath leaves the mouth at frame 17, well after the darkening has ended at frame 7.
        if (f >= 17) {
          if (!big) {
            const Point off = odd ? Point{20 * d.x, 15 * d.y} : Point{25 * d.x, 30 * d.y};
            ShowMonsterTechAnime(kMonsterTechSprite, b.x + off.x, y_base + off.y, 0,
                                 kMonsterTechAnimeSlot, 0, kAnimeEndHold, 129);
          } else {
            const Point off = odd ? Point{40 * d.x, 20 * d.y} : Point{50 * d.x, 40 * d.y};
            const bool front = facing <= 2 || facing >= 6;
            ShowMonsterTechAnime(kMonsterTechSprite, b.x + off.x, y_base + 70 + off.y, 70,
                                 kMonsterTechAnimeSlot, 0, kAnimeEndHold, front ? 129 : -1);
          }
          if (t != 67) SPR_SetSpriteAnimeBright(kMonsterTechSprite, 255);
          Sound(sound);
          Next(3);
        }
        break;
      case 3: {
        // Repeats the sound at frames 14, 29, 44 and 59, on top of the one played when the breath
        // started.
        if (f % 15 == 14 && f < 60) Sound(sound);
        if (Ended(kMonsterTechSprite) || f >= kWaitCap) {
          Next(4);
          SPR_FreeSpriteAnime(kMonsterTechSprite);
        }
        const uint32_t code = static_cast<uint32_t>(type) * 0x1000 + 3;
        auto probe = [&](Point p) {
          const int32_t slot = MemberNearPoint(p);
          if (slot < 0) return;
          SpawnHitEffect(code, SlotMember(slot));
          AddMonsterTechTarget(slot);
        };
        const Point s = b;
        // The probes follow the breath outwards: one point 64 pixels ahead at frame 10, then at
        // frame 20 a row of three at 128 pixels for a straight facing, or two points either side
        // of the line for a diagonal, whose far point follows at frame 30.
        if (f == 10) probe(s + d * 64);
        if (f == 20) {
          if (!odd) {
            for (int32_t k = 0; k < 3; ++k) probe(s + d * 128 + Point{d.y, d.x} * (64 * (k - 1)));
          } else {
            probe(s + Point{128 * d.x, 64 * d.y});
            probe(s + Point{64 * d.x, 128 * d.y});
          }
        }
        if (f == 30 && odd) probe(s + d * 128);
        NextHitFrame();
        // The sprite may have been freed earlier in this same call, so its use is checked before
        // it is moved.
        if (big && SprAnime[kMonsterTechSprite].Used) {
          // The head sways out, back, to the other side and back in steps of ten frames.
          constexpr std::array<int32_t, 6> kSway = {0, 15, 30, 0, -15, -30};
          // Adding 5 centres the steps: frames 0 to 4 give no sway, 5 to 14 give 15, 15 to 24 give
          // 30, and from frame 55 on the index passes the table and the sway is 0. Diagonals take
          // two thirds, so 30 becomes 20.
          const size_t step = static_cast<size_t>((f + 5) / 10);
          int32_t sway = step < kSway.size() ? kSway[step] : 0;
          if (odd) sway = 2 * sway / 3;
          const Point sway_at = facing == 0 || facing > 4 ? Point{-d.y * sway, d.x * sway}
                                                          : Point{d.y * sway, -d.x * sway};
          const Point off = odd ? Point{40 * d.x, 20 * d.y} : Point{50 * d.x, 40 * d.y};
          SPR_SetSpriteAnimeLocation(kMonsterTechSprite, b.x + off.x + sway_at.x,
                                     y_base + off.y - 10 + sway_at.y, 70);
        }
        break;
      }
      case 4:
        if (t != 67) {
          MonsterTechUndarken(f, 5);
        } else if (f >= 8) {
          Next(5);
        }
        break;
      default: return false;
    }
    return true;
  };
  RunAttackWaitEffect(first, steps, [] { MonsterTechCommonEnd(); });
}

// Rains 128 meteors over the screen. Those that land during phase 3 start again from above, and
// phase 4 lets the rest fall without replacing them before the light returns.
void MonsterTechMeteorEffect() {
  const auto first = [&] {
    BeginWithOwnFile("tec06390.msa");
    Sound("112");
  };
  const auto steps = [&](int32_t phase, int32_t f) {
    switch (phase) {
      case 2:
        if (f <= 7) TintDown(f, 8, 8, 4);
        if (f == 8) {
          for (int32_t k = 0; k < kMeteorCount; ++k) {
            Particle& p = g_state.particles[static_cast<size_t>(k)];
            p = {};
            p.size = MeteorSize();
            PlaceMeteor(p);
            ShowMonsterTechAnime(kMonsterTechSprite + k, p.x, p.y, p.z, kMonsterTechAnimeSlot,
                                 p.size / 10 + 1, 0, 255);
          }
          Next(3);
        }
        break;
      case 3:
        if (f == 15) {
          HitEveryMember(0x7003);
          Sound("111");
        }
        NextHitFrame();
        if (f >= 40) Next(4);
        for (int32_t k = 0; k < kMeteorCount; ++k) {
          Particle& p = g_state.particles[static_cast<size_t>(k)];
          if (p.z < 1) {
            PlaceMeteor(p);
            SPR_SetSpriteAnimeLocation(kMonsterTechSprite + k, p.x, p.y, p.z);
          } else {
            MoveMeteor(k, p);
          }
        }
        break;
      case 4: {
        // Counts the meteors still moving in this frame; the phase ends on the first frame with
        // none. Landed ones are hidden and no longer moved.
        int32_t falling = 0;
        for (int32_t k = 0; k < kMeteorCount; ++k) {
          Particle& p = g_state.particles[static_cast<size_t>(k)];
          if (p.z < 1) {
            SPR_ShowSpriteAnime(kMonsterTechSprite + k, 0);
            p.size = 0;
          } else {
            MoveMeteor(k, p);
            ++falling;
          }
        }
        if (falling == 0) Next(5);
        break;
      }
      case 5:
        if (f <= 7) TintDown(7 - f, 8, 8, 4);
        if (f >= 8) Next(6);
        break;
      default: return false;
    }
    return true;
  };
  RunAttackWaitEffect(first, steps, [] { EndFreeing(kEffectSpriteCount); });
}

// Drops 32 bombs that each burst once where they land, while the screen climbs from dark to
// overbright and then settles.
void MonsterTechBombardEffect() {
  const auto first = [&] { BeginWithOwnFile("tec08190.MSA"); };
  const auto steps = [&](int32_t phase, int32_t f) {
    switch (phase) {
      case 2:
        MonsterTechDarken(f);
        if (f == 8) {
          for (int32_t k = 0; k < kBombCount; ++k) {
            Particle& p = g_state.particles[static_cast<size_t>(k)];
            p = {};
            p.z = GameRand() % 480 + 480;
            // Bombs move 32 left and 32 down a frame, so starting x ahead by the height makes them
            // land near the random column. From z 480 and x 580, a bomb is at z 0 and x 100 after
            // 15 frames.
            p.x = p.z + GameRand() % 640;
            p.y = GameRand() % 480;
            ShowMonsterTechAnime(kMonsterTechSprite + k, p.x, p.y, p.z, kMonsterTechAnimeSlot, 0, 0,
                                 255);
          }
          Next(3);
          StartLoopSound();
        }
        break;
      case 3: {
        // Heights of 480 to 959 at 32 a frame bring the first bombs down at frame 15, when the
        // hits are spawned, and the last at frame 30, when the falling sound stops.
        if (f == 30) StopLoopSound();
        if (f == 15) HitEveryMember(0x1003);
        NextHitFrame();
        const int32_t v = (f - 15) * 6;
        // Holds 44 percent until frame 15, then adds 6 a frame and stops at 199 from frame 41.
        // Phase 4 takes over from 199 and comes down by 10 a frame to 100.
        const int32_t percent = std::clamp(v + 44, 44, 199);
        Tint(percent, percent, percent);
        const int32_t bright = std::min(std::clamp(v + 44, 100, 199) * 128 / 100, 255);
        for (int32_t k = 0; k < kBombCount; ++k) {
          Particle& p = g_state.particles[static_cast<size_t>(k)];
          const int32_t instance = kMonsterTechSprite + k;
          SPR_SetSpriteAnimeBright(instance, static_cast<uint8_t>(bright));
          // The landed flag makes the burst and its sound happen once and stops the bomb from
          // moving on.
          if (p.z < 1 && !p.landed) {
            p.landed = 1;
            ShowMonsterTechAnime(instance, p.x, p.y, p.z, kMonsterTechAnimeSlot, 1, kAnimeEndStop,
                                 255);
            Sound("085");
          }
          if (!p.landed) {
            p.x -= 32;
            p.z -= 32;
            SPR_SetSpriteAnimeLocation(instance, p.x, p.y, p.z);
          }
        }
        if (f >= 60) Next(4);
        break;
      }
      case 4: {
        NextHitFrame();
        const int32_t percent = std::clamp(199 - 10 * f, 100, 199);
        if (f <= 10) Tint(percent, percent, percent);
        if (f >= 11) Next(5);
        break;
      }
      default: return false;
    }
    return true;
  };
  RunAttackWaitEffect(first, steps, [] { EndFreeing(kBombCount); });
}

// Lights three orbs circling the user, sends them off along the facing and bursts them on the
// first member or obstacle met, or when their range is spent.
void MonsterTechOrbEffect() {
  const auto first = [&] { BeginWithOwnFile("mag0010.MSA"); };
  const auto steps = [&](int32_t phase, int32_t f) {
    switch (phase) {
      case 2:
        HoldUserSprite();
        if (f == 0) {
          Sound("104");
          HoldUserSprite();
        }
        if (f <= 7) TintDown(f, 4, 8, 8);
        if (f == 8) {
          g_state.base = UserScreen();
          for (int32_t k = 0; k < kOrbCount; ++k) {
            const Point p = g_state.base + OrbOffset(k, 0);
            if (ShowMonsterTechAnime(kMonsterTechSprite + k, p.x, p.y, 64, kMonsterTechAnimeSlot, 3,
                                     0, 255))
              SPR_SetSpriteAnimeBright(kMonsterTechSprite + k, 0);
          }
          Next(3);
        }
        break;
      case 3: {
        if (f == 0) {
          Sound("mgc8100");
          StartLoopSound();
          Sound("023");
        }
        for (int32_t k = 0; k < kOrbCount; ++k)
          SPR_SetSpriteAnimeBright(kMonsterTechSprite + k,
                                   static_cast<uint8_t>(std::clamp(8 * f - 64 * k, 0, 128)));
        // The orbs circle for 32 frames, then fly 16 pixels a frame; at frame
        // 80 they have gone 768 pixels, past any screen, and burst where they
        // are.
        const Point q = g_state.base + Dir() * (16 * std::max(f - 32, 0));
        for (int32_t k = 0; k < kOrbCount; ++k) {
          const Point p = q + OrbOffset(k, f);
          SPR_SetSpriteAnimeLocation(kMonsterTechSprite + k, p.x, p.y, 64);
        }
        if (ObstacleAt(q) || f >= 80) {
          Next(4);
          BurstOrbs(q, f);
        }
        // Tested after the obstacle, so a member found at the same point wins: the burst is shown
        // again at the member's own place and the hit is spawned.
        if (const int32_t slot = MemberNearPoint(q); slot >= 0) {
          AddMonsterTechTarget(slot);
          Next(4);
          const int32_t member = SlotMember(slot);
          BurstOrbs(MemberScreen(member), f);
          SpawnHitEffect(0x2003, member);
        }
        NextHitFrame();
        break;
      }
      case 4:
        if (f == 0) {
          StopLoopSound();
          Sound("108");
        }
        // Watching the first orb is enough, because the three bursts start together with the same
        // animation.
        if (Ended(kMonsterTechSprite) || f >= kWaitCap) Next(5);
        NextHitFrame();
        break;
      case 5:
        if (f <= 7) TintDown(7 - f, 4, 8, 8);
        if (f >= 8) Next(6);
        break;
      default: return false;
    }
    return true;
  };
  RunAttackWaitEffect(first, steps, [] { EndFreeing(kOrbCount); });
}

// Runs one tick of the effect for this kind. False means the kind does not belong to this family
// and nothing was done.
bool RunMonsterTechLineEffect(MonsterTechKind kind) {
  switch (kind) {
    case MonsterTechKind::kBeam: MonsterTechBeamEffect(); return true;
    case MonsterTechKind::kCircleBeam: MonsterTechCircleBeamEffect(); return true;
    case MonsterTechKind::kSpiral: MonsterTechSpiralEffect(); return true;
    case MonsterTechKind::kStreak: MonsterTechStreakEffect(); return true;
    case MonsterTechKind::kBreath: MonsterTechBreathEffect(); return true;
    case MonsterTechKind::kMeteor: MonsterTechMeteorEffect(); return true;
    case MonsterTechKind::kBombard: MonsterTechBombardEffect(); return true;
    case MonsterTechKind::kOrb: MonsterTechOrbEffect(); return true;
    default: return false;
  }
}
