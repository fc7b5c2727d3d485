/*
 * Turns keys, pad buttons and the mouse into commands for the field party, then starts the
 * movement or action they ask for. ReadPartyCommandKeys and UpdateDungeonCursor do not move anyone
 * themselves: they leave a direction, a run flag or a facing behind and choose the next dungeon
 * phase. UpdatePartyStepMode handles the turn, step, begin-action and begin-counter phases, and
 * asks CanLeaderStep before a step. The two sides meet in PartyCommand and the phase, so a phase
 * must be set together with the fields it reads. PartyCommand.pressed_direction holds a direction
 * code plus 1, with 0 for none, while facings and DirectionTable use the bare code 0 to 7.
 */
#include "dungeon/party_commands.h"

#include <array>
#include <cstdlib>

#include "combat/attack_action.h"
#include "combat/hit_sequencer.h"
#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/chests_switches.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/floor_builder.h"
#include "dungeon/party_walk.h"
#include "engine/input.h"
#include "engine/software_cursor.h"
#include "engine/sprite_tables.h"
#include "magic/casting.h"
#include "menus/menu_windows.h"
#include "menus/settings_window.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "party/items.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "techniques/technique_machine.h"
#include "world/map_file.h"

namespace {
// The command input's own state; the selection, acted flags, pressed direction, turn latch and
// run flag are the field party's PartyCommand.
struct PartyCommandStateRecord {
  // -1 until something sets it; then 0 to 2 from the weapon, 3 for a cast and 4 for a technique.
  int32_t attack_kind = -1;
  // Steps left before the monsters get their turn; it falls back to 1 after they do.
  int32_t steps_per_monster_turn = 1;
  // Button state at the previous cursor update; a press is a button that is down now and was up
  // then.
  uint32_t left_was_held = 0;
  uint32_t right_was_pressed = 0;
  // Pointer offset at the previous cursor update, stored as 0, 0 anywhere in the box around the
  // member.
  int32_t last_dx = 0, last_dy = 0;
  // Set once the left button is kept down on the member; from then on the pointer turns the member
  // in place instead of walking.
  uint32_t hold_latch = 0;
  int32_t chest_under_pointer = 0;
  uint32_t arrival_hold = 0;  // directions held on arrival are not read until released
};
PartyCommandStateRecord g_command;
[[maybe_unused]] const bool kStateListed = ListGameState(g_command);

constexpr uint8_t kAttrWalls = 15, kAttrUpStairs = 16, kAttrDownStairs = 32, kAttrChest = 64,
                  kAttrSwitch = 128;
// In dungeon 20 the stairs carry wall bit 4 and are taken leftward too.
constexpr int32_t kSideStairsDungeon = 20;
// Direction codes.
constexpr int32_t kDown = 0, kDownLeft = 1, kLeft = 2, kUpLeft = 3, kUp = 4, kUpRight = 5,
                  kRight = 6, kDownRight = 7;

// A negative selection means nobody is singled out; it maps to slot 0, the leader. Code that must
// tell the two apart has to read PartyCommand.selected itself.
int32_t SelectedSlot() {
  return PartyCommand.selected < 0 || PartyCommand.selected > 2 ? 0 : PartyCommand.selected;
}

// Gives -1 for a slot out of range, an unused slot or an invalid member number, so a result of 0
// or more can index PartyMember.
int32_t MemberOfSlot(int32_t slot) {
  if (slot < 0 || slot > 2) return -1;
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(slot)];
  if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) return -1;
  return static_cast<int32_t>(e.member);
}
PartyMemberRecord* MemberAt(int32_t slot) {
  const int32_t m = MemberOfSlot(slot);
  return m < 0 ? nullptr : &PartyMember[static_cast<size_t>(m)];
}
// Accepts the -1 of MemberOfSlot and answers false, so callers need no check of their own.
bool HasCondition(int32_t member, int32_t id) {
  return member >= 0 && GetUnitCondition(kSideMember, member, id) != 0;
}
int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

struct WeaponFacts {
  int32_t kind = 0;
  int32_t reach = 1;
};
// The weapon's kind and reach in blocks (1 without a weapon).
WeaponFacts WeaponOf(const PartyMemberRecord& m) {
  WeaponFacts w;
  const int32_t item = m.equipment[kEquipWeapon];
  // With no weapon the defaults stand: kind 0, which AttackKindOfWeapon maps to attack kind 0, and
  // a reach of one block.
  if (item < 1) return w;
  ItemData record;
  GetItemData(item, &record);
  w.kind = record.kind;
  w.reach = record.range;
  return w;
}

