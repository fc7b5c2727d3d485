/*
 * Keeps the roster of eight, the field party of three and the field slot in the member records in
 * step while members join, leave, fall or change places. Changes to the line-up mostly note the
 * cells by field slot, rewrite the entries, give the cells back to whoever now holds those slots,
 * and then reload the sprites. Stepping sets the actions and the trail points that followers head
 * for, and the occupancy tests read those targets. The selection functions share PartyCommand and
 * set the dungeon phase as members finish their turns. A flash mask set when a reserve replaces a
 * fallen member is played out by FlashPartyMembers.
 */
#include "party/roster.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "core/game_state.h"
#include "core/state_registry.h"
#include "engine/sprite_tables.h"
#include "party/life_bar_link.h"
#include "party/monster_link.h"
#include "party/party_member.h"
#include "party/party_sprites.h"
#include "world/map_composer.h"
#include "world/map_view.h"

// Entry s - 1 belongs to the follower in field slot s; the leader in slot 0 has none.
std::array<FollowerTrail, 2> PartyTrailPoints{};
PartyCommandRecord PartyCommand;

namespace {

constexpr int32_t kRosterSlots = 8;
constexpr int32_t kPhaseAfterFlash = 13;
constexpr int32_t kFirstPartyEffectSprite = 139, kLastPartyEffectSprite = 170;
constexpr int32_t kFirstPortraitSprite = 538;

// StepParty sets it only when there is a follower; otherwise the kind of the last such step stays.
int32_t g_step_kind = 0;

struct FlashRecord {
  int32_t mask = 0;      // bit s: field slot s flashes
  int32_t counter = 0;   // 0-16
  int32_t return_phase = 0;
};
FlashRecord g_flash;
[[maybe_unused]] const bool kStateListed =
    ListGameState(PartyCommand, PartyTrailPoints, g_step_kind, g_flash);

// What the re-forming of the field party keeps by field slot.
struct SlotPlace {
  // Stays -1, with cell (0, 0), for a slot that was empty when the places were noted.
  int32_t member = -1;
  int16_t x = 0, y = 0, facing = 0;
};
using SlotPlaces = std::array<SlotPlace, kFieldSlots>;

bool IsFieldSlot(int32_t s) { return s >= 0 && s < kFieldSlots; }
bool IsRosterSlot(int32_t r) { return r >= 0 && r < kRosterSlots; }

FieldPartyEntry& Field(int32_t s) { return FieldParty[static_cast<size_t>(s)]; }
PartyRosterEntry& Roster(int32_t r) { return PartyRoster[static_cast<size_t>(r)]; }

// The record of the member in a used field slot, nullptr for an empty slot.
PartyMemberRecord* FieldMember(int32_t s) {
  // The member check also turns away the 0xFFFFFFFF that ClearFieldEntry leaves, so it cannot
  // index PartyMember.
  if (!IsFieldSlot(s) || !Field(s).used || Field(s).member >= kPlayableMemberCount) return nullptr;
  return &PartyMember[Field(s).member];
}

PartyMemberRecord* RosterMember(int32_t r) {
  if (!IsRosterSlot(r) || !Roster(r).used || Roster(r).member >= kPlayableMemberCount)
    return nullptr;
  return &PartyMember[Roster(r).member];
}

// Does not check the slot: s must be 0-2, and a cleared entry gives -1.
int32_t MemberOfSlot(int32_t s) { return static_cast<int32_t>(Field(s).member); }

bool FreeOf(int32_t member, std::initializer_list<int32_t> conditions) {
  for (int32_t c : conditions)
    if (GetUnitCondition(kSideMember, member, c)) return false;
  return true;
}

SlotPlaces NoteSlotPlaces() {
  SlotPlaces places;
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    const PartyMemberRecord* m = FieldMember(s);
    if (!m) continue;
    places[static_cast<size_t>(s)] = SlotPlace{MemberOfSlot(s), m->x, m->y, m->direction};
  }
  return places;
}

