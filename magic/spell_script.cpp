/*
 * Runs the effect phase of a cast spell: RunSpellEffect picks the script by spell number, and the
 * helpers here supply level, targets, hits, sparks and sounds. MagicCast is the shared state; its
 * side decides whether a struck unit is a field slot or a monster index. BeginSpellScript fixes
 * MagicLevel and loads animations and sounds, and EndSpellScript releases them and requests the
 * ending phase. ApplyMagicHit deals damage and starts a number in MagicHit, which UpdateMagicHits
 * must move once before DrawMagicHits has a position for it.
 */
#include "magic/spell_script.h"

#include <cstdlib>

#include "combat/battle_numbers.h"
#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/party_walk.h"
#include "engine/digits.h"
#include "engine/sound_channels.h"
#include "engine/sprite_tables.h"
#include "magic/casting.h"
#include "magic/effect_runtime.h"
#include "magic/spell_data.h"
#include "magic/spells_00_04.h"
#include "magic/spells_05_09.h"
#include "magic/spells_10_14.h"
#include "magic/spells_15_21.h"
#include "magic/spells_22_30.h"
#include "magic/spells_31_36.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/growth.h"
#include "party/roster.h"
#include "platform/clock.h"

std::array<MagicHitRecord, kMagicHitCount> MagicHit{};
int32_t MagicLevel = 0;
std::array<uint32_t, 25> EffectAreaGrid{};
std::array<uint32_t, 99> CasterAreaGrid{};

namespace {

// Counts every request for a hit number, even one that finds no free slot; its low bit sends
// successive numbers to alternate sides.
uint32_t g_hit_count = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(CasterAreaGrid, EffectAreaGrid, MagicHit, MagicLevel, g_hit_count);

// Gives the roster slot that CalcMagicDamage is handed for a cast on the party. FieldSlotMemberId
// maps the same field slot to a member record, and the two results are not interchangeable.
int32_t FieldSlotRosterSlot(int32_t field_slot) {
  if (field_slot < 0 || field_slot >= static_cast<int32_t>(FieldParty.size())) return -1;
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(field_slot)];
  return e.used ? static_cast<int32_t>(e.roster_slot) : -1;
}

// The party caster's member record, -1 when the roster slot holds nobody.
int32_t CasterMemberId() {
  if (IsMonsterCastSide(MagicCast.side)) return -1;
  const int32_t r = MagicCast.caster;
  if (r < 0 || r >= static_cast<int32_t>(PartyRoster.size())) return -1;
  const PartyRosterEntry& e = PartyRoster[static_cast<size_t>(r)];
  return e.used && IsMemberId(static_cast<int32_t>(e.member)) ? static_cast<int32_t>(e.member) : -1;
}

// The unit of a grid block: a field member (slot + 1) for casts on the party, else a monster
// (index + 1) other than a monster caster of side 3.
uint32_t GridUnitAt(int32_t x, int32_t y) {
  if (IsCastOnParty()) return static_cast<uint32_t>(FieldMemberAt(x, y));
  const int32_t except = MagicCast.side == 3 ? MagicCast.caster : -1;
  const int32_t m = FindMonsterAtTile(except, x, y);
  return m >= 0 ? static_cast<uint32_t>(m + 1) : 0;
}

template <size_t N>
void FillGrid(std::array<uint32_t, N>& grid, int32_t columns, int32_t rows, int32_t x0, int32_t y0) {
  grid.fill(0);
  // On a giant monster floor a row stops at its first monster and the rest of it stays 0, so a
  // monster spanning several blocks is entered once per row, not once per block.
  const bool one_per_row = !IsCastOnParty() && IsGiantMonsterFloor();
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t k = 0; k < columns; ++k) {
      const uint32_t unit = GridUnitAt(x0 + 4 * k, y0 + 4 * j);
      grid[static_cast<size_t>(k + columns * j)] = unit;
      if (unit && one_per_row) break;
    }
}

bool AimsOwnSide(int32_t type) { return type == 1 || type == 5 || type == 6 || type == 8; }

void ScreenPosOfMember(int32_t member, int32_t* x, int32_t* y) {
  if (member >= 0) GetMemberScreenPos(static_cast<uint32_t>(member), x, y);
}

}  // namespace

