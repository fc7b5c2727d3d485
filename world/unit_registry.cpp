/*
 * Ties the unit numbers used by scripts to party members, NPCs and event sprites, and carries out
 * the script commands on them. A command looks its unit up in UnitIdTable, whose kind and slot
 * lead through FieldParty or NpcSlot to an object in PartyMember, or straight to an entry of
 * EventSprite. Moves are then handed to the movement table and display changes to the sprite
 * functions. A unit has to be registered before commands can act on its object or sprite, and
 * unregistering gives back both the unit and the slot it held.
 */
#include "world/unit_registry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/debug_messages.h"
#include "core/game_observer.h"
#include "core/game_state.h"
#include "core/state_registry.h"
#include "engine/sprite_tables.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "world/event_triggers.h"
#include "world/field_objects.h"
#include "world/field_walk.h"
#include "world/map_file.h"
#include "world/screen_commands.h"
#include "world/unit_movement.h"

std::array<UnitIdEntry, kUnitCount> UnitIdTable{};
std::array<NpcSlotRecord, kNpcSlotCount> NpcSlot{};
std::array<uint8_t, kNpcSlotCount> NpcSlotUsed{};
std::array<uint8_t, kEventSpriteCount> EventSpriteUsed{};

namespace {

constexpr int16_t kDownState = kActionDown;
constexpr int16_t kExtraAnimeState = kActionExtraSet;

// The last value given to SetPartyVisible, not a reading of the sprites themselves.
int32_t g_party_visible = 1;

// Every operation tells the game observer of its call first, whatever the unit, so that the
// commands' operands can be watched even when the unit does not exist.

bool IsUnit(int32_t unit) { return unit >= 0 && unit < kUnitCount; }
bool IsObject(int32_t object) { return object >= 0 && object < kPartyMemberCount; }

// The entry is zeroed first and one byte is held back, so a long name is cut but still ends in
// zero. A null name gives an empty one.
void CopyName(UnitIdEntry& e, const char* name) {
  e.name.fill(0);
  if (name) std::strncpy(e.name.data(), name, e.name.size() - 1);
}

// The entry of a registered unit, or null after the diagnostic naming the operation.
const UnitIdEntry* Registered(int32_t unit, const char* operation) {
  if (IsUnit(unit) && UnitIdTable[static_cast<size_t>(unit)].used)
    return &UnitIdTable[static_cast<size_t>(unit)];
  DebugMessage("未登録IDを使用しました[%d](%s)", unit, operation);
  return nullptr;
}

// The map object behind a registered party or NPC unit, or -1 (also after the diagnostic for
// an unregistered unit).
int32_t ObjectOf(int32_t unit, const char* operation) {
  // An event sprite passes this test but has no map object, so it yields -1 without a message;
  // commands that come through here do nothing to it.
  if (!Registered(unit, operation)) return -1;
  const int32_t object = GetUnitObject(unit);
  return IsObject(object) ? object : -1;
}

PartyMemberRecord& Object(int32_t object) { return PartyMember[static_cast<size_t>(object)]; }

// The sprite instance that shows a registered unit (field slot k: k; NPC slot n: 107 + n; event
// sprite n: 171 + n), or -1.
int32_t InstanceOf(const UnitIdEntry& e) {
  switch (e.kind) {
    case kUnitKindParty: return e.slot < 3 ? static_cast<int32_t>(e.slot) : -1;
    case kUnitKindNpc:
      return e.slot < kNpcSlotCount ? kNpcInstanceFirst + static_cast<int32_t>(e.slot) : -1;
    case kUnitKindEventSprite:
      return e.slot < kEventSpriteCount ? kEventSpriteInstanceFirst + static_cast<int32_t>(e.slot)
                                        : -1;
    default: return -1;
  }
}

// A free unit to register, or null (with the registry's own message).
UnitIdEntry* FreeUnit(int32_t unit) {
  if (!IsUnit(unit)) {
    DebugPrint("unit %d is outside the registry", unit);
    return nullptr;
  }
  UnitIdEntry& e = UnitIdTable[static_cast<size_t>(unit)];
  // Writing over a used entry would lose its slot number, and the NPC or event sprite slot would
  // stay taken.
  if (e.used) {
    DebugMessage("IDの多重登録は禁止、登録解除してください");
    return nullptr;
  }
  return &e;
}

// Freed slots are used again lowest first, so slot order need not be the order of registration.
int32_t FirstFreeNpcSlot() {
  auto it = std::find(NpcSlotUsed.begin(), NpcSlotUsed.end(), 0);
  return it == NpcSlotUsed.end() ? -1 : static_cast<int32_t>(it - NpcSlotUsed.begin());
}

// Sets NPC slot n up as an ordinary NPC with animation `a`, or as a monster NPC of kind slot
// `a` and the level: its object shown and standing, its sprite and shadow started.
void SetupNpcSlot(int32_t n, bool monster, int32_t a, int32_t level) {
  const int32_t object = n + kFirstNpcObject;
  NpcSlotUsed[static_cast<size_t>(n)] = 1;
  // The kind slot is stored plus one, so that 0 can mark an ordinary NPC and kind slot 0 is stored
  // as 1.
  NpcSlot[static_cast<size_t>(n)] =
      NpcSlotRecord{static_cast<uint32_t>(object), monster ? static_cast<uint32_t>(a + 1) : 0u,
                    monster ? static_cast<uint32_t>(level) : 0u, 1, 0};
  // Each animation takes two data slots, the normal set and the extra set that RestartUnitSet
  // reaches by adding 1. Animation 3 has its normal set 6 places after the first.
  const int32_t data_slot = monster ? kMonsterAnimeSlotFirst + 2 * a : kNpcAnimeSlotFirst + 2 * a;
  // Position and facing are not set here; the object keeps those of the slot's last user until a
  // command places it.
  PartyMemberRecord& r = Object(object);
  r.used = 1;
  r.anime_slot = static_cast<int16_t>(data_slot);
  r.box_width = 6;
  r.box_depth = 4;
  r.action = 0;
  // Slots can be freed by ClearNpcAndEventSpriteFlags with their move orders left standing, and an
  // old order would carry the new NPC off.
  UnitMove[static_cast<size_t>(object)].kind = 0;
  const int32_t instance = kNpcInstanceFirst + n;
  SPR_SetSpriteAnime2(instance, 0, 0, 0, data_slot, 0);
  if (!monster) SPR_SetSpriteAnimeMode(instance, 0);
  ShowMonsterShadow(1, n);
  if (!monster) SPR_SetSpriteAnimeLayer(kNpcShadowInstanceFirst + n, 0);
}

void RegisterNpcEntry(int32_t unit, bool monster, int32_t a, int32_t level, uint32_t face,
                      const char* name, int32_t colour) {
  UnitIdEntry* e = FreeUnit(unit);
  if (!e) return;
  // The slot is looked for before the entry is written, so when the slots are full the unit stays
  // free.
  const int32_t n = FirstFreeNpcSlot();
  if (n < 0) {
    DebugMessage("Npcの登録は６４人まで");
    return;
  }
  // A monster leaves name and colour alone, so the entry keeps what it held before.
  if (!monster) {
    CopyName(*e, name);
    e->name_colour = static_cast<uint32_t>(colour);
  }
  e->face = face;
  e->slot = static_cast<uint32_t>(n);
  e->kind = kUnitKindNpc;
  e->used = 1;
  // The talk box belongs to the slot, so the setting of its last NPC would pass to this one.
  NpcTalkBox[static_cast<size_t>(n)].no_turn = 0;
  SetupNpcSlot(n, monster, a, level);
}

// Name and colour stay in the entry; registering a party member or an ordinary NPC writes them
// anew.
void ClearEntry(UnitIdEntry& e) {
  e.used = 0;
  e.face = 0;
  e.slot = 0;
  e.kind = 0;
}

// Restarts a party or NPC unit's instance at its place on its own data slot (extra 0) or the
// extra set after it (extra 1), with the facing as animation and the given action state.
void RestartUnitSet(int32_t unit, int32_t direction, int32_t extra, int16_t state,
                    const char* operation) {
  const int32_t object = ObjectOf(unit, operation);
  if (object < 0) return;
  const UnitIdEntry& e = UnitIdTable[static_cast<size_t>(unit)];
  PartyMemberRecord& r = Object(object);
  r.direction = static_cast<int16_t>(direction);
  r.action = state;
  const int32_t instance = InstanceOf(e);
  // A party unit's sets follow from its field slot: slot 1 has normal set 2 and extra set 3. An
  // NPC's start at the data slot SetupNpcSlot stored.
  const int32_t data_slot = e.kind == kUnitKindParty ? 2 * static_cast<int32_t>(e.slot) + extra
                                                     : r.anime_slot + extra;
  int32_t x = 0, y = 0, z = 0, anime = 0;
  // The place is read back first because starting the new set needs one, and the sprite should not
  // jump.
  SPR_GetSpriteAnimePos2(instance, &x, &y, &z, &anime);
  SPR_SetSpriteAnime2(instance, x, y, z, data_slot, direction);
}

}  // namespace

