/*
 * Plays the area and movement techniques tick by tick: the user spins, stretches, dashes or leaps,
 * a member is swallowed, or points around a blast are struck. RunMonsterTechAreaEffect picks a
 * function by family, and each is a switch on the technique's phase that asks for the next one
 * when its frame count, animation or probe is done. What must survive between ticks lives in g,
 * including things held for a time: the user's cell, its parts, a swallowed member and a loop
 * channel. These are handed back by the effect's later phases or by ForceEndMonsterTechAreaEffect.
 */
#include "monsters/technique_effects_area.h"

#include <algorithm>
#include <array>

#include "combat/attack_action.h"
#include "combat/damage_formula.h"
#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/party_walk.h"
#include "engine/sound_front.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_placement.h"
#include "monsters/technique_effects_lines.h"
#include "monsters/technique_effects_status.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "world/map_view.h"

namespace {

constexpr int32_t kHitsMember = 1;  // side kind: monster hits member
constexpr int32_t kGridPixels = 64;  // one grid step (four cells) on the screen
// Probes stop at frame 48 at the latest: 768 pixels out at the reach's 16 per frame, 3072 at the
// impact's 64.
constexpr int32_t kProbeFrameLimit = 47;
constexpr int32_t kSaturatingAdd = 0x800;
constexpr int32_t kPartAnime = 32;
constexpr int32_t kGiantStrikeSlot = 7;
constexpr uint16_t kPlayOnce = 1, kHoldLast = 2, kLoop = 3;

// Replaced whole by ResetMonsterTechAreaState, so the default of a new field has to be its idle
// value.
struct AreaState {
  std::array<MonsterTechCell, kMonsterTechAfterImages> trail{};
  int32_t images = 0;            // the after-images exist
  int32_t image_anime = 0;       // the animation they show
  MonsterTechCell saved;         // the user's cell at the start of a moving effect
  int32_t borrowed = 0;          // the user's cell is the effect's until the end
  int32_t base_x = 0, base_y = 0;  // a screen point kept from the first step
  int32_t reach = 0;
  std::array<int32_t, 2> parts{-1, -1};  // the reach's two parts, -1 none
  int32_t parts_held = 0;        // their used flags are cleared while they move
  int32_t last_hit = -1;         // the member the dash hit last
  int32_t hits = 0;              // the loop leap's hit count
  int32_t leap_facing = 0;       // the leap's direction at its start
  int32_t leap_target = -1;      // the field slot the leap falls on, -1 none
  int32_t victim = -1;           // the giant strike's field slot
  int32_t swallowed = -1;        // the swallowed member's field slot while it is drawn in
  int32_t channel = 0;           // the loop channel plays
};
AreaState g;
[[maybe_unused]] const bool kStateListed = ListGameState(g);

MonsterTechEffectRecord& Tech() { return MonsterTechEffect; }
int32_t Frame() { return MonsterTechEffect.frame; }
void Next(int32_t phase) { SetMonsterTechPhase(phase); }
void Sound(const char* name) { PlaySoundEffect(name); }
void Tint(int32_t percent) { SetScreenTintPercent(percent, percent, percent); }
// The mask is needed because the leap raises the facing value above 7 to pick animations. Without
// a user the answer is 0.
int32_t UserFacing() {
  const MonsterUnitRecord* u = MonsterTechUserUnit();
  return u ? static_cast<int32_t>(u->facing & 7) : 0;
}
DirectionStep FacingStep() { return DirectionTable[static_cast<size_t>(UserFacing())]; }
// The frame limit lets the phase move on when the animation does not report its end.
bool UserAnimeEnded() {
  return MonsterTechAnimeEnded(MonsterTechUserInstance()) || Frame() >= kMonsterTechWaitFrames;
}

// A cell on the screen, without the view's pixel scroll.
void CellToScreen(const MonsterTechCell& c, int32_t* x, int32_t* y) {
  *x = (c.x - MapView.origin_x) * 16 + 32;
  *y = (c.y - MapView.origin_y) * 16 + 16;
}
MonsterTechCell PointCell(int32_t x, int32_t y) {
  MonsterTechCell c;
  ScreenToMapTile(x, y, &c.x, &c.y);
  return c;
}
bool IsObstacleAt(int32_t x, int32_t y) {
  const MonsterTechCell c = PointCell(x, y);
  return GetMapObstacleAttr(c.x, c.y) != 0;
}
// The field slot of the member near a cell, -1 none.
int32_t SlotNearCell(const MonsterTechCell& c) { return FieldMemberNear(c.x, c.y) - 1; }
int32_t SlotNearPoint(int32_t x, int32_t y) { return SlotNearCell(PointCell(x, y)); }
// The near searches count from 1 and give 0 for nothing found, so taking 1 away yields an index,
// with -1 for none.
int32_t MonsterNearPoint(int32_t x, int32_t y) {
  const MonsterTechCell c = PointCell(x, y);
  return FindMonsterNearTile(c.x, c.y) - 1;
}
void HitSlot(uint32_t code, int32_t slot) {
  const int32_t member = MonsterTechSlotMember(slot);
  if (member >= 0) SpawnHitEffect(code, member);
}
// A monster caught in the effect takes the user's blow at once.
void StrikeMonster(int32_t monster) {
  // Members are hit through the hit sequence, whereas a monster's damage is worked out and applied
  // within this call.
  const int32_t damage = CalcAttackDamage(kAttackSideAlliedMonster, Tech().user, monster, 0);
  ApplyEffectToMonster(monster, -1, -1, 0, 1, damage);
  SetEffectKillEnabled(1);
}
// Members and monsters near one screen point; the number struck.
int32_t StrikePoint(int32_t x, int32_t y) {
  // One point can count for two, when a member and a monster are both near it.
  int32_t struck = 0;
  const int32_t slot = SlotNearPoint(x, y);
  if (slot >= 0) {
    HitSlot(0x2003, slot);
    ++struck;
  }
  const int32_t monster = MonsterNearPoint(x, y);
  if (monster >= 0) {
    StrikeMonster(monster);
    ++struck;
  }
  return struck;
}
// The 24 points of the 5 x 5 grid around a screen point, its centre left out.
int32_t StrikeSquare(int32_t cx, int32_t cy) {
  // The centre is skipped because the user stands there and would be found as a monster. Nothing
  // remembers who was struck, so a unit near two points is hit from both.
  int32_t struck = 0;
  for (int32_t j = -2; j <= 2; ++j)
    for (int32_t i = -2; i <= 2; ++i)
      if (i != 0 || j != 0) struck += StrikePoint(cx + i * kGridPixels, cy + j * kGridPixels);
  return struck;
}

// The attack-wait effects' last step: the common end once the attack action is over.
bool EndOnceAttackDone() {
  // True tells the caller to return at once, so that MonsterTechAttackWait is not called after the
  // common end.
  if (!MonsterTechAttackDone()) return false;
  MonsterTechCommonEnd();
  return true;
}

// ---- The borrowed cell and the after-images ----

void BorrowUserCell() {
  // Has to run before the first MoveUser, since the saved cell is the only record of where the
  // unit belongs.
  if (const MonsterUnitRecord* u = MonsterTechUserUnit()) {
    g.saved = {u->x, u->y};
    g.borrowed = 1;
  }
}
void ReturnUserCell() {
  // The flag keeps a second call from writing an old cell over the unit.
  if (!g.borrowed) return;
  if (MonsterUnitRecord* u = MonsterTechUserUnit()) {
    u->x = g.saved.x;
    u->y = g.saved.y;
  }
  g.borrowed = 0;
}
void MoveUser(int32_t dx, int32_t dy) {
  if (MonsterUnitRecord* u = MonsterTechUserUnit()) {
    // Whole cells, with no test for walls or map edges; a caller that must stop at an obstacle
    // looks first.
    u->x += dx;
    u->y += dy;
  }
}
MonsterTechCell UserCell() {
  const MonsterUnitRecord* u = MonsterTechUserUnit();
  return u ? MonsterTechCell{u->x, u->y} : MonsterTechCell{};
}

void MakeAfterImages(int32_t anime) {
  g.trail.fill({});
  g.image_anime = anime;
  g.images = 1;
  const int32_t slot = MonsterTechUserBankSlot();
  for (int32_t k = 0; k < kMonsterTechAfterImages; ++k) {
    const int32_t instance = kMonsterTechSprite + k;
    if (!ShowMonsterTechAnime(instance, 320, 240, 0, slot, anime, kHoldLast, 127 - k)) continue;
    // Images further back in the trail are dimmer: k = 0 gives 36 and 146, k = 1 gives 32 and 128.
    const auto rg = static_cast<uint8_t>((8 - k) * 32 / 7);
    SPR_SetSpriteAnimeBright2(instance, rg, rg, static_cast<uint8_t>((8 - k) * 128 / 7));
    SPR_SetSpriteAnimeMode(instance, kSaturatingAdd);
    // Hidden until PlaceAfterImages finds a cell for it in the trail; 320, 240 is only a starting
    // place.
    SPR_ShowSpriteAnime(instance, 0);
  }
}
// On even frames the trail moves on by one and takes the cell (or none).
void FeedTrail(const MonsterTechCell& cell) {
  // Shifting every other frame leaves neighbouring images two ticks of movement apart.
  if (Frame() % 2 != 0) return;
  // Runs from the old end towards the front, so that no entry is overwritten before it has been
  // copied.
  for (int32_t k = kMonsterTechAfterImages - 2; k >= 0; --k)
    g.trail[static_cast<size_t>(k + 1)] = g.trail[static_cast<size_t>(k)];
  g.trail[0] = cell;
}
void PlaceAfterImages() {
  if (!g.images) return;
  for (int32_t k = 0; k < kMonsterTechAfterImages; ++k) {
    const int32_t instance = kMonsterTechSprite + k;
    const MonsterTechCell& c = g.trail[static_cast<size_t>(k)];
    // Both coordinates negative is the empty mark, so early in a move the later images stay
    // hidden.
    if (c.x < 0 && c.y < 0) {
      SPR_ShowSpriteAnime(instance, 0);
      continue;
    }
    int32_t x = 0, y = 0;
    CellToScreen(c, &x, &y);
    SPR_SetSpriteAnimePos(instance, x, y, g.image_anime);
    SPR_ShowSpriteAnime(instance, 1);
  }
}
void FreeAfterImages() {
  // The range starts at kMonsterTechSprite, which the impact, swallow, giant strike and blast use
  // for their own sprite, so a forced end frees that too.
  for (int32_t k = 0; k < kMonsterTechAfterImages; ++k) SPR_FreeSpriteAnime(kMonsterTechSprite + k);
  g.images = 0;
  g.trail.fill({});
}
void ReleaseLoopChannel() {
  if (g.channel) ReleaseSoundChannel(kMonsterTechLoopChannel);
  g.channel = 0;
}
void PlayLoop(const char* name) {
  PlaySoundOnChannel(kMonsterTechLoopChannel, name, 1);
  g.channel = 1;
}
// The end of the moving effects: the user back on its cell, its images gone, no result.
void EndMovingEffect(bool clear_lines) {
  ReleaseLoopChannel();
  // The unit is back on its saved cell before the ended phase is asked for, so it stands where it
  // belongs once the technique is collected.
  ReturnUserCell();
  FreeAfterImages();
  SetMonsterTechUserFlags(kLoop);
  Tint(100);
  Next(kMonsterTechEnded);
  SPR_FreeAnime(kMonsterTechAnimeSlot, 1);
  if (clear_lines) ClearMonsterTechLines(-1);
}

// ---- The reach's parts ----

void FindReachParts() {
  g.parts = {-1, -1};
  int32_t n = 0;
  for (int32_t k = 0; k < kMonsterPartCount && n < 2; ++k) {
    const MonsterPartRecord& p = MonsterPart[static_cast<size_t>(k)];
    // Only parts still marked used are found, so the search must run before HoldReachParts clears
    // the flags.
    if (p.used && static_cast<int32_t>(p.owner) == Tech().user) g.parts[static_cast<size_t>(n++)] = k;
  }
}
void HoldReachParts(bool hold) {
  for (int32_t k : g.parts)
    if (k >= 0) MonsterPart[static_cast<size_t>(k)].used = hold ? 0 : 1;
  g.parts_held = hold ? 1 : 0;
}
// Both parts at step t of the stretch, their wobble added (sign 1) or taken away (sign -1).
void PlaceReachParts(int32_t t, int32_t sign) {
  const DirectionStep d = FacingStep();
  for (size_t n = 0; n < g.parts.size(); ++n) {
    if (g.parts[n] < 0) continue;
    // t must not be negative, or the remainder would index before the table. The second part runs
    // half a table out of step: t = 3 gives index 96 for the first and 224 for the second.
    const int32_t w = SineTable[static_cast<size_t>((32 * t + 128 * static_cast<int32_t>(n)) % 256)] / 200;
    // The stretch goes 16 pixels per step along the facing, while the wobble takes the swapped
    // axes and so swings across it: facing (1, 0) at t = 3 adds 48 to x and puts the whole wobble
    // into y.
    const int32_t x = g.base_x + 16 * d.dx * t + sign * d.dy * w;
    const int32_t y = g.base_y + 16 * d.dy * t + sign * d.dx * w - 32;
    SPR_SetSpriteAnimePos2(kMonsterPartInstanceFirst + g.parts[n], x, y, 0, kPartAnime);
  }
}

// ---- The swallowed member ----

int32_t RosterSlotOfFieldSlot(int32_t slot) {
  const int32_t member = MonsterTechSlotMember(slot);
  return member >= 0 ? FindRosterSlotOfMember(member) : -1;
}
// The member comes back out: offsets 0, its sprite made again on its own field set, its shadow.
void ReleaseSwallowed() {
  const int32_t slot = g.swallowed;
  // Cleared first, so that a forced end coming later does not release the member a second time.
  g.swallowed = -1;
  const int32_t member = MonsterTechSlotMember(slot);
  if (member < 0) return;
  PartyMemberRecord& m = PartyMember[static_cast<size_t>(member)];
  m.fine_x = m.fine_y = 0;
  SPR_ShowSpriteAnime(slot, 1);
  // The sprite was scaled down while drawn in, so it is freed and made again instead of being
  // scaled back. The field slot serves as its instance number.
  SPR_FreeSpriteAnime(slot);
  SPR_SetSpriteAnime(slot, 0, 0, 2 * slot, 0);
  SetMemberShadow(RosterSlotOfFieldSlot(slot), 1);
}

// The field slot of one used entry drawn at random; 0 when none is used.
int32_t RandomUsedSlot() {
  std::array<int32_t, kFieldSlots> used{};
  int32_t n = 0;
  for (int32_t s = 0; s < kFieldSlots; ++s)
    if (FieldParty[static_cast<size_t>(s)].used) used[static_cast<size_t>(n++)] = s;
  // With slots 0, 2 and 5 used, a draw of 7 gives 7 % 3 = 1 and so slot 2. The test of n also
  // prevents a division by zero.
  return n > 0 ? used[static_cast<size_t>(GameRand() % n)] : 0;
}
bool SlotScreenPos(int32_t slot, int32_t* x, int32_t* y) {
  const int32_t member = MonsterTechSlotMember(slot);
  // x and y keep the caller's values when the slot has no member.
  if (member < 0) return false;
  GetMemberScreenPos(static_cast<uint32_t>(member), x, y);
  return true;
}

}  // namespace

