/*
 * Runs the chests, floor switches and damage floors of a dungeon floor. A chest or switch is a
 * table record tied by its index to a sprite instance and by its position to a 4x4 area of map
 * attributes, so adding or removing one has to keep all three in step. Opening a chest or
 * springing a switch starts its animation and remembers its index; RunChestEvent and
 * RunSwitchEffect then advance by steps over repeated calls and at the end settle the dungeon
 * phase. Damage floors work apart from this, hurting members by map flag and leaving a pending
 * screen tint that has to be reset.
 */
#include "dungeon/chests_switches.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "combat/battle_numbers.h"
#include "combat/hit_sequencer.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/automap.h"
#include "dungeon/dungeon_state.h"
#include "engine/sound_channels.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_ai.h"
#include "party/growth.h"
#include "world/field_state.h"
#include "world/map_file.h"
#include "world/message_commands.h"

// A record with state 0 is free, 1 is a closed chest and 2 one being opened; an item or gold of -1
// means there is none.
std::array<TreasureChestRecord, kTreasureChestCount> TreasureChest{};
// State 0 is free, 1 waits to be stepped on, and 2 has been sprung and stays so until the table is
// cleared.
std::array<FloorSwitchRecord, kFloorSwitchCount> FloorSwitch{};
// step is 0 until the effect has been chosen. state then runs through 1 (trap animation), 2
// (numbers bouncing) and 3 (fallen members fading) back to 0, which ends the effect; 2 and 3 are
// skipped when they have nothing to show.
SwitchEffectStateRecord SwitchEffect;

namespace {
constexpr const char* kGraphicsArchive = "grpdata.pac";
constexpr int32_t kChestFirstCell = 4832;
constexpr int32_t kSwitchFirstCell = 4704;
constexpr int32_t kTrapFirstCell = 4736;
constexpr int32_t kChestSoundChannel = 2;
constexpr int32_t kDungeonPhaseGameOver = 30;
constexpr int32_t kDungeonPhaseMonsters = 6;

uint16_t g_chest_counter = 0;
int32_t g_opened_chest = -1;
uint32_t g_chest_step = 0;
uint32_t g_switch_counter = 0;
int32_t g_resolved_switch = -1;

uint32_t g_damage_floors_enabled = 1;
// Set while a flash tint is on the screen, so that ResetDamageFloorTint knows there is one to take
// back.
uint32_t g_flash_pending = 0;
// 1 and 2 are the two damage floors, 3 the damage tick; only 2 has a tint of its own.
uint32_t g_flash_kind = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(FloorSwitch, SwitchEffect, TreasureChest, g_chest_step, g_flash_kind,
                  g_opened_chest, g_chest_counter, g_flash_pending, g_switch_counter,
                  g_resolved_switch, g_damage_floors_enabled);

// Sets the 4x4 attribute area a chest or switch at (x, y) covers.
void MarkObjectArea(int32_t x, int32_t y, uint8_t value) {
  for (int32_t dy = 0; dy < 4; ++dy)
    for (int32_t dx = 0; dx < 4; ++dx) {
      // An object at (10, 20) covers columns 8 to 11 and rows 17 to 20, so its own point lies in
      // the bottom row.
      const int32_t cx = x - 2 + dx, cy = y - 3 + dy;
      if (cx < 0 || cy < 0 || cx >= MapWidth || cy >= MapHeight) continue;
      const size_t i = static_cast<size_t>(cy) * static_cast<size_t>(MapWidth) + static_cast<size_t>(cx);
      if (i < CurrentTileMap.attrs.size()) CurrentTileMap.attrs[i] = value;
    }
}

int32_t ObjectScreenX(int32_t x) { return (x - MapView.origin_x) * 16 - MapView.sub_x + 32; }
int32_t ObjectScreenY(int32_t y) { return (y - MapView.origin_y) * 16 - MapView.sub_y; }

// Null for an empty slot or a member that is not playable; the slot number itself is not checked
// and must lie within FieldParty.
PartyMemberRecord* FieldSlotRecord(int32_t slot) {
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(slot)];
  if (!e.used || e.member >= static_cast<uint32_t>(kPlayableMemberCount)) return nullptr;
  return &PartyMember[e.member];
}