void RunSpellEffect() {
  if (MagicCast.phase != kMagicEffect) return;
  switch (MagicCast.spell) {
    case 0: RunSpellScript00(); break;
    case 1: RunSpellScript01(); break;
    case 2: RunSpellScript02(); break;
    case 3: RunSpellScript03(); break;
    case 4: RunSpellScript04(); break;
    case 5: RunSpellScript05(); break;
    case 6: RunSpellScript06(); break;
    case 7: RunSpellScript07(); break;
    case 8: RunSpellScript08(); break;
    case 9: RunSpellScript09(); break;
    case 10: RunSpellScript10(); break;
    case 11: RunSpellScript11(); break;
    case 12: RunSpellScript12(); break;
    case 13: RunSpellScript13(); break;
    case 14: RunSpellScript14(); break;
    case 15: RunSpellScript15(); break;
    case 16: RunSpellScript16(); break;
    case 17: RunSpellScript17(); break;
    case 18: RunSpellScript18(); break;
    case 19: RunSpellScript19(); break;
    case 20: RunSpellScript20(); break;
    case 21: RunSpellScript21(); break;
    case 22: RunSpellScript22(); break;
    case 23: RunSpellScript23(); break;
    case 24: RunSpellScript24(); break;
    case 25: RunSpellScript25(); break;
    case 26: RunSpellScript26(); break;
    case 27: RunSpellScript27(); break;
    case 28: RunSpellScript28(); break;
    case 29: RunSpellScript29(); break;
    case 30: RunSpellScript30(); break;
    case 31: RunSpellScript31(); break;
    case 32: RunSpellScript32(); break;
    case 33: RunSpellScript33(); break;
    case 34: RunSpellScript34(); break;
    case 35: RunSpellScript35(); break;
    case 36: RunSpellScript36(); break;
    case 37: RunSpellScript37(); break;
    default:
      // A spell without a script (not built yet, or a number past the table that a monster's
      // data names) ends at once rather than holding the cast, and the turn, for ever.
      EndSpellScript();
      break;
  }
}

// Only records the request. MagicCast.step is not changed here, so script code that runs straight
// after this call still sees the old step.
void RequestEffectStep(int32_t step) {
  MagicCast.step_requested = 1;
  MagicCast.requested_step = step;
}

void GetCasterPos(int32_t* x, int32_t* y) {
  if (IsMonsterCastSide(MagicCast.side)) {
    if (IsMonsterUnit(MagicCast.caster)) GetMonsterScreenPos(MagicCast.caster, x, y);
    return;
  }
  ScreenPosOfMember(CasterMemberId(), x, y);
}

void SpawnCasterSparkle() {
  int32_t x = 0, y = 0;
  GetCasterPos(&x, &y);
  SpawnSparkleAt(x, y);
}

void SpawnSparkleAt(int32_t x, int32_t y) {
  GameSrand(platform::NowMs());
  y -= 64;
  for (int i = 0; i < 2; ++i) {
    const auto angle = static_cast<uint8_t>(GameRand() % 256);
    const auto colour = static_cast<uint16_t>(GameRand() % 65535);
    AddRayLine(x, y, 128, 3, angle, colour);
  }
  for (int i = 0; i < 2; ++i) {
    const int32_t trail = 128 + GameRand() % 64;
    const auto angle = static_cast<uint8_t>(GameRand() % 256);
    AddRayLine(x, y, 480, trail, angle, 65535);
  }
}

// Combines two values into a level from 0 to 2. The element value e gives the base: below 5000 is
// 0, below 8000 is 1, otherwise 2. The value m then raises it: 257 to 400 adds one, capped at 2,
// and 401 or more gives 2 outright. With e = 6000, m = 200 gives 1 and m = 300 gives 2. A caster
// that does not exist gets 0.
int32_t GetMagicLevel() {
  const int32_t element = SpellElement(MagicCast.spell);
  int32_t e = 0, m = 0;
  if (IsMonsterCastSide(MagicCast.side)) {
    if (IsMonsterUnit(MagicCast.caster)) {
      e = GetElementMagicLevel(1, MagicCast.caster, MagicCast.spell);
      m = MonsterUnit[static_cast<size_t>(MagicCast.caster)].stats.mgc;
    }
  } else if (const int32_t member = CasterMemberId(); member >= 0) {
    const PartyMemberRecord& r = PartyMember[static_cast<size_t>(member)];
    e = element >= 0 ? r.elements[static_cast<size_t>(element)] : 0;
    m = r.stats.mgc_bonus;
  }
  const int32_t base = e < 5000 ? 0 : e < 8000 ? 1 : 2;
  const int32_t level = m >= 401 ? 2 : m >= 257 ? std::min(base + 1, 2) : base;
  DebugMessage("魔法ﾚﾍﾞﾙ:%d\n", level);
  return level;
}