const MonsterTechCell* MonsterTechTrail() { return g.trail.data(); }

// Forgets what is held without returning it, so an effect cut short needs
// ForceEndMonsterTechAreaEffect first.
void ResetMonsterTechAreaState() { g = AreaState{}; }

void ForceEndMonsterTechAreaEffect() {
  // The four hand-backs each depend on their own mark in g, so one call serves whichever effect
  // was running and whatever phase it was in. Setting the ended phase is left to
  // UpdateMonsterTech.
  ReleaseLoopChannel();
  ReturnUserCell();
  if (g.parts_held) HoldReachParts(false);
  if (g.swallowed >= 0) ReleaseSwallowed();
  FreeAfterImages();
}

bool RunMonsterTechAreaEffect(MonsterTechKind kind) {
  using K = MonsterTechKind;
  switch (kind) {
    case K::kSpin: MonsterTechSpinEffect(); return true;
    case K::kReach: MonsterTechReachEffect(); return true;
    case K::kImpact: MonsterTechImpactEffect(); return true;
    case K::kSwallow: MonsterTechSwallowEffect(); return true;
    case K::kGiantStrike: MonsterTechGiantStrikeEffect(); return true;
    case K::kDash: MonsterTechDashEffect(); return true;
    case K::kLoopLeap: MonsterTechLoopLeapEffect(); return true;
    case K::kLeap: MonsterTechLeapEffect(); return true;
    case K::kBlast: MonsterTechBlastEffect(); return true;
    // False tells the dispatcher that nothing was run, and it goes on to the line effects.
    default: return false;
  }
}