// A field member's screen point in dungeon mode: its cell and sub-cell offset against the view.
void MemberScreenPoint(const PartyMemberRecord& m, int32_t* x, int32_t* y) {
  *x = (m.x - MapView.origin_x) * 16 + m.fine_x - MapView.sub_x + 32;
  *y = (m.y - MapView.origin_y) * 16 + m.fine_y - MapView.sub_y + 16;
}

void FreeChestSprites() {
  for (int32_t n = 0; n < kTreasureChestCount; ++n) SPR_FreeSpriteAnime(kChestInstanceFirst + n);
}
void FreeSwitchSprites() {
  for (int32_t n = 0; n < kFloorSwitchCount; ++n) SPR_FreeSpriteAnime(kSwitchInstanceFirst + n);
}
void FreeTrapSprites() {
  for (int32_t k = 0; k < 3; ++k) SPR_FreeSpriteAnime(kTrapInstanceFirst + k);
}

// ---- The switch effect table ----
struct EffectPair {
  uint8_t type, threshold;
};
// One row per switch kind, read from the left: the first threshold not above the roll decides, so
// thresholds must not rise along a row, and the last is 0 to catch the rest. In the first row 75
// to 99 gives type 0, 60 to 74 type 4 and 0 to 9 type 21.
constexpr std::array<std::array<EffectPair, 6>, 8> kSwitchEffectTable{{
    {{{0, 75}, {4, 60}, {9, 40}, {11, 20}, {22, 10}, {21, 0}}},
    {{{0, 85}, {4, 60}, {10, 40}, {16, 20}, {22, 10}, {21, 0}}},
    {{{0, 75}, {7, 60}, {9, 40}, {16, 20}, {22, 10}, {21, 0}}},
    {{{0, 85}, {7, 60}, {10, 50}, {11, 30}, {22, 10}, {21, 0}}},
    {{{0, 65}, {8, 60}, {9, 30}, {10, 10}, {22, 10}, {21, 0}}},
    {{{0, 70}, {8, 60}, {11, 40}, {16, 20}, {22, 10}, {21, 0}}},
    {{{4, 85}, {7, 60}, {9, 40}, {11, 20}, {22, 10}, {21, 0}}},
    {{{7, 65}, {8, 60}, {16, 30}, {10, 10}, {22, 10}, {21, 0}}},
}};
struct GradePair {
  uint8_t threshold, value;
};
using GradeTable = std::array<GradePair, 4>;
// These thresholds must be exceeded, not just met. A roll of 61 to 99 restores 10 percent, 31 to
// 60 gives 25, 11 to 30 gives 50 and 1 to 10 gives 100.
constexpr GradeTable kHpGrades{{{60, 10}, {30, 25}, {10, 50}, {0, 100}}};
constexpr GradeTable kSpGrades{{{50, 15}, {15, 40}, {0, 65}, {0, 0}}};
constexpr GradeTable kHarmGrades{{{80, 0}, {60, 1}, {40, 2}, {20, 3}}};

const GradeTable* GradesOf(uint32_t type) {
  switch (type) {
    case kSwitchHpRecovery: return &kHpGrades;
    case kSwitchSpRecovery: return &kSpGrades;
    case kSwitchAttributeDamage:
    case kSwitchGas: return &kHarmGrades;
    default: return nullptr;
  }
}
// The percentage of the recovery types' grade (the grade is its table index).
int32_t GradePercent(uint32_t type) {
  const GradeTable* t = GradesOf(type);
  return t ? t->at(SwitchEffect.grade & 3).value : 0;
}

void QueueSwitchEffect(uint8_t kind, size_t record, int32_t value) {
  // State 0 means that this is the first number of a new effect, so the records of the last one
  // are dropped; the state of 1 set below lets the following calls add to it.
  if (SwitchEffect.state == 0) SwitchEffect.numbers.fill(SwitchEffectRecord{});
  SwitchEffectRecord& r = SwitchEffect.numbers[record];
  if (r.kind == 0) r = SwitchEffectRecord{kind, 0, 0, 8, value, 0};
  SwitchEffect.state = 1;
}

