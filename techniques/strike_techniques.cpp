/*
 * Drives weapon-strike techniques tick by tick. An ordinary strike goes from step 0 to step 4,
 * starts an attack action and then only updates it until it ends; the ring technique instead walks
 * through steps 0, 1 and 2, dealing its damage itself. Both paths finish by handing the technique
 * to the hit sequencer. The sound counter runs alongside either path and is zeroed at the first
 * step, so sound ticks count from there and not from the current step.
 */
#include "techniques/strike_techniques.h"

#include <array>

#include "combat/attack_action.h"
#include "combat/damage_formula.h"
#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/state_registry.h"
#include "dungeon/party_walk.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_placement.h"
#include "party/items.h"
#include "party/party_member.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_toolkit.h"
#include "world/map_view.h"

namespace {

constexpr int32_t kRingTechnique = 69;
constexpr int32_t kWeaponCountTechnique = 42;  // strikes as often as its weapon reaches
constexpr int32_t kSharedInstance = kEffectSpriteFirst + 1;  // 228
constexpr int32_t kRingSprites = 9;
constexpr int32_t kRingRadius = 48;
constexpr int32_t kBoltInstanceBase = 238;  // bolt n (1-9) is instance 238 + n
constexpr int32_t kRingLastInstance = 247;
constexpr int32_t kRingElement = 1;
constexpr int32_t kBoltSpark = 5;
constexpr uint16_t kPlayOnce = 1;
constexpr uint16_t kPaused = 16;
constexpr uint8_t kEffectLayer = 200;
constexpr int16_t kActionDone = 22;

struct StrikeSound {
  int32_t tick;
  int32_t first, last;  // technique numbers
  const char* name;
};
constexpr std::array<StrikeSound, 7> kStrikeSounds = {{
    {10, 47, 49, "105"},
    {10, 55, 60, "105"},
    {10, 69, 69, "167"},
    {30, 48, 49, "103"},
    {30, 56, 60, "103"},
    {50, 47, 47, "103"},
    {90, 69, 69, "108"},
}};

struct StrikeHandler {
  // While set, each tick goes to UpdateAttackAction instead of the step code, which keeps step 4
  // from starting the attack again.
  int32_t attack_running = 0;
  // Ring sprites stopped so far, and so the index of the next one to stop.
  int32_t ring = 0;
};
StrikeHandler g_strike;
[[maybe_unused]] const bool kStateListed = ListGameState(g_strike);

PartyMemberRecord& Actor() { return PartyMember[static_cast<size_t>(TechniqueState.actor)]; }

void ActorScreenPos(int32_t* x, int32_t* y) {
  *x = *y = 0;
  GetMemberScreenPos(static_cast<uint32_t>(TechniqueState.actor), x, y);
}

void HandToHitSequencer() {
  TechniqueState.phase = kTechniqueWaitHits;
  TechniqueState.finish_step = 0;
  Actor().action = kActionDone;
}

void StartStrike() {
  ResetHitSequencer();
  const TechniqueDataRecord& t = *TechniqueState.data;
  if (t.shared_anime) {
    int32_t x = 0, y = 0;
    ActorScreenPos(&x, &y);
    SPR_SetSpriteAnime(kSharedInstance, x, y, kTechniqueSharedSet, 0);
    SPR_SetSpriteAnimeFlags(kSharedInstance, kPlayOnce);
    SPR_SetSpriteAnimeLayer(kSharedInstance, kEffectLayer);
  }
  const StrikeAttack a = StrikeTechniqueAttack(TechniqueState.id);
  BeginAttackAction(kAttackSideParty, TechniqueState.actor, a.kind, a.hits, t.attribute);
  g_strike.attack_running = 1;
}

// The bolt ring's first step: the ring forms, then its sprites stop one by one.
void FormRing(uint32_t f) {
  if (f == 0) {
    TechniqueSoundCounter = 0;
    g_strike.ring = 0;
    int32_t x = 0, y = 0;
    ActorScreenPos(&x, &y);
    for (int32_t i = 0; i < kRingSprites; ++i) {
      // A full turn is 256 units, and the 192 puts sprite 0 straight above the user. Sprite 3 gets
      // 85 + 192 = 277, wrapped to 21. The cosine is read 64 entries further on, so the table must
      // reach index 319.
      const int32_t t = (256 * i / kRingSprites + 192) % 256;
      const int32_t sx = x + SineTable[static_cast<size_t>(t + 64)] * kRingRadius / 4096;
      const int32_t sy = y + SineTable[static_cast<size_t>(t)] * kRingRadius / 4096;
      SPR_SetSpriteAnime(kSharedInstance + i, sx, sy, kTechniqueSharedSet, 0);
    }
  }
  // The nine stops fall on f = 14, 22 and so on up to 78. Testing f > 9 first rules out f = 6 and
  // the frames where the unsigned f - 6 would wrap.
  if (f > 9 && (f - 6) % 8 == 0 && g_strike.ring < kRingSprites) {
    SPR_SetSpriteAnimeFlags(kSharedInstance + g_strike.ring, kPaused);
    ++g_strike.ring;
  }
  if (f > 81) {
    ResetEffectPopups();
    RequestTechniqueStep(1);
  }
}

// The second step: nine bolts run out; those at even distances strike what stands under them.
void RunBolts(uint32_t f) {
  // Bolt n appears at frame 6n, n x 32 pixels along the facing: bolt 4 comes at f = 24, 128 pixels
  // out. The f % 12 test below leaves the striking to bolts 2, 4, 6 and 8.
  if (f % 6 == 0 && f >= 6 && f <= 54) {
    const int32_t n = static_cast<int32_t>(f / 6);
    int32_t x = 0, y = 0;
    ActorScreenPos(&x, &y);
    const DirectionStep d = DirectionTable[static_cast<size_t>(Actor().direction & 7)];
    x += n * 32 * d.dx;
    y += n * 32 * d.dy;
    const int32_t bolt = kBoltInstanceBase + n;
    SPR_SetSpriteAnime(bolt, x, y, kTechniqueSharedSet, 1);
    SPR_SetSpriteAnimeFlags(bolt, kPlayOnce);
    if (f % 12 == 0) {
      int32_t cx = 0, cy = 0;
      ScreenToMapTile(x, y, &cx, &cy);
      // The lookup counts monsters from 1 and gives 0 for none, hence the -1 and the test for m >=
      // 0.
      const int32_t m = FindMonsterNearTile(cx, cy) - 1;
      if (m >= 0) {
        // Multiplying first keeps the extra fifth in whole numbers: 25 becomes 300 / 10 = 30,
        // while 12 / 10 alone would be 1.
        const int32_t damage = CalcAttackDamage(kAttackSideParty, TechniqueState.actor, m, kRingElement) * 12 / 10;
        ApplyEffectToMonster(m, -1, -1, 0, kBoltSpark, damage);
        // Kills are held back while bolts are still running out; frame 65 enables them again and
        // step 2 sees them through.
        SetEffectKillEnabled(0);
        PlaySoundEffect("108b");
      }
    }
  }
  if (f > 64) {
    SetEffectKillEnabled(1);
    RequestTechniqueStep(2);
  }
}

void EndRing() {
  UpdateEffectKills();
  // Step 2 repeats until no kill is in progress, so the hand-over and the freeing below happen
  // once, at the end.
  if (!EffectKillsIdle()) return;
  HandToHitSequencer();
  // Instances 228 to 247 take in the ring sprites and the bolts. They are freed before the
  // animation they were showing.
  for (int32_t i = kSharedInstance; i <= kRingLastInstance; ++i) SPR_FreeSpriteAnime(i);
  SPR_FreeAnime(kTechniqueSharedSet, 0);
  g_strike.attack_running = 0;
}

void RunRing(int32_t step, uint32_t f) {
  switch (step) {
    case 0: FormRing(f); break;
    case 1: RunBolts(f); break;
    case 2: EndRing(); break;
    default: break;
  }
}

}  // namespace

