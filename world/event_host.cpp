/*
 * Loads, starts and steps the field's event script in one shared context, EventContext, and moves
 * the units on the map to suit the script's state. StartMapScript and RunScriptFile load a script
 * and both end in RunEventLabel(0), which starts its first block and clears what the last scene
 * left. UpdateUnitMovement takes the state of the script step and keeps it in EventPreviousState,
 * so that the tick on which a script ends can be told from the later ones. Map changes empty the
 * old map before loading the next, and the home base also gets its residents and event areas from
 * the room tables.
 */
#include "world/event_host.h"

#include <cstdio>
#include <string>

#include "core/debug_messages.h"
#include "core/game_text.h"
#include "core/state_registry.h"
#include "party/base_rooms.h"
#include "party/party_member.h"
#include "platform/files.h"
#include "world/event_pictures.h"
#include "world/event_triggers.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/field_state.h"
#include "world/field_walk.h"
#include "world/game_commands.h"
#include "world/map_file.h"
#include "world/message_commands.h"
#include "world/party_script_commands.h"
#include "world/screen_commands.h"
#include "world/screen_effect_commands.h"
#include "world/sound_commands.h"
#include "world/transfers.h"
#include "world/unit_movement.h"

ScriptContext EventContext;
uint32_t EventPreviousState = 0;
uint32_t TalkTurnPending = 0;
uint32_t TalkTurnObject = 0;
// The constant exists only for its initialiser, which hands the four variables to ListGameState at
// program start.
[[maybe_unused]] const bool kStateListed =
    ListGameState(EventContext, EventPreviousState, TalkTurnObject, TalkTurnPending);

namespace {

constexpr int32_t kEmotionMarkCount = 16;
constexpr int32_t kHomeBaseMap = 73;

// Both fields go to LoadUnitAnime; the number also serves as the face given to RegisterNpc.
struct Resident {
  int32_t number;
  char letter;
};
// Per base facility id 1-6: the resident's animation file number and letter.
constexpr Resident kResidents[6] = {{53, '0'}, {23, 'a'}, {21, 'a'}, {22, 'a'}, {24, 'a'}, {97, '0'}};
// Per room level 1-3 and facility id 1-6: the resident's pixel offset down (dx is always 0).
constexpr int32_t kResidentDy[3][6] = {
    {-8, -24, -16, 0, 2, 8}, {8, -36, -16, 0, 2, 8}, {8, -36, -32, 0, 2, 8}};

struct Spot {
  int32_t dx, dy;
};
// The extra counter spots of facility 1 per room level, in 8-pixel units from the plot.
constexpr Spot kSpotsLevel1[] = {{15, 37}, {23, 37}, {31, 37}};
constexpr Spot kSpotsLevel2[] = {{13, 21}, {21, 21}, {29, 21}, {65, 21}, {73, 21}, {81, 21}};
// Nine spots are the most that fit: they take event areas 48-56, and the room areas begin at 57.
constexpr Spot kSpotsLevel3[] = {{15, 49}, {15, 41}, {15, 33}, {15, 25}, {19, 21},
                                 {29, 21}, {65, 21}, {73, 21}, {81, 21}};

void AdvanceAllFeelMarks() {
  for (int32_t m = 0; m < kEmotionMarkCount; ++m) AdvanceFeelCmd(m);
}

}  // namespace

// The script is unloaded first, while the context still describes it; the assignment then wipes
// the record.
void ResetEventHost() {
  UnloadScript(&EventContext);
  EventContext = ScriptContext{};
  EventPreviousState = 0;
  TalkTurnPending = 0;
  TalkTurnObject = 0;
}

// Starts the script of the map named in TransferRequest; the caller has to fill the request first.
// Map 7 gives the file SCR\scr_007.scr.
int32_t StartMapScript() {
  HealCharacter(255, 0, 0, 2);
  ClearNpcAndEventSpriteFlags();
  ClearCameraMove();
  MapWidth = 0;
  MapHeight = 0;
  const int32_t x = TransferRequest.x;
  const int32_t y = TransferRequest.y;
  // The request counts in 8-pixel units and the camera in pixels: x 100, y 100 gives 512, 560. The
  // sum is done unsigned so that an extreme request wraps instead of overflowing a signed integer.
  SetFieldCamera(static_cast<int32_t>(static_cast<uint32_t>(x) * 8u - 288u),
                 static_cast<int32_t>(static_cast<uint32_t>(y) * 8u - 240u), 0);
  SetLeaderFacing(TransferRequest.direction);
  char path[32];
  std::snprintf(path, sizeof path, "SCR\\scr_%03d.scr", TransferRequest.map);
  LoadScriptFile(path, &EventContext);
  return RunEventLabel(0);
}

