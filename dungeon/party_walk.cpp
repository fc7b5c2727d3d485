/*
 * Carries the party's turn from frame to frame: steps of 64 pixels (one block of four 16-pixel
 * cells), attacks run to their end, and the members' pictures placed to match.
 * UpdatePartyActionMode picks the work by dungeon phase; a walking frame passes through
 * WalkPartyFrame, which turns members and scrolls the view, then AdvancePartyWalk, which changes
 * cells and map origin. EndPartyStep counts the same 64 pixels separately and chooses the phase
 * that follows. Progress between frames lives in g_walk, while facing, cell and fine offset are
 * written to PartyMember, where the drawing functions read them.
 */
#include "dungeon/party_walk.h"

#include <array>

#include "combat/attack_action.h"
#include "combat/hit_sequencer.h"
#include "core/debug_messages.h"
#include "core/state_registry.h"
#include "dungeon/chests_switches.h"
#include "dungeon/party_commands.h"
#include "engine/sprite_tables.h"
#include "magic/casting.h"
#include "monsters/monster_ai.h"
#include "monsters/monster_phase.h"
#include "party/growth.h"
#include "party/items.h"
#include "party/roster.h"
#include "techniques/technique_machine.h"
#include "world/field_objects.h"

namespace {
struct PartyWalkState {
  int32_t lead_x = 0, lead_y = 0;      // leader and follower 1 accumulators
  int32_t second_x = 0, second_y = 0;  // follower 2 accumulators
  // Pixels of the current step in AdvancePartyWalk; at 64 the pressed direction is dropped.
  int32_t step_progress = 0;
  // Pixels walked as WalkPartyFrame counts them, wrapped at 64; the second follower's change of
  // target at the halfway mark depends on it.
  int32_t walked = 0;
  // EndPartyStep's own pixel count, separate from step_progress, so a change to the step length
  // has to reach both.
  int32_t end_progress = 0;
  // By field slot: 1 while a follower has no trail point left to walk to. Its record keeps the old
  // direction, so this flag is what stops it from walking on.
  std::array<uint32_t, 3> no_direction{};
  std::array<uint32_t, 3> action_running{};  // melee, reach, ranged
  // Set when an action ended well; the turn is passed on in a later call, once the map has stopped
  // scrolling.
  uint32_t action_finished = 0;
  uint32_t step_end = 0;
  // Lunge counters by member id, not by field slot.
  std::array<uint8_t, 8> lunge{};
};
PartyWalkState g_walk;
[[maybe_unused]] const bool kStateListed = ListGameState(g_walk);

// The lunge of an attack by lunge counter, in pixels along the facing.
constexpr std::array<int32_t, 18> kLungeDiagonal{0, 0, 0, 0, 0, 8, 16, 16, 16,
                                                 16, 16, 16, 16, 16, 16, 16, 16, 16};
// Both tables are 0 for counters 0 to 4, half way at 5 and full from 6 on. The counter indexes
// them directly, so their length must match the limit of 18 in AnimateFieldMembers.
constexpr std::array<int32_t, 18> kLungeVertical{0, 0, 0, 0, 0, 4, 8, 8, 8,
                                                 8, 8, 8, 8, 8, 8, 8, 8, 8};
// The accessory that heals 1 HP a step.
constexpr int16_t kStepHealAccessory = 442;
constexpr int32_t kConditionIconFirst = 486;

// Null for a slot outside 0 to 2, an unused entry or an invalid member id, so callers test the
// pointer instead of repeating these checks.
PartyMemberRecord* SlotMember(int32_t slot) {
  if (slot < 0 || slot > 2) return nullptr;
  const FieldPartyEntry& e = FieldParty[static_cast<size_t>(slot)];
  if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) return nullptr;
  return &PartyMember[e.member];
}
// A negative selection, which the end of a counter leaves behind, is read as slot 0 so that it can
// index FieldParty.
int32_t SelectedSlot() { return GetSelectedFieldSlot() < 0 ? 0 : GetSelectedFieldSlot(); }
// The mask wraps codes into 0 to 7, and -1 would become 7; "no direction" must therefore be caught
// before the call. Pressed directions run from 1 to 8 and need 1 subtracted first.
DirectionStep Step(int32_t code) { return DirectionTable[static_cast<size_t>(code & 7)]; }
// Pixels per frame: a 64-pixel step takes 8 frames walking and 4 running. Other actions, or no
// member, give 0 and so no movement.
int32_t SpeedOf(const PartyMemberRecord* m) {
  if (!m) return 0;
  return m->action == kActionWalk ? 8 : m->action == kActionRun ? 16 : 0;
}
// One action ended well: its one-action conditions become the stance bits of the next turn.
void CarryOneActionConditions(int32_t member) {
  // All six bits are cleared before any is set, so a stance from the previous action cannot
  // outlast this one. Condition 8, for example, has index 3: if active it is removed and bit 3
  // (mask 8) is set, otherwise that bit stays clear.
  for (int32_t bit = 0; bit < 6; ++bit) ClearStanceFlag(member, 0, 1 << bit);
  constexpr std::array<int32_t, 6> kConditionOfBit{0, 1, 7, 8, 9, 10};
  for (int32_t bit = 0; bit < 6; ++bit) {
    const int32_t id = kConditionOfBit[static_cast<size_t>(bit)];
    if (!GetUnitCondition(kSideMember, member, id)) continue;
    SetUnitCondition(kSideMember, member, id, 0, 0);
    SetUnitCondition(kSideMember, member, kCondStanceFlags, bit, 1);
  }
}

