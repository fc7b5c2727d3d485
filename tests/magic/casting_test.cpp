// The cast from start to finish: who may cast, when the MP is paid, cancelling, and whole casts
// of spells 0-4 and 37 by a member and by a monster, tick by tick to the finished phase, with
// their hits, kills and rewards.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_draw.h"
#include "dungeon/field_battle.h"
#include "dungeon/party_commands.h"
#include "menus/menu_windows.h"
#include "modes/dungeon_mode.h"
#include "party/conditions.h"
#include "party/gold.h"
#include "tests/magic/magic_fixture.h"

namespace magic_testing {
namespace {

class CastingTest : public MagicTest {
 protected:
  void SetUp() override {
    MagicTest::SetUp();
    for (auto& row : ExpTable) row.fill(4000000000u);  // nobody levels up unless a test says so
    SetMoney(100);
  }
  // Hit slots per unit after a cast.
  static std::map<int32_t, int32_t> HitsByUnit() {
    std::map<int32_t, int32_t> hits;
    for (const MagicHitRecord& h : MagicHit)
      if (h.active) ++hits[h.unit];
    return hits;
  }
  // The target choice of a party cast: step 0, then a decide on the point (place and monster
  // choices) or button 1 (member and party choices).
  static void Decide(int32_t phase, int32_t x = 384, int32_t y = 240) {
    Tick();  // step 0 of the choice
    if (phase == kMagicChoosePlace || phase == kMagicChooseMonster) {
      ClickAt(x, y);
    } else {
      PadPressed.button[0] = 1;
      Tick();
      PadPressed.button[0] = 0;
    }
  }
};

// ---- Who may cast and when the MP is paid ----

TEST_F(CastingTest, MpIsPaidAtTheStartForTypes1248AndOnDecidingForTheOthers) {
  struct Case {
    int32_t spell, type, first_phase;
    bool paid_at_start;
  };
  // Spells 5-9 are support spells of types 1, 5, 6, 8 and the attack of type 7; 0, 1, 2 the
  // types 2, 3 and 4. A spell's cost is its number + 2.
  const Case cases[] = {
      {5, 1, kMagicEffect, true},        {0, 2, kMagicEffect, true},
      {1, 3, kMagicChoosePlace, false},  {2, 4, kMagicEffect, true},
      {6, 5, kMagicChooseMember, false}, {7, 6, kMagicConfirmParty, false},
      {8, 7, kMagicChooseMonster, false}, {9, 8, kMagicEffect, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spell);
    ASSERT_EQ(GetMagicTargetType(c.spell), c.type);
    PartyMemberRecord& caster = PlaceMember(0, 0, kCasterX, kCasterY);
    const int32_t monster = PutMonster(44, 41, 500);  // under the decide point (384, 240)
    const int32_t cost = c.spell + 2;
    ASSERT_EQ(StartMagicCast(0, 0, c.spell), 1);
    EXPECT_EQ(GetMagicPhase(), c.first_phase);
    EXPECT_EQ(caster.stats.mp, c.paid_at_start ? 200 - cost : 200);
    if (!c.paid_at_start) {
      Decide(c.first_phase);
      EXPECT_EQ(caster.stats.mp, 200 - cost);
    }
    EXPECT_TRUE(RunUntilPhase(kMagicFinished));
    EXPECT_EQ(FinishMagicCast(), 1);
    EXPECT_EQ(caster.stats.mp, 200 - cost);  // paid once
    RemoveMonster(monster);
  }
}

TEST_F(CastingTest, ACancelledChoicePaysNothingAndFinishesWithTwo) {
  for (int32_t spell : {1, 6, 7, 8}) {
    SCOPED_TRACE(spell);
    PartyMemberRecord& caster = PlaceMember(0, 0, kCasterX, kCasterY);
    ASSERT_EQ(StartMagicCast(0, 0, spell), 1);
    EXPECT_EQ(FinishMagicCast(), 0);  // nothing to collect while the choice is open
    Tick();
    MouseState.right.pressed = 1;
    Tick();
    MouseState.right.pressed = 0;
    EXPECT_EQ(GetMagicPhase(), kMagicCancelled);
    EXPECT_EQ(GetMagicPrompt(), kMagicPromptNone);
    EXPECT_EQ(FinishMagicCast(), 2);
    EXPECT_EQ(GetMagicPhase(), kMagicIdle);
    EXPECT_EQ(IsMagicCastActive(), 0);
    EXPECT_EQ(caster.stats.mp, 200);
  }
}

TEST_F(CastingTest, CastsAreRefusedAsTheRulesSay) {
  PartyMemberRecord& caster = PlaceMember(0, 0, kCasterX, kCasterY);
  const int32_t monster = PutMonster(60, 41, 50);
  // Target types outside 1-8 name no first phase: refused rather than stuck in phase 1.
  EXPECT_EQ(StartMagicCast(0, 0, 10), 0);
  EXPECT_EQ(StartMagicCast(0, 0, 11), 0);
  // No one in roster slot 1; not enough MP; silenced.
  EXPECT_EQ(StartMagicCast(0, 1, 0), 0);
  caster.stats.mp = 1;
  EXPECT_EQ(StartMagicCast(0, 0, 0), 0);
  caster.stats.mp = 200;
  SetUnitCondition(kSideMember, 0, kCondSilence, 1, 0);
  EXPECT_EQ(CanCastMagic(0, 0, 0), 0);
  EXPECT_EQ(StartMagicCast(0, 0, 0), 0);
  SetUnitCondition(kSideMember, 0, kCondSilence, 0, 0);
  // The ward is refused in a battle on a field map.
  SetFieldBattle(1);
  EXPECT_EQ(StartMagicCast(0, 0, 37), 0);
  SetFieldBattle(0);
  // One cast at a time; a monster cast needs an active unit.
  ASSERT_EQ(StartMagicCast(0, 0, 0), 1);
  EXPECT_EQ(StartMagicCast(1, monster, 0), 0);
  EXPECT_TRUE(RunUntilPhase(kMagicFinished));
  FinishMagicCast();
  EXPECT_EQ(StartMagicCast(1, 31, 0), 0);
  EXPECT_EQ(StartMagicCastAt(1, 31, 40, 41, 1), 0);
  EXPECT_EQ(IsMagicCastActive(), 0);
}

TEST_F(CastingTest, WithEveryNumberSlotTakenAHitStillLands) {
  PlaceMember(0, 0, kCasterX, kCasterY);
  const int32_t m = PutMonster(48, 41, 100);
  ASSERT_EQ(StartMagicCast(0, 0, 0), 1);
  for (MagicHitRecord& h : MagicHit) {
    h.active = 1;
    h.unit = 31;
  }
  ApplyMagicHit(m);
  EXPECT_LT(Hp(m), 100);  // the damage is dealt ...
  for (const MagicHitRecord& h : MagicHit) EXPECT_EQ(h.unit, 31);  // ... only its number is not
}

TEST_F(CastingTest, TheQuickCastStartsTheEquippedSpell) {
  PartyMemberRecord& caster = PlaceMember(0, 0, kCasterX, kCasterY);
  caster.equipment[kEquipSpell] = 0;
  EXPECT_EQ(CastEquippedItemMagic(0), 0);
  EXPECT_EQ(CastEquippedItemMagic(3), 0);
  caster.equipment[kEquipSpell] = 3;  // spell 2 + 1
  EXPECT_EQ(CastEquippedItemMagic(0), 1);
  EXPECT_EQ(MagicCast.spell, 2);
  EXPECT_EQ(caster.stats.mp, 200 - 4);
}

TEST_F(CastingTest, TheQuickCastCommandCastsAndThePartysActionWaitsForTheEnd) {
  // The in-play command path: button 3 in the command phase casts the member's equipped spell;
  // the party's action phase then waits for the cast and gives the turn on once it is over.
  PartyMemberRecord& caster = PlaceMember(0, 0, kCasterX, kCasterY, 6);
  caster.equipment[kEquipSpell] = 1;  // spell 0, the bolt
  const int32_t monster = PutMonster(48, 41, 1, 0, 25);
  const int32_t money = GetMoney();
  PartyCommand = PartyCommandRecord{};
  ResetPartyWalk();
  SetDungeonPhase(kPhaseCommand);
  PadPressed.button[2] = 1;
  ReadPartyCommandKeys();
  PadPressed.button[2] = 0;
  EXPECT_EQ(GetDungeonPhase(), kPhaseBeginAction);
  EXPECT_EQ(GetMagicPhase(), kMagicEffect);
  int32_t ticks = 0;
  for (; ticks < 1000 && IsMagicCastActive(); ++ticks) {
    RunDungeonPhase();
    Tick();
  }
  EXPECT_EQ(IsMagicCastActive(), 0);  // the action phase collected the finished cast
  EXPECT_FALSE(Active(monster));
  EXPECT_EQ(GetMoney(), money + 25);
  EXPECT_EQ(caster.stats.mp, 200 - 2);
  EXPECT_EQ(caster.action, kActionIdle);
}

TEST_F(CastingTest, AQuickCastKeepsItsActionWhateverElseIsPressedInTheSameTick) {
  // Keys pressed together with button 3: the turn key held, the party overview's key and the
  // command cross's key. The cast must still be begun and collected by the member's action, with
  // no menu opened over it that would hold the action still while waiting for keys.
  struct Other {
    const char* what;
    bool turn_held;
    int32_t pressed_button;  // index into the buttons went down, -1 none
  };
  const Other others[] = {{"the turn key held", true, -1},
                          {"the party overview's key", false, 4},
                          {"the command cross's key", false, 5}};
  for (const Other& o : others) {
    SCOPED_TRACE(o.what);
    PartyMemberRecord& caster = PlaceMember(0, 0, kCasterX, kCasterY, 6);
    caster.equipment[kEquipSpell] = 1;  // spell 0, the bolt, costs 2 MP
    caster.stats.mp = 200;
    PutMonster(48, 41, 1, 0, 25);
    PartyCommand = PartyCommandRecord{};
    ResetPartyWalk();
    SetDungeonPhase(kPhaseCommand);
    PadPressed.button[2] = 1;
    PadLevel.button[3] = o.turn_held ? 1 : 0;
    if (o.pressed_button >= 0) PadPressed.button[static_cast<size_t>(o.pressed_button)] = 1;
    ReadPartyCommandKeys();
    PadPressed = PadState{};
    PadLevel = PadState{};
    EXPECT_EQ(GetDungeonPhase(), kPhaseBeginAction);
    EXPECT_EQ(IsMenuActive(), 0);
    for (int32_t ticks = 0; ticks < 1000 && IsMagicCastActive(); ++ticks) {
      RunDungeonPhase();
      Tick();
    }
    EXPECT_EQ(IsMagicCastActive(), 0);  // collected: the party is not left deaf
    EXPECT_EQ(caster.action, kActionIdle);
    EXPECT_EQ(caster.stats.mp, 200 - 2);
  }
}

// ---- Whole casts by a member ----

struct MonsterAt {
  int32_t x, y;
  bool struck;
};
struct MemberCast {
  int32_t spell;
  int16_t facing;
  std::vector<MonsterAt> monsters;
};

TEST_F(CastingTest, AMemberCastOfEachSpellStrikesItsAreaKillsAndPays) {
  // The caster stands at (40, 41), its point the screen centre; place spells choose the block
  // one to the right, whose 5 x 5 area spans cells 36-55 across and 33-52 down.
  const MemberCast casts[] = {
      // The bolts strike the first monster in the facing direction and stop there.
      {0, 6, {{48, 41, true}, {52, 41, false}}},
      {3, 0, {{40, 49, true}, {40, 53, false}}},
      // The rings strike the whole area, corners included, and nothing beside it.
      {1, 6, {{48, 41, true}, {52, 49, true}, {36, 33, true}, {56, 41, false}}},
      // The meteor sweeps the 11 x 9 blocks around the caster: 20 cells either side, 16 up and
      // down.
      {2, 6, {{60, 57, true}, {20, 25, true}, {64, 41, false}, {40, 61, false}}},
      // The shards strike each unit of the area once.
      {4, 6, {{36, 33, true}, {48, 45, true}, {44, 41, true}, {56, 41, false}}},
  };
  for (const MemberCast& c : casts) {
    SCOPED_TRACE(c.spell);
    PlaceMember(0, 0, kCasterX, kCasterY, c.facing);
    std::vector<int32_t> units;
    uint32_t gold = 0;
    for (size_t i = 0; i < c.monsters.size(); ++i) {
      const auto g = static_cast<uint32_t>(10 * (i + 1));
      units.push_back(PutMonster(c.monsters[i].x, c.monsters[i].y, 1, 0, g));
      if (c.monsters[i].struck) gold += g;
    }
    const int32_t money = GetMoney();
    ASSERT_EQ(StartMagicCast(0, 0, c.spell), 1);
    if (GetMagicPhase() == kMagicChoosePlace) Decide(kMagicChoosePlace);
    ASSERT_TRUE(RunUntilPhase(kMagicRewards));
    const std::map<int32_t, int32_t> hits = HitsByUnit();
    for (size_t i = 0; i < units.size(); ++i) {
      const auto it = hits.find(units[i]);
      EXPECT_EQ(it == hits.end() ? 0 : it->second, c.monsters[i].struck ? 1 : 0) << i;
      EXPECT_EQ(Active(units[i]), !c.monsters[i].struck) << i;
    }
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    EXPECT_EQ(GetMoney(), money + static_cast<int32_t>(gold));
    EXPECT_EQ(FinishMagicCast(), 1);
    EXPECT_EQ(GetMagicPhase(), kMagicIdle);
    for (int32_t m : units) RemoveMonster(m);
  }
}

TEST_F(CastingTest, ABoltAlongAnEmptyCorridorVanishesOnFrame25AndEndsEightLater) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  ASSERT_EQ(StartMagicCast(0, 0, 0), 1);
  int32_t vanished_step = -1, vanished_frame = -1, end_frame = -1;
  for (int32_t t = 0; t < 200 && GetMagicPhase() == kMagicEffect; ++t) {
    const int32_t step = MagicCast.step, frame = static_cast<int32_t>(MagicCast.frame);
    const bool had = EffectSprite[1].active != 0;
    Tick();
    if (had && !EffectSprite[1].active && vanished_step < 0) {
      vanished_step = step;
      vanished_frame = frame;
    }
    if (MagicCast.phase_requested && end_frame < 0) end_frame = frame;
  }
  EXPECT_EQ(vanished_step, 2);
  EXPECT_EQ(vanished_frame, 25);
  EXPECT_EQ(end_frame, 8);  // the common end on frame 8 of step 3
}

TEST_F(CastingTest, ABoltThatMeetsAWallStrikesNobody) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  for (int32_t y = 40; y < 44; ++y)
    for (int32_t x = 44; x < 48; ++x) Wall(x, y);
  const int32_t behind = PutMonster(52, 41, 1);
  ASSERT_EQ(StartMagicCast(0, 0, 0), 1);
  ASSERT_TRUE(RunUntilPhase(kMagicFinished));
  EXPECT_TRUE(HitsByUnit().empty());
  EXPECT_TRUE(Active(behind));
}

