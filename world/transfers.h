// Leaving a field map: the transfer request that field mode, the world map, loading a save and
// game over fill in, and the script commands that leave for the world map, a dungeon or the
// ending.
#pragma once

#include <cstdint>

// The pending exit from field mode. kind: 0 dungeon, 1 field map, 2 world-map screen, 3 title,
// 4 ending. origin_kind: 1 a field script, 2 the world map, 3 loading a save (0 when cleared).
// x and y are field positions in 8-pixel units.
struct TransferRequestRecord {
  int32_t origin_kind = 0;
  int32_t origin_map = 0;
  int32_t origin_param = 0;
  int32_t kind = 0;
  int32_t map = 0;
  int32_t param1 = 0;
  int32_t param2 = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t direction = 0;
};
extern TransferRequestRecord TransferRequest;
// 1 when field mode is to leave by the request (field mode clears it).
extern uint32_t TransferPending;

constexpr int32_t kTransferDungeon = 0, kTransferFieldMap = 1, kTransferWorldMap = 2,
                  kTransferTitle = 3, kTransferEnding = 4;

// Clears the origin and sets the rest; parameter 2 keeps its value.
void SetTransfer(int32_t kind, int32_t map, int32_t param1, int32_t x, int32_t y,
                 int32_t direction);
void SetTransferToMap(int32_t origin_kind, int32_t origin_map, int32_t origin_param, int32_t map,
                      int32_t x, int32_t y, int32_t direction);
// Also makes the location the world map's current one.
void SetTransferToWorldMap(int32_t origin_kind, int32_t origin_map, int32_t origin_param,
                           int32_t location);
void SetTransferToDungeon(int32_t origin_kind, int32_t origin_map, int32_t origin_param,
                          int32_t dungeon, int32_t param1, int32_t param2);

// Script commands: leave for the world-map screen or a dungeon, or the ending.
void TransferToMoveScreen(int32_t location);
void TransferToDungeon(int32_t dungeon, int32_t parameter1, int32_t parameter2);
void GoToEnding(int32_t flag);

// Back to a fresh game: no request pending.
void ResetTransfers();
