// The event script host: the game's one script context, the map's script, starting events by
// label, the per-tick step, stopping everything, and the bodies of the map commands.
#pragma once

#include <cstdint>

#include "world/script_vm.h"

extern ScriptContext EventContext;
// The state StepEventScript returned on the previous field tick.
extern uint32_t EventPreviousState;
// An NPC that turned toward the leader when spoken to, to be given back its move order.
extern uint32_t TalkTurnPending;
extern uint32_t TalkTurnObject;

// The name colour of each playable character in message windows.
constexpr int32_t kPartyNameColour[8] = {12, 10, 3, 13, 8, 5, 1, 4};

int32_t StartMapScript();
int32_t RunEventLabel(int32_t label);
void RegisterParty();
int32_t StepEventScript();
void StopAllEvents();
// Command 0x42: the name is a plain file name inside "SCR\".
void RunScriptFile(const char* name);
void UpdateUnitMovement(int32_t state);
void RestoreTalkTurn();
void ChangeMap(int32_t map);
void EnterBaseMap();
void PlaceBasePeople();

void OverlayMapCmd(const char* file, int32_t cell_x, int32_t cell_y);
void FillCollisionRectCmd(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
void SetFieldColorCycleCmd(int32_t slot, int32_t first, int32_t count, int32_t delay, int32_t mode);
void LoadParallaxBackgroundCmd(int32_t picture, int32_t factor, int32_t tile);
void SetFieldIrisCmd(int32_t radius);

// Back to a fresh program: context unloaded, previous state and talk turn cleared.
void ResetEventHost();

// Back to a fresh game for every piece of the event runtime: the unit registry, the triggers,
// the transfer request, the yes/no box, the event pictures, the screen commands' flags, the boss
// battle switch, the field map state, the map objects and the field walk.
void ResetEventRuntime();