const char* StrikeTechniqueSound(int32_t id, int32_t tick) {
  for (const StrikeSound& s : kStrikeSounds)
    if (s.tick == tick && id >= s.first && id <= s.last) return s.name;
  return nullptr;
}

// The hit count is found first because it can override the kind. Technique 49 with three hits is
// ranged and piercing, but with one hit it is melee without the flag. An id outside the table
// keeps 0 hits and comes back as ranged.
StrikeAttack StrikeTechniqueAttack(int32_t id) {
  int32_t hits = 0;
  if (id == kWeaponCountTechnique) {
    const PartyMemberRecord& a = PartyMember[static_cast<size_t>(TechniqueState.actor)];
    ItemData weapon;
    GetItemData(a.equipment[kEquipWeapon], &weapon);
    hits = weapon.range;
  } else if (id >= 0 && id < kTechniqueCapacity) {
    hits = TechniqueTargetRange(TechniqueData[static_cast<size_t>(id)]);
  }
  // A single hit is always a plain melee swing, whatever kind the technique would pick.
  if (hits == 1) return {kAttackMelee, 1};
  const int32_t kind = id == 49 || id == 55 ? kAttackRanged | kAttackPiercingFlag : kAttackRanged;
  return {kind, hits};
}

void RunStrikeTechniqueEffect() {
  if (!TechniqueState.data || TechniqueState.finish_step != 0) return;
  // The tick before the first step: a new technique, so nothing of an earlier one is carried over.
  if (TechniqueState.step == -1) {
    g_strike = {};
    return;
  }
  const int32_t id = TechniqueState.id;
  // Placed ahead of the attack branch, which returns early, so that sounds keep their timing while
  // the attack action is running.
  if (const char* sound = StrikeTechniqueSound(id, TechniqueSoundCounter)) PlaySoundEffect(sound);
  ++TechniqueSoundCounter;
  if (g_strike.attack_running) {
    if (UpdateAttackAction() != 0) {
      g_strike.attack_running = 0;
      HandToHitSequencer();
    }
    return;
  }
  const uint32_t f = TechniqueState.step_frames;
  if (id == kRingTechnique) {
    RunRing(TechniqueState.step, f);
    return;
  }
  switch (TechniqueState.step) {
    case 0:
      TechniqueSoundCounter = 0;
      RequestTechniqueStep(4);
      break;
    case 4: StartStrike(); break;
    default: break;
  }
}
