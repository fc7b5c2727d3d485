// The unit registry: the small numbers 0-127 that event scripts use for the party members on the
// map, the NPCs (ordinary or monster-shaped) and the event sprites, with the 64 NPC slots and the
// 32 event sprites behind them. The unit commands themselves (place, turn, move, animate, show,
// name ...) are declared with the other event operations in world/event_operations.h.
#pragma once

#include <array>
#include <cstdint>

#include "world/npc_animation.h"

constexpr int32_t kUnitCount = 128;
constexpr int32_t kNarratorUnit = 128;
constexpr int32_t kFirstPartyUnit = 125;
constexpr int32_t kNpcSlotCount = 64;
constexpr int32_t kEventSpriteCount = 32;
constexpr uint32_t kUnitKindParty = 0, kUnitKindNpc = 1, kUnitKindEventSprite = 3;
constexpr int32_t kNoFace = 256;  // the face number of a unit without a picture

// Sprite instances and animation data slots of the units.
constexpr int32_t kMemberShadowInstanceFirst = 3;
constexpr int32_t kNpcShadowInstanceFirst = 11;
constexpr int32_t kNpcInstanceFirst = kNpcSpriteInstance;
constexpr int32_t kEventSpriteInstanceFirst = kEventSpriteInstance;
// Monster kind slot s: 6 + 2s (extra 7 + 2s); NPC animation a: 86 + 2a (extra 87 + 2a); event
// animation file f: 182 + f.
constexpr int32_t kMonsterAnimeSlotFirst = 6;
constexpr int32_t kNpcAnimeSlotFirst = kNpcAnimeDataSlot;
constexpr int32_t kEventAnimeSlotFirst = kEventAnimeDataSlot;

struct UnitIdEntry {
  uint32_t used = 0;
  std::array<char, 36> name{};  // Big5, zero-terminated: the speaker's name
  uint32_t name_colour = 0;     // index into the text colours
  uint32_t face = 0;            // face picture number; 256 = none
  uint32_t slot = 0;            // field slot 0-2, NPC slot 0-63 or event sprite 0-31
  uint32_t kind = 0;            // 0 party member, 1 NPC, 3 event sprite
};

struct NpcSlotRecord {
  uint32_t object = 0;         // the PartyMember record, slot + 8
  uint32_t monster_kind = 0;   // monster kind slot + 1; 0 for an ordinary NPC
  uint32_t monster_level = 0;
  uint32_t active = 0;
  int32_t priority = 0;        // drawing priority - 128
};

// The 32 event sprites of the field (the registry gives them to units).
struct EventSpriteEntry {
  uint32_t used = 0;
  uint32_t shown = 0;
  int32_t x = 0, y = 0, z = 0;  // field pixels
  uint32_t file = 0;            // event animation 0-15 (data slot 182 + file)
  uint32_t anime = 0;           // animation within the file
  int32_t priority = 0;         // drawing priority minus 128
};
extern std::array<EventSpriteEntry, kEventSpriteCount> EventSprite;

// Event sprites 0-31.
void SetEventSprite(int32_t n, int32_t e);
void RemoveEventSprite(int32_t n);
void GetEventSpritePos(int32_t n, int32_t* x, int32_t* y, int32_t* z, int32_t* anime);
void SetEventSpritePos(int32_t n, int32_t x, int32_t y, int32_t z, int32_t anime);


extern std::array<UnitIdEntry, kUnitCount> UnitIdTable;
extern std::array<NpcSlotRecord, kNpcSlotCount> NpcSlot;
// The slots taken; the map script start clears both, a map's table clearing the NPC flags.
extern std::array<uint8_t, kNpcSlotCount> NpcSlotUsed;
extern std::array<uint8_t, kEventSpriteCount> EventSpriteUsed;

// The PartyMember record behind a party or NPC unit, or -1 (free unit, empty field slot,
// inactive NPC slot, event sprite).
int32_t GetUnitObject(int32_t unit);

// A released NPC slot: its object hidden, its sprite and shadow removed.
void RemoveNpcSprite(int32_t n);

// Back to a fresh program: registry, slots, event sprites and the party-visible flag.
void ResetUnitRegistry();
