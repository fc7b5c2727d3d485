/*
 * Runs one ability a tick at a time as a close-up scene. RunAbilityEffect plays the sound
 * requested on the tick before, hands the strike-scene ids to their own runner, and otherwise
 * calls the handler of the current technique step. Steps 0 to 6 run in order, each asking for its
 * successor with RequestTechniqueStep; instant kills leave that line in the zoom step for steps 10
 * to 12. The handlers share positions, counters and camera progress through g, so what one leaves
 * there is the starting point of the next.
 */
#include "techniques/ability_sequence.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "combat/damage_formula.h"
#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/party_walk.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "techniques/ability_strikes.h"
#include "techniques/instant_kill_abilities.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_overlays.h"
#include "techniques/technique_toolkit.h"
#include "world/map_composer.h"
#include "world/map_view.h"

namespace {

struct Point {
  int32_t x = 0, y = 0;
};

struct AbilitySequenceState {
  // 1 asks for the opening sound, 2 for the ability's own sound or voice; set on one tick and
  // consumed at the start of the next.
  int32_t sound_request = 0;
  Point actor, target;
  Point actor_start, target_start;  // 8 fraction bits
  Point actor_fine, target_fine;    // the zoom slide, 8 fraction bits
  int32_t approach = 0;
  // A full turn is 256 units, so the addition in Orbit wraps round by itself.
  uint8_t angle = 0;
  uint8_t hold = 0;
  Point actor_before, target_before;
  int32_t hit_frames = 0;
  int32_t ticks_since_hit_sound = 0;
  // 0 before the giant floor's scroll, 1 while it runs, 2 once the view is in place, 3 after the
  // scroll back was requested.
  int32_t camera = 0;
  Point giant_scroll;
};
AbilitySequenceState g;
[[maybe_unused]] const bool kStateListed = ListGameState(g);

constexpr int32_t kActorTrailInstance = 323;
constexpr int32_t kTargetTrailInstance = 339;
constexpr int32_t kTargetEffectInstance = 228;

// Members 0-7 per ability 90-113; 99 where the member has no voice.
constexpr int32_t kVoiceFirst = 90;
// Every cell starts as 99 and the listed pairs overwrite it: set(106, 4, 1) puts voice 1 in row
// 16, column 4. An id below 90 or a member above 7 in this list would index outside the table.
constexpr std::array<std::array<uint8_t, 8>, 24> kVoices = [] {
  std::array<std::array<uint8_t, 8>, 24> v{};
  for (auto& row : v) row.fill(99);
  auto set = [&](int32_t id, int32_t member, uint8_t voice) {
    v[static_cast<size_t>(id - kVoiceFirst)][static_cast<size_t>(member)] = voice;
  };
  set(90, 0, 0); set(92, 5, 0); set(93, 6, 0); set(96, 0, 1); set(97, 2, 0); set(98, 6, 1);
  set(99, 0, 2); set(100, 2, 1); set(102, 5, 1); set(103, 4, 0); set(104, 6, 2); set(105, 2, 2);
  set(106, 2, 3); set(106, 4, 1); set(108, 0, 3); set(109, 5, 2); set(110, 2, 4);
  set(111, 2, 5); set(111, 4, 2); set(112, 6, 3); set(113, 5, 3);
  return v;
}();

bool IsStrikeScene(int32_t id) {
  return (id >= 94 && id <= 98) || id == 105 || id == 110;
}
bool IsInstantKill(int32_t id) { return id >= 90 && id <= 93; }

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }
// Cosine is the sine a quarter turn (64 entries) further on. The index is widened first and does
// not wrap, so it reaches 319 and the table must extend that far.
int32_t Cos(uint8_t a) { return SineTable[static_cast<size_t>(a) + 64]; }
int32_t Sin(uint8_t a) { return SineTable[a]; }