int32_t GetEffectTarget(int32_t slot) {
  int32_t px = 0, py = 0;
  GetEffectPos(slot, &px, &py);
  int32_t cx = 0, cy = 0;
  // Effect positions carry 8 fraction bits, so the shift gives whole pixels: 81920 >> 8 is 320.
  ScreenToMapTile(px >> 8, py >> 8, &cx, &cy);
  if (IsCastOnParty()) return FieldMemberAt(cx, cy) - 1;
  const int32_t m = FindMonsterNearTile(cx, cy) - 1;
  if (m >= 0 && MagicCast.side == 3 && m == MagicCast.caster) return -1;
  return m;
}

int32_t IsEffectOnWall(int32_t slot) {
  int32_t px = 0, py = 0;
  GetEffectPos(slot, &px, &py);
  int32_t cx = 0, cy = 0;
  ScreenToMapTile(px >> 8, py >> 8, &cx, &cy);
  return GetMapObstacleAttr(cx, cy);
}

// The target is looked up on the side where it stands: side 1 with an own-side spell type flashes
// a monster, side 0 with the same type a party member. A unit that does not exist leaves the point
// at 0, 0, and the sprite is still set there.
void FlashMagicTarget(int32_t slot, int32_t target, int32_t z, int32_t set, int32_t anim) {
  const bool own = AimsOwnSide(GetMagicTargetType(MagicCast.spell));
  const bool member = (IsCastOnParty() && !own) || (!IsCastOnParty() && own);
  int32_t x = 0, y = 0;
  if (member) {
    ScreenPosOfMember(FieldSlotMemberId(target), &x, &y);
  } else if (IsMonsterUnit(target)) {
    GetMonsterScreenPos(target, &x, &y);
  }
  SetEffectSprite2(slot, x, y, z, set, anim);
}

void ClearMagicHits() { MagicHit.fill(MagicHitRecord{}); }

// A cast on the party needs three numbers for one target: the field slot for DamageFieldMember,
// the roster slot for the damage calculation and the member record for the hit number. A monster
// index serves all three uses unchanged.
void ApplyMagicHit(int32_t target) {
  const bool on_party = IsCastOnParty();
  const int32_t calc_target = on_party ? FieldSlotRosterSlot(target) : target;
  const int32_t damage =
      CalcMagicDamage(MagicCast.side, MagicCast.caster, MagicCast.spell, calc_target);
  // With every number slot taken the hit still lands; only its number is not shown.
  StartMagicHitNumber(MagicCast.side, on_party ? FieldSlotMemberId(target) : target, 0, damage);
  if (on_party)
    DamageFieldMember(target, damage);
  else
    DamageMonster(target, damage, MagicCast.caster_facing);
}

// Takes the first inactive record and returns false when all 32 are active. In this file only
// ClearMagicHits frees records, so a finished number keeps its slot until then.
bool StartMagicHitNumber(int32_t side, int32_t unit, int32_t kind, int32_t value) {
  const uint32_t count = g_hit_count++;
  for (MagicHitRecord& h : MagicHit) {
    if (h.active) continue;
    h = MagicHitRecord{};
    h.active = 1;
    h.side = side;
    h.kind = kind;
    h.unit = unit;
    h.direction = static_cast<int32_t>(count & 1);
    h.value = value;
    return true;
  }
  return false;
}

void GetMagicHitScreenPos(int32_t unit, int32_t slot, int32_t* x, int32_t* y) {
  if (slot < 0 || slot >= kMagicHitCount) return;
  const MagicHitRecord& h = MagicHit[static_cast<size_t>(slot)];
  // An even kind sits on the side the cast strikes, an odd kind on the opposite one. On sides 1
  // and 2, kind 0 is placed on a party member and kind 1 on a monster; on sides 0 and 3 it is the
  // reverse.
  const bool odd_kind = (h.kind & 1) != 0;
  const bool monster = (h.side == 1 || h.side == 2) ? odd_kind : !odd_kind;
  if (monster) {
    if (IsMonsterUnit(unit)) GetMonsterScreenPos(unit, x, y);
  } else {
    ScreenPosOfMember(IsMemberId(unit) ? unit : -1, x, y);
  }
}