// The shared shape of the three attack functions.
int32_t RunAttack(size_t latch, int32_t kind, int32_t count, const ItemData& weapon) {
  // The first call only starts the attack and reports 0; later calls update it until the result is
  // nonzero, which releases the latch for the next attack. Kind, count and weapon therefore matter
  // on the starting call alone.
  if (!g_walk.action_running[latch]) {
    BeginAttackAction(0, static_cast<int32_t>(FieldParty[static_cast<size_t>(SelectedSlot())].member),
                      kind, count, weapon.attribute);
    g_walk.action_running[latch] = 1;
    return 0;
  }
  const int32_t r = UpdateAttackAction();
  if (r != 0) g_walk.action_running[latch] = 0;
  return r;
}
ItemData SelectedWeapon() {
  ItemData record;
  const PartyMemberRecord* m = SlotMember(SelectedSlot());
  GetItemData(m ? m->equipment[kEquipWeapon] : 0, &record);
  return record;
}
// Passes on 0 while running, 1 for a finished attack and 2 for a return to the command phase. Any
// other kind yields 0, which leaves the phase unchanged.
int32_t RunAttackOfKind(int32_t kind) {
  switch (kind) {
    case 0: return MeleeAttackAction();
    case 1: return ReachAttackAction();
    case 2: return RangedAttackAction();
    default: return 0;
  }
}

// The picture of one action state: the data set, the animation, double speed and whether the
// lunge counter keeps running.
struct MemberPose {
  int32_t set = 0;
  int32_t anime = 0;
  int32_t double_speed = 0;
  bool lunge = false;
};
// Facing picks one of eight animations within a group: facing 3 stands in animation 3, walks in 11
// and is hurt in 19. Running shares the walking group at double speed.
MemberPose PoseOf(const PartyMemberRecord& m) {
  const int32_t f = m.direction & 7;
  switch (m.action) {
    case kActionWalk: return {0, f + 8, 0, false};
    case kActionRun: return {0, f + 8, 1, false};
    case 8: case 9: return {1, f, 0, true};
    case 10: return {1, f + 8, 0, false};
    case 11: return {1, f, 0, false};
    case 17: return {1, f + 16, 0, false};
    case 21: {
      // A technique target replaces the facing as the animation number; -1 means there is none.
      const int32_t t = GetTechniqueTarget();
      return {1, t == -1 ? f : t, 0, false};
    }
    case 24: {
      const int32_t t = GetTechniqueTarget();
      return {1, t == -1 ? 0 : t, 0, false};
    }
    case 25: return {0, f + 8, 0, false};
    case kActionHurt: case kActionDown: case kActionRemoved: return {0, f + 16, 0, false};
    case 27: return {1, 0, 0, false};
    default: return {0, f, 0, false};  // idle, 18, 20, 22, 23 and the states no code sets
  }
}
}  // namespace

