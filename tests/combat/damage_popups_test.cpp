// Damage popups and effect kills: the popups' motion frame by frame, the effect hits on
// monsters and members with their HP results, life-bar notices and sparks, and the kill
// records that fade a unit out and show (or pay) its rewards.
#include <gtest/gtest.h>

#include "combat/damage_popups.h"
#include "dungeon/dungeon_state.h"
#include "menus/life_bar.h"
#include "party/conditions.h"
#include "party/growth.h"
#include "tests/combat/attack_fixture.h"

namespace {

using combat_testing::AttackTest;

class DamagePopupTest : public AttackTest {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
    ResetEffectPopups();
    EffectFlags.popup_toggle = 0;
    ResetLifeBarTrails();
  }
  void TearDown() override {
    SetFieldBattle(0);
    ResetEffectPopups();
    ResetLifeBarTrails();
    AttackTest::TearDown();
  }
  static const DamagePopupRecord& Popup(int32_t i) { return DamagePopup[static_cast<size_t>(i)]; }
  static int32_t Hp(int32_t m) { return MonsterUnit[static_cast<size_t>(m)].stats.hp; }
};

struct MotionCase {
  int32_t update;  // 1 = the first update after the popup was added
  int32_t x, y;
};

TEST_F(DamagePopupTest, ABouncingPopupJumpsBouncesAndIsGoneAfterStep24) {
  // Anchor (100, 200); the first popup drifts left. h = |A - s mod 2A|,
  // x = 100 - 2s - 32, y = 200 + h x h - A x A - 24.
  ASSERT_EQ(AddDamagePopup(100, 200, kNumberWhite, 12), 0);
  EXPECT_EQ(Popup(0).bounce_right, 0u);
  const MotionCase kMotion[] = {
      {1, 68, 176},    // s 0, A 8, h 8
      {2, 66, 161},    // s 1, h 7: 49 - 64
      {9, 52, 112},    // s 8, h 0: the top of the jump
      {16, 38, 161},   // s 15, h 7
      {17, 36, 144},   // s 16, A 6, h |6 - 4| = 2: 4 - 36
      {24, 22, 165},   // s 23, h |6 - 11| = 5: 25 - 36; then A falls to 4 and it is freed
  };
  int32_t update = 0;
  for (const MotionCase& c : kMotion) {
    while (update < c.update) {
      ASSERT_EQ(Popup(0).used, 1u) << update;
      UpdateDamagePopups();
      ++update;
    }
    EXPECT_EQ(Popup(0).draw_x, c.x) << c.update;
    EXPECT_EQ(Popup(0).draw_y, c.y) << c.update;
  }
  EXPECT_EQ(Popup(0).used, 0u);
  EXPECT_EQ(EffectPopupsActive(), 1);  // it was still processed on its last update
  UpdateDamagePopups();
  EXPECT_EQ(EffectPopupsActive(), 0);
  EXPECT_EQ(EffectKillsIdle(), 1);
}

TEST_F(DamagePopupTest, SuccessivePopupsDriftInTurnRisingOnesLastSeventeenUpdates) {
  ASSERT_EQ(AddDamagePopup(100, 200, kNumberWhite, 1), 0);
  ASSERT_EQ(AddDamagePopup(100, 200, kNumberWhite, 2), 1);
  ASSERT_EQ(AddDamagePopup(300, 100, kNumberExperience, 30), 2);
  EXPECT_EQ(Popup(1).bounce_right, 1u);
  UpdateDamagePopups();
  UpdateDamagePopups();
  // The second drifts right: x = 100 + 2 - 32. The rising one: y = 100 - 2s, s = 1.
  EXPECT_EQ(Popup(1).draw_x, 70);
  EXPECT_EQ(Popup(2).draw_x, 300);
  EXPECT_EQ(Popup(2).draw_y, 98);
  for (int32_t k = 3; k <= 17; ++k) {
    UpdateDamagePopups();
    ASSERT_EQ(Popup(2).draw_y, 100 - 2 * (k - 1)) << k;
  }
  EXPECT_EQ(Popup(2).used, 0u);  // s reached 17 on the seventeenth update
}

TEST_F(DamagePopupTest, AStandingPopupStaysAndKeepsTheEffectBusyUntilCleared) {
  ASSERT_EQ(AddDamagePopup(50, 60, 5, 7), 0);
  for (int32_t k = 0; k < 100; ++k) UpdateDamagePopups();
  EXPECT_EQ(Popup(0).used, 1u);
  EXPECT_EQ(Popup(0).draw_x, 50);
  EXPECT_EQ(Popup(0).draw_y, 60);
  EXPECT_EQ(EffectKillsIdle(), 0);
  ClearDamagePopups();
  EXPECT_EQ(EffectKillsIdle(), 1);
}

