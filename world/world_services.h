// What the engine calls of maps, events and scripts before those are built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/image_buf.h"

void InitMapEngine();
void FreeMapEngine();
void InitMessageSystem();
void FreeMessageSystem();
int32_t FieldModeFrame();
int32_t UpdateWorldMap();

// Story variables, the script globals and transfer requests: the least the debug start dialog
// needs, filled in when the script machine and the event runtime are built.
constexpr size_t kGameVariableCount = 256;
// Entry 0 the episode, 1 the progress, 2 the ending flag.
extern std::array<int32_t, kGameVariableCount> GameVariables;
void SetScriptGlobalStart(int32_t episode, int32_t progress);
void CopyEndingFlagToScript();

// The pending exit from field mode: kind 0 dungeon, 1 field map, 2 world-map screen, 3 title,
// 4 ending.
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
void SetTransfer(int32_t kind, int32_t map, int32_t param1, int32_t x, int32_t y,
                 int32_t direction);

int32_t GetWorldMapNode();
void SetWorldMapNode(int32_t node);

// The 24x24 window sheet ("win.bmp") that window frames and shaded boxes are laid from. Field mode
// loads it at its start; until field mode is built it stays empty (boxes are then drawn without
// their frame).
extern ImageBuf WindowSheet;
// Text colour 7 of the message window (filled in when the message window is built).
void SetCustomTextColor(int32_t r1, int32_t g1, int32_t b1, int32_t r2, int32_t g2, int32_t b2);
