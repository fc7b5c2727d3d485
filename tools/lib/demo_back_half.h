// The back half of the demo's story starts on the meadow: the debug start file "cave-start.dbg"
// that begins a headless run there with a party of three strong enough for the cave below it
// and for the flame lord on the volcano.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tools {

// The level the three members join at.
constexpr uint32_t kDemoCaveStartLevel = 45;

// The story map mode, map 2 (the meadow), characters 0-2 joined at kDemoCaveStartLevel and sent
// onto the map.
std::vector<uint8_t> DemoCaveStartFile();

// Writes "cave-start.dbg" under out; false when it cannot be written.
bool WriteDemoCaveStart(const std::filesystem::path& out);

}  // namespace tools
