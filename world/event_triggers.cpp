/*
 * Decides when a position on the field map sets something off: a script label, a jump through an
 * exit or door, or the opening of a chest. Set-up calls fill fixed tables, and the checks scan
 * those in index order, raise FieldInputLock, and either run a label at once or arm DoorSequence
 * or ChestSequence. RunDoorSequence and RunChestSequence then advance that shared state a step at
 * a time over repeated calls, and return 1 on the call that releases the lock. ClearEventTables
 * empties the map's tables but leaves the opened-chest flags, so a chest set up again with the
 * same flag appears opened.
 */
#include "world/event_triggers.h"

#include <cstdio>
#include <cstdlib>

#include "core/debug_messages.h"
#include "core/game_observer.h"
#include "core/int_math.h"
#include "core/state_registry.h"
#include "engine/pad_tests.h"
#include "engine/sound_front.h"
#include "engine/sprite_tables.h"
#include "party/party_member.h"
#include "world/event_host.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/field_state.h"
#include "world/field_walk.h"
#include "world/message_window.h"
#include "world/screen_effect_commands.h"
#include "world/unit_movement.h"

std::array<EventAreaEntry, kEventAreaCount> EventArea{};
std::array<MapExitRecord, kMapExitCount> MapExit{};
std::array<DoorEntryRecord, kDoorCount> DoorEntry{};
std::array<ChestEntryRecord, kChestCount> ChestEntry{};
int32_t ChestCount = 0;
std::array<uint8_t, kChestFlagCount> ChestOpenedFlags{};
std::array<NpcTalkBoxRecord, 64> NpcTalkBox{};
// Label found by the latest CheckTouchEvents call, 0 for none. It keeps an event from running
// again on every call while the position stays inside the same box.
uint32_t LastTouchLabel = 0;
// Step 0 means idle. The index refers to DoorEntry or to MapExit depending on the door member.
DoorSequenceState DoorSequence{};
ChestSequenceState ChestSequence{};
[[maybe_unused]] const bool kStateListed =
    ListGameState(ChestCount, ChestEntry, ChestOpenedFlags, ChestSequence, DoorEntry, DoorSequence,
                  EventArea, LastTouchLabel, MapExit, NpcTalkBox);

namespace {


constexpr int32_t kDoorFadeFrames = 10;
constexpr int32_t kExitFadeFrames = 8;
constexpr int32_t kFadeBackFrames = 8;
// In the same units as an actor's z: a difference of 71 still allows talk, 72 does not.
constexpr int32_t kTalkHeightRange = 72;
constexpr int32_t kChestPopupTicks = 16;

// Keeps the low 16 bits, so 70000 becomes 4464.
int16_t I16(int32_t v) { return static_cast<int16_t>(v); }
int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

int32_t LeaderFacing() {
  const PartyMemberRecord* r = FieldLeaderRecord();
  return r ? r->direction : 0;
}

void PlayTriggerSound(int32_t sound) {
  if (sound == kNoSound) return;
  char name[16];
  // Pads to three digits, so sound 7 plays "007".
  std::snprintf(name, sizeof name, "%03d", sound);
  PlaySoundEffect(name);
}

bool InArea(int32_t area, const char* operation) {
  if (area >= 0 && area < kEventAreaCount) return true;
  DebugPrint("%s : event area %d does not exist", operation, area);
  return false;
}

bool InDoors(int32_t door, const char* operation) {
  if (door >= 0 && door < kDoorCount) return true;
  DebugPrint("%s : door %d does not exist", operation, door);
  return false;
}

// The talk box slot of a registered NPC unit, or -1: the slot of any other unit would name
// another NPC's box.
int32_t TalkBoxOf(int32_t unit, const char* operation) {
  if (unit >= 0 && unit < kUnitCount) {
    const UnitIdEntry& e = UnitIdTable[static_cast<size_t>(unit)];
    if (e.used && e.kind == kUnitKindNpc && e.slot < kNpcSlotCount)
      return static_cast<int32_t>(e.slot);
  }
  DebugPrint("%s : unit %d is not a registered NPC", operation, unit);
  return -1;
}

}  // namespace

