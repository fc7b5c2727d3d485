// The unit registry: the small numbers 0-127 that event scripts use for the party members on the
// map, the NPCs (ordinary or monster-shaped) and the event sprites, with the 64 NPC slots and the
// 32 event sprites behind them. The unit commands themselves (place, turn, move, animate, show,
// name ...) follow the records.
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

// ---- The unit commands of event scripts ---------------------------------------------------
void RegisterPc(int32_t unit, int32_t field_slot, int32_t face, const char* name, int32_t colour);
void RegisterNpc(int32_t unit, int32_t animation, int32_t face, const char* name, int32_t colour);
void RegisterNpcMonster(int32_t unit, int32_t kind_slot, int32_t level);
void RegisterEventSprite(int32_t unit, int32_t animation);
void UnregisterUnit(int32_t unit);
void UnregisterEventSprite(int32_t unit);
int32_t IsUnitRegistered(int32_t unit);
void ClearUnitRegistry();
void ClearNpcAndEventSpriteFlags();

void SetMapCenter(int32_t unit);
void SetFieldCameraCmd(int32_t x, int32_t y, int32_t z);
void StartCameraMoveCmd(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t speed,
                        const char* path);
int32_t IsCameraMovingCmd();
void ReloadPartySprites(int32_t flag);
void LoadUnitAnime(int32_t target, int32_t kind, int32_t number, int32_t letter);
void LoadMonsterKinds(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t k4);
void UnloadNpcAnimeCmd(int32_t target, int32_t kind);
void LoadFeelMarksCmd();
void ClearFeelMarksCmd();
void SetFeel(int32_t mark, int32_t unit, int32_t dx, int32_t dy, int32_t animation, int32_t mode);
void AdvanceFeelCmd(int32_t mark);
void SetUnitEx(int32_t unit, int32_t direction);
void ResetUnitEx(int32_t unit, int32_t direction);
void SetAnimeNo(int32_t unit, int32_t number);
void SetAnimeMode(int32_t unit, int32_t mode);
void SetAnimePri(int32_t unit, int32_t priority);
int32_t WaitAnime(int32_t unit);
void SetAnimeDisp(int32_t unit, int32_t shown);
void SetPartyVisible(int32_t shown);
int32_t GetPartyVisible();
void SetAnimeShadow(int32_t unit, int32_t on);
void GetUnitPos(int32_t unit, int32_t* x, int32_t* y, int32_t* z, int32_t* direction);
void SetUnitPos(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t direction);
void SetNpcNoTurn(int32_t unit, int32_t flag);
void SetUnitPose(int32_t unit, int32_t pose);
void SetUnitDir(int32_t unit, int32_t direction);
void SetUnitDel(int32_t unit, int32_t ticks, int32_t keep);
// The mini-script (may be null) is turned to upper case in place.
void SetUnitMove(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t kind, int32_t speed,
                 char* script);
void SetUnitJump(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t parameter, int32_t speed);
void SetUnitRandom(int32_t unit, int32_t leg, int32_t pause, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2, int32_t speed);
int32_t WaitUnitMove(int32_t unit);
void RefreshFieldView();
void JumpViewTo(int32_t x, int32_t y, int32_t z, int32_t direction);
void SetName(int32_t unit, const char* name, int32_t colour);
void TintUnitAnime(int32_t number, int32_t which, int32_t operation);
// Turns the field party's leader (a map script turning it to the transfer's facing).
void SetLeaderFacing(int32_t direction);