// Clears the tables alone: no sprite is freed here, and PartyMember and UnitMove keep their
// contents.
void ResetUnitRegistry() {
  UnitIdTable.fill(UnitIdEntry{});
  NpcSlot.fill(NpcSlotRecord{});
  EventSprite.fill(EventSpriteEntry{});
  NpcSlotUsed.fill(0);
  EventSpriteUsed.fill(0);
  g_party_visible = 1;
}

// ---- Registry --------------------------------------------------------------------------------

void RegisterPc(int32_t unit, int32_t field_slot, int32_t face, const char* name, int32_t colour) {
  UnitIdEntry* e = FreeUnit(unit);
  if (!e) return;
  CopyName(*e, name);
  e->name_colour = static_cast<uint32_t>(colour);
  e->face = static_cast<uint32_t>(face);
  // The entry names the field slot and not the member, so after a change of party the unit stands
  // for whoever holds that slot.
  e->slot = static_cast<uint32_t>(field_slot);
  e->kind = kUnitKindParty;
  e->used = 1;
}

void RegisterNpc(int32_t unit, int32_t animation, int32_t face, const char* name, int32_t colour) {
  RegisterNpcEntry(unit, false, animation, 0, static_cast<uint32_t>(face), name, colour);
}

void RegisterNpcMonster(int32_t unit, int32_t kind_slot, int32_t level) {
  RegisterNpcEntry(unit, true, kind_slot, level, kNoFace, nullptr, 0);
}