int32_t ActorInstance() { return std::max(TechniqueActorFieldSlot(), 0); }
// Gives -1 when nothing was hit. Helpers that index MonsterUnit with it depend on the target check
// RunAbilityEffect makes before any step runs.
int32_t Target() { return TechniqueState.hits.count > 0 ? TechniqueState.hits.slot[0].unit : -1; }
int32_t TargetInstance() { return kMonsterSpriteFirst + Target(); }
int32_t TargetSet() {
  return 6 + 2 * static_cast<int32_t>(MonsterUnit[static_cast<size_t>(Target())].type_slot);
}
PartyMemberRecord& Actor() { return PartyMember[static_cast<size_t>(TechniqueState.actor)]; }

void MoveTo(int32_t instance, Point p) { SPR_SetSpriteAnimeLocation(instance, p.x, p.y, 0); }
void Show(int32_t instance, Point p, int32_t anime) { SPR_SetSpriteAnimePos(instance, p.x, p.y, anime); }

Point SpritePoint(int32_t instance) {
  Point p;
  int32_t anime = 0;
  SPR_GetSpriteAnimePos(instance, &p.x, &p.y, &anime);
  return p;
}

// Turns a sprite toward its motion since the last tick: the direction code of the motion's
// signs gives the animation (code + 1) mod 8; no motion keeps the animation.
void FaceMotion(int32_t instance, Point before, Point now) {
  const int32_t sx = Sign(now.x - before.x), sy = Sign(now.y - before.y);
  for (int32_t d = 0; d < 8; ++d) {
    const DirectionStep& s = DirectionTable[static_cast<size_t>(d)];
    if (s.dx == sx && s.dy == sy) {
      Show(instance, now, (d + 1) % 8);
      return;
    }
  }
}

void EndAbility() {
  TechniqueState.phase = kTechniqueDone;
  TechniqueState.finish_step = 0;
}

void PlayRequestedSound() {
  const int32_t request = g.sound_request;
  // Cleared before playing, so one request sounds once.
  g.sound_request = 0;
  const int32_t id = TechniqueState.id;
  if (request == 1) PlaySoundEffect("162");
  if (request != 2) return;
  if (id == 71) PlaySoundEffect("105");
  if (id < kVoiceFirst || id > 110) return;
  char name[16];
  // Member 2 with ability 100 has voice 1, which makes the name "abl0201".
  std::snprintf(name, sizeof name, "abl0%d%02d", TechniqueState.actor, AbilityVoice(id, TechniqueState.actor));
  PlaySoundEffect(name);
}

// The giant's floor: the view first moves so that the actor stands where the close-up expects
// it. True while that scroll still runs.
bool GiantCameraBusy() {
  if (!IsGiantMonsterFloor() || g.camera >= 2) return false;
  if (g.camera == 0) {
    const PartyMemberRecord& a = Actor();
    // The actor's offset is rounded down to a multiple of 4 before it is scaled by 16: x = 25
    // gives (20 - 4 * 1) * 16 = 256, and so does any x from 22 to 25. The amount is kept because
    // ReturnAbilityCamera scrolls back by its negative.
    g.giant_scroll = {(20 - 4 * ((a.x - 18) >> 2)) * 16, (8 - 4 * ((a.y - 14) >> 2)) * 16};
    RequestMapScroll(g.giant_scroll.x, g.giant_scroll.y);
    g.camera = 1;
  }
  // Holds the step at its first frame during the scroll. It is also cleared on the tick the scroll
  // ends, before the frame count is read, so Approach still sees f == 0 and does its setup.
  TechniqueState.step_frames = 0;
  if (IsMapScrolling()) return true;
  g.camera = 2;
  return false;
}

