/*
 * Exercises the loading, packing and release of field animations and the way a unit's state
 * reaches its sprite. Loading gives an animation file an entry in NpcAnimeSlot and a run of cells
 * in GraphicTable; a sprite names its animation by data slot, and UpdateFieldSprites turns field
 * positions, actions and fades into what SprAnime shows. The tests call these functions and read
 * the tables back. The tables are global, so the fixture clears them and writes the archive before
 * a test body runs.
 */
#include "world/npc_animation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "engine/raster_rects.h"
#include "engine/sprite_engine.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "tests/support/call_recorder.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/event_host.h"
#include "world/field_objects.h"
#include "world/field_state.h"
#include "world/field_walk.h"
#include "world/unit_movement.h"
#include "world/unit_registry.h"

namespace {

// An animation file of `cells` one-cell patterns `width` pixels wide and 16 animations that each
// show pattern 0 for ever.
std::vector<uint8_t> AnimeFile(int32_t cells, int16_t width) {
  MsafFile f;
  f.pictures = {"pic.bmp"};
  for (int32_t i = 0; i < cells; ++i) {
    MsafCell c;
    c.width = width;
    c.height = 4;
    f.patterns.push_back({c});
  }
  for (int32_t a = 0; a < 24; ++a) f.animations.push_back({MsafLoop(0), MsafShow(0, 1), MsafLoopEnd()});
  return BuildMsaf(f);
}

// Gives a test empty sprite, party and event tables, an unlocked field with the camera at the
// origin, and an archive of small animation files.
class NpcAnimationTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SPR_Release();
    ResetSpriteTables();
    GraphicTable.fill(GraphicCell{});
    ResetNpcAnimations();
    ResetEventRuntime();
    testing_support::Calls().Clear();
    ClearPartyMembers();
    ClearUnitMoves();
    FieldParty.fill(FieldPartyEntry{0, 0, 0});
    FieldCamera = FieldCameraRecord{};
    ShakeOffset = ShakeOffsetRecord{};
    FieldInputLock = 0;
    std::vector<uint8_t> pixels(16 * 16, 1);
    std::vector<BmpRgb> palette(16);
    // The files differ in cell count and in width, so GraphicTable[n].Width tells which file's
    // cell lies at n, and a cell total tells which files are loaded.
    std::vector<PacMemberSource> members = {
        {"pic.bmp", BuildBmp8(16, 16, pixels, palette)},
        {"char010a.msa", AnimeFile(100, 10)},
        {"char020a.msa", AnimeFile(50, 12)},
        {"char030a.msa", AnimeFile(20, 13)},
        {"char030b.msa", AnimeFile(30, 14)},
        {"mnst007b.msa", AnimeFile(7, 15)},
        {"event004.msa", AnimeFile(5, 9)},
        {"event009.msa", AnimeFile(9, 8)},
        {"Evmark.msa", AnimeFile(3, 7)},
        {"char040a.msa", AnimeFile(3900, 11)},
    };
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
  }
  void TearDown() override {
    SPR_Release();
    ResetSpriteTables();
    HeadlessTest::TearDown();
  }
  // Every loaded entry lies back to back from cell 0 to the total.
  static void ExpectPacked() {
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    for (int32_t i = 0; i < kNpcAnimeEntryCount; ++i) {
      const NpcAnimeEntry& e = NpcAnimeSlot[i];
      if (!e.loaded) continue;
      spans.push_back({e.first_cell, e.cell_count});
      if (e.cell_count > 0) {
        EXPECT_EQ(Anime[kNpcAnimeDataSlot + i].FirstCell, kPackedCellFirst + e.first_cell) << i;
      }
    }
    // Sorted by first cell, since cells need not lie in the order of the entries. On a tie the
    // count decides, which puts an empty entry before the one starting at the same cell. Spans {0,
    // 100} and {100, 30} bring `at` to 130, the expected total.
    std::sort(spans.begin(), spans.end());
    uint32_t at = 0;
    for (auto [first, count] : spans) {
      EXPECT_EQ(first, at);
      at += count;
    }
    EXPECT_EQ(at, AnimeCellTotal);
  }
};