// The attack kind a weapon kind gives; -1 leaves it as it was.
int32_t AttackKindOfWeapon(int32_t kind) {
  switch (kind) {
    case 0: case 6: case 7: case 8: case 11: case 12: case 13: case 16: return 0;
    case 14: case 15: case 17: return 1;
    case 9: case 10: case 18: return 2;
    default: return -1;
  }
}

// The attack path shared by an action and a counter-attack.
void BeginMemberAttack(int32_t slot, PartyMemberRecord& m, bool test_targets) {
  ResetHitSequencer();
  m.action = 8;
  const WeaponFacts w = WeaponOf(m);
  const int32_t kind = AttackKindOfWeapon(w.kind);
  // A weapon kind without a mapping keeps the attack kind of the previous action, and the target
  // tests below then go by that one.
  if (kind >= 0) g_command.attack_kind = kind;
  if (w.kind == 9) SPR_SetSpriteAnimeFlags(slot, kAnimeEndHold);
  LoadMemberBattleAnime(slot, 1);
  if (!test_targets) return;
  const int32_t f = m.direction & 7;
  // Positions are in tiles and a block is 4 tiles wide; clearing the low two bits snaps to the
  // block's corner. A member at x 23 is in block 20, and a dx of 1 gives 24.
  const int32_t bx = (m.x & ~3) + 4 * DirectionTable[static_cast<size_t>(f)].dx;
  const int32_t by = (m.y & ~3) + 4 * DirectionTable[static_cast<size_t>(f)].dy;
  // Action 9 replaces 8 when no monster is there to hit: attack kind 0 looks one block ahead, kind
  // 1 one and two blocks ahead. Kind 2 is not tested and keeps action 8.
  if (g_command.attack_kind == 0 && FindMonsterAtTile(-1, bx, by) < 0) m.action = 9;
  if (g_command.attack_kind == 1 && FindMonsterAtTile(-1, bx, by) < 0 &&
      FindMonsterAtTile(-1, bx + 4 * DirectionTable[static_cast<size_t>(f)].dx,
                        by + 4 * DirectionTable[static_cast<size_t>(f)].dy) < 0)
    m.action = 9;
}

// Returns direction code plus 1, or 0 for nothing held. Up wins over down and left over right when
// opposites are held; up with left gives 4, which is kUpLeft plus 1.
int32_t HeldDirection(const PadState& l) {
  if (l.up) return l.left ? 4 : l.right ? 6 : 5;
  if (l.down) return l.left ? 2 : l.right ? 8 : 1;
  if (l.left) return 3;
  if (l.right) return 7;
  return 0;
}

bool InReach(const PartyMemberRecord& m, int32_t monster_x, int32_t monster_y) {
  const int32_t reach = WeaponOf(m).reach;
  // Each axis is measured alone, so a diagonal neighbour is as near as a straight one. The
  // division drops the remainder: 7 tiles away still counts as one block, 8 as two.
  return std::abs(monster_x - m.x) / 4 <= reach && std::abs(monster_y - m.y) / 4 <= reach;
}
}  // namespace

// Clears only this unit's own record; PartyCommand keeps its values. It also drops the arrival
// hold, so HoldDirectionsUntilReleased has to come after it.
void ResetPartyCommandInput() { g_command = PartyCommandStateRecord{}; }
void HoldDirectionsUntilReleased() { g_command.arrival_hold = 1; }
int32_t GetRunFlag() { return PartyCommand.run_flag; }
int32_t GetTurnLatch() { return PartyCommand.command_latch; }
int32_t GetAttackKind() { return g_command.attack_kind; }
uint32_t IsSlotActed(int32_t field_slot) {
  return field_slot >= 0 && field_slot < 3
             ? static_cast<uint32_t>(PartyCommand.acted[static_cast<size_t>(field_slot)])
             : 0;
}
void SetSlotActed(int32_t field_slot, uint32_t acted) {
  if (field_slot >= 0 && field_slot < 3)
    PartyCommand.acted[static_cast<size_t>(field_slot)] = static_cast<int32_t>(acted);
}
// Holds for one round only. With 2, the first step goes straight to the walk phase, the second
// lets the monsters plan, and the count is then 1 again. Zero or less acts like 1.
void SetStepsPerMonsterTurn(int32_t steps) { g_command.steps_per_monster_turn = steps; }

