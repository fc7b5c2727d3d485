#include "magic/spells_15_21.h"

#include <algorithm>
#include <initializer_list>

#include "combat/damage_popups.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "engine/sound_channels.h"
#include "engine/sprite_tables.h"
#include "magic/casting.h"
#include "magic/effect_runtime.h"
#include "magic/spell_script.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/growth.h"
#include "party/party_sprites.h"
#include "party/roster.h"

std::array<int32_t, 8> LineTargetList{};

namespace {

// The revived member's picture shows on the first of the portrait instances; all eight are
// freed at the end.
constexpr int32_t kMemberPortraitFirst = 538;
constexpr int32_t kMemberPortraitLast = 545;

// ---- What these scripts share ----

// The member record and the roster slot behind a field slot, -1 for none.
int32_t FieldSlotMember(int32_t s) {
  if (s < 0 || s >= static_cast<int32_t>(FieldParty.size())) return -1;
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(s)];
  return e.used && IsMemberId(static_cast<int32_t>(e.member)) ? static_cast<int32_t>(e.member) : -1;
}
int32_t FieldSlotRoster(int32_t s) {
  if (FieldSlotMember(s) < 0) return -1;
  return static_cast<int32_t>(FieldParty[static_cast<size_t>(s)].roster_slot);
}

int32_t FirstTarget() { return MagicCast.targets[0]; }

// Sounds loaded from `channel` on, for the channels the common start does not fill in a row.
void LoadSpellSounds(int32_t channel, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (channel > kSpellChannelLast) return;
    LoadSoundChannel(channel++, name);
  }
}

// One of three channels from `first` on, drawn at random; a channel still sounding is
// restarted only one time in four.
void PlayOneOfThree(int32_t first) {
  const int32_t channel = first + GameRand() % 3;
  if (IsSoundChannelPlaying(channel) && GameRand() % 4 != 0) return;
  PlaySpellSound(channel);
}

// A sprite whose animation is missing never plays out: it does not hold the end.
bool AnySlotInUse(int32_t first, int32_t last) {
  for (int32_t s = first; s <= last; ++s)
    if (IsEffectSpriteLive(s)) return true;
  return false;
}

// ---- Spells 15-17: the dark spells' gathering ----

// Their green rays, the captured tint dimmed by 2 % a frame over step 0, the sparkle on every
// tick of it, and on frame 31 the looped hum stopped for the first flash's sound.
struct DarkOpening {
  const char* anim;
  std::initializer_list<const char*> sounds;
  int32_t cue_channel;
};

void DarkStepZero(const DarkOpening& open, int32_t f) {
  SparkleUpTo(31);
  if (f == 0)
    BeginSpellScript({{open.anim}, open.sounds, PackRayColour(16, 128, 16),
                      PackRayColour(31, 255, 31), true, true});
  RampScreenTint(1, 16, 100, 100, 100, -2, -2, -2);
  if (f == 31) {
    StopSpellSound(5);
    PlaySpellSound(open.cue_channel);
  }
}

// The light coming back at the end of spells 16 and 17.
void DarkClosing() { RampScreenTint(0, 16, 68, 68, 68, 2, 2, 2); }

// The instant kill of spells 16 and 17 on a monster (or, for a monster's cast, on a field
// member), with its resist test: a monster of family 8, the giant's floor and the battles on a
// field map always resist, and the draw (made every time) above `bound`.
void ApplyInstantKill(int32_t victim, int32_t bound) {
  const bool on_party = IsCastOnParty();
  bool resists = !on_party && IsMonsterUnit(victim) && MonsterRecordOf(victim).family == 8;
  resists = IsGiantMonsterFloor() || resists;
  resists = IsFieldBattle() || resists;
  resists = GameRand() % 100 > bound || resists;
  const int32_t value = resists ? 0 : 1;
  if (on_party)
    ApplyEffectToMember(FieldSlotRoster(victim), -1, -1, 4, -1, value);
  else
    ApplyEffectToMonster(victim, -1, -1, 4, -1, value);
  SetEffectKillEnabled(1);
}

// ---- Spell 15: the rain of lights ----

struct RainState {
  int32_t sparks = 0;
};
RainState g_rain;

