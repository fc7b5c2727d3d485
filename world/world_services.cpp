#include "world/world_services.h"

#include "party/party_services.h"
#include "shell/settings.h"
#include "world/event_operations.h"

uint32_t FieldTickCount = 0;
uint32_t FieldSubMode = 0;

int32_t FieldModeFrame() { return -1; }
int32_t UpdateWorldMap() { return -1; }

int32_t CurrentMapNo = 0;
int32_t FieldInputLock = 0;

TransferRequestRecord TransferRequest;

namespace {
int32_t g_world_map_node = 0;
}  // namespace

void SetTransfer(int32_t kind, int32_t map, int32_t param1, int32_t x, int32_t y,
                 int32_t direction) {
  TransferRequest.origin_kind = 0;
  TransferRequest.origin_map = 0;
  TransferRequest.origin_param = 0;
  TransferRequest.kind = kind;
  TransferRequest.map = map;
  TransferRequest.param1 = param1;
  TransferRequest.x = x;
  TransferRequest.y = y;
  TransferRequest.direction = direction;
}

int32_t GetWorldMapNode() { return g_world_map_node; }
void SetWorldMapNode(int32_t node) { g_world_map_node = node; }

int32_t GetUnitObject(int32_t unit) {
  if (unit < 0 || unit >= kUnitCount) return -1;
  const UnitIdEntry& e = UnitIdTable[static_cast<size_t>(unit)];
  if (!e.used) return -1;
  switch (e.kind) {
    case kUnitKindParty:
      if (e.slot >= FieldParty.size() || !FieldParty[e.slot].used) return -1;
      return static_cast<int32_t>(FieldParty[e.slot].member);
    case kUnitKindNpc:
      return e.slot < NpcSlotUsed.size() && NpcSlotUsed[e.slot] ? static_cast<int32_t>(e.slot) + 8
                                                                 : -1;
    default:
      return -1;
  }
}

int32_t FieldViewReleased = 0;