// ---- The effects ----

void MonsterTechSpinEffect() {
  const int32_t f = Frame();
  switch (Tech().phase) {
    case 1:
      // Opened before any point is struck, since the hits spawned in phase 3 belong to this
      // sequence.
      BeginMonsterHitSequence(kHitsMember, Tech().user);
      ResetEffectPopups();
      SetMonsterTechUserFlags(kHoldLast);
      Next(2);
      break;
    case 2:
      if (f >= 11) Next(3);
      break;
    case 3: {
      int32_t x = 0, y = 0;
      // The blow goes round by one direction per frame, so frame 2 strikes one grid step out along
      // DirectionTable[2], and the circle is complete after frame 7.
      if (f <= 7 && MonsterTechUserScreenPos(&x, &y)) {
        const DirectionStep d = DirectionTable[static_cast<size_t>(f)];
        const int32_t struck = StrikePoint(x + d.dx * kGridPixels, y + d.dy * kGridPixels);
        for (int32_t k = 0; k < struck; ++k) Sound("093");
      }
      // Sounds on frames 0, 6 and so on up to 48, at most nine times.
      if (f % 6 == 0 && f < 54) Sound("115");
      if (UserAnimeEnded()) Next(4);
      NextHitFrame();
      break;
    }
    default:
      SetMonsterTechUserFlags(kLoop);
      // Runs once, as the ended phase asked for below gets no further dispatch. The spin does not
      // wait for the attack action.
      ApplyMonsterTechResult();
      Tint(100);
      Next(kMonsterTechEnded);
      break;
  }
}