void QueueNumbersFor(int32_t slot, const PartyMemberRecord& m) {
  const int32_t member = static_cast<int32_t>(FieldParty[static_cast<size_t>(slot)].member);
  const size_t i = static_cast<size_t>(slot);
  switch (SwitchEffect.type) {
    case kSwitchNeedleFloor:
    case kSwitchAttributeDamage:
      // Rolls of 21 to 99 hit for 30 percent of the base maximum, 36 for a base of 120; -1 marks a
      // miss.
      QueueSwitchEffect(kSwitchNumberDamage, i,
                        GameRand() % 100 > 20 ? m.stats.max_hp_base * 30 / 100 : -1);
      break;
    case kSwitchHpRecovery:
      QueueSwitchEffect(kSwitchNumberHP, i, GetMemberMaxHP(member) * GradePercent(SwitchEffect.type) / 100);
      break;
    case kSwitchSpRecovery:
      QueueSwitchEffect(kSwitchNumberMP, i, GetMemberMaxMP(member) * GradePercent(SwitchEffect.type) / 100);
      break;
    case kSwitchFullRecovery:
      QueueSwitchEffect(kSwitchNumberHP, i, GetMemberMaxHP(member));
      // The second number goes three records on, where ApplySwitchNumbers looks for it and
      // UpdateSwitchEffectNumbers moves it to the left instead of the right.
      QueueSwitchEffect(kSwitchNumberMP, i + 3, GetMemberMaxMP(member));
      break;
    default:
      // There are no numbers, but the state must still leave 0, or the effect would finish before
      // its animation had played.
      SwitchEffect.state = 1;
      break;
  }
}

// An animation that could not be started (its file missing) counts as ended, so that a trap
// without pictures still resolves.
bool AnimationEnded(int32_t instance, int32_t data_slot) {
  int32_t anime = 0;
  return SPR_IsSpriteAnimeEnd(instance) || !SPR_GetSpriteAnimeNo(instance, &anime) ||
         SPR_GetAnimeCount(data_slot) == 0;
}

// The records land when the trap animation over the leader's slot ends.
void ApplySwitchNumbers() {
  FreeTrapSprites();
  bool applied = false;
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    if (!FieldSlotRecord(s)) continue;
    const SwitchEffectRecord& r = SwitchEffect.numbers[static_cast<size_t>(s)];
    if (r.kind == kSwitchNumberDamage && r.value > 0) {
      DamageRosterMember(static_cast<int32_t>(FieldParty[static_cast<size_t>(s)].roster_slot), r.value);
      applied = true;
    } else if (r.kind == kSwitchNumberHP) {
      RecoverFieldMemberHP(s, r.value);
      if (SwitchEffect.type == kSwitchFullRecovery)
        RecoverFieldMemberMP(s, SwitchEffect.numbers[static_cast<size_t>(s) + 3].value);
      applied = true;
    } else if (r.kind == kSwitchNumberMP) {
      RecoverFieldMemberMP(s, r.value);
      applied = true;
    } else if (r.kind == kSwitchNumberDamage) {
      applied = true;  // a miss still shows its number
    }
  }
  // With nothing to show the state returns to 0, and RunSwitchEffect finishes the effect in the
  // same call.
  SwitchEffect.state = applied ? 2 : 0;
}

void FinishSwitchEffect() {
  FreeTrapSprites();
  SPR_FreeAnime(kTrapAnimeDataSlot, 1);
  // A game over that has come up meanwhile must not be overwritten.
  if (GetDungeonPhase() != kDungeonPhaseGameOver) {
    if (CountPendingMonsterActions() == 0) {
      SetDungeonPhase(0);
      ConditionTick();
    } else {
      SetDungeonPhase(kDungeonPhaseMonsters);
    }
  }
  static constexpr std::array<int32_t, 4> kGasConditions{kCondPoison, kCondSleep, kCondSilence, kCondAmnesia};
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    if (!FieldSlotRecord(s)) continue;
    const int32_t member = static_cast<int32_t>(FieldParty[static_cast<size_t>(s)].member);
    switch (SwitchEffect.type) {
      case kSwitchConditionRecovery:
      case kSwitchFullRecovery:
        for (int32_t c = kCondPoison; c <= kCondPossessed; ++c) SetUnitCondition(kSideMember, member, c, 0, 0);
        break;
      case kSwitchFloor:
        if (GameRand() % 100 > 20) SetUnitCondition(kSideMember, member, kCondPossessed, 1, 0);
        break;
      case kSwitchGas:
        // The grade picks the condition, from 0 for poison to 3 for amnesia.
        SetUnitCondition(kSideMember, member, kGasConditions[SwitchEffect.grade & 3], 1, 0);
        break;
      default:
        break;
    }
  }
  if (SwitchEffect.type == kSwitchShowMonsters) SetAutomapFlags(2, 1);
  if (SwitchEffect.type == kSwitchShowMap) BuildAutomap();
  if (g_resolved_switch >= 0) {
    // The ground opens again, but the record keeps its state 2, so the switch cannot be sprung
    // twice.
    const FloorSwitchRecord& sw = FloorSwitch[static_cast<size_t>(g_resolved_switch)];
    MarkObjectArea(sw.x, sw.y, 0);
  }
  SwitchEffect.step = 0;
  g_resolved_switch = -1;
}
}  // namespace

