// The ability stage set-up shared by the strike scenes' tests and the every-ability run: the
// technique set-up with the actor's walking set and a technique set whose strike animation has
// one user-code tick, three targets (two in the formation's grid, one outside it) and an actor
// whose hits are the same whatever the random draws.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/damage_formula.h"
#include "combat/damage_popups.h"
#include "engine/sound_channels.h"
#include "engine/sound_front.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "menus/life_bar.h"
#include "menus/menu_windows.h"
#include "monsters/monster_data.h"
#include "party/growth.h"
#include "party/party_member.h"
#include "techniques/ability_toolkit.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_toolkit.h"
#include "tests/techniques/technique_fixture.h"
#include "tools/lib/wav_writer.h"
#include "world/map_composer.h"

namespace ability_test {

constexpr uint16_t kUserCode = 0x1000;

inline MsafFile TechniqueFile(std::vector<std::vector<MsafCommand>> animations) {
  MsafFile f;
  f.pictures = {"tecpic.bmp"};
  MsafCell c;
  c.hot_x = c.hot_y = 8;
  c.width = c.height = 16;
  f.patterns = {{c}};
  f.animations = std::move(animations);
  return f;
}

class AbilityStageTest : public technique_test::TechniqueTest {
 protected:
  std::vector<PacMemberSource> ExtraMembers() override {
    // Animation 0 the strike: 3 ticks, one user-code tick, 30 ticks and an End that reports;
    // 1 the flying sprite; 2 a volley that loops: 3 ticks and a user-code tick.
    const MsafFile strike = TechniqueFile(
        {{MsafShow(0, 3), MsafShow(0, 1, 0, 0, kUserCode), MsafShow(0, 30), MsafEnd(2)},
         {MsafShow(0, 250), MsafEnd()},
         {MsafShow(0, 3), MsafShow(0, 1, 0, 0, kUserCode), MsafEnd(2)}});
    // The barrage: fourteen user-code ticks in a row.
    const MsafFile barrage =
        TechniqueFile({{MsafShow(0, 14, 0, 0, kUserCode), MsafShow(0, 30), MsafEnd(2)},
                       {MsafShow(0, 250), MsafEnd()}});
    return {{"strike.msa", BuildMsaf(strike), false},
            {"barrage.msa", BuildMsaf(barrage), false},
            {"walk.msa", technique_test::OneAnimation(std::vector<uint16_t>(12, 8)), false}};
  }
  void SetUp() override {
    TechniqueTest::SetUp();
    life_bar_ = IsMenuWindowActive(kLifeBarWindow);
    // The actor's attack 24 at spirit 200: 24 x (125 + 0..4) / 100 is 30 whatever the draw.
    PartyMember[0].stats.spirit = 200;
    for (int16_t s = 1; s < 200 && GetMemberAttack(0) != 24; ++s) PartyMember[0].stats.str = s;
    ASSERT_EQ(GetMemberAttack(0), 24);
    // In the formation's grid around the aim cell (the actor's own, no camera shift): the
    // square right of it and the one below right; the third stands outside it.
    first_ = PutMonster(technique_test::kActorX + 4, technique_test::kActorY);
    second_ = PutMonster(technique_test::kActorX + 4, technique_test::kActorY + 4);
    third_ = PutMonster(technique_test::kActorX + 16, technique_test::kActorY);
    ASSERT_GE(third_, 0);
    for (int32_t m : {first_, second_, third_}) {
      MonsterUnit[static_cast<size_t>(m)].stats.hp = 5000;
      MonsterUnit[static_cast<size_t>(m)].stats.max_hp_base = 5000;
      MonsterUnit[static_cast<size_t>(m)].stats.dur = 0;
    }
  }
  void TearDown() override {
    // A test that stops mid-scene leaves the stage as it was: the life bar, the tints, the zoom.
    if (GetTechniquePrompt()) SetAbilityStage(0, 0);
    SetLifeBarVisible(life_bar_);
    SetScreenTintPercent(100, 100, 100);
    SetMapTint(128, 128, 128);
    SPR_FreeAnime(0, 1);  // the walking set the actor was given
    // Hit sparks still flying when a test stops would be found in use by the next one.
    for (int32_t i = 0; i < kSprAnimeCount; ++i) SPR_FreeSpriteAnime(i);
    if (sound_) {
      ShutdownSound();
      ResetSoundFrontEnd();
    }
    TechniqueTest::TearDown();
  }
  // One tick as dungeon mode runs it while a technique scene is on.
  static void Tick() {
    UpdateTechnique();
    SPR_UpdateSpriteAnime();
    UpdateDamagePopups();
    UpdateEffectKills();
  }
  void Start(int32_t id, std::vector<int32_t> targets, const char* technique_file = "strike.msa",
             uint8_t sub_type = 3) {
    TechniqueDataRecord& t = Tech(id, 2, sub_type);
    t.ability = 1;
    t.mp_cost = 0;
    ASSERT_EQ(StartTechnique(0, id), 1);
    ASSERT_GT(SPR_LoadAnime("grpdata.pac", "walk.msa", 0, 0), 0);
    ASSERT_GT(
        SPR_LoadAnime("grpdata.pac", technique_file, TechniqueActorSet(0), kTechniqueActorCell), 0);
    SPR_SetSpriteAnime2(0, 320, 240, 0, 0, 0);
    TechniqueState.hits.count = static_cast<int32_t>(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) TechniqueState.hits.slot[i] = {0, targets[i]};
    TechniqueState.shift_x = 0;
    TechniqueState.shift_y = 0;
    TechniqueState.phase = kTechniqueRunning;
    TechniqueState.step = -1;
    TechniqueState.step_frames = 0;
  }
  // Ticks until the handler has run step `step` at frame `f` (or the bound runs out).
  static bool RunThrough(int32_t step, int32_t f, int32_t bound = 2000) {
    for (int32_t n = 0; n < bound && GetTechniquePhase() == kTechniqueRunning; ++n) {
      Tick();
      if (TechniqueState.step == step && static_cast<int32_t>(TechniqueState.step_frames) == f + 1)
        return true;
    }
    return false;
  }
  static int32_t RunToEnd(int32_t bound) {
    int32_t n = 0;
    for (; n < bound && GetTechniquePhase() == kTechniqueRunning; ++n) Tick();
    return n;
  }
  // The one damage of every hit on a monster with no defence: attack 30, (30 - 0) / 2 at the
  // neutral element.
  static constexpr int32_t kD = 15;
  static int32_t Hp(int32_t m) { return MonsterUnit[static_cast<size_t>(m)].stats.hp; }
  static std::pair<int32_t, int32_t> Where(int32_t i) {
    int32_t x = 0, y = 0, a = 0;
    SPR_GetSpriteAnimePos(i, &x, &y, &a);
    return {x, y};
  }
  static int32_t Anime(int32_t i) {
    int32_t x = 0, y = 0, a = -1;
    SPR_GetSpriteAnimePos(i, &x, &y, &a);
    return a;
  }
  static bool Exists(int32_t i) { return SPR_GetSpriteAnimeNo(i, nullptr) >= 0; }
  // Sounds: only the named files exist, so a channel is taken only when one of them plays.
  void WithSounds(std::vector<std::string> names) {
    const tools::WavShape shape;
    const std::vector<uint8_t> tone = tools::MakeTone(shape, 440, 0.05, 22050);
    for (const std::string& name : names)
      ASSERT_TRUE(tools::WriteWav(data_ / "WAV" / (name + ".wav"), shape, tone));
    ASSERT_EQ(InitSound(nullptr), 1);
    sound_ = true;
  }
  // The sounds started since the last call.
  static int32_t SoundsPlayed() {
    int32_t n = 0;
    for (int32_t ch = 0; ch < kSoundChannelCount; ++ch) {
      n += static_cast<bool>(SoundChannels[static_cast<size_t>(ch)]);
      FreeSoundChannel(ch);
    }
    return n;
  }
  int32_t first_ = -1, second_ = -1, third_ = -1;
  bool sound_ = false;
  int32_t life_bar_ = 0;
};

}  // namespace ability_test
