// The party records: the 72 map objects of the party table, the roster of eight and the field party
// of three, and the characters' data (least version until the character data files are built).
// The 72 map objects of the party table: records 0-7 are the playable characters, records 8-71
// the objects that the 64 NPC slots drive (slot n drives record n + 8). Only the fields that the
// field, the events and the map engine read or write are here; the party subsystem adds the rest
// of a character's record when it is built.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t kPartyMemberCount = 72;
constexpr int32_t kPlayableMemberCount = 8;
constexpr int32_t kFirstNpcObject = 8;
constexpr uint16_t kOffMapFieldSlot = 0xFFFF;

// Walk flag bits.
constexpr uint16_t kWalkOnStairs = 1;        // on stairs this step
constexpr uint16_t kWalkWasOnStairs = 2;     // on stairs the step before
constexpr uint16_t kWalkSecondGround = 4;    // on a cell with event-layer bit 64
constexpr uint16_t kWalkShaded = 8;          // on shaded ground

// Action states the field uses.
constexpr int16_t kActionIdle = 0;
constexpr int16_t kActionWalk = 4;
constexpr int16_t kActionRun = 5;
constexpr int16_t kActionExtraSet = 6;
constexpr int16_t kActionDown = 28;

// The stats the field reads.
struct UnitStats {
  uint8_t level = 0;  // non-zero: the character has a stored record
  uint16_t hp = 0;
  uint16_t max_hp = 0;
  uint16_t mp = 0;
  uint16_t max_mp = 0;
  uint8_t spirit = 0;
};

struct PartyMemberRecord {
  uint16_t used = 0;        // 0: the object does not exist or is not shown
  uint16_t walk_flags = 0;
  int16_t x = 0;            // 8-pixel units
  int16_t y = 0;
  int16_t fine_x = 0;       // pixels 0-7
  int16_t fine_y = 0;
  int16_t z = 0;            // height in pixels
  int16_t direction = 0;    // direction code; also the animation within a sprite set
  int16_t action = 0;       // action state
  uint16_t field_slot = kOffMapFieldSlot;
  int16_t box_width = 0;    // 8-pixel units
  int16_t box_depth = 0;
  int16_t anime_slot = 0;   // animation data slot of its sprite
  UnitStats stats;
};

extern std::array<PartyMemberRecord, kPartyMemberCount> PartyMember;

// All 72 records back to their empty state.
void ClearPartyMembers();
// True for 0-71.
inline bool IsPartyMemberIndex(int32_t record) {
  return record >= 0 && record < kPartyMemberCount;
}

// The roster of eight and the field party of three (entry 0 is the leader).
struct PartyRosterEntry {
  uint32_t used;
  uint32_t member;
  int32_t field_slot;  // -1 when not on the map
};
struct FieldPartyEntry {
  uint32_t used;
  uint32_t member;
  uint32_t roster_slot;
};
extern std::array<PartyRosterEntry, 8> PartyRoster;
extern std::array<FieldPartyEntry, 3> FieldParty;

// Empties the roster, the field party and the 72 records.
void InitPartyData();
// Reloads the field party's sprites and redraws the life bar (nothing until the party's sprites
// are built).
void RefreshFieldParty();
// Frees the party's sprites (nothing until the party's sprites are built).
void UnloadPartySprites();
// Puts the character into the first free roster slot as a reserve; nothing when full.
void AddPartyMember(int32_t member, int32_t level);
// The level the character's record was last built at (0 = no record).
int32_t GetMemberLevel(int32_t member);
// The character's name (Big5) as the story data gives it; empty until the party data is built.
const char* GetCharacterName(int32_t member);