// ---- Chests ----

void LoadChests() {
  ClearChests();
  SPR_FreeAnime(kChestAnimeDataSlot, 1);
  SPR_LoadAnime(kGraphicsArchive, "grp006.msa", kChestAnimeDataSlot, kChestFirstCell);
}

// Forgets an opening in progress as well: RunChestEvent then finds no chest and hands the phase
// back. The attributes the chests set on the map are left alone.
void ClearChests() {
  FreeChestSprites();
  TreasureChest.fill(TreasureChestRecord{});
  g_chest_counter = 0;
  g_opened_chest = -1;
  g_chest_step = 0;
}

// Takes the first free record and returns its index, or -1 when the table is full. Record, sprite
// and attribute area are set together here, and RunChestEvent undoes all three.
int32_t AddChest(int32_t x, int32_t y, int32_t item, int32_t gold) {
  for (int32_t i = 0; i < kTreasureChestCount; ++i) {
    TreasureChestRecord& c = TreasureChest[static_cast<size_t>(i)];
    if (c.state != 0) continue;
    c = TreasureChestRecord{1, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0,
                            static_cast<int16_t>(item), static_cast<int16_t>(gold)};
    SPR_SetSpriteAnime2(kChestInstanceFirst + i, ObjectScreenX(x), ObjectScreenY(y), 0,
                        kChestAnimeDataSlot, 0);
    MarkObjectArea(x, y, kChestAttr);
    ++g_chest_counter;
    return i;
  }
  return -1;
}

int32_t GetChestPos(int32_t index, int32_t* x, int32_t* y) {
  if (index < 0 || index >= kTreasureChestCount) return 0;
  const TreasureChestRecord& c = TreasureChest[static_cast<size_t>(index)];
  if (c.state == 0) return 0;
  if (x) *x = c.x;
  if (y) *y = c.y;
  return 1;
}

int32_t FindChestAt(int32_t x, int32_t y) { return FindMapObjectAt(0, x, y); }

// Returns 0 for no chest, 1 when this call opens it and 2 when it is already opening. The message
// and the removal follow in RunChestEvent.
int32_t OpenChestAt(int32_t x, int32_t y) {
  const int32_t found = FindChestAt(x, y);
  if (found == 0) return 0;
  TreasureChestRecord& c = TreasureChest[static_cast<size_t>(found - 1)];
  if (c.state != 1) return 2;
  c.state = 2;
  g_opened_chest = found - 1;
  g_chest_step = 0;
  SPR_ChangeSpriteAnime(kChestInstanceFirst + g_opened_chest, 1, 2);
  LoadSoundChannel(kChestSoundChannel, "WAV\\090.wav");
  PlaySoundChannel(kChestSoundChannel, 0);
  return 1;
}

int32_t GetOpenedChest() { return g_opened_chest; }