TEST_F(CastingTest, TheWardSwitchesTheDamageFloorsOffAndThenStartsAtOnce) {
  PartyMemberRecord& caster = PlaceMember(0, 0, kCasterX, kCasterY);
  CurrentTileMap.flags[static_cast<size_t>(kCasterY * kMapCells + kCasterX)] = kDamageFloorA;
  ASSERT_EQ(CheckDamageFloors(), 1);
  caster.stats.hp = 500;
  ASSERT_EQ(StartMagicCast(0, 0, 37), 1);
  ASSERT_EQ(GetMagicPhase(), kMagicConfirmParty);  // type 6 the first time
  Decide(kMagicConfirmParty);
  ASSERT_TRUE(RunUntilPhase(kMagicFinished));
  EXPECT_TRUE(HitsByUnit().empty());
  EXPECT_EQ(CheckDamageFloors(), 0);
  EXPECT_EQ(caster.stats.hp, 500);
  EXPECT_EQ(FinishMagicCast(), 1);
  EXPECT_EQ(GetMagicTargetType(37), 8);
  ASSERT_EQ(StartMagicCast(0, 0, 37), 1);
  EXPECT_EQ(GetMagicPhase(), kMagicEffect);
}

TEST_F(CastingTest, TwoLevelsAreGrantedSeventeenTicksApart) {
  PartyMemberRecord& caster = PlaceMember(0, 0, kCasterX, kCasterY, 6);
  caster.stats.exp = 0;
  ExpTable[0][5] = 10;  // level 5 -> 6 past 10, 6 -> 7 past 20
  ExpTable[0][6] = 20;
  PutMonster(48, 41, 1, 25, 0);
  ASSERT_EQ(StartMagicCast(0, 0, 0), 1);
  ASSERT_TRUE(RunUntilPhase(kMagicRewards));
  std::vector<int32_t> level_ticks;
  int32_t level = caster.stats.level;
  for (int32_t t = 0; t < 200 && GetMagicPhase() == kMagicRewards; ++t) {
    Tick();
    if (caster.stats.level != level) {
      level = caster.stats.level;
      level_ticks.push_back(t);
    }
  }
  EXPECT_EQ(caster.stats.exp, 25u);
  EXPECT_EQ(level, 7);
  ASSERT_EQ(level_ticks.size(), 2u);
  EXPECT_EQ(level_ticks[1] - level_ticks[0], 17);
  EXPECT_EQ(GetMagicPhase(), kMagicFinished);
}