void SetFieldSlotOf(PartyMemberRecord* m, int32_t s) {
  // A null record is ignored, so the result of RosterMember can be passed on unchecked.
  if (m) m->field_slot = s < 0 ? kOffMapFieldSlot : static_cast<uint16_t>(s);
}

// Cast to int32_t both ids become -1, which IsRosterSlot and SetMemberShadow turn away.
void ClearFieldEntry(int32_t s) { Field(s) = FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu}; }

// Every roster entry and member record off the map.
void ClearAllFieldSlots() {
  for (PartyRosterEntry& e : PartyRoster) e.field_slot = -1;
  for (int32_t m = 0; m < kPlayableMemberCount; ++m) SetFieldSlotOf(&PartyMember[m], -1);
}

// Each used roster entry that has a field slot, in roster order, gets the next field slot n with
// the noted place of slot n (and the noted facing too with take_facing); the other members are
// off the map.
void ReformFromRoster(const SlotPlaces& places, bool take_facing) {
  // Places belong to slots, not to members. If roster entries 0, 1 and 2 held slots 0, 1 and 2 and
  // entry 0 has left, entry 1 becomes slot 0 on the old leader's cell and entry 2 becomes slot 1.
  // The new field order is roster order, whatever numbers the entries held before; only the sign
  // of field_slot decides who is on the map.
  int32_t n = 0;
  for (int32_t r = 0; r < kRosterSlots; ++r) {
    PartyRosterEntry& e = Roster(r);
    PartyMemberRecord* m = RosterMember(r);
    if (!e.used) continue;
    if (e.field_slot < 0) {
      SetFieldSlotOf(m, -1);
      continue;
    }
    // A fourth entry that claims a place on the map is sent off it.
    if (n >= kFieldSlots) {
      e.field_slot = -1;
      SetFieldSlotOf(m, -1);
      continue;
    }
    e.field_slot = n;
    Field(n) = FieldPartyEntry{1, e.member, static_cast<uint32_t>(r)};
    if (m) {
      m->field_slot = static_cast<uint16_t>(n);
      const SlotPlace& p = places[static_cast<size_t>(n)];
      m->x = p.x;
      m->y = p.y;
      // Without take_facing the member keeps its own direction and only the cell comes from the
      // slot.
      if (take_facing) m->direction = p.facing;
    }
    ++n;
  }
  for (; n < kFieldSlots; ++n) ClearFieldEntry(n);
}

void ReleaseFieldSlotSprites(int32_t s) {
  // Reads the roster slot from the field entry, so it must run before that entry is cleared or
  // overwritten.
  SetMemberShadow(static_cast<int32_t>(Field(s).roster_slot), 0);
  SPR_FreeSpriteAnime(s);
  SPR_FreeAnime(2 * s, 1);
  SPR_FreeAnime(2 * s + 1, 1);
}

void SetTrailToMember(int32_t s) {
  const PartyMemberRecord* m = FieldMember(s);
  if (!m || s == 0) return;
  FollowerTrail& t = PartyTrailPoints[static_cast<size_t>(s - 1)];
  // GetFieldMemberCell answers for followers from the trail, so a member that was placed anew
  // needs both points on its own cell, or its old target would still count as occupied.
  t.first = t.final = TrailPoint{m->x, m->y};
}

// The direction code whose step is (dx, dy), -1 when none.
int32_t DirectionOfStep(int32_t dx, int32_t dy) {
  for (int32_t d = 0; d < 8; ++d)
    if (DirectionTable[static_cast<size_t>(d)].dx == dx &&
        DirectionTable[static_cast<size_t>(d)].dy == dy)
      return d;
  return -1;
}

void ScrollViewBetween(const PartyMemberRecord& to, const PartyMemberRecord& from) {
  // One cell is 16 pixels: from x 20 to x 24 scrolls by 64. Equal cells request no scroll.
  const int32_t dx = 16 * (to.x - from.x), dy = 16 * (to.y - from.y);
  if (dx != 0 || dy != 0) RequestMapScroll(dx, dy);
}

}  // namespace

// ---- Roster and field party ----