// One falling light in the first free slot of 1-16, anywhere but the middle column.
void DropRainLight() {
  const int32_t s = FindFreeEffectSlot(1, 16);
  if (s < 0) return;
  int32_t x = 0, y = 0;
  do {
    x = GameRand() % 640;
    y = GameRand() % 320 + 160;
  } while (x >= 288 && x <= 352);
  const int32_t set = GameRand() % 5 != 0 ? 1 : 2;
  SetEffectSprite2(s, x, y, 0, set, 0);
  SetEffectOnce(s);
  SetEffectOnTop(s);
  PlayOneOfThree(9);
}

// Every unit of the caster's area is struck once: 32 random picks a tick, and whoever is left
// on frame 47.
void RainHits(int32_t f) {
  for (int32_t n = 0; n < 32; ++n) {
    uint32_t& entry = CasterAreaGrid[static_cast<size_t>(GameRand() % 99)];
    StrikeGridEntry(entry, &g_rain.sparks, 10);
    entry = 0;
  }
  if (f == 47)
    for (uint32_t entry : CasterAreaGrid) StrikeGridEntry(entry, &g_rain.sparks, 10);
}

// ---- Spell 16: the kill on one monster ----

struct DoomState {
  uint32_t done = 0;  // bit 0 the kills went idle, bit 1 the mark played out
};
DoomState g_doom;

// ---- Spell 17: the beam ----

struct BeamState {
  int32_t hit_index = 0;
};
BeamState g_beam;

void LayOutBeam(const CasterPoint& c) {
  const int32_t facing = MagicCast.caster_facing & 7;
  const DirectionStep d = CasterFacing();
  SetEffectSprite2(16, c.x + 32 * d.dx, c.y + 32 * d.dy + 1, 17, 0, facing + 9);
  // Upward beams keep their head in front of the caster.
  if (facing <= 2 || facing >= 6) {
    SetEffectSpritePri(16, 254);
    SetEffectSpriteLayer(16, 254);
  }
  for (int32_t k = 0; k < 16; ++k) {
    const int32_t x = c.x + d.dx * (16 * k + 48), y = c.y + d.dy * (16 * k + 48);
    int32_t cx = 0, cy = 0;
    ScreenToMapTile(x - 15 * d.dx, y + 12, &cx, &cy);
    const bool wall = GetMapObstacleAttr(cx, cy) != 0;
    if (wall)
      SetEffectSprite2(k, x - 4 * d.dx, y - 4 * d.dy, 16, 0, 20);
    else
      SetEffectSprite2(k, x, y, 16, 0, facing + 1);
    SetEffectSpritePri(k, 254);
    SetEffectSpriteLayer(k, 254);
    if (wall) break;
  }
  PlaySpellSound(8, true);
}

// From the hit index down, the first unit of the line is struck; the empty entries before it
// are passed in the same tick. Step 4 follows once the index has gone below 0.
void StrikeNextOnLine() {
  int32_t& k = g_beam.hit_index;
  while (k >= 0 && LineTargetList[static_cast<size_t>(k)] == 0) --k;
  if (k >= 0) {
    const int32_t victim = LineTargetList[static_cast<size_t>(k)] - 1;
    FlashMagicTarget(k, victim, 16, 0, 17 + MagicLevel);
    SetEffectOnce(k);
    SetEffectOnTop(k);
    ApplyInstantKill(victim, 70);
    PlaySpellSound(9 + k);
    --k;
  }
  if (k < 0) RequestEffectStep(4);
}

// ---- Spells 18-21: the heals ----

// How a heal looks: its file, its rays, the tint's change a frame over step 0 (undone over
// step 4) and the height of the flash on the caster.
struct HealLook {
  const char* anim;
  uint16_t ray1, ray2;
  int32_t dr, dg, db;
  int32_t caster_height;
};

const HealLook kHeal{"mag0190.msa", PackRayColour(0, 255, 8), PackRayColour(0, 255, 31),
                     -4, 2, -4, 8};
const HealLook kHealAll{"mag0200.msa", PackRayColour(0, 255, 8), PackRayColour(0, 255, 31),
                        -4, 2, -4, 16};
const HealLook kCure{"mag0210.msa", PackRayColour(31, 0, 8), PackRayColour(31, 0, 31),
                     4, -4, 2, 16};
const HealLook kRevive{"mag0220.msa", PackRayColour(0, 64, 31), PackRayColour(0, 255, 31),
                       -4, 2, 4, 16};

