#include "monsters/monster_placement.h"

#include "core/game_observer.h"
#include "party/party_member.h"
#include "world/map_view.h"

void AddMonsterOverlays(uint32_t*) {}

void LoadFloorMonsters(int32_t dungeon, int32_t floor) {
  NotifyObserver("LoadFloorMonsters", {dungeon, floor});
}
int32_t PlaceFloorMonsters(int32_t n) {
  NotifyObserver("PlaceFloorMonsters", {n});
  return 0;
}

int32_t GetCellOccupancy(int32_t x, int32_t y) {
  int32_t bits = 0;
  for (const FieldPartyEntry& e : FieldParty) {
    if (!e.used || e.member >= static_cast<uint32_t>(kPlayableMemberCount)) continue;
    const PartyMemberRecord& m = PartyMember[e.member];
    if (m.x == x && m.y == y) bits |= 2;
  }
  const uint8_t a = GetMapAttr(x, y);
  if (a & 63) bits |= 4;
  if (a & 64) bits |= 8;
  if (a & 128) bits |= 16;
  return bits;
}

// No monster unit has a place on the map yet.
int32_t GetMonsterCell(int32_t, int32_t*, int32_t*) { return 0; }
int32_t GetMonsterSquare(int32_t, int32_t*, int32_t*) { return 0; }
