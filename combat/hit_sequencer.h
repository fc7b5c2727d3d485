// Hit effects and the hit sequencer. A physical hit is a small scheduled burst: a hit effect on
// one target holds up to 16 sub-hits, each landing on its own tick with its share of the damage,
// a spark and a bouncing number. The attack action lands its own bursts; the monster and party
// techniques start a hit sequence, feed it bursts while they advance its frame, and the
// sequencer lands them, fades out and removes the monsters they kill, shows the rewards over
// each one and pays them. Also the death fade of a fallen party member.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int32_t kHitEffectCount = 32;
constexpr int32_t kSubHitCount = 16;

enum HitEffectState : uint32_t { kHitEffectLanding = 0, kHitEffectKillPopup = 1, kHitEffectDone = 2 };
enum SubHitState : uint32_t { kSubHitWaiting = 0, kSubHitBouncing = 1, kSubHitDone = 2 };

struct SubHitRecord {
  uint32_t flags = 0;  // bit 0 used, bits 1-6 state, bit 7 bounces to the right
  uint32_t start_tick = 0;
  uint32_t spark_x = 0, spark_y = 0, spark_z = 0;
  uint32_t number_x = 0, number_y = 0;
  uint32_t amplitude = 0;
  uint32_t damage = 0;
  uint32_t bounce_step = 0;
  uint32_t number_kind = 0;
  uint8_t owner = 0;
};

struct HitEffectRecord {
  uint32_t flags = 0;  // bit 0 used, bits 1-7 state
  uint8_t side = 0;
  uint32_t attacker = 0;
  uint32_t target = 0;
  uint32_t attribute = 0;
  uint8_t miss = 0;
  uint32_t type = 0, count = 0, spread = 0, pattern = 0;
  uint32_t damage_total = 0;
  uint32_t kill_exp = 0, kill_gold = 0, kill_class_exp = 0;
  uint32_t popup_timer = 0;
  uint32_t landed = 0;
  std::array<SubHitRecord, kSubHitCount> sub_hits{};
};
extern std::array<HitEffectRecord, kHitEffectCount> HitEffect;
// The running count of hit sparks; spark n takes instance 211 + n mod 16.
extern uint32_t HitSparkCount;

inline bool HitEffectUsed(const HitEffectRecord& e) { return (e.flags & 1) != 0; }
inline uint32_t HitEffectState(int32_t slot) {
  if (slot < 0 || slot >= kHitEffectCount) return kHitEffectDone;
  return (HitEffect[static_cast<size_t>(slot)].flags >> 1) & 0x7F;
}
inline void SetHitEffectState(int32_t slot, uint32_t state) {
  if (slot < 0 || slot >= kHitEffectCount) return;
  uint32_t& f = HitEffect[static_cast<size_t>(slot)].flags;
  f = (f & 1) | ((state & 0x7F) << 1);
}
inline bool SubHitUsed(const SubHitRecord& h) { return (h.flags & 1) != 0; }
inline uint32_t SubHitState(const SubHitRecord& h) { return (h.flags >> 1) & 0x3F; }
inline void SetSubHitState(SubHitRecord& h, uint32_t state) {
  h.flags = (h.flags & ~0x7Eu) | ((state & 0x3F) << 1);
}
inline bool SubHitBouncesRight(const SubHitRecord& h) { return (h.flags & 0x80) != 0; }
inline void SetSubHitBouncesRight(SubHitRecord& h, bool right) {
  h.flags = right ? (h.flags | 0x80) : (h.flags & ~0x80u);
}

// One step of a sub-hit's bouncing number over base point (x, y): h = |A - s mod 2A| for
// amplitude A and step s, the number at x +/- 2s - 32 (its drift) and y + h x h - A x A - 24;
// A falls by 2 at every multiple of 2A, and at 4 or less the sub-hit is done (a 16-step jump,
// a smaller bounce to step 24).
void StepSubHitBounce(SubHitRecord& h, int32_t x, int32_t y);

// The commands of an animation whose user code marks a hit (any of bits 12-15).
int32_t CountHitFramesOfAnime(int32_t slot, int32_t anime);
// A burst of the running attack on target from tick on; the tick of its last sub-hit, 0 when
// none or only a missed one was scheduled.
uint32_t SpawnAttackHitEffect(int32_t side, int32_t attacker, int32_t target, uint32_t code,
                              uint32_t tick, int32_t attribute);
int32_t AddSubHitEntry(int32_t slot, int32_t x, int32_t y, int32_t z, uint32_t start_tick);

// The one running hit sequence of a technique.
struct HitSequenceRecord {
  uint32_t done = 0;           // a unit's reaction or reward display has finished
  uint32_t side = 0;           // side kind of the attack
  uint32_t attacker = 0;
  uint32_t frame = 0;          // advanced by the caller through NextHitFrame
  uint32_t level_up_wait = 0;  // ticks of the level-up hold at the end
  uint32_t hurt_wait = 0;      // ticks a hurt target waits, shared by all targets
  uint32_t bounce_toggle = 0;  // bit 0: the drift of the next sub-hit's number
};
extern HitSequenceRecord HitSequence;

// What a unit's hit list is doing.
enum UnitHitPhase : uint32_t {
  kUnitHitIdle = 0,
  kUnitHitLanding = 1,
  kUnitHitReaction = 2,
  kUnitHitExperience = 3,
  kUnitHitGold = 4,
  kUnitHitFinished = 5,
};

// The bursts of the sequence aimed at one unit (monster index or member id by the side).
struct UnitHitListRecord {
  int32_t count = 0;
  uint32_t phase = kUnitHitIdle;
  std::array<uint32_t, kHitEffectCount> effects{};  // hit-effect slots, in spawn order
  uint32_t damage_total = 0;
  uint32_t reward_exp = 0, gold = 0;                // when the unit died in this sequence
  int32_t popup_timer = 0;                          // total, experience and gold displays
};
constexpr int32_t kUnitHitListCount = 32;
extern std::array<UnitHitListRecord, kUnitHitListCount> UnitHitList;

// The commands of an animation whose user code marks a hit, counted before the command the
// instance is on now.
int32_t CountHitFramesPassed(int32_t instance, int32_t slot, int32_t anime);
int32_t GetHitFrameCount(int32_t slot, int32_t anime);

// Starts a sequence at frame 0; the hit effects are left as they are.
void BeginMonsterHitSequence(int32_t side, int32_t attacker);
// The next frame of the sequence, returned.
uint32_t NextHitFrame();
// A burst of the running sequence on target (type 0 or target -1: none).
void SpawnHitEffect(uint32_t code, int32_t target);
void SetHitEffectMiss(int32_t slot, uint8_t value);

// Frees every hit effect and unit list and clears the attack's target list and flags.
void ResetHitSequencer();
// Once per tick: 1 on the tick the sequence finished (rewards paid, level-ups shown, all reset).
int32_t UpdateHitSequencer();
// One tick of the reaction of unit u to the sequence: 1 its hop or hurt ended, 2 the monster
// died and was removed, else 0.
int32_t MonsterFadeStep(int32_t unit);

// Bit s for each used field slot s whose member is down (action state 28).
uint32_t GetDownedFieldMask();
// One tick of the death fade of the downed member of field slot s; 1 on the tick the member
// has been taken off the field, else 0.
int32_t StepMemberDeathFade(int32_t field_slot);
