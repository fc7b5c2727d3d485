// A headless machine with an open 128 x 128-cell map, an empty party and the monster tables
// filled by each test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "combat/attack_action.h"
#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "dungeon/dungeon_state.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_draw.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "monsters/monster_ai.h"
#include "monsters/monster_data.h"
#include "monsters/monster_phase.h"
#include "monsters/monster_placement.h"
#include "monsters/monster_techniques.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/video.h"
#include "tests/support/harness.h"
#include "world/map_file.h"
#include "world/map_view.h"

namespace monster_testing {

// The game's generator as the C runtime has it, worked beside the code to know each draw.
struct Lcg {
  uint32_t seed;
  int32_t Next() {
    seed = seed * 214013u + 2531011u;
    return static_cast<int32_t>((seed >> 16) & 0x7FFF);
  }
};

constexpr int32_t kMapCells = 128;

class MonsterTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ClearParty();
    InitMonsters();
    MonsterActionData.fill({});
    MonsterTechData.fill({});
    MonsterActionCount = MonsterTechCount = 0;
    CurrentTileMap = TileMap{};
    CurrentTileMap.attrs.assign(kMapCells * kMapCells, 0);
    MapWidth = MapHeight = kMapCells;
    MapView.origin_x = MapView.origin_y = 0;
    MapView.sub_x = MapView.sub_y = 0;
    SetDungeonPhase(0);
    PendingCounterAttack = {};
    ClearMonsterTechEffect();
  }

 public:
  void TearDown() override {
    FreeMonsters();
    for (MonsterRecordData& r : MonsterRecord) r = {};
    CurrentTileMap = TileMap{};
    MapWidth = MapHeight = 0;
    ClearParty();
    HeadlessTest::TearDown();
  }

  static void ClearParty() {
    ClearPartyMembers();
    PartyRoster.fill(PartyRosterEntry{0, 0xFFFFFFFFu, -1});
    FieldParty.fill(FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu});
  }
  // Member m standing in field slot s at a cell, awake and unhurt.
  static void PlaceMember(int32_t s, int32_t m, int32_t x, int32_t y) {
    PartyMemberRecord& r = PartyMember[static_cast<size_t>(m)];
    r.used = 1;
    r.x = static_cast<int16_t>(x);
    r.y = static_cast<int16_t>(y);
    r.stats.level = 5;
    r.stats.hp = r.stats.max_hp_base = 50;
    r.field_slot = static_cast<uint16_t>(s);
    FieldParty[static_cast<size_t>(s)] = {1, static_cast<uint32_t>(m), static_cast<uint32_t>(s)};
    PartyRoster[static_cast<size_t>(s)] = {1, static_cast<uint32_t>(m), s};
    // A follower is reported at the end of its trail.
    if (s > 0) PartyTrailPoints[static_cast<size_t>(s - 1)] = {{x, y}, {x, y}};
  }
  static void Wall(int32_t x, int32_t y) {
    CurrentTileMap.attrs[static_cast<size_t>(y * kMapCells + x)] = 1;
  }
  // A record whose four slots hold one attack number, with 100 HP at level 1.
  static MonsterRecordData Record(uint8_t ai_type, int16_t attack_no = 1) {
    MonsterRecordData r;
    std::copy_n("beast", 6, r.name.begin());
    r.ai_type = ai_type;
    r.growth_type = 1;
    r.stats.level = 1;
    r.stats.hp = r.stats.max_hp_base = 100;
    r.attack_no.fill(attack_no);
    return r;
  }
  static void GiveType(int32_t slot, int32_t type_id, const MonsterRecordData& record) {
    MonsterTypeSlot[static_cast<size_t>(slot)] = {type_id, -1};
    MonsterRecord[static_cast<size_t>(slot)] = record;
  }
  static void SetActionKind(int32_t attack_no, uint8_t kind) {
    MonsterActionData[static_cast<size_t>(attack_no - 1)].kind = kind;
    MonsterActionCount = std::max(MonsterActionCount, attack_no);
  }
  static int32_t Put(int32_t slot, int32_t x, int32_t y, int32_t facing = 0) {
    return RegisterEventMonster(slot, 1, x, y, facing);
  }
  static MonsterUnitRecord& Unit(int32_t m) { return MonsterUnit[static_cast<size_t>(m)]; }
  // Where a technique test starts: every technique row there, no tint, and no hit, popup,
  // attack or spark left from before (no hit animation is loaded, so a spark never ends, and
  // a new attack would wait on it).
  static void ResetTechniqueState() {
    MonsterTechCount = kMonsterTechCapacity;
    SetScreenTintPercent(100, 100, 100);
    ResetHitSequencer();
    ClearDamagePopups();
    AttackState = {};
    AttackFlags = {};
    for (int32_t i = 211; i <= 226; ++i) SPR_FreeSpriteAnime(i);
  }
  // The dungeon tick's share until the runner collects the running technique, `watch` seeing
  // every tick: the ticks it took, bound + 1 when it did not end.
  template <typename Watch>
  static int32_t RunTechniqueToEnd(int32_t bound, Watch watch) {
    for (int32_t t = 1; t <= bound; ++t) {
      UpdateMonsterTech();
      UpdateHitSequencer();
      UpdateDamagePopups();
      UpdateEffectKills();
      SPR_UpdateSpriteAnime();
      watch();
      if (MonsterTechEffect.phase == kMonsterTechEnded && FinishMonsterTech()) return t;
    }
    return bound + 1;
  }
  // Effect sprite instances (227-354) in use.
  static int32_t LiveEffectSprites() {
    int32_t n = 0;
    for (int32_t i = kEffectSpriteFirst; i < kEffectSpriteFirst + kEffectSpriteCount; ++i)
      n += SprAnime[static_cast<size_t>(i)].Used ? 1 : 0;
    return n;
  }
  // The sprites drawn on a black 640 x 480 frame.
  static std::unique_ptr<platform::Surface> DrawSpritesOnBlack() {
    auto frame = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
    std::fill(frame->pixels.begin(), frame->pixels.end(), uint16_t{0});
    SPR_SetTargetSurface(frame.get());
    SPR_SetClipRect(0, 0, 640, 480);
    SPR_DrawSprites();
    SPR_SetTargetSurface(nullptr);
    return frame;
  }
  static uint16_t PixelAt(const platform::Surface& frame, int x, int y) {
    return frame.pixels[static_cast<size_t>(y) * frame.pitch_pixels + static_cast<size_t>(x)];
  }
  static MonsterOrderRecord& Order(int32_t m) { return MonsterOrder[static_cast<size_t>(m)]; }
};

}  // namespace monster_testing