void RegisterEventSprite(int32_t unit, int32_t animation) {
  UnitIdEntry* e = FreeUnit(unit);
  // The unit is checked before a slot is taken, so a refused registration uses none up.
  if (!e) return;
  auto it = std::find(EventSpriteUsed.begin(), EventSpriteUsed.end(), 0);
  if (it == EventSpriteUsed.end()) {
    DebugMessage("Eventの登録は３２個まで");
    return;
  }
  *it = 1;
  const int32_t n = static_cast<int32_t>(it - EventSpriteUsed.begin());
  e->face = kNoFace;
  e->slot = static_cast<uint32_t>(n);
  e->kind = kUnitKindEventSprite;
  e->used = 1;
  SetEventSprite(n, animation);
}

// Takes the NPC off the field but leaves its unit and slot taken; UnregisterUnit releases those as
// well.
void RemoveNpcSprite(int32_t n) {
  if (n < 0 || n >= kNpcSlotCount) return;
  Object(n + kFirstNpcObject).used = 0;
  SPR_FreeSpriteAnime(kNpcInstanceFirst + n);
  SetMonsterShadow(n, 0);
}

void UnregisterUnit(int32_t unit) {
  if (!IsUnit(unit)) return;
  UnitIdEntry& e = UnitIdTable[static_cast<size_t>(unit)];
  if (!e.used) return;
  if (e.kind == kUnitKindParty || e.kind == kUnitKindNpc) {
    // Has to come first, because the lookup needs the entry and the NPC slot still active.
    const int32_t object = GetUnitObject(unit);
    if (!IsObject(object)) return;
    UnitMove[static_cast<size_t>(object)] = UnitMoveRecord{};
    PartyMemberRecord& r = Object(object);
    // kActionDown and the states above it are kept, so a fallen member does not stand up by being
    // unregistered.
    if (r.action < kDownState) r.action = 0;
    if (e.kind == kUnitKindNpc) {
      const int32_t n = static_cast<int32_t>(e.slot);
      RemoveNpcSprite(n);
      NpcSlotUsed[static_cast<size_t>(n)] = 0;
      // From here GetUnitObject no longer resolves a unit that names this slot.
      NpcSlot[static_cast<size_t>(n)].active = 0;
    }
  } else if (e.kind == kUnitKindEventSprite && e.slot < kEventSpriteCount) {
    RemoveEventSprite(static_cast<int32_t>(e.slot));
    EventSpriteUsed[e.slot] = 0;
  }
  ClearEntry(e);
}