void GetPadButtonsCore(PadState* out, const PadState& pad) { GetPadButtons(out, pad); }

// Only the signs matter, so (3, -1) and (1, -1) give the same code. Callers must handle -1,
// returned when no table entry has these signs.
int32_t DirectionOfSigns(int32_t dx, int32_t dy) {
  for (int32_t d = 0; d < 8; ++d) {
    if (DirectionTable[static_cast<size_t>(d)].dx == Sign(dx) &&
        DirectionTable[static_cast<size_t>(d)].dy == Sign(dy))
      return d;
  }
  return -1;
}

void ReadPartyCommandKeys() {
  const int32_t slot = SelectedSlot();
  const int32_t member = MemberOfSlot(slot);
  const int32_t roster_slot = member >= 0 ? FindRosterSlotOfMember(member) : -1;
  PadState l, e;
  GetPadButtonsCore(&l, PadLevel);
  GetPadButtonsCore(&e, PadPressed);
  // While another activity owns the input, no party command is read. When MenuInput returns true a
  // waiting direction is dropped too, since it would otherwise start a step on the next idle read.
  switch (GetBusyActivity()) {
    case 1:
      if (MenuInput(l, e)) PartyCommand.pressed_direction = 0;
      return;
    case 2: HandleTechniqueInput(l, e); return;
    case 3: return;
    default: break;
  }
  int32_t held = HeldDirection(l);
  if (g_command.arrival_hold) {
    if (held)
      held = 0;
    else
      g_command.arrival_hold = 0;
  }
  // With nothing held the old value stays, so a direction still waiting from elsewhere starts a
  // step here as well.
  if (held) PartyCommand.pressed_direction = held;
  if (PartyCommand.pressed_direction) {
    // Confusion replaces the leader's direction with a random one from 1 to 8; the facing drawn
    // further down is a bare code from 0 to 7.
    if (slot == 0 && HasCondition(member, kCondConfusion))
      PartyCommand.pressed_direction = GameRand() % 8 + 1;
    SetDungeonPhase(kPhaseStep);
  }
  // Runs after the step phase may have been set, and acts only in the command phase, so a
  // direction takes precedence over the action button pressed in the same tick.
  DecideFacingAction(l.button[0], e.button[0]);
  PartyMemberRecord* m = MemberAt(slot);
  if (GetDungeonPhase() == kPhaseBeginAction && m && HasCondition(member, kCondConfusion))
    SetMemberFacing(static_cast<uint32_t>(member), GameRand() % 8);
  if (GetDungeonPhase() == kPhaseChest) return;
  if (l.button[1] || IsKeyDown(kKeyLeftShift) || IsKeyDown(kKeyRightShift)) {
    if (slot == 0) {
      if (!IsMenuWindowActive(kStatusTabWindow, 0)) PartyCommand.run_flag = 1;
    } else {
      // For a selected follower the run key ends that member's command instead of setting the run
      // flag.
      EndPartyCommand();
    }
  }
  // A cast started here is begun by phase 9 and collected by the member's action; a turn in
  // place taken over it would leave the finished cast with nobody to close it and the party deaf.
  const bool cast_started = e.button[2] && roster_slot >= 0 && CastEquippedItemMagic(roster_slot);
  if (cast_started) SetDungeonPhase(kPhaseBeginAction);
  // The latch and the phase go together: UpdatePartyStepMode leaves the turn phase untouched while
  // the latch is 0.
  const auto turn_in_place = [cast_started] {
    if (cast_started) return;
    PartyCommand.command_latch = 1;
    SetDungeonPhase(kPhaseTurn);
  };
  if (l.button[3]) {
    turn_in_place();
  } else if (PartyCommand.selected >= 0) {
    if ((PartyCommand.selected == 1 || PartyCommand.selected == 2) && PartyCommand.pressed_direction) {
      turn_in_place();
    } else {
      PartyCommand.pressed_direction = 0;
      if (GetDungeonPhase() == kPhaseStep) SetDungeonPhase(kPhaseCommand);
    }
  }
  // A menu holds the units still and takes the keys only while the party is idle: one opened
  // over a step, an action or the monsters' turn commanded in this same tick would wait for
  // them while they wait for it.
  const bool idle = GetDungeonPhase() == kPhaseCommand || GetDungeonPhase() == kPhaseTurn;
  if (idle && e.button[4] && !IsMenuWindowActive(kCommandCrossWindow, 0) &&
      !IsMenuWindowActive(kPartyOverviewWindow, 0))
    OpenMenuTransition(kPartyOverviewWindow);
  if (idle && e.button[5] && !IsMenuWindowActive(kCommandCrossWindow, 0))
    OpenMenuWindow(kCommandCrossWindow);
  if (slot == 0) {
    if (e.button[6]) RotatePartyOrder(0);
    if (e.button[7]) RotatePartyOrder(1);
  }
}