struct HealState {
  uint32_t done = 0;  // one bit for each flash played out (and bit 2 the popups idle)
};
HealState g_heal;

// Step 0: the start with the heal's look and sounds, the tint ramp and, on frame 24, the flash
// on the caster.
void HealStepZero(const HealLook& look, std::initializer_list<const char*> sounds,
                  const CasterPoint& c, int32_t f) {
  if (f == 0) {
    BeginSpellScript({{look.anim}, sounds, look.ray1, look.ray2, false, true});
    g_heal = HealState{};
  }
  RampScreenTint(1, 8, 100, 100, 100, look.dr, look.dg, look.db);
  if (f != 24) return;
  StopSpellSound(5);
  PlaySpellSound(6);
  SetEffectSprite2(0, c.x, c.y, look.caster_height, 0, 0);
  SetEffectOnce(0);
  RequestEffectStep(1);
}

// Step 4: the tint back; true on frame 8, the end.
bool HealStepFour(const HealLook& look, int32_t f) {
  RampScreenTint(0, 7, 100 + 8 * look.dr, 100 + 8 * look.dg, 100 + 8 * look.db, -look.dr,
                 -look.dg, -look.db);
  return f == 8;
}

void FlashOnce(int32_t slot, int32_t target, int32_t z) {
  FlashMagicTarget(slot, target, z, 0, 1);
  SetEffectOnce(slot);
}

int32_t g_shown_results = 0;
int32_t g_revived = -1;
[[maybe_unused]] const bool kStateListed =
    ListGameState(LineTargetList, g_shown_results, g_beam, g_doom, g_heal, g_rain, g_revived);

// Spell 20 on its target: 999 HP and the ailments 200-207 cleared, on a field member for a
// member's cast, on the monster for a monster's.
void CureTarget(int32_t t) {
  ResetEffectPopups();
  if (IsMonsterCastSide(MagicCast.side)) {
    ApplyEffectToMonster(t, -1, -1, 1, -1, 999);
    SetEffectKillEnabled(1);
    if (IsMonsterUnit(t))
      for (int32_t id = kCondPoison; id <= kCondPossessed; ++id)
        SetUnitCondition(kSideMonster, t, id, 0, 0);
    return;
  }
  ApplyEffectToMember(FieldSlotRoster(t), -1, -1, 1, -1, 999);
  SetEffectKillEnabled(1);
  if (const int32_t m = FieldSlotMember(t); m >= 0)
    for (int32_t id = kCondPoison; id <= kCondPossessed; ++id)
      SetUnitCondition(kSideMember, m, id, 0, 0);
}

// The last step of the heals but spell 18: every effect sprite goes, then the closing.
void ClearEffectsAndClose() {
  DeleteEffectSprites(-1);
  RequestEffectStep(4);
}

constexpr const char* kHealSound = "WAV\\123.wav";

// Spells 18 and 20: a flash on the caster, one on the target on frame `flash_frame` of step 1,
// the effect on frame 12 of step 2, and the wait for the `waits` bits (the two flashes played
// out, bit 2 the popups idle) before step `after_wait`.
struct SingleHeal {
  const HealLook* look;
  int32_t flash_frame;
  void (*apply)(int32_t target);
  uint32_t waits;
  int32_t after_wait;
};

void RunSingleHeal(const SingleHeal& h) {
  const CasterPoint c = GetCasterPoint();
  const int32_t f = ScriptFrame();
  SparkleUpTo(8);
  switch (ScriptStep()) {
    case 0:
      HealStepZero(*h.look, {"WAV\\105.wav", "WAV\\104.wav", kHealSound}, c, f);
      break;
    case 1:
      if (f == h.flash_frame) {
        FlashOnce(1, FirstTarget(), 8);
        PlaySpellSound(7);
        RequestEffectStep(2);
      }
      break;
    case 2:
      if (f == 12) h.apply(FirstTarget());
      if (IsEffectSpriteDone(0, 1, 0)) g_heal.done |= 1;
      if (IsEffectSpriteDone(1, 1, 0)) g_heal.done |= 2;
      if (EffectKillsIdle()) g_heal.done |= 4;
      if ((g_heal.done & h.waits) == h.waits) RequestEffectStep(h.after_wait);
      break;
    case 3:
      ClearEffectsAndClose();
      break;
    case 4:
      if (HealStepFour(*h.look, f)) EndSpellScript();
      break;
    default: break;
  }
}

}  // namespace