void UnregisterEventSprite(int32_t unit) {
  if (!IsUnit(unit)) return;
  UnitIdEntry& e = UnitIdTable[static_cast<size_t>(unit)];
  if (!e.used) return;
  // Only an event sprite's own slot is freed: the slot number of a party or NPC unit names
  // another unit's event sprite.
  if (e.kind != kUnitKindEventSprite || e.slot >= kEventSpriteCount) {
    DebugPrint("UnregisterEventSprite : unit %d is not an event sprite", unit);
    return;
  }
  RemoveEventSprite(static_cast<int32_t>(e.slot));
  EventSpriteUsed[e.slot] = 0;
  ClearEntry(e);
}

// Gives no message for a free unit, so it can be used as a plain question before a command.
int32_t IsUnitRegistered(int32_t unit) {
  return IsUnit(unit) ? static_cast<int32_t>(UnitIdTable[static_cast<size_t>(unit)].used) : 0;
}

// Clears the units only. The slots they held stay marked as taken until
// ClearNpcAndEventSpriteFlags is called, and would count toward the limits on registration.
void ClearUnitRegistry() {
  UnitIdTable.fill(UnitIdEntry{});
}

// Makes the slots available again but frees no sprite and leaves the NpcSlot and EventSprite
// entries as they are.
void ClearNpcAndEventSpriteFlags() {
  NpcSlotUsed.fill(0);
  EventSpriteUsed.fill(0);
}

int32_t GetUnitObject(int32_t unit) {
  if (!IsUnit(unit)) return -1;
  const UnitIdEntry& e = UnitIdTable[static_cast<size_t>(unit)];
  if (!e.used) return -1;
  if (e.kind == kUnitKindParty) {
    if (e.slot >= FieldParty.size() || !FieldParty[e.slot].used) {
      DebugMessage("ＰＣが登録されていません[%d]", unit);
      return -1;
    }
    // The member is looked up on each call and not kept, so the answer follows changes in
    // FieldParty.
    const int32_t member = static_cast<int32_t>(FieldParty[e.slot].member);
    return IsObject(member) ? member : -1;
  }
  if (e.kind == kUnitKindNpc) {
    if (e.slot >= kNpcSlotCount || !NpcSlot[e.slot].active) {
      DebugMessage("ＮＰＣが登録されていません[%d]", unit);
      return -1;
    }
    return static_cast<int32_t>(NpcSlot[e.slot].object);
  }
  // An event sprite ends here: it has no map object, and that is not reported as an error.
  return -1;
}

// ---- Event sprites ---------------------------------------------------------------------------

std::array<EventSpriteEntry, kEventSpriteCount> EventSprite{};
[[maybe_unused]] const bool kStateListed =
    ListGameState(EventSprite, EventSpriteUsed, NpcSlot, NpcSlotUsed, UnitIdTable, g_party_visible);

static bool IsEventSprite(int32_t n) {
  if (n >= 0 && n < kEventSpriteCount) return true;
  DebugMessage("や、やめてぇ～[%d]\n(イベントスプライトは 0～31)", n);
  return false;
}

void SetEventSprite(int32_t n, int32_t file) {
  if (!IsEventSprite(n)) return;
  // The file picks one of the 16 event animation data slots; another number would name a slot
  // of something else.
  if (file < 0 || file >= kEventAnimeCount) {
    DebugMessage("そ、そこはだめ[%d]\n(イベントアニメは 0-15)", file);
    return;
  }
  // The whole entry is replaced, so nothing of the slot's last sprite carries over.
  EventSprite[static_cast<size_t>(n)] =
      EventSpriteEntry{1, 1, 0, 0, 0, static_cast<uint32_t>(file), 0, 0};
  // Made where field pixel (0, 0) is on the screen; the field's sprite placement moves it to its
  // position on the next tick.
  SPR_SetSpriteAnime2(kEventSpriteInstanceFirst + n, FieldScreenX(0), FieldScreenY(0), 0,
                      kEventAnimeSlotFirst + file, 0);
}