int32_t UpdateMagicHits() {
  bool moving = false;
  for (int32_t s = 0; s < kMagicHitCount; ++s) {
    MagicHitRecord& h = MagicHit[static_cast<size_t>(s)];
    if (!h.active || h.unit == -1 || h.state != 0) continue;
    int32_t px = 0, py = 0;
    GetMagicHitScreenPos(h.unit, s, &px, &py);
    // t falls from height to 0 and climbs back, so t * t - height * height traces a parabola. With
    // height 8, frame 0 gives 64 - 64 = 0, frame 8 the peak of -64 and frame 15 gives 49 - 64 =
    // -15.
    const int32_t t = std::abs(h.height - h.frame % (2 * h.height));
    h.x = h.direction == 0 ? px - 32 - 2 * h.frame : px - 32 + 2 * h.frame;
    h.y = py + t * t - h.height * h.height - 24;
    ++h.frame;
    // The frame count runs on between bounces. The first ends at frame 16 and lowers height to 6;
    // the second ends at frame 24, the next multiple of 12, and lowers it to 4, which finishes the
    // number.
    if (h.frame % (2 * h.height) == 0) {
      h.height -= 2;
      if (h.height <= 4) {
        // Of several numbers on one unit only the one in the last slot ends in state 1; those with
        // a later slot for the same unit get 255.
        bool later = false;
        for (int32_t n = s + 1; n < kMagicHitCount; ++n)
          later = later || (MagicHit[static_cast<size_t>(n)].active &&
                            MagicHit[static_cast<size_t>(n)].unit == h.unit);
        if (later) {
          h.state = 255;
        } else {
          h.state = 1;
          h.frame = 0;
          h.height = 8;
        }
      }
    }
    moving = moving || h.state == 0;
  }
  return moving ? 0 : 1;
}

void DrawMagicHits(platform::Surface* surface) {
  SetNumberFormat(10, 3, 0, 7);
  for (const MagicHitRecord& h : MagicHit)
    if (h.active && h.state == 0) DrawBattleNumber(surface, h.x, h.y, h.kind, h.value);
}

void BuildEffectAreaGrid() {
  int32_t x = 0, y = 0;
  ScreenToMapTile(MagicCast.cursor_x, MagicCast.cursor_y, &x, &y);
  // Starting two blocks (8 cells) up and left puts the cursor's cell in the middle block, entry 2
  // + 5 * 2 = 12.
  FillGrid(EffectAreaGrid, 5, 5, x - 8, y - 8);
}

void GetCasterCell(int32_t* x, int32_t* y) {
  if (IsMonsterCastSide(MagicCast.side)) {
    if (IsMonsterUnit(MagicCast.caster)) {
      *x = MonsterUnit[static_cast<size_t>(MagicCast.caster)].x;
      *y = MonsterUnit[static_cast<size_t>(MagicCast.caster)].y;
    }
  } else if (const int32_t member = CasterMemberId(); member >= 0) {
    *x = PartyMember[static_cast<size_t>(member)].x;
    *y = PartyMember[static_cast<size_t>(member)].y;
  }
}

int32_t GetCasterMemberId() { return CasterMemberId(); }

void BuildCasterAreaGrid() {
  int32_t x = 0, y = 0;
  GetCasterCell(&x, &y);
  FillGrid(CasterAreaGrid, 11, 9, x - 20, y - 16);
}

void BeginSpellScript(const SpellScriptStart& start) {
  MagicLevel = GetMagicLevel();
  int32_t set = 0;
  for (const char* anim : start.anims) LoadEffectAnime(set++, "%s", anim);
  SelectBackSurface(2);
  SetRayLineColors(start.ray1, start.ray2);
  if (start.capture) CaptureScreenTint();
  SetScreenTintPercent(100, 100, 100);
  int32_t channel = kSpellChannelFirst;
  for (const char* sound : start.sounds) {
    // Channels 5 to 15 hold 11 sounds; names beyond that are not loaded.
    if (channel > kSpellChannelLast) break;
    LoadSoundChannel(channel++, sound);
  }
  PlaySpellSound(kSpellChannelFirst, start.loop_first);
}

// Also ends casts whose spell has no script, so it must not rely on BeginSpellScript having run.
// All 11 channels are freed whether or not the script filled them.
void EndSpellScript() {
  DeleteEffectSprites(-1);
  SetScreenTintPercent(100, 100, 100);
  RequestMagicPhase(kMagicEnded);
  for (int32_t c = kSpellChannelFirst; c <= kSpellChannelLast; ++c) FreeSoundChannel(c);
}

void PlaySpellSound(int32_t channel, bool loop) { PlaySoundChannel(channel, loop ? 1 : 0); }
void StopSpellSound(int32_t channel) { StopSoundChannel(channel); }

// ---- The words the scripts are written in ----

int32_t ScriptFrame() { return static_cast<int32_t>(MagicCast.frame); }
int32_t ScriptStep() { return MagicCast.step; }

void SetEffectOnce(int32_t s) { SetEffectSpriteMode(s, kAnimeEndStop); }
void SetEffectHold(int32_t s) { SetEffectSpriteMode(s, kAnimeEndHold); }
void SetEffectOnTop(int32_t s) {
  SetEffectSpritePri(s, 255);
  SetEffectSpriteLayer(s, 255);
}

