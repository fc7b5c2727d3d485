// The party's sprite file names and the shadows that follow members and units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_state.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "party/items.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "tests/support/harness.h"
#include "tools/lib/item_writer.h"
#include "tools/lib/msaf_writer.h"

namespace {

// Checks two things driven by global party and sprite tables: how a member's sprite file name is
// put together, and how shadow sprites track the sprites they belong to. The fixture fills those
// tables from a small item file written into the test's data folder, and puts them back
// afterwards. The shadow tests first load animation data, then place an owner sprite, show its
// shadow, move the owner and run the update, because a shadow takes over its owner's new place
// only in the update call.
class PartySpritesTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetSpriteTables();
    InitPartyData();
    std::string error;
    std::filesystem::create_directories(data_ / "DAT");
    // Weapons of kinds 6-10, one of each.
    ASSERT_TRUE(WriteItemFile(data_ / "DAT" / "item.dat",
                              "item 1 劍\n kind 6\nitem 2 槍\n kind 7\nitem 3 斧\n kind 8\n"
                              "item 4 弓\n kind 10\nitem 5 杖\n kind 11\n",
                              &error))
        << error;
    // The weapon cases look up item kinds by item number, so a failed load has to stop the test
    // here.
    ASSERT_EQ(LoadItemData(), 1);
    // The place of a weapon's kind in this list, counted from 0, becomes the look digit of the
    // file name: kind 10 is at place 4 and gives look 4.
    CharacterDefaults[3].look_weapon_kinds = {6, 7, 8, 9, 10};
  }
  void TearDown() override {
    // These tables are global and outlive the fixture, so the record changed in SetUp is put back
    // by hand.
    CharacterDefaults[3] = CharacterDefaultsRecord{};
    InitPartyData();
    ResetSpriteTables();
    SetGameState(kStateStartUp);
    HeadlessTest::TearDown();
  }
  static std::string Name(int32_t member, int32_t set, int32_t allow_field_look) {
    // The starting text would show up in a comparison if the builder reported success without
    // writing a name. A refused name comes back as an empty string.
    char name[32] = "unchanged";
    if (!BuildMemberSpriteName(name, sizeof name, member, set, allow_field_look)) return "";
    return name;
  }
  // An animation data slot of 16 one-cell animations, so that instances can be made.
  static void LoadSlot(int32_t slot) {
    MsafFile f;
    f.pictures = {"x.bmp"};
    MsafCell cell;
    cell.width = cell.height = 4;
    f.patterns = {{cell}};
    for (int a = 0; a < 16; ++a) f.animations.push_back({MsafShow(0, 100), MsafEnd()});
    ASSERT_NE(LoadAnimeImage(BuildMsaf(f), "grpdata.pac", slot, 0, 0), 0);
  }
};

TEST_F(PartySpritesTest, FileNamesByCharacterWeaponLookAndSet) {
  struct Case {
    int32_t state, member, weapon, set, allow_field_look;
    const char* name;
  };
  // A name is "char", two digits for the member, one for the look and one base-36 digit for the
  // set: member 3, look 2, set 11 gives 03, 2 and b.
  const Case cases[] = {
      {7, 3, 3, 11, 1, "char032b.msa"},  // kind 8 is the third of 6-10: look 2
      {7, 3, 4, 35, 0, "char034z.msa"},  // kind 10: look 4; set 35 is z
      {7, 3, 5, 0, 0, "char0300.msa"},   // kind 11 is not among its kinds
      {7, 3, 0, 10, 0, "char030a.msa"},  // no weapon
      {4, 3, 3, 0, 1, "char0300.msa"},   // field mode: the field look
      {4, 3, 3, 0, 0, "char0320.msa"},   // field mode, armed
      {4, 0, 0, 0, 1, "char000b.msa"},   // the leader's field set, whatever set is asked
      {4, 0, 0, 7, 1, "char000b.msa"},
      {5, 0, 0, 0, 1, "char0000.msa"},   // the world map is not field mode
      {7, 3, 3, 36, 0, ""},              // past z: no file
      {7, 3, 3, -1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.member << " set " << c.set << " state " << c.state);
    SetGameState(c.state);
    PartyMember[static_cast<size_t>(c.member)].equipment[kEquipWeapon] =
        static_cast<int16_t>(c.weapon);
    EXPECT_EQ(Name(c.member, c.set, c.allow_field_look), c.name);
  }
}