// Registers the party anew before each block, so the units match the current field slots. Label 0
// also removes the units below kFirstPartyUnit, releases the field animations and hides the life
// bar, which UpdateUnitMovement shows again once the script has ended. The result is that of
// StartScriptBlock.
int32_t RunEventLabel(int32_t label) {
  RegisterParty();
  int32_t started = StartScriptBlock(&EventContext, label);
  if (label == 0) {
    AdvanceAllFeelMarks();
    for (int32_t unit = 0; unit < kFirstPartyUnit; ++unit) UnregisterUnit(unit);
    ReleaseFieldAnimes(1);
    SetLifeBarVisibleCmd(0);
  }
  return started;
}

void RegisterParty() {
  // All party units go first, so a slot that has emptied since the last call leaves no unit
  // behind.
  for (int32_t unit = kFirstPartyUnit; unit < kUnitCount; ++unit) UnregisterUnit(unit);
  for (int32_t k = 0; k < kFieldSlots; ++k) {
    const FieldPartyEntry& slot = FieldParty[k];
    if (!slot.used) continue;
    const int32_t member = static_cast<int32_t>(slot.member);
    // The colour table has eight entries; a member number outside 0-7 gets colour 0 instead of a
    // read past its end.
    const int32_t colour = member >= 0 && member < 8 ? kPartyNameColour[member] : 0;
    // The unit number follows the field slot, not the member: slot 2 is kFirstPartyUnit + 2
    // whoever walks there.
    RegisterPc(kFirstPartyUnit + k, k, member, GetCharacterName(member), colour);
  }
}

int32_t StepEventScript() { return RunScript(&EventContext); }

void StopAllEvents() {
  for (int32_t unit = 0; unit < kUnitCount; ++unit) UnregisterUnit(unit);
  AdvanceAllFeelMarks();
  ClearFeelMarkSprites();
  UnloadScript(&EventContext);
  ShowUnitMessage(kNarratorUnit, 0, 0, 0, 0);
  SetFieldEffect(0);
  ReleaseAllSoundChannels();
}

void RunScriptFile(const char* name) {
  StopAllEvents();
  ClearCameraMove();
  std::string file = name ? name : "";
  if (platform::IsPlainFileName(file)) {
    LoadScriptFile(("SCR\\" + file + ".scr").c_str(), &EventContext);
  } else {
    // Only a plain name inside the script folder is opened; anything else is no script.
    DebugPrint("RunScriptFile : refused script name [%s]", file.c_str());
    // The table is zeroed because RunEventLabel(0) follows in either case and must not find block
    // entries of an earlier script.
    EventContext.BlockTable.fill(0);
  }
  RunEventLabel(0);
}

// State 0 means no script holds the field: the player walks, the party follows, and doors and
// chests run. In any other state the party members and the camera move by script orders instead.
void UpdateUnitMovement(int32_t state) {
  if (state != 0) {
    for (int32_t k = 0; k < kFieldSlots; ++k)
      if (FieldParty[k].used) UnitMoveStep(static_cast<int32_t>(FieldParty[k].member), state);
    UpdateCameraMove();
  } else {
    // True only on the first tick after a running script. Poses, animations, party visibility and
    // the life bar are put back here once, not on every free tick.
    if (EventPreviousState == kScriptRunning) {
      for (int32_t unit = 0; unit < kUnitCount; ++unit) {
        const UnitIdEntry& e = UnitIdTable[unit];
        if (e.used && (e.kind == kUnitKindParty || e.kind == kUnitKindNpc)) SetUnitPose(unit, 0);
      }
      ReleasePartyAnimes(0);
      ReleaseFieldAnimes(0);
      SetPartyVisible(1);
      SetLifeBarVisibleCmd(1);
    }
    if (FieldInputLock == 0) {
      // The NPC spoken to gets its move order back before the player can walk on.
      RestoreTalkTurn();
      UpdatePlayerWalk();
      UpdatePartyFollow();
    }
    RunDoorSequence();
    RunChestSequence();
  }
  // Every active NPC walks on, also once the event tables have been cleared under it.
  for (int32_t n = 0; n < kNpcSlotCount; ++n)
    if (NpcSlot[static_cast<size_t>(n)].active) UnitMoveStep(n + 8, state);
  // Stored last, since the test for a script's end above needs the value of the tick before.
  EventPreviousState = static_cast<uint32_t>(state);
}

void RestoreTalkTurn() {
  if (!TalkTurnPending) return;
  // The flag is cleared first, so one talk resumes the NPC once.
  TalkTurnPending = 0;
  ResumeUnitMove(static_cast<int32_t>(TalkTurnObject));
}

void ChangeMap(int32_t map) {
  CurrentMapNo = map;
  UnloadFieldMap();
  ReleaseFieldAnimes(1);
  ClearUnitRegistry();
  ReloadFieldParty();
  LoadFieldMap(map);
  RedrawFieldView(1);
  ClearEventTables();
}

