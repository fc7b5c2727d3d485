// The writers of the four monster data files ("DAT\mnstr.dat", "DAT\mnstr2.dat",
// "DAT\MnstrAct.dat", "DAT\MnstTech.dat") from the game's own records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "monsters/monster_data.h"

struct MonsterFiles {
  // Records by type id (1 or more); "mnstr.dat" holds every id up to the highest.
  std::map<int32_t, MonsterRecordData> records;
  std::vector<MonsterPlacementRow> placement;
  // Action kind by attack number (1 or more): row n - 1 of "MnstrAct.dat".
  std::map<int32_t, uint8_t> action_kinds;
  // Technique rows by attack number 40-129.
  std::map<int32_t, MonsterTechRow> techs;
};

std::vector<uint8_t> BuildMonsterRecordFile(const MonsterFiles& files);
std::vector<uint8_t> BuildMonsterPlacementFile(const MonsterFiles& files);
std::vector<uint8_t> BuildMonsterActionFile(const MonsterFiles& files);
std::vector<uint8_t> BuildMonsterTechFile(const MonsterFiles& files);
// Writes the four files into a folder (created when missing); false when one fails.
bool WriteMonsterFiles(const MonsterFiles& files, const std::filesystem::path& dir);