// ---- The shared operations ----

void FindLineTargets(int32_t facing, int32_t length) {
  LineTargetList.fill(0);
  const DirectionStep d = DirectionTable[static_cast<size_t>(facing & 7)];
  const int32_t n = std::min<int32_t>(length, static_cast<int32_t>(LineTargetList.size()));
  int32_t x = 0, y = 0;
  if (MagicCast.side == 0) {
    const int32_t member = GetCasterMemberId();
    if (member < 0) return;
    x = PartyMember[static_cast<size_t>(member)].x;
    y = PartyMember[static_cast<size_t>(member)].y;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t m = FindMonsterAtTile(-1, x + 4 * d.dx * (k + 1), y + 4 * d.dy * (k + 1));
      if (m < 0) continue;
      LineTargetList[static_cast<size_t>(k)] = m + 1;
      // The giant fills the line by itself.
      if (IsGiantMonsterFloor()) return;
    }
  } else if (MagicCast.side == 1) {
    if (!IsMonsterUnit(MagicCast.caster)) return;
    x = MonsterUnit[static_cast<size_t>(MagicCast.caster)].x;
    y = MonsterUnit[static_cast<size_t>(MagicCast.caster)].y;
    for (int32_t k = 0; k < n; ++k)
      if (const int32_t s = FieldMemberAt(x + 4 * d.dx * (k + 1), y + 4 * d.dy * (k + 1)); s > 0)
        LineTargetList[static_cast<size_t>(k)] = s;
  }
}

void AddMagicHitResult(int32_t kind, int32_t target, int32_t amount) {
  const auto direction = static_cast<int32_t>(g_shown_results++ & 1);
  for (MagicHitRecord& h : MagicHit) {
    if (h.active) continue;
    h = MagicHitRecord{1, MagicCast.side, kind, 0, target, direction, 0, 0, 8, amount, 0};
    return;
  }
}

int32_t HealMagicTarget(int32_t target) {
  const bool monster_cast = IsMonsterCastSide(MagicCast.side);
  int32_t mgc = 0;
  if (monster_cast) {
    if (!IsMonsterUnit(target) || !IsMonsterUnit(MagicCast.caster)) return 0;
    mgc = MonsterUnit[static_cast<size_t>(MagicCast.caster)].stats.mgc;
  } else {
    const int32_t member = FieldSlotMember(target);
    if (member < 0) return 0;
    // A party heal is as strong as the magic of the one it heals.
    mgc = PartyMember[static_cast<size_t>(member)].stats.mgc;
  }
  const int32_t base = mgc * 50 / 100;
  const int32_t r = GameRand();
  // A magic of 0 or 1 leaves no spread to draw from: such a heal restores 1.
  int32_t amount = 1;
  if (base != 0 && base + (r % base) / 4 - base / 8 > 1)
    amount = base + (GameRand() % base) / 4 - base / 8;
  if (monster_cast) {
    const int32_t restored = HealMonster(target, amount);
    AddMagicHitResult(1, target, restored);
    return restored;
  }
  const int32_t restored = RecoverFieldMemberHP(target, amount);
  AddMagicHitResult(1, FieldSlotMember(target), restored);
  return restored;
}

// ---- The scripts ----

void RunSpellScript15() {
  const CasterPoint c = GetCasterPoint();
  const int32_t f = ScriptFrame();
  switch (ScriptStep()) {
    case 0:
      DarkStepZero({"mag0160.msa", {"WAV\\105.wav"}, 7}, f);
      if (f == 0) {
        LoadEffectAnime(1, "mag0161.msa");
        LoadEffectAnime(2, "mag014%d.msa", MagicLevel);
        LoadSpellSounds(7, {"WAV\\122.wav", "WAV\\001.wav", "WAV\\065b.wav", "WAV\\065b.wav",
                            "WAV\\065b.wav", "WAV\\046.wav", "WAV\\046.wav", "WAV\\046.wav"});
        g_rain = RainState{};
        BuildCasterAreaGrid();
      }
      if (f == 31) {
        SetEffectSprite2(0, c.x, c.y - 384, 0, 0, 0);
        SetEffectOnTop(0);
        RequestEffectStep(1);
      }
      break;
    case 1:
      if (f < 25) {
        SetEffectMove(0, 0, 16);
      } else if (f == 25) {
        DeleteEffectSprites(0);
        SetEffectSprite2(0, c.x, c.y + 16, 0, 0, 1);
        SetEffectOnTop(0);
        PlaySpellSound(8, true);
        RequestEffectStep(2);
      }
      break;
    case 2:
      if (f < 48)
        SetEffectMove(0, 0, (f & 8) ? 1 : -1);
      else if (f < 56)
        SetEffectMove(0, 0, -32);
      else if (f == 56)
        DeleteEffectSprites(0);
      if (f < 48 && f % 2 == 1) DropRainLight();
      if (f < 56) PlayOneOfThree(12);
      if (f >= 17 && f <= 47) RainHits(f);
      RampScreenTint(48, 64, 68, 68, 68, 2, 2, 2);
      if (f >= 65 && !AnySlotInUse(0, 15)) EndSpellScript();
      break;
    default: break;
  }
}