// Unlike ChangeMap, this leaves the unit registry and the party as they are. PlaceBasePeople has
// to come after ClearEventTables, because it writes event areas.
void EnterBaseMap() {
  CurrentMapNo = kHomeBaseMap;
  UnloadFieldMap();
  LoadHomeBase();
  RedrawFieldView(1);
  ClearEventTables();
  PlaceBasePeople();
}

void PlaceBasePeople() {
  const Big5Text& resident_name = ToBig5("據點裡的人");
  for (int32_t i = 0; i < 7; ++i) {
    const int32_t f = BaseRoom[i].facility_id;
    const int32_t level = BaseRoom[i].level;
    const int32_t px = BasePlotTable[i].x, py = BasePlotTable[i].y;
    // Facility -1 marks a plot without a room; it gets neither resident nor area.
    if (f == -1) continue;
    if (f < 0 || f > 6) {
      DebugPrint("PlaceBasePeople : room %d has facility %d", i, f);
      continue;
    }
    const bool level_known = level >= 1 && level <= 3;
    if (f != 0 && level_known) {
      const int32_t k = f - 1;
      const Resident& r = kResidents[k];
      // Unit and animation slot follow the facility (units 64-69, slots 16-21), while the event
      // area below follows the room.
      const int32_t unit = 64 + k;
      // Plots count in 16-pixel cells: a plot at 10, 10 puts the resident at x 528 and y 480 plus
      // the level's offset.
      const int32_t x = (px + 23) * 16;
      const int32_t y = (py + 20) * 16 + kResidentDy[level - 1][k];
      LoadUnitAnime(16 + k, 1, r.number, r.letter);
      RegisterNpc(unit, 16 + k, r.number, resident_name.c_str(), 3);
      SetUnitPos(unit, x, y, 0, 0);
      if (k >= 1 && k <= 4) SetAnimePri(unit, 129);
      SetAnimeShadow(unit, 0);
      // Facility 3 has a second figure, unit 72, which shares the first one's animation slot and
      // stands 32 pixels lower.
      if (k == 2) {
        RegisterNpc(72, 16 + k, r.number, resident_name.c_str(), 3);
        SetUnitPos(72, x, y + 32, 2, 1);
        SetAnimePri(72, 129);
        SetAnimeShadow(72, 0);
      }
    } else if (f != 0) {
      DebugPrint("PlaceBasePeople : room %d has level %d", i, level);
    }
    // Areas count in 8-pixel units, so this is one 16-pixel cell: plot 10, 10 gives 66-67 both
    // ways, in the resident's column. The label is 160 plus the facility. An empty room (facility
    // 0) gets the area too, with kind 2, and so does a room whose level is out of range.
    EventArea[57 + i] = EventAreaEntry{px * 2 + 46, py * 2 + 46, 0, px * 2 + 47, py * 2 + 47, 0,
                                       160 + f, f != 0 ? 3 : 2};
    if (f == 1 && level_known) {
      const Spot* spots = level == 1 ? kSpotsLevel1 : level == 2 ? kSpotsLevel2 : kSpotsLevel3;
      // The counts must match the lengths of the three spot tables, which the pointer no longer
      // carries.
      const int32_t count = level == 1 ? 3 : level == 2 ? 6 : 9;
      for (int32_t j = 0; j < count; ++j) {
        const int32_t sx = px * 2 + spots[j].dx, sy = py * 2 + spots[j].dy;
        EventArea[48 + j] = EventAreaEntry{sx, sy, 0, sx, sy, 0, 167 + j, 3};
      }
    }
  }
}

void OverlayMapCmd(const char* file, int32_t cell_x, int32_t cell_y) {
  OverlayMapFile(file, cell_x, cell_y);
  RedrawFieldView(1);
}
void FillCollisionRectCmd(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
  FillCollisionRect(x1, y1, x2, y2, value);
}
void SetFieldColorCycleCmd(int32_t slot, int32_t first, int32_t count, int32_t delay, int32_t mode) {
  SetFieldColorCycle(slot, first, count, delay, mode);
}
void LoadParallaxBackgroundCmd(int32_t picture, int32_t factor, int32_t tile) {
  LoadParallaxBackground(picture, factor, tile);
}
void SetFieldIrisCmd(int32_t radius) { SetFieldIris(radius); }

// EventContext and the talk turn are not touched here; ResetEventHost does that.
void ResetEventRuntime() {
  ResetUnitRegistry();
  ResetEventTriggers();
  ResetTransfers();
  ResetYesNo();
  ResetEventPictures();
  ResetScreenCommands();
  BossBattleSwitch = 1;
  ResetFieldMapState();
  ResetFieldObjects();
  ResetFieldWalk();
}
