/*
 * Fills in the one shared transfer request and, for the script commands, raises the flag that
 * sends field mode out by it. The setters write the request alone and leave TransferPending as it
 * is, while the three commands at the end raise it themselves. Some setters write only part of the
 * record, so the other fields keep values from an earlier request and have to be read by kind.
 */
#include "world/transfers.h"

#include "core/state_registry.h"
#include "engine/input.h"
#include "party/life_bar_link.h"
#include <algorithm>
#include <cstdio>
#include <limits>
#include "world/event_host.h"
#include "world/field_map_loader.h"
#include "world/field_walk.h"
#include "world/screen_effect_commands.h"
#include "world/unit_registry.h"
#include "world/world_map.h"

TransferRequestRecord TransferRequest;
uint32_t TransferPending = 0;
[[maybe_unused]] const bool kStateListed = ListGameState(TransferPending, TransferRequest);

void ResetTransfers() {
  TransferRequest = TransferRequestRecord{};
  TransferPending = 0;
}

// ---- Transfer requests -----------------------------------------------------------------------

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

static void SetOrigin(int32_t kind, int32_t map, int32_t param) {
  TransferRequest.origin_kind = kind;
  TransferRequest.origin_map = map;
  TransferRequest.origin_param = param;
}

void SetTransferToMap(int32_t origin_kind, int32_t origin_map, int32_t origin_param, int32_t map,
                      int32_t x, int32_t y, int32_t direction) {
  SetOrigin(origin_kind, origin_map, origin_param);
  // param1 and param2 are not written here and keep the values of the last request.
  TransferRequest.kind = kTransferFieldMap;
  TransferRequest.map = map;
  TransferRequest.x = x;
  TransferRequest.y = y;
  TransferRequest.direction = direction;
}

void SetTransferToWorldMap(int32_t origin_kind, int32_t origin_map, int32_t origin_param,
                           int32_t location) {
  SetOrigin(origin_kind, origin_map, origin_param);
  TransferRequest.kind = kTransferWorldMap;
  TransferRequest.map = location;
  // The world map's node changes at this call, not when the transfer is carried out.
  SetWorldMapNode(location);
}

void SetTransferToDungeon(int32_t origin_kind, int32_t origin_map, int32_t origin_param,
                          int32_t dungeon, int32_t param1, int32_t param2) {
  SetOrigin(origin_kind, origin_map, origin_param);
  TransferRequest.kind = kTransferDungeon;
  TransferRequest.map = dungeon;
  TransferRequest.param1 = param1;
  TransferRequest.param2 = param2;
}

void TransferToMoveScreen(int32_t location) {
  TransferPending = 1;
  // CurrentMapNo is copied now, so the request still names the map being left once another one is
  // current.
  SetTransferToWorldMap(1, CurrentMapNo, 0, location);
}

void TransferToDungeon(int32_t dungeon, int32_t parameter1, int32_t parameter2) {
  TransferPending = 1;
  SetPartyVisible(1);
  LifeBarSetVisible(0);
  SetTransferToDungeon(1, CurrentMapNo, 0, dungeon, parameter1, parameter2);
}

void GoToEnding(int32_t flag) {
  (void)flag;  // given by the scripts; the ending is the same either way
  StopAllEvents();
  ClearCameraMove();
  WriteRegistryDword("EndingFlag", 1);
  TransferPending = 1;
  SetPartyVisible(0);
  SetLifeBarVisibleCmd(0);
  // This also zeroes the origin, so the request for the ending names no map it came from.
  SetTransfer(kTransferEnding, 0, 0, 0, 0, 0);
}