void MonsterTechReachEffect() {
  const int32_t f = Frame();
  switch (Tech().phase) {
    case 1:
      SetMonsterTechUserFlags(kHoldLast);
      BeginMonsterHitSequence(kHitsMember, Tech().user);
      Next(2);
      FindReachParts();
      // Kept because the probe and the parts are both measured from this point in the later steps.
      MonsterTechUserScreenPos(&g.base_x, &g.base_y);
      Sound("102");
      break;
    case 2: {
      const DirectionStep d = FacingStep();
      // One cell further each frame: at frame 5 the probe is 80 pixels out along a straight
      // facing.
      const int32_t px = g.base_x + 16 * d.dx * f, py = g.base_y + 16 * d.dy * f;
      if (IsObstacleAt(px, py) || f > kProbeFrameLimit) {
        Next(3);
        g.reach = f;
      }
      // Looked for even when a wall was just met, so a member near that point is still hit. Both
      // cases store the same reach.
      const int32_t slot = SlotNearPoint(px, py);
      if (slot >= 0) {
        Sound("093");
        Next(3);
        HitSlot(0x1003, slot);
        g.reach = f;
      }
      HoldReachParts(true);
      PlaceReachParts(f, 1);
      break;
    }
    case 3:
      --g.reach;
      // From a reach of 5 the parts are drawn at 4, 3, 2, 1 and 0, and the phase ends on the fifth
      // tick. A stretch stopped at frame 0 gives -1 here, and the limit at 0 keeps the sine index
      // valid.
      PlaceReachParts(std::max(g.reach, 0), -1);
      if (g.reach < 1) {
        Next(4);
        HoldReachParts(false);
      }
      NextHitFrame();
      break;
    default:
      NextHitFrame();
      if (EndOnceAttackDone()) return;
      break;
  }
  MonsterTechAttackWait();
}