CasterPoint GetCasterPoint() {
  CasterPoint p;
  GetCasterPos(&p.x, &p.y);
  return p;
}

void SparkleUpTo(int32_t last_frame) {
  if (ScriptStep() == 0 && ScriptFrame() <= last_frame) SpawnCasterSparkle();
}

bool IsCastOnParty() { return MagicCast.side == 1 || MagicCast.side == 2; }

void GetUnitScreenPoint(int32_t unit, int32_t* x, int32_t* y) {
  if (IsCastOnParty()) {
    if (unit < 0 || unit >= static_cast<int32_t>(FieldParty.size())) return;
    const FieldPartyEntry& e = FieldParty[static_cast<size_t>(unit)];
    if (e.used && IsMemberId(static_cast<int32_t>(e.member))) GetMemberScreenPos(e.member, x, y);
  } else if (IsMonsterUnit(unit)) {
    GetMonsterScreenPos(unit, x, y);
  }
}

// The caller keeps the counter across calls so that each spark gets its own number. It advances
// even when the unit has no screen point and the spark is shown at 0, 0.
void StrikeWithSpark(int32_t unit, int32_t* sparks, int32_t spark_kind) {
  ApplyMagicHit(unit);
  int32_t x = 0, y = 0;
  GetUnitScreenPoint(unit, &x, &y);
  ShowHitSpark((*sparks)++, x, y, 0, spark_kind);
}

void StrikeGridEntry(uint32_t entry, int32_t* sparks, int32_t spark_kind) {
  if (entry != 0) StrikeWithSpark(static_cast<int32_t>(entry) - 1, sparks, spark_kind);
}

// With the cursor at 384, 240, sign 1 requests a scroll of 64, 0 and sign -1 requests -64, 0. The
// cursor point must stay the same between the two calls for them to cancel out.
void ScrollToCursor(int32_t sign) {
  RequestMapScroll(sign * (MagicCast.cursor_x - 320), sign * (MagicCast.cursor_y - 240));
}

DirectionStep CasterFacing() {
  // The mask keeps the index within eight directions, so a facing of 8 wraps to 0.
  return DirectionTable[static_cast<size_t>(MagicCast.caster_facing & 7)];
}

// The slot is not reserved: the caller must set a sprite in it before searching again, or the same
// slot comes back.
int32_t FindFreeEffectSlot(int32_t first, int32_t last) {
  for (int32_t s = first; s <= last; ++s) {
    if (EffectSpriteExists(s)) continue;
    DeleteEffectSprites(s);
    return s;
  }
  return -1;
}

int32_t FieldSlotMemberId(int32_t field_slot) {
  if (field_slot < 0 || field_slot >= static_cast<int32_t>(FieldParty.size())) return -1;
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(field_slot)];
  return e.used && IsMemberId(static_cast<int32_t>(e.member)) ? static_cast<int32_t>(e.member) : -1;
}

// The side written here is 0 for a party member and 1 for a monster, not the cast's own side
// number. Both outputs are written even when the result is false.
bool ConditionUnitOfTarget(int32_t target, int32_t* side, int32_t* unit) {
  if (IsCastOnParty()) {
    *side = 0;
    *unit = FieldSlotMemberId(target);
  } else {
    *side = 1;
    *unit = IsMonsterUnit(target) && MonsterUnit[static_cast<size_t>(target)].active ? target : -1;
  }
  return *unit >= 0;
}

// Chooses by who casts, not by whom the cast strikes: a monster's first target is read as a
// monster index, a party caster's as a field slot. An empty list counts as no target.
bool OwnSideFirstTarget(int32_t* side, int32_t* unit) {
  const int32_t target = MagicCast.target_count > 0 ? MagicCast.targets[0] : -1;
  if (IsMonsterCastSide(MagicCast.side)) {
    *side = 1;
    *unit = IsMonsterUnit(target) && MonsterUnit[static_cast<size_t>(target)].active ? target : -1;
  } else {
    *side = 0;
    *unit = FieldSlotMemberId(target);
  }
  return *unit >= 0;
}

void FlashOwnSideTarget(int32_t s, int32_t anim) {
  int32_t side = 0, unit = -1;
  if (!OwnSideFirstTarget(&side, &unit)) return;
  int32_t x = 0, y = 0;
  if (side == 0)
    GetMemberScreenPos(static_cast<uint32_t>(unit), &x, &y);
  else
    GetMonsterScreenPos(unit, &x, &y);
  SetEffectSprite2(s, x, y, 0, 0, anim);
  SetEffectOnce(s);
}
