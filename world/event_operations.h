// The operations of the event runtime that the game commands and the event host call: units,
// triggers, messages, choices, event pictures, facilities, battles, transfers, sound, party and
// money commands, field and map steps. Until the part of the world that owns each one is built, it
// does the least that lets a script go on and records the call, so that the script machine can
// be driven and checked on its own. Each is replaced by its real body later; the records
// (unit registry, event areas, transfer request) keep their final shape.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "world/event_pictures.h"
#include "world/event_triggers.h"
#include "world/facility_battle_commands.h"
#include "world/transfers.h"
#include "world/unit_registry.h"

// ---- The call record ------------------------------------------------------------------------
struct EventCall {
  std::string name;
  std::vector<int32_t> args;
  std::string text;  // the string argument, when the operation takes one
};
const std::vector<EventCall>& EventCallLog();
// Adds a call to the record (the operations call it so that command tests can check operands).
void RecordEventCall(const char* name, std::initializer_list<int32_t> args,
                     const char* text = nullptr);
void ClearEventCallLog();
// The last recorded call of that name, or null.
const EventCall* FindLastEventCall(std::string_view name);
int32_t CountEventCalls(std::string_view name);
// The next `runs` calls of a waiting operation report that the wait goes on (the camera moves,
// the message waits, the facility is open ...). Cleared by ResetEventOperations.
void SetEventOperationBusy(std::string_view name, int32_t runs);
// Back to a fresh game: log, busy counts, registry, tables and flags cleared.
void ResetEventOperations();

// ---- Unit registry and NPC slots ------------------------------------------------------------
// The records are in world/unit_registry.h.
void RegisterPc(int32_t unit, int32_t field_slot, int32_t face, const char* name, int32_t colour);
void RegisterNpc(int32_t unit, int32_t animation, int32_t face, const char* name, int32_t colour);
void RegisterNpcMonster(int32_t unit, int32_t kind_slot, int32_t level);
void RegisterEventSprite(int32_t unit, int32_t animation);
void UnregisterUnit(int32_t unit);
void UnregisterEventSprite(int32_t unit);
int32_t IsUnitRegistered(int32_t unit);
void ClearUnitRegistry();
void ClearNpcAndEventSpriteFlags();

void SetMapCenter(int32_t unit);
void SetFieldCameraCmd(int32_t x, int32_t y, int32_t z);
void StartCameraMoveCmd(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t speed,
                        const char* path);
int32_t IsCameraMovingCmd();
void ReloadPartySprites(int32_t flag);
void LoadUnitAnime(int32_t target, int32_t kind, int32_t number, int32_t letter);
void LoadMonsterKinds(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t k4);
void UnloadNpcAnimeCmd(int32_t target, int32_t kind);
void LoadFeelMarksCmd();
void ClearFeelMarksCmd();
void SetFeel(int32_t mark, int32_t unit, int32_t dx, int32_t dy, int32_t animation, int32_t mode);
void AdvanceFeelCmd(int32_t mark);
void SetUnitEx(int32_t unit, int32_t direction);
void ResetUnitEx(int32_t unit, int32_t direction);
void SetAnimeNo(int32_t unit, int32_t number);
void SetAnimeMode(int32_t unit, int32_t mode);
void SetAnimePri(int32_t unit, int32_t priority);
int32_t WaitAnime(int32_t unit);
void SetAnimeDisp(int32_t unit, int32_t shown);
void SetPartyVisible(int32_t shown);
int32_t GetPartyVisible();
void SetAnimeShadow(int32_t unit, int32_t on);
void GetUnitPos(int32_t unit, int32_t* x, int32_t* y, int32_t* z, int32_t* direction);
void SetUnitPos(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t direction);
void SetNpcNoTurn(int32_t unit, int32_t flag);
void SetUnitPose(int32_t unit, int32_t pose);
void SetUnitDir(int32_t unit, int32_t direction);
void SetUnitDel(int32_t unit, int32_t ticks, int32_t keep);
// The mini-script (may be null) is turned to upper case in place.
void SetUnitMove(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t kind, int32_t speed,
                 char* script);
void SetUnitJump(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t parameter, int32_t speed);
void SetUnitRandom(int32_t unit, int32_t leg, int32_t pause, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2, int32_t speed);
int32_t WaitUnitMove(int32_t unit);
void RefreshFieldView();
void JumpViewTo(int32_t x, int32_t y, int32_t z, int32_t direction);
void SetName(int32_t unit, const char* name, int32_t colour);
void TintUnitAnime(int32_t number, int32_t which, int32_t operation);

// ---- Triggers --------------------------------------------------------------------------------
// The tables and the walk-step checks are in world/event_triggers.h.
void SetEventArea(int32_t area, int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                  int32_t z2, int32_t label, int32_t kind);
void ClearEventArea(int32_t area);
void SetNpcTalkBox(int32_t unit, int32_t label, int32_t explicit_box, int32_t width, int32_t depth);
void ClearNpcTalkBox(int32_t unit);
void SetMapExit(int32_t exit, int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                int32_t z2, int32_t dx, int32_t dy, int32_t dz, int32_t trigger, int32_t label,
                int32_t sound);
void SetDoor(int32_t door, int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t dz,
             int32_t animation, int32_t label, int32_t opens, int32_t sound);
void OpenDoorCmd(int32_t door);
void CloseDoorCmd(int32_t door);
void SetChest(int32_t flag, int32_t x, int32_t y, int32_t z, int32_t item, int32_t gold);
void ClearEventTables();
int32_t RunDoorSequence();
int32_t RunChestSequence();

// ---- Messages and choices --------------------------------------------------------------------
// The message window, the choice list and the bodies of the message commands are in
// world/message_commands.h (included below).

// ---- Screen, tint, pictures ------------------------------------------------------------------
void ShakeScreenCmd(int32_t mode, int32_t wave, int32_t speed, int32_t percent);
void StartFieldTintFadeCmd(int32_t r, int32_t g, int32_t b, int32_t frames, int32_t flag);
int32_t IsFieldTintFadingCmd();
void SetFieldPaletteLevelCmd(int32_t level);
// The event picture commands are in world/event_pictures.h.

// The facility, slot-machine, battle and arena commands are in world/facility_battle_commands.h.
// Transfers, sound, party, money, items, yes/no, weather and the ending: world/transfers.h.

// ---- Field and map steps ---------------------------------------------------------------------
// Loading, overlays, collision fills, background and the camera are in these two.
#include "world/field_map_loader.h"
#include "world/field_objects.h"

void ClearCameraMove();
void SetLeaderFacing(int32_t direction);
void ReleaseFieldAnimes(int32_t flag);
void ReleasePartyAnimes(int32_t flag);
void ReloadFieldParty();
void ClearFeelMarkSprites();
// Unit movement steps (world/unit_movement.h).
void UnitMoveStep(int32_t object, int32_t state);
void UpdateCameraMove();
void UpdatePlayerWalk();
void UpdatePartyFollow();
void ResumeUnitMove(int32_t object);

#include "world/message_commands.h"