uint32_t IsStepEndPending() { return g_walk.step_end; }
// Also drops the attack latches and a half-counted step, so the next attack begins afresh and the
// next step counts from 0.
void ResetPartyWalk() { g_walk = PartyWalkState{}; }

// Called repeatedly, it has two stages: while action_finished is clear it advances the walk or
// attack, and once it is set it waits to pass the turn on.
void UpdatePartyActionMode() {
  const int32_t phase = GetDungeonPhase();
  if (!g_walk.action_finished) {
    int32_t r = 0;
    if (phase == kPhaseWalk || phase == kPhaseUpStairs || phase == kPhaseDownStairs) {
      WalkPartyFrame();
    } else if (phase == kPhaseAction) {
      switch (GetAttackKind()) {
        case 3: r = FinishMagicCast(); break;
        case 4: r = FinishTechnique(); break;
        default: r = RunAttackOfKind(GetAttackKind()); break;
      }
    } else if (phase == kPhaseCounter) {
      r = RunAttackOfKind(GetAttackKind());
    }
    // One walking frame, then the monsters' walk gets the phase; a whole step needs the phase to
    // come back here several times.
    if (phase == kPhaseWalk) SetDungeonPhase(kPhaseMonstersWalk);
    // An action whose end also ended the battle (its last monster fell, the field actors were
    // cleared and the command reset to phase 0) passes no turn: marking the slot acted and
    // setting the finished flag would carry both into the next fight, whose first action the
    // stale flag would then cut short before it ran, the actor left in its attack state.
    if (phase == kPhaseAction && r == 1 && GetDungeonPhase() != kPhaseAction) return;
    if (phase == kPhaseAction && r == 1) {
      // The slot is taken before SelectNextAbleMember moves the selection, so the conditions and
      // the acted mark go to the member who acted.
      const int32_t slot = SelectedSlot();
      if (SlotMember(slot)) CarryOneActionConditions(static_cast<int32_t>(FieldParty[static_cast<size_t>(slot)].member));
      SetSlotActed(slot, 1);
      SelectNextAbleMember();
      g_walk.action_finished = 1;
    } else if (phase == kPhaseAction && r == 2) {
      // Result 2 returns to the commands without marking the slot acted, so the member keeps the
      // turn.
      SetDungeonPhase(kPhaseCommand);
    }
    if (phase == kPhaseCounter && r == 1) {
      // A counter interrupts another phase, so its end restores the pending one and clears the
      // selection; no slot is marked acted.
      SetDungeonPhase(GetPendingCounterPhase());
      SetSelectedFieldSlot(-1);
    }
    return;
  }
  if (phase != kPhaseAction) {
    // The action ended with the battle (its last monster fell and the field actors were cleared,
    // the command reset): no turn is left to pass on, and a step must not find the flag set.
    g_walk.action_finished = 0;
    return;
  }
  if (IsMapScrolling()) return;
  bool someone_left = false;
  // Empty slots do not count. With slot 0 acted, slot 1 not and slot 2 empty, the command phase
  // returns; once slot 1 has acted too, the monsters' phase begins.
  for (int32_t s = 0; s < kFieldSlots; ++s)
    if (SlotMember(s) && !IsSlotActed(s)) someone_left = true;
  if (someone_left) {
    SetDungeonPhase(kPhaseCommand);
  } else {
    ResetCommandWithPhase(kPhaseMonsters);
  }
  g_walk.action_finished = 0;
}