void RemoveEventSprite(int32_t n) {
  if (!IsEventSprite(n)) return;
  EventSpriteEntry& s = EventSprite[static_cast<size_t>(n)];
  // A second call finds the entry unused and does not free the instance again.
  if (!s.used) return;
  s.used = 0;
  SPR_FreeSpriteAnime(kEventSpriteInstanceFirst + n);
}

void GetEventSpritePos(int32_t n, int32_t* x, int32_t* y, int32_t* z, int32_t* anime) {
  // A number outside the table reads as zeros, so the caller never works on unset values.
  EventSpriteEntry s{};
  if (IsEventSprite(n)) s = EventSprite[static_cast<size_t>(n)];
  if (x) *x = s.x;
  if (y) *y = s.y;
  if (z) *z = s.z;
  if (anime) *anime = static_cast<int32_t>(s.anime);
}

// Writes the table only; the sprite itself moves when the field's sprite placement next reads it.
void SetEventSpritePos(int32_t n, int32_t x, int32_t y, int32_t z, int32_t anime) {
  if (!IsEventSprite(n)) return;
  EventSpriteEntry& s = EventSprite[static_cast<size_t>(n)];
  s.x = x;
  s.y = y;
  s.z = z;
  s.anime = static_cast<uint32_t>(anime);
}

// ---- Unit commands ---------------------------------------------------------------------------

void SetMapCenter(int32_t unit) {
  const int32_t object = ObjectOf(unit, "SetMapCenter");
  if (object < 0) return;
  const PartyMemberRecord& r = Object(object);
  // Puts the camera 288 pixels left of and 240 above the unit: at unit position (100, 50) that is
  // (512, 160). The fine offset is left out, so the result moves in steps of 8 pixels.
  SetFieldCamera(r.x * 8 - 288, r.y * 8 - 240, r.z * 8);
}

void GetUnitPos(int32_t unit, int32_t* x, int32_t* y, int32_t* z, int32_t* direction) {
  // A unit that cannot be resolved reads as 0 everywhere rather than leaving the caller's
  // variables unset.
  int32_t px = 0, py = 0, pz = 0, pd = 0;
  if (const UnitIdEntry* e = Registered(unit, "GetUnitPos")) {
    if (e->kind == kUnitKindEventSprite) {
      // For an event sprite the last value is its animation number, not a facing.
      GetEventSpritePos(static_cast<int32_t>(e->slot), &px, &py, &pz, &pd);
    } else {
      const int32_t object = GetUnitObject(unit);
      if (IsObject(object)) GetObjectPos(object, &px, &py, &pz, &pd);
    }
  }
  if (x) *x = px;
  if (y) *y = py;
  if (z) *z = pz;
  if (direction) *direction = pd;
}

void SetUnitPos(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t direction) {
  // The observer is given the function's own name, so renaming the command changes what it is
  // told.
  NotifyObserver(__func__, {unit, x, y, z, direction});
  // Scripts place all three party units whether or not the party has three members.
  if (unit >= kFirstPartyUnit && unit < kUnitCount && !IsUnitRegistered(unit)) return;
  const UnitIdEntry* e = Registered(unit, "SetUnitPos");
  if (!e) return;
  if (e->kind == kUnitKindEventSprite) {
    SetEventSpritePos(static_cast<int32_t>(e->slot), x, y, z, direction);
    return;
  }
  const int32_t object = GetUnitObject(unit);
  // A move under way is not stopped: a walk goes on from the new place to its old target.
  if (IsObject(object)) SetObjectPos(object, x, y, z, direction);
}

void SetUnitPose(int32_t unit, int32_t pose) {
  const int32_t object = ObjectOf(unit, "SetUnitPose");
  // The pose lasts only until a running move sets its own; a walk does so on each tick.
  if (object >= 0) Object(object).action = static_cast<int16_t>(pose);
}

