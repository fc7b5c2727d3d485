/*
 * Adds the technique rows behind the demo monsters' attack numbers and marks those numbers as
 * techniques.
 */
#include "tools/lib/demo_mtech.h"

#include <cstdio>

namespace tools {
namespace {

MonsterTechRow Row(const char* name, uint8_t targeting, uint8_t reach = 0) {
  MonsterTechRow row;
  std::snprintf(row.name.data(), row.name.size(), "%s", name);
  row.targeting = targeting;
  row.reach = reach;
  return row;
}

}  // namespace

// Must run after DemoMonsterFiles assigns action_kinds whole, since that assignment would wipe the
// kinds added here.
void AddDemoMonsterTechniques(MonsterFiles& files) {
  MonsterTechRow arrow = Row("arrow", 3, 4);
  arrow.plain_hit_effect = 1;
  files.techs[47] = arrow;
  files.techs[77] = Row("war cry", 1);
  files.techs[74] = Row("mend", 1);
  files.techs[41] = Row("spit", 2);
  MonsterTechRow bite = Row("bite", 2);
  bite.attribute = 1;
  files.techs[43] = bite;
  files.techs[102] = Row("lash", 2);
  // Kind 3 is a technique; a row added above needs its number here too.
  for (int32_t n : {41, 43, 47, 74, 77, 102}) files.action_kinds[n] = 3;
}

}  // namespace tools
