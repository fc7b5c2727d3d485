#include "shell/game_state_sum.h"

#include <cstring>
#include <type_traits>

#include "casino/casino_purse.h"
#include "casino/monster_bet.h"
#include "combat/damage_popups.h"
#include "combat/hit_sequencer.h"
#include "core/game_state.h"
#include "core/random.h"
#include "dungeon/automap.h"
#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/floor_builder.h"
#include "facilities/home_base.h"
#include "magic/casting.h"
#include "magic/effect_runtime.h"
#include "menus/menu_windows.h"
#include "monsters/monster_ai.h"
#include "monsters/monster_data.h"
#include "monsters/monster_techniques.h"
#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "techniques/technique_machine.h"
#include "world/event_triggers.h"
#include "world/field_map_loader.h"
#include "world/field_state.h"
#include "world/field_objects.h"
#include "world/game_variables.h"
#include "world/message_window.h"
#include "world/transfers.h"
#include "world/unit_movement.h"
#include "world/unit_registry.h"
#include "world/world_map.h"

namespace {

// FNV-1a's step taken over eight bytes at a time, each word's high bits folded back in: the
// sum is taken once a second over some 150 KB, and a byte at a time would cost the runs dearly.
class Sum {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      Mix(word);
    }
    uint64_t tail = size;
    for (size_t i = 0; i < size; ++i) tail = (tail << 8) | p[i];
    Mix(tail);
  }
  // A record whose bytes are all its fields (no padding, no pointers, no clock times).
  template <typename T>
  void Record(const T& record) {
    static_assert(std::has_unique_object_representations_v<T>, "padding would sum by chance");
    Bytes(&record, sizeof(T));
  }
  template <typename... T>
  void Numbers(T... numbers) {
    (Number(static_cast<int64_t>(numbers)), ...);
  }
  uint64_t value() const { return value_; }

 private:
  void Mix(uint64_t word) {
    value_ = (value_ ^ word) * 1099511628211ull;
    value_ ^= value_ >> 29;
  }
  void Number(int64_t n) { Bytes(&n, sizeof n); }
  uint64_t value_ = 1469598103934665603ull;
};

}  // namespace

uint64_t GameStateSum() {
  Sum s;
  // Where the game is.
  s.Numbers(GetGameState(), FieldModeState, FieldSubMode, GetDungeonPhase(), GetDungeonSubMode(),
            IsFieldBattle(), GetWorldMapNode(), GetTechniquePhase(), MessageWindow.visible,
            GameRandState());
  // The story and the party.
  s.Record(GameVariables);
  s.Record(ChestOpenedFlags);
  s.Record(PartyMember);
  s.Record(PartyRoster);
  s.Record(FieldParty);
  s.Record(MagicLearnTable);
  s.Record(TechLearnTable);
  s.Record(PartyCommand);
  s.Record(PartyBag);
  s.Record(StorageBag);
  s.Record(UltimateGear);
  s.Record(BaseRoom);
  s.Record(BaseStage);
  s.Numbers(GetMoney(), GetBankBalance(), GetCasinoPurse());
  s.Record(MonsterBetState);
  // The map, its units and what its events hold.
  s.Record(CurrentMapNo);
  s.Record(FieldCamera);
  s.Record(MapObject);
  s.Record(UnitIdTable);
  s.Record(NpcSlot);
  s.Record(EventSprite);
  s.Record(EventArea);
  s.Record(MapExit);
  s.Record(DoorEntry);
  s.Record(NpcTalkBox);
  s.Record(TransferRequest);
  for (const UnitMoveRecord& m : UnitMove) {
    s.Numbers(m.target_x, m.target_y, m.target_z, m.kind, m.param, m.speed, m.turn_target,
              m.script_pos, m.step_count, m.progress, m.work_a, m.work_b, m.work_c,
              m.saved_direction, m.saved_kind, m.saved_speed, m.leg_length, m.pause, m.area_x0,
              m.area_y0, m.area_x1, m.area_y1);
    s.Bytes(m.script.data(), m.script.size());
  }
  // The dungeon floor, its monsters and the fight.
  s.Record(DungeonFloorState);
  s.Record(MapData64.cells);
  s.Numbers(MapData64.columns, MapData64.rows);
  s.Record(AutomapVisited);
  for (const TreasureChestRecord& c : TreasureChest)
    s.Numbers(c.state, c.x, c.y, c.px, c.py, c.item, c.gold);
  for (const FloorSwitchRecord& w : FloorSwitch) s.Numbers(w.state, w.x, w.y, w.kind);
  s.Record(MonsterTypeSlot);
  s.Record(MonsterUnit);
  s.Record(MonsterOrder);
  s.Record(MagicCast);
  s.Record(MonsterTechEffect);
  s.Record(HitSequence);
  s.Record(DamagePopup);
  s.Record(EffectSprite);
  s.Record(MenuWindowStack);
  return s.value();
}