int32_t FindRosterSlotOfMember(int32_t member) {
  // The used flag matters because an emptied entry holds member 0 and would otherwise match that
  // character.
  for (int32_t r = kRosterSlots - 1; r >= 0; --r)
    if (Roster(r).used && Roster(r).member == static_cast<uint32_t>(member)) return r;
  return -1;
}

namespace {
// Puts roster entry r into the first free field slot at a position; the slot or -1.
int32_t PutOnMap(int32_t r, bool centre_on_view, int32_t x, int32_t y, int32_t facing) {
  if (!IsRosterSlot(r) || !Roster(r).used || Roster(r).member >= kPlayableMemberCount) return -1;
  int32_t s = 0;
  while (s < kFieldSlots && Field(s).used) ++s;
  if (s == kFieldSlots) return -1;
  PartyRosterEntry& e = Roster(r);
  // The field entry, the roster entry and the member record each hold part of the same link; all
  // three are set here and must agree.
  Field(s) = FieldPartyEntry{1, e.member, static_cast<uint32_t>(r)};
  e.field_slot = s;
  PartyMemberRecord& m = PartyMember[e.member];
  m.used = 1;
  m.field_slot = static_cast<uint16_t>(s);
  m.action = kActionIdle;
  m.z = 0;
  m.facing_ticks = 0;
  if (centre_on_view) {
    m.direction = 0;
    // Slots stand four cells apart: with the view origin at (10, 20), slot 0 goes to (28, 35) and
    // slot 1 to (28, 39).
    m.x = static_cast<int16_t>(MapView.origin_x + 18);
    m.y = static_cast<int16_t>(MapView.origin_y + 4 * s + 15);
  } else {
    m.direction = static_cast<int16_t>(facing);
    m.x = static_cast<int16_t>(x);
    m.y = static_cast<int16_t>(y);
  }
  SetTrailToMember(s);
  return s;
}
}  // namespace

int32_t JoinFieldParty(int32_t roster_slot) {
  // Takes the first free slot and leaves the others alone, so only the newcomer's sprite is loaded
  // and the field order may differ from roster order.
  const int32_t s = PutOnMap(roster_slot, true, 0, 0, 0);
  if (s < 0) return -1;
  const PartyMemberRecord& m = *FieldMember(s);
  LoadFieldMemberSprite(MemberOfSlot(s), s, 16 * (m.x - MapView.origin_x) + 64,
                        16 * (m.y - MapView.origin_y) + 48, m.direction, 320 * s);
  LifeBarDraw();
  return s;
}

int32_t JoinFieldPartyAt(int32_t roster_slot, int32_t x, int32_t y, int32_t facing) {
  if (PutOnMap(roster_slot, false, x, y, facing) < 0) return -1;
  // The places are noted after the newcomer is on the map, so its cell is among them. If roster
  // entries 1 and 2 hold slots 0 and 1 and entry 0 joins, it first gets slot 2 and then becomes
  // slot 0 on the old leader's cell, while entry 2 moves to the cell passed in.
  ReformFromRoster(NoteSlotPlaces(), true);
  ReloadFieldPartySprites();
  LifeBarDraw();
  // Read back from the roster because the re-forming may have changed the slot PutOnMap gave.
  return Roster(roster_slot).field_slot;
}