void RunSpellScript16() {
  const CasterPoint c = GetCasterPoint();
  const int32_t f = ScriptFrame();
  switch (ScriptStep()) {
    case 0:
      DarkStepZero({"mag0170.msa",
                    {"WAV\\105.wav", "WAV\\104.wav", "WAV\\064.wav", "WAV\\010b.wav",
                     "WAV\\030b.wav"},
                    6},
                   f);
      if (f == 0) g_doom = DoomState{};
      if (f == 31) {
        SetEffectSprite2(0, c.x, c.y, 16, 0, 0);
        SetEffectOnce(0);
        SetEffectOnTop(0);
        RequestEffectStep(1);
      }
      break;
    case 1:
      if (f == 12) PlaySpellSound(7);
      if (f == 51) {
        SetEffectSprite2(1, MagicCast.cursor_x, MagicCast.cursor_y, 16, 0, 1 + MagicLevel);
        SetEffectOnTop(1);
        PlaySpellSound(8, true);
        PlaySpellSound(9);
        ResetEffectPopups();
        SetEffectPopupsEnabled(0);
        ApplyInstantKill(FirstTarget(), 90);
        RequestEffectStep(2);
      }
      break;
    case 2:
      UpdateEffectKills();
      if (EffectKillsIdle()) g_doom.done |= 1;
      if (IsEffectSpriteDone(1, 1, 0)) g_doom.done |= 2;
      if (g_doom.done == 3) RequestEffectStep(3);
      break;
    case 3:
      DarkClosing();
      if (f == 17) {
        g_doom = DoomState{};
        EndSpellScript();
      }
      break;
    default: break;
  }
}

void RunSpellScript17() {
  const CasterPoint c = GetCasterPoint();
  const int32_t f = ScriptFrame();
  switch (ScriptStep()) {
    case 0:
      if (f == 0) FindLineTargets(MagicCast.caster_facing, 6);
      DarkStepZero({"mag0180.msa",
                    {"WAV\\105.wav", "WAV\\104.wav", "WAV\\064.wav", "WAV\\058.wav",
                     "WAV\\030b.wav", "WAV\\030b.wav", "WAV\\030b.wav", "WAV\\030b.wav",
                     "WAV\\030b.wav", "WAV\\030b.wav"},
                    6},
                   f);
      if (f == 0) {
        ResetEffectPopups();
        SetEffectPopupsEnabled(0);
        g_beam = BeamState{};
      }
      if (f == 31) {
        SetEffectSprite2(0, c.x, c.y, 16, 0, 0);
        SetEffectOnTop(0);
        RequestEffectStep(1);
      }
      break;
    case 1:
      if (f == 12) PlaySpellSound(7);
      if (IsEffectSpriteDone(0, 1 | 2, 2)) LayOutBeam(c);
      break;
    case 2:
      if (f == 13) {
        g_beam.hit_index = 5;
        for (int32_t s = 0; s <= 16; ++s) DeleteEffectSprites(s);
        StopSpellSound(8);
        RequestEffectStep(3);
      }
      break;
    case 3:
      if (f % 4 == 0) StrikeNextOnLine();
      break;
    case 4:
      if (EffectKillsIdle()) RequestEffectStep(5);
      break;
    case 5:
      DarkClosing();
      if (f >= 17 && !AnySlotInUse(0, 5)) EndSpellScript();
      break;
    default: break;
  }
}

