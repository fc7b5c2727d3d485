// Damage popups and effect kills. Spells and techniques do not go through the attack action:
// their hits apply damage, healing or an instant kill at once, show a floating number and a
// spark, and a unit they kill fades out through its effect-kill record, which then shows (and,
// in the dungeon's driver, pays) its rewards. The effect scripts wait on the flags here until
// all of it has finished.
#pragma once

#include <array>
#include <cstdint>

namespace platform {
struct Surface;
}

constexpr int32_t kDamagePopupCount = 32;
// How a popup moves, by its number kind: 0-4 bounce, 5 stand still, 6-8 rise.
constexpr uint32_t kPopupStill = 5;
constexpr uint32_t kPopupRiseFirst = 6;
constexpr uint32_t kPopupLast = 8;

struct DamagePopupRecord {
  uint32_t used = 0;
  uint32_t kind = 0;          // the number kind it is drawn with
  uint32_t x = 0, y = 0;      // anchor on the screen
  int32_t value = 0;          // -1 shows the miss icon
  int32_t draw_x = 0, draw_y = 0;
  uint32_t bounce_right = 0;
  uint32_t amplitude = 8;
  uint32_t step = 0;
  uint32_t delay = 0;         // ticks before it starts to move
};
extern std::array<DamagePopupRecord, kDamagePopupCount> DamagePopup;

// Records 0-31 belong to monster units, 32 + id to party member id.
constexpr int32_t kEffectKillCount = 40;
constexpr int32_t kEffectKillMemberFirst = 32;
enum EffectKillKind : int32_t { kKillMemberFade = 0, kKillMonster = 1 };
enum EffectKillStep : int32_t {
  kKillFading = 0,
  kKillShowingExp = 1,
  kKillShowingGold = 2,
  kKillFinished = 3,
};

struct EffectKillRecordData {
  uint32_t active = 0;
  int32_t kind = -1;
  int32_t step = -1;
  uint32_t timer = 0;
  int32_t unit = -1;
  uint32_t spare = 0;
  uint32_t x = 0, y = 0;       // where the rewards are shown
  uint32_t reward_exp = 0, gold = 0;
};
extern std::array<EffectKillRecordData, kEffectKillCount> EffectKillRecord;

struct EffectFlagsRecord {
  uint32_t popups_active = 0;          // any popup moves
  uint32_t popup_toggle = 0;           // bit 0: the next popup's drift
  uint32_t kills_pending = 0;          // from the first effect kill until no record runs
  uint32_t kills_enabled = 0;          // 0 holds the records
  uint32_t spark_count = 0;            // 0-15
  uint32_t effect_popups_enabled = 1;  // a killed monster starts its record only while set
};
extern EffectFlagsRecord EffectFlags;

void ClearDamagePopups();
// The index of the popup taken, -1 when all 32 are in use.
int32_t AddDamagePopup(int32_t x, int32_t y, int32_t kind, int32_t value);
void UpdateDamagePopups();
void DrawDamagePopups(platform::Surface* surface);
int32_t EffectPopupsActive();
void SetDamagePopupsActive(int32_t value);

// An effect script's start: no popups, no monster records (member fades go on), kills held.
void ResetEffectPopups();
void SetEffectPopupsEnabled(int32_t flag);
void SetEffectKillEnabled(int32_t flag);
int32_t EffectKillsPending();
// 1 when no kill is pending and no popup moves.
int32_t EffectKillsIdle();

// One effect hit: kind 0 damage, 1 heal, 4 instant kill (value 1 kills, any other misses);
// other kinds only show their popup. x or y -1 anchors the popup at the unit; spark -1 shows
// no spark.
void ApplyEffectToMonster(int32_t monster, int32_t x, int32_t y, int32_t kind, int32_t spark,
                          int32_t value);
void ApplyEffectToMember(int32_t roster_slot, int32_t x, int32_t y, int32_t kind, int32_t spark,
                         int32_t value);

// The dungeon's driver of the monster records: fades, shows and pays the rewards.
void UpdateEffectKills();
// The effect scripts' driver of all 40 records: fades and shows, pays nothing.
void UpdateEffectKillRecords();