// The member id comes back only when slot 2 leaves; a refusal and the departure of slot 0 or 1
// both give -1. The member stays in the roster as a reserve.
int32_t LeaveFieldParty(int32_t s) {
  if (!IsFieldSlot(s) || !Field(s).used) return -1;
  bool other_free = false;
  // At least one other field member must be free of paralysis and petrification, or nobody may
  // leave.
  for (int32_t k = 0; k < kFieldSlots; ++k)
    if (k != s && Field(k).used && FreeOf(MemberOfSlot(k), {kCondParalysis, kCondPetrified}))
      other_free = true;
  if (!other_free) return -1;
  // Nobody stands behind slot 2, so the others keep their slots, cells and sprites.
  if (s == 2) {
    const int32_t member = MemberOfSlot(2);
    const int32_t r = static_cast<int32_t>(Field(2).roster_slot);
    ReleaseFieldSlotSprites(2);
    ClearFieldEntry(2);
    if (IsRosterSlot(r)) Roster(r).field_slot = -1;
    SetFieldSlotOf(IsMemberId(member) ? &PartyMember[member] : nullptr, -1);
    LifeBarDraw();
    return member;
  }
  const SlotPlaces places = NoteSlotPlaces();
  for (int32_t k = 0; k < kFieldSlots; ++k)
    if (Field(k).used) ReleaseFieldSlotSprites(k);
  // If slot 0 leaves, slot 1 becomes 0 and slot 2 becomes 1; the last slot is then cleared because
  // the shift leaves a copy in it.
  for (int32_t k = s; k + 1 < kFieldSlots; ++k) Field(k) = Field(k + 1);
  ClearFieldEntry(2);
  // With all links cleared first, the leaver stays off the map: the loop below links only those
  // who still have a field entry.
  ClearAllFieldSlots();
  for (int32_t n = 0; n < kFieldSlots; ++n) {
    if (!Field(n).used) continue;
    const int32_t r = static_cast<int32_t>(Field(n).roster_slot);
    if (IsRosterSlot(r)) Roster(r) = PartyRosterEntry{1, Field(n).member, n};
    if (PartyMemberRecord* m = FieldMember(n)) {
      m->field_slot = static_cast<uint16_t>(n);
      // The place of the slot, not the member's own, so the one who moves up to slot 0 stands
      // where the old leader stood.
      const SlotPlace& p = places[static_cast<size_t>(n)];
      m->x = p.x;
      m->y = p.y;
      m->direction = p.facing;
    }
  }
  ReloadFieldPartySprites();
  LifeBarDraw();
  return -1;
}

int32_t RemoveDownedMember(int32_t s) {
  if (!IsFieldSlot(s) || !Field(s).used) return -1;
  const SlotPlaces places = NoteSlotPlaces();
  // All sprites go, since the re-forming can give any of the slots to another member.
  for (int32_t k = 0; k < kFieldSlots; ++k)
    if (Field(k).used) ReleaseFieldSlotSprites(k);
  const int32_t fallen_roster = static_cast<int32_t>(Field(s).roster_slot);
  const int32_t fallen_member = MemberOfSlot(s);
  if (IsRosterSlot(fallen_roster)) Roster(fallen_roster).field_slot = -1;
  ClearFieldEntry(s);
  SetFieldSlotOf(IsMemberId(fallen_member) ? &PartyMember[fallen_member] : nullptr, -1);

  int32_t newcomer = -1;
  // Takes the first reserve that is neither down nor petrified. The fallen member is off the map
  // by now too, and the action test is what keeps it from being picked again.
  for (int32_t r = 0; r < kRosterSlots && newcomer < 0; ++r) {
    const PartyMemberRecord* m = RosterMember(r);
    if (!m || Roster(r).field_slot >= 0 || m->action >= kActionDown ||
        GetUnitCondition(kSideMember, static_cast<int32_t>(Roster(r).member), kCondPetrified))
      continue;
    newcomer = r;
  }
  // With nobody to come in, the ones still standing close up when the field party is re-formed.
  if (newcomer >= 0) {
    // Slot s is only provisional. If entry 1 of 0, 1 and 2 falls and entry 4 comes in, the
    // re-forming gives entry 2 slot 1 and entry 4 slot 2.
    Roster(newcomer).field_slot = s;
    Field(s) = FieldPartyEntry{1, Roster(newcomer).member, static_cast<uint32_t>(newcomer)};
    SetFieldSlotOf(RosterMember(newcomer), s);
  }
  ReformFromRoster(places, false);
  // Read after the re-forming, when the newcomer's slot is final: slot 2 sets bit value 4.
  if (newcomer >= 0) g_flash.mask |= 1 << Roster(newcomer).field_slot;
  ReloadFieldPartySprites();
  LifeBarDraw();
  // The sprite of the slot that was emptied starts dark; the flash brings the newcomer's up.
  if (newcomer >= 0) {
    SPR_SetSpriteAnimeMode(s, 2048);
    SPR_SetSpriteAnimeBright(s, 0);
  }
  return -1;
}