void RunSpellScript18() {
  RunSingleHeal({&kHeal, 32, [](int32_t t) { HealMagicTarget(t); }, 3, 4});
}

void RunSpellScript19() {
  const CasterPoint c = GetCasterPoint();
  const int32_t f = ScriptFrame();
  const int32_t count = std::min<int32_t>(MagicCast.target_count, kMagicTargetCapacity);
  SparkleUpTo(8);
  switch (ScriptStep()) {
    case 0:
      HealStepZero(kHealAll, {"WAV\\105.wav", "WAV\\104.wav"}, c, f);
      if (f == 0)
        for (int32_t i = 0; i < count; ++i) LoadSpellSounds(7 + i, {kHealSound});
      break;
    case 1:
      for (int32_t i = 0; i < count; ++i) {
        if (f != 24 + 2 * i) continue;
        const auto target = static_cast<int16_t>(MagicCast.targets[static_cast<size_t>(i)]);
        if (target >= 0) {
          FlashOnce(i + 1, target, 8);
          if (7 + i <= kSpellChannelLast) PlaySpellSound(7 + i);
        }
      }
      // An empty list still moves on once the first flash would have shown.
      if (f == 24 + 2 * std::max(count - 1, 0)) RequestEffectStep(2);
      break;
    case 2:
      for (int32_t i = 0; i < count; ++i)
        if (f == 12 + 4 * i) HealMagicTarget(MagicCast.targets[static_cast<size_t>(i)]);
      if (count > 0) IsEffectSpriteDone(0, 1, 0);
      IsEffectSpriteDone(count, 1 | 2, 3);
      break;
    case 3:
      ClearEffectsAndClose();
      break;
    case 4:
      if (HealStepFour(kHealAll, f)) EndSpellScript();
      break;
    default: break;
  }
}

void RunSpellScript20() { RunSingleHeal({&kCure, 18, CureTarget, 7, 3}); }

void RunSpellScript21() {
  const CasterPoint c = GetCasterPoint();
  const int32_t f = ScriptFrame();
  SparkleUpTo(8);
  switch (ScriptStep()) {
    case 0:
      if (f == 0) {
        // Only the magic menu chooses whom to raise, for a member's cast; what it stored
        // earlier is no choice of a monster's.
        g_revived = IsMonsterCastSide(MagicCast.side) ? -1 : GetMagicMenuTarget();
        MagicCast.targets.fill(kNoMagicTarget);
        MagicCast.targets[0] = static_cast<uint16_t>(g_revived);
        MagicCast.target_count = 1;
      }
      HealStepZero(kRevive, {"WAV\\105.wav", "WAV\\104.wav", kHealSound}, c, f);
      // The fallen member's picture over the view.
      if (f == 0 && IsMemberId(g_revived)) {
        LoadMemberExtraAnime(g_revived, 9);
        SPR_SetSpriteAnime(kMemberPortraitFirst, 320, 304, kOffMapAnimeSlot + g_revived, 0);
        SPR_SetSpriteAnimeLayer(kMemberPortraitFirst, 198);
      }
      break;
    case 1:
      if (f == 24) {
        SetEffectSprite2(1, 320, 304, 0, 0, 1);
        SetEffectOnce(1);
        SetEffectSpriteLayer(1, 199);
        PlaySpellSound(7);
        RequestEffectStep(2);
      }
      break;
    case 2:
      IsEffectSpriteDone(0, 1, 0);
      IsEffectSpriteDone(1, 1 | 2, 3);
      break;
    case 3:
      if (IsMemberId(g_revived)) {
        PartyMemberRecord& r = PartyMember[static_cast<size_t>(g_revived)];
        r.stats.hp = 1;
        r.action = kActionIdle;
        SetUnitCondition(kSideMember, g_revived, kCondUnconscious, 0, 0);
      }
      ClearEffectsAndClose();
      break;
    case 4:
      if (HealStepFour(kRevive, f)) {
        DeleteEffectSprites(-1);
        for (int32_t i = kMemberPortraitFirst; i <= kMemberPortraitLast; ++i)
          SPR_FreeSpriteAnime(i);
        if (IsMemberId(g_revived)) SPR_FreeAnime(kOffMapAnimeSlot + g_revived, 0);
        EndSpellScript();
      }
      break;
    default: break;
  }
}