TEST_F(DamagePopupTest, TheThirtyThirdPopupHasNoRoom) {
  for (int32_t k = 0; k < kDamagePopupCount; ++k) ASSERT_EQ(AddDamagePopup(0, 0, 0, k), k);
  EXPECT_EQ(AddDamagePopup(0, 0, 0, 99), -1);
}

struct MonsterEffectCase {
  const char* what;
  int32_t kind, value;
  int32_t hp_before;
  int32_t hp_after;
  int32_t popup_value;
  bool kill_record;
};

TEST_F(DamagePopupTest, EffectHitsOnAMonster) {
  // The fixture's monster has a maximum of 100 here.
  const MonsterEffectCase kCases[] = {
      {"damage 7", 0, 7, 100, 93, 7, false},
      {"a heal of 50 20 below the maximum heals 20", 1, 50, 80, 100, 20, false},
      {"damage to 0 kills", 0, 30, 30, 0, 30, true},
      {"instant kill", 4, 1, 100, 0, 0, true},
      {"an instant kill of value 2 misses", 4, 2, 100, 100, kNumberMiss, false},
      {"another kind only shows its popup", 3, 55, 100, 100, 55, false},
  };
  for (const MonsterEffectCase& c : kCases) {
    SCOPED_TRACE(c.what);
    ClearMonsters();
    ResetEffectPopups();
    const int32_t m = PlaceMonster(8, 13);
    ASSERT_GE(m, 0);
    MonsterUnit[static_cast<size_t>(m)].stats.max_hp_base = 100;
    MonsterUnit[static_cast<size_t>(m)].stats.hp = static_cast<uint16_t>(c.hp_before);
    ApplyEffectToMonster(m, -1, -1, c.kind, -1, c.value);
    EXPECT_EQ(Hp(m), c.hp_after);
    // Anchored at the monster's screen point (8 x 16 + 32, 13 x 16 + 16).
    EXPECT_EQ(Popup(0).used, 1u);
    EXPECT_EQ(Popup(0).x, 160u);
    EXPECT_EQ(Popup(0).y, 224u);
    EXPECT_EQ(Popup(0).kind, static_cast<uint32_t>(c.kind));
    EXPECT_EQ(Popup(0).value, c.popup_value);
    const EffectKillRecordData& k = EffectKillRecord[static_cast<size_t>(m)];
    EXPECT_EQ(k.active, c.kill_record ? 1u : 0u);
    EXPECT_EQ(EffectKillsPending(), c.kill_record ? 1 : 0);
    if (c.kill_record) {
      EXPECT_EQ(k.kind, kKillMonster);
      EXPECT_EQ(k.step, kKillFading);
      EXPECT_EQ(k.unit, m);
      EXPECT_EQ(k.x, 160u);
      EXPECT_EQ(k.y, 224u);
    }
  }
}

TEST_F(DamagePopupTest, NoInstantKillInAFieldBattleOrOnTheGiantsFloor) {
  for (int32_t where = 0; where < 2; ++where) {
    SCOPED_TRACE(where == 0 ? "field battle" : "giant floor");
    ClearMonsters();
    ResetEffectPopups();
    const int32_t m = PlaceMonster(8, 13);
    ASSERT_GE(m, 0);
    if (where == 0) SetFieldBattle(1);
    else MonsterTypeSlot[0].type_id = kGiantMonsterType;
    ApplyEffectToMonster(m, 10, 20, 4, -1, 1);
    EXPECT_EQ(Hp(m), 10);
    EXPECT_EQ(Popup(0).value, kNumberMiss);
    EXPECT_EQ(Popup(0).x, 10u);
    EXPECT_EQ(EffectKillsPending(), 0);
    SetFieldBattle(0);
  }
}

TEST_F(DamagePopupTest, AKillWithEffectPopupsOffStartsNoRecord) {
  const int32_t m = PlaceMonster(8, 13);
  SetEffectPopupsEnabled(0);
  ApplyEffectToMonster(m, -1, -1, 0, -1, 10);
  EXPECT_EQ(Hp(m), 0);
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(m)].state, static_cast<uint32_t>(kActionDown));
  EXPECT_EQ(EffectKillRecord[static_cast<size_t>(m)].active, 0u);
  EXPECT_EQ(EffectKillsPending(), 0);
}

