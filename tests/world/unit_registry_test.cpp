// The unit registry: registration and release, the NPC slots and event sprites behind units, and
// the unit commands that place, move, animate, show and name them.
#include <cstring>
#include <functional>

#include "core/game_state.h"
#include "party/party_sprites.h"
#include "tests/support/call_recorder.h"
#include "tests/world/unit_fixture.h"
#include "world/field_objects.h"
#include "world/map_file.h"
#include "world/npc_animation.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"

namespace {

// The field camera's corner in pixels and its height.
std::vector<int32_t> CameraPixels() {
  // The corner is kept as whole units of 8 pixels plus a remainder, while z is taken as it is.
  return {FieldCamera.camX * 8 + FieldCamera.remX, FieldCamera.camY * 8 + FieldCamera.remY,
          FieldCamera.z};
}

using unit_testing::CountOf;

// Adds nothing of its own: the inherited set-up gives each test empty sprite tables, party records
// and move orders, and the derived name keeps these tests in their own suite.
class UnitRegistryTest : public unit_testing::UnitTest {};

TEST_F(UnitRegistryTest, RegistrationIsRefusedForAUsedUnitAndFullTables) {
  // The diagnostics go to stderr, so the capture has to begin before the call that should report.
  // Unit 5 takes slot 0 with the first call.
  BeginCapture();
  RegisterNpc(5, 1, 7, "first", 2);
  RegisterNpc(5, 2, 8, "second", 3);
  std::string out = EndCapture();
  EXPECT_EQ(CountOf(out, "IDの多重登録は禁止、登録解除してください"), 1);
  EXPECT_STREQ(UnitIdTable[5].name.data(), "first");
  EXPECT_EQ(UnitIdTable[5].face, 7u);
  EXPECT_EQ(NpcSlotUsed[1], 0);  // the refused one took no slot

  // 64 NPCs fill the slots; the 65th registers nothing.
  for (int32_t unit = 6; unit < 6 + 63; ++unit) RegisterNpc(unit, 0, 0, "n", 0);
  BeginCapture();
  RegisterNpc(100, 0, 0, "late", 0);
  out = EndCapture();
  EXPECT_EQ(CountOf(out, "Npcの登録は６４人まで"), 1);
  EXPECT_EQ(IsUnitRegistered(100), 0);
  // Unit 5 holds slot 0 and the loop fills upwards from unit 6, so unit n sits in slot n - 5: unit
  // 68 is in slot 63, the last one.
  EXPECT_EQ(UnitIdTable[68].slot, 63u);

  // 32 event sprites likewise.
  for (int32_t unit = 0; unit < 5; ++unit) RegisterEventSprite(unit, 1);
  // The ids jump from 4 to 70 because units 5 to 68 are still held by the NPCs above. 5 + 27 = 32
  // event sprites fill that table, which is separate from the full NPC table.
  for (int32_t unit = 70; unit < 70 + 27; ++unit) RegisterEventSprite(unit, 1);
  BeginCapture();
  RegisterEventSprite(110, 1);
  out = EndCapture();
  EXPECT_EQ(CountOf(out, "Eventの登録は３２個まで"), 1);
  EXPECT_EQ(IsUnitRegistered(110), 0);
}

// An NPC slot s drives object 8 + s and sprite instance 107 + s, so slot 1 is seen here as object
// 9 and instance 108. Later tests use object 8 and instance 107 for slot 0 on the same footing.
TEST_F(UnitRegistryTest, AnNpcTakesTheLowestFreeSlotAndItsObjectAndSprite) {
  RegisterNpc(20, 1, 0, "a", 0);
  RegisterNpc(21, 3, 9, "b", 5);
  const UnitIdEntry& e = UnitIdTable[21];
  EXPECT_EQ(e.used, 1u);
  EXPECT_EQ(e.kind, kUnitKindNpc);
  EXPECT_EQ(e.slot, 1u);
  EXPECT_EQ(e.face, 9u);
  EXPECT_EQ(e.name_colour, 5u);
  EXPECT_EQ(NpcSlot[1].object, 9u);
  EXPECT_EQ(NpcSlot[1].active, 1u);
  EXPECT_EQ(NpcSlot[1].monster_kind, 0u);
  const PartyMemberRecord& r = PartyMember[9];
  EXPECT_EQ(r.used, 1);
  // The data slot comes from the NPC's look, the second argument of RegisterNpc, at two slots per
  // look: look 3 gives 86 + 6 = 92.
  EXPECT_EQ(r.anime_slot, 86 + 2 * 3);
  EXPECT_EQ(r.box_width, 6);
  EXPECT_EQ(r.box_depth, 4);
  EXPECT_EQ(SprAnime[108].Used, 1);
  EXPECT_EQ(SprAnime[108].DataSlot, 92);
  EXPECT_EQ(GetUnitObject(21), 9);
  // Its shadow copies the NPC's sprite.
  EXPECT_EQ(IsMonsterShadowShown(1), 1);
  EXPECT_EQ(GetMonsterShadowOwner(1), 1);
  EXPECT_EQ(SprAnime[kUnitShadowInstance + 1].Used, 1);
  EXPECT_EQ(SprAnime[kUnitShadowInstance + 1].DataSlot, 92);

  // Released, the slot is free again and the next NPC takes it.
  UnregisterUnit(20);
  // Slot 1 is still held by unit 21, so getting slot 0 shows that the search starts from the
  // bottom and not after the last slot given out.
  RegisterNpc(22, 2, 0, "c", 0);
  EXPECT_EQ(UnitIdTable[22].slot, 0u);
}

TEST_F(UnitRegistryTest, AMonsterNpcKeepsTheSpeakerNameOfItsUnit) {
  RegisterNpc(30, 1, 4, "old name", 6);
  UnregisterUnit(30);
  EXPECT_STREQ(UnitIdTable[30].name.data(), "old name");  // release keeps name and colour
  // RegisterNpcMonster takes no name, so the name and colour must already stand in the entry. The
  // earlier registration and release of unit 30 put them there.
  RegisterNpcMonster(30, 2, 17);
  const UnitIdEntry& e = UnitIdTable[30];
  EXPECT_STREQ(e.name.data(), "old name");
  EXPECT_EQ(e.name_colour, 6u);
  EXPECT_EQ(e.face, kNoFace);
  EXPECT_EQ(e.kind, kUnitKindNpc);
  // The kind is stored one higher than the argument, 2 as 3. An ordinary NPC has 0 in this field,
  // so monster kind 0 can still be told apart from it.
  EXPECT_EQ(NpcSlot[e.slot].monster_kind, 3u);
  EXPECT_EQ(NpcSlot[e.slot].monster_level, 17u);
  EXPECT_EQ(PartyMember[8 + e.slot].anime_slot, 6 + 2 * 2);
}

TEST_F(UnitRegistryTest, ReleaseClearsTheMoveOrderAndRemovesTheSprite) {
  RegisterNpc(12, 0, 0, "n", 0);
  // Action and order are set by hand to values other than 0, so that the zeros after the release
  // prove they were cleared.
  PartyMember[8].action = 4;
  UnitMove[8].kind = 5;
  UnregisterUnit(12);
  EXPECT_EQ(IsUnitRegistered(12), 0);
  EXPECT_EQ(UnitMove[8].kind, 0);
  EXPECT_EQ(PartyMember[8].action, 0);
  EXPECT_EQ(PartyMember[8].used, 0);
  EXPECT_EQ(SprAnime[107].Used, 0);
  EXPECT_EQ(NpcSlotUsed[0], 0);

  // A member who is down stays down.
  PutMember(0, 2, 0, 10, 10);
  PartyMember[2].action = 29;
  RegisterPc(125, 0, 2, "pc", 1);
  UnregisterUnit(125);
  EXPECT_EQ(PartyMember[2].action, 29);

  // A party unit whose field slot is empty cannot be resolved: the entry stays.
  RegisterPc(126, 1, 3, "pc", 1);
  // Only field slot 0 was filled above, so unit 126 with field slot 1 leads to no character. The
  // release then gives up with a report before it touches the entry.
  BeginCapture();
  UnregisterUnit(126);
  const std::string out = EndCapture();
  EXPECT_EQ(IsUnitRegistered(126), 1);
  EXPECT_EQ(CountOf(out, "ＰＣが登録されていません[126]"), 1);

  // An event sprite's instance is freed with it.
  RegisterEventSprite(40, 2);
  // Event sprite 0 plays on instance 171. Its data slot is 182 plus the second argument of
  // RegisterEventSprite: 182 + 2 = 184 here, and 185 for the 3 used further down.
  EXPECT_EQ(SprAnime[171].Used, 1);
  EXPECT_EQ(SprAnime[171].DataSlot, 184);
  UnregisterUnit(40);
  EXPECT_EQ(SprAnime[171].Used, 0);
  EXPECT_EQ(EventSprite[0].used, 0u);
  EXPECT_EQ(EventSpriteUsed[0], 0);
}

TEST_F(UnitRegistryTest, UnregisterEventSpriteLeavesOtherKindsOfUnitAlone) {
  RegisterEventSprite(50, 1);  // event sprite 0
  RegisterNpc(51, 0, 0, "n", 0);  // NPC slot 0
  // Both units hold index 0, each in its own table. Without a check of the unit's kind this call
  // would free event sprite 0, which belongs to unit 50.
  UnregisterEventSprite(51);
  EXPECT_EQ(IsUnitRegistered(51), 1);
  EXPECT_EQ(EventSprite[0].used, 1u);
  EXPECT_EQ(SprAnime[171].Used, 1);
  UnregisterEventSprite(50);
  EXPECT_EQ(IsUnitRegistered(50), 0);
  EXPECT_EQ(SprAnime[171].Used, 0);
}

TEST_F(UnitRegistryTest, CommandsOnAnUnregisteredUnitOnlyReportIt) {
  // The name is the one the command puts in its report, which need not be its own: SetUnitMove
  // reports with a suffix.
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  int32_t x = 0, y = 0, z = 0, d = 0;
  char script[] = "d2";
  const Case cases[] = {
      {"SetMapCenter", [] { SetMapCenter(40); }},
      {"SetFeel", [] { SetFeel(0, 40, 0, 0, 0, 0); }},
      {"SetUnitEx", [] { SetUnitEx(40, 1); }},
      {"ResetUnitEx", [] { ResetUnitEx(40, 1); }},
      {"GetUnitPos", [&] { GetUnitPos(40, &x, &y, &z, &d); }},
      {"SetUnitPos", [] { SetUnitPos(40, 8, 8, 0, 0); }},
      {"SetUnitDir", [] { SetUnitDir(40, 2); }},
      {"SetUnitDel", [] { SetUnitDel(40, 8, 0); }},
      {"SetUnitMove系", [&] { SetUnitMove(40, 8, 8, 0, 2, 2, script); }},
      {"SetUnitJump", [] { SetUnitJump(40, 8, 8, 0, 2, 10); }},
      {"SetUnitRandom", [] { SetUnitRandom(40, 1, 2, -1, -1, -1, -1, 2); }},
      {"WaitUnitMove", [] { EXPECT_EQ(WaitUnitMove(40), 0); }},
      {"SetName", [] { SetName(40, "nm", 3); }},
      {"WaitAnime", [] { EXPECT_EQ(WaitAnime(40), 0); }},
      {"SetAnimeNo", [] { SetAnimeNo(40, 3); }},
      {"SetAnimeDisp", [] { SetAnimeDisp(40, 1); }},
      {"SetAnimePri", [] { SetAnimePri(40, 130); }},
      {"SetAnimeShadow", [] { SetAnimeShadow(40, 1); }},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that a kind other than 0 is blamed on the command that has just
    // run.
    UnitMove.fill(UnitMoveRecord{});
    BeginCapture();
    c.call();
    const std::string out = EndCapture();
    // The count must be exactly 1: a command that reported twice, or under the name of another
    // command it calls, would fail here.
    EXPECT_EQ(CountOf(out, std::string("未登録IDを使用しました[40](") + c.name + ")"), 1)
        << c.name << ": " << out;
    for (const UnitMoveRecord& u : UnitMove) EXPECT_EQ(u.kind, 0) << c.name;
  }
  EXPECT_STREQ(script, "D2");  // upper-cased whatever the unit
  EXPECT_STREQ(UnitIdTable[40].name.data(), "nm");  // the name is copied after the report
  EXPECT_EQ(IsUnitRegistered(40), 0);

  // SetAnimeMode words its report differently and gives no command name, so it can't go in the
  // table above.
  BeginCapture();
  SetAnimeMode(40, 1);
  EXPECT_EQ(CountOf(EndCapture(), "登録されていない ＩＤを使用しました[40]"), 1);

  // The party units that are not on the map are passed over in silence.
  PutMember(0, 0, 0, 10, 10);
  RegisterPc(125, 0, 0, "leader", 1);
  BeginCapture();
  // Unit 126 has no registration here, just like unit 40, yet nothing is reported. The checks
  // after it make sure the position did not land on character 1 or on the leader instead.
  SetUnitPos(126, 80, 80, 0, 2);
  EXPECT_EQ(EndCapture().find("未登録"), std::string::npos);
  EXPECT_EQ(PartyMember[1].used, 0);
  EXPECT_EQ(PartyMember[0].x, 10);
}

TEST_F(UnitRegistryTest, PositionsRoundTripInPixelsForObjectsAndEventSprites) {
  RegisterNpc(3, 0, 0, "n", 0);
  // Pixels split into units of 8 and a rest: 83 = 10 * 8 + 3 and 45 = 5 * 8 + 5. The height is
  // stored unsplit.
  SetUnitPos(3, 83, 45, 16, 3);
  const PartyMemberRecord& r = PartyMember[8];
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.fine_x, 3);
  EXPECT_EQ(r.y, 5);
  EXPECT_EQ(r.fine_y, 5);
  EXPECT_EQ(r.z, 16);
  EXPECT_EQ(r.direction, 3);
  int32_t x = 0, y = 0, z = 0, d = 0;
  GetUnitPos(3, &x, &y, &z, &d);
  EXPECT_EQ((std::vector<int32_t>{x, y, z, d}), (std::vector<int32_t>{83, 45, 16, 3}));
  // Writing back exactly what was read must change nothing. The reference r looks at the live
  // record, so the checks see this second write.
  SetUnitPos(3, x, y, z, d);
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.fine_x, 3);
  EXPECT_EQ(r.fine_y, 5);

  RegisterEventSprite(4, 5);
  // An event sprite has no object behind it, so its position is held in its own record. The -7
  // checks that a negative pixel position survives the round trip.
  SetUnitPos(4, -7, 300, 12, 6);
  GetUnitPos(4, &x, &y, &z, &d);
  EXPECT_EQ((std::vector<int32_t>{x, y, z, d}), (std::vector<int32_t>{-7, 300, 12, 6}));
  SetAnimeNo(4, 9);
  EXPECT_EQ(EventSprite[0].anime, 9);

  // A unit that cannot be resolved reads as zeros, not as whatever the caller held.
  x = y = z = d = 77;
  GetUnitPos(90, &x, &y, &z, &d);
  EXPECT_EQ((std::vector<int32_t>{x, y, z, d}), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(UnitRegistryTest, MoveCommandsGiveTheObjectItsOrder) {
  RegisterNpc(3, 0, 0, "n", 0);
  // The command upper-cases the text in the caller's buffer, so this has to be a writable array
  // and not a pointer to a literal.
  char script[] = "d3,l2";
  SetUnitMove(3, 80, 96, 0, 4, 2, script);
  EXPECT_STREQ(script, "D3,L2");
  EXPECT_EQ(UnitMove[8].kind, 4);
  EXPECT_EQ(UnitMove[8].target_x, 80);
  EXPECT_EQ(UnitMove[8].target_y, 96);
  EXPECT_EQ(UnitMove[8].speed, 2);
  EXPECT_STREQ(UnitMove[8].script.data(), "D3,L2");

  SetUnitJump(3, 16, 24, 8, 2, 10);
  EXPECT_EQ(UnitMove[8].kind, 8);
  EXPECT_EQ(UnitMove[8].param, 2);
  EXPECT_EQ(UnitMove[8].speed, 10);

  SetUnitDir(3, 6);
  EXPECT_EQ(UnitMove[8].kind, 9);
  EXPECT_EQ(UnitMove[8].turn_target, 6);

  // The map size is in cells of two units each, so bounds of -1 open the area to 40 * 2 = 80 by 30
  // * 2 = 60 units.
  MapWidth = 40;
  MapHeight = 30;
  SetUnitRandom(3, 4, 10, -1, -1, -1, -1, 3);
  const UnitMoveRecord& u = UnitMove[8];
  EXPECT_EQ(u.kind, 1);
  EXPECT_EQ((std::vector<int32_t>{u.area_x0, u.area_y0, u.area_x1, u.area_y1}),
            (std::vector<int32_t>{0, 0, 80, 60}));
  // Speed 3 is not one a random walk accepts and becomes 8, while the 16 given next is kept.
  EXPECT_EQ(u.speed, 8);
  SetUnitRandom(3, 4, 10, 2, 3, 20, 21, 16);
  EXPECT_EQ((std::vector<int32_t>{u.area_x0, u.area_y0, u.area_x1, u.area_y1}),
            (std::vector<int32_t>{2, 3, 20, 21}));
  EXPECT_EQ(u.speed, 16);

  // An event sprite has no object to move.
  RegisterEventSprite(4, 0);
  SetUnitJump(4, 16, 24, 8, 2, 10);
  // The search starts at 9 because object 8 still carries the random walk of unit 3.
  for (size_t o = 9; o < UnitMove.size(); ++o) EXPECT_EQ(UnitMove[o].kind, 0);
}

TEST_F(UnitRegistryTest, SetUnitDelFadesObjectsAndOnlyShowsEventSprites) {
  RegisterNpc(3, 0, 0, "n", 0);
  SetMonsterShadow(0, 1);
  // Emptied just before the call, so that the count below covers SetUnitDel alone and not the
  // set-up.
  testing_support::Calls().Clear();
  SetUnitDel(3, 16, 0);
  EXPECT_EQ(UnitMove[8].kind, 10);
  EXPECT_EQ(UnitMove[8].speed, 16);
  EXPECT_EQ(IsMonsterShadowShown(0), 0);
  EXPECT_EQ(testing_support::Calls().Count("SetAnimeDisp"), 0);

  // Starts from a hidden object to test the fade in. The last argument ends up in progress, where
  // 1 means the object stays when the fade is over.
  PartyMember[8].used = 0;
  SetUnitDel(3, 8, 1);
  EXPECT_EQ(PartyMember[8].used, 1);  // shown first, then faded in
  EXPECT_EQ(UnitMove[8].kind, 10);
  EXPECT_EQ(UnitMove[8].progress, 1);

  RegisterEventSprite(4, 2);
  EventSprite[0].shown = 0;
  // The fade order of unit 3 is removed first, so that the loop at the end can demand that no
  // object at all has an order: an event sprite is shown at once, without a fade.
  UnitMove.fill(UnitMoveRecord{});
  SetUnitDel(4, 8, 0);
  EXPECT_EQ(EventSprite[0].shown, 0u);
  SetUnitDel(4, 8, 1);
  EXPECT_EQ(EventSprite[0].shown, 1u);
  for (const UnitMoveRecord& m : UnitMove) EXPECT_EQ(m.kind, 0);
}

TEST_F(UnitRegistryTest, WaitCommandsYieldWhileTheUnitMovesOrItsAnimationRuns) {
  RegisterNpc(3, 0, 0, "n", 0);
  // Variable 9 shows how far the script has come: 0 while it waits for the move, 1 while it waits
  // for the animation, 2 after both.
  Start("block 0\n WaitUnitMove 3\n SetGameVar 9, 1\n WaitAnime 3\n SetGameVar 9, 2\n OpEnd\n");
  UnitMove[8].kind = 8;
  SPR_SetSpriteAnimeFlags(107, kAnimeEndHold);
  Tick();
  Tick();
  EXPECT_EQ(GameVariables[9], 0);  // still jumping
  // The order is changed by hand instead of being walked to its end. The same tick passes the move
  // wait, sets the variable to 1 and stops at the animation wait.
  UnitMove[8].kind = 5;            // a repeating mini-script is not waited for
  Tick();
  EXPECT_EQ(GameVariables[9], 1);
  Tick();
  EXPECT_EQ(GameVariables[9], 1);  // holding the last frame, not yet there
  // The tick that finds the animation finished still ends there, so the variable changes to 2 one
  // tick later.
  SPR_SetSpriteAnimeFlags(107, kAnimeEndHold | kAnimeReachedEnd);
  Tick();
  EXPECT_EQ(GameVariables[9], 1);  // the animation wait ends its tick
  Tick();
  EXPECT_EQ(GameVariables[9], 2);

  struct Case {
    uint16_t flags;
    int32_t waits;
  };
  // Waiting needs a mode that ends, stop or hold, whose end is not yet reached. A looping
  // animation would never finish, and double speed or no flags at all are not waited for either.
  for (const Case c : {Case{kAnimeEndStop, 1}, Case{kAnimeEndHold, 1}, Case{kAnimeEndLoop, 0},
                       Case{kAnimeEndStop | kAnimeReachedEnd, 0},
                       Case{kAnimeEndStop | kAnimeDoubleSpeed, 0}, Case{0, 0}}) {
    SPR_SetSpriteAnimeFlags(107, c.flags);
    EXPECT_EQ(WaitAnime(3), c.waits) << c.flags;
  }
  // The mode is written to the sprite's flags as a plain number, so 3 reads back as 3.
  SetAnimeMode(3, 3);
  uint16_t flags = 0;
  SPR_GetSpriteAnimeFlags(107, &flags);
  EXPECT_EQ(flags, 3);
}

TEST_F(UnitRegistryTest, PriorityGoesToTheLayerOfPartyAndToTheSlotOfOthers) {
  PutMember(1, 4, 2, 10, 10);
  // PutMember fills only the party records, so the sprite instance of field slot 1 is set up by
  // hand to have a layer to change.
  SPR_SetSpriteAnime2(1, 0, 0, 0, 2, 0);
  RegisterPc(126, 1, 4, "pc", 1);
  RegisterNpc(3, 0, 0, "n", 0);
  RegisterEventSprite(4, 0);
  SetAnimePri(126, 140);
  SetAnimePri(3, 129);
  SetAnimePri(4, 100);
  EXPECT_EQ(SprAnime[1].Layer, 140);
  // For NPCs and event sprites the priority is stored relative to 128: 129 gives 1 and 100 gives
  // -28. A party member's 140 goes to the sprite layer unchanged.
  EXPECT_EQ(NpcSlot[0].priority, 1);
  EXPECT_EQ(EventSprite[0].priority, -28);
}

TEST_F(UnitRegistryTest, ShowingAndShadowsFollowTheKindOfUnit) {
  // Roster slots 3 and 6 differ from field slots 0 and 1 on purpose, so that the shadow list below
  // shows which numbering each switch uses.
  PutMember(0, 0, 3, 10, 10);
  PutMember(1, 5, 6, 12, 10);
  RegisterParty();
  for (int32_t r = 0; r < 8; ++r) SetMemberShadow(r, 1);
  testing_support::Calls().Clear();
  SetPartyVisible(0);
  EXPECT_EQ(GetPartyVisible(), 0);
  EXPECT_EQ(PartyMember[0].used, 0);
  EXPECT_EQ(PartyMember[5].used, 0);
  // Shadows off by roster slot (SetAnimeShadow: 3 and 6) and by field slot (SetAnimeDisp: 0
  // and 1); the other roster shadows stay.
  std::vector<int32_t> shadows;
  for (int32_t r = 0; r < 8; ++r) shadows.push_back(IsMemberShadowShown(r));
  EXPECT_EQ(shadows, (std::vector<int32_t>{0, 0, 1, 0, 1, 1, 0, 1}));
  SetPartyVisible(1);
  EXPECT_EQ(PartyMember[5].used, 1);

  RegisterNpc(3, 0, 0, "n", 0);
  SetMonsterShadow(0, 1);
  SetAnimeDisp(3, 0);
  EXPECT_EQ(PartyMember[8].used, 0);
  EXPECT_EQ(IsMonsterShadowShown(0), 0);

  // A shown event sprite whose instance has stopped is started again on its file.
  RegisterEventSprite(4, 3);
  SetUnitPos(4, 0, 0, 0, 5);
  // Stops the instance without telling the event sprite record. Hiding must leave it stopped, and
  // only showing starts it again.
  SPR_FreeSpriteAnime(171);
  SetAnimeDisp(4, 0);
  EXPECT_EQ(EventSprite[0].shown, 0u);
  EXPECT_EQ(SprAnime[171].Used, 0);
  SetAnimeDisp(4, 1);
  EXPECT_EQ(EventSprite[0].shown, 1u);
  EXPECT_EQ(SprAnime[171].Used, 1);
  EXPECT_EQ(SprAnime[171].DataSlot, 185);
  // For an event sprite the direction given to SetUnitPos serves as its animation number, so the
  // restart picks up the 5 from above.
  EXPECT_EQ(SprAnime[171].AnimeNo, 5);
}

TEST_F(UnitRegistryTest, ExtraAnimationSetsRestartTheInstance) {
  RegisterNpc(3, 2, 0, "n", 0);  // data slot 90
  SetUnitEx(3, 4);
  EXPECT_EQ(PartyMember[8].direction, 4);
  EXPECT_EQ(PartyMember[8].action, 6);
  // Each look owns a pair of data slots, the normal set and the extra set right after it: 90 and
  // 91 for look 2. Going back to the normal set also puts the action back to 0.
  EXPECT_EQ(SprAnime[107].DataSlot, 91);
  ResetUnitEx(3, 2);
  EXPECT_EQ(PartyMember[8].action, 0);
  EXPECT_EQ(SprAnime[107].DataSlot, 90);

  PutMember(2, 1, 1, 10, 10);
  RegisterPc(127, 2, 1, "pc", 1);
  SetUnitEx(127, 0);
  // The member is in field slot 2, so the instance is 2, and the extra set is at 2 * 2 + 1 = 5.
  EXPECT_EQ(SprAnime[2].DataSlot, 5);
  EXPECT_EQ(PartyMember[1].action, 6);
  SetUnitPose(127, 17);
  EXPECT_EQ(PartyMember[1].action, 17);
}

TEST_F(UnitRegistryTest, NamesAndTalkTurnFlags) {
  RegisterNpc(3, 0, 0, "n", 4);
  // Colour 255 means that the colour stays as it is, so the 4 from the registration remains, while
  // the 9 further down replaces it.
  SetName(3, "renamed", 255);
  EXPECT_STREQ(UnitIdTable[3].name.data(), "renamed");
  EXPECT_EQ(UnitIdTable[3].name_colour, 4u);
  SetName(3, "a name far longer than the thirty-six bytes the entry holds", 9);
  // The entry has 36 bytes with the closing NUL, so a longer name is cut to 35.
  EXPECT_EQ(std::strlen(UnitIdTable[3].name.data()), 35u);
  EXPECT_EQ(UnitIdTable[3].name_colour, 9u);

  SetNpcNoTurn(3, 1);
  EXPECT_EQ(NpcTalkBox[0].no_turn, 1u);
  UnregisterUnit(3);
  RegisterNpc(5, 0, 0, "m", 0);  // the slot's flag is cleared for its next NPC
  EXPECT_EQ(NpcTalkBox[0].no_turn, 0u);
  // A party unit's field slot is not an NPC slot.
  PutMember(0, 0, 0, 1, 1);
  RegisterPc(125, 0, 0, "pc", 1);
  // Field slot 0 has the same number as the NPC slot of unit 5, so a command that did not look at
  // the kind of unit would set that NPC's flag.
  SetNpcNoTurn(125, 1);
  EXPECT_EQ(NpcTalkBox[0].no_turn, 0u);
}

TEST_F(UnitRegistryTest, CameraAndViewCommands) {
  RegisterNpc(3, 0, 0, "n", 0);
  SetUnitPos(3, 400, 320, 2, 0);
  SetMapCenter(3);
  // 400 and 320 pixels are units 50 and 40, and the corner lies 288 and 240 pixels before them.
  // The unit's height of 2 becomes 16, a factor of 8, whereas JumpViewTo below takes its height as
  // it is.
  EXPECT_EQ(CameraPixels(), (std::vector<int32_t>{50 * 8 - 288, 40 * 8 - 240, 16}));

  PutMember(0, 0, 0, 10, 10);
  testing_support::Calls().Clear();
  JumpViewTo(1000, 700, 24, 6);
  // The target is first rounded down to a multiple of 16: 1000 becomes 62 * 16 = 992 and 700
  // becomes 43 * 16 = 688.
  EXPECT_EQ(CameraPixels(), (std::vector<int32_t>{992 - 288, 688 - 240, 24}));
  EXPECT_EQ(PartyMember[0].direction, 6);
  EXPECT_EQ(PartyMember[0].x, 10);  // not in field mode: the leader stays
  EXPECT_EQ(PartyMember[0].y, 10);
  SetGameState(kStateField);
  RefreshFieldView();
  // In field mode the leader stands at the camera's centre, placed by the height it had (0),
  // and then takes the camera's height.
  EXPECT_EQ(PartyMember[0].x, 88 + 36);
  EXPECT_EQ(PartyMember[0].y, 56 + 0 / 8 + 30);
  EXPECT_EQ(PartyMember[0].z, 24);
  SetGameState(kStateStartUp);
}

TEST_F(UnitRegistryTest, AnimationShimsChooseTheirLoaderAndSlot) {
  // Kinds 1-5 load NPC and event animation files; their tests are with the NPC animations'.
  // Kind 0 loads set 3 of a character: member 2 is off the map, so its own slot 232 + 2 takes it.
  MsafFile sprite;
  sprite.pictures = {"c.bmp"};
  MsafCell cell;
  cell.width = cell.height = 4;
  sprite.patterns = {{cell}};
  // Sixteen equal animations give the file a count that can be recognised, so a count of 16 in a
  // data slot proves that it was loaded there.
  for (int a = 0; a < 16; ++a) sprite.animations.push_back({MsafShow(0, 100), MsafEnd()});
  const std::vector<uint8_t> file = BuildMsaf(sprite);
  const BmpRgb palette[] = {{0, 0, 0}, {200, 0, 0}};
  ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac",
                              {{"char0203.msa", file, false},
                               {"char0300.msa", file, false},
                               {"c.bmp", BuildBmp8(4, 4, std::vector<uint8_t>(16, 1), palette),
                                false}}));
  LoadUnitAnime(2, 0, 40, '3');
  EXPECT_EQ(SPR_GetAnimeCount(kOffMapAnimeSlot + 2), 16u);
  testing_support::Calls().Clear();
  // Kind 6 has no loader, so the call leaves no trace but itself in the recorder.
  LoadUnitAnime(2, 6, 40, '3');
  EXPECT_EQ(testing_support::Calls().calls().size(), 1u);  // only its own record

  // The field party's sprites again, with the weapon look (1) or the field look (0).
  PutMember(0, 3, 0, 10, 10);
  PartyRoster[0] = PartyRosterEntry{1, 3, 0};
  PartyMember[3].direction = 7;
  for (int32_t armed : {1, 0}) {
    // Instance and data slot are emptied on each pass, so that the checks can't be met by what the
    // pass before loaded.
    SPR_FreeSpriteAnime(0);
    SPR_FreeAnime(0, 1);
    ReloadPartySprites(armed);
    EXPECT_EQ(SprAnime[0].Used, 1) << armed;
    EXPECT_EQ(SprAnime[0].DataSlot, 0) << armed;
    EXPECT_EQ(SprAnime[0].AnimeNo, 7) << armed;
    EXPECT_EQ(SPR_GetAnimeCount(0), 16u) << armed;
  }
  PartyRoster[0] = PartyRosterEntry{0, 0, -1};

  RegisterNpc(3, 0, 0, "n", 0);
  // The mark keeps the object behind the unit and not the unit number: unit 3 is in NPC slot 0,
  // hence object 8.
  SetFeel(2, 3, 4, -5, 6, 1);
  const FeelMarkRecord& mark = FeelMark[2];
  EXPECT_EQ((std::vector<int32_t>{static_cast<int32_t>(mark.object), mark.x_offset,
                                  mark.height_offset, mark.anime}),
            (std::vector<int32_t>{8, 4, -5, 6}));
}

}  // namespace