void Approach(int32_t f) {
  const bool giant = IsGiantMonsterFloor() != 0;
  const int32_t actor = ActorInstance(), target = TargetInstance();
  if (f == 0) {
    g.sound_request = 1;
    g.approach = 0;
    g.ticks_since_hit_sound = 0;
    GetMemberScreenPos(static_cast<uint32_t>(TechniqueState.actor), &g.actor.x, &g.actor.y);
    GetMonsterScreenPos(Target(), &g.target.x, &g.target.y);
    SetAbilityStage(1, 1);
    ClearAbilityTrails();
    CreateAbilityTrail(0, kActorTrailInstance, g.actor.x, g.actor.y, 2 * actor, Actor().direction & 7);
    if (!giant)
      CreateAbilityTrail(1, kTargetTrailInstance, g.target.x, g.target.y, TargetSet(),
                         static_cast<int32_t>(MonsterUnit[static_cast<size_t>(Target())].facing & 7));
    SPR_SetSpriteAnimeLayer(actor, 255);
    SPR_SetSpriteAnimeLayer(target, 255);
  }
  if (f == 1) FreeOverlaySprites();
  if (!giant) g.target.x -= 24;
  g.actor.x += 24;
  MoveTo(actor, g.actor);
  MoveTo(target, g.target);
  SetAbilityTrailHead(0, 3, g.actor.x, g.actor.y, 0, 0);
  SetAbilityTrailHead(1, 3, g.target.x, g.target.y, 0, 0);
  UpdateAbilityTrails();
  if (!giant) {
    // Darkens by 5 percent a tick and stops at 25 percent from f = 15 on.
    const int32_t tint = std::max(25, 100 - 5 * f);
    SetScreenTintPercent(tint, tint, tint);
  }
  // The length of the slide comes from this counter, not from f: it passes 128 on the 33rd tick,
  // at 132.
  g.approach += 4;
  if (g.approach > 128) {
    LoadAbilityBackdrop();
    // From here until the end of Orbit these two points are the centres the sprites circle, not
    // the places where they are drawn.
    g.actor = {8, 272};
    g.target = giant ? Point{160, 272} : Point{640, 256};
    g.actor_before = g.actor;
    g.target_before = g.target;
    g.angle = 192;
    g.hold = 0;
    RequestTechniqueStep(1);
  }
}

void Orbit(int32_t f) {
  const bool giant = IsGiantMonsterFloor() != 0;
  const int32_t actor = ActorInstance(), target = TargetInstance();
  const uint8_t a = g.angle;
  // An ellipse with radii 568 across and 192 down; the shift by 12 removes the sine table's scale
  // of 4096.
  const Point actor_now{8 + (Cos(a) * 568 >> 12), 272 + (Sin(a) * 192 >> 12)};
  MoveTo(actor, actor_now);
  SPR_SetSpriteAnimePriority(actor, 255);
  SPR_SetSpriteAnimePriority(target, 255);
  if (g.hold == 0) FaceMotion(actor, g.actor_before, actor_now);
  g.actor_before = actor_now;
  if (a != 24) SetAbilityTrailHead(0, 3, actor_now.x, actor_now.y, 0, 0);
  if (!giant) {
    // Half a turn from the actor, so the two stay on opposite sides of their paths.
    const auto b = static_cast<uint8_t>(a + 128);
    const Point target_now{g.target.x + (Cos(b) * 568 >> 12), g.target.y + (Sin(b) * 192 >> 12)};
    MoveTo(target, target_now);
    if (g.hold == 0) FaceMotion(target, g.target_before, target_now);
    g.target_before = target_now;
    if (a != 24) SetAbilityTrailHead(1, 3, target_now.x, target_now.y, 0, 0);
  }
  // The angle runs 192, 195 up to 255, wraps to 2 and goes on to 23; the next step, 26, is pulled
  // back to 24 by the line below. At 24 neither line moves it again, which is what stops the
  // orbit.
  if (g.angle >= 192 || g.angle < 24) g.angle = static_cast<uint8_t>(g.angle + 3);
  if (g.angle >= 24 && g.angle <= 191) g.angle = 24;
  const auto fade = static_cast<uint8_t>(std::min(4 * f, 128));
  FadeAbilityBackdrop(fade, fade, fade);
  UpdateAbilityTrails();
  if (g.angle != 24) return;
  // The closing poses are set once, on the tick the orbit stops. FaceMotion is skipped while hold
  // is not 0, or it could replace them. After 25 waiting ticks the next step is requested.
  if (g.hold == 0) {
    SPR_ChangeSpriteAnime(actor, 11, kAnimeEndLoop);
    SPR_ChangeSpriteAnime(target, 7, kAnimeEndLoop);
    Actor().direction = 3;
  }
  if (g.hold < 25) {
    ++g.hold;
    return;
  }
  RequestTechniqueStep(2);
  // Replaces the circle centres with the sprites' real positions, so that the zoom slide starts
  // where they stand.
  g.actor = SpritePoint(actor);
  g.target = SpritePoint(target);
  SetDungeonZoom(1);
  g.approach = 0;
  g.hold = 0;
  SPR_SetSpriteAnimeLayer(target, 201);
  FreeAbilityTrail(0);
  FreeAbilityTrail(1);
  g.sound_request = 2;
  if (giant) g.target = {160, 272};
  g.actor_start = g.actor_fine = {g.actor.x << 8, g.actor.y << 8};
  g.target_start = g.target_fine = {g.target.x << 8, g.target.y << 8};
}