void RemoveFromRoster(int32_t r) {
  if (!IsRosterSlot(r) || !Roster(r).used) return;
  const SlotPlaces places = NoteSlotPlaces();
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    // Must come before the roster entries move up, because the shadow is looked up through the
    // roster's field slots.
    if (Field(s).used) UnloadFieldMemberSprite(s);
    ClearFieldEntry(s);
  }
  // The removed member is no longer reached through the roster, so its record has to be taken off
  // the map here.
  for (int32_t m = 0; m < kPlayableMemberCount; ++m) SetFieldSlotOf(&PartyMember[m], -1);
  // The moved entries keep their field slots, which tells ReformFromRoster who is on the map. The
  // last entry is then emptied because the shift leaves a copy in it.
  for (int32_t k = r; k + 1 < kRosterSlots; ++k) Roster(k) = Roster(k + 1);
  Roster(kRosterSlots - 1) = PartyRosterEntry{0, 0, -1};
  ReformFromRoster(places, true);
  ReloadFieldPartySprites();
}

int32_t SwapPartySlots(int32_t a, int32_t force_a, int32_t b, int32_t force_b) {
  if (!IsFieldSlot(a) || !IsFieldSlot(b) || a == b) return 0;
  auto able = [](int32_t s, int32_t forced) {
    return forced || (Field(s).used && MemberAble(MemberOfSlot(s)));
  };
  if (!able(a, force_a) || !able(b, force_b)) return 0;
  // Forcing lets an empty or unable slot be swapped, but the records must exist to trade places.
  PartyMemberRecord* ma = FieldMember(a);
  PartyMemberRecord* mb = FieldMember(b);
  if (!ma || !mb) return 0;
  // Cells are traded along with the slots, so each slot stays where it was and the followers'
  // trails still fit. The directions are not traded: each member keeps its own.
  std::swap(ma->field_slot, mb->field_slot);
  std::swap(ma->x, mb->x);
  std::swap(ma->y, mb->y);
  std::swap(ma->z, mb->z);
  const int32_t ra = static_cast<int32_t>(Field(a).roster_slot);
  const int32_t rb = static_cast<int32_t>(Field(b).roster_slot);
  // The roster entries keep their field slots and trade members instead, so a later re-forming in
  // roster order keeps the swapped order.
  if (IsRosterSlot(ra) && IsRosterSlot(rb)) std::swap(Roster(ra).member, Roster(rb).member);
  std::swap(Field(a).member, Field(b).member);
  return 1;
}

void RotatePartyOrder(int32_t direction) {
  // Members A, B, C become C, A, B with a non-zero direction and B, C, A with 0. A swap with an
  // empty or unable slot does nothing, so the order may then turn only in part.
  if (direction) {
    SwapPartySlots(1, 0, 2, 0);
    SwapPartySlots(0, 0, 1, 0);
  } else {
    SwapPartySlots(0, 0, 1, 0);
    SwapPartySlots(1, 0, 2, 0);
  }
}

void MovePartySlotBack(int32_t s) {
  if (s == 2) return;
  // The member moved back is forced and may be down, but the one it trades with must be able. Slot
  // 0 falls back to slot 1 when slot 2 cannot trade; slot 1 then stays where it is.
  if (!SwapPartySlots(s, 1, 2, 0) && s == 0) SwapPartySlots(0, 1, 1, 0);
}

namespace {
void AfterOrderChange() {
  DrawConditionIcons();
  ReloadFieldPartySprites();
  LifeBarDraw();
}
}  // namespace

void RotateFieldParty(int32_t direction) {
  RotatePartyOrder(direction);
  AfterOrderChange();
}

void MoveMemberBack(int32_t s) {
  MovePartySlotBack(s);
  AfterOrderChange();
}

