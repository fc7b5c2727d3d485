// The demo's attack pieces: each member's attack set "char<m>01.msa" made from its field set
// (animations 0-7 a lunge with one hit frame, 8-15 the critical lunge with two, 16-23 standing for
// magic, 24-31 the arrow it shoots, cut from "pjarrow.bmp"), and the battle sounds the attack
// plays: the swing "024b", the boomerang's whirr "102", launch and miss "103", a shot's hit "099"
// and the hit sounds by spark "082", "093", "094", "096", "097", "108", "110", "115", "119".
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"

namespace tools {

// The hit code of the demo's lunges: type 1, one sub-hit, spread 1, laid out at the target.
constexpr uint16_t kDemoLungeHitCode = 0x1001;
// The arrow picture shared by every attack set.
constexpr const char* kDemoArrowPicture = "pjarrow.bmp";

// The attack set of member `member` built on its field set (standing poses are animations 0-7).
PacMemberSource DemoAttackSet(int32_t member, const MsafFile& field_set);
// The arrow picture for "grpdata.pac".
PacMemberSource DemoArrowPicture();
// The battle sounds under data_dir/WAV; false when one could not be written.
bool WriteDemoCombatSounds(const std::filesystem::path& data_dir);
// Both of the above: the sounds written, the arrow picture added to the archive's members.
bool AddDemoCombat(const std::filesystem::path& data_dir, std::vector<PacMemberSource>* pictures);

}  // namespace tools