// The actor's pose on the stage: its technique set's animation 0, placed where the duel put it.
void StrikePose() {
  TechniqueState.work[0] = g.actor.x;
  TechniqueState.work[1] = g.actor.y;
  TechniqueState.pose = 0;
  Show(ActorInstance(), g.actor, 0);
  if (IsGiantMonsterFloor())
    Show(kMonsterSpriteFirst, {152, 432}, 7);
  else
    Show(TargetInstance(), g.target, 7);
}

void Zoom(int32_t f) {
  const bool giant = IsGiantMonsterFloor() != 0;
  const int32_t actor = ActorInstance();
  // Instant kills leave on the zoom's first tick, before the view or the fine positions change.
  if (IsInstantKill(TechniqueState.id)) {
    Show(actor, g.actor, 0);
    Show(TargetInstance(), g.target, 7);
    FreeAbilityTrail(0);
    FreeAbilityTrail(1);
    Actor().action = 24;
    SPR_SetSpriteAnimeLayer(actor, 255);
    SPR_SetSpriteAnimeLayer(TargetInstance(), 255);
    RequestTechniqueStep(10);
    return;
  }
  // The view shrinks by 32 by 24 a tick. A left shift of 16 and a top shift of 12 keep it centred;
  // on the giant's floor the left shift of 8 makes it close in toward the left.
  if (f < 10)
    ZoomDungeonViewFrom(kFieldViewLeft + (giant ? 8 : 16) * f, kFieldViewTop + 12 * f,
                        kFieldViewWidth - 32 * f, kFieldViewHeight - 24 * f);
  if (f < 9) {
    const Point actor_to = giant ? Point{352, 352} : Point{352, 288};
    // Each tick adds an eighth of the distance measured from the fixed start, so the speed is
    // even. The fraction bits keep small steps exact: from x = 300 to 352 it is 1664, or 6.5
    // pixels.
    g.actor_fine.x += ((actor_to.x << 8) - g.actor_start.x) / 8;
    g.actor_fine.y += ((actor_to.y << 8) - g.actor_start.y) / 8;
    if (!giant) {
      g.target_fine.x += ((288 << 8) - g.target_start.x) / 8;
      g.target_fine.y += ((224 << 8) - g.target_start.y) / 8;
    }
    g.actor = {g.actor_fine.x >> 8, g.actor_fine.y >> 8};
    g.target = {g.target_fine.x >> 8, g.target_fine.y >> 8};
  }
  Show(actor, g.actor, 11);
  if (giant)
    Show(kMonsterSpriteFirst, {152, 432}, 7);
  else
    Show(TargetInstance(), g.target, 7);
  if (f >= 16) {
    Actor().action = 24;
    // The strike is the actor's technique animation, held on its last picture.
    SPR_SetSpriteAnimeData(actor, TechniqueActorSet(actor));
    SPR_ChangeSpriteAnime(actor, 0, kAnimeEndHold);
    RequestTechniqueStep(3);
  }
}