void ResetEventTriggers() {
  EventArea.fill(EventAreaEntry{});
  MapExit.fill(MapExitRecord{});
  DoorEntry.fill(DoorEntryRecord{});
  ChestEntry.fill(ChestEntryRecord{});
  ChestCount = 0;
  ChestOpenedFlags.fill(0);
  NpcTalkBox.fill(NpcTalkBoxRecord{});
  LastTouchLabel = 0;
  DoorSequence = DoorSequenceState{};
  ChestSequence = ChestSequenceState{};
}

// ---- Set-up ----------------------------------------------------------------------------------

void SetEventArea(int32_t area, int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                  int32_t z2, int32_t label, int32_t kind) {
  if (!InArea(area, "SetEventArea")) return;
  // Multiplies as unsigned so that a large script value wraps instead of overflowing a signed
  // integer. BoxesOverlap compares the result with z / 8, so a z1 of 2 is stored as 32 and starts
  // at height 256.
  auto times16 = [](int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) * 16u); };
  // The far edges are forced odd, so an x2 of 10 or 11 gives 11 and the box ends on a whole pair
  // of units. Kind 0 is stored as 1 because 0 marks a free entry.
  EventArea[static_cast<size_t>(area)] =
      EventAreaEntry{x1,    y1, times16(z1), x2 | 1, y2 | 1, times16(z2),
                     label, kind == 0 ? 1 : kind};
  if (kind == 4) FillCollisionRect(x1, y1, x2, y2, -1);
}

// Zeroing the kind is enough to retire the entry, as both checks that scan the areas ignore kind
// 0. The kind has to be read first, to know whether collision was written for the area.
void ClearEventArea(int32_t area) {
  if (!InArea(area, "ClearEventArea")) return;
  EventAreaEntry& e = EventArea[static_cast<size_t>(area)];
  if (e.kind == 4) FillCollisionRect(e.x1, e.y1, e.x2, e.y2, 0);
  e.kind = 0;
}

void SetMapExit(int32_t exit, int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                int32_t z2, int32_t dx, int32_t dy, int32_t dz, int32_t trigger, int32_t label,
                int32_t sound) {
  if (exit < 0 || exit >= kMapExitCount) {
    DebugPrint("SetMapExit : exit %d does not exist", exit);
    return;
  }
  // The destination is rounded down to even values, so 7 becomes 6; trigger takes the same kind
  // numbers that BoxesOverlap tests.
  MapExit[static_cast<size_t>(exit)] =
      MapExitRecord{I16(trigger),  I16(x1),      I16(y1),      I16(z1),    I16(x2),
                    I16(y2),       I16(z2),      I16(dx & ~1), I16(dy & ~1),
                    I16(dz & ~1),  1,            0,            I16(label), I16(sound)};
}

void SetDoor(int32_t door, int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t dz,
             int32_t animation, int32_t label, int32_t opens, int32_t sound) {
  if (!InDoors(door, "SetDoor")) return;
  // Two position units make one map object cell, hence the halves. Door number and map object
  // number differ by a fixed offset that the checks and the door commands also rely on.
  AddMapObject(kDoorObjectFirst + door, kDoorObjectSet, x / 2, y / 2, animation);
  SetMapObjectMode(kDoorObjectFirst + door, 0);
  // The trigger box lies just behind the given point: x 20, y 30 gives x 19 to 20 and y 28 to 29
  // at the single height z. Trigger 2 fires on walking towards it, without a button.
  DoorEntry[static_cast<size_t>(door)] =
      DoorEntryRecord{2,          I16(x - 1),   I16(y - 2),   I16(z),       I16(x),
                      I16(y - 1), I16(z),       I16(dx & ~1), I16(dy & ~1), I16(dz & ~1),
                      1,          I16(opens),   I16(label),   I16(sound)};
}

void OpenDoorCmd(int32_t door) {
  if (InDoors(door, "OpenDoorCmd")) SetMapObjectMode(kDoorObjectFirst + door, 2);
}

