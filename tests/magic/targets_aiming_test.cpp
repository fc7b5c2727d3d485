// The player's target choice (member, place and monster phases, the target grid and list) and
// where monsters aim their spells.
#include <gtest/gtest.h>

#include "magic/spell_aiming.h"
#include "tests/magic/magic_fixture.h"

namespace magic_testing {
namespace {

class TargetChoiceTest : public MagicTest {
 protected:
  // A tick in which the mouse follows where the game warped it.
  static void TickWithPointer() {
    Tick();
    UpdateMouse();
    MouseState.left.pressed = MouseState.right.pressed = 0;
  }
  static void Press(int32_t PadState::*direction) {
    PadPressed.*direction = 1;
    TickWithPointer();
    PadPressed.*direction = 0;
    TickWithPointer();  // the cursor follows the warped pointer
  }
};

TEST_F(TargetChoiceTest, LeftFromTheFirstMemberGoesToTheHighestUsedSlot) {
  PlaceMember(0, 0, kCasterX, kCasterY);
  PlaceMember(1, 1, kCasterX, kCasterY + 4);
  ASSERT_EQ(StartMagicCast(0, 0, 6), 1);  // type 5: one member
  EXPECT_EQ(GetMagicPrompt(), kMagicPromptMember);
  Tick();
  EXPECT_EQ(GetMagicChosenMember(), 1);
  PadPressed.left = 1;
  Tick();
  EXPECT_EQ(GetMagicChosenMember(), 2);
  Tick();
  EXPECT_EQ(GetMagicChosenMember(), 1);
  PadPressed.left = 0;
  PadPressed.right = 1;
  Tick();
  Tick();
  EXPECT_EQ(GetMagicChosenMember(), 3);  // an empty slot may be pointed at ...
  PadPressed.right = 0;
  PadPressed.button[0] = 1;
  Tick();
  EXPECT_EQ(GetMagicPhase(), kMagicChooseMember);  // ... but not confirmed
  PadPressed.button[0] = 0;
  PadPressed.right = 1;
  Tick();  // 4 wraps to 1
  PadPressed.right = 0;
  EXPECT_EQ(GetMagicChosenMember(), 1);
  PadPressed.button[0] = 1;
  Tick();
  EXPECT_EQ(GetMagicPhase(), kMagicEffect);
  ASSERT_EQ(MagicCast.target_count, 1);
  EXPECT_EQ(MagicCast.targets[0], 0);
  EXPECT_EQ(GetDungeonPhase(), kPhaseBeginAction);
}

TEST_F(TargetChoiceTest, ThePlaceCursorStopsTwoBlocksOutAndNeverOnAnObstacle) {
  PlaceMember(0, 0, kCasterX, kCasterY);
  ASSERT_EQ(StartMagicCast(0, 0, 1), 1);  // type 3: a place
  EXPECT_EQ(GetMagicPrompt(), kMagicPromptPlace);
  TickWithPointer();  // the pointer goes to the caster's block corner (288, 208)
  TickWithPointer();
  EXPECT_EQ(MagicCast.cursor_x, 320);
  EXPECT_EQ(MagicCast.cursor_y, 240);
  // Each right press moves one block (64 pixels) until the window's edge, two blocks out.
  for (int32_t expected : {384, 448, 448}) {
    Press(&PadState::right);
    EXPECT_EQ(MagicCast.cursor_x, expected);
  }
  for (int32_t expected : {304, 368, 368}) {
    Press(&PadState::down);
    EXPECT_EQ(MagicCast.cursor_y, expected);
  }
}

TEST_F(TargetChoiceTest, ThePlaceCursorKeepsOffABlockedBlock) {
  PlaceMember(0, 0, kCasterX, kCasterY);
  // The block under the point (384, 240) starts at cell (42, 38) of the view's block grid.
  Wall(42, 38);
  ASSERT_EQ(StartMagicCast(0, 0, 1), 1);
  TickWithPointer();
  TickWithPointer();
  MouseState.x = 384;
  MouseState.y = 240;
  Tick();
  EXPECT_EQ(MagicCast.cursor_x, 320);  // the mouse over the wall does not move it
  PadPressed.right = 1;
  MouseState.x = 320;
  MouseState.y = 240;
  Tick();
  PadPressed.right = 0;
  Tick();
  EXPECT_EQ(MagicCast.cursor_x, 320);  // nor does the key
}

TEST_F(TargetChoiceTest, AMonsterChoiceOverAnEmptyBlockKeepsThePhase) {
  PlaceMember(0, 0, kCasterX, kCasterY);
  const int32_t m = PutMonster(48, 41, 50);
  ASSERT_EQ(StartMagicCast(0, 0, 8), 1);  // type 7: one monster
  EXPECT_EQ(GetMagicPrompt(), kMagicPromptMonster);
  Tick();
  ClickAt(384, 304);  // nobody there
  EXPECT_EQ(GetMagicPhase(), kMagicChooseMonster);
  // Any cell of the body selects it: (47, 39) lies within x - 2 .. x + 1 and y - 3 .. y + 1.
  ClickAt((47 - MapView.origin_x) * 16 + 32, (39 - MapView.origin_y) * 16 + 16);
  EXPECT_EQ(GetMagicPhase(), kMagicEffect);
  ASSERT_EQ(MagicCast.target_count, 1);
  EXPECT_EQ(MagicCast.targets[0], m);
  int32_t sx = 0, sy = 0;
  GetMonsterScreenPos(m, &sx, &sy);
  EXPECT_EQ(MagicCast.cursor_x, sx);
  EXPECT_EQ(MagicCast.cursor_y, sy);
  EXPECT_EQ(SPR_GetSpriteAnimeSpriteId(kMagicCursorInstance, 0), -1);  // the cursor is gone
}

TEST_F(TargetChoiceTest, TheTargetGridNumbersMembersAndMonstersByMode) {
  PlaceMember(0, 0, kCasterX, kCasterY);
  PlaceMember(1, 1, kCasterX + 4, kCasterY);
  const int32_t m = PutMonster(kCasterX - 8, kCasterY - 4, 10);
  // Block (k, j) tests cell (x + 4k - 16, y + 4j - 12): the caster is block (4, 3).
  EXPECT_EQ(BuildMagicTargetGrid(0, kCasterX, kCasterY), 2);
  EXPECT_EQ(GetMagicTargetCell(4, 3), 1u);
  EXPECT_EQ(GetMagicTargetCell(5, 3), 2u);
  EXPECT_EQ(BuildMagicTargetGrid(1, kCasterX, kCasterY), 1);
  EXPECT_EQ(GetMagicTargetCell(2, 2), static_cast<uint32_t>(m + 1));
  EXPECT_EQ(BuildMagicTargetGrid(2, kCasterX, kCasterY), 3);
  EXPECT_EQ(GetMagicTargetCell(2, 2), static_cast<uint32_t>(m + 4));
  EXPECT_EQ(GetMagicTargetCell(4, 3), 1u);
  ClearMagicTargetCell(4, 3);
  EXPECT_EQ(GetMagicTargetCell(4, 3), 0u);
  EXPECT_EQ(GetMagicTargetCell(9, 0), 0u);  // outside the grid
}

TEST_F(TargetChoiceTest, TheCollectedTargetListStopsAtItsThirtyTwoEntries) {
  // On the giant's floor every marked cell answers as monster 0: 49 blocks would give 49.
  MonsterTypeSlot[0] = {kGiantMonsterType, -1};
  std::fill(CurrentTileMap.attrs.begin(), CurrentTileMap.attrs.end(), 128);
  MagicCast.side = 1;
  MagicCast.spell = 6;  // type 5: a monster's cast on its own side gathers monsters
  CollectMagicTargetsAt(64, 65);
  EXPECT_EQ(MagicCast.target_count, 32);
  for (uint16_t t : MagicCast.targets) EXPECT_EQ(t, 0);
}

// ---- Monster spell aiming ----

class SpellAimingTest : public MagicTest {};

TEST_F(SpellAimingTest, ABoltAimsAlongAFreeLineOfFourSteps) {
  struct Case {
    int32_t member_x;
    bool blocker;
    int32_t count, dir;
  };
  // The caster at (56, 41): a member four blocks left is in reach, five is not; a monster
  // between them blocks the line.
  for (const Case& c : {Case{40, false, 1, 2}, Case{36, false, 0, -1}, Case{40, true, 0, -1}}) {
    SCOPED_TRACE(c.member_x);
    ClearParty();
    PlaceMember(0, 0, c.member_x, 41);
    const int32_t caster = PutMonster(56, 41, 50);
    const int32_t blocker = c.blocker ? PutMonster(48, 41, 50) : -1;
    int32_t x = 0, y = 0, dir = 0;
    EXPECT_EQ(ChooseMonsterSpellTarget(caster, 0, &x, &y, &dir), c.count);
    EXPECT_EQ(dir, c.dir);
    EXPECT_EQ(x, -1);
    RemoveMonster(caster);
    if (blocker >= 0) RemoveMonster(blocker);
  }
}

TEST_F(SpellAimingTest, MembersInTwoDirectionsGiveTwoAndOneOfThem) {
  PlaceMember(0, 0, 48, 41);  // left of the caster
  PlaceMember(1, 1, 56, 49);  // below it
  const int32_t caster = PutMonster(56, 41, 50);
  int32_t x = 0, y = 0, dir = -1;
  EXPECT_EQ(ChooseMonsterSpellTarget(caster, 0, &x, &y, &dir), 2);
  EXPECT_TRUE(dir == 2 || dir == 0) << dir;
}

TEST_F(SpellAimingTest, APlaceAimFollowsTheMembersItFinds) {
  const int32_t caster = PutMonster(56, 41, 50);
  int32_t x = 0, y = 0, dir = 0;
  // Three blocks away: the member's block is the aim.
  PlaceMember(0, 0, 44, 41);
  EXPECT_EQ(ChooseMonsterSpellTarget(caster, 1, &x, &y, &dir), 1);
  EXPECT_EQ(x, 44);
  EXPECT_EQ(y, 41);
  // Within two blocks: the first found (row 0) decides the area, the last member in row order
  // within two blocks of it (row 2) the aim.
  ClearParty();
  PlaceMember(0, 0, 48, 41);
  PlaceMember(1, 1, 48, 49);
  EXPECT_EQ(ChooseMonsterSpellTarget(caster, 1, &x, &y, &dir), 1);
  EXPECT_EQ(x, 48);
  EXPECT_EQ(y, 49);
  EXPECT_EQ(dir, -1);
  // The allied twin looks for other monsters.
  const int32_t other = PutMonster(64, 41, 50);
  EXPECT_EQ(ChooseAlliedMonsterSpellTarget(caster, 1, &x, &y, &dir), other + 1);
  EXPECT_EQ(x, 64);
}

TEST_F(SpellAimingTest, ASupportSpellAimsAtAMonsterBelowFortyPercent) {
  const int32_t caster = PutMonster(56, 41, 100);
  const int32_t wounded = PutMonster(60, 41, 100);
  int32_t x = 0, y = 0, dir = 0;
  MonsterUnit[static_cast<size_t>(wounded)].stats.hp = 40;  // 40 % is not below 40 %
  EXPECT_EQ(ChooseMonsterSpellTarget(caster, 6, &x, &y, &dir), 0);
  MonsterUnit[static_cast<size_t>(wounded)].stats.hp = 39;
  EXPECT_EQ(ChooseMonsterSpellTarget(caster, 6, &x, &y, &dir), wounded + 1);
  EXPECT_EQ(x, 60);
  EXPECT_EQ(y, 41);
  // A wounded caster may choose itself (it comes first in row order here).
  MonsterUnit[static_cast<size_t>(caster)].stats.hp = 10;
  EXPECT_EQ(ChooseMonsterSpellTarget(caster, 6, &x, &y, &dir), caster + 1);
}

TEST_F(SpellAimingTest, AMonsterOutsideTheViewBoxCastsNoPlaceAreaOrSupportSpell) {
  PlaceMember(0, 0, 96, 41);
  const int32_t caster = PutMonster(kCasterX + 18, 41, 10);  // x = view x + 36: outside
  const int32_t wounded = PutMonster(kCasterX + 22, 41, 10);
  MonsterUnit[static_cast<size_t>(wounded)].stats.max_hp_base = 100;
  int32_t x = 0, y = 0, dir = 0;
  EXPECT_EQ(IsMonsterInViewBox(caster), 0);
  for (int32_t spell : {1, 2, 6}) EXPECT_EQ(ChooseMonsterSpellTarget(caster, spell, &x, &y, &dir), 0);
  MonsterUnit[static_cast<size_t>(caster)].x -= 4;
  EXPECT_EQ(IsMonsterInViewBox(caster), 1);
  EXPECT_EQ(ChooseMonsterSpellTarget(caster, 2, &x, &y, &dir), 1);
}

}  // namespace
}  // namespace magic_testing