// Looks at the block in front of the leader, whichever slot is selected. A chest there that
// OpenChestAt answers with 1 leads to the chest phase; everything else, including a chest with
// another answer, begins an action.
void DecideFacingAction(int32_t, int32_t went_down) {
  if (!went_down || GetDungeonPhase() != kPhaseCommand) return;
  const PartyMemberRecord* leader = MemberAt(0);
  if (!leader) return;
  const DirectionStep step = DirectionTable[static_cast<size_t>(leader->direction & 7)];
  const int32_t bx = (leader->x & ~3) + 4 * step.dx;
  const int32_t by = (leader->y & ~3) + 4 * step.dy;
  if ((GetMapAttr(bx, by) & kAttrChest) && OpenChestAt(bx, by) == 1) {
    SetDungeonPhase(kPhaseChest);
  } else {
    SetDungeonPhase(kPhaseBeginAction);
  }
}

// Takes member minus pointer in tiles, so positive values mean the pointer is left of or above the
// member, and returns direction code plus 1. The box around the member gives 0. A direction is
// straight when one offset is more than twice the other, otherwise diagonal: (6, 2) gives 3, left,
// because 4 is less than 6, while (6, 3) gives 4, up-left.
int32_t PointerCellDirection(int32_t dx, int32_t dy) {
  if (dx >= -1 && dx <= 2 && dy >= -1 && dy <= 5) return 0;
  if (dx == 0 && dy == 0) return -1;
  if (dx > 0 && dy > 0) return 2 * dx < dy ? 5 : 2 * dy < dx ? 3 : 4;
  if (dx > 0) {
    dy = -dy;
    return 2 * dx < dy ? 1 : 2 * dy >= dx ? 2 : 3;
  }
  if (dy > 0) {
    dx = -dx;
    return 2 * dx < dy ? 5 : 2 * dy >= dx ? 6 : 7;
  }
  dx = -dx;
  dy = -dy;
  return 2 * dx < dy ? 1 : 2 * dy >= dx ? 8 : 7;
}