TEST_F(PartySpritesTest, AHiddenMemberShadowFollowsItsOwnerOffScreen) {
  LoadSlot(0);
  PartyRoster[2] = PartyRosterEntry{1, 5, 0};  // roster slot 2 stands in field slot 0
  // The shadow's Z is expected to be this 6, from the record of the member in the roster slot.
  PartyMember[5].z = 6;
  SPR_SetSpriteAnime2(0, 100, 120, 0, 0, 3);
  ShowMemberShadow(2);
  const int32_t shadow = kMemberShadowInstance + 2;
  EXPECT_EQ(IsMemberShadowShown(2), 1);
  EXPECT_EQ(GetMemberShadowOwner(2), 0);
  ASSERT_EQ(SprAnime[shadow].Used, 1);
  EXPECT_EQ(SprAnime[shadow].DrawMode, kShadowDrawMode);
  EXPECT_EQ(SprAnime[shadow].Layer, 0);
  UpdateMemberShadows();
  EXPECT_EQ((std::vector<int32_t>{SprAnime[shadow].X, SprAnime[shadow].Y, SprAnime[shadow].Z,
                                  SprAnime[shadow].AnimeNo}),
            (std::vector<int32_t>{100, 120, 6, 3}));

  // Hiding drops the instance at once, but the next update brings it back at -999, -999. It still
  // takes the owner's animation 9 there.
  SetMemberShadow(2, 0);
  EXPECT_EQ(SprAnime[shadow].Used, 0);
  SPR_SetSpriteAnimePos(0, 140, 120, 9);
  UpdateMemberShadows();
  EXPECT_EQ(SprAnime[shadow].Used, 1);
  EXPECT_EQ((std::vector<int32_t>{SprAnime[shadow].X, SprAnime[shadow].Y, SprAnime[shadow].Z,
                                  SprAnime[shadow].AnimeNo}),
            (std::vector<int32_t>{-999, -999, 0, 9}));
  // Shown again, it is back under its owner with no reload.
  SetMemberShadow(2, 1);
  UpdateMemberShadows();
  EXPECT_EQ((std::vector<int32_t>{SprAnime[shadow].X, SprAnime[shadow].Y}),
            (std::vector<int32_t>{140, 120}));
}

TEST_F(PartySpritesTest, DungeonModeMovesOnlyTheFirstThirtyTwoUnitShadows) {
  LoadSlot(1);
  // Both units lie past index 31, so an update with 0 leaves their shadows at 50, 60 and an update
  // with 1 moves them.
  for (int32_t unit : {40, 95}) {
    SPR_SetSpriteAnime2(kUnitSpriteInstance + unit, 50, 60, 0, 1, 2);
    ShowMonsterShadow(0, unit);
    // The sprite moves after its shadow was placed, so a shadow that was not updated can be told
    // from one that was.
    SPR_SetSpriteAnimePos2(kUnitSpriteInstance + unit, 70, 80, 0, 4);
  }
  UpdateMonsterShadows(0);
  for (int32_t unit : {40, 95}) {
    const SprAnimeRecord& s = SprAnime[kUnitShadowInstance + unit];
    EXPECT_EQ((std::vector<int32_t>{s.X, s.Y}), (std::vector<int32_t>{50, 60})) << unit;
  }
  UpdateMonsterShadows(1);
  for (int32_t unit : {40, 95}) {
    const SprAnimeRecord& s = SprAnime[kUnitShadowInstance + unit];
    EXPECT_EQ((std::vector<int32_t>{s.X, s.Y, s.AnimeNo}), (std::vector<int32_t>{70, 80, 4}))
        << unit;
  }
  SetMonsterShadow(40, 0);
  EXPECT_EQ(SprAnime[kUnitShadowInstance + 40].Used, 0);
  EXPECT_EQ(IsMonsterShadowShown(40), 0);
  // Unit 40 was already hidden by itself; unit 95 is still shown and proves that this call clears
  // the rest.
  FreeShadowSprites();
  EXPECT_EQ(IsMonsterShadowShown(95), 0);
  EXPECT_EQ(SprAnime[kUnitShadowInstance + 95].Used, 0);
}

}  // namespace
