// Hit effects and the hit sequencer (least version until the hit sequencer is built: the hit
// effect table and the attack action's spawn; no sequence of its own runs, and a fallen
// member's down sequence ends at once).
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

// The commands of an animation whose user code marks a hit (any of bits 12-15).
int32_t CountHitFramesOfAnime(int32_t slot, int32_t anime);
// A burst of the running attack on target from tick on; the tick of its last sub-hit, 0 when
// none or only a missed one was scheduled.
uint32_t SpawnAttackHitEffect(int32_t side, int32_t attacker, int32_t target, uint32_t code,
                              uint32_t tick, int32_t attribute);
int32_t AddSubHitEntry(int32_t slot, int32_t x, int32_t y, int32_t z, uint32_t start_tick);

// Frees every hit effect and clears the attack's target list and flags.
void ResetHitSequencer();
void UpdateHitSequencer();

// One tick of the down sequence of the member in field slot s (action state 28); 1 when it
// ended and the member left the field (least version: it ends at once, action state 29).
int32_t StepMemberDeathFade(int32_t field_slot);
