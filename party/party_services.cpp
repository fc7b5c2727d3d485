/*
 * Keeps the party's shared state and the operations on it: who is in the roster, who stands on the
 * map, and their HP, MP, conditions and falls. The roster is the source: JoinFieldParty copies an
 * entry into a free field slot and records the link in the roster entry and the member's record
 * too, so the three must change together. HP and MP calls work on the PartyMember records, while
 * condition values sit in a table of their own. The later parts hold chest, switch, shadow and
 * dungeon state, and the field map lent to a battle, which UseFieldMapForBattle has to fill before
 * the layers or graphics can be handed back.
 */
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

// Zero-filled at program start, so field_slot reads 0 instead of -1 until InitPartyData has run.
std::array<PartyRosterEntry, 8> PartyRoster{};
std::array<FieldPartyEntry, 3> FieldParty{};

namespace {
int32_t g_dungeon_test_mode = 0;
std::array<int32_t, 8> g_member_level{};
}  // namespace

// Free entries get member 0, which is also a valid member id, so a reader must test `used` before
// trusting `member`.
void InitPartyData() {
  PartyRoster.fill(PartyRosterEntry{0, 0, -1});
  FieldParty.fill(FieldPartyEntry{0, 0, 0});
  ClearPartyMembers();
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

// Copies the whole pad state first, so buttons a layout doesn't mention pass through unchanged.
// The remap applies only while KeyMode is 1.
void GetPadButtons(PadState* out, PadState pad) {
  if (!out) return;
  *out = pad;
  if (KeyMode != 1) return;
  auto& b = out->button;  // b[0] is button 1
  // Reads come from the by-value parameter, not from *out, so an exchange of two buttons can't
  // pick up a value already overwritten.
  const auto& p = pad.button;
  switch (GameSettings.PadConfig) {
    // Layout 1 swaps index 0 with 2 and 3 with 5.
    case 1:
      b[0] = p[2];
      b[2] = p[0];
      b[3] = p[5];
      b[5] = p[3];
      break;
    // Layout 2 rotates three buttons: input 5 arrives at 2, input 2 at 3 and input 3 at 5. Index 0
    // stays as it is.
    case 2:
      b[2] = p[5];
      b[3] = p[2];
      b[5] = p[3];
      break;
    default:
      break;
  }
}

int32_t GainClassExp(int32_t) { return 0; }
int32_t ShareExpAll(int32_t) { return 0; }

void AddPartyMember(int32_t member, int32_t level) {
  if (member < 0 || member > 7) return;
  for (size_t r = 0; r < PartyRoster.size(); ++r) {
    if (PartyRoster[r].used) continue;
    // The new entry starts as a reserve: -1 here and 0xFFFF in the record both mean off the map.
    // JoinFieldParty is the step that places the member.
    PartyRoster[r] = PartyRosterEntry{1, static_cast<uint32_t>(member), -1};
    if (level != -1) g_member_level[static_cast<size_t>(member)] = level;
    PartyMemberRecord& record = PartyMember[static_cast<size_t>(member)];
    record.used = 1;
    record.field_slot = 0xFFFF;
    if (level != -1) record.stats.level = static_cast<uint8_t>(std::clamp(level, 1, 255));
    return;
  }
}

// Returns the field slot taken, or -1 for a bad or free roster slot or a full field. Example:
// roster slot 4 holds member 6 and field slot 1 is the first free one; FieldParty[1] becomes {1,
// 6, 4}, both field_slot values become 1, and 1 is returned. Pass an entry that is not in the
// field yet, since its current field_slot isn't looked at.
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

// Searches from slot 7 down, so with two entries for one member the higher slot wins.
int32_t FindRosterSlotOfMember(int32_t member) {
  for (int32_t r = 7; r >= 0; --r) {
    const PartyRosterEntry& entry = PartyRoster[static_cast<size_t>(r)];
    if (entry.used && entry.member == static_cast<uint32_t>(member)) return r;
  }
  return -1;
}

int32_t GetMemberLevel(int32_t member) {
  return member >= 0 && member < 8 ? g_member_level[static_cast<size_t>(member)] : 0;
}

const char* GetCharacterName(int32_t) { return ""; }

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
    // `state` tells whether the chest has a sprite instance, so the sprite must be freed before
    // the record is reset. Chest n uses instance kChestInstanceFirst + n.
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
// Map and sprites hold separate tints; both are set here so that they stay matched.
void SetDungeonTint(uint8_t r, uint8_t g, uint8_t b) {
  SetMapTintRaw(r, g, b);
  SPR_SetBright2(r, g, b);
}
int32_t IsFieldBattle() { return g_field_battle; }
void SetFieldBattle(int32_t flag) { g_field_battle = flag; }
// ---- Characters, conditions, bag and battle: the least the event commands need ----------------


namespace {
// Conditions 200-208 of the eight characters.
constexpr int32_t kFirstCondition = 200, kConditionCount = 9;
// Indexed by member, then by condition number minus 200: condition 206 is column 6.
std::array<std::array<int32_t, kConditionCount>, 8> g_conditions{};
std::array<int32_t, 5> g_floor_monster_types{};

// Accepts every record index, 0-71, so recovery also works on map object records.
bool IsMember(int32_t m) { return m >= 0 && m < kPartyMemberCount; }

// Returns the change really made: 90 of 100 HP plus 30 stores 100 and returns 10. A negative
// amount lowers the value, to 0 at the least, and returns a negative number. An unknown or unused
// record hands the amount back untouched, and a fallen member gets nothing.
int32_t Recover(int32_t member, int32_t amount, bool mp) {
  if (!IsMember(member)) return amount;
  PartyMemberRecord& r = PartyMember[static_cast<size_t>(member)];
  if (!r.used) return amount;
  if (r.action >= kActionDown) return 0;
  uint16_t& value = mp ? r.stats.mp : r.stats.hp;
  const uint16_t max = mp ? r.stats.max_mp : r.stats.max_hp;
  // Summed in 64 bits so that an extreme amount can't overflow before the clamp.
  const int64_t next = std::clamp<int64_t>(int64_t{value} + amount, 0, max);
  const int32_t added = static_cast<int32_t>(next - value);
  value = static_cast<uint16_t>(next);
  return added;
}

PartyMemberRecord* FieldMember(int32_t field_slot) {
  if (field_slot < 0 || field_slot > 2 || !FieldParty[static_cast<size_t>(field_slot)].used)
    return nullptr;
  const uint32_t m = FieldParty[static_cast<size_t>(field_slot)].member;
  return m < 8 ? &PartyMember[m] : nullptr;
}
}  // namespace

int32_t RecoverMemberHP(int32_t member, int32_t amount) { return Recover(member, amount, false); }
int32_t RecoverMemberMP(int32_t member, int32_t amount) { return Recover(member, amount, true); }

// Returns 0 when the member is at 0 HP afterwards, otherwise 1, also for an empty slot. With 30
// HP, 50 damage stores 0 and puts the member down. The upper bound is the current HP, so a
// negative amount can't heal.
int32_t DamageFieldMember(int32_t field_slot, int32_t amount) {
  PartyMemberRecord* r = FieldMember(field_slot);
  if (!r) return 1;
  r->stats.hp = static_cast<uint16_t>(
      std::clamp<int64_t>(int64_t{r->stats.hp} - amount, 0, r->stats.hp));
  if (r->stats.hp == 0) {
    r->action = kActionDown;
    return 0;
  }
  return 1;
}

// Returns 0 once no MP is left, even if the cost was met exactly. It doesn't refuse a cost that is
// too high: 5 MP less 8 stores 0.
int32_t UseFieldMemberMP(int32_t field_slot, int32_t amount) {
  PartyMemberRecord* r = FieldMember(field_slot);
  if (!r) return 1;
  r->stats.mp = static_cast<uint16_t>(
      std::clamp<int64_t>(int64_t{r->stats.mp} - amount, 0, r->stats.mp));
  return r->stats.mp == 0 ? 0 : 1;
}

void SetUnitCondition(int32_t is_monster, int32_t unit, int32_t condition, int32_t value,
                      int32_t) {
  if (is_monster || unit < 0 || unit > 7) return;
  const int32_t k = condition - kFirstCondition;
  if (k < 0 || k >= kConditionCount) return;
  g_conditions[static_cast<size_t>(unit)][static_cast<size_t>(k)] = value;
  // Condition 208 also drives the action state. Clearing it stands a fallen member up, which
  // ReturnMemberToIdle would not do, but HP is left alone.
  if (condition == 208) PartyMember[static_cast<size_t>(unit)].action =
      static_cast<int16_t>(value ? kActionDown : 0);
}

int32_t GetUnitCondition(int32_t is_monster, int32_t unit, int32_t condition) {
  if (is_monster || unit < 0 || unit > 7) return 0;
  const int32_t k = condition - kFirstCondition;
  if (k < 0 || k >= kConditionCount) return 0;
  return g_conditions[static_cast<size_t>(unit)][static_cast<size_t>(k)];
}

// Closing the gap renumbers the later roster slots, so the field party's stored slot numbers would
// go stale; the whole field party is therefore rebuilt. Removing B from A, B, C, D leaves A, C, D,
// and these three take field slots 0-2, even if D was a reserve.
void RemoveFromRoster(int32_t roster_slot) {
  if (roster_slot < 0 || roster_slot > 7 || !PartyRoster[static_cast<size_t>(roster_slot)].used)
    return;
  for (size_t r = static_cast<size_t>(roster_slot); r + 1 < PartyRoster.size(); ++r)
    PartyRoster[r] = PartyRoster[r + 1];
  PartyRoster.back() = PartyRosterEntry{0, 0, -1};
  FieldParty.fill(FieldPartyEntry{0, 0, 0});
  // Old links must be cleared before the joins below, or members who end up as reserves would
  // still point at a field slot.
  for (auto& e : PartyRoster) e.field_slot = -1;
  for (auto& m : PartyMember) m.field_slot = 0xFFFF;
  // Joins in roster order; once three slots are filled, further calls return -1 and those members
  // stay reserves.
  for (int32_t r = 0; r < 8; ++r)
    if (PartyRoster[static_cast<size_t>(r)].used) JoinFieldParty(r);
}

void ReloadFieldPartySprites() { RecordEventCall(__func__, {}); }

// Two tests in turn. If each field member has condition 206, the party is wiped, whatever the
// reserves' state. Otherwise it is wiped only if the whole roster is down or removed by action
// state, so one standing reserve gives 0.
int32_t CheckPartyWiped() {
  bool any_field = false, all_fainted = true;
  for (const auto& f : FieldParty) {
    if (!f.used || f.member > 7) continue;
    any_field = true;
    if (!GetUnitCondition(0, static_cast<int32_t>(f.member), 206)) all_fainted = false;
  }
  // all_fainted starts true, so without any_field an empty field would count as wiped.
  if (any_field && all_fainted) return 1;
  bool any_roster = false;
  for (const auto& e : PartyRoster) {
    if (!e.used || e.member > 7) continue;
    any_roster = true;
    if (PartyMember[e.member].action < kActionDown) return 0;
  }
  return any_roster ? 1 : 0;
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

// Indexed by roster slot, not member id; a slot out of range is ignored.
void SetMemberShadow(int32_t roster_slot, int32_t shown) {
  if (roster_slot >= 0 && roster_slot < static_cast<int32_t>(g_member_shadow.size()))
    g_member_shadow[roster_slot] = shown ? 1 : 0;
}
int32_t GetMemberShadow(int32_t roster_slot) {
  if (roster_slot < 0 || roster_slot >= static_cast<int32_t>(g_member_shadow.size())) return 0;
  return g_member_shadow[roster_slot];
}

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
// What a battle borrows from the field map, along with the view origin in battle coordinates.
struct LentFieldMap {
  FieldMapRecord layers;
  ImageBuf tileset, background;
  FieldObjectSheetRecord object_sheet;
  int32_t bg_mode = 0, parallax_factor = 0, see_through_tile = 0;
  int32_t origin_x = 0, origin_y = 0;
};
LentFieldMap g_lent_map;
}  // namespace

// A null `layers` keeps the layers held from before; the graphics are exported either way.
void UseFieldMapForBattle(FieldMapRecord* layers) {
  if (layers) g_lent_map.layers = std::move(*layers);
  ExportFieldGraphics(&g_lent_map.tileset, &g_lent_map.object_sheet, &g_lent_map.background,
                      &g_lent_map.bg_mode, &g_lent_map.parallax_factor,
                      &g_lent_map.see_through_tile);
  UnloadMapObjects();
  // Converts positions from field units to dungeon cells, two units to a cell plus one: x 10 and
  // 11 both become 6. This covers map objects too, and a second call would halve the positions
  // again.
  for (PartyMemberRecord& m : PartyMember) {
    if (!m.used) continue;
    m.x = static_cast<int16_t>((m.x + 2) / 2);
    m.y = static_cast<int16_t>((m.y + 2) / 2);
  }
  // Uses the members' formula so that they keep their place in the view: camera 4 and member 10
  // become 3 and 6.
  g_lent_map.origin_x = (FieldCamera.camX + 2) / 2;
  g_lent_map.origin_y = (FieldCamera.camY + 2) / 2;
  SetGameState(kStateDungeon);
}
void GetMapViewOrigin(int32_t* x, int32_t* y) {
  if (x) *x = g_lent_map.origin_x;
  if (y) *y = g_lent_map.origin_y;
}
// Moves the layers out, then resets the held record, so a second call yields an empty map. With a
// null `out` the layers are dropped.
void TakeMapLayers(FieldMapRecord* out) {
  if (out) *out = std::move(g_lent_map.layers);
  g_lent_map.layers = FieldMapRecord{};
}
// Returns only the graphics; the layers go back separately through TakeMapLayers.
void GiveBackFieldGraphics() {
  ImportFieldGraphics(&g_lent_map.tileset, &g_lent_map.object_sheet, &g_lent_map.background,
                      g_lent_map.bg_mode, g_lent_map.parallax_factor, g_lent_map.see_through_tile);
}