// Called again and again, it does at most one step each time: show the message, wait for it to be
// over, then clear up.
void RunChestEvent() {
  if (g_opened_chest < 0 || g_opened_chest >= kTreasureChestCount) {
    // Nothing is being opened: the phase hands back at once.
    SetDungeonPhase(0);
    g_chest_step = 0;
    return;
  }
  TreasureChestRecord& c = TreasureChest[static_cast<size_t>(g_opened_chest)];
  const bool has_content = c.item != -1 || c.gold != -1;
  switch (g_chest_step) {
    case 0:
      LoadWindowSheet();
      // An item comes before gold, so a chest holding both shows only the item.
      if (c.item != -1)
        ShowItemGetMessage(c.item, 1);
      else if (c.gold != -1)
        ShowGoldGetMessage(c.gold, 1);
      g_chest_step = 1;
      break;
    case 1:
      // An empty chest opens no popup box, so there is none to wait for.
      if (!IsMessageWaiting() && (!has_content || IsPopupBoxSettled())) g_chest_step = 2;
      break;
    default:
      if (has_content) ClosePopupBox();
      MarkObjectArea(c.x, c.y, 0);
      c.state = 0;
      c.item = 0;
      c.gold = 0;
      // g_opened_chest still names the sprite to free, so it is set back to -1 only after this.
      SPR_FreeSpriteAnime(kChestInstanceFirst + g_opened_chest);
      FreeSoundChannel(kChestSoundChannel);
      SetDungeonPhase(0);
      g_opened_chest = -1;
      g_chest_step = 0;
      break;
  }
}

void SetChestSpriteAttr(int32_t index, uint32_t value) {
  for (int32_t i = 0; i < kTreasureChestCount; ++i)
    if (index == -1 || index == i) SPR_ShowSpriteAnime(kChestInstanceFirst + i, value);
}

// ---- Floor switches ----

void InitFloorSwitches() {
  SPR_FreeAnime(kSwitchAnimeDataSlot, 1);
  SPR_LoadAnime(kGraphicsArchive, "switch.msa", kSwitchAnimeDataSlot, kSwitchFirstCell);
  FreeSwitchSprites();
  FloorSwitch.fill(FloorSwitchRecord{});
  g_switch_counter = 0;
  g_resolved_switch = -1;
}

void FreeFloorSwitches() {
  FreeSwitchSprites();
  FloorSwitch.fill(FloorSwitchRecord{});
  g_switch_counter = 0;
  g_resolved_switch = -1;
  SPR_FreeAnime(kSwitchAnimeDataSlot, 1);
}

// When the table is full nothing is added and nothing is reported.
void AddFloorSwitch(int32_t x, int32_t y, int32_t kind) {
  for (int32_t i = 0; i < kFloorSwitchCount; ++i) {
    FloorSwitchRecord& s = FloorSwitch[static_cast<size_t>(i)];
    if (s.state != 0) continue;
    // The kind is cut to 0 to 7, the rows of kSwitchEffectTable.
    s = FloorSwitchRecord{1, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint8_t>(kind & 7)};
    const int32_t instance = kSwitchInstanceFirst + i;
    // Switches are drawn 48 pixels, three cells, above their point; UpdateMapObjectSprites has to
    // use the same offset.
    SPR_SetSpriteAnime(instance, ObjectScreenX(x), ObjectScreenY(y) - 48, kSwitchAnimeDataSlot, 0);
    SPR_SetSpriteAnimePriority(instance, 0);
    SPR_SetSpriteAnimeLayer(instance, 0);
    MarkObjectArea(x, y, kSwitchAttr);
    ++g_switch_counter;
    return;
  }
}

// Matches one exact cell, the row above the switch's own: a switch at (10, 20) is found from (10,
// 19). FindMapObjectAt takes a whole area instead.
int32_t FindSwitchAt(int32_t x, int32_t y) {
  for (int32_t i = 0; i < kFloorSwitchCount; ++i) {
    const FloorSwitchRecord& s = FloorSwitch[static_cast<size_t>(i)];
    if (s.state != 0 && s.x == x && s.y == y + 1) return i + 1;
  }
  return 0;
}

// Returns 0 for no switch, 1 when this call springs it and 2 when it was sprung before. The effect
// is chosen later, once the switch's own animation is over.
int32_t TriggerSwitchAt(int32_t x, int32_t y) {
  const int32_t found = FindSwitchAt(x, y);
  if (found == 0) return 0;
  FloorSwitchRecord& s = FloorSwitch[static_cast<size_t>(found - 1)];
  if (s.state != 1) return 2;
  s.state = 2;
  g_resolved_switch = found - 1;
  SwitchEffect.step = 0;
  SPR_ChangeSpriteAnime(kSwitchInstanceFirst + g_resolved_switch, 1, 1);
  return 1;
}

int32_t GetTriggeredSwitch() { return g_resolved_switch; }