void SetUnitDir(int32_t unit, int32_t direction) {
  const int32_t object = ObjectOf(unit, "SetUnitDir");
  // This gives a turn order in place of the current move, so the facing changes over several
  // ticks. SetUnitPos sets it at once.
  if (object >= 0) SetUnitTurn(object, direction);
}

void SetUnitDel(int32_t unit, int32_t ticks, int32_t keep) {
  const UnitIdEntry* e = Registered(unit, "SetUnitDel");
  if (!e) return;
  if (e->kind == kUnitKindEventSprite) {
    // An event sprite has no move order to count the ticks, so the command at most shows it.
    if (keep) SetAnimeDisp(unit, 1);
    return;
  }
  const int32_t object = GetUnitObject(unit);
  if (!IsObject(object)) return;
  if (keep) SetAnimeDisp(unit, 1);
  // The object stays in use while the ticks run; StepFade then keeps or drops it by the flag.
  SetUnitFade(object, ticks, keep);
  SetAnimeShadow(unit, 0);
}

void SetUnitMove(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t kind, int32_t speed,
                 char* script) {
  // Turns the text into capitals because DecodeEntry knows no others. This happens in the caller's
  // own buffer, which must be writable, and before the unit is looked up. The cast is needed since
  // toupper is undefined for negative values.
  if (script)
    for (char* p = script; *p; ++p)
      *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  const int32_t object = ObjectOf(unit, "SetUnitMove系");
  // StartUnitMove copies the text into the record, so the buffer need not outlive the call.
  if (object >= 0) StartUnitMove(object, x, y, z, kind, 0, speed, script);
}

void SetUnitJump(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t parameter, int32_t speed) {
  const int32_t object = ObjectOf(unit, "SetUnitJump");
  // Here speed is the number of ticks in the air, and the parameter sets the height.
  if (object >= 0) StartUnitMove(object, x, y, z, kMoveJump, parameter, speed, nullptr);
}

void SetUnitRandom(int32_t unit, int32_t leg, int32_t pause, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2, int32_t speed) {
  const int32_t object = ObjectOf(unit, "SetUnitRandom");
  if (object < 0) return;
  // These corners are in 8-pixel units, while the targets of SetUnitMove are in pixels. -1 opens a
  // side to the map's edge: a MapWidth of 40 gives 80.
  if (x1 == -1) x1 = 0;
  if (y1 == -1) y1 = 0;
  if (x2 == -1) x2 = MapWidth * 2;
  if (y2 == -1) y2 = MapHeight * 2;
  SetUnitRandomWalk(object, leg, pause, x1, y1, x2, y2, speed);
}

int32_t WaitUnitMove(int32_t unit) {
  const int32_t object = ObjectOf(unit, "WaitUnitMove");
  // An unknown unit answers 0, so a script waiting on it goes on. Wandering counts as not moving
  // too.
  return object >= 0 ? IsUnitMoving(object) : 0;
}

void SetUnitEx(int32_t unit, int32_t direction) {
  RestartUnitSet(unit, direction, 1, kExtraAnimeState, "SetUnitEx");
}

void ResetUnitEx(int32_t unit, int32_t direction) {
  RestartUnitSet(unit, direction, 0, 0, "ResetUnitEx");
}

void SetAnimeNo(int32_t unit, int32_t number) {
  const UnitIdEntry* e = Registered(unit, "SetAnimeNo");
  if (!e) return;
  // A party or NPC unit whose object is gone has nothing to change.
  if (e->kind != kUnitKindEventSprite && !IsObject(GetUnitObject(unit))) return;
  // The slot alone is ambiguous: 2 can be a field slot, an NPC or an event sprite, so the kind
  // goes with it.
  SetUnitSpriteAnimeNo(static_cast<int32_t>(e->slot), static_cast<int32_t>(e->kind), number);
}

void SetAnimeMode(int32_t unit, int32_t mode) {
  if (!IsUnit(unit) || !UnitIdTable[static_cast<size_t>(unit)].used) {
    DebugMessage("登録されていない ＩＤを使用しました[%d]", unit);
    return;
  }
  const UnitIdEntry& e = UnitIdTable[static_cast<size_t>(unit)];
  // Unlike SetAnimeNo this does not ask for a map object, so it also reaches a unit whose object
  // cannot be resolved.
  SetUnitSpriteMode(static_cast<int32_t>(e.slot), static_cast<int32_t>(e.kind), mode);
}