int32_t MeleeAttackAction() {
  const auto weapon = SelectedWeapon();
  const PartyMemberRecord* m = SlotMember(SelectedSlot());
  const int32_t kind = m && m->equipment[kEquipWeapon] == 187 ? 16 : 1;
  return RunAttack(0, kind, 1, weapon);
}
int32_t ReachAttackAction() {
  const auto weapon = SelectedWeapon();
  return RunAttack(1, 2, 2, weapon);
}
int32_t RangedAttackAction() {
  const auto weapon = SelectedWeapon();
  if (weapon.price == -1) DebugMessage("ranged attack without a weapon\n");
  // Pierce 0 gives 3 and pierce 1 gives 7; weapon kind 9 adds 8, making 11 and 15. These stay
  // clear of melee's 1 and 16 and reach's 2.
  const int32_t kind = 3 + 4 * weapon.pierce + (weapon.kind == 9 ? 8 : 0);
  int32_t count = weapon.range;
  const int32_t member = static_cast<int32_t>(FieldParty[static_cast<size_t>(SelectedSlot())].member);
  // The two conditions do not add up: 15 wins over 14. A range of 4 becomes 6 with condition 15,
  // and 5 with 14 alone.
  if (GetUnitCondition(kSideMember, member, 15)) {
    count += 2;
  } else if (GetUnitCondition(kSideMember, member, 14)) {
    count += 1;
  }
  return RunAttack(2, kind, count, weapon);
}

// The leader's speed drives the scrolling and the step count. Directions and fine offsets are set
// here first, because AdvancePartyWalk reads the directions and zeroes the offset of a member that
// reaches a new cell.
void WalkPartyFrame() {
  PartyMemberRecord* leader = SlotMember(0);
  const int32_t v = SpeedOf(leader);
  const uint32_t pressed = GetPressedDirection();
  if (pressed) {
    const DirectionStep s = Step(static_cast<int32_t>(pressed) - 1);
    ScrollMapView(v * s.dx, v * s.dy);
  }
  for (int32_t slot = 0; slot < kFieldSlots; ++slot) {
    PartyMemberRecord* m = SlotMember(slot);
    if (!m) continue;
    if (slot == 0) {
      if (pressed) {
        m->direction = static_cast<int16_t>(pressed - 1);
        // Half a cell ahead: on a walking frame that stays in the cell the 8 pixels remain, while
        // a frame that completes 16 has them zeroed as the cell changes.
        m->fine_x = static_cast<int16_t>(8 * Step(m->direction).dx);
        m->fine_y = static_cast<int16_t>(8 * Step(m->direction).dy);
      }
      continue;
    }
    int32_t d = GetFollowerStepDir(static_cast<uint32_t>(slot), 1);
    // When catching up, the second follower heads for its final trail point from the halfway mark:
    // walking, on the frame where 24 + 8 reaches 32; running, where 16 + 16 does.
    if (slot == 2 && g_walk.walked + v >= 32 && GetStepKind() == kStepSecondFollowerBehind)
      d = GetFollowerStepDir(static_cast<uint32_t>(slot), 2);
    if (d != -1) {
      m->direction = static_cast<int16_t>(d);
      m->fine_x = static_cast<int16_t>(8 * Step(d).dx);
      m->fine_y = static_cast<int16_t>(8 * Step(d).dy);
      g_walk.no_direction[static_cast<size_t>(slot)] = 0;
    } else {
      g_walk.no_direction[static_cast<size_t>(slot)] = 1;
    }
  }
  g_walk.walked += v;
  if (g_walk.walked >= 64) g_walk.walked = 0;
  AdvancePartyWalk(v);
}