void Strike(int32_t f) {
  const bool giant = IsGiantMonsterFloor() != 0;
  const int32_t actor = ActorInstance(), set = TechniqueActorSet(actor), id = TechniqueState.id;
  if (f == 0) {
    ResetEffectPopups();
    g.hit_frames = GetHitFrameCount(set, 0);
    if (id == 102) {
      SPR_SetSpriteAnime(kTargetEffectInstance, g.target.x, g.target.y, set, 1);
      SPR_SetSpriteAnimeFlags(kTargetEffectInstance, kAnimeEndStop);
    }
  }
  if (id == 102 && f == 54) PlaySoundEffect("120");
  ++g.ticks_since_hit_sound;
  // A user code with any of its top four bits set marks a tick on which the animation lands a hit.
  if ((SPR_GetSpriteAnimeUserCode(actor) & 0xF000) != 0) {
    const int32_t target = Target();
    const int32_t attribute = TechniqueState.data ? TechniqueState.data->attribute : 0;
    // Multiplying before dividing keeps the fraction of the factor: a formula result of 45 with
    // factor 23 gives 1035 / 10 = 103.
    const int32_t d = CalcAttackDamage(0, TechniqueState.actor, target, attribute) *
                      AbilityDamageFactor(id, target) / 10;
    PlayAbilityHitSound(&g.ticks_since_hit_sound);
    // An animation that reports no hit frames would otherwise cause a division by zero below.
    const int32_t h = std::max(g.hit_frames, 1);
    // The last hit deals a double share without spread; the others vary from -3 to +1 for a
    // non-negative roll. With d = 100 and h = 4 the early hits deal 22 to 26 and the last 50.
    int32_t damage = CountHitFramesPassed(actor, set, 0) == h - 1 ? 2 * (d / h)
                                                                  : d / h + GameRand() % 5 - 3;
    // The spread may take a small hit below nothing: it lands as no damage.
    damage = std::max(damage, 0);
    const Point at = giant ? Point{160, 272} : Point{288, 224};
    ApplyEffectToMonster(target, at.x, at.y, 0, 1, damage);
  }
  const auto full = static_cast<uint8_t>(128);
  FadeAbilityBackdrop(full, full, full);
  StrikePose();
  if (!IsTechniqueAnimeDone(actor)) return;
  Actor().direction = 3;
  RequestTechniqueStep(4);
  FreeAbilityTrail(0);
  FreeAbilityTrail(1);
  // The sub mode, backdrop mode and hidden map sprites set here last through Hold and are put back
  // by FadeOut.
  SetDungeonSubMode(kSubModeTechniqueWindows);
  AbilityBackdrop.mode = 1;
  ShowMapAnimSprites(0);
}

void Hold(int32_t f) {
  FadeAbilityBackdrop(128, 128, 128);
  StrikePose();
  if (f >= 17) RequestTechniqueStep(5);
}

void FadeOut(int32_t f) {
  // Reaches 0 at f = 16; until then the function returns before it restores the normal view.
  const int32_t factor = std::max(0, 128 - 8 * f);
  const auto v = static_cast<uint8_t>(factor);
  FadeAbilityBackdrop(v, v, v);
  if (factor != 0) return;
  ResetDungeonZoomRects();
  RequestTechniqueStep(6);
  SetDungeonSubMode(kSubModePlay);
  AbilityBackdrop.mode = 0;
  ShowMapAnimSprites(1);
}