void MonsterTechImpactEffect() {
  const int32_t f = Frame();
  switch (Tech().phase) {
    case 1:
      SetMonsterTechUserFlags(kHoldLast);
      MonsterTechUserScreenPos(&g.base_x, &g.base_y);
      Next(2);
      break;
    case 2: {
      const DirectionStep d = FacingStep();
      // The probe jumps a full grid step each frame, 192 pixels at frame 3.
      const int32_t px = g.base_x + d.dx * kGridPixels * f, py = g.base_y + d.dy * kGridPixels * f;
      const int32_t slot = MonsterTechUserBankSlot();
      if (IsObstacleAt(px, py) || f > kProbeFrameLimit) {
        Next(3);
        ShowMonsterTechAnime(kMonsterTechSprite, px, py, 0, slot, 8, kPlayOnce, -1);
      }
      int32_t mx = 0, my = 0;
      // A member near the point takes over the same sprite instance, so the burst shows on the
      // member even when the wall test has just placed it at the probe.
      if (SlotScreenPos(SlotNearPoint(px, py), &mx, &my)) {
        Next(3);
        ShowMonsterTechAnime(kMonsterTechSprite, mx, my, 0, slot, 8, kPlayOnce, -1);
      }
      break;
    }
    case 3:
      if (MonsterTechAnimeEnded(kMonsterTechSprite) || f >= kMonsterTechWaitFrames) Next(4);
      break;
    default:
      if (EndOnceAttackDone()) return;
      break;
  }
  MonsterTechAttackWait();
}