// An NPC has two entries, 2 * number + set: NPC 3 fills entry 6 and NPC 4 entry 8. Packed cells
// begin at 1152, so the 100 cells of NPC 3 put NPC 4's first cell at 1252.
TEST_F(NpcAnimationTest, UnloadingPacksTheLaterAnimationsDown) {
  LoadNpcAnime(3, 1, 'a', 0, 0);
  LoadNpcAnime(4, 2, 'a', 0, 0);
  EXPECT_EQ(NpcAnimeSlot[6].cell_count, 100u);
  EXPECT_EQ(Anime[kNpcAnimeDataSlot + 8].FirstCell, 1252u);
  EXPECT_EQ(GraphicTable[1252].Width, 12);
  UnloadNpcAnime(3, 1);
  EXPECT_EQ(NpcAnimeSlot[6].loaded, 0u);
  EXPECT_EQ(Anime[kNpcAnimeDataSlot + 6].AnimeCount, 0u);
  // Down by the 100 freed cells, from 1252 to 1152. The width 12 found there shows that the cell
  // records moved too, not just the index to them.
  EXPECT_EQ(Anime[kNpcAnimeDataSlot + 8].FirstCell, 1152u);
  EXPECT_EQ(GraphicTable[1152].Width, 12);
  EXPECT_EQ(AnimeCellTotal, 50u);
  ExpectPacked();
  // Unloading what is not loaded changes nothing.
  UnloadNpcAnime(3, 1);
  EXPECT_EQ(AnimeCellTotal, 50u);
}

TEST_F(NpcAnimationTest, LoadingAgainKeepsOneCopy) {
  LoadNpcAnime(3, 1, 'a', 0, 0);
  LoadNpcAnime(5, 3, 'b', 1, 0);
  LoadNpcAnime(3, 1, 'a', 0, 0);
  EXPECT_EQ(AnimeCellTotal, 130u);
  LoadUnitAnime(2, 3, 4, 0);  // event animation slot 2 from event004.msa
  LoadUnitAnime(2, 3, 4, 0);
  EXPECT_EQ(NpcAnimeSlot[kFirstEventAnimeEntry + 2].cell_count, 5u);
  EXPECT_EQ(AnimeCellTotal, 135u);
  LoadUnitAnime(6, 5, 7, 'b');  // monster-shaped, second set
  EXPECT_EQ(NpcAnimeSlot[13].cell_count, 7u);
  EXPECT_EQ(GraphicTable[kPackedCellFirst + NpcAnimeSlot[13].first_cell].Width, 15);
  ExpectPacked();
  // A missing file is loaded with no cells; numbers outside the tables load nothing.
  LoadNpcAnime(7, 99, 'z', 0, 0);
  EXPECT_EQ(NpcAnimeSlot[14].loaded, 1u);
  EXPECT_EQ(NpcAnimeSlot[14].cell_count, 0u);
  // 142 cells are loaded by now: 100, 30, 5 and 7. None of the six calls below may change that.
  const uint32_t total = AnimeCellTotal;
  LoadNpcAnime(48, 1, 'a', 0, 0);
  LoadNpcAnime(-1, 1, 'a', 0, 0);
  LoadEventAnime(16, 4);
  UnloadNpcAnime(48, 1);
  UnloadNpcAnime(16, 3);
  UnloadNpcAnime(3, 9);
  EXPECT_EQ(AnimeCellTotal, total);
  ExpectPacked();
}

// A release with 0 drops entry 1 and event slot 5 here; one with 1 also takes entry 0 and event
// slot 1. The total goes from 194 to 135 and then to 30.
TEST_F(NpcAnimationTest, ReleasingKeepsWhatTheMapSetUp) {
  LoadNpcAnime(0, 1, 'a', 0, 0);   // entry 0, kept by a partial release
  LoadNpcAnime(0, 2, 'a', 1, 0);   // entry 1
  LoadNpcAnime(30, 3, 'b', 1, 0);  // entry 61: beyond the released range
  LoadEventAnime(1, 4);            // kept by a partial release
  LoadEventAnime(5, 9);
  ReleaseFieldAnimes(0);
  EXPECT_EQ(NpcAnimeSlot[0].loaded, 1u);
  EXPECT_EQ(NpcAnimeSlot[1].loaded, 0u);
  EXPECT_EQ(NpcAnimeSlot[61].loaded, 1u);
  EXPECT_EQ(NpcAnimeSlot[kFirstEventAnimeEntry + 1].loaded, 1u);
  EXPECT_EQ(NpcAnimeSlot[kFirstEventAnimeEntry + 5].loaded, 0u);
  EXPECT_EQ(AnimeCellTotal, 100u + 30u + 5u);
  ExpectPacked();

  NpcSlotUsed[2] = 1;
  PartyMember[kFirstNpcObject + 2].used = 1;
  SetMonsterShadow(2, 1);
  ReleaseFieldAnimes(1);
  EXPECT_EQ(NpcAnimeSlot[0].loaded, 0u);
  EXPECT_EQ(NpcAnimeSlot[kFirstEventAnimeEntry + 1].loaded, 0u);
  EXPECT_EQ(NpcAnimeSlot[61].loaded, 1u);
  EXPECT_EQ(AnimeCellTotal, 30u);
  EXPECT_EQ(PartyMember[kFirstNpcObject + 2].used, 0);
  EXPECT_EQ(IsMonsterShadowShown(2), 0);
  ExpectPacked();
}

