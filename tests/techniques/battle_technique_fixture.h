// The technique set-up with what a technique that strikes needs on top: every technique of the
// strike, sweep and grid families gets an attack set for its user (one swing a direction with one
// hit frame) and a shared set of four short animations; the battle's hit sparks are loaded, the
// sound device runs, and the looping sweep sounds exist as files. Member 0 faces right with STR
// 20 and spirit 100, so that each hit of it on a monster of DUR 0 takes (20 - 0) / 2 = 10 (20 x
// 104 / 100 is still 20 whatever the spread draws). A tick is the dungeon's play tick.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "combat/battle_numbers.h"
#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "dungeon/party_walk.h"
#include "engine/sound.h"
#include "engine/sound_front.h"
#include "engine/sprite_engine.h"
#include "party/roster.h"
#include "platform/audio.h"
#include "techniques/sweep_techniques.h"
#include "tests/techniques/technique_fixture.h"
#include "tools/lib/demo_battle_pictures.h"
#include "tools/lib/wav_writer.h"

namespace technique_test {

// Every technique number that the strike, sweep and grid handlers serve.
inline const std::vector<int32_t>& BattleTechniqueIds() {
  static const std::vector<int32_t> ids = {42, 43, 44, 45, 46, 47, 48, 49, 53, 54, 55, 56, 57, 58, 59, 60,
                                           69, 63, 80, 81, 82, 83, 84, 85, 23, 67, 68};
  return ids;
}
// The sounds the sweeps loop on channels 14 and 15.
inline const std::vector<std::string>& LoopedSounds() {
  static const std::vector<std::string> names = {"108", "085", "165", "082", "120"};
  return names;
}

constexpr uint16_t kSwingHitCode = 0x1001;  // type 1, one sub-hit
constexpr int32_t kSharedTicks = 6;

// The user's set: the eight directions of a swing of 3 + 4 + 5 ticks, the hit on its middle part.
inline std::vector<uint8_t> SwingSet() {
  MsafFile f;
  f.pictures = {"tecpic.bmp"};
  f.patterns = {{MsafCell{0, 8, 8, 16, 16, 0, 0}}};
  for (int32_t d = 0; d < 16; ++d) f.animations.push_back({MsafShow(0, 3), MsafShow(0, 4, 0, 0, kSwingHitCode), MsafShow(0, 5), MsafEnd()});
  return BuildMsaf(f);
}

class BattleTechniqueTest : public TechniqueTest {
 protected:
  // The actor's set is only loaded for a technique whose record asks for it.
  std::vector<PacMemberSource> ExtraMembers() override {
    std::vector<PacMemberSource> m = tools::DemoBattlePictures();
    for (int32_t id : BattleTechniqueIds()) {
      char name[32];
      std::snprintf(name, sizeof name, "tec%03d00.msa", id);
      m.push_back({name, SwingSet(), false});
      std::snprintf(name, sizeof name, "tec%03d90.msa", id);
      m.push_back({name, OneAnimation({kSharedTicks, kSharedTicks, kSharedTicks, kSharedTicks}), false});
    }
    return m;
  }
  void SetUp() override {
    TechniqueTest::SetUp();
    platform::SetHeadlessAudioRate(8000);
    ResetSoundFrontEnd();
    for (const std::string& s : LoopedSounds()) {
      const std::filesystem::path p = data_ / "WAV" / (s + ".wav");
      std::filesystem::create_directories(p.parent_path());
      const tools::WavShape shape{1, 8000, 16};
      ASSERT_TRUE(tools::WriteWav(p, shape, tools::MakeTone(shape, 440.0, 0.5, 8000)));
    }
    ASSERT_EQ(InitSound(nullptr), 1);
    LoadBattleResources();
    std::vector<uint8_t> file;
    std::string error;
    // Item 8, the member's weapon, reaches two squares.
    ASSERT_TRUE(BuildItemFile(ItemSource() + "item 8 兵器8\nkind 7\nrange 2\n", &file, &error)) << error;
    ASSERT_TRUE(ParseItemTable(file));
    PartyMemberRecord& a = PartyMember[0];
    a.direction = 6;  // right
    a.stats.str = 20;
    a.stats.spirit = 100;
    a.stats.mgc = 30;
    // Elemental values of 4000 on both sides weigh every element at 100 %.
    a.elements.fill(4000);
    SPR_SetSpriteAnime(0, 320, 240, 0, 0);
    ResetPartyWalk();
    ResetEffectPopups();
    CaptureScreenTint();
    SetScreenTintPercent(100, 100, 100);
  }
  void TearDown() override {
    AbortTechnique();
    FreeSweepParticles();
    FreeBattleResources();
    PartyTrailPoints = {};
    ShutdownSound();
    ResetSoundFrontEnd();
    TechniqueTest::TearDown();
  }
  // A monster of 100 HP, DUR 0 and spirit 100 on cell (x, y); its index.
  static int32_t Foe(int32_t x, int32_t y) {
    const int32_t m = PutMonster(x, y);
    if (m < 0) return m;
    MonsterRecord[0].element_bytes.fill(3);  // (3 - 1) x 2000 = 4000
    MonsterUnitRecord& u = MonsterUnit[static_cast<size_t>(m)];
    u.stats.hp = u.stats.max_hp_base = 100;
    u.stats.dur = 0;
    u.stats.spirit = 100;
    return m;
  }
  // The record of a technique of these families, with both animations.
  static TechniqueDataRecord& Battle(int32_t id, uint8_t type, uint8_t sub_type, int16_t hits = 0) {
    TechniqueDataRecord& t = Tech(id, type, sub_type);
    t.area_radius = hits;
    t.actor_anime = 1;
    t.shared_anime = 1;
    return t;
  }
  // One dungeon play tick as far as a technique is concerned.
  static void Tick() {
    AnimateFieldMembers();
    UpdateMonsters();
    UpdateTechnique();
    UpdateHitSequencer();
    UpdateDamagePopups();
    UpdateEffectKills();
    SPR_UpdateSpriteAnime();
  }
  // Starts the technique as the dungeon's attack-target phase sees it; false when refused.
  static bool Start(int32_t id) {
    if (StartTechnique(0, id) != 1) return false;
    PartyMember[0].action = 20;
    return true;
  }
  // Ticks until the technique is done or the bound runs out; the ticks run.
  static int32_t RunToDone(int32_t bound) {
    int32_t n = 0;
    while (n < bound && GetTechniquePhase() != kTechniqueDone && GetTechniquePhase() != 0) {
      Tick();
      ++n;
    }
    return n;
  }
  static int32_t Hp(int32_t m) { return MonsterUnit[static_cast<size_t>(m)].stats.hp; }
};

}  // namespace technique_test