uint32_t ChooseSwitchEffect(char* anime_name) {
  // Both rolls are drawn every time, so the random sequence moves on by two whether or not the
  // type has grades.
  const int32_t r = GameRand() % 100;
  const int32_t r2 = GameRand() % 100;
  const uint32_t kind = g_resolved_switch >= 0 ? FloorSwitch[static_cast<size_t>(g_resolved_switch)].kind & 7u : 0u;
  SwitchEffect.row = kind;
  uint32_t type = kSwitchShowMonsters;
  for (const EffectPair& p : kSwitchEffectTable[kind])
    if (r >= p.threshold) {
      type = p.type;
      break;
    }
  SwitchEffect.type = type;
  if (const GradeTable* grades = GradesOf(type)) {
    // For HP recovery a roll of 45 is not above 60 but is above 30, which gives grade 1 and 25
    // percent.
    for (uint32_t g = 0; g < grades->size(); ++g)
      if (r2 > (*grades)[g].threshold) {
        SwitchEffect.grade = g;
        break;
      }
  } else {
    SwitchEffect.grade = 0;
  }
  // The grades of a type take consecutive file numbers, so the type numbers must leave room for
  // them. The caller's buffer has to hold 16 bytes; null skips the name.
  if (anime_name) std::snprintf(anime_name, 16, "trap%02u.msa", type + SwitchEffect.grade);
  return type;
}

void RunSwitchEffect() {
  if (g_resolved_switch < 0) return;
  if (SwitchEffect.step == 0) {
    if (!AnimationEnded(kSwitchInstanceFirst + g_resolved_switch, kSwitchAnimeDataSlot)) return;
    char name[16];
    ChooseSwitchEffect(name);
    SPR_FreeAnime(kTrapAnimeDataSlot, 1);
    SPR_LoadAnime(kGraphicsArchive, name, kTrapAnimeDataSlot, kTrapFirstCell);
    SwitchEffect.state = 0;
    for (int32_t s = 0; s < kFieldSlots; ++s) {
      const PartyMemberRecord* m = FieldSlotRecord(s);
      if (!m) continue;
      int32_t x = 0, y = 0;
      MemberScreenPoint(*m, &x, &y);
      SPR_SetSpriteAnime(kTrapInstanceFirst + s, x, y, kTrapAnimeDataSlot, 0);
      SPR_ChangeSpriteAnime(kTrapInstanceFirst + s, 0, 2);
      QueueNumbersFor(s, *m);
    }
    SwitchEffect.step = 1;
    SwitchEffect.sparks = 0;
    return;
  }
  if (SwitchEffect.state == 1 && AnimationEnded(kTrapInstanceFirst, kTrapAnimeDataSlot)) ApplySwitchNumbers();
  if (SwitchEffect.type == kSwitchNeedleFloor || SwitchEffect.type == kSwitchAttributeDamage) {
    for (int32_t s = 0; s < kFieldSlots; ++s) {
      const PartyMemberRecord* m = FieldSlotRecord(s);
      if (!m || SPR_GetSpriteAnimeUserCode(kTrapInstanceFirst + s) == 0) continue;
      // A miss has the value -1 and throws no spark.
      if (SwitchEffect.numbers[static_cast<size_t>(s)].value <= 0) continue;
      int32_t x = 0, y = 0;
      MemberScreenPoint(*m, &x, &y);
      ShowHitSpark(static_cast<int32_t>(SwitchEffect.sparks), x, y, 0, 1);
      ++SwitchEffect.sparks;
    }
  }
  UpdateSwitchEffectNumbers();
  if (SwitchEffect.state == 0) FinishSwitchEffect();
}

