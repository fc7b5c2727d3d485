// The spell fixture with the demo's own spell table (demo/magic.txt) in place of the small test
// table, the pictures and sounds of spells 22-36 beside those of the first spells, and a row for
// every spell 0-37 that the demo table does not hold yet (an attack bolt), so that each spell
// number can be cast.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "combat/damage_popups.h"
#include "engine/sprite_draw.h"

#include "magic/spell_data.h"
#include "party/conditions.h"
#include "tests/magic/magic_fixture.h"
#include "tools/lib/demo_spells_sp2236.h"

namespace magic_testing {

constexpr int32_t kLastSpellScript = 37;

inline std::string DemoSpellSource() {
  std::ifstream in(std::string(VOSTRIM_SOURCE_DIR) + "/demo/magic.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::string source = text.str();
  for (int32_t n = 0; n <= kLastSpellScript; ++n) {
    const std::string head = "spell " + std::to_string(n) + " ";
    if (source.find("\n" + head) != std::string::npos || source.rfind(head, 0) == 0) continue;
    source += "\n" + head + "s" + std::to_string(n) + "\n  cost 1\n  category 1\n  target 2\n";
  }
  return source;
}

class LateSpellTest : public MagicTest {
 protected:
  void SetUp() override {
    MagicTest::SetUp();
    std::vector<PacMemberSource> pictures = tools::DemoMagicPictures();
    for (PacMemberSource& m : tools::DemoSpells22To36Pictures()) pictures.push_back(std::move(m));
    ASSERT_TRUE(WritePacArchive(data_ / "grpdata.pac", pictures));
    ASSERT_TRUE(tools::WriteDemoSpells22To36Sounds(data_));
    std::string error;
    ASSERT_TRUE(WriteMagicFiles(data_ / "DAT", DemoSpellSource(), &error)) << error;
    ASSERT_EQ(InitMagic(), 1);
    ASSERT_GT(GetMagicCount(), kLastSpellScript);
  }

  // The target choice of a party cast: a member choice takes field slot 0 (button 1), the
  // party's confirm button 1, a place or a monster the point given.
  static void ChooseTarget(int32_t x = 384, int32_t y = 240) {
    const int32_t phase = GetMagicPhase();
    if (phase == kMagicEffect) return;
    Tick();  // step 0 of the choice
    if (phase == kMagicChoosePlace || phase == kMagicChooseMonster) {
      ClickAt(x, y);
    } else {
      PadPressed.button[0] = 1;
      Tick();
      PadPressed.button[0] = 0;
    }
  }
  // One tick, and the step and frame the script ran in it (requests made in a tick are only
  // committed at the start of the next).
  struct Ran {
    int32_t step, frame;
  };
  static Ran TickAndSee() {
    Tick();
    return {MagicCast.step, static_cast<int32_t>(MagicCast.frame) - 1};
  }
  // A running cast's effect ticked to its end: each step request as (step, frame it was made
  // on, step asked for), and the step and frame on which the end was asked for.
  struct CastTrace {
    std::vector<std::array<int32_t, 3>> requests;
    Ran end{-1, -1};
  };
  // `each` (may be empty) looks at every tick that ran the script.
  static CastTrace TraceCast(const std::function<void(Ran)>& each = {}, int32_t limit = 600) {
    CastTrace trace;
    for (int32_t t = 0; t < limit && GetMagicPhase() == kMagicEffect; ++t) {
      const Ran ran = TickAndSee();
      if (GetMagicPhase() != kMagicEffect) break;  // the end's phase commit ran no script
      if (each) each(ran);
      if (MagicCast.step_requested)
        trace.requests.push_back({ran.step, ran.frame, MagicCast.requested_step});
      if (MagicCast.phase_requested && MagicCast.requested_phase == kMagicEnded) trace.end = ran;
    }
    return trace;
  }
  static bool MissShownAt(int32_t x, int32_t y) {
    for (const DamagePopupRecord& p : DamagePopup)
      if (p.used && p.value == -1 && static_cast<int32_t>(p.x) == x && static_cast<int32_t>(p.y) == y)
        return true;
    return false;
  }
  // The member choice of phase 4 moved to field slot `slot` (right presses from slot 0), decided.
  static void ChooseFieldSlot(int32_t slot) {
    Tick();
    for (int32_t i = 0; i < slot; ++i) {
      PadPressed.right = 1;
      Tick();
      PadPressed.right = 0;
    }
    PadPressed.button[0] = 1;
    Tick();
    PadPressed.button[0] = 0;
  }
  static std::array<int32_t, 3> Tint() {
    std::array<int32_t, 3> t{};
    GetScreenTintPercent(&t[0], &t[1], &t[2]);
    return t;
  }
  // No effect sprite in its table or as an instance, and every spell channel free.
  static void ExpectNothingLeft() {
    for (int32_t s = 0; s < kEffectSpriteCount; ++s) {
      EXPECT_FALSE(EffectSprite[static_cast<size_t>(s)].active) << "effect slot " << s;
      EXPECT_FALSE(EffectSpriteExists(s)) << "effect instance " << s;
    }
    for (int32_t c = kSpellChannelFirst; c <= kSpellChannelLast; ++c)
      EXPECT_FALSE(static_cast<bool>(SoundChannels[static_cast<size_t>(c)])) << "channel " << c;
  }
  static uint32_t Condition(int32_t side, int32_t unit, int32_t id) {
    const ConditionBlock& b = side == kSideMember ? PartyMember[static_cast<size_t>(unit)].conditions
                                                  : MonsterUnit[static_cast<size_t>(unit)].conditions;
    return ReadConditionField(b, id);
  }
};

// The same with a picture of the sprites and the magic layer of a tick on black.
class LateSpellFrameTest : public LateSpellTest {
 protected:
  void SetUp() override {
    LateSpellTest::SetUp();
    frame_ = CreateOffscreenSurface(640, 480, 0);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    FreeOffscreenSurface(frame_);
    LateSpellTest::TearDown();
  }
  void Compose() {
    ComposeMagicFrame(frame_);
  }
  uint16_t PixelAt(int32_t x, int32_t y) { return MagicFramePixel(frame_, x, y); }
  // Ticks until the script has run the step's frame.
  static void RunThrough(int32_t step, int32_t frame) {
    for (int32_t t = 0; t < 500; ++t) {
      const Ran ran = TickAndSee();
      if (ran.step == step && ran.frame == frame) return;
    }
    FAIL() << "never ran step " << step << " frame " << frame;
  }
  Surface* frame_ = nullptr;
};

}  // namespace magic_testing