// Followers stand on entries of PartyTrail, a gap behind the unit ahead. Entry i has x = i, so x
// tells which entry a follower took. Nothing here moves the trail, so a follower's step comes from
// a changed gap.
TEST_F(NpcAnimationTest, FollowersCloseUpOnTheTrail) {
  FieldParty[0] = FieldPartyEntry{1, 0, 0};
  FieldParty[1] = FieldPartyEntry{1, 1, 1};
  FieldParty[2] = FieldPartyEntry{1, 2, 2};
  for (int32_t i = 0; i < kPartyTrailLength; ++i)
    PartyTrail[i] = PartyTrailEntry{i, 100 + i, 0, static_cast<uint16_t>(i & 7), 0, kActionRun};
  PartyMember[0].action = kActionRun;
  for (int32_t call = 1; call <= 12; ++call) {
    UpdatePartyFollow();
    // Both gaps start at 6, and a running leader widens them to 12, one per call, the nearer one
    // first. Call 1 gives 7 and 6, so member 2 is on entry 7 + 6 + 1 = 14; call 12 ends at 12 and
    // 12, entry 25.
    const int32_t g2 = std::min(6 + call, 12);
    const int32_t g3 = call > 6 ? 6 + call - 6 : 6;
    EXPECT_EQ(PartyMember[1].x, g2) << call;
    EXPECT_EQ(PartyMember[1].y, 100 + g2) << call;
    EXPECT_EQ(PartyMember[1].direction, g2 & 7) << call;
    EXPECT_EQ(PartyMember[2].x, g2 + g3 + 1) << call;
    // A follower whose trail entry has not changed since the last call stands.
    EXPECT_EQ(PartyMember[1].action, call <= 6 ? kActionRun : kActionIdle) << call;
    EXPECT_EQ(PartyMember[2].action, kActionRun) << call;
  }
  // Gaps settled: the followers stand where they stood and become idle.
  UpdatePartyFollow();
  EXPECT_EQ(PartyMember[1].action, kActionIdle);
  EXPECT_EQ(PartyMember[2].action, kActionIdle);
  // The leader stops: the gaps shrink again, member 2 first.
  PartyMember[0].action = kActionIdle;
  UpdatePartyFollow();
  // The nearer gap goes from 12 to 11 while the other is still 12, which takes member 2 from entry
  // 25 to 24.
  EXPECT_EQ(PartyMember[1].x, 11);
  EXPECT_EQ(PartyMember[2].x, 11 + 12 + 1);
  // An event's lock of 2 is released; everyone stands.
  FieldInputLock = 2;
  UpdatePartyFollow();
  EXPECT_EQ(FieldInputLock, 0);
  for (int32_t m = 0; m < 3; ++m) EXPECT_EQ(PartyMember[m].action, kActionIdle) << m;
}