TEST_F(CastingTest, AKillInABetFightPaysNothing) {
  PlaceMember(0, 0, kCasterX, kCasterY, 6);
  PutMonster(48, 41, 1, 0, 30);
  StartMonsterBetFight();
  const int32_t money = GetMoney();
  ASSERT_EQ(StartMagicCast(0, 0, 0), 1);
  ASSERT_TRUE(RunUntilPhase(kMagicEnded));
  // Phase 12 goes straight on to 14: no reward phase.
  for (int32_t t = 0; t < 100 && GetMagicPhase() == kMagicEnded; ++t) Tick();
  EXPECT_EQ(GetMagicPhase(), kMagicFinished);
  EXPECT_EQ(GetMoney(), money);
  ResetDungeonDraw();
}

// ---- Whole casts by a monster ----

struct MonsterCast {
  int32_t spell;
  bool at_place;
  std::vector<std::pair<int32_t, int32_t>> members;  // cells; the first three are field slots
  std::vector<bool> struck;
};

TEST_F(CastingTest, AMonsterCastOfEachSpellStrikesTheParty) {
  // The caster stands at (52, 41) facing left; members at (40, 41), (40, 45) and (72, 41).
  const MonsterCast casts[] = {
      {0, false, {{40, 41}, {40, 49}, {72, 41}}, {true, false, false}},
      {3, false, {{40, 41}, {40, 49}, {72, 41}}, {true, false, false}},
      // Around the aimed cell (40, 41): cells 32-51 across, 33-52 down.
      {1, true, {{40, 41}, {48, 49}, {60, 41}}, {true, true, false}},
      {4, true, {{40, 41}, {32, 33}, {60, 41}}, {true, true, false}},
      // Around the caster: cells 32-75 across, 25-60 down.
      {2, false, {{40, 41}, {72, 57}, {76, 41}}, {true, true, false}},
      {37, false, {{40, 41}, {40, 49}, {72, 41}}, {false, false, false}},
  };
  for (const MonsterCast& c : casts) {
    SCOPED_TRACE(c.spell);
    ClearParty();
    for (size_t s = 0; s < c.members.size(); ++s)
      PlaceMember(static_cast<int32_t>(s), static_cast<int32_t>(s), c.members[s].first,
                  c.members[s].second);
    const int32_t caster = PutMonster(52, 41, 100, 0, 0, 2);
    const int32_t mp = MonsterUnit[static_cast<size_t>(caster)].stats.mp;
    ASSERT_EQ(c.at_place ? StartMagicCastAt(1, caster, 40, 41, c.spell)
                         : StartMagicCast(1, caster, c.spell),
              1);
    EXPECT_EQ(GetMagicPhase(), kMagicEffect);  // a monster's cast chooses nothing
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    const std::map<int32_t, int32_t> hits = HitsByUnit();
    for (size_t s = 0; s < c.members.size(); ++s) {
      const auto it = hits.find(static_cast<int32_t>(s));  // member records 0-2
      EXPECT_EQ(it == hits.end() ? 0 : it->second, c.struck[s] ? 1 : 0) << s;
      const PartyMemberRecord& r = PartyMember[s];
      EXPECT_EQ(r.stats.hp < 500, c.struck[s]) << s;
      EXPECT_EQ(r.action, kActionIdle) << s;  // the hurt state is over once the cast ends
    }
    EXPECT_EQ(MonsterUnit[static_cast<size_t>(caster)].stats.mp, mp);  // monsters pay no MP
    EXPECT_EQ(FinishMagicCast(), 1);
    EXPECT_EQ(MonsterUnit[static_cast<size_t>(caster)].state, static_cast<uint32_t>(kActionIdle));
    RemoveMonster(caster);
  }
}

TEST_F(CastingTest, AMemberFelledByAMonsterCastDoesNotHoldTheCast) {
  PartyMemberRecord& r = PlaceMember(0, 0, 40, 41);
  r.stats.hp = 1;
  const int32_t caster = PutMonster(52, 41, 100, 0, 0, 2);
  ASSERT_EQ(StartMagicCast(1, caster, 0), 1);
  ASSERT_TRUE(RunUntilPhase(kMagicFinished));
  EXPECT_EQ(r.stats.hp, 0);
  EXPECT_EQ(r.action, kActionRemoved);
}

}  // namespace
}  // namespace magic_testing