TEST_F(DamagePopupTest, TheSparkOfAMonsterHitDrawsItsYOffsetFirst) {
  const int32_t m = PlaceMonster(8, 13);
  MonsterUnit[static_cast<size_t>(m)].stats.hp = 100;
  GameSrand(1);
  // Seed 1 draws 41 then 18467: y offset 41 % 32 - 24 = -15, x offset 18467 % 48 - 24 = 11.
  ApplyEffectToMonster(m, -1, -1, 0, 2, 5);
  EXPECT_EQ(SprAnime[kEffectSparkInstanceFirst].Used, 1);
  EXPECT_EQ(SprAnime[kEffectSparkInstanceFirst].X, 171);
  EXPECT_EQ(SprAnime[kEffectSparkInstanceFirst].Y, 209);
  EXPECT_EQ(SprAnime[kEffectSparkInstanceFirst].Z, 32);
  EXPECT_EQ(SprAnime[kEffectSparkInstanceFirst].DataSlot, kHitAnimeSlotFirst + 2);
  EXPECT_EQ(EffectFlags.spark_count, 1u);
  // The counter wraps after sixteen sparks.
  for (int32_t k = 0; k < 15; ++k) ApplyEffectToMonster(m, -1, -1, 0, 2, 1);
  EXPECT_EQ(EffectFlags.spark_count, 0u);
}

TEST_F(DamagePopupTest, EffectHitsOnAMemberTellTheLifeBar) {
  PartyMemberRecord& r = PlaceMember(8, 9, combat_testing::kSword);
  r.action = kActionIdle;
  ApplyEffectToMember(0, -1, -1, 0, -1, 15);
  EXPECT_EQ(r.stats.hp, 35);
  EXPECT_GT(LifeBarHpTrail[0], 0);
  // Anchored at the member's screen point (8 x 16 + 32, 9 x 16 + 16).
  EXPECT_EQ(Popup(0).x, 160u);
  EXPECT_EQ(Popup(0).y, 160u);
  EXPECT_EQ(Popup(0).value, 15);
  // A heal of 40 restores the 15 lost: the popup shows 15 and the trail is gone again.
  ApplyEffectToMember(0, 5, 6, 1, 3, 40);
  EXPECT_EQ(r.stats.hp, 50);
  EXPECT_EQ(Popup(1).kind, 1u);
  EXPECT_EQ(Popup(1).value, 15);
  EXPECT_EQ(LifeBarHpTrail[0], 0);
  // Its spark stands at the anchor itself.
  EXPECT_EQ(SprAnime[kEffectSparkInstanceFirst].X, 5);
  EXPECT_EQ(SprAnime[kEffectSparkInstanceFirst].Y, 6);
  EXPECT_EQ(EffectKillsPending(), 0);
  // A roster slot without a member changes nothing.
  ApplyEffectToMember(5, -1, -1, 0, -1, 15);
  ApplyEffectToMember(-1, -1, -1, 0, -1, 15);
  EXPECT_EQ(Popup(2).used, 0u);
}

TEST_F(DamagePopupTest, AnInstantKillOnAMemberRunsItsDeathFadeUntilItLeavesTheField) {
  PartyMemberRecord& r = PlaceMember(8, 9, combat_testing::kSword);
  r.action = kActionIdle;
  ApplyEffectToMember(0, -1, -1, 4, -1, 1);
  EXPECT_EQ(r.stats.hp, 0);
  EXPECT_EQ(r.action, kActionDown);
  EXPECT_EQ(Popup(0).value, 0);
  const EffectKillRecordData& k = EffectKillRecord[kEffectKillMemberFirst];
  EXPECT_EQ(k.active, 1u);
  EXPECT_EQ(k.kind, kKillMemberFade);
  EXPECT_EQ(k.unit, 0);
  // Held until the kills are let run; the dungeon's driver leaves member records alone.
  UpdateEffectKillRecords();
  EXPECT_EQ(r.action_ticks, 0u);
  SetEffectKillEnabled(1);
  UpdateEffectKills();
  EXPECT_EQ(r.action_ticks, 0u);
  EXPECT_EQ(EffectKillsPending(), 0);  // no monster record ran
  // A reset frees only the monster records: the member's fade goes on once kills are pending.
  ResetEffectPopups();
  EXPECT_EQ(k.active, 1u);
  ApplyEffectToMonster(PlaceMonster(8, 13), -1, -1, 2, -1, 0);  // a popup only
  EffectFlags.kills_pending = 1;
  SetEffectKillEnabled(1);
  for (int32_t t = 1; t <= 31; ++t) {
    UpdateEffectKillRecords();
    ASSERT_EQ(k.active, 1u) << t;
  }
  UpdateEffectKillRecords();
  EXPECT_EQ(k.active, 0u);
  EXPECT_EQ(r.action, kActionRemoved);
  EXPECT_EQ(FieldParty[0].used, 0u);
  EXPECT_EQ(EffectKillsPending(), 1);  // this driver never clears it
}