TEST_F(NpcAnimationTest, PartySpritesFollowTheirMembers) {
  LoadNpcAnime(0, 1, 'a', 0, 0);
  FieldCamera = FieldCameraRecord{10, 5, 3, 2, 0};
  ShakeOffset = ShakeOffsetRecord{1, -1};
  for (int32_t k = 0; k < 3; ++k) {
    FieldParty[k] = FieldPartyEntry{1, static_cast<uint32_t>(k), static_cast<uint32_t>(k)};
    PartyMember[k].used = 1;
    SetObjectPos(k, 200, 120, 0, 6);
    SPR_SetSpriteAnime2(k, 0, 0, 0, kNpcAnimeDataSlot, 0);
  }
  PartyMember[0].action = kActionWalk;
  PartyMember[1].action = kActionRun;
  PartyMember[1].walk_flags = kWalkOnStairs | kWalkShaded;
  PartyMember[2].action = kActionExtraSet;
  PartyMember[2].used = 0;
  UpdateFieldSprites();
  // A camera unit is 8 pixels, so the camera stands at 10 * 8 + 3 = 83 and 5 * 8 + 2 = 42. Taking
  // that off and adding the shake and the fixed 32 and 16 gives 150 and 93.
  const int32_t sx = 200 - 80 - 3 + 1 + 32, sy = 120 - 40 - 2 - 1 + 16;
  struct Case {
    int32_t k, y, z, anime, bright;
    bool double_speed;
  };
  // Direction 6 in a moving action gives animation 8 + 6 = 14; running differs from walking by
  // double speed. The two walk flags of member 1 show as z 4 and brightness 80. The drawn y falls
  // by one with the place in the party: 93, 92 and, further down, 91.
  for (const Case& c : {Case{0, sy, 0, 14, 128, false}, Case{1, sy - 1, 4, 14, 80, true}}) {
    int32_t x, y, z, anime;
    SPR_GetSpriteAnimePos2(c.k, &x, &y, &z, &anime);
    EXPECT_EQ(x, sx) << c.k;
    EXPECT_EQ(y, c.y) << c.k;
    EXPECT_EQ(z, c.z) << c.k;
    EXPECT_EQ(anime, c.anime) << c.k;
    EXPECT_EQ(SprAnime[c.k].Red, c.bright) << c.k;
    EXPECT_EQ((SprAnime[c.k].Flags & kAnimeDoubleSpeed) != 0, c.double_speed) << c.k;
  }
  EXPECT_EQ(SprAnime[2].Visible, 0);
  PartyMember[2].used = 1;
  UpdateFieldSprites();
  int32_t x, y, z, anime;
  SPR_GetSpriteAnimePos2(2, &x, &y, &z, &anime);
  EXPECT_EQ(y, sy - 2);
  EXPECT_EQ(anime, 6);  // the extra set stands
}

// UnitMoveStep uses up the steps given to SetUnitFade, and UpdateFieldSprites turns the steps left
// into brightness, so both loops draw before they step. The fade out ends by clearing `used`,
// which is what stops the first loop.
TEST_F(NpcAnimationTest, AFadingNpcDimsStepByStep) {
  LoadNpcAnime(0, 1, 'a', 0, 0);
  const int32_t object = kFirstNpcObject + 4;
  NpcSlotUsed[4] = 1;
  PartyMember[object].used = 1;
  SPR_SetSpriteAnime2(kNpcSpriteInstance + 4, 0, 0, 0, kNpcAnimeDataSlot, 0);
  SetUnitFade(object, 16, 0);
  std::vector<int32_t> seen;
  while (PartyMember[object].used) {
    UpdateFieldSprites();
    seen.push_back(SprAnime[kNpcSpriteInstance + 4].Red);
    EXPECT_EQ(SprAnime[kNpcSpriteInstance + 4].DrawMode, 2048);
    UnitMoveStep(object, 0);
  }
  ASSERT_EQ(seen.size(), 16u);
  // 128 * (16 - i) / 16: the values run 128, 120, 112 and so on down to 8. A 0 is not seen, since
  // the unit is gone by then.
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 128 - 8 * static_cast<int32_t>(i));

  // Fading in runs the other way; once over the sprite is drawn plainly.
  PartyMember[object].used = 1;
  SetUnitFade(object, 4, 1);
  seen.clear();
  for (int32_t t = 0; t < 4; ++t) {
    UpdateFieldSprites();
    seen.push_back(SprAnime[kNpcSpriteInstance + 4].Red);
    UnitMoveStep(object, 0);
  }
  // 128 * t / 4 for t from 0 to 3. Full brightness comes with the update after the last step, when
  // the fade is over.
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 32, 64, 96}));
  UpdateFieldSprites();
  EXPECT_EQ(SprAnime[kNpcSpriteInstance + 4].Red, 128);
  EXPECT_EQ(SprAnime[kNpcSpriteInstance + 4].DrawMode, 0);
  EXPECT_EQ(PartyMember[object].used, 1);
}

