// Fuzz target: the movement mini-script and the other move orders, on a text and operands taken
// from the input, stepped for a few hundred ticks with walls and a second unit about.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "party/party_member.h"
#include "world/field_map_loader.h"
#include "world/field_walk.h"
#include "world/map_file.h"
#include "world/unit_movement.h"
#include "world/unit_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  ClearPartyMembers();
  ClearUnitMoves();
  // An open field map of 64x64 cells with a few walled cells.
  MapWidth = MapHeight = 64;
  FieldMap.tiles.assign(64 * 64, 0);
  FieldMap.objects.assign(64 * 64, 0);
  FieldMap.collision.assign(64 * 64, 0);
  FieldMap.events.assign(64 * 64, 0);
  NpcSlotUsed.fill(0);
  constexpr int32_t kObject = 8;
  PartyMember[kObject].used = 1;
  PartyMember[kObject].box_width = 6;
  PartyMember[kObject].box_depth = 4;
  SetObjectPos(kObject, 400, 400, 0, 0);
  NpcSlotUsed[0] = 1;
  PartyMember[kObject + 1] = PartyMember[kObject];
  SetObjectPos(kObject + 1, 400 + (data[3] & 63) - 32, 400 + (data[3] >> 2) - 32, 0, 0);
  NpcSlotUsed[1] = 1;
  for (int32_t i = 0; i < (data[2] & 15); ++i)
    FieldMap.collision[static_cast<size_t>(25 + i % 3 / 2) * 64 + 25 + (i * 7) % 5 / 2] = 0x1F;

  const int32_t kind = data[0] % 12;
  const int32_t speed = static_cast<int8_t>(data[1]);
  std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  for (char& c : text) c = (c == '\0') ? ',' : c;
  if (kind == kMoveRandom)
    SetUnitRandomWalk(kObject, data[2], data[3], -1, -1, -1, -1, speed);
  else if (kind == kMoveTurn)
    SetUnitTurn(kObject, speed);
  else if (kind == kMoveFade)
    SetUnitFade(kObject, speed, data[2] & 1);
  else
    StartUnitMove(kObject, 400 + speed * 3, 400 - speed, data[2], kind, data[3], speed,
                  text.c_str());
  for (int32_t t = 0; t < 300; ++t) {
    UnitMoveStep(kObject, t & 1);
    const UnitMoveRecord& m = UnitMove[kObject];
    if (m.script_pos < 0 || m.script_pos >= kMoveScriptSize) std::abort();
    const PartyMemberRecord& r = PartyMember[kObject];
    if (r.fine_x < 0 || r.fine_x > 7 || r.fine_y < 0 || r.fine_y > 7) std::abort();
    if (r.direction < 0 || (r.direction > 7 && kind != kMoveJump)) std::abort();
  }
  return 0;
}