void CloseDoorCmd(int32_t door) {
  if (!InDoors(door, "CloseDoorCmd")) return;
  RestartMapObject(kDoorObjectFirst + door);
  SetMapObjectMode(kDoorObjectFirst + door, 0);
}

void SetChest(int32_t flag, int32_t x, int32_t y, int32_t z, int32_t item, int32_t gold) {
  // The table, the gimmick records and the sprite instances hold 32 chests, the opened flags
  // 256: a chest beyond either is not placed.
  if (ChestCount >= kChestCount) {
    DebugPrint("SetChest : more than %d chests on one map", kChestCount);
    return;
  }
  if (flag < 0 || flag >= kChestFlagCount) {
    DebugPrint("SetChest : opened flag %d does not exist", flag);
    return;
  }
  // The same index names the table entry, the gimmick and the sprite instance, so ChestCount may
  // only grow once all three are set.
  const int32_t n = ChestCount;
  // x 20, y 30 gives a box of x 18 to 21 and y 30 to 31. An item of -1 means the chest holds gold.
  ChestEntry[static_cast<size_t>(n)] =
      ChestEntryRecord{I16(x - 2), I16(y),     I16(z),    I16(x + 1), I16(y + 1),
                       I16(z),     1,          I16(item), static_cast<uint16_t>(flag),
                       static_cast<uint32_t>(gold)};
  const int32_t animation = ChestOpenedFlags[static_cast<size_t>(flag)] ? 2 : 0;
  AddMapGimmick(n, kChestAnimeSlot, x / 2, y / 2, animation);
  SPR_SetSpriteAnime2(kChestInstanceFirst + n, x, y, z, kChestAnimeSlot, animation);
  ++ChestCount;
}

void SetNpcTalkBox(int32_t unit, int32_t label, int32_t explicit_box, int32_t width,
                   int32_t depth) {
  const int32_t slot = TalkBoxOf(unit, "SetNpcTalkBox");
  if (slot < 0) return;
  NpcTalkBoxRecord& box = NpcTalkBox[static_cast<size_t>(slot)];
  // The box is indexed by NPC slot, so registering the same unit again overwrites its box. The
  // no_turn member is not written here and keeps its earlier value.
  box.slot = static_cast<uint32_t>(slot);
  box.label = static_cast<uint32_t>(label);
  box.explicit_box = static_cast<uint32_t>(explicit_box);
  box.width = static_cast<uint32_t>(width);
  box.depth = static_cast<uint32_t>(depth);
  box.active = 1;
}

void ClearNpcTalkBox(int32_t unit) {
  const int32_t slot = TalkBoxOf(unit, "ClearNpcTalkBox");
  if (slot >= 0) NpcTalkBox[static_cast<size_t>(slot)].active = 0;
}

// Unlike ResetEventTriggers, leaves ChestOpenedFlags, LastTouchLabel and both running sequences as
// they are, but also frees the NPC slots.
void ClearEventTables() {
  EventArea.fill(EventAreaEntry{});
  NpcTalkBox.fill(NpcTalkBoxRecord{});
  MapExit.fill(MapExitRecord{});
  DoorEntry.fill(DoorEntryRecord{});
  ChestEntry.fill(ChestEntryRecord{});
  NpcSlotUsed.fill(0);
  ChestCount = 0;
}

// ---- Checks ----------------------------------------------------------------------------------