TEST_F(DamagePopupTest, TwoMonstersKilledByOneEffectFadeAndPayTheirRewardsSeparately) {
  PlaceMember(8, 9, combat_testing::kSword);
  ASSERT_EQ(SetMoney(0), 1);
  const int32_t a = PlaceMonster(8, 13);
  const int32_t b = PlaceMonster(12, 13);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ApplyEffectToMonster(a, -1, -1, 0, -1, 10);
  ApplyEffectToMonster(b, -1, -1, 0, -1, 10);
  UpdateEffectKills();  // held: not enabled yet
  EXPECT_EQ(EffectKillRecord[static_cast<size_t>(a)].timer, 0u);
  SetEffectKillEnabled(1);
  // Ticks 1-16: brightness 128 - 8 x tick, removed and paid on the sixteenth.
  for (int32_t t = 1; t <= 15; ++t) {
    UpdateEffectKills();
    ASSERT_EQ(SprAnime[static_cast<size_t>(kMonsterInstanceFirst + a)].Red, 128 - 8 * t) << t;
    ASSERT_EQ(SprAnime[static_cast<size_t>(kMonsterInstanceFirst + a)].DrawMode, kMonsterAddMode);
  }
  EXPECT_EQ(PartyMember[0].stats.exp, 0u);
  UpdateEffectKills();
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(a)].active, 0u);
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(b)].active, 0u);
  EXPECT_EQ(PartyMember[0].stats.exp, 60u);
  EXPECT_EQ(GetMoney(), 30);
  EXPECT_EQ(PartyMember[0].class_slots[0].exp, 400u);
  // Tick 17 shows each experience rising from its anchor; 26 ticks later (43) the gold.
  ClearDamagePopups();
  UpdateEffectKills();
  EXPECT_EQ(Popup(0).kind, static_cast<uint32_t>(kNumberExperience));
  EXPECT_EQ(Popup(0).value, 30);
  EXPECT_EQ(Popup(0).x, 160u);
  EXPECT_EQ(Popup(1).x, 224u);
  for (int32_t t = 18; t <= 42; ++t) UpdateEffectKills();
  EXPECT_EQ(EffectKillRecord[static_cast<size_t>(a)].step, kKillShowingGold);
  ClearDamagePopups();
  UpdateEffectKills();  // 43
  EXPECT_EQ(Popup(0).kind, static_cast<uint32_t>(kNumberGold));
  EXPECT_EQ(Popup(0).value, 15);
  for (int32_t t = 44; t <= 68; ++t) UpdateEffectKills();
  EXPECT_EQ(EffectKillRecord[static_cast<size_t>(a)].step, kKillFinished);
  UpdateEffectKills();  // 69: the records end
  EXPECT_EQ(EffectKillRecord[static_cast<size_t>(a)].active, 0u);
  EXPECT_EQ(EffectKillsPending(), 1);
  UpdateEffectKills();  // 70: none ran
  EXPECT_EQ(EffectKillsPending(), 0);
  EXPECT_EQ(PartyMember[0].stats.exp, 60u);
  EXPECT_EQ(GetMoney(), 30);
}

TEST_F(DamagePopupTest, TheScriptsDriverShowsSeventeenTickRewardsAndPaysNothing) {
  PlaceMember(8, 9, combat_testing::kSword);
  ASSERT_EQ(SetMoney(0), 1);
  const int32_t m = PlaceMonster(8, 13);
  ApplyEffectToMonster(m, -1, -1, 4, -1, 1);
  SetEffectKillEnabled(1);
  for (int32_t t = 1; t <= 16; ++t) UpdateEffectKillRecords();
  EXPECT_EQ(MonsterUnit[static_cast<size_t>(m)].active, 0u);
  const EffectKillRecordData& k = EffectKillRecord[static_cast<size_t>(m)];
  EXPECT_EQ(k.step, kKillShowingExp);
  EXPECT_EQ(k.reward_exp, 30u);
  for (int32_t t = 17; t <= 32; ++t) UpdateEffectKillRecords();
  EXPECT_EQ(k.step, kKillShowingExp);
  UpdateEffectKillRecords();  // 33: the seventeenth tick of the experience
  EXPECT_EQ(k.step, kKillShowingGold);
  for (int32_t t = 34; t <= 50; ++t) UpdateEffectKillRecords();
  EXPECT_EQ(k.step, kKillFinished);
  UpdateEffectKillRecords();
  EXPECT_EQ(k.active, 0u);
  EXPECT_EQ(PartyMember[0].stats.exp, 0u);
  EXPECT_EQ(GetMoney(), 0);
  EXPECT_EQ(PartyMember[0].class_slots[0].exp, 0u);
}

}  // namespace
