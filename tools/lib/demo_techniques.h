// The demo's techniques: the records and learn rows of demo/techniques.txt (built into
// "DAT\Tech.dat" and "DAT\TechLarn.dat" together with demo/party.txt), the animations each
// record asks for, drawn by rule from the spell discs of "magfx.bmp" ("tec<n>90.msa" shared, and
// "tec<n><member>0.msa" for every member who learns it; an ability's user gets the stage
// animation of tools/lib/demo_abilities.h instead), and the techniques' sounds under WAV\.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

// Ticks of every shared animation and of every user's animation; the user's is the longer, and
// its hit mark comes at kDemoTechniqueHitTick.
constexpr int32_t kDemoTechniqueSharedTicks = 18;
constexpr int32_t kDemoTechniqueActorTicks = 36;
constexpr int32_t kDemoTechniqueHitTick = 12;
// The user's hit mark: one hit of type 1 at once.
constexpr uint16_t kDemoTechniqueHitCode = 0x1000;

// The technique source's file name inside the demo folder.
constexpr const char* kDemoTechniqueSource = "techniques.txt";

// Adds the animations of the source's records to the picture archive's members and writes the
// sounds under data_dir; false (with a message on stderr) when the source cannot be read or
// built or a sound cannot be written.
bool BuildDemoTechniques(const std::filesystem::path& demo_dir, const std::filesystem::path& data_dir,
                         std::vector<PacMemberSource>* pictures);

}  // namespace tools