void MonsterTechSwallowEffect() {
  const int32_t f = Frame();
  const int32_t slot = Tech().targets[0];
  // Looked up again each tick, so a member who leaves the slot during the effect is no longer
  // moved or hit.
  const int32_t member = MonsterTechSlotMember(slot);
  switch (Tech().phase) {
    case 1:
      SPR_LoadAnime("grpdata.pac", kSwallowAnimeFile, kMonsterTechAnimeSlot,
                    kMonsterTechAnimeCellFirst);
      SetMonsterTechUserFlags(kHoldLast);
      BeginMonsterHitSequence(kHitsMember, Tech().user);
      Sound("125");
      MonsterTechUserScreenPos(&g.base_x, &g.base_y);
      // There is no case 2; asking for it would land in the waiting step.
      Next(3);
      break;
    case 3:
      if (f <= 10) {
        // With no member the draw-in frames pass idle, and frame 11 still goes on to phase 4.
        if (member < 0) break;
        // Noted before the member is altered, so a forced end on a later tick knows whom to
        // restore.
        g.swallowed = slot;
        int32_t mx = 0, my = 0;
        GetMemberScreenPos(static_cast<uint32_t>(member), &mx, &my);
        // Shrinks from 256 at frame 0 through 128 at frame 5 to 0 at frame 10.
        const int32_t scale = 256 - (f * 256) / 10;
        // The offset from the member towards the user: with the user at 300, the member at 200 and
        // frame 5, (1500 + 1000) / 10 - 200 + 16 = 66, stored doubled as 132. The last term grows
        // to 32 pixels as the sprite shrinks.
        const int32_t ox = (g.base_x * f + mx * (10 - f)) / 10 - mx + (f * 32) / 10;
        const int32_t oy = (g.base_y * f + my * (10 - f)) / 10 - my + (f * 32) / 10;
        PartyMemberRecord& m = PartyMember[static_cast<size_t>(member)];
        m.fine_x = static_cast<int16_t>(2 * ox);
        m.fine_y = static_cast<int16_t>(2 * oy);
        SPR_SetSpriteAnimeScale(slot, scale, scale);
        SetMemberShadow(RosterSlotOfFieldSlot(slot), 0);
      } else {
        if (member >= 0) {
          SPR_SetSpriteAnimeLocation(slot, g.base_x, g.base_y, 0);
          SPR_ShowSpriteAnime(slot, 0);
        }
        ShowMonsterTechAnime(kMonsterTechSprite, g.base_x, g.base_y, 0, kMonsterTechAnimeSlot,
                             UserFacing() + 16, kLoop, -1);
        Next(4);
      }
      break;
    case 4:
      if (f >= 11 && f <= 29) Sound("093");
      if (f == 30) {
        // The member is put back first, so the hit is spawned on a visible sprite of normal size.
        ReleaseSwallowed();
        if (member >= 0) SpawnHitEffect(0x1003, member);
        Sound("095");
      }
      if (f >= 41) Next(5);
      NextHitFrame();
      break;
    default:
      if (EndOnceAttackDone()) return;
      break;
  }
  MonsterTechAttackWait();
}

void MonsterTechGiantStrikeEffect() {
  int32_t phase = Tech().phase;
  const int32_t f = Frame();
  if (phase == 1) {
    BeginMonsterHitSequence(kHitsMember, Tech().user);
    MonsterTechUserScreenPos(&g.base_x, &g.base_y);
    Next(2);
    ShowMonsterTechAnime(kMonsterTechSprite2, g.base_x, g.base_y, 0, kGiantStrikeSlot, 3, kPlayOnce,
                         130);
    // Drawn among all used field slots, not from the technique's target list, and kept so that the
    // later phases refer to the same slot.
    g.victim = RandomUsedSlot();
    phase = 2;  // the darkening starts in this very call
  }
  int32_t vx = 0, vy = 0;
  // Read anew each tick, so the falling sprite follows the member in the slot. Without one, vx and
  // vy stay 0.
  const bool victim_shown = SlotScreenPos(g.victim, &vx, &vy);
  switch (phase) {
    case 2:
      MonsterTechDarken(f);
      if (f == 8) {
        ShowMonsterTechAnime(kMonsterTechSprite, vx, vy, 500, MonsterTechUserBankSlot(), 1, kLoop,
                             255);
        Next(3);
        Sound("060");
      }
      break;
    case 3:
      // The height falls by 50 per frame, from 500 to 0 at frame 10, the frame on which the hit is
      // made.
      if (victim_shown) SPR_SetSpriteAnimePos2(kMonsterTechSprite, vx, vy, 500 - 50 * f, 1);
      if (f >= 10) {
        SPR_ChangeSpriteAnime(kMonsterTechSprite, 2, kHoldLast);
        HitSlot(0x2003, g.victim);
        Next(4);
        Sound("038");
      }
      break;
    case 4:
      NextHitFrame();
      if (MonsterTechAnimeEnded(kMonsterTechSprite) || f >= kMonsterTechWaitFrames) Next(5);
      break;
    case 5: MonsterTechUndarken(f, 6); break;
    default:
      if (EndOnceAttackDone()) {
        SPR_FreeSpriteAnime(kMonsterTechSprite2);
        return;
      }
      break;
  }
  MonsterTechAttackWait();
}