void UpdateSwitchEffectNumbers() {
  if (SwitchEffect.state == 3) {
    bool going_down = false;
    for (int32_t s = 0; s < kFieldSlots; ++s) {
      const PartyMemberRecord* m = FieldSlotRecord(s);
      if (!m || m->action != kActionDown) continue;
      StepMemberDeathFade(s);
      if (m->action == kActionDown) going_down = true;
    }
    if (!going_down) SwitchEffect.state = 0;
    return;
  }
  if (SwitchEffect.state != 2) return;
  bool active = false;
  for (size_t n = 0; n < SwitchEffect.numbers.size(); ++n) {
    SwitchEffectRecord& r = SwitchEffect.numbers[n];
    if (r.kind == 0) continue;
    active = true;
    // Records from 3 on are the second numbers of the same slots: record 4 belongs to slot 1.
    const PartyMemberRecord* m = FieldSlotRecord(static_cast<int32_t>(n % 3));
    int32_t sx = 0, sy = 0;
    if (m) MemberScreenPoint(*m, &sx, &sy);
    const int32_t h = std::max(r.bounce, 1), t = r.tick;
    // mm falls from h to 0 and rises again, so y draws an arc of height h * h: with h = 8 the
    // number starts 24 pixels above the member's point, is 88 above it at tick 8 and back at 24 at
    // tick 16.
    const int32_t mm = std::abs(h - t % (2 * h));
    r.x = n < 3 ? sx + 2 * t - 32 : sx - 32 - 2 * t;
    r.y = sy + mm * mm - h * h - 24;
    ++r.tick;
    // tick runs on across the bounces. From a bounce of 8 the first arc ends at tick 16 and leaves
    // 6; the next multiple of 12 is 24, which leaves 4, below 5, so the number lives for 24 calls.
    if (r.tick % (2 * h) == 0) {
      r.bounce -= 2;
      if (r.bounce < 5) {
        r.kind = 0;
        r.bounce = 8;
        r.tick = 0;
      }
    }
  }
  if (active) return;
  bool any_down = false;
  for (const PartyRosterEntry& e : PartyRoster) {
    if (!e.used || e.member >= static_cast<uint32_t>(kPlayableMemberCount)) continue;
    PartyMemberRecord& m = PartyMember[e.member];
    if (m.action == kActionDown)
      any_down = true;
    else
      ReturnMemberToIdle(m);
  }
  // State 3 lets fallen members fade before the effect ends. The roster is wider than the field,
  // so if nobody in the field is down, the next call goes straight on to 0.
  SwitchEffect.state = any_down ? 3 : 0;
}

void SetSwitchSpriteAttr(int32_t index, uint32_t value) {
  for (int32_t i = 0; i < kFloorSwitchCount; ++i)
    if (index == -1 || index == i) SPR_ShowSpriteAnime(kSwitchInstanceFirst + i, value);
}

// ---- Damage floors ----

void EnableDamageFloors(uint32_t flag) { g_damage_floors_enabled = flag; }

int32_t CheckDamageFloors() {
  if (!g_damage_floors_enabled) return 0;
  int32_t hurt = 0;
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    // The flags are tested one after the other, so a cell with both hurts twice and leaves kind 2.
    for (const auto& [bit, kind] : {std::pair<uint16_t, uint32_t>{kDamageFloorA, 1}, {kDamageFloorB, 2}}) {
      PartyMemberRecord* m = FieldSlotRecord(s);
      if (!m || !(GetMapFlags(m->x, m->y) & bit)) continue;
      g_flash_kind = kind;
      const int16_t before = m->action;
      if (DamageRosterMember(static_cast<int32_t>(FieldParty[static_cast<size_t>(s)].roster_slot), 2) != 0)
        m->action = before;  // no hurt animation for a floor
      hurt = 1;
    }
  }
  return hurt;
}

void UpdateDamageFloorTint() {
  if (StepDamageTick()) {
    g_flash_pending = 1;
    g_flash_kind = 3;
  }
  if (CheckDamageFloors()) g_flash_pending = 1;
  // A flash left pending tints again on every call until ResetDamageFloorTint takes it back.
  if (!g_flash_pending) return;
  if (g_flash_kind == 2)
    SetScreenTintPercent(199, 60, 60);
  else
    SetScreenTintPercent(199, 100, 199);
}

void ResetDamageFloorTint() {
  // With nothing pending the tint is not touched, so one set elsewhere stays.
  if (!g_flash_pending) return;
  SetScreenTintPercent(100, 100, 100);
  g_flash_pending = 0;
  g_flash_kind = 0;
}

uint32_t IsDamageFlashPending() { return g_flash_pending; }

