#include "dungeon/party_walk.h"

#include "core/game_state.h"
#include "party/party_member.h"
#include "world/field_objects.h"
#include "world/map_view.h"

void GetMemberScreenPos(uint32_t member, int32_t* x, int32_t* y) {
  if (member >= static_cast<uint32_t>(kPartyMemberCount)) return;
  const PartyMemberRecord& m = PartyMember[member];
  int32_t cx = m.x, cy = m.y, ox = MapView.origin_x, oy = MapView.origin_y;
  if (GetGameState() == kStateField) {
    GetCameraCell(&ox, &oy);
    cx = (cx + 2) / 2;
    cy = (cy + 2) / 2;
    ox = (ox + 2) / 2;
    oy = (oy + 2) / 2;
  } else if (GetGameState() != kStateDungeon) {
    return;
  }
  if (x) *x = (cx - ox) * 16 + m.fine_x - MapView.sub_x + 32;
  if (y) *y = (cy - oy) * 16 + m.fine_y - MapView.sub_y + 16;
}

void AddMemberOverlays(uint32_t*) {}
