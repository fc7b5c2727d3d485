#include "modes/mode_links.h"

#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_map.h"
#include "dungeon/party_walk.h"
#include "magic/spell_targets.h"
#include "menus/life_bar.h"
#include "modes/facility_battle_commands.h"
#include "monsters/monster_placement.h"

void LinkSubsystems() {
  // world/map_view: the pieces drawn over the map, in their fixed order of sources.
  RegisterMemberOverlays();
  RegisterMagicCursorOverlays();
  RegisterMonsterOverlays();
  RegisterChestAndSwitchOverlays();
  // world/map_composer: the dungeon's automap, chests and switches live with the map view.
  RegisterDungeonMapListener();
  // world/screen_commands: the commands that hand over to a facility, the slots or a battle.
  RegisterFacilityBattleCommands();
  // party/life_bar_link and party/monster_link.
  RegisterLifeBarLink();
  RegisterMonsterUnitLink();
}