int32_t BoxesOverlap(int32_t direction, int32_t x, int32_t y, int32_t z, int32_t kind, int32_t x1,
                     int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2) {
  // Heights are compared in steps of 8, so z 40 to 47 all count as 5; both z bounds are inclusive.
  const int32_t zu = z / 8;
  if (zu < z1 || zu > z2) return 0;
  // Kind 1 tests the standing position itself, edges included, and ignores direction and the
  // leader's size.
  if (kind == 1) return x1 <= x && x <= x2 && y1 <= y && y <= y2 ? 1 : 0;
  if (kind != 2 && kind != 3 && kind != 4) return 0;
  if (kind == 3 && !IsDecidePressed()) return 0;
  const PartyMemberRecord* leader = FieldLeaderRecord();
  const int32_t hw = leader ? leader->box_width / 2 : 0;
  const int32_t hh = leader ? leader->box_depth / 2 : 0;
  int32_t fx = x, fy = y;
  StepInDirection(direction, &fx, &fy, 1);
  // Kinds 2 to 4 test the position one step ahead, with the box widened by half the leader's size.
  // With x1 10, x2 13 and a half width of 2, fx matches from 7 to 13.
  return x1 - hw - 1 <= fx && fx + 1 < x2 + hw && y1 - hh - 1 <= fy && fy + 1 < y2 + hh ? 1 : 0;
}

// Areas, exits, doors and chests are scanned in turn, and each scan stops at its first match. A
// later scan can replace an earlier result: a door's label overrides an area's, and an unlabelled
// door replaces an exit's sequence.
void CheckTouchEvents(int32_t direction, int32_t x, int32_t y, int32_t z) {
  uint32_t label = 0;
  for (const EventAreaEntry& a : EventArea) {
    if (a.kind == 0 ||
        !BoxesOverlap(direction, x, y, z, a.kind, a.x1, a.y1, a.z1, a.x2, a.y2, a.z2))
      continue;
    label = static_cast<uint32_t>(a.label);
    if (label != LastTouchLabel) FieldInputLock = 2;
    break;
  }
  for (int32_t i = 0; i < kMapExitCount; ++i) {
    const MapExitRecord& e = MapExit[static_cast<size_t>(i)];
    if (!e.active ||
        !BoxesOverlap(direction, x, y, z, e.trigger, e.x1, e.y1, e.z1, e.x2, e.y2, e.z2))
      continue;
    PlayTriggerSound(e.sound);
    FieldInputLock = 1;
    DoorSequence = DoorSequenceState{0, 1, static_cast<uint16_t>(i)};
    break;
  }
  for (int32_t i = 0; i < kDoorCount; ++i) {
    const DoorEntryRecord& d = DoorEntry[static_cast<size_t>(i)];
    if (!d.active) continue;
    if (!BoxesOverlap(direction, x, y, z, d.trigger, d.x1, d.y1, d.z1, d.x2, d.y2, d.z2)) {
      // Doors passed over before a match go back to mode 0, which shuts a door once the leader has
      // moved away from it.
      SetMapObjectMode(kDoorObjectFirst + i, 0);
      continue;
    }
    if (d.opens) {
      PlayTriggerSound(d.sound);
      SetMapObjectMode(kDoorObjectFirst + i, 2);
    }
    if (d.label) {
      // Going through uint16_t restores labels above 32767 that were stored as negative: 40000 is
      // held as -25536 and comes back as 40000.
      label = static_cast<uint32_t>(static_cast<uint16_t>(d.label));
      if (label != LastTouchLabel) FieldInputLock = 2;
    } else {
      FieldInputLock = 1;
      DoorSequence = DoorSequenceState{1, 1, static_cast<uint16_t>(i)};
    }
    break;
  }
  for (int32_t i = 0; i < ChestCount && i < kChestCount; ++i) {
    const ChestEntryRecord& c = ChestEntry[static_cast<size_t>(i)];
    // Kind 3 makes a chest need the decide button.
    if (!c.active || !BoxesOverlap(direction, x, y, z, 3, c.x1, c.y1, c.z1, c.x2, c.y2, c.z2))
      continue;
    SetMapGimmickAnim(i, 1, 2);
    FieldInputLock = 1;
    ChestSequence = ChestSequenceState{1, static_cast<uint16_t>(i), 0};
    break;
  }
  if (label != 0 && label != LastTouchLabel) RunEventLabel(static_cast<int32_t>(label));
  // Stored even when it is 0, so leaving a box lets the same label run on the next entry.
  LastTouchLabel = label;
}