void SetAnimePri(int32_t unit, int32_t priority) {
  const UnitIdEntry* e = Registered(unit, "SetAnimePri");
  if (!e) return;
  SetUnitSpritePriority(static_cast<int32_t>(e->slot), static_cast<int32_t>(e->kind), priority);
}

int32_t WaitAnime(int32_t unit) {
  const UnitIdEntry* e = Registered(unit, "WaitAnime");
  // Answering 0 ends the wait for a unit that does not exist.
  if (!e) return 0;
  return IsUnitSpriteAnimating(static_cast<int32_t>(e->slot), static_cast<int32_t>(e->kind));
}

void SetAnimeDisp(int32_t unit, int32_t shown) {
  NotifyObserver(__func__, {unit, shown});
  const UnitIdEntry* e = Registered(unit, "SetAnimeDisp");
  if (!e) return;
  if (e->kind != kUnitKindEventSprite && !IsObject(GetUnitObject(unit))) return;
  SetUnitSpriteShown(static_cast<int32_t>(e->slot), static_cast<int32_t>(e->kind), shown);
}

void SetAnimeShadow(int32_t unit, int32_t on) {
  // Event sprites drop out here, as they have no map object.
  const int32_t object = ObjectOf(unit, "SetAnimeShadow");
  if (object < 0) return;
  const UnitIdEntry& e = UnitIdTable[static_cast<size_t>(unit)];
  SetUnitSpriteShadow(static_cast<int32_t>(e.slot), static_cast<int32_t>(e.kind), on);
}

void SetPartyVisible(int32_t shown) {
  // Stored even when no field slot is in use, so GetPartyVisible still returns the last request.
  g_party_visible = shown;
  for (int32_t k = 0; k < kFieldSlots; ++k) {
    // Field slot k is shown by unit kFirstPartyUnit + k. Passing over empty slots avoids the
    // message for a party unit that cannot be resolved.
    if (!FieldParty[static_cast<size_t>(k)].used) continue;
    SetAnimeShadow(kFirstPartyUnit + k, shown);
    SetAnimeDisp(kFirstPartyUnit + k, shown);
  }
}

int32_t GetPartyVisible() { return g_party_visible; }

void SetName(int32_t unit, const char* name, int32_t colour) {
  // Called for its message only: the name is stored for an unregistered unit as well, and
  // RegisterPc or RegisterNpc then writes over it.
  Registered(unit, "SetName");
  if (!IsUnit(unit)) return;
  UnitIdEntry& e = UnitIdTable[static_cast<size_t>(unit)];
  CopyName(e, name);
  // A colour of 255 means that the old one stays.
  if (colour != 255) e.name_colour = static_cast<uint32_t>(colour);
}

void SetNpcNoTurn(int32_t unit, int32_t flag) {
  // Only an NPC has a talk box; the slot of any other unit names another NPC's box.
  const UnitIdEntry* e = Registered(unit, "SetNpcNoTurn");
  if (!e) return;
  if (e->kind != kUnitKindNpc || e->slot >= kNpcSlotCount) {
    DebugPrint("SetNpcNoTurn : unit %d is not an NPC", unit);
    return;
  }
  NpcTalkBox[e->slot].no_turn = static_cast<uint32_t>(flag);
}

void TintUnitAnime(int32_t number, int32_t which, int32_t operation) {
  NotifyObserver(__func__, {number, which, operation});
  int32_t slot = -1;
  // Cases 1 and 2 reach the two neighbouring slots of one number: for 3 they are 92 and 93. Case 0
  // reaches even slots only, the normal sets of the party.
  switch (which) {
    case 0: slot = 2 * number; break;
    case 1: slot = 2 * number + 86; break;
    case 2: slot = 2 * number + 87; break;
    case 3: slot = number + 134; break;
    default: return;
  }
  // The number comes from the caller unchecked, so the range is tested on the finished slot.
  if (slot < 0 || slot >= kAnimeSlotCount) {
    DebugPrint("TintUnitAnime : no animation data slot %d", slot);
    return;
  }
  TintAnimePalette(slot, operation);
}