void AdvancePartyWalk(int32_t v) {
  const uint32_t pressed = GetPressedDirection();
  if (!pressed) return;
  const DirectionStep s = Step(static_cast<int32_t>(pressed) - 1);
  PartyMemberRecord* leader = SlotMember(0);
  PartyMemberRecord* first = SlotMember(1);
  PartyMemberRecord* second = SlotMember(2);
  // -1 holds a follower in place although its record still has a direction.
  const int32_t d1 = first && !g_walk.no_direction[1] ? first->direction : -1;
  const int32_t d2 = second && !g_walk.no_direction[2] ? second->direction : -1;
  g_walk.lead_x += v;
  g_walk.lead_y += v;
  const int32_t catch_up = GetStepKind() == kStepSecondFollowerBehind ? 2 : 1;
  // While catching up, a walking second follower gains 16 a frame, one cell, and a running one 32,
  // two cells; hence the loop below that moves it up to twice.
  const int32_t v2 = catch_up * SpeedOf(second);
  g_walk.second_x += v2;
  g_walk.second_y += v2;
  // One axis at a time: the leader and follower 1 move a cell when the leader's accumulator
  // reaches 16, follower 2 by its own accumulator (twice when it catches up).
  const auto axis = [&](int32_t& lead_acc, int32_t& second_acc, int16_t PartyMemberRecord::*pos,
                        int16_t PartyMemberRecord::*fine, int32_t DirectionStep::*delta,
                        int32_t MapViewState::*origin) {
    bool moved = false;
    if (lead_acc >= 16) {
      if (leader) {
        leader->*fine = 0;
        leader->*pos = static_cast<int16_t>(leader->*pos + s.*delta);
      }
      // The map origin moves with the leader's cell, which keeps the leader at the same place in
      // the view.
      MapView.*origin += s.*delta;
      lead_acc -= 16;
      moved = true;
      if (first && d1 != -1) {
        first->*fine = 0;
        first->*pos = static_cast<int16_t>(first->*pos + Step(d1).*delta);
      }
    }
    for (int32_t twice = 0; twice < 2 && second && d2 != -1 && second_acc >= 16; ++twice) {
      second->*fine = 0;
      second->*pos = static_cast<int16_t>(second->*pos + Step(d2).*delta);
      second_acc -= 16;
    }
    return moved;
  };
  const bool moved_x = axis(g_walk.lead_x, g_walk.second_x, &PartyMemberRecord::x,
                            &PartyMemberRecord::fine_x, &DirectionStep::dx, &MapViewState::origin_x);
  const bool moved_y = axis(g_walk.lead_y, g_walk.second_y, &PartyMemberRecord::y,
                            &PartyMemberRecord::fine_y, &DirectionStep::dy, &MapViewState::origin_y);
  const bool view_moved = moved_x || moved_y;
  // Done once after both axes, so a diagonal move redraws with the origin already final in x and
  // y.
  if (view_moved) RedrawScrolledEdge(static_cast<int32_t>(pressed) - 1);
  g_walk.step_progress += v;
  if (g_walk.step_progress >= 64) {
    SetPressedDirection(0);
    g_walk.step_progress = 0;
  }
}

// Only the signs of the distance count: from (8, 8) to (12, 4) they are (1, -1), whatever the
// length. At the trail point itself the result is -1.
int32_t GetFollowerStepDir(uint32_t slot, int32_t target) {
  const PartyMemberRecord* m = SlotMember(static_cast<int32_t>(slot));
  if (!m || slot < 1 || slot > 2 || target < 1 || target > 2) return -1;
  const FollowerTrail& trail = PartyTrailPoints[slot - 1];
  const TrailPoint t = target == 1 ? trail.first : trail.final;
  const int32_t sx = t.x > m->x ? 1 : t.x < m->x ? -1 : 0;
  const int32_t sy = t.y > m->y ? 1 : t.y < m->y ? -1 : 0;
  if (sx == 0 && sy == 0) return -1;
  return DirectionOfSigns(sx, sy);
}

