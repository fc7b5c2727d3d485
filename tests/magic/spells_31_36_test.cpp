// Spells 31-36 cast whole, tick by tick: the drain moves MP from the struck unit to the caster
// with a number for each, the lowering bolts lower the struck unit's attack or defence or show
// the miss mark, the raises raise the cast target's for 10 turns, and the escape flashes the
// party and leaves the dungeon to the place its "Dungeon.dat" row names.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "dungeon/dungeon_state.h"
#include "dungeon/field_battle.h"
#include "dungeon/floor_builder.h"
#include "magic/spells_31_36.h"
#include "modes/dungeon_mode.h"
#include "party/conditions.h"
#include "tests/magic/late_spells_fixture.h"
#include "tools/lib/dungeon_writer.h"
#include "world/transfers.h"

namespace magic_testing {
namespace {

using Spells31To36Test = LateSpellTest;

// Modifier fields: value 0 raised or 1 lowered, times 16, plus the turns left.
constexpr uint32_t kRaisedTenTurns = 10, kLoweredTenTurns = 16 + 10;

struct RaiseCase {
  int32_t spell;
  int32_t condition;
  std::array<int32_t, 3> open;   // step 0 frame 7: 100 + 6d
  std::array<int32_t, 3> close;  // step 4 frame 6: start + 6d
};
const RaiseCase kRaises[] = {
    {32, kCondAttackMod, {112, 76, 76}, {104, 92, 92}},
    {34, kCondDefenceMod, {76, 112, 76}, {92, 104, 92}},
};

TEST_F(Spells31To36Test, AMemberRaiseSetsTheChosenMembersModifierForTenTurnsOnStepThree) {
  for (const RaiseCase& c : kRaises) {
    SCOPED_TRACE(c.spell);
    ClearParty();
    PlaceMember(0, 0, kCasterX, kCasterY);
    PlaceMember(1, 4, kCasterX + 4, kCasterY);
    // Already raised with 3 turns left, or lowered: raised again for 10 turns.
    SetUnitCondition(kSideMember, 4, c.condition, 0, 3);
    ASSERT_EQ(StartMagicCast(0, 0, c.spell), 1);
    ASSERT_EQ(GetMagicPhase(), kMagicChooseMember);
    ChooseFieldSlot(1);
    std::vector<int32_t> steps;
    int32_t set_in_step = -1;
    for (int32_t t = 0; t < 400 && GetMagicPhase() == kMagicEffect; ++t) {
      const uint32_t before = Condition(kSideMember, 4, c.condition);
      const Ran ran = TickAndSee();
      if (GetMagicPhase() != kMagicEffect) break;  // the end's phase commit ran no script
      if (steps.empty() || steps.back() != ran.step) steps.push_back(ran.step);
      if (Condition(kSideMember, 4, c.condition) != before) set_in_step = ran.step;
      if (ran.step == 0 && ran.frame == 24) {
        EXPECT_EQ(Tint(), c.open);
        EXPECT_TRUE(EffectSprite[0].active);  // the flash at the caster
        EXPECT_EQ(IsSoundChannelPlaying(7), 1);
      }
      if (ran.step == 1 && ran.frame == 30) {
        // The flash on field slot 1's member, 64 px right of the caster.
        EXPECT_TRUE(EffectSprite[1].active);
        EXPECT_EQ(EffectSprite[1].x >> 8, 384);
        EXPECT_EQ(EffectSprite[1].y >> 8, 240);
        EXPECT_EQ(IsSoundChannelPlaying(6), 1);
      }
      if (ran.step == 4 && ran.frame == 6) {
        EXPECT_EQ(Tint(), c.close);
      }
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(set_in_step, 3);
    EXPECT_EQ(Condition(kSideMember, 4, c.condition), kRaisedTenTurns);
    EXPECT_EQ(Condition(kSideMember, 0, c.condition), 0u);
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    ExpectNothingLeft();
    EXPECT_EQ(FinishMagicCast(), 1);
  }
}

TEST_F(Spells31To36Test, AMonsterRaiseRaisesTheMonsterItsListNames) {
  for (const RaiseCase& c : kRaises) {
    SCOPED_TRACE(c.spell);
    ClearParty();
    PlaceMember(0, 0, kCasterX, kCasterY);
    PlaceMember(1, 1, kCasterX - 8, kCasterY);
    const int32_t caster = PutMonster(52, 41, 100);
    const int32_t ally = PutMonster(48, 37, 100);  // first in the list gathered round (48, 37)
    ASSERT_EQ(StartMagicCastAt(1, caster, 48, 37, c.spell), 1);
    ASSERT_EQ(MagicCast.targets[0], ally);
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    EXPECT_EQ(Condition(kSideMonster, ally, c.condition), kRaisedTenTurns);
    EXPECT_EQ(Condition(kSideMonster, caster, c.condition), 0u);
    EXPECT_EQ(Condition(kSideMember, 1, c.condition), 0u);
    ExpectNothingLeft();
    EXPECT_EQ(FinishMagicCast(), 1);
    RemoveMonster(caster);
    RemoveMonster(ally);
  }
}

TEST_F(Spells31To36Test, TheModifiersRaiseLowerOrLeaveAlone) {
  PlaceMember(0, 2, kCasterX, kCasterY);
  const int32_t m = PutMonster(48, 41, 100);
  ApplyAttackModifier(1, 1, m);
  EXPECT_EQ(Condition(kSideMonster, m, kCondAttackMod), kLoweredTenTurns);
  ApplyDefenceModifier(0, 0, 2);
  EXPECT_EQ(Condition(kSideMember, 2, kCondDefenceMod), kRaisedTenTurns);
  ApplyDefenceModifier(2, 0, 2);  // no such mode
  ApplyAttackModifier(-1, 1, m);
  EXPECT_EQ(Condition(kSideMember, 2, kCondDefenceMod), kRaisedTenTurns);
  EXPECT_EQ(Condition(kSideMonster, m, kCondAttackMod), kLoweredTenTurns);
}

// ---- Spells 31, 33 and 35: the drain and the lowering bolts ----

using Requests = std::vector<std::array<int32_t, 3>>;

// The value of the first hit number of a kind for a unit, -1 for none.
int32_t NumberOf(int32_t kind, int32_t unit) {
  for (const MagicHitRecord& h : MagicHit)
    if (h.active && h.kind == kind && h.unit == unit) return h.value;
  return -1;
}

TEST_F(Spells31To36Test, AMembersDrainMovesAtMostTheMonstersMpToTheCaster) {
  // The bolt meets a monster at cell 48 on frame 5 of step 2 (it stands over cell 41 + f).
  for (const int32_t monster_mp : {3, 0}) {
    SCOPED_TRACE(monster_mp);
    bool all_three = false;
    for (int32_t cast = 0; cast < 30; ++cast) {
      ClearParty();
      PartyMemberRecord& caster = PlaceMember(0, 0, kCasterX, kCasterY, 6);
      caster.stats.mp = 100;
      const int32_t m = PutMonster(48, 41, 100);
      MonsterUnit[static_cast<size_t>(m)].stats.mp = static_cast<uint16_t>(monster_mp);
      ASSERT_EQ(StartMagicCast(0, 0, 31), 1);
      const int32_t paid = 100 - GetMagicCost(31);
      ASSERT_EQ(caster.stats.mp, paid);
      const CastTrace trace = TraceCast();
      EXPECT_EQ(trace.requests, (Requests{{0, 24, 1}, {1, 0, 2}, {2, 5, 4}}));
      const int32_t r = monster_mp - MonsterUnit[static_cast<size_t>(m)].stats.mp;
      EXPECT_GE(r, 0);
      EXPECT_LE(r, monster_mp);
      EXPECT_EQ(caster.stats.mp, paid + r);
      // The caster's number (kind 3, its member record) and the struck unit's (kind 2).
      EXPECT_EQ(NumberOf(3, 0), r);
      EXPECT_EQ(NumberOf(2, m), r);
      EXPECT_EQ(Hp(m), 100);
      all_three = all_three || r == 3;
      ASSERT_TRUE(RunUntilPhase(kMagicFinished));
      ExpectNothingLeft();
      EXPECT_EQ(FinishMagicCast(), 1);
      RemoveMonster(m);
    }
    // Draws of 3-8 are cut to the 3 MP there are: most casts move all three.
    EXPECT_EQ(all_three, monster_mp == 3);
  }
}

TEST_F(Spells31To36Test, AMonstersDrainTakesAtMostTheMembersMpAndTheMonsterGainsIt) {
  bool all_five = false;
  for (int32_t cast = 0; cast < 30; ++cast) {
    ClearParty();
    PartyMemberRecord& member = PlaceMember(0, 1, kCasterX, kCasterY);
    member.stats.mp = 5;
    const int32_t caster = PutMonster(52, 41, 100, 0, 0, 2);
    MonsterUnit[static_cast<size_t>(caster)].stats.mp = 10;
    MonsterUnit[static_cast<size_t>(caster)].stats.max_mp_base = 100;
    ASSERT_EQ(StartMagicCast(1, caster, 31), 1);
    const CastTrace trace = TraceCast();
    ASSERT_EQ(trace.requests.size(), 3u);
    EXPECT_EQ(trace.requests[2], (std::array<int32_t, 3>{2, 8, 4}));
    const int32_t r = 5 - member.stats.mp;
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 5);
    EXPECT_EQ(MonsterUnit[static_cast<size_t>(caster)].stats.mp, 10 + r);
    EXPECT_EQ(NumberOf(3, caster), r);  // on a monster's cast kind 3 names a monster
    EXPECT_EQ(NumberOf(2, 1), r);       // and kind 2 a member record
    all_five = all_five || r == 5;
    ASSERT_TRUE(RunUntilPhase(kMagicFinished));
    ExpectNothingLeft();
    EXPECT_EQ(FinishMagicCast(), 1);
    RemoveMonster(caster);
  }
  EXPECT_TRUE(all_five);
}

TEST_F(Spells31To36Test, ALoweringBoltLowersTheStruckMonsterForTenTurnsOrShowsTheMiss) {
  struct Case {
    int32_t spell, condition;
  };
  for (const Case c : {Case{33, kCondAttackMod}, Case{35, kCondDefenceMod}}) {
    SCOPED_TRACE(c.spell);
    int32_t lowered = 0, missed = 0;
    for (int32_t cast = 0; cast < 60 && (lowered == 0 || missed == 0); ++cast) {
      ClearParty();
      PlaceMember(0, 0, kCasterX, kCasterY, 6);
      const int32_t m = PutMonster(48, 41, 100);
      ASSERT_EQ(StartMagicCast(0, 0, c.spell), 1);
      const CastTrace trace = TraceCast();
      EXPECT_EQ(trace.requests, (Requests{{0, 24, 1}, {1, 0, 2}, {2, 5, 4}}));
      EXPECT_EQ(trace.end.step, 4);
      EXPECT_GT(trace.end.frame, 8);  // the strike sound is waited for
      const uint32_t v = Condition(kSideMonster, m, c.condition);
      int32_t x = 0, y = 0;
      GetMonsterScreenPos(m, &x, &y);
      const bool miss = MissShownAt(x, y);
      EXPECT_TRUE(miss ? v == 0 : v == kLoweredTenTurns) << v;
      (miss ? missed : lowered) += 1;
      ASSERT_TRUE(RunUntilPhase(kMagicFinished));
      ExpectNothingLeft();
      EXPECT_EQ(FinishMagicCast(), 1);
      RemoveMonster(m);
    }
    EXPECT_GT(lowered, 0);
    EXPECT_GT(missed, 0);
  }
}

// ---- The escape ----

class EscapeTest : public LateSpellTest {
 protected:
  void SetUp() override {
    LateSpellTest::SetUp();
    std::vector<DungeonEntry> rows(3);
    rows[2].exit_map = 17;
    rows[2].exit_x = 30;
    rows[2].exit_y = 44;
    rows[2].exit_direction = 4;
    rows[1].exit_map = 5;  // another dungeon's exit, which must not be taken
    const std::vector<uint8_t> table = BuildDungeonFile(rows);
    std::ofstream(data_ / "DAT" / "Dungeon.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
    ASSERT_EQ(LoadDungeonTable(), 1);
    SetDungeonFloor(2, 3);
    SetDungeonSubMode(kSubModePlay);
  }
};

TEST_F(EscapeTest, TheEscapeFlashesThePartyThenFadesOutAndLeavesForTheDungeonsExit) {
  PlaceMember(0, 0, kCasterX, kCasterY);
  PlaceMember(1, 1, kCasterX + 4, kCasterY);
  PlaceMember(2, 2, kCasterX - 4, kCasterY + 4);
  const int32_t type = GetMagicTargetType(36);
  ASSERT_EQ(StartMagicCast(0, 0, 36), 1);
  ChooseTarget();
  ASSERT_EQ(GetMagicPhase(), kMagicEffect);
  EXPECT_EQ(PartyMember[0].stats.mp, 200 - GetMagicCost(36));
  bool three_flashes = false, handed_over_on_frame_8 = false;
  for (int32_t t = 0; t < 400 && IsMagicCastActive(); ++t) {
    const int32_t step = MagicCast.step, frame = static_cast<int32_t>(MagicCast.frame);
    const Ran ran = TickAndSee();
    if (ran.step == 1 && ran.frame == 4) {
      // One flash per field member at its point, 8 px high.
      three_flashes = true;
      const int32_t points[3][2] = {{320, 240}, {384, 240}, {256, 304}};
      for (int32_t k = 0; k < 3; ++k) {
        const EffectSpriteRecord& e = EffectSprite[static_cast<size_t>(k + 1)];
        three_flashes = three_flashes && e.active && (e.x >> 8) == points[k][0] &&
                        (e.y >> 8) == points[k][1] && e.z == 8;
      }
      EXPECT_EQ(GetMagicTargetType(36), 8);
    }
    // The hand-over ends the cast within the tick: the step and frame that ran are those the
    // tick began with (step 3 committed the tick before).
    if (!IsMagicCastActive()) handed_over_on_frame_8 = step == 3 && frame == 8;
  }
  EXPECT_TRUE(three_flashes);
  EXPECT_TRUE(handed_over_on_frame_8);
  EXPECT_EQ(IsMagicCastActive(), 0);
  EXPECT_EQ(GetMagicPhase(), kMagicIdle);
  EXPECT_EQ(GetDungeonPhase(), kPhaseEscape);  // not the command phase the abort sets
  EXPECT_EQ(Tint(), (std::array<int32_t, 3>{100, 100, 100}));
  ExpectNothingLeft();
  // The escape phase fades out through 100, 92, ... 4 over 13 ticks and leaves in the 13th.
  int32_t ticks = 0;
  for (; ticks < 40 && GetGameState() == kStateDungeon; ++ticks) RunDungeonPhase();
  EXPECT_EQ(ticks, 13);
  EXPECT_EQ(GetGameState(), kStateFieldMapChange);
  EXPECT_EQ(TransferRequest.kind, kTransferFieldMap);
  EXPECT_EQ(TransferRequest.map, 17);
  EXPECT_EQ(TransferRequest.x, 30);
  EXPECT_EQ(TransferRequest.y, 44);
  EXPECT_EQ(TransferRequest.direction, 4);
  EXPECT_EQ(TransferRequest.origin_map, 2);
  EXPECT_EQ(TransferRequest.origin_param, 3);
  EXPECT_EQ(GetDungeonNo(), 0);
  EXPECT_EQ(GetDungeonFloor(), 0);
  // From its first cast on the escape needs no choice.
  EXPECT_NE(type, 8);
  EXPECT_EQ(GetMagicTargetType(36), 8);
}

TEST_F(EscapeTest, TheEscapeIsRefusedToThePartyInAFieldBattle) {
  PlaceMember(0, 0, kCasterX, kCasterY);
  SetFieldBattle(1);
  EXPECT_EQ(StartMagicCast(0, 0, 36), 0);
  SetFieldBattle(0);
  EXPECT_EQ(StartMagicCast(0, 0, 36), 1);
}

TEST_F(LateSpellFrameTest, TheEscapeFlashesEveryFieldMember) {
  PlaceMember(0, 0, kCasterX, kCasterY);
  PlaceMember(1, 1, kCasterX + 4, kCasterY);
  PlaceMember(2, 2, kCasterX - 4, kCasterY + 4);
  ASSERT_EQ(StartMagicCast(0, 0, 36), 1);
  ChooseTarget();
  RunThrough(1, 4);
  Compose();
  // One flash per member, 8 px above its point: (320, 232), (384, 232) and (256, 296). Their
  // core is the ice file's brightest colour (230, 255, 255) under the opening tint (76, 76,
  // 112) %: the blue stays full. Nothing 15 px beside a flash.
  for (const auto& [x, y] : {std::pair{320, 232}, std::pair{384, 232}, std::pair{256, 296}}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(PixelAt(x, y) & 31, 31);
    EXPECT_EQ(PixelAt(x + 15, y), 0);
  }
  EXPECT_EQ(PixelAt(352, 232), 0);  // between the caster's and the next flash
  EXPECT_TRUE(testing_support::MatchesGolden(*frame_, "magic_escape_flashes"));
}

}  // namespace
}  // namespace magic_testing