void MonsterTechDashEffect() {
  const int32_t f = Frame();
  const bool whirl = Tech().technique == 44;
  switch (Tech().phase) {
    case 1:
      if (f == 0) {
        BeginMonsterHitSequence(kHitsMember, Tech().user);
        Sound(whirl ? "160a" : "028");
      }
      if (f == 32) {
        PlayLoop(whirl ? "160b" : "108b");
        // The wind-up is over at frame 32, and the cell is saved here, before phase 2 makes the
        // first move.
        BorrowUserCell();
        // The whirl has one animation per direction, so the facing is added; the other dash uses
        // the same one for all.
        MakeAfterImages(MonsterTechHitAnime(Tech().user) + (whirl ? UserFacing() : 0));
        Next(2);
      }
      break;
    case 2: {
      // Fed before the move, so the newest image stays on the cell the user is leaving.
      FeedTrail(UserCell());
      PlaceAfterImages();
      const DirectionStep d = FacingStep();
      const MonsterTechCell c = UserCell();
      // The next cell is tested before the step, so the dash stops in front of an obstacle. Frames
      // 0 to 16 allow at most 17 cells.
      if (GetMapObstacleAttr(c.x + d.dx, c.y + d.dy) == 0) {
        MoveUser(d.dx, d.dy);
      } else {
        Next(3);
      }
      int32_t x = 0, y = 0;
      if (MonsterTechUserScreenPos(&x, &y)) {
        const int32_t member = MonsterTechSlotMember(SlotNearPoint(x, y));
        // The user can be near one member for several ticks; remembering the last one struck gives
        // a single hit per pass.
        if (member >= 0 && member != g.last_hit) {
          g.last_hit = member;
          SpawnHitEffect(0x2003, member);
        }
      }
      NextHitFrame();
      if (f >= 16) Next(3);
      break;
    }
    case 3:
      NextHitFrame();
      // The user stands still while the trail goes on feeding, so the images close up on it during
      // these ten ticks.
      FeedTrail(UserCell());
      PlaceAfterImages();
      if (f >= 9) Next(4);
      break;
    default:
      g.last_hit = -1;
      EndMovingEffect(true);
      break;
  }
}

void MonsterTechLoopLeapEffect() {
  // The closed path: each step's vector and the frame of its last move.
  struct Leg {
    int32_t dx, dy, last;
  };
  // A leg moves on frame 0 through its last frame, so 8 means 9 cells and 17 means 18. The sums
  // are 9 - 18 + 9 = 0 in x and -9 + 9 + 9 - 9 = 0 in y, which brings the user back to its start;
  // a changed leg must keep both at 0.
  static constexpr std::array<Leg, 5> kPath = {{{0, -1, 8}, {1, 1, 8}, {-1, 0, 17}, {1, 1, 8}, {0, -1, 8}}};
  const int32_t f = Frame();
  const int32_t anime = MonsterTechHitAnime(Tech().user);
  const int32_t phase = Tech().phase;
  switch (phase) {
    case 1:
      ResetEffectPopups();
      BeginMonsterHitSequence(kHitsMember, Tech().user);
      BorrowUserCell();
      MakeAfterImages(anime);
      Next(2);
      Sound("028");
      break;
    case 2:
      if (f >= 32) {
        Next(3);
        PlayLoop("028");
      }
      break;
    case 3: case 4: case 5: case 6: case 7: {
      const Leg& leg = kPath[static_cast<size_t>(phase - 3)];
      FeedTrail(UserCell());
      PlaceAfterImages();
      if (f <= leg.last) MoveUser(leg.dx, leg.dy);
      // Asked for on the frame of the last move, so the next leg starts on the following tick
      // without a pause.
      if (f == leg.last && phase < 7) Next(phase + 1);
      if (f == leg.last && phase == 7) {
        if (MonsterTechUserUnit()) SPR_ChangeSpriteAnime(MonsterTechUserInstance(), anime + 1, kHoldLast);
        int32_t x = 0, y = 0;
        // The path has closed by now, so the square lies around the user's own cell.
        if (MonsterTechUserScreenPos(&x, &y)) g.hits += StrikeSquare(x, y);
        SetEffectKillEnabled(1);
        Next(8);
      }
      break;
    }
    case 8:
      // One sound per frame for as many frames as there were hits: three hits sound on frames 0, 1
      // and 2.
      if (f < g.hits) Sound("093");
      NextHitFrame();
      FeedTrail(UserCell());
      PlaceAfterImages();
      if (f >= 25) Next(9);
      break;
    default:
      g.hits = 0;
      EndMovingEffect(true);
      break;
  }
}

