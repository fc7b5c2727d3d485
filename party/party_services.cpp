#include "party/party_services.h"

#include <algorithm>
#include <cstring>

#include "engine/input.h"
#include "engine/sprite_tables.h"
#include "shell/frame_state.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "party/party_member.h"
#include "world/map_composer.h"
#include "platform/clock.h"
#include "shell/random.h"
#include "shell/settings.h"
#include "world/event_operations.h"

std::array<PartyRosterEntry, 8> PartyRoster{};
std::array<FieldPartyEntry, 3> FieldParty{};

namespace {
int32_t g_money = 0;
int32_t g_dungeon_test_mode = 0;
}  // namespace

void InitItems() {
  g_money = 0;
  ClearPartyBag();
}
void InitMonsters() { GameSrand(platform::NowMs()); }
void FreeDungeonModeImages() {}
void UnloadPartySprites() {}
void FreeMonsters() {}
void RefreshFieldParty() {}
void EnterDungeonMode() {}
void LoadBattleResources() {}
void DungeonModeFrame() {}
void SetDungeonTestMode(int32_t flag) { g_dungeon_test_mode = flag; }
int32_t GetDungeonTestMode() { return g_dungeon_test_mode; }

void GetPadButtons(PadState* out, PadState pad) {
  if (!out) return;
  *out = pad;
  if (KeyMode != 1) return;
  auto& b = out->button;  // b[0] is button 1
  const auto& p = pad.button;
  switch (GameSettings.PadConfig) {
    case 1:
      b[0] = p[2];
      b[2] = p[0];
      b[3] = p[5];
      b[5] = p[3];
      break;
    case 2:
      b[2] = p[5];
      b[3] = p[2];
      b[5] = p[3];
      break;
    default:
      break;
  }
}

int32_t GetMoney() { return g_money; }

int32_t SetMoney(int32_t amount) {
  if (amount < 1 || amount > kMoneyMax) return 0;
  g_money = amount;
  return 1;
}

int32_t AddMoney(int32_t amount, int32_t keep_on_failure) {
  int64_t sum = static_cast<int64_t>(g_money) + amount;
  if (sum <= kMoneyMax) {
    g_money = static_cast<int32_t>(sum);
    return 1;
  }
  if (keep_on_failure == 0) g_money = kMoneyMax;
  return 0;
}

int32_t SubtractMoney(int32_t amount, int32_t keep_on_failure) {
  int64_t rest = static_cast<int64_t>(g_money) - amount;
  if (rest >= 0) {
    g_money = static_cast<int32_t>(rest);
    return 1;
  }
  if (keep_on_failure == 0) g_money = 0;
  return 0;
}


int32_t JoinFieldParty(int32_t roster_slot) {
  if (roster_slot < 0 || roster_slot > 7) return -1;
  PartyRosterEntry& entry = PartyRoster[static_cast<size_t>(roster_slot)];
  if (!entry.used) return -1;
  for (size_t s = 0; s < FieldParty.size(); ++s) {
    if (FieldParty[s].used) continue;
    FieldParty[s] = FieldPartyEntry{1, entry.member, static_cast<uint32_t>(roster_slot)};
    entry.field_slot = static_cast<int32_t>(s);
    if (entry.member < 8) PartyMember[entry.member].field_slot = static_cast<uint16_t>(s);
    return static_cast<int32_t>(s);
  }
  return -1;
}

int32_t FindRosterSlotOfMember(int32_t member) {
  for (int32_t r = 7; r >= 0; --r) {
    const PartyRosterEntry& entry = PartyRoster[static_cast<size_t>(r)];
    if (entry.used && entry.member == static_cast<uint32_t>(member)) return r;
  }
  return -1;
}


// ---- dungeon floor companions of the map engine: the least until dungeon mode is built ----
std::array<TreasureChestRecord, 32> TreasureChest{};
std::array<FloorSwitchRecord, 16> FloorSwitch{};
SwitchEffectNumbersRecord SwitchEffectNumbers;

namespace {
int32_t g_field_battle = 0;
}  // namespace

void AddMemberOverlays(uint32_t*) {}
void AddMonsterOverlays(uint32_t*) {}
void DrawAutomap(platform::Surface*) {}
void DrawFloorCaption(platform::Surface*) {}
void DrawBattleNumber(platform::Surface*, int32_t, int32_t, int32_t, uint32_t) {}
void ClearChests() {
  for (size_t n = 0; n < TreasureChest.size(); ++n) {
    if (TreasureChest[n].state) SPR_FreeSpriteAnime(kChestInstanceFirst + static_cast<int32_t>(n));
    TreasureChest[n] = TreasureChestRecord{};
  }
}
void InitFloorSwitches() { FreeFloorSwitches(); }
void FreeFloorSwitches() {
  for (size_t n = 0; n < FloorSwitch.size(); ++n) {
    if (FloorSwitch[n].state) SPR_FreeSpriteAnime(kSwitchInstanceFirst + static_cast<int32_t>(n));
    FloorSwitch[n] = FloorSwitchRecord{};
  }
}
void ResetAutomap() {}
void FreeAutomap() {}
void StepFollowers() {}
void SetDungeonTint(uint8_t r, uint8_t g, uint8_t b) {
  SetMapTintRaw(r, g, b);
  SPR_SetBright2(r, g, b);
}
int32_t IsFieldBattle() { return g_field_battle; }
void SetFieldBattle(int32_t flag) { g_field_battle = flag; }
// ---- Characters, conditions, bag and battle: the least the event commands need ----------------


