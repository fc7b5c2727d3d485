// A dungeon-mode technique set-up: an open 128 x 128-cell map seen from origin (42, 42), so the
// screen's 64-pixel squares are the dungeon's grid squares; member 0 in field slot 0 at the
// middle of the view with a kind-7 weapon and 40 MP, member 1 beside it; one monster type; the
// shared cursor set and the test techniques' animations in "grpdata.pac".
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "dungeon/dungeon_state.h"
#include "engine/input.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/conditions.h"
#include "party/growth.h"
#include "party/items.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_toolkit.h"
#include "tests/support/harness.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/item_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/map_file.h"
#include "world/map_view.h"

namespace technique_test {

constexpr int32_t kMapCells = 128;
// The view origin, 2 cells past a multiple of 4, and the actor's cell at screen (320, 240).
constexpr int32_t kOrigin = 42;
constexpr int32_t kActorX = kOrigin + 18, kActorY = kOrigin + 14;

// Animations of the given ticks, each over the left 16 x 16 half of picture "tecpic.bmp".
inline std::vector<uint8_t> OneAnimation(std::vector<uint16_t> ticks_per_anime) {
  MsafFile f;
  f.pictures = {"tecpic.bmp"};
  MsafCell c;
  c.hot_x = 8;
  c.hot_y = 8;
  c.width = 16;
  c.height = 16;
  f.patterns = {{c}};
  for (uint16_t t : ticks_per_anime) f.animations.push_back({MsafShow(0, t), MsafEnd()});
  return BuildMsaf(f);
}

// A 32 x 16 picture: index 9 in the left half, 200 in the right.
inline std::vector<uint8_t> TwoHalves() {
  std::vector<uint8_t> p(32 * 16);
  for (size_t i = 0; i < p.size(); ++i) p[i] = i % 32 < 16 ? 9 : 200;
  return p;
}
// "grp003.msa": animation 0 the marker (left half), 1 the cursor (right half).
inline std::vector<uint8_t> MarkerAndCursor() {
  MsafFile f;
  f.pictures = {"tecpic.bmp"};
  MsafCell c;
  c.hot_x = 8;
  c.hot_y = 8;
  c.width = 16;
  c.height = 16;
  MsafCell cursor = c;
  cursor.source_x = 16;
  f.patterns = {{c}, {cursor}};
  f.animations = {{MsafShow(0, 8), MsafShow(0, 8)}, {MsafShow(1, 8), MsafShow(1, 8)}};
  return BuildMsaf(f);
}

class TechniqueTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetGameState(kStateDungeon);
    ClearParty();
    InitMonsters();
    CurrentTileMap = TileMap{};
    CurrentTileMap.attrs.assign(kMapCells * kMapCells, 0);
    MapWidth = MapHeight = kMapCells;
    MapView = MapViewState{};
    MapView.origin_x = MapView.origin_y = kOrigin;
    SetDungeonPhase(0);
    TechniqueData.fill({});
    WriteArchive();
    LoadTechniqueCommonAnime();
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(BuildItemFile(ItemSource(), &file, &error)) << error;
    ASSERT_TRUE(ParseItemTable(file));
    PlaceMember(0, 0, kActorX, kActorY);
    PlaceMember(1, 1, kActorX - 4, kActorY);
    PartyMember[0].equipment[kEquipWeapon] = 8;  // item 8 is of kind 7
    MouseState = MouseStateRecord{};
    PadPressed = PadState{};
    SetScreenTintPercent(100, 100, 100);  // a pulse may end away from 100
    GameSrand(1);
  }
  void TearDown() override {
    AbortTechnique();
    FreeTechniqueCommonAnime();
    FreeMonsters();
    for (MonsterRecordData& r : MonsterRecord) r = {};
    CurrentTileMap = TileMap{};
    MapWidth = MapHeight = 0;
    MapView = MapViewState{};
    ClearParty();
    MouseState = MouseStateRecord{};
    PadPressed = PadState{};
    TechniqueData.fill({});
    SetGameState(kStateStartUp);
    SetDungeonPhase(0);
    HeadlessTest::TearDown();
  }
  // Items 1-31: item k is of kind k - 1.
  static std::string ItemSource() {
    std::string s;
    for (int k = 1; k < 32; ++k) s += "item " + std::to_string(k) + " 兵器" + std::to_string(k) + "\nkind " + std::to_string(k - 1) + "\n";
    return s;
  }
  virtual std::vector<PacMemberSource> ExtraMembers() { return {}; }
  void WriteArchive() {
    std::vector<BmpRgb> pal(256);
    for (int i = 1; i < 256; ++i) pal[static_cast<size_t>(i)] = BmpRgb{255, static_cast<uint8_t>(i), 0};
    std::vector<PacMemberSource> members = {
        {"tecpic.bmp", BuildBmp8(32, 16, TwoHalves(), pal), false},
        {"grp003.msa", MarkerAndCursor(), false},
        // Technique 2's shared animation: 10 ticks.
        {"tec00290.msa", OneAnimation({10}), false},
        // Technique 15's shared animation: 6 ticks.
        {"tec01590.msa", OneAnimation({6}), false},
    };
    for (PacMemberSource& m : ExtraMembers()) members.push_back(std::move(m));
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", members));
  }
  static void ClearParty() {
    ClearPartyMembers();
    PartyRoster.fill(PartyRosterEntry{0, 0xFFFFFFFFu, -1});
    FieldParty.fill(FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu});
  }
  static void PlaceMember(int32_t s, int32_t m, int32_t x, int32_t y) {
    PartyMemberRecord& r = PartyMember[static_cast<size_t>(m)];
    r.used = 1;
    r.x = static_cast<int16_t>(x);
    r.y = static_cast<int16_t>(y);
    r.stats.level = 5;
    r.stats.hp = 10;
    r.stats.max_hp_base = 50;
    r.stats.mp = r.stats.max_mp_base = 40;
    r.field_slot = static_cast<uint16_t>(s);
    FieldParty[static_cast<size_t>(s)] = {1, static_cast<uint32_t>(m), static_cast<uint32_t>(s)};
    PartyRoster[static_cast<size_t>(s)] = {1, static_cast<uint32_t>(m), s};
  }
  static void Wall(int32_t x, int32_t y) {
    CurrentTileMap.attrs[static_cast<size_t>(y * kMapCells + x)] = 1;
  }
  // A monster of type slot 0 standing on cell (x, y); its index.
  static int32_t PutMonster(int32_t x, int32_t y) {
    if (MonsterTypeSlot[0].type_id <= 0) {
      MonsterRecordData r;
      std::copy_n("beast", 6, r.name.begin());
      r.ai_type = 1;
      r.growth_type = 1;
      r.stats.level = 1;
      r.stats.hp = r.stats.max_hp_base = 100;
      MonsterTypeSlot[0] = {1, -1};
      MonsterRecord[0] = r;
    }
    return RegisterEventMonster(0, 1, x, y, 0);
  }
  static TechniqueDataRecord& Tech(int32_t id, uint8_t type, uint8_t sub_type = 3) {
    TechniqueDataRecord& t = TechniqueData[static_cast<size_t>(id)];
    t.mp_cost = 4;
    t.effect_type = type;
    t.sub_type = sub_type;
    t.weapon_kinds = 1;  // kind 7
    return t;
  }
  // Ticks until the effect is over (phase 15 or 16) or the bound runs out; the ticks run.
  static int32_t RunEffect(int32_t bound) {
    int32_t n = 0;
    while (n < bound && GetTechniquePhase() == kTechniqueRunning) {
      UpdateTechnique();
      ++n;
    }
    return n;
  }
  // The finish as dungeon mode's attack phase calls it, with the view scroll it waits for.
  static int32_t RunFinish(int32_t bound, int32_t* calls) {
    int32_t r = 0;
    for (*calls = 0; *calls < bound && r == 0; ++*calls) {
      UpdateMapScroll();
      r = FinishTechnique();
    }
    return r;
  }
  static int32_t LiveEffectInstances() {
    int32_t n = 0;
    for (int32_t i = kEffectSpriteFirst; i < kEffectSpriteFirst + kEffectSpriteCount; ++i)
      n += SPR_GetSpriteAnimeSpriteId(i, 0) != -1;
    return n;
  }
  static bool InstanceExists(int32_t i) { return SPR_GetSpriteAnimeNo(i, nullptr) >= 0; }
  static void Mouse(int32_t x, int32_t y, bool left = false, bool right = false) {
    MouseState.x = x;
    MouseState.y = y;
    MouseState.left.pressed = left;
    MouseState.right.pressed = right;
  }
};

}  // namespace technique_test