// Marks have cells of their own at 5136, past the packed animations, and a mark's sprite is placed
// relative to its unit.
TEST_F(NpcAnimationTest, EmotionMarksFloatOverTheirUnits) {
  LoadFeelMarks();
  EXPECT_EQ(Anime[kFeelMarkDataSlot].FirstCell, 5136u);
  EXPECT_EQ(GraphicTable[5136].Width, 7);
  const int32_t object = kFirstNpcObject;
  PartyMember[object].used = 1;
  SetObjectPos(object, 64, 48, 10, 0);
  ShowFeelMark(3, object, 5, 6, 2, 1);
  int32_t x, y, z, anime;
  SPR_GetSpriteAnimePos2(kFeelMarkInstance + 3, &x, &y, &z, &anime);
  EXPECT_EQ(x, 64 + 32 + 5);
  EXPECT_EQ(y, 48 + 16);
  EXPECT_EQ(z, 10 + 6 + 20);
  EXPECT_EQ(anime, 2);
  StepFeelMark(3);
  // The step changes the record and the sprite together, with no UpdateFieldSprites in between.
  EXPECT_EQ(FeelMark[3].anime, 13);
  SPR_GetSpriteAnimeNo(kFeelMarkInstance + 3, &anime);
  EXPECT_EQ(anime, 13);
  // The mark follows the unit and hides with it.
  SetObjectPos(object, 80, 48, 10, 0);
  PartyMember[object].used = 0;
  UpdateFieldSprites();
  SPR_GetSpriteAnimePos2(kFeelMarkInstance + 3, &x, &y, &z, &anime);
  EXPECT_EQ(x, 80 + 32 + 5);
  EXPECT_EQ(SprAnime[kFeelMarkInstance + 3].Visible, 0);
  ShowFeelMark(16, object, 0, 0, 0, 0);  // no such mark
  ClearFeelMarkSprites();
  EXPECT_EQ(SprAnime[kFeelMarkInstance + 3].Used, 0);
  EXPECT_EQ(Anime[kFeelMarkDataSlot].AnimeCount, 0u);
}

TEST_F(NpcAnimationTest, EventSpritesFollowTheirFields) {
  LoadEventAnime(2, 4);
  // Camera unit (10, 5) with remainders (3, 2): field pixel (0, 0) is at screen
  // (0 - 80 - 3 + 32, 0 - 40 - 2 + 16), where the new sprite is made.
  FieldCamera = FieldCameraRecord{10, 5, 3, 2, 0};
  SetEventSprite(5, 2);
  int32_t x, y, z, anime;
  SPR_GetSpriteAnimePos2(kEventSpriteInstance + 5, &x, &y, &z, &anime);
  EXPECT_EQ(x, -51);
  EXPECT_EQ(y, -26);
  EXPECT_EQ(z, 0);
  EXPECT_EQ(SprAnime[kEventSpriteInstance + 5].DataSlot, kEventAnimeDataSlot + 2);
  SetEventSpritePos(5, 100, 60, 3, 4);
  SetUnitSpritePriority(5, kSpriteKindEvent, 130);
  UpdateFieldSprites();
  SPR_GetSpriteAnimePos2(kEventSpriteInstance + 5, &x, &y, &z, &anime);
  EXPECT_EQ(x, 100 - 83 + 32);
  EXPECT_EQ(y, 60 - 42 + 16);
  EXPECT_EQ(z, 3);
  EXPECT_EQ(anime, 4);
  EXPECT_EQ(SprAnime[kEventSpriteInstance + 5].Layer, 130);
  GetEventSpritePos(5, &x, &y, &z, &anime);
  // Read back, the position is in field pixels as it was set, not the 49 and 34 of the screen.
  EXPECT_EQ((std::array<int32_t, 4>{x, y, z, anime}), (std::array<int32_t, 4>{100, 60, 3, 4}));

  // Hidden, freed, and shown again: the instance starts once more.
  SetUnitSpriteShown(5, kSpriteKindEvent, 0);
  UpdateFieldSprites();
  EXPECT_EQ(SprAnime[kEventSpriteInstance + 5].Visible, 0);
  // The instance is freed without the event sprite's record being told, so showing the sprite has
  // to make a new instance rather than unhide the old one.
  SPR_FreeSpriteAnime(kEventSpriteInstance + 5);
  SetUnitSpriteShown(5, kSpriteKindEvent, 1);
  EXPECT_EQ(SprAnime[kEventSpriteInstance + 5].Used, 1);
  RemoveEventSprite(5);
  EXPECT_EQ(EventSprite[5].used, 0u);
  EXPECT_EQ(SprAnime[kEventSpriteInstance + 5].Used, 0);

  // Numbers outside the tables are not acted on.
  SetEventSprite(32, 2);
  SetEventSprite(-1, 2);
  SetEventSprite(3, 16);
  EXPECT_EQ(EventSprite[3].used, 0u);
  SetEventSpritePos(40, 1, 2, 3, 4);
  GetEventSpritePos(40, &x, &y, &z, &anime);
  // x held 100 from the last good call, so the 0 shows that a refused call still writes it.
  EXPECT_EQ(x, 0);
}