namespace {
struct BagSlot {
  uint32_t flag = 0;
  int32_t item = 0;
  int32_t count = 0;
};
std::array<BagSlot, kBagSlotCount> g_bag{};
int32_t g_bag_used = 0;
std::array<int32_t, 5> g_floor_monster_types{};

}  // namespace

void RemoveFromRoster(int32_t roster_slot) {
  if (roster_slot < 0 || roster_slot > 7 || !PartyRoster[static_cast<size_t>(roster_slot)].used)
    return;
  for (size_t r = static_cast<size_t>(roster_slot); r + 1 < PartyRoster.size(); ++r)
    PartyRoster[r] = PartyRoster[r + 1];
  PartyRoster.back() = PartyRosterEntry{0, 0, -1};
  FieldParty.fill(FieldPartyEntry{0, 0, 0});
  for (auto& e : PartyRoster) e.field_slot = -1;
  for (auto& m : PartyMember) m.field_slot = 0xFFFF;
  for (int32_t r = 0; r < 8; ++r)
    if (PartyRoster[static_cast<size_t>(r)].used) JoinFieldParty(r);
}

void ReloadFieldPartySprites() { RecordEventCall(__func__, {}); }

int32_t AddItemToBag(int32_t bag, int32_t item, int32_t count, int32_t all_or_none) {
  if (bag != 0) return 0;
  for (int32_t s = 0; s < g_bag_used; ++s) {
    BagSlot& slot = g_bag[static_cast<size_t>(s)];
    if (slot.item != item) continue;
    const int64_t sum = int64_t{slot.count} + count;
    if (sum <= 99) {
      slot.count = static_cast<int32_t>(sum);
      return 1;
    }
    if (all_or_none) return 3;
    slot.count = 99;
    return 2;
  }
  if (g_bag_used >= kBagSlotCount) return 0;
  if (count > 99 && all_or_none) return 3;
  g_bag[static_cast<size_t>(g_bag_used++)] = BagSlot{0, item, std::min(count, 99)};
  return count > 99 ? 2 : 1;
}

int32_t RemoveItemFromBag(int32_t bag, int32_t item, int32_t count, int32_t all_or_none) {
  if (bag != 0) return 0;
  for (int32_t s = 0; s < g_bag_used; ++s) {
    BagSlot& slot = g_bag[static_cast<size_t>(s)];
    if (slot.item != item) continue;
    if (slot.count > count) {
      slot.count -= count;
      return 1;
    }
    if (slot.count < count && all_or_none) return 3;
    for (int32_t t = s; t + 1 < g_bag_used; ++t)
      g_bag[static_cast<size_t>(t)] = g_bag[static_cast<size_t>(t + 1)];
    g_bag[static_cast<size_t>(--g_bag_used)] = BagSlot{};
    return 2;
  }
  return 0;
}

int32_t CountItemInBag(int32_t bag, int32_t item) {
  if (bag != 0) return 0;
  for (int32_t s = 0; s < g_bag_used; ++s)
    if (g_bag[static_cast<size_t>(s)].item == item) return g_bag[static_cast<size_t>(s)].count;
  return 0;
}

void ClearPartyBag() {
  g_bag.fill(BagSlot{});
  g_bag_used = 0;
}


void LoadFloorMonsterTypes(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t k4) {
  g_floor_monster_types = {k0, k1, k2, k3, k4};
}
int32_t GetFloorMonsterType(int32_t kind_slot) {
  return kind_slot >= 0 && kind_slot < 5 ? g_floor_monster_types[static_cast<size_t>(kind_slot)]
                                         : 0;
}

// ---- Sprites of map objects (least versions, filled in when the party subsystem is built) -----

void ShowMonsterShadow(int32_t mode, int32_t slot) { RecordEventCall(__func__, {mode, slot}); }
void LoadFieldMemberSpriteArmed(int32_t member, int32_t field_slot, int32_t a, int32_t b,
                                int32_t facing, int32_t sprite_base) {
  RecordEventCall(__func__, {member, field_slot, a, b, facing, sprite_base});
}
void LoadMemberAnimeSet(int32_t member, int32_t set) { RecordEventCall(__func__, {member, set}); }
void LoadMemberSpriteAt(int32_t bank, int32_t member) {
  RecordEventCall(__func__, {bank, member});
}

namespace {
std::array<uint8_t, 64> g_monster_shadow{};
}  // namespace

void SetMonsterShadow(int32_t slot, int32_t shown) {
  if (slot >= 0 && slot < static_cast<int32_t>(g_monster_shadow.size()))
    g_monster_shadow[slot] = shown ? 1 : 0;
}
int32_t GetMonsterShadow(int32_t slot) {
  if (slot < 0 || slot >= static_cast<int32_t>(g_monster_shadow.size())) return 0;
  return g_monster_shadow[slot];
}