void Return(int32_t f) {
  const bool giant = IsGiantMonsterFloor() != 0;
  bool scrolling = false;
  if (f == 0) {
    // Kills are let go only now, with the close-up over, and the step then waits for them to
    // finish.
    SetEffectKillEnabled(1);
    scrolling = ReturnAbilityCamera();
  } else {
    scrolling = giant && IsMapScrolling();
  }
  const auto tint = static_cast<uint8_t>(std::min(8 * f, 128));
  SetMapTint(tint, tint, tint);
  // The tint is full at f = 16, but the ability ends only when the scroll back and the kills are
  // finished too.
  if (tint != 128 || scrolling || !EffectKillsIdle()) return;
  EndAbility();
  SetAbilityStage(0, 0);
  ShowMapAnimSprites(1);
  // Without this the next ability on a giant's floor would skip its opening scroll, since
  // GiantCameraBusy does nothing from 2 upward.
  g.camera = 0;
}

}  // namespace

bool ReturnAbilityCamera() {
  if (!IsGiantMonsterFloor()) return false;
  // Moving on to 3 makes the request happen once; later calls only report whether the map still
  // scrolls.
  if (g.camera == 2) {
    RequestMapScroll(-g.giant_scroll.x, -g.giant_scroll.y);
    g.camera = 3;
  }
  return IsMapScrolling() != 0;
}

int32_t AbilityVoice(int32_t id, int32_t member) {
  if (id < kVoiceFirst || id >= kVoiceFirst + static_cast<int32_t>(kVoices.size()) || member < 0 ||
      member > 7)
    return 99;
  return kVoices[static_cast<size_t>(id - kVoiceFirst)][static_cast<size_t>(member)];
}

int32_t AbilityDamageFactor(int32_t id, int32_t monster) {
  // Stays -1 for an invalid monster or type slot, which matches no family below and leaves the
  // plain factor of 10.
  int32_t kind = -1;
  if (IsMonsterUnit(monster)) {
    const uint32_t slot = MonsterUnit[static_cast<size_t>(monster)].type_slot;
    if (slot < MonsterRecord.size()) kind = MonsterRecord[slot].family;
  }
  switch (id) {
    case 99: return 23;
    case 100: return 20;
    case 101: return 28;
    case 102: return 30;
    case 107: return kind == 1 || kind == 2 || kind == 4 || kind == 5 ? 15 : 10;
    case 108: return kind == 4 ? 20 : 10;
    case 109: return kind == 3 ? 20 : 10;
    default: return 10;
  }
}

void RunAbilityEffect() {
  PlayRequestedSound();
  const int32_t id = TechniqueState.id;
  if (IsStrikeScene(id)) {
    g.sound_request = RunAbilityStrikeScene();
    return;
  }
  // An ability starts only on a first target that stands; once it runs, the target may fall
  // (an instant kill) and the scene plays on to its end.
  const bool starting = TechniqueState.step <= 0 && TechniqueState.step_frames == 0;
  if (!IsMonsterUnit(Target()) || TechniqueActorFieldSlot() < 0 ||
      (starting && !MonsterUnit[static_cast<size_t>(Target())].active)) {
    EndAbility();
    return;
  }
  if (GiantCameraBusy()) return;
  const auto f = static_cast<int32_t>(TechniqueState.step_frames);
  switch (TechniqueState.step) {
    case 0: Approach(f); break;
    case 1: Orbit(f); break;
    case 2: Zoom(f); break;
    case 3: Strike(f); break;
    case 4: Hold(f); break;
    case 5: FadeOut(f); break;
    case 6: Return(f); break;
    case 10:
    case 11:
    case 12:
      // The points are passed by address, so the instant-kill code works on the same positions the
      // earlier steps left in g.
      RunInstantKillAbility(TechniqueState.step, &g.actor.x, &g.actor.y, &g.target.x, &g.target.y);
      // This path never reaches Return, so the camera state is reset here.
      if (TechniqueState.phase == kTechniqueDone) g.camera = 0;
      break;
    default: break;
  }
}