void ReloadFieldPartySpritesCore() {
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    const PartyMemberRecord* m = FieldMember(s);
    // An empty slot is skipped, not cleaned up: whoever empties a slot frees its sprites before
    // the reload.
    if (!m) continue;
    // With the view origin at (10, 20), a member at (28, 35) is drawn at 16 x 18 + 32 = 320 and 16
    // x 15 + 16 = 256.
    LoadFieldMemberSprite(MemberOfSlot(s), s, 16 * (m->x - MapView.origin_x) + 32,
                          16 * (m->y - MapView.origin_y) + 16, m->direction, 320 * s);
    // Must follow the load, which has just turned the shadow on.
    if (IsOnGiantMonsterFloor()) SetMemberShadow(static_cast<int32_t>(Field(s).roster_slot), 0);
    SetTrailToMember(s);
  }
}

void ReloadFieldPartySprites() { ReloadFieldPartySpritesCore(); }

void SetPartySpritesVisible(int32_t which, int32_t show) {
  const uint32_t on = show ? 1u : 0u;
  auto field_members = [on] {
    for (int32_t s = 0; s < kFieldSlots; ++s) {
      if (!Field(s).used) continue;
      SPR_ShowSpriteAnime(s, on);
      SPR_ShowSpriteAnime(kMemberShadowInstance + static_cast<int32_t>(Field(s).roster_slot), on);
    }
  };
  // -1 covers field members, their shadows and the effect sprites, -2 leaves out the effects, -3
  // covers the portraits of the roster; another value is a member id, whose shadow is left alone.
  // The shadow flags do not change.
  switch (which) {
    case -1:
      field_members();
      for (int32_t i = kFirstPartyEffectSprite; i <= kLastPartyEffectSprite; ++i)
        SPR_ShowSpriteAnime(i, on);
      return;
    case -2:
      field_members();
      return;
    case -3:
      for (int32_t r = 0; r < kRosterSlots; ++r)
        if (Roster(r).used) SPR_ShowSpriteAnime(kFirstPortraitSprite +
                                                static_cast<int32_t>(Roster(r).member), on);
      return;
    default:
      if (IsMemberId(which) && PartyMember[which].field_slot < kFieldSlots)
        SPR_ShowSpriteAnime(PartyMember[which].field_slot, on);
      return;
  }
}

// ---- Movement and trail ----

void StepParty(int32_t d, int32_t run) {
  // Sets actions, facings and targets only; the cells in the records stay as they are. One step is
  // four cells.
  PartyMemberRecord* leader = FieldMember(0);
  if (!leader || d < 0 || d > 7) return;
  const int16_t state = run ? kActionRun : kActionWalk;
  leader->action = state;
  leader->direction = static_cast<int16_t>(d);
  const TrailPoint l{leader->x, leader->y};
  PartyMemberRecord* f1 = FieldMember(1);
  TrailPoint p1{};
  if (f1) {
    p1 = TrailPoint{f1->x, f1->y};
    // Follower 1 heads for the cell the leader is leaving.
    PartyTrailPoints[0].first = PartyTrailPoints[0].final = l;
    if (f1->action < kActionDown) f1->action = state;  // a fallen follower goes on falling
    // From (20, 20) to a leader at (24, 20) the shift gives step (1, 0). A difference that matches
    // no direction leaves the facing as it was.
    const int32_t facing = DirectionOfStep((l.x - p1.x) >> 2, (l.y - p1.y) >> 2);
    if (facing >= 0) f1->direction = static_cast<int16_t>(facing);
    g_step_kind = kStepOrdinary;
  }
  PartyMemberRecord* f2 = FieldMember(2);
  if (f2) {
    const TrailPoint p2{f2->x, f2->y};
    FollowerTrail& t = PartyTrailPoints[1];
    const DirectionStep& step = DirectionTable[static_cast<size_t>(d)];
    // A leader at (20, 20) stepping by (1, 0) onto follower 1 at (24, 20) is such a case.
    if (f1 && l.x + 4 * step.dx == p1.x && l.y + 4 * step.dy == p1.y) {
      t.first = p2;  // the leader and follower 1 change places; follower 2 stands still
    } else {
      // Relies on slot 1 being filled whenever slot 2 is: without follower 1, p1 would be (0, 0).
      t.first = t.final = p1;
      if (f2->action < kActionDown) f2->action = state;
      // Five cells or more on either axis is further than one step. With p2 at (12, 20) and p1 at
      // (20, 20) the gap is 8, so the two trail points differ and the step kind says so.
      if (std::abs(p1.x - p2.x) >= 5 || std::abs(p1.y - p2.y) >= 5) {
        g_step_kind = kStepSecondFollowerBehind;
        t.first = l;
        t.final = p1;
      }
    }
  }
}