void UpdateDungeonCursor(int16_t mouse_x, int16_t mouse_y) {
  uint32_t left = GetMouseButton(1) ? 1u : 0u;
  const uint32_t right = GetMouseButton(2) ? 1u : 0u;
  const int32_t slot = SelectedSlot();
  const int32_t member = MemberOfSlot(slot);
  PartyMemberRecord* m = MemberAt(slot);
  int32_t dx = 0, dy = 0;
  if (m) {
    // Shifting right by 4 turns pixels into 16-pixel tiles. With the mouse at x 200 the pointer is
    // on tile 10 of the view; a member on view tile 15 gives dx 5, so the pointer lies to the
    // left.
    dx = static_cast<int16_t>(m->x - MapView.origin_x - ((mouse_x - 32) >> 4));
    dy = static_cast<int16_t>(m->y - MapView.origin_y - ((mouse_y - 16) >> 4));
  }
  // Each way out below goes through this, because the next call compares against these values to
  // tell a fresh press from a held button.
  const auto store = [&] {
    g_command.last_dx = dx;
    g_command.last_dy = dy;
    g_command.left_was_held = left;
    g_command.right_was_pressed = right;
  };
  if (!m || GetBusyActivity() != 0 || GetDungeonPhase() != kPhaseCommand) return store();
  if (right) {
    OpenMenuWindow(kCommandCrossWindow);
    // The left button is treated as up for this call, so opening the window cannot also start a
    // step or an attack.
    left = 0;
  }
  const int32_t dir = PointerCellDirection(dx, dy);
  // Small pointer movements inside the box must not count as movement, or the hold test further
  // down would fail.
  if (dir == 0) dx = dy = 0;
  const bool far = std::abs(dx) >= 10 || std::abs(dy) >= 8;
  if (g_command.hold_latch || dir <= 0) {
    SelectCursor(16);
  } else {
    // Cursors 0 to 7 point to a near place and 8 to 15 to a far one: direction 3 selects 2 when
    // near and 10 when far.
    SelectCursor(static_cast<uint32_t>(far ? dir + 7 : dir - 1));
  }
  int32_t cx = 0, cy = 0;
  ScreenToMapTile(mouse_x, mouse_y, &cx, &cy);
  const auto monster_in_reach = [&](int32_t* mx, int32_t* my) {
    const int32_t monster = FindMonsterNearTile(cx, cy);
    return monster >= 0 && GetMonsterPosition(monster, mx, my) && InReach(*m, *mx, *my);
  };
  const PartyMemberRecord* leader = MemberAt(0);
  const auto chest_in_reach = [&](int32_t chest) {
    // Chest numbers start at 1, with 0 for none, hence the minus 1. The reach is one block from
    // the leader on each axis.
    return chest > 0 && leader &&
           std::abs(TreasureChest[static_cast<size_t>(chest - 1)].x - leader->x) <= 4 &&
           std::abs(TreasureChest[static_cast<size_t>(chest - 1)].y - leader->y) <= 4;
  };
  // With the button up only the cursor picture changes; no command is given.
  if (!left) {
    int32_t mx = 0, my = 0;
    if (dir >= 1 && monster_in_reach(&mx, &my)) {
      SelectCursor(18);
      return store();
    }
    if (!g_command.left_was_held && slot == 0) {
      g_command.chest_under_pointer = FindMapObjectAt(0, cx, cy);
      if (chest_in_reach(g_command.chest_under_pointer)) SelectCursor(19);
    }
    if (slot == 1 || slot == 2) SelectCursor(18);
    g_command.hold_latch = 0;
    return store();
  }
  const bool went_down = !g_command.left_was_held;
  int32_t mx = 0, my = 0;
  if (went_down && monster_in_reach(&mx, &my)) {
    // A monster less than a block away on both axes divides to (0, 0) and yields no facing; the
    // click then goes on as an ordinary one.
    const int32_t facing = DirectionOfSigns((mx - m->x) / 4, (my - m->y) / 4);
    if (facing >= 0) {
      SetMemberFacing(static_cast<uint32_t>(member), facing);
      SetDungeonPhase(kPhaseBeginAction);
      return store();
    }
  }
  // The button is still held after a hold on the member: each call turns towards the pointer.
  // Inside the box the direction is 0, and the turn phase then leaves the facing alone.
  if (g_command.hold_latch) {
    if (dir != -1) {
      PartyCommand.pressed_direction = dir;
      PartyCommand.command_latch = 1;
      SetDungeonPhase(kPhaseTurn);
    }
    return store();
  }
  // Needs two calls in a row with the button down and the pointer in the box.
  if (g_command.left_was_held && dx == g_command.last_dx && dy == g_command.last_dy && dir == 0) {
    g_command.hold_latch = 1;
    return store();
  }
  if (dir < 1) return store();
  if (slot == 0) {
    // Looked up only on the press. A click on a chest never becomes a step in that call, even out
    // of reach, but keeping the button down walks towards the pointer in later calls.
    const int32_t chest = went_down ? FindMapObjectAt(0, cx, cy) : 0;
    if (chest > 0) {
      if (chest_in_reach(chest)) {
        const TreasureChestRecord& c = TreasureChest[static_cast<size_t>(chest - 1)];
        const int32_t facing = DirectionOfSigns((c.x - m->x) / 4, (c.y - m->y) / 4);
        // The chest opens only if the leader already faces it; otherwise this click just turns the
        // leader and another one is needed.
        if (facing >= 0 && facing == m->direction) {
          PartyCommand.pressed_direction = 0;
          if (OpenChestAt(c.x, c.y) == 1) SetDungeonPhase(kPhaseChest);
        } else if (facing >= 0) {
          SetMemberFacing(static_cast<uint32_t>(member), facing);
        }
      }
      return store();
    }
    PartyCommand.pressed_direction = dir;
    if (far) PartyCommand.run_flag = 1;
    if (HasCondition(member, kCondConfusion))
      PartyCommand.pressed_direction = GameRand() % 8 + 1;
    SetDungeonPhase(kPhaseStep);
  } else {
    // A selected follower does not walk: the click sets the facing and begins the action at once.
    SetMemberFacing(static_cast<uint32_t>(member),
                    HasCondition(member, kCondConfusion) ? GameRand() % 8 : dir - 1);
    PartyCommand.pressed_direction = 0;
    SetDungeonPhase(kPhaseBeginAction);
  }
  store();
}

