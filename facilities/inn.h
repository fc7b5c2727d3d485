// The inn and the save point (facility kind 3): the town inn charges 30 gold a
// night, the base inn is free and heals by the level of the base's lodging, the
// save point only saves. A stay heals the roster, fades the music down and
// closes the screen with a long fade to black (GameVariables[10] tells the
// script); saving writes one of the nine slots and rereads the slot headers.
#pragma once

#include <cstdint>

enum InnScreen : int16_t {
  kInnMenu = 0,
  kInnStay = 1,
  kInnSlotList = 2,
  kInnSaveConfirm = 3,
};
// The step of the save confirmation: the save was written, or it failed.
constexpr uint8_t kInnSaved = 1;
constexpr uint8_t kInnSaveFailed = 2;
// Set by a stay for the script to read and reset.
constexpr int32_t kInnStayVariable = 10;

int16_t RunInn();
int16_t RunInnStay(int16_t stay);
int16_t RunSaveSlotList(int16_t stay);
int16_t RunSaveConfirm(int16_t stay);
// The cure mode of a stay at this inn, -1 for no recovery.
int32_t InnCureMode();

void DrawInn();
void DrawInnMenuLabels();
void DrawSaveSlotTitles();
void DrawSaveSlotParty(int32_t current);
void DrawSaveSlotTime();
