// The demo's abilities: the close-up stage's pictures drawn by rule. "GRP001.BMP" is the
// backdrop of the duels (a burst of rays and rings whose colours the game cycles: entries 32-47
// turn the rays, 48-63 send the rings outward), "tec113ef.bmp" the glow the life burst adds over
// the screen, "ablfx.bmp" with the actor's ability animation (a glowing figure striking a
// crescent, a spinning star, a bursting ring) that every ability record's user gets as
// "tec<n><member>0.msa", and the ability voices "abl0<member><voice>" under WAV\.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

// The abilities the demo's characters learn, one of each kind.
constexpr int32_t kDemoInstantKillAbility = 90;
constexpr int32_t kDemoStrikeSceneAbility = 96;
constexpr int32_t kDemoSequenceAbility = 99;
constexpr int32_t kDemoFinalAbility = 113;

// The backdrop's size: the battle view.
constexpr int32_t kDemoBackdropWidth = 576;
constexpr int32_t kDemoBackdropHeight = 448;
// The backdrop's still parts: its centre and the rim the rays and rings leave dark.
constexpr int32_t kDemoBackdropCentreX = 288, kDemoBackdropCentreY = 224;
constexpr uint8_t kDemoBackdropCore = 64;    // the white-gold core round the centre
constexpr uint8_t kDemoBackdropDarkest = 95; // the far corners

// The actor's ability animation: animation 0 the strike (kDemoAbilityHitFrames hit frames of
// code kDemoAbilityHitCode, then an End that reports), 1 the star (the leap's pose and the
// shots), 2 the burst, 3-15 the star again so that any pose shows something.
constexpr int32_t kDemoAbilityCell = 64;
constexpr int32_t kDemoAbilityHitFrames = 3;
constexpr uint16_t kDemoAbilityHitCode = 0x1000;

// "GRP001.BMP", "tec113ef.bmp", "ablfx.bmp" and the animation file.
std::vector<uint8_t> DemoAbilityBackdrop();
std::vector<uint8_t> DemoLifeBurstBackdrop();
std::vector<uint8_t> DemoAbilityEffectPicture();
std::vector<uint8_t> DemoAbilityActorAnimation();

// Adds the stage pictures to the picture archive's members and writes the voices of the
// demo's ability users under data_dir; false when a sound cannot be written.
bool BuildDemoAbilities(const std::filesystem::path& data_dir, std::vector<PacMemberSource>* pictures);

}  // namespace tools