void CheckDecideEvents(int32_t direction, int32_t x, int32_t y, int32_t z) {
  int32_t fx = x, fy = y;
  StepInDirection(direction, &fx, &fy, 1);
  const PartyMemberRecord* leader = FieldLeaderRecord();
  const int32_t lw = leader ? leader->box_width : 0;
  const int32_t lh = leader ? leader->box_depth : 0;
  const bool decide = IsDecidePressed() != 0;
  const NpcTalkBoxRecord* found = nullptr;
  int32_t object = -1;
  for (const NpcTalkBoxRecord& box : NpcTalkBox) {
    // A box outlives its NPC's actor, so the slot, the object number and the used flag are all
    // checked before the actor is read.
    if (!box.active || box.slot >= kNpcSlotCount) continue;
    const int32_t o = static_cast<int32_t>(NpcSlot[box.slot].object);
    if (o < 0 || o >= kPartyMemberCount) continue;
    const PartyMemberRecord& npc = PartyMember[static_cast<size_t>(o)];
    if (!npc.used) continue;
    if (std::abs(z - npc.z) >= kTalkHeightRange) continue;
    bool match;
    if (box.explicit_box) {
      // An explicit box tests the standing position and needs no button. The sum is 64-bit because
      // the box sizes are unsigned, and a 32-bit unsigned sum would make the lower bound wrap.
      const int64_t gx = int64_t{lw} + box.width, gy = int64_t{lh} + box.depth;
      match = npc.x - gx < x && x < npc.x + gx && npc.y - gy < y && y < npc.y + gy;
    } else {
      // Without an explicit box the two half sizes are added and the step ahead is tested: widths
      // of 4 and 4 match when fx is less than 4 away from the NPC. The decide button is required.
      const int32_t gx = lw / 2 + npc.box_width / 2, gy = lh / 2 + npc.box_depth / 2;
      match = decide && npc.x - gx < fx && fx < npc.x + gx && npc.y - gy < fy &&
              fy < npc.y + gy;
    }
    if (!match) continue;
    found = &box;
    object = o;
    break;
  }
  if (!found) return;
  FieldInputLock = 2;
  if (found->label == 0) return;
  // Stops the NPC and turns it towards the speaker before the event starts. TalkTurnPending guards
  // this, so a turn already pending keeps its recorded object.
  if (!found->explicit_box && !TalkTurnPending) {
    SuspendUnitMove(object);
    TalkTurnPending = 1;
    TalkTurnObject = static_cast<uint32_t>(object);
    if (!found->no_turn) {
      PartyMemberRecord& npc = PartyMember[static_cast<size_t>(object)];
      npc.direction = static_cast<int16_t>(Direction4(npc.x, npc.y, x, y));
    }
  }
  RunEventLabel(static_cast<int32_t>(found->label));
}

// Reports whether something could be triggered ahead, without changing any state. Passing kind 2
// in place of the entry's own kind drops the button test, so chests and kind 3 entries count
// before decide is pressed. Kind 1 areas and exits are left out.
int32_t CheckTalkTarget(int32_t direction, int32_t x, int32_t y, int32_t z) {
  for (const EventAreaEntry& a : EventArea)
    if ((a.kind == 2 || a.kind == 3 || a.kind == 4) &&
        BoxesOverlap(direction, x, y, z, 2, a.x1, a.y1, a.z1, a.x2, a.y2, a.z2))
      return 1;
  for (const MapExitRecord& e : MapExit)
    if (e.active && (e.trigger == 2 || e.trigger == 3 || e.trigger == 4) &&
        BoxesOverlap(direction, x, y, z, 2, e.x1, e.y1, e.z1, e.x2, e.y2, e.z2))
      return 1;
  for (const DoorEntryRecord& d : DoorEntry)
    if (d.active && BoxesOverlap(direction, x, y, z, 2, d.x1, d.y1, d.z1, d.x2, d.y2, d.z2))
      return 1;
  for (int32_t i = 0; i < ChestCount && i < kChestCount; ++i) {
    const ChestEntryRecord& c = ChestEntry[static_cast<size_t>(i)];
    if (c.active && BoxesOverlap(direction, x, y, z, 2, c.x1, c.y1, c.z1, c.x2, c.y2, c.z2))
      return 1;
  }
  return 0;
}