void EndPartyStep() {
  // Cleared on entry and set again only when a step completes, so the flag lasts until the next
  // call.
  g_walk.step_end = 0;
  PartyMemberRecord* leader = SlotMember(0);
  if (!leader || (leader->action != kActionWalk && leader->action != kActionRun)) return;
  g_walk.end_progress += leader->action == kActionWalk ? 8 : 16;
  if (g_walk.end_progress < 64) return;
  g_walk.end_progress -= 64;
  SetPressedDirection(0);
  for (int32_t s = 0; s < kFieldSlots; ++s)
    if (PartyMemberRecord* m = SlotMember(s)) ReturnMemberToIdle(*m);
  const int32_t phase = GetDungeonPhase();
  if (phase == kPhaseUpStairs || phase == kPhaseDownStairs) SetDungeonPhase(kPhaseFadeOut);
  if (phase == kPhaseWalk) {
    // Rounds the cell down to the corner of its 4 by 4 block: x 14 becomes 12.
    const int32_t bx = leader->x & ~3, by = leader->y & ~3;
    if ((GetMapAttr(bx, by) & 128) && TriggerSwitchAt(bx, by) == 1) {
      SetDungeonPhase(kPhaseSwitch);
    } else if (GetTriggeredSwitch() == -1) {
      // Monster actions still pending go first; ConditionTick runs only when the commands return
      // directly. If a switch is already triggered, neither happens and the phase stays as it is.
      if (CountPendingMonsterActions() == 0) {
        SetDungeonPhase(kPhaseCommand);
        ConditionTick();
      } else {
        SetDungeonPhase(kPhaseMonstersActStep);
      }
    }
    // Goes by the roster, not the field slots, so a member need not be on the field to be healed.
    for (int32_t member = 0; member < kPlayableMemberCount; ++member) {
      const PartyMemberRecord& r = PartyMember[static_cast<size_t>(member)];
      if (r.used && FindRosterSlotOfMember(member) >= 0 &&
          r.equipment[kEquipAccessory] == kStepHealAccessory)
        RecoverMemberHP(member, 1);
    }
    for (const FieldPartyEntry& e : FieldParty) {
      if (!e.used || !IsMemberId(static_cast<int32_t>(e.member))) continue;
      // Masks 4 and 8 are bits 2 and 3, paired with conditions 7 and 8 in
      // CarryOneActionConditions; a completed step ends them, the other four bits stay.
      ClearStanceFlag(static_cast<int32_t>(e.member), 0, 4);
      ClearStanceFlag(static_cast<int32_t>(e.member), 0, 8);
    }
    CheckDamageFloors();
  }
  g_walk.step_end = 1;
}

void SetMemberFacing(uint32_t member, int32_t facing) {
  if (member >= static_cast<uint32_t>(kPartyMemberCount)) return;
  PartyMemberRecord& m = PartyMember[member];
  // An unchanged facing leaves facing_ticks running, so repeating the call does not restart the
  // count.
  if (m.direction == facing) return;
  m.direction = static_cast<int16_t>(facing);
  m.facing_ticks = 0;
}

// An invalid member or a game state other than field and dungeon leaves the outputs untouched, so
// callers set them beforehand. Either pointer may be null.
void GetMemberScreenPos(uint32_t member, int32_t* x, int32_t* y) {
  if (member >= static_cast<uint32_t>(kPartyMemberCount)) return;
  const PartyMemberRecord& m = PartyMember[member];
  int32_t cx = m.x, cy = m.y, ox = MapView.origin_x, oy = MapView.origin_y;
  if (GetGameState() == kStateField) {
    GetCameraCell(&ox, &oy);
    // The field halves cells before subtracting: member x 10 and camera x 4 become 6 and 3, so 3
    // cells or 48 pixels apart, where the dungeon would give 96.
    cx = (cx + 2) / 2;
    cy = (cy + 2) / 2;
    ox = (ox + 2) / 2;
    oy = (oy + 2) / 2;
  } else if (GetGameState() != kStateDungeon) {
    return;
  }
  if (x) *x = (cx - ox) * 16 + m.fine_x - MapView.sub_x + 32;
  if (y) *y = (cy - oy) * 16 + m.fine_y - MapView.sub_y + 16;
}