namespace {
std::array<uint8_t, 8> g_member_shadow{};
}  // namespace

void ClearShadowFlags() {
  g_member_shadow.fill(0);
  g_monster_shadow.fill(0);
}

int32_t FindUltimateGearSlot(int32_t) { return -1; }
int32_t GetUltimateGearLevel(int32_t) { return 0; }

void SetMemberShadow(int32_t roster_slot, int32_t shown) {
  if (roster_slot >= 0 && roster_slot < static_cast<int32_t>(g_member_shadow.size()))
    g_member_shadow[roster_slot] = shown ? 1 : 0;
}
int32_t GetMemberShadow(int32_t roster_slot) {
  if (roster_slot < 0 || roster_slot >= static_cast<int32_t>(g_member_shadow.size())) return 0;
  return g_member_shadow[roster_slot];
}

void GetItemData(int32_t item, uint8_t* buffer) {
  if (!buffer) return;
  std::memset(buffer, 0, kItemDataBytes);
  const int32_t none = -1;
  if (item < 1) std::memcpy(buffer + 28, &none, sizeof none);
}

// ---- Monsters and the party's command state (filled in with the monsters and dungeon mode) ----
std::array<MonsterUnitRecord, kMonsterUnitCount> MonsterUnit{};
int32_t IsGiantMonsterFloor() { return 0; }

namespace {
struct CommandStandIn {
  int32_t selected = -1;
  std::array<uint32_t, 3> acted{};
  uint32_t pressed = 0, turn_latch = 0, run = 0;
};
CommandStandIn g_command;
}  // namespace
void ResetCommandWithPhase(uint32_t phase) {
  SetDungeonPhase(static_cast<int32_t>(phase));
  g_command.acted.fill(0);
  g_command.selected = -1;
}
int32_t GetSelectedFieldSlot() { return g_command.selected; }
void SetSelectedFieldSlot(int32_t field_slot) { g_command.selected = field_slot; }
uint32_t GetPressedDirection() { return g_command.pressed; }
void SetPressedDirection(uint32_t direction) { g_command.pressed = direction; }
void SetCommandFlagB(uint32_t flag) { g_command.turn_latch = flag; }
void SetRunFlag(uint32_t flag) { g_command.run = flag; }
void MoveMemberBack(int32_t) { DrawConditionIcons(); }

// ---- Dungeon-mode pieces field mode calls (filled in with dungeon mode) ----------------------
namespace {
int32_t g_dungeon_phase = 0;
int32_t g_dungeon_sub_mode = 0;
}  // namespace
void SetDungeonPhase(int32_t phase) { g_dungeon_phase = phase; }
int32_t GetDungeonPhase() { return g_dungeon_phase; }
int32_t GetDungeonSubMode() { return g_dungeon_sub_mode; }
void SetDungeonSubMode(int32_t mode) { g_dungeon_sub_mode = mode; }
void UpdateMemberShadows() {}
void UpdateMonsterShadows(int32_t) {}

// ---- The field map lent to a battle (filled in with dungeon mode) ----------------------------
namespace {
struct LentFieldMap {
  FieldMapRecord layers;
  ImageBuf tileset, background;
  FieldObjectSheetRecord object_sheet;
  int32_t bg_mode = 0, parallax_factor = 0, see_through_tile = 0;
  int32_t origin_x = 0, origin_y = 0;
};
LentFieldMap g_lent_map;
}  // namespace

void UseFieldMapForBattle(FieldMapRecord* layers) {
  if (layers) g_lent_map.layers = std::move(*layers);
  ExportFieldGraphics(&g_lent_map.tileset, &g_lent_map.object_sheet, &g_lent_map.background,
                      &g_lent_map.bg_mode, &g_lent_map.parallax_factor,
                      &g_lent_map.see_through_tile);
  UnloadMapObjects();
  for (PartyMemberRecord& m : PartyMember) {
    if (!m.used) continue;
    m.x = static_cast<int16_t>((m.x + 2) / 2);
    m.y = static_cast<int16_t>((m.y + 2) / 2);
  }
  g_lent_map.origin_x = (FieldCamera.camX + 2) / 2;
  g_lent_map.origin_y = (FieldCamera.camY + 2) / 2;
  SetGameState(kStateDungeon);
}
void GetMapViewOrigin(int32_t* x, int32_t* y) {
  if (x) *x = g_lent_map.origin_x;
  if (y) *y = g_lent_map.origin_y;
}
void TakeMapLayers(FieldMapRecord* out) {
  if (out) *out = std::move(g_lent_map.layers);
  g_lent_map.layers = FieldMapRecord{};
}
void GiveBackFieldGraphics() {
  ImportFieldGraphics(&g_lent_map.tileset, &g_lent_map.object_sheet, &g_lent_map.background,
                      g_lent_map.bg_mode, g_lent_map.parallax_factor, g_lent_map.see_through_tile);
}
