#include "combat/hit_sequencer.h"

#include "combat/attack_action.h"
#include "core/random.h"
#include "dungeon/party_walk.h"
#include "engine/sprite_tables.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/party_member.h"

std::array<HitEffectRecord, kHitEffectCount> HitEffect{};
uint32_t HitSparkCount = 0;

namespace {
// Where sub-hit i of n is laid out along the pattern's line.
constexpr std::array<std::array<int8_t, 8>, 8> kLayout = {{
    {7}, {3, 11}, {3, 7, 11}, {1, 5, 9, 13}, {2, 5, 8, 11, 14}, {1, 3, 5, 7, 9, 11},
    {1, 3, 5, 7, 8, 9, 11}, {0, 1, 2, 3, 4, 5, 6, 7}}};

void SparkPoint(uint32_t pattern, uint32_t n, uint32_t i, int32_t* x, int32_t* z) {
  const int32_t d = 4 * kLayout[n - 1][i] - 28;
  switch (pattern) {
    case 0: *x += GameRand() % 32 - 16; *z += GameRand() % 32 - 16; break;
    case 2: *z -= d; break;
    case 3: *x -= d; *z -= d; break;
    case 4: *x -= d; break;
    case 5: *x -= d; *z += d; break;
    case 6: *z += d; break;
    case 7: *x += d; *z += d; break;
    case 8: *x += d; break;
    case 9: *x += d; *z -= d; break;
    default: break;
  }
}
}  // namespace

int32_t CountHitFramesOfAnime(int32_t slot, int32_t anime) {
  int32_t n = 0;
  const AnimeCommand* c = AnimeCommandsOf(slot, anime, &n);
  int32_t hits = 0;
  for (int32_t k = 0; c && k < n; ++k)
    if (c[k].UserCode & 0xF000) ++hits;
  return hits;
}

int32_t AddSubHitEntry(int32_t slot, int32_t x, int32_t y, int32_t z, uint32_t start_tick) {
  if (slot < 0 || slot >= kHitEffectCount) return -1;
  auto& subs = HitEffect[static_cast<size_t>(slot)].sub_hits;
  for (int32_t k = 0; k < kSubHitCount; ++k) {
    SubHitRecord& h = subs[static_cast<size_t>(k)];
    if (SubHitUsed(h)) continue;
    h = SubHitRecord{};
    h.flags = 1;
    h.owner = static_cast<uint8_t>(slot);
    h.spark_x = static_cast<uint32_t>(x);
    h.spark_y = static_cast<uint32_t>(y);
    h.spark_z = static_cast<uint32_t>(z);
    h.number_x = static_cast<uint32_t>(x);
    h.number_y = static_cast<uint32_t>(y);
    h.start_tick = start_tick;
    h.amplitude = 8;
    return k;
  }
  return -1;
}

uint32_t SpawnAttackHitEffect(int32_t side, int32_t attacker, int32_t target, uint32_t code,
                              uint32_t tick, int32_t attribute) {
  if ((code & 0xF000) == 0 || target == -1) return 0;
  const bool monster = side == 0 || side == 3;
  int32_t x = 0, y = 0;
  if (monster) {
    if (!IsMonsterUnit(target)) return 0;
    GetMonsterScreenPos(target, &x, &y);
  } else {
    if (!IsMemberId(target)) return 0;
    GetMemberScreenPos(static_cast<uint32_t>(target), &x, &y);
  }
  int32_t slot = -1;
  for (int32_t k = 0; k < kHitEffectCount && slot < 0; ++k)
    if (!HitEffectUsed(HitEffect[static_cast<size_t>(k)])) slot = k;
  if (slot < 0) return 0;
  HitEffectRecord& e = HitEffect[static_cast<size_t>(slot)];
  e = HitEffectRecord{};
  e.flags = 1;
  e.side = static_cast<uint8_t>(side);
  e.attacker = static_cast<uint32_t>(attacker);
  e.target = static_cast<uint32_t>(target);
  e.attribute = static_cast<uint32_t>(attribute);
  for (size_t k = 0; k < AttackTargetList.unit.size(); ++k) {
    if (AttackTargetList.unit[k] != target || AttackTargetList.mark[k] == 0) continue;
    e.miss = 1;
    if (AttackTargetList.mark[k] == kTargetWillDodge) {
      AttackTargetList.mark[k] = kTargetDodged;
      if (monster) {
        MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(target)];
        u.state = 25;
        u.action_frame = 0;
        u.offset_x = 0;
      } else {
        PartyMemberRecord& m = PartyMember[static_cast<size_t>(target)];
        m.action = 25;
        m.action_ticks = 0;
        m.fine_x = 0;
      }
    }
    break;
  }
  if (attribute > 0) code = (code & 0x0FFF) | 1;
  e.type = (code >> 12) & 15;
  e.count = ((code >> 9) & 7) + 1;
  e.spread = ((code >> 4) & 31) + 1;
  e.pattern = code & 15;
  if (e.count * 10 / e.spread >= 10) e.count = e.spread;
  const uint32_t step = e.spread * 512 / e.count;
  uint32_t last = 0;
  for (uint32_t i = 0; i < (e.miss ? 1u : e.count); ++i) {
    int32_t sx = x, sz = 32;
    SparkPoint(e.pattern, e.count, i, &sx, &sz);
    const uint32_t start = tick + ((step * i) >> 8) + 2;
    if (AddSubHitEntry(slot, sx, y, sz, start) >= 0) last = start;
  }
  return e.miss ? 0 : last;
}

void ResetHitSequencer() {
  for (HitEffectRecord& e : HitEffect) {
    e.flags = 0;
    e.miss = 0;
    for (SubHitRecord& h : e.sub_hits) h.flags = 0;
  }
  ClearAttackTargetList();
  AttackFlags.unit_damage_total.fill(-1);
  HitSparkCount = 0;
  AttackFlags.critical = 0;
  AttackFlags.all_miss = 0;
}
void UpdateHitSequencer() {}

int32_t StepMemberDeathFade(int32_t field_slot) {
  if (field_slot < 0 || field_slot >= static_cast<int32_t>(FieldParty.size())) return 0;
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(field_slot)];
  if (!e.used || e.member >= static_cast<uint32_t>(kPlayableMemberCount)) return 0;
  PartyMemberRecord& m = PartyMember[e.member];
  if (m.action != kActionDown) return 0;
  m.action = kActionRemoved;
  return 1;
}