void AnimateFieldMembers() {
  for (int32_t member = 0; member < kPlayableMemberCount; ++member) {
    PartyMemberRecord& m = PartyMember[static_cast<size_t>(member)];
    if (!m.used || m.field_slot == kOffMapFieldSlot || m.field_slot > 2) continue;
    const int32_t slot = m.field_slot;
    int32_t x = 0, y = 0;
    GetMemberScreenPos(static_cast<uint32_t>(member), &x, &y);
    uint8_t& lunge = g_walk.lunge[static_cast<size_t>(member)];
    const int32_t f = m.direction & 7;
    // Facings 2 and 6 get no lunge offset. For other poses the counter is put back to 0 each
    // frame, where the table adds nothing; in an attack the offset ends after 18 frames.
    if (lunge < 18 && f != 2 && f != 6) {
      const auto& table = (f == 0 || f == 4) ? kLungeVertical : kLungeDiagonal;
      x += Step(f).dx * table[lunge];
      y += Step(f).dy * table[lunge];
      ++lunge;
    }
    int32_t icon_anime = 0;
    // The icon's current animation is read and handed back, so only its position changes.
    SPR_GetSpriteAnimeNo(kConditionIconFirst + slot, &icon_anime);
    SPR_SetSpriteAnimePos(kConditionIconFirst + slot, x, y, icon_anime);
    const MemberPose pose = PoseOf(m);
    if (!pose.lunge) lunge = 0;
    if (m.action == kActionHurt) {
      ++m.action_ticks;
      // The pose was chosen above, so this frame still shows the hurt picture and the idle one
      // follows on the next.
      if (SPR_IsSpriteAnimeEnd(slot)) {
        m.action_ticks = 0;
        m.action = kActionIdle;
      }
    }
    if ((m.action == 8 || m.action == 9 || m.action == 10) && (pose.anime == 2 || pose.anime == 6)) {
      SPR_SetSpriteAnimePartPriority(slot, 0, 255);
      SPR_SetSpriteAnimePartPriority(slot, 1, 255);
    }
    // Two data sets per slot: slot 1 uses 2 and, for set 1, 3.
    SPR_SetSpriteAnimeData(slot, 2 * slot + pose.set);
    SPR_SetSpriteAnimePos(slot, x, y, pose.anime);
    SPR_SetSpriteAnimeDoubleSpeed(slot, pose.double_speed);
    if (GetUnitCondition(kSideMember, member, kCondParalysis) || GetUnitCondition(kSideMember, member, kCondSleep) ||
        GetUnitCondition(kSideMember, member, kCondPetrified))
      SPR_SetSpriteAnimeFlags(slot, 0);
    // A fallen member fades out and leaves the field, whatever felled it.
    if (m.action == kActionDown) StepMemberDeathFade(slot);
  }
}

void AddMemberOverlays(uint32_t* count) {
  if (!count) return;
  const int32_t phase = GetDungeonPhase();
  for (int32_t r = 0; r < kPartyMemberCount; ++r) {
    const PartyMemberRecord& m = PartyMember[static_cast<size_t>(r)];
    if (!m.used || m.field_slot == kOffMapFieldSlot) continue;
    const int32_t instance = m.field_slot;
    // The leader is left out on the stairs and during the fade that follows; the followers are
    // still drawn.
    if (instance == 0 && (phase == kPhaseUpStairs || phase == kPhaseDownStairs || phase == kPhaseFadeOut))
      continue;
    // Bounds in cells around the view: with an origin x of 20, members from 2 to 74 are kept.
    if (m.x < MapView.origin_x - 18 || m.x > MapView.origin_x + 54 || m.y < MapView.origin_y - 14 ||
        m.y > MapView.origin_y + 42)
      continue;
    for (int32_t k = 0; k < kPartsPerAnime; ++k)
      *count = AddForegroundOverlayScaled(SPR_GetSpriteAnimeSpriteId(instance, k), *count, m.x, m.y,
                                          m.fine_x, m.fine_y);
  }
}

void RegisterMemberOverlays() { SetMapOverlaySource(kOverlaysOfMembers, AddMemberOverlays); }
