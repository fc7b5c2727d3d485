// A headless battle of one member against one monster on an open 64 x 64-cell map: the battle
// resources and digits of the demo, a member attack set whose swing has one hit frame and whose last eight
// animations are arrows, and a monster body; each tick runs the attack action and then steps
// the sprite animations, as the dungeon's tick does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/attack_action.h"
#include "combat/attack_phases.h"
#include "combat/battle_numbers.h"
#include "combat/hit_sequencer.h"
#include "core/game_state.h"
#include "core/random.h"
#include "dungeon/party_walk.h"
#include "engine/digits.h"
#include "engine/display.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_engine.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/demo_battle_pictures.h"
#include "tools/lib/demo_pictures.h"
#include "tools/lib/item_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/map_file.h"
#include "world/map_view.h"

namespace combat_testing {

constexpr int32_t kMapCells = 64;
// The swing: 3 ticks winding up, 4 on the hit frame lunging 6 pixels forward, 5 coming back.
constexpr uint16_t kWindUp = 3, kStrike = 4, kRecover = 5;
constexpr int32_t kSwingLength = kWindUp + kStrike + kRecover;  // 12
// Type 1, one sub-hit, spread 1, laid out at the target itself.
constexpr uint16_t kSwingHitCode = 0x1001;
// Item ids of the fixture's item table.
constexpr int16_t kSword = 20, kBow = 25, kSpear = 22, kPiercingBow = 26, kBoomerang = 24;

inline std::vector<uint8_t> SolidPicture(int w, int h, uint8_t index) {
  return BuildBmp8(w, h, std::vector<uint8_t>(static_cast<size_t>(w * h), index),
                   std::vector<BmpRgb>{{0, 0, 0}, {40, 90, 230}, {240, 220, 40}, {220, 40, 40}});
}

// The member attack set: animations 0-7 the swing in the eight directions, 8-15 the critical
// swing (the same), 16-23 the arrows.
inline std::vector<uint8_t> MemberAttackSet() {
  MsafFile f;
  f.pictures = {"fig.bmp", "arw.bmp"};
  f.patterns = {{MsafCell{0, 8, 32, 16, 32, 0, 0}}, {MsafCell{1, 4, 4, 8, 8, 0, 0}}};
  for (int32_t k = 0; k < 16; ++k) {
    const auto dx = static_cast<int16_t>(6 * DirectionTable[static_cast<size_t>(k % 8)].dx);
    const auto dy = static_cast<int16_t>(6 * DirectionTable[static_cast<size_t>(k % 8)].dy);
    f.animations.push_back({MsafShow(0, kWindUp), MsafShow(0, kStrike, dx, dy, kSwingHitCode),
                            MsafShow(0, kRecover), MsafEnd()});
  }
  for (int32_t d = 0; d < 8; ++d) f.animations.push_back({MsafShow(1, 4), MsafEnd()});
  return BuildMsaf(f);
}

// A set of `count` animations that each hold one cell of `picture` (w x h, its hot spot at the
// middle of its bottom edge) still.
inline std::vector<uint8_t> StillSet(const char* picture, int16_t w, int16_t h, int32_t count) {
  MsafFile f;
  f.pictures = {picture};
  f.patterns = {{MsafCell{0, static_cast<int16_t>(w / 2), h, w, h, 0, 0}}};
  for (int32_t k = 0; k < count; ++k) f.animations.push_back({MsafShow(0, 30000), MsafEnd()});
  return BuildMsaf(f);
}
// The member's standing set: the figure in every pose the field members' animation asks of it.
inline std::vector<uint8_t> MemberStandingSet() { return StillSet("fig.bmp", 16, 32, 24); }
// The monster's body: one red block standing in every direction.
inline std::vector<uint8_t> MonsterBody() { return StillSet("mon.bmp", 32, 32, 24); }

inline const char* kItems = R"(item 20 sword
  kind 6
  price 10
item 22 spear
  kind 7
  price 10
item 24 boomerang
  kind 9
  price 10
  range 3
item 25 bow
  kind 10
  price 10
  range 4
item 26 crossbow
  kind 10
  price 10
  range 5
  pierce 1
)";

class AttackTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    std::vector<PacMemberSource> members = tools::DemoBattlePictures();
    members.push_back({"Hdigit.bmp", tools::DigitSheetPicture(), false});
    members.push_back({"fig.bmp", SolidPicture(16, 32, 1), false});
    members.push_back({"arw.bmp", SolidPicture(8, 8, 2), false});
    members.push_back({"mon.bmp", SolidPicture(32, 32, 3), false});
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
    ASSERT_NE(InitDisplay(nullptr), 0u);
    SPR_Init(1, "grpdata.pac", SystemBackSurface);
    ASSERT_EQ(LoadDigitSheet(), 1);
    LoadBattleResources();

    std::vector<uint8_t> items;
    std::string error;
    ASSERT_TRUE(BuildItemFile(kItems, &items, &error)) << error;
    ASSERT_TRUE(ParseItemTable(items));

    CurrentTileMap = TileMap{};
    CurrentTileMap.width = CurrentTileMap.height = kMapCells;
    CurrentTileMap.cell_count = kMapCells * kMapCells;
    CurrentTileMap.attrs.assign(kMapCells * kMapCells, 0);
    MapWidth = MapHeight = kMapCells;
    MapView.origin_x = MapView.origin_y = 0;
    MapView.sub_x = MapView.sub_y = 0;

    ClearPartyMembers();
    PartyRoster.fill(PartyRosterEntry{0, 0xFFFFFFFFu, -1});
    FieldParty.fill(FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu});
    ClearMonsters();
    GiveMonsterType();
    ASSERT_GT(LoadAnimeImage(MemberStandingSet(), "grpdata.pac", 0, 0, 1), 0);
    ASSERT_GT(LoadAnimeImage(MemberAttackSet(), "grpdata.pac", 1, 8, 1), 0);
    previous_state_ = SetGameState(kStateDungeon);
    ResetPartyWalk();
    AttackState = AttackStateRecord{};
    AttackFlags = AttackFlagsRecord{};
    PendingCounterAttack = {};
    ResetHitSequencer();
    SetMoney(0);
    CaptureScreenTint();
    SetScreenTintPercent(100, 100, 100);
  }
  void TearDown() override {
    SetGameState(previous_state_);
    FreeMonsters();
    MonsterRecord.fill({});
    MonsterTypeSlot.fill({});
    ClearPartyMembers();
    CurrentTileMap = TileMap{};
    MapWidth = MapHeight = 0;
    AttackState = AttackStateRecord{};
    ResetHitSequencer();
    FreeBattleResources();
    FreeDigitSheet();
    SPR_Release();
    ReleaseDisplay();
    HeadlessTest::TearDown();
  }

  // Member 0 in field slot 0 at a cell, facing down, with STR 20 and spirit 100: every hit of
  // it on a monster of DUR 0 takes ((20 - 0) / 2) x 100 / 100 = 10 whatever the spread draws
  // (20 x 104 / 100 is still 20), before the share of the hit frames.
  static PartyMemberRecord& PlaceMember(int32_t x, int32_t y, int16_t weapon) {
    PartyMemberRecord& r = PartyMember[0];
    r.used = 1;
    r.x = static_cast<int16_t>(x);
    r.y = static_cast<int16_t>(y);
    r.direction = 0;
    r.action = 8;
    r.stats.level = 1;
    r.stats.hp = r.stats.max_hp_base = 50;
    r.stats.str = 20;
    r.stats.spirit = 100;
    r.equipment[kEquipWeapon] = weapon;
    r.current_class = 0;
    r.class_slots[0] = ClassSlot{1, 1, 0};
    r.field_slot = 0;
    FieldParty[0] = {1, 0, 0};
    PartyRoster[0] = {1, 0, 0};
    ExpTable[0][1] = 20;  // 30 experience from the kill lifts level 1 to 2, no further
    ExpTable[0][2] = 1000;
    int32_t sx = 0, sy = 0;
    GetMemberScreenPos(0, &sx, &sy);
    SPR_SetSpriteAnime(0, sx, sy, 1, 0);
    return r;
  }
  // A monster of 10 HP and DUR 0 that gives 30 experience and 15 gold.
  static int32_t PlaceMonster(int32_t x, int32_t y) {
    const int32_t m = RegisterEventMonster(0, 1, x, y, 4);
    if (m < 0) return m;
    MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
    u.stats.hp = u.stats.max_hp_base = 10;
    u.stats.dur = 0;
    u.stats.spirit = 100;
    u.stats.exp = 30;
    u.stats.gold = 15;
    return m;
  }
  // No monster on the map, type slot 0 holding a level-1 type of 10 HP with the fixture's body.
  static void ClearMonsters() {
    InitMonsters();
    MonsterTechData.fill({});
    MonsterTechCount = 0;
    GiveMonsterType();
  }
  static void GiveMonsterType() {
    MonsterTypeSlot[0] = {1, -1};
    MonsterRecord[0] = MonsterRecordData{};
    MonsterRecord[0].growth_type = 1;
    MonsterRecord[0].stats.level = 1;
    MonsterRecord[0].stats.hp = MonsterRecord[0].stats.max_hp_base = 10;
    if (SPR_GetAnimeCount(kMonsterBankFirst) == 0)
      LoadAnimeImage(MonsterBody(), "grpdata.pac", kMonsterBankFirst, kMonsterBaseCellFirst, 1);
  }
  static void Wall(int32_t x, int32_t y) {
    CurrentTileMap.attrs[static_cast<size_t>(y * kMapCells + x)] = 1;
  }

 public:
  // One dungeon tick of the attack: the action, the members' and monsters' poses, then the
  // animations.
  static int32_t Tick() {
    const int32_t r = UpdateAttackAction();
    AnimateFieldMembers();
    UpdateMonsters();
    SPR_UpdateSpriteAnime();
    return r;
  }

 protected:
  int32_t previous_state_ = 0;
};

}  // namespace combat_testing
