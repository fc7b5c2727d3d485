#include "tools/lib/demo_mlines.h"

#include <cstdio>

namespace tools {
namespace {

constexpr int32_t kHydra = 5;
constexpr int32_t kSleepRay = 98;
constexpr uint8_t kLineTargets = 3;
constexpr uint8_t kTechniqueAction = 3;

MonsterTechRow Row(const char* name, uint8_t targeting, uint8_t reach) {
  MonsterTechRow row;
  std::snprintf(row.name.data(), row.name.size(), "%s", name);
  row.targeting = targeting;
  row.reach = reach;
  row.plain_hit_effect = 1;  // the attack action strikes with a plain spark
  return row;
}

}  // namespace

void AddDemoLineTechniques(MonsterFiles& files) {
  files.techs[kSleepRay] = Row("sleep ray", kLineTargets, 5);
  files.action_kinds[kSleepRay] = kTechniqueAction;
  // The hydra's third attack slot, a plain blow before.
  auto found = files.records.find(kHydra);
  if (found != files.records.end()) found->second.attack_no[2] = kSleepRay;
}

}  // namespace tools