// Returns 0 for a free step, 1 for blocked, 2 for a monster in the way and 3 for stairs. It is not
// a pure test: for stairs it also sets the phase and records which were taken, so call it only
// when the step is to be carried out.
int32_t CanLeaderStep() {
  const PartyMemberRecord* leader = MemberAt(0);
  if (!leader || PartyCommand.pressed_direction < 1 || PartyCommand.pressed_direction > 8) return 1;
  const int32_t d = PartyCommand.pressed_direction - 1;
  const DirectionStep step = DirectionTable[static_cast<size_t>(d)];
  const int32_t lx = leader->x & ~3, ly = leader->y & ~3;
  const int32_t tx = lx + 4 * step.dx, ty = ly + 4 * step.dy;
  const uint8_t attr = GetMapAttr(tx, ty);
  int32_t result = 0;
  if (FindMonsterAtTile(-1, tx, ty) >= 0) result = 2;
  if (attr & kAttrChest) result = 1;
  // The order of these tests matters: a chest overrides a monster, and a switch bit overrides
  // both, leaving stairs and walls to decide.
  if (attr & kAttrSwitch) result = 0;
  if (result == 0) {
    const bool upward = d == kUp || d == kUpLeft || d == kUpRight;
    // The stairs value doubles as the phase number, so the phase is already chosen when the caller
    // sees 3.
    const auto take = [&](uint32_t stairs) {
      SetDungeonPhase(static_cast<int32_t>(stairs));
      SetStairsTaken(stairs);
      result = 3;
    };
    if (GetDungeonNo() == kSideStairsDungeon) {
      if (upward && (attr & 4)) take(kStairsUp);
      if ((d == kLeft || d == kUpLeft || d == kDownLeft) && (attr & 4)) take(kStairsDown);
    } else if (upward) {
      if (attr & kAttrUpStairs) take(kStairsUp);
      if (attr & kAttrDownStairs) take(kStairsDown);
    }
  }
  if (result == 0) {
    if (attr & kAttrWalls) return 1;
    // A diagonal step must not cut a corner: both blocks beside the path are tested for bits 1 and
    // 4. From (20, 20) down-right to (24, 24) these are (20, 24) and (24, 20).
    const auto corner = [](int32_t x, int32_t y) { return (GetMapAttr(x, y) & 5) != 0; };
    switch (d) {
      case kDownRight: if (corner(tx - 4, ty) || corner(tx, ty - 4)) return 1; break;
      case kDownLeft: if (corner(tx + 4, ty) || corner(tx, ty - 4)) return 1; break;
      case kUpRight: if (corner(tx - 4, ty) || corner(tx, ty + 4)) return 1; break;
      case kUpLeft: if (corner(tx + 4, ty) || corner(tx, ty + 4)) return 1; break;
      default: break;
    }
    // Steps are also refused once the view has reached the map's edge in that direction; a
    // diagonal is stopped by either of its two edges. On a map 100 wide, moving right is refused
    // from origin 82 on.
    const int32_t ox = MapView.origin_x, oy = MapView.origin_y;
    const bool at_left = ox <= 0, at_top = oy <= 0;
    const bool at_right = ox > MapWidth - 19, at_bottom = oy > MapHeight - 15;
    switch (d) {
      case kLeft: if (at_left) return 1; break;
      case kRight: if (at_right) return 1; break;
      case kUp: if (at_top) return 1; break;
      case kDown: if (at_bottom) return 1; break;
      case kUpLeft: if (ox < 1 || oy < 1) return 1; break;
      case kDownLeft: if (ox < 1 || at_bottom) return 1; break;
      case kUpRight: if (at_right || oy < 1) return 1; break;
      case kDownRight: if (at_right || at_bottom) return 1; break;
      default: break;
    }
  }
  return result;
}