void MonsterTechLeapEffect() {
  MonsterUnitRecord* u = MonsterTechUserUnit();
  const int32_t f = Frame();
  // During phase 1 the facing has not been stored yet when this is read, which is why that phase
  // takes its own step s afterwards.
  const DirectionStep d = DirectionTable[static_cast<size_t>(g.leap_facing & 7)];
  // The user's facing value names the animation of the sprite and the images: raised by 8 as
  // it rises and again as it falls, brought back to 0-7 at the end.
  auto raise_facing = [u] {
    if (!u) return;
    u->facing += 8;
    g.image_anime = static_cast<int32_t>(u->facing);
    SPR_ChangeSpriteAnime(MonsterTechUserInstance(), static_cast<int32_t>(u->facing), kHoldLast);
  };
  switch (Tech().phase) {
    case 1: {
      SetMonsterTechUserFlags(kHoldLast);
      BeginMonsterHitSequence(kHitsMember, Tech().user);
      BorrowUserCell();
      g.leap_facing = UserFacing();
      MakeAfterImages(u ? static_cast<int32_t>(u->facing) : 0);
      g.leap_target = -1;
      const DirectionStep s = DirectionTable[static_cast<size_t>(g.leap_facing)];
      // Looks 4, 8 and 12 cells ahead and takes the nearest member found. With none the leap still
      // plays, without a hit.
      for (int32_t k = 1; k <= 3 && u; ++k) {
        const int32_t slot = SlotNearCell({g.saved.x + s.dx * 4 * k, g.saved.y + s.dy * 4 * k});
        if (slot < 0) continue;
        AddMonsterTechTarget(slot);
        g.leap_target = slot;
        break;
      }
      Next(2);
      Sound("075");
      break;
    }
    case 2:
      if (f >= 8) {
        Next(3);
        raise_facing();
      }
      break;
    case 3:
      FeedTrail(UserCell());
      PlaceAfterImages();
      // Nine ticks of 4 cells lift the user 36 cells above its start.
      MoveUser(0, -4);
      if (f >= 8) {
        Sound("081");
        Next(4);
        const int32_t member = MonsterTechSlotMember(g.leap_target);
        if (member >= 0 && u) {
          const PartyMemberRecord& m = PartyMember[static_cast<size_t>(member)];
          // The fall starts 10 cells short of the target and 36 up. Its nine ticks of (d.dx, d.dy
          // + 4) cover 9 cells forward and the 36 down, so the user lands one cell before the
          // member.
          u->x = m.x - d.dx * 10;
          u->y = m.y - d.dy * 10 - 36;
        }
      }
      break;
    case 4:
      FeedTrail(UserCell());
      PlaceAfterImages();
      // Without a target the fall begins at the top of the rise and ends nine cells ahead of the
      // start.
      MoveUser(d.dx, d.dy + 4);
      if (f >= 8) {
        raise_facing();
        if (g.leap_target >= 0) HitSlot(0x2003, g.leap_target);
        Next(5);
        Sound("093");
      }
      break;
    case 5:
      // Empty cells push the images out of the trail, one every other tick.
      FeedTrail({});
      PlaceAfterImages();
      NextHitFrame();
      if (UserAnimeEnded()) Next(7);
      break;
    default:
      if (u) u->facing %= 8;
      EndMovingEffect(false);
      break;
  }
}

void MonsterTechBlastEffect() {
  const int32_t f = Frame();
  const bool wide = Tech().technique == 105;
  switch (Tech().phase) {
    case 1:
      ResetEffectPopups();
      BeginMonsterHitSequence(kHitsMember, Tech().user);
      SetMonsterTechUserFlags(kPlayOnce);
      MonsterTechUserScreenPos(&g.base_x, &g.base_y);
      Next(2);
      break;
    case 2:
      // Darkens from 100 to 50 percent over frames 0 to 10; phase 4 runs the same range back.
      if (f <= 10) Tint(100 - 5 * f);
      if (UserAnimeEnded()) {
        if (wide) {
          // Technique 105 strikes the whole square, 104 only the points one grid step out in each
          // direction.
          StrikeSquare(g.base_x, g.base_y);
        } else {
          for (const DirectionStep& s : DirectionTable)
            StrikePoint(g.base_x + s.dx * kGridPixels, g.base_y + s.dy * kGridPixels);
        }
        SetEffectKillEnabled(1);
        if (MonsterTechUserUnit()) {
          // Only hidden here: the unit stays registered until FinishMonsterTech removes it, so the
          // later phases can still look up their user.
          SPR_ShowSpriteAnime(MonsterTechUserInstance(), 0);
          SetMonsterShadow(Tech().user, 0);
        }
        Sound(wide ? "085" : "084");
        ShowMonsterTechAnime(kMonsterTechSprite, g.base_x, g.base_y, 0, MonsterTechUserBankSlot(),
                             wide ? 16 : 8, kPlayOnce, 255);
        Sound("085");
        Next(3);
      }
      break;
    case 3:
      if (MonsterTechAnimeEnded(kMonsterTechSprite) || f >= kMonsterTechWaitFrames) Next(4);
      NextHitFrame();
      break;
    case 4:
      if (f <= 10) Tint(50 + 5 * f);
      if (f >= 11) Next(5);
      NextHitFrame();
      break;
    default:
      // Hit frames go on while the attack action finishes, so blows still in the sequence are
      // played out.
      NextHitFrame();
      if (EndOnceAttackDone()) return;
      break;
  }
  MonsterTechAttackWait();
}
