// A headless dungeon for spell casts: the demo's spell pictures and sounds in the data folder, a
// small spell table, an open 128 x 128-cell floor, the party and monsters placed by each test,
// and the tick of dungeon mode reduced to what a cast needs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "combat/damage_popups.h"
#include "core/game_state.h"
#include "core/random.h"
#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/field_battle.h"
#include "dungeon/party_walk.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/sound_channels.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_engine.h"
#include "engine/sprite_tables.h"
#include "magic/casting.h"
#include "magic/effect_runtime.h"
#include "magic/spell_data.h"
#include "magic/spell_script.h"
#include "magic/spell_targets.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "monsters/monster_techniques.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/clock.h"
#include "techniques/technique_machine.h"
#include "tests/support/harness.h"
#include "tools/lib/demo_magic.h"
#include "tools/lib/magic_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/map_composer.h"
#include "world/map_file.h"
#include "world/map_view.h"

namespace magic_testing {

// The sprites and the magic layer of this tick on a black picture.
inline void ComposeMagicFrame(Surface* frame) {
  ClearSurface(frame);
  SPR_SetTargetSurface(frame);
  SPR_SetClipRect(0, 0, 640, 480);
  SPR_DrawSprites();
  DrawMagic(frame);
}

// One pixel of a composed picture.
inline uint16_t MagicFramePixel(Surface* frame, int32_t x, int32_t y) {
  SurfaceDesc d;
  EXPECT_EQ(LockSurfaceAlt(frame, &d), 0);
  const uint16_t v = d.pixels[static_cast<size_t>(y * (d.pitch / 2) + x)];
  UnlockSurface(frame);
  return v;
}

constexpr int32_t kMapCells = 128;
// The caster stands here; the view is placed so that its point is the screen centre (320, 240).
constexpr int32_t kCasterX = 40, kCasterY = 41;

// Costs are the spell number + 2 so that what was paid names the spell.
constexpr const char* kSpellSource = R"(
spell 0 bolt
  cost 2
  row 1
  category 1
  target 2
spell 1 rings
  cost 3
  category 1
  target 3
spell 2 meteor
  cost 4
  category 1
  target 4
spell 3 ice
  cost 5
  category 1
  target 2
spell 4 shards
  cost 6
  category 1
  target 3
spell 5 t1
  cost 7
  category 2
  target 1
spell 6 t5
  cost 8
  category 2
  target 5
spell 7 t6
  cost 9
  category 2
  target 6
spell 8 t7
  cost 10
  category 1
  target 7
spell 9 t8
  cost 11
  category 2
  target 8
spell 10 t0
  cost 1
  target 0
spell 11 t9
  cost 1
  target 9
spell 37 ward
  cost 39
  category 2
  target 6
attr 1 0 100 0 0 0 0 0 0
)";

class MagicTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", tools::DemoMagicPictures()));
    ASSERT_TRUE(tools::WriteDemoMagicSounds(data_));
    std::string error;
    ASSERT_TRUE(WriteMagicFiles(data_ / "DAT", kSpellSource, &error)) << error;
    ASSERT_NE(InitDisplay(nullptr), 0u);
    SPR_Init(1, "grpdata.pac", SystemBackSurface);
    ASSERT_EQ(InitSound(nullptr), 1);
    LoadTechniqueCommonAnime();
    InitMonsters();
    ASSERT_EQ(InitMagic(), 1);
    ClearParty();
    CurrentTileMap = TileMap{};
    CurrentTileMap.attrs.assign(kMapCells * kMapCells, 0);
    CurrentTileMap.flags.assign(kMapCells * kMapCells, 0);
    MapWidth = MapHeight = kMapCells;
    MapView = MapViewState{};
    MapView.origin_x = kCasterX - 18;
    MapView.origin_y = kCasterY - 14;
    SetGameState(kStateDungeon);
    SetDungeonPhase(0);
    SetFieldBattle(0);
    ClearMonsterTechEffect();
    ResetMagicTargetState();
    MagicCast = MagicCastRecord{};
    MagicKillReward.fill({});
    PadPressed = PadState{};
    MouseState = MouseStateRecord{};
    ClearRayLines();
    // The untinted map and sprites are the base of the effect tint.
    SpriteBright = SpriteBrightRecord{};
    MapTint = MapTintRecord{};
    CaptureScreenTint();
    SetScreenTintPercent(100, 100, 100);
    EnableDamageFloors(1);
    GameSrand(1);
  }
  void TearDown() override {
    DeleteEffectSprites(-1);
    FreeEffectSets(-1);
    FreeMagicCursorSprites();
    for (int32_t c = 0; c < kSoundChannelCount; ++c) FreeSoundChannel(c);
    FreeTechniqueCommonAnime();
    FreeMonsters();
    for (MonsterRecordData& r : MonsterRecord) r = {};
    CurrentTileMap = TileMap{};
    MapWidth = MapHeight = 0;
    MapView = MapViewState{};
    ClearParty();
    FreeMagicArt();
    ShutdownSound();
    SPR_Release();
    ReleaseDisplay();
    HeadlessTest::TearDown();
  }

  static void ClearParty() {
    ClearPartyMembers();
    PartyRoster.fill(PartyRosterEntry{0, 0xFFFFFFFFu, -1});
    FieldParty.fill(FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu});
  }
  // Member m in roster slot and field slot s at a cell, with HP, MP and magic to spare.
  static PartyMemberRecord& PlaceMember(int32_t s, int32_t m, int32_t x, int32_t y,
                                        int16_t direction = 6) {
    PartyMemberRecord& r = PartyMember[static_cast<size_t>(m)];
    r.used = 1;
    r.x = static_cast<int16_t>(x);
    r.y = static_cast<int16_t>(y);
    r.direction = direction;
    r.stats.level = 5;
    r.stats.hp = r.stats.max_hp_base = 500;
    r.stats.mp = r.stats.max_mp_base = 200;
    r.stats.mgc = 100;
    r.field_slot = static_cast<uint16_t>(s);
    FieldParty[static_cast<size_t>(s)] = {1, static_cast<uint32_t>(m), static_cast<uint32_t>(s)};
    PartyRoster[static_cast<size_t>(s)] = {1, static_cast<uint32_t>(m), s};
    if (s > 0) PartyTrailPoints[static_cast<size_t>(s - 1)] = {{x, y}, {x, y}};
    return r;
  }
  // A monster of type slot 0 at a cell with the HP, experience and gold given.
  static int32_t PutMonster(int32_t x, int32_t y, uint16_t hp = 1, uint32_t exp = 0,
                            uint32_t gold = 0, int32_t facing = 0) {
    if (MonsterTypeSlot[0].type_id <= 0) {
      MonsterRecordData r;
      r.ai_type = 1;
      r.growth_type = 1;
      r.stats.level = 1;
      r.stats.hp = r.stats.max_hp_base = 100;
      r.element_bytes.fill(1);
      MonsterTypeSlot[0] = {7, -1};
      MonsterRecord[0] = r;
    }
    const int32_t m = RegisterEventMonster(0, 1, x, y, facing);
    EXPECT_GE(m, 0);
    MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
    u.stats.hp = hp;
    u.stats.max_hp_base = std::max<uint16_t>(hp, 1);
    u.stats.exp = exp;
    u.stats.gold = gold;
    u.stats.mgc = 100;
    return m;
  }
  static void Wall(int32_t x, int32_t y) {
    CurrentTileMap.attrs[static_cast<size_t>(y * kMapCells + x)] = 1;
  }

  // One dungeon tick as far as a cast is concerned: 30 ms of time (the sounds play on), the
  // members' poses (which carry a fallen member's down sequence), the magic tick, the damage
  // popups and effect kills that some scripts wait on, the view scroll and the sprite
  // animations.
  static void Tick() {
    platform::AdvanceVirtualTime(30);
    AnimateFieldMembers();
    UpdateMagic();
    UpdateDamagePopups();
    UpdateEffectKills();
    UpdateMapScroll();
    SPR_UpdateSpriteAnime();
  }
  // Ticks until the cast reaches `phase` (true) or `limit` ticks have passed (false).
  static bool RunUntilPhase(int32_t phase, int32_t limit = 2000) {
    for (int32_t t = 0; t < limit; ++t) {
      if (GetMagicPhase() == phase) return true;
      Tick();
    }
    return GetMagicPhase() == phase;
  }
  // One tick with the mouse at a point and the left button pressed.
  static void ClickAt(int32_t x, int32_t y) {
    MouseState.x = x;
    MouseState.y = y;
    MouseState.left.pressed = 1;
    Tick();
    MouseState.left.pressed = 0;
  }
  static int32_t Hp(int32_t m) { return MonsterUnit[static_cast<size_t>(m)].stats.hp; }
  static bool Active(int32_t m) { return MonsterUnit[static_cast<size_t>(m)].active != 0; }
};

}  // namespace magic_testing