void SetFeel(int32_t mark, int32_t unit, int32_t dx, int32_t dy, int32_t animation, int32_t mode) {
  NotifyObserver(__func__, {mark, unit, dx, dy, animation, mode});
  const int32_t object = ObjectOf(unit, "SetFeel");
  // The mark is tied to a map object, so an event sprite cannot carry one.
  if (object >= 0) ShowFeelMark(mark, object, dx, dy, animation, mode);
}

void AdvanceFeelCmd(int32_t mark) {
  NotifyObserver(__func__, {mark});
  StepFeelMark(mark);
}

void RefreshFieldView() {
  if (GetGameState() != kStateField) return;
  // The leader goes to the camera first, so that the followers are then placed by where the leader
  // now stands.
  JumpLeaderToCamera();
  UpdatePartyFollow();
}

void JumpViewTo(int32_t x, int32_t y, int32_t z, int32_t direction) {
  NotifyObserver(__func__, {x, y, z, direction});
  // Clearing the low four bits rounds down to a multiple of 16, for negative values too: x 100
  // becomes 96 and the camera -192, while -5 becomes -16.
  SetFieldCamera((x & ~15) - 288, (y & ~15) - 240, z);
  // The facing is set before the refresh, so UpdatePartyFollow already finds the new one.
  if (PartyMemberRecord* leader = FieldLeaderRecord())
    leader->direction = static_cast<int16_t>(direction);
  RefreshFieldView();
}

// ---- Camera, sprite and animation shims ------------------------------------------------------

void SetFieldCameraCmd(int32_t x, int32_t y, int32_t z) {
  NotifyObserver(__func__, {x, y, z});
  SetFieldCamera(x, y, z);
}

void StartCameraMoveCmd(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t speed,
                        const char* path) {
  NotifyObserver(__func__, {x, y, z, mode, speed}, path);
  StartCameraMove(x, y, z, mode, speed, path);
}

int32_t IsCameraMovingCmd() {
  return IsCameraMoving() ? 1 : 0;
}

void ReloadPartySprites(int32_t flag) {
  NotifyObserver(__func__, {flag});
  if (flag == 0) {
    ReloadFieldPartySprites();
    return;
  }
  for (int32_t k = 0; k < kFieldSlots; ++k) {
    const FieldPartyEntry& slot = FieldParty[static_cast<size_t>(k)];
    if (!slot.used) continue;
    const int32_t member = static_cast<int32_t>(slot.member);
    // Keeps the way the member faces across the reload; a slot with no valid member falls back to
    // 0.
    const int32_t facing = IsObject(member) ? PartyMember[slot.member].direction : 0;
    LoadFieldMemberSpriteArmed(member, k, 0, 0, facing, k * 320);
  }
}

void LoadUnitAnime(int32_t target, int32_t kind, int32_t number, int32_t letter) {
  NotifyObserver(__func__, {target, kind, number, letter});
  switch (kind) {
    // The letter is a character code, and taking 48 off turns a digit into its number: '2' is 50
    // and gives 2.
    case 0: LoadMemberAnimeSet(target, letter - 48); break;
    // Kinds 1 and 2 become 0 and 1 here, as 4 and 5 do below; the last argument tells the two
    // pairs apart.
    case 1: case 2: LoadNpcAnime(target, number, letter, kind - 1, 0); break;
    case 3: LoadEventAnime(target, number); break;
    case 4: case 5: LoadNpcAnime(target, number, letter, kind - 4, 1); break;
    default: break;
  }
}

void LoadMonsterKinds(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t k4) {
  NotifyObserver(__func__, {k0, k1, k2, k3, k4});
  ScriptLoadMonsterKinds({k0, k1, k2, k3, k4});
}

void UnloadNpcAnimeCmd(int32_t target, int32_t kind) {
  NotifyObserver(__func__, {target, kind});
  UnloadNpcAnime(target, kind);
}

void LoadFeelMarksCmd() {
  LoadFeelMarks();
}

void ClearFeelMarksCmd() {
  ClearFeelMarkSprites();
}

void SetLeaderFacing(int32_t direction) {
  // Takes effect at once, without a turn order, and does nothing when there is no leader. The
  // followers are not updated, as they are after JumpViewTo.
  if (PartyMemberRecord* leader = FieldLeaderRecord())
    leader->direction = static_cast<int16_t>(direction);
}