// Each call handles the current phase once and normally leaves it for the next one.
void UpdatePartyStepMode() {
  switch (GetDungeonPhase()) {
    case kPhaseTurn: {
      if (!PartyCommand.command_latch) return;
      const int32_t slot = SelectedSlot();
      const int32_t member = MemberOfSlot(slot);
      if (PartyMemberRecord* m = MemberAt(slot)) {
        if (m->action < kActionDown) {
          m->action = 3;
          if (PartyCommand.pressed_direction)
            SetMemberFacing(static_cast<uint32_t>(member), PartyCommand.pressed_direction - 1);
          m->action = kActionIdle;
        }
      }
      PartyCommand.pressed_direction = 0;
      SetDungeonPhase(kPhaseCommand);
      return;
    }
    case kPhaseStep: {
      PartyMemberRecord* leader = MemberAt(0);
      if (!leader || leader->action != kActionIdle || PartyCommand.pressed_direction == 0) {
        ReportDungeonPhaseError();
        // A step that cannot start must not hold the dispatcher in this tick.
        SetDungeonPhase(kPhaseCommand);
        return;
      }
      const int32_t d = PartyCommand.pressed_direction - 1;
      switch (CanLeaderStep()) {
        case 0:
          StepParty(d, PartyCommand.run_flag);
          // Only a completed free step counts towards the monsters' turn; blocked steps and stairs
          // leave the counter alone.
          if (--g_command.steps_per_monster_turn <= 0) {
            SetDungeonPhase(kPhaseMonstersPlanStep);
            g_command.steps_per_monster_turn = 1;
          } else {
            SetDungeonPhase(kPhaseWalk);
          }
          return;
        // CanLeaderStep has already set the stairs phase, so setting a phase here would lose it.
        case 3:
          StepParty(d, PartyCommand.run_flag);
          return;
        // Blocked or a monster ahead: the leader turns that way, the members go back to idle, and
        // the direction is used up so that it is not tried again by itself.
        default:
          SetDungeonPhase(kPhaseCommand);
          SetMemberFacing(FieldParty[0].member, d);
          for (int32_t s = 0; s < kFieldSlots; ++s)
            if (PartyMemberRecord* m = MemberAt(s)) ReturnMemberToIdle(*m);
          PartyCommand.pressed_direction = 0;
          return;
      }
    }
    case kPhaseBeginAction: {
      const int32_t slot = SelectedSlot();
      if (PartyMemberRecord* m = MemberAt(slot)) {
        // A technique under way is tested first, then a cast; only without either does the weapon
        // attack begin.
        if (GetTechniquePhase() != 0) {
          m->action = 20;
          g_command.attack_kind = 4;
        } else if (GetMagicPhase() != 0) {
          m->action = 17;
          LoadMemberBattleAnime(slot, 1);
          g_command.attack_kind = 3;
          SPR_SetSpriteAnimeFlags(slot, kAnimeEndHold);
        } else {
          // On a giant monster's floor the test of the blocks ahead is skipped, so the action
          // stays 8.
          BeginMemberAttack(slot, *m, !IsGiantMonsterFloor());
        }
        m->action_ticks = 0;
        SPR_RestartSpriteAnime(slot);
      } else {
        DebugPrint("no member in field slot %d\n", slot);
      }
      // Set even for an empty slot, so the begin phase is not repeated.
      SetDungeonPhase(kPhaseAction);
      return;
    }
    case kPhaseBeginCounter: {
      const int32_t slot = GetPendingCounterSlot();
      PartyMemberRecord* m = MemberAt(slot);
      if (!m) {
        // The monster phase never hands over an empty slot; go back to the recorded phase
        // rather than loop on this one.
        DebugPrint("no member for the counter-attack in field slot %d\n", slot);
        SetDungeonPhase(GetPendingCounterPhase());
        return;
      }
      // The countering member becomes the selected one, and this function does not restore the
      // earlier selection.
      PartyCommand.selected = slot;
      BeginMemberAttack(slot, *m, true);
      m->action_ticks = 0;
      SPR_RestartSpriteAnime(slot);
      SetDungeonPhase(kPhaseCounter);
      return;
    }
    default:
      ReportDungeonPhaseError();
      return;
  }
}