// Moves nobody: it ends the followers' trails where they now stand.
void StepFollowers() {
  for (int32_t s = 1; s < kFieldSlots; ++s) SetTrailToMember(s);
}

int32_t GetStepKind() { return g_step_kind; }

int32_t GetFieldMemberCell(int32_t s, int32_t* x, int32_t* y) {
  const PartyMemberRecord* m = FieldMember(s);
  if (!m) return 0;
  int32_t cx = m->x, cy = m->y;
  if (s == 0) {
    // A leader on the move counts as standing on the cell it is stepping to, four cells ahead, so
    // that cell is already taken for FieldMemberAt.
    if ((m->action == kActionWalk || m->action == kActionRun) && m->direction >= 0 &&
        m->direction < 8) {
      cx += 4 * DirectionTable[static_cast<size_t>(m->direction)].dx;
      cy += 4 * DirectionTable[static_cast<size_t>(m->direction)].dy;
    }
  } else {
    cx = PartyTrailPoints[static_cast<size_t>(s - 1)].final.x;
    cy = PartyTrailPoints[static_cast<size_t>(s - 1)].final.y;
  }
  if (x) *x = cx;
  if (y) *y = cy;
  return 1;
}

// The trail is not moved: for a follower, GetFieldMemberCell gives the new cell after
// StepFollowers or a sprite reload.
void PlaceFieldMember(int32_t s, int32_t x, int32_t y, int32_t centre) {
  PartyMemberRecord* m = FieldMember(s);
  if (!m || !m->used) return;
  // The view origin lies 18 cells left of and 14 above the member, so these minimums keep it from
  // going below 0.
  m->x = static_cast<int16_t>(std::max(x, 18));
  m->y = static_cast<int16_t>(std::max(y, 14));
  if (centre) RedrawMapViewAt(m->x - 18, m->y - 14);
}

// ---- Occupancy ----

int32_t FieldMemberAt(int32_t x, int32_t y) {
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    int32_t cx = 0, cy = 0;
    if (!GetFieldMemberCell(s, &cx, &cy)) continue;
    // Clearing the low two bits compares blocks of four by four cells: 20 to 23 all count as 20.
    // The result is the slot plus 1, as 0 means nobody.
    if ((cx & ~3) == (x & ~3) && (cy & ~3) == (y & ~3)) return s + 1;
  }
  return 0;
}

int32_t FieldMemberNear(int32_t x, int32_t y) {
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    const PartyMemberRecord* m = FieldMember(s);
    if (!m) continue;
    // Uses the cell in the record, not the step target. A member at (20, 20) covers x 18-21 and y
    // 17-21.
    if (m->x - 2 <= x && x <= m->x + 1 && m->y - 3 <= y && y <= m->y + 1) return s + 1;
  }
  return 0;
}

// ---- Selection ----

int32_t SetSelectedFieldSlot(int32_t s) {
  const int32_t previous = PartyCommand.selected;
  PartyCommand.selected = s;
  return previous;
}
int32_t GetSelectedFieldSlot() { return PartyCommand.selected; }
void SetPressedDirection(int32_t value) { PartyCommand.pressed_direction = value; }
int32_t GetPressedDirection() { return PartyCommand.pressed_direction; }
void SetCommandFlagB(int32_t value) { PartyCommand.command_latch = value; }
void SetRunFlag(int32_t value) { PartyCommand.run_flag = value; }

void ResetCommandWithPhase(uint32_t phase) {
  SetDungeonPhase(static_cast<int32_t>(phase));
  PartyCommand.acted.fill(0);
  PartyCommand.selected = -1;
}