TEST_F(NpcAnimationTest, WaitingForAnAnimationFollowsItsEndMode) {
  struct Case {
    uint16_t flags;
    int32_t waits;
  };
  // In these cases 1 comes back for a stop or hold mode standing alone. A looping animation has no
  // end to wait for, and once the end is reached the wait is over.
  const Case cases[] = {{kAnimeEndStop, 1},
                        {kAnimeEndHold, 1},
                        {kAnimeEndLoop, 0},
                        {0, 0},
                        {kAnimeEndStop | kAnimeReachedEnd, 0},
                        {kAnimeEndHold | kAnimeReachedEnd, 0},
                        {kAnimeEndHold | kAnimeDoubleSpeed, 0}};
  LoadNpcAnime(0, 1, 'a', 0, 0);
  SPR_SetSpriteAnime2(kNpcSpriteInstance + 1, 0, 0, 0, kNpcAnimeDataSlot, 0);
  for (const Case& c : cases) {
    SprAnime[kNpcSpriteInstance + 1].Flags = c.flags;
    EXPECT_EQ(IsUnitSpriteAnimating(1, kSpriteKindNpc), c.waits) << c.flags;
  }
  EXPECT_EQ(IsUnitSpriteAnimating(64, kSpriteKindNpc), 0);
  // Party places 0 to 2 map to the instance of the same number; place 3 and the kind 4 give -1.
  EXPECT_EQ(UnitSpriteInstance(2, kSpriteKindParty), 2);
  EXPECT_EQ(UnitSpriteInstance(3, kSpriteKindParty), -1);
  EXPECT_EQ(UnitSpriteInstance(31, kSpriteKindEvent), 202);
  EXPECT_EQ(UnitSpriteInstance(0, 4), -1);
}

// A unit's extra set lies in the data slot after its own, so slot + 1 is expected while it is
// shown and the plain slot after switching back. The animation number is kept in the unit's
// direction.
TEST_F(NpcAnimationTest, ExtraSetsRestartTheUnitsSprite) {
  LoadNpcAnime(0, 1, 'a', 0, 0);
  LoadNpcAnime(0, 2, 'a', 1, 0);
  const int32_t object = kFirstNpcObject + 6;
  PartyMember[object].used = 1;
  PartyMember[object].anime_slot = kNpcAnimeDataSlot;
  SetObjectPos(object, 40, 40, 0, 0);
  SetUnitSpriteExtra(6, kSpriteKindNpc, 3, 1);
  EXPECT_EQ(PartyMember[object].action, kActionExtraSet);
  EXPECT_EQ(PartyMember[object].direction, 3);
  EXPECT_EQ(SprAnime[kNpcSpriteInstance + 6].DataSlot, kNpcAnimeDataSlot + 1);
  SetUnitSpriteExtra(6, kSpriteKindNpc, 5, 0);
  EXPECT_EQ(PartyMember[object].action, kActionIdle);
  EXPECT_EQ(SprAnime[kNpcSpriteInstance + 6].DataSlot, kNpcAnimeDataSlot);

  SetUnitSpriteAnimeNo(6, kSpriteKindNpc, 12);
  EXPECT_EQ(PartyMember[object].direction, 12);
  SetUnitSpriteShown(6, kSpriteKindNpc, 0);
  EXPECT_EQ(PartyMember[object].used, 0);
  SetUnitSpriteShadow(6, kSpriteKindNpc, 1);
  EXPECT_EQ(IsMonsterShadowShown(6), 1);
  // A party slot with nobody in it is left alone.
  SetUnitSpriteExtra(1, kSpriteKindParty, 3, 1);
  EXPECT_EQ(SprAnime[1].Used, 0);
}