void SetMapObjectsBrightness(uint8_t r, uint8_t g, uint8_t b) {
  auto brighten = [&](int32_t instance) {
    int32_t x = 0, y = 0, anime = 0;
    SPR_GetSpriteAnimePos(instance, &x, &y, &anime);
    // Only sprites inside the screen area are changed; one whose position is not filled in keeps
    // (0, 0) and falls outside.
    if (x >= 1 && x <= 655 && y >= 1 && y <= 543) SPR_SetSpriteAnimeBright2(instance, r, g, b);
  };
  for (int32_t i = 0; i < kTreasureChestCount; ++i)
    if (TreasureChest[static_cast<size_t>(i)].state) brighten(kChestInstanceFirst + i);
  for (int32_t i = 0; i < kFloorSwitchCount; ++i)
    if (FloorSwitch[static_cast<size_t>(i)].state) brighten(kSwitchInstanceFirst + i);
}

namespace {

// Chests and switches near the view cover what stands behind them; over a sprung trap the
// trap's animation covers each field member too.
void AddChestAndSwitchOverlays(uint32_t* count) {
  for (size_t n = 0; n < TreasureChest.size(); ++n) {
    const TreasureChestRecord& c = TreasureChest[n];
    if (c.state == 0 || !InsideOverlayMargin(c.x, c.y)) continue;
    *count = AddInstanceOverlays(kChestInstanceFirst + static_cast<int32_t>(n), *count, c.x, c.y);
  }
  for (size_t n = 0; n < FloorSwitch.size(); ++n) {
    const FloorSwitchRecord& s = FloorSwitch[n];
    if (s.state == 0 || !InsideOverlayMargin(s.x, s.y)) continue;
    *count = AddInstanceOverlays(kSwitchInstanceFirst + static_cast<int32_t>(n), *count, s.x, s.y - 4);
    if (s.state == 2) {
      for (size_t k = 0; k < FieldParty.size(); ++k) {
        if (!FieldParty[k].used) continue;
        *count = AddInstanceOverlays(kTrapInstanceFirst + static_cast<int32_t>(k), *count, s.x, s.y - 4);
      }
    }
  }
}

}  // namespace

void RegisterChestAndSwitchOverlays() {
  SetMapOverlaySource(kOverlaysOfChestsAndSwitches, AddChestAndSwitchOverlays);
}

// Kind 0 looks among the chests and 1 among the switches. The result is the index of the first
// match plus 1, so that 0 can mean none; any other kind gives 0.
int32_t FindMapObjectAt(int32_t kind, int32_t x, int32_t y) {
  // One row taller than the area MarkObjectArea sets: an object at (10, 20) is found from columns
  // 8 to 11 and rows 16 to 20.
  auto inside = [&](int32_t ox, int32_t oy) {
    return ox - 2 <= x && x <= ox + 1 && oy - 4 <= y && y <= oy;
  };
  if (kind == 0) {
    for (size_t n = 0; n < TreasureChest.size(); ++n)
      if (TreasureChest[n].state != 0 && inside(TreasureChest[n].x, TreasureChest[n].y))
        return static_cast<int32_t>(n) + 1;
  } else if (kind == 1) {
    for (size_t n = 0; n < FloorSwitch.size(); ++n)
      if (FloorSwitch[n].state != 0 && inside(FloorSwitch[n].x, FloorSwitch[n].y))
        return static_cast<int32_t>(n) + 1;
  }
  return 0;
}


void UpdateMapObjectSprites() {
  // Sprites hold screen positions, so they have to be placed anew whenever the view scrolls.
  const int32_t ox = MapView.origin_x, oy = MapView.origin_y;
  for (size_t n = 0; n < TreasureChest.size(); ++n) {
    const TreasureChestRecord& c = TreasureChest[n];
    if (c.state != 1 && c.state != 2) continue;
    int32_t x = (c.x - ox) * 16 + c.px - MapView.sub_x + 32;
    int32_t y = (c.y - oy) * 16 + c.py - MapView.sub_y;
    SPR_SetSpriteAnimePos2(kChestInstanceFirst + static_cast<int32_t>(n), x, y, 0,
                           c.state == 1 ? 0 : 1);
  }
  for (size_t n = 0; n < FloorSwitch.size(); ++n) {
    const FloorSwitchRecord& s = FloorSwitch[n];
    if (s.state != 1) continue;
    int32_t x = (s.x - ox) * 16 - MapView.sub_x + 32;
    int32_t y = (s.y - oy) * 16 - MapView.sub_y - 48;
    SPR_SetSpriteAnimePos(kSwitchInstanceFirst + static_cast<int32_t>(n), x, y, 0);
  }
}