// ---- Sequences -------------------------------------------------------------------------------

int32_t RunDoorSequence() {
  NotifyObserver(__func__, {});
  DoorSequenceState& s = DoorSequence;
  if (s.step == 0) return 0;
  const bool door = s.door != 0;
  if ((door && s.index >= kDoorCount) || (!door && s.index >= kMapExitCount)) {
    s = DoorSequenceState{};
    return 0;
  }
  const int16_t label = door ? DoorEntry[s.index].label : MapExit[s.index].label;
  const int16_t dx = door ? DoorEntry[s.index].dx : MapExit[s.index].dx;
  const int16_t dy = door ? DoorEntry[s.index].dy : MapExit[s.index].dy;
  const int16_t dz = door ? DoorEntry[s.index].dz : MapExit[s.index].dz;
  switch (s.step) {
    case 1:
      if (!label) StartFieldTintFadeCmd(0, 0, 0, door ? kDoorFadeFrames : kExitFadeFrames, 1);
      s.step = 2;
      return 0;
    case 2:
      if (label) {
        s.step = 3;
        return 0;
      }
      // Holds here until the screen is dark, so that the door's reset and the view's jump are not
      // seen.
      if (IsFieldTintFadingCmd()) return 0;
      if (door) RestartMapObject(kDoorObjectFirst + s.index);
      JumpViewTo(0, 0, 0, LeaderFacing());
      StartFieldTintFadeCmd(128, 128, 128, kFadeBackFrames, 1);
      s.step = 4;
      return 0;
    case 4:
      // Table units are 8 position units each, and height is also subtracted from y: dx 20, dy 30,
      // dz 2 gives x 160, y 224, z 16.
      JumpViewTo(dx * 8, Wrap32(int64_t{dy} * 8 - int64_t{dz} * 8), dz * 8, LeaderFacing());
      s.step = 3;
      return 0;
    case 3:
      // Control returns only after the fade back has ended.
      if (!label && IsFieldTintFadingCmd()) return 0;
      FieldInputLock = 0;
      s = DoorSequenceState{};
      return 1;
    default:
      s = DoorSequenceState{};
      return 0;
  }
}

int32_t RunChestSequence() {
  ChestSequenceState& s = ChestSequence;
  if (s.step == 0) return 0;
  if (s.chest >= kChestCount) {
    s = ChestSequenceState{};
    return 0;
  }
  const ChestEntryRecord& c = ChestEntry[s.chest];
  uint8_t& opened = ChestOpenedFlags[c.flag % kChestFlagCount];
  if (s.step == 1) {
    // Counter 0 occurs once per sequence, so the contents are given a single time. The opened flag
    // is tested first, so an emptied chest shows only the message for item 0.
    if (s.counter == 0) {
      if (opened) {
        ShowItemGetMessage(0, 0);
      } else if (c.item == -1) {
        opened = 1;
        ShowGoldGetMessage(static_cast<int32_t>(c.gold), 0);
      } else if (ShowItemGetMessage(c.item, 0)) {
        opened = 1;
      }
    } else if (s.counter >= kChestPopupTicks && (IsDecidePressed() || IsCancelPressed())) {
      ClosePopupBox();
      s.step = 2;
      s.counter = 0;
      return 0;
    }
    // Stops at the 16-bit limit, because wrapping to 0 would run the giving branch again.
    if (s.counter < 0xFFFF) ++s.counter;
    return 0;
  }
  // Reached on the call after the popup closes. A chest whose contents were not taken gets a
  // different animation before input is released.
  if (!opened) {
    SetMapGimmickAnim(s.chest, 0, 3);
    SPR_ChangeSpriteAnime(kChestInstanceFirst + s.chest, 0, 3);
  }
  FieldInputLock = 0;
  s = ChestSequenceState{};
  return 1;
}