// Party place 1 has data slots 2 and 3. A release with 0 drops slot 3 but leaves slot 2 and the
// shadow; one with 1 takes those and the sprite as well.
TEST_F(NpcAnimationTest, ReleasingThePartysAnimations) {
  FieldParty[1] = FieldPartyEntry{1, 4, 6};
  SetMemberShadow(6, 1);
  std::vector<uint8_t> bytes = AnimeFile(2, 4);
  ASSERT_GT(LoadAnimeImage(bytes, "grpdata.pac", 2, 0, 0), 0);
  ASSERT_GT(LoadAnimeImage(bytes, "grpdata.pac", 3, 2, 0), 0);
  SPR_SetSpriteAnime2(1, 0, 0, 0, 2, 0);
  ReleasePartyAnimes(0);
  EXPECT_EQ(Anime[3].AnimeCount, 0u);
  EXPECT_GT(Anime[2].AnimeCount, 0u);
  EXPECT_EQ(IsMemberShadowShown(6), 1);
  ReleasePartyAnimes(1);
  EXPECT_EQ(Anime[2].AnimeCount, 0u);
  EXPECT_EQ(SprAnime[1].Used, 0);
  EXPECT_EQ(IsMemberShadowShown(6), 0);
}

// Packed cells have the room from 1152 to 5135, which is 3984 cells; 100 + 3900 is 16 too many.
TEST_F(NpcAnimationTest, AnimationsThatWouldReachTheMarksAreRefused) {
  LoadFeelMarks();
  LoadNpcAnime(3, 1, 'a', 0, 0);  // 100 cells: 1152 + 100 + 3900 passes 5136
  LoadNpcAnime(4, 4, 'a', 0, 0);
  // A refused file leaves an entry like that of a missing one: loaded, with 0 cells.
  EXPECT_EQ(NpcAnimeSlot[8].loaded, 1u);
  EXPECT_EQ(NpcAnimeSlot[8].cell_count, 0u);
  EXPECT_EQ(Anime[kNpcAnimeDataSlot + 8].AnimeCount, 0u);
  EXPECT_EQ(AnimeCellTotal, 100u);
  EXPECT_EQ(GraphicTable[5136].Width, 7);
  EXPECT_EQ(Anime[kFeelMarkDataSlot].FirstCell, 5136u);
  // Without the other animation it fits.
  UnloadNpcAnime(3, 1);
  LoadNpcAnime(4, 4, 'a', 0, 0);
  // The entry left by the refusal does not block this second try, and 1152 + 3900 = 5052 stays
  // below the marks.
  EXPECT_EQ(NpcAnimeSlot[8].cell_count, 3900u);
  EXPECT_EQ(GraphicTable[5136].Width, 7);
}

TEST_F(NpcAnimationTest, TintingAnAnimationChangesItsPalette) {
  LoadNpcAnime(0, 1, 'a', 0, 0);
  GraphicCell cell;
  SPR_GetAnimeStepGraphic(&cell, kNpcAnimeDataSlot, 0, 0);
  ASSERT_NE(cell.Palette, nullptr);
  // cell.Palette points at the animation's own palette, which the tint changes in place, so the
  // expected colours have to be copied before it.
  std::vector<uint16_t> expected(cell.Palette, cell.Palette + 256);
  TintPalette(expected.data(), expected.data(), 200);
  TintAnimePalette(kNpcAnimeDataSlot, 200);
  EXPECT_EQ(std::vector<uint16_t>(cell.Palette, cell.Palette + 256), expected);
  TintAnimePalette(kNpcAnimeDataSlot + 40, 200);  // nothing loaded: nothing happens
}

// Place k in the party gets unit 125 + k and data slot 2 * k: place 2 gives unit 127 and slot 4.
// In the title state the reload must set up no units.
TEST_F(NpcAnimationTest, FieldUnitsOfThePartyInFieldModeOnly) {
  FieldParty[0] = FieldPartyEntry{1, 3, 0};
  FieldParty[2] = FieldPartyEntry{1, 5, 1};
  SetGameState(kStateTitle);
  ReloadFieldParty();
  EXPECT_EQ(PartyMember[3].box_width, 0);
  EXPECT_EQ(IsUnitRegistered(125), 0);
  SetGameState(kStateField);
  ReloadFieldParty();
  EXPECT_EQ(PartyMember[3].box_width, 8);
  EXPECT_EQ(PartyMember[3].box_depth, 4);
  EXPECT_EQ(PartyMember[5].anime_slot, 4);
  EXPECT_EQ(IsUnitRegistered(125), 1);
  EXPECT_EQ(IsUnitRegistered(127), 1);
  SetGameState(kStateStartUp);
}

}  // namespace