void PassSelectedMember() {
  // A selection outside 0-2, such as the -1 after a reset, counts as slot 0.
  const int32_t slot =
      PartyCommand.selected < 0 || PartyCommand.selected > 2 ? 0 : PartyCommand.selected;
  PartyCommand.acted[static_cast<size_t>(slot)] = 1;
  PartyCommand.selected = slot + 1;
  if (PartyCommand.selected < 3) {
    SetDungeonPhase(kPhaseCommand);
    return;
  }
  // Reached only after slot 2. When all three flags are set the monsters' phase begins and the
  // flags are cleared for the next round.
  if (PartyCommand.acted[0] && PartyCommand.acted[1] && PartyCommand.acted[2]) {
    SetDungeonPhase(kPhaseMonsters);
    PartyCommand.acted.fill(0);
    PartyCommand.selected = -1;
    return;
  }
  // Goes back to the first slot that has not acted: with flags 1, 0, 1 slot 1 is selected.
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    if (!PartyCommand.acted[static_cast<size_t>(s)]) {
      PartyCommand.selected = s;
      break;
    }
  }
  SetDungeonPhase(kPhaseCommand);
}

void SelectNextAbleMember() {
  if (IsMapScrolling()) return;
  if (!IsFieldSlot(PartyCommand.selected)) PartyCommand.selected = 0;
  const int32_t previous = PartyCommand.selected;
  // Tries the other two slots in turn, wrapping round: from slot 1 these are 2 and then 0.
  for (int32_t k = 1; k <= 2; ++k) {
    const int32_t s = (previous + k) % kFieldSlots;
    if (!Field(s).used || PartyCommand.acted[static_cast<size_t>(s)]) continue;
    if (MemberAble(MemberOfSlot(s))) {
      PartyCommand.selected = s;
      const PartyMemberRecord* from = FieldMember(previous);
      if (from) ScrollViewBetween(*FieldMember(s), *from);
      return;
    }
    // An unable member is marked as having acted, so PassSelectedMember does not wait for it.
    PartyCommand.acted[static_cast<size_t>(s)] = 1;
  }
  // With nobody else to choose, a member that has not acted yet stays selected; otherwise the
  // selection is dropped and the view returns to the leader.
  if (PartyCommand.acted[static_cast<size_t>(previous)]) {
    PartyCommand.selected = -1;
    const PartyMemberRecord* leader = FieldMember(0);
    const PartyMemberRecord* from = FieldMember(previous);
    if (leader && from) ScrollViewBetween(*leader, *from);
  }
}

void SelectAbleLeader() {
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    if (!Field(s).used) continue;
    if (!FreeOf(MemberOfSlot(s), {kCondParalysis, kCondSleep, kCondPetrified})) {
      // Passing moves the selection on by one, so it keeps pace with s only if it starts at slot 0
      // or out of range. If all three members are unable, the third pass starts the monsters'
      // phase.
      PassSelectedMember();
      continue;
    }
    const PartyMemberRecord* leader = FieldMember(0);
    if (s != 0 && leader) ScrollViewBetween(*FieldMember(s), *leader);
    return;
  }
}

// ---- Flash ----

int32_t GetFlashMask() { return g_flash.mask; }
void SetFlashReturnPhase(int32_t phase) { g_flash.return_phase = phase; }

// Each call is one step of the fade: brightness runs 0, 8, 16 up to 128 over 17 calls, and the
// last of them also clears the mask, changes the phase and reloads the sprites.
void FlashPartyMembers() {
  for (int32_t s = 0; s < kFieldSlots; ++s)
    if (Field(s).used && (g_flash.mask >> s) & 1)
      SPR_SetSpriteAnimeBright(s, static_cast<uint8_t>(8 * g_flash.counter));
  ++g_flash.counter;
  if (g_flash.counter <= 16) return;
  g_flash.counter = 0;
  g_flash.mask = 0;
  SetDungeonPhase(kPhaseAfterFlash);
  ReloadFieldPartySprites();
  DrawConditionIcons();
  LifeBarDraw();
}
