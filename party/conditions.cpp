/*
 * Stores, reads and counts down the conditions packed into a unit's block, and keeps its icon
 * sprite in step. A field table says where each id lives and how a setting is encoded; setters,
 * getters and counters reach the bits through it. SetUnitCondition writes the bits first and then
 * shows or hides the icon, because hiding looks at the ailments that remain. ConditionTick takes
 * off turns, while StepDamageTick counts steps for poison. Members are known by member id in
 * conditions but by field slot in sprites, so icon code converts between the two.
 */
#include "party/conditions.h"

#include <algorithm>
#include <optional>

#include "core/game_state.h"
#include "engine/sprite_tables.h"
#include "party/growth.h"
#include "party/monster_link.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "world/map_view.h"

namespace {

// Where a condition lives: words 0-5 are W0-W5, 6 and 7 the bytes 28 and 36.
enum Word : uint8_t { kW0, kW1, kW2, kW3, kW4, kW5, kB28, kB36 };

// How SetUnitCondition turns (value, sub) into the stored bits.
enum class Encoding : uint8_t {
  kFlag,          // value & 1
  kModifier,      // (value x 16 + sub) & 31: down bit 16, turns below it
  kAilment,       // (value x (32 + turns)) & 63: on bit 32, turns below it
  kQuarter,       // (value x 4 + sub) & 15
  kThirtySecond,  // (value x 32 + sub), kept to the field's width
  kValue,         // value, kept to the field's width
  kSub,           // sub, kept to the field's width
  kClearOnly,     // any setting clears it
};

// An entry on kB28 or kB36 takes the whole byte and its shift plays no part. The width must stay
// below 32 for Mask to work.
struct ConditionField {
  int32_t id;
  Word word;
  uint8_t shift;
  uint8_t width;
  Encoding encoding;
  uint8_t turns = 0;  // an ailment's duration
};

// Ranges within one word must not overlap, and because members' blocks are saved, moving a field
// changes how stored games read. An id that is absent, such as 10, reads as 0 and ignores writes.
constexpr ConditionField kFields[] = {
    {0, kW0, 0, 1, Encoding::kFlag},
    {1, kW0, 1, 1, Encoding::kFlag},
    {2, kW0, 2, 5, Encoding::kModifier},
    {3, kW0, 7, 5, Encoding::kModifier},
    {4, kW0, 12, 5, Encoding::kModifier},
    {5, kW0, 17, 5, Encoding::kModifier},
    {6, kW0, 22, 5, Encoding::kModifier},
    {7, kW0, 27, 1, Encoding::kFlag},
    {8, kW0, 28, 1, Encoding::kFlag},
    {9, kW1, 0, 4, Encoding::kQuarter},
    {11, kW1, 4, 5, Encoding::kModifier},
    {12, kW1, 9, 6, Encoding::kThirtySecond},
    {13, kW1, 15, 4, Encoding::kValue},
    {14, kW1, 19, 4, Encoding::kValue},
    {15, kW1, 23, 4, Encoding::kValue},
    {16, kB28, 0, 8, Encoding::kThirtySecond},
    {17, kB36, 0, 8, Encoding::kThirtySecond},
    {18, kW2, 4, 1, Encoding::kFlag},
    {19, kW2, 5, 1, Encoding::kFlag},
    {20, kW2, 6, 4, Encoding::kSub},
    {21, kW2, 10, 2, Encoding::kSub},
    {30, kW2, 12, 5, Encoding::kModifier},
    {31, kW2, 17, 5, Encoding::kModifier},
    {32, kW2, 22, 5, Encoding::kModifier},
    {50, kW2, 27, 5, Encoding::kModifier},
    {51, kW3, 0, 5, Encoding::kModifier},
    {100, kW3, 5, 4, Encoding::kValue},
    {101, kW3, 9, 4, Encoding::kValue},
    {150, kW3, 13, 5, Encoding::kClearOnly},
    {151, kW3, 18, 5, Encoding::kClearOnly},
    {200, kW3, 23, 1, Encoding::kFlag},
    {201, kW3, 24, 6, Encoding::kAilment, 20},
    {202, kW4, 0, 6, Encoding::kAilment, 10},
    {203, kW4, 6, 6, Encoding::kAilment, 15},
    {204, kW4, 12, 1, Encoding::kFlag},
    {205, kW4, 13, 1, Encoding::kFlag},
    {206, kW4, 14, 1, Encoding::kFlag},
    {207, kW4, 15, 1, Encoding::kFlag},
    {208, kW4, 16, 1, Encoding::kFlag},
    {900, kW5, 12, 5, Encoding::kModifier},
    {1000, kW4, 17, 8, Encoding::kValue},
    {1001, kW5, 0, 8, Encoding::kValue},
    {1005, kW5, 8, 4, Encoding::kValue},
    {9998, kW5, 22, 1, Encoding::kFlag},
    {9999, kW5, 23, 8, Encoding::kValue},
};

// What ClearUnitConditions empties.
constexpr int32_t kClearedByDispel[] = {0,  1,  2,  3,  4,   5,   6,   7,   8,    9,    11,
                                        12, 13, 14, 15, 16,  17,  18,  19,  20,   21,   30,
                                        31, 32, 50, 51, 100, 101, 150, 151, 900, 1000, 1001,
                                        1005, 9999};

constexpr int32_t kIconSlot = 214;
// Field slots 0-2 take icon sprites 486-488, which is why the monsters' icons can start at 489.
constexpr int32_t kMemberIconFirst = 486;
constexpr int32_t kMonsterIconFirst = 489;
// Monster unit n has body sprite 107 + n, while a member's body sprite is simply its field slot
// number.
constexpr int32_t kMonsterSpriteFirst = 107;
constexpr int32_t kIconCount = 8;
constexpr uint16_t kAnimeStopped = 0;

const ConditionField* FindField(int32_t id) {
  for (const ConditionField& f : kFields)
    if (f.id == id) return &f;
  return nullptr;
}

uint32_t Mask(const ConditionField& f) { return (1u << f.width) - 1u; }

uint32_t ReadField(const ConditionBlock& b, const ConditionField& f) {
  switch (f.word) {
    case kB28: return b.b28;
    case kB36: return b.b36;
    default: return (b.w[f.word] >> f.shift) & Mask(f);
  }
}

// Cutting v to the width first keeps a large value out of the neighbouring field: 37 written to a
// five-bit field stores 5.
void WriteField(ConditionBlock& b, const ConditionField& f, uint32_t v) {
  v &= Mask(f);
  switch (f.word) {
    case kB28: b.b28 = static_cast<uint8_t>(v); break;
    case kB36: b.b36 = static_cast<uint8_t>(v); break;
    default: b.w[f.word] = (b.w[f.word] & ~(Mask(f) << f.shift)) | (v << f.shift); break;
  }
}

uint32_t Read(const ConditionBlock& b, int32_t id) {
  const ConditionField* f = FindField(id);
  return f ? ReadField(b, *f) : 0;
}
void Write(ConditionBlock& b, int32_t id, uint32_t v) {
  if (const ConditionField* f = FindField(id)) WriteField(b, *f, v);
}

// Works in unsigned numbers and leaves the cutting to WriteField. A modifier with value 1 and sub
// 5 gives 21, the down bit and 5 turns; value -1 ends as the same 21 once cut to five bits.
// Condition 201 with value 1 gives 32 + 20 = 52, whatever sub is.
uint32_t Encode(const ConditionField& f, int32_t value, int32_t sub) {
  const auto v = static_cast<uint32_t>(value), s = static_cast<uint32_t>(sub);
  switch (f.encoding) {
    case Encoding::kFlag: return v & 1u;
    case Encoding::kModifier: return v * 16u + s;
    case Encoding::kAilment: return v * (32u + f.turns);
    case Encoding::kQuarter: return v * 4u + s;
    case Encoding::kThirtySecond: return v * 32u + s;
    case Encoding::kValue: return v;
    case Encoding::kSub: return s;
    case Encoding::kClearOnly: return 0;
  }
  return 0;
}

// The block of a unit as the countdown and the readers see it.
ConditionBlock* BlockOf(int32_t side, int32_t unit) {
  // The id is checked before it indexes PartyMember; a bad id or side ends in null, which callers
  // must test.
  if (side == kSideMember && IsMemberId(unit))
    return &PartyMember[static_cast<size_t>(unit)].conditions;
  if (side == kSideMonster) return MonsterConditionsOf(unit);
  return nullptr;
}

// The block that setting may change: a monster's is left alone during a battle on a field map
// and on the giant-monster floor.
ConditionBlock* WritableBlockOf(int32_t side, int32_t unit) {
  // Only setting and dispelling are held back here. Reading, ResetUnitConditions and the countdown
  // still reach a locked monster's block.
  if (side == kSideMonster && MonsterConditionsLocked()) return nullptr;
  return BlockOf(side, unit);
}

// These are the icons of paralysis, sleep and petrification, the same three conditions that make
// MemberAble answer 0.
bool StopsAnimation(int32_t icon) { return icon == 1 || icon == 2 || icon == 6; }

// The field slot of a member standing on the map, -1 otherwise.
int32_t FieldSlotOfMember(int32_t member) {
  if (!IsMemberId(member)) return -1;
  // Held as unsigned, so a slot of -1 would become 65535 and fail the same upper bound as any
  // other slot off the map.
  const uint16_t s = PartyMember[static_cast<size_t>(member)].field_slot;
  return s < FieldParty.size() ? static_cast<int32_t>(s) : -1;
}

// Puts icon sprite `icon_sprite` over unit sprite `unit_sprite` with icon animation `icon`.
void PlaceIcon(int32_t icon_sprite, int32_t unit_sprite, int32_t icon) {
  int32_t x = 0, y = 0;
  SPR_GetSpriteAnimePos(unit_sprite, &x, &y, nullptr);
  // A unit has a single icon sprite, so a new icon takes the place of the one before. The icon
  // number doubles as the animation number, which ShowConditionIcon relies on when it reads icons
  // back.
  SPR_SetSpriteAnime(icon_sprite, x, y, kIconSlot, icon);
  if (StopsAnimation(icon)) SPR_SetSpriteAnimeFlags(unit_sprite, kAnimeStopped);
}

bool HasAny(const ConditionBlock& b, std::initializer_list<int32_t> ids) {
  return std::any_of(ids.begin(), ids.end(), [&b](int32_t id) { return Read(b, id) != 0; });
}

// One turn of a modifier that counts its turns in the low four bits (down bit or not).
void CountLowFour(ConditionBlock& b, int32_t id) {
  uint32_t v = Read(b, id);
  // With no turns in the low bits the field is left as it is, even if the down bit is set.
  // Otherwise the down bit goes with the last turn: 18 counts 17, then 0.
  if ((v & 15u) == 0) return;
  --v;
  Write(b, id, (v & 15u) == 0 ? 0 : v);
}

// One turn of a member's modifier: a lowered one lasts one turn longer than a raised one.
void CountMemberModifier(ConditionBlock& b, int32_t id) {
  uint32_t v = Read(b, id);
  // Lowered, 18 counts 17, 16, 0 and lasts three ticks, because 16 still reads as lowered. Raised,
  // 2 counts 1, 0 and lasts two.
  if (v & 16u) {
    --v;
    Write(b, id, v == 15 ? 0 : v);
  } else if (v != 0) {
    Write(b, id, v == 1 ? 0 : v - 1);
  }
}

void CountDownToZero(ConditionBlock& b, int32_t id) {
  if (const uint32_t v = Read(b, id)) Write(b, id, v - 1);
}

void CountByte28(ConditionBlock& b) {
  if ((b.b28 & 15u) == 0) return;
  --b.b28;
  if (b.b28 == 14) b.b28 = 0;
}

// The turns sit in the low five bits under the on bit: sleep starts at 42, counts down to 33, and
// the tenth tick clears it instead of leaving 32, which would still read as asleep. Poison has no
// turns and is not counted here.
void CountAilments(int32_t side, int32_t unit, ConditionBlock& b) {
  for (int32_t icon = 1; icon <= 3; ++icon) {
    const int32_t id = kCondPoison + icon;
    uint32_t v = Read(b, id);
    if ((v & 31u) == 0) continue;
    --v;
    if ((v & 31u) == 0) {
      // Must come before the icon is hidden, since HideConditionIcon shows again each ailment that
      // still reads as set.
      Write(b, id, 0);
      HideConditionIcon(side, unit, icon);
    } else {
      Write(b, id, v);
    }
  }
}

// The turns are the low two bits, and two passes take up to two of them per tick: 7 becomes 5, and
// on the next tick the first pass reaches 4 and empties the field.
void CountReservation9(ConditionBlock& b) {
  for (int pass = 0; pass < 2; ++pass) {
    uint32_t v = Read(b, 9);
    if ((v & 3u) == 0) continue;
    --v;
    Write(b, 9, (v & 3u) == 0 ? 0 : v);
  }
}

// Field members with a used field-party entry and an existing record.
template <typename Visit>
void ForEachFieldMember(Visit visit) {
  for (const FieldPartyEntry& e : FieldParty) {
    if (!e.used) continue;
    const auto m = static_cast<int32_t>(e.member);
    if (ExistingMember(m)) visit(m, PartyMember[e.member]);
  }
}

}  // namespace

uint32_t ReadConditionField(const ConditionBlock& block, int32_t id) { return Read(block, id); }

// An unknown id, a unit without a block or a locked monster makes the call do nothing, with no
// sign to the caller.
void SetUnitCondition(int32_t side, int32_t unit, int32_t id, int32_t value, int32_t sub) {
  ConditionBlock* b = WritableBlockOf(side, unit);
  const ConditionField* f = FindField(id);
  if (!b || !f) return;
  switch (id) {
    // Value -1 replaces the whole byte with sub; any other value adds sub shifted left by it, so
    // value 2 with sub 1 adds bit 4. Returning here skips the common encoding, which would
    // overwrite the flags already held.
    case kCondStanceFlags: {
      const uint32_t flags =
          value == -1 ? static_cast<uint32_t>(sub)
                      : ReadField(*b, *f) | (static_cast<uint32_t>(sub) << (value & 31));
      WriteField(*b, *f, flags & 255u);
      return;
    }
    // Conditions 14 and 15 exclude each other: setting either one, even to 0, empties the other.
    case 14:
      Write(*b, 15, 0);
      break;
    case 15:
      Write(*b, 14, 0);
      break;
    case kCondPoison:
      // Switching poison on starts its step count afresh; renewing it does not.
      if ((value & 1) && !ReadField(*b, *f)) Write(*b, kCondPoisonSteps, 0);
      break;
    default:
      break;
  }
  // The bits go in before the icon calls below, so that hiding an ailment does not find it still
  // set and show it again.
  WriteField(*b, *f, Encode(*f, value, sub));

  // Icons 0-7 stand for conditions 200-207. Condition 208 has no icon and drives the member's
  // action instead.
  if (id >= kCondPoison && id < kCondPoison + kIconCount) {
    if (value != 0)
      ShowConditionIcon(side, unit, id - kCondPoison);
    else
      HideConditionIcon(side, unit, id - kCondPoison);
  } else if (id == kCondUnconscious && side == kSideMember) {
    // Clearing the condition makes the member idle whatever it was doing before.
    PartyMember[static_cast<size_t>(unit)].action = ReadField(*b, *f) ? kActionRemoved : kActionIdle;
  } else if (id == kCondCursedWeapon && ReadField(*b, *f)) {
    // Stores 47, the on bit and 15 turns, just as setting confusion with value 1 would.
    Write(*b, kCondConfusion, 32 + 15);
    ShowConditionIcon(side, unit, kCondConfusion - kCondPoison);
  }
}

// Returns the packed field, not a plain yes or no: a modifier raised for 3 turns reads 3, a
// lowered one 19. No field is wider than 8 bits, so the mask loses nothing. A unit without a block
// also reads 0.
int32_t GetUnitCondition(int32_t side, int32_t unit, int32_t id) {
  const ConditionBlock* b = BlockOf(side, unit);
  return b ? static_cast<int32_t>(Read(*b, id) & 255u) : 0;
}

// Ailments 200-208 and the cursed weapon flag are not in the list and survive, so no icon has to
// change.
void ClearUnitConditions(int32_t side, int32_t unit) {
  ConditionBlock* b = WritableBlockOf(side, unit);
  if (!b) return;
  for (int32_t id : kClearedByDispel) Write(*b, id, 0);
}

// Takes the block from BlockOf, so a locked monster can be reset too. The unit's icon sprite is
// freed here because the ailments behind it go with the words.
void ResetUnitConditions(int32_t side, int32_t unit) {
  ConditionBlock* b = BlockOf(side, unit);
  if (!b) return;
  b->w.fill(0);
  if (side == kSideMonster) {
    SPR_FreeSpriteAnime(kMonsterIconFirst + unit);
  } else if (const int32_t s = FieldSlotOfMember(unit); s >= 0) {
    SPR_FreeSpriteAnime(kMemberIconFirst + s);
  }
}

// Takes out just the bits in the mask: flags 13 with mask 4 leave 9.
void ClearStanceFlag(int32_t member, int32_t, int32_t mask) {
  ConditionBlock* b = BlockOf(kSideMember, member);
  if (!b) return;
  const uint32_t flags = Read(*b, kCondStanceFlags);
  const uint32_t m = static_cast<uint32_t>(mask) & 255u;
  if (flags & m) Write(*b, kCondStanceFlags, flags & (255u - m));
}

void ConditionTick() {
  ForEachFieldMember([](int32_t m, PartyMemberRecord& r) {
    ConditionBlock& b = r.conditions;
    for (int32_t id = kCondAttackMod; id <= 6; ++id) CountMemberModifier(b, id);
    CountReservation9(b);
    CountLowFour(b, 11);
    for (int32_t id = 13; id <= 15; ++id) CountDownToZero(b, id);
    CountByte28(b);
    CountLowFour(b, 50);
    CountLowFour(b, 51);
    CountAilments(kSideMember, m, b);
  });
  // These three are counted on member 0's record alone, once per tick, whether or not that member
  // is on the field.
  for (int32_t id = 30; id <= 32; ++id) CountLowFour(PartyMember[0].conditions, id);
  // Runs after the ailments are counted, so confusion is back at its full 15 turns each tick and
  // cannot run out while condition 9998 is set. It covers the whole roster, not just the field.
  for (const PartyRosterEntry& e : PartyRoster) {
    const auto m = static_cast<int32_t>(e.member);
    if (e.used && GetUnitCondition(kSideMember, m, kCondCursedWeapon))
      SetUnitCondition(kSideMember, m, kCondConfusion, 1, 0);
  }
  // The countdown runs while bit 16 is set: 18 goes to 17, 16, then 15, and that third tick loses
  // the bit and sets phase 33. The field rests at 15, so the phase is not set again on later
  // ticks.
  ForEachFieldMember([](int32_t, PartyMemberRecord& r) {
    uint32_t v = Read(r.conditions, kCondDeathCountdown);
    if (!(v & 16u)) return;
    --v;
    Write(r.conditions, kCondDeathCountdown, v);
    if (!(v & 16u)) SetDungeonPhase(33);
  });
  CheckPartyWiped();
  for (int32_t m = 0; m < MonsterUnitCount(); ++m) {
    if (!IsMonsterUnitActive(m)) continue;
    // An active monster must have a block, as the pointer is not tested. Monsters use CountLowFour
    // for modifiers, so a lowered one lasts no longer than a raised one, unlike a member's.
    ConditionBlock& b = *MonsterConditionsOf(m);
    for (int32_t id : {2, 3, 4, 5, 6, 11}) CountLowFour(b, id);
    for (int32_t id = 13; id <= 15; ++id) CountDownToZero(b, id);
    CountByte28(b);
    CountAilments(kSideMonster, m, b);
  }
}

// Goes through the whole roster, so poisoned members off the field are hurt too. Returns 1 when at
// least one member reached its damage step.
int32_t StepDamageTick() {
  int32_t hurt = 0;
  for (size_t k = 0; k < PartyRoster.size(); ++k) {
    const PartyRosterEntry& e = PartyRoster[k];
    const auto m = static_cast<int32_t>(e.member);
    if (!e.used || !GetUnitCondition(kSideMember, m, kCondPoison)) continue;
    ConditionBlock& b = PartyMember[e.member].conditions;
    // Steps 1 to 4 are only stored; the fifth sets the count back to 0 and costs 1 point.
    const uint32_t steps = Read(b, kCondPoisonSteps) + 1;
    if (steps < 5) {
      Write(b, kCondPoisonSteps, steps);
      continue;
    }
    Write(b, kCondPoisonSteps, 0);
    // Must be read before the damage call, which may change the action. When that call returns 0,
    // the action it left stands.
    const int16_t action = PartyMember[e.member].action;
    // The hurt pose is not shown for poison: a member still standing keeps what it was doing.
    if (DamageRosterMember(static_cast<int32_t>(k), 1) != 0) PartyMember[e.member].action = action;
    hurt = 1;
  }
  return hurt;
}

void ShowConditionIcon(int32_t side, int32_t unit, int32_t icon) {
  if (icon < 0 || icon >= kIconCount) return;
  if (side == kSideMonster) {
    if (IsMonsterUnitActive(unit))
      PlaceIcon(kMonsterIconFirst + unit, kMonsterSpriteFirst + unit, icon);
    return;
  }
  if (side != kSideMember) return;
  int32_t s = FieldSlotOfMember(unit);
  if (s < 0) return;
  if (StopsAnimation(icon)) {
    // Moving the member back rebuilds the field's icons; the others' icons are noted first and
    // put back over their members at their new slots.
    struct Noted {
      int32_t member;
      int32_t icon;
    };
    // Indexed by the old field slot, so it must be at least as long as FieldParty. The unit's own
    // slot is left out because its icon is about to be replaced.
    std::array<std::optional<Noted>, 3> noted{};
    for (size_t k = 0; k < FieldParty.size(); ++k) {
      const FieldPartyEntry& e = FieldParty[k];
      if (!e.used || static_cast<int32_t>(k) == s) continue;
      noted[k] = Noted{static_cast<int32_t>(e.member),
                       SPR_GetSpriteAnimeNo(kMemberIconFirst + static_cast<int32_t>(k), nullptr)};
    }
    MoveMemberBack(s);
    for (const auto& n : noted) {
      if (!n || n->icon < 0) continue;
      // Looked up by member id, since the move may have given the others new slots.
      const int32_t slot = FieldSlotOfMember(n->member);
      if (slot >= 0) PlaceIcon(kMemberIconFirst + slot, slot, n->icon);
    }
    // The unit's own slot has probably changed as well, and the old number would put the icon over
    // someone else.
    s = FieldSlotOfMember(unit);
    if (s < 0) return;
  }
  PlaceIcon(kMemberIconFirst + s, s, icon);
}

// Does not clear the ailment itself, so callers empty its field first. For a monster the nested
// SetUnitCondition gets ids 0-7, which are outside the icon range and so cannot lead back here.
void HideConditionIcon(int32_t side, int32_t unit, int32_t icon) {
  int32_t icon_sprite = 0, unit_sprite = 0;
  if (side == kSideMonster) {
    if (!IsMonsterUnitActive(unit)) return;
    // A monster's ailment ending also clears its condition of the icon's number (its flag or
    // modifier 0-7), as the game has always done.
    SetUnitCondition(side, unit, icon, 0, 0);
    icon_sprite = kMonsterIconFirst + unit;
    unit_sprite = kMonsterSpriteFirst + unit;
  } else {
    const int32_t s = FieldSlotOfMember(unit);
    if (side != kSideMember || s < 0) return;
    icon_sprite = kMemberIconFirst + s;
    unit_sprite = s;
  }
  SPR_FreeSpriteAnime(icon_sprite);
  // Set looping before the loop below, which stops the body again if a remaining ailment calls for
  // it.
  SPR_SetSpriteAnimeFlags(unit_sprite, kAnimeEndLoop);
  // Every remaining ailment is shown in turn, so the highest number keeps the icon: with poison
  // and silence left, silence is seen.
  for (int32_t k = 0; k < kIconCount; ++k)
    if (GetUnitCondition(side, unit, kCondPoison + k)) ShowConditionIcon(side, unit, k);
}

// Frees the icons of all field slots first, so a slot that has become empty keeps none. It uses
// PlaceIcon directly because ShowConditionIcon may move members between slots. The lowest-numbered
// ailment gets the icon.
void DrawConditionIcons() {
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    SPR_FreeSpriteAnime(kMemberIconFirst + s);
    SPR_SetSpriteAnimeFlags(s, kAnimeEndLoop);
  }
  for (const PartyRosterEntry& e : PartyRoster) {
    if (!e.used || e.field_slot < 0 || e.field_slot > 2) continue;
    const auto m = static_cast<int32_t>(e.member);
    for (int32_t k = 0; k < kIconCount; ++k) {
      if (!GetUnitCondition(kSideMember, m, kCondPoison + k)) continue;
      PlaceIcon(kMemberIconFirst + e.field_slot, e.field_slot, k);
      break;
    }
  }
}

// A member who has fallen (down, still fading from the field) cannot act either: the command
// passes over it, as over a sleeping one, instead of waking it at 0 HP.
int32_t MemberAble(int32_t member) {
  // A null record answers 0. The action test relies on the order of the codes: kActionDown and
  // those above it count as unable.
  const PartyMemberRecord* r = ExistingMember(member);
  return r && r->action < kActionDown &&
                 !HasAny(r->conditions, {kCondParalysis, kCondSleep, kCondPetrified})
             ? 1
             : 0;
}

int32_t AnyFieldMemberAble() {
  for (const FieldPartyEntry& e : FieldParty) {
    if (!e.used) continue;
    const ConditionBlock* b = BlockOf(kSideMember, static_cast<int32_t>(e.member));
    // An entry whose member id is out of range counts as able, and leaving here keeps it from
    // indexing PartyMember below.
    if (!b) return 1;
    if (PartyMember[e.member].action < kActionDown &&
        !HasAny(*b, {kCondParalysis, kCondSleep, kCondPetrified}))
      return 1;
  }
  return 0;
}

int32_t ResetPartyCommand() {
  // Read before the reset to phase 12, so that the caller gets the phase that was running.
  const int32_t previous = GetDungeonPhase();
  ResetCommandWithPhase(12);
  SetPressedDirection(0);
  SetCommandFlagB(0);
  SetRunFlag(0);
  return previous;
}

int32_t EndPartyCommand() {
  if (GetSelectedFieldSlot() < 0) SetSelectedFieldSlot(0);
  const int32_t selected = GetSelectedFieldSlot();
  const FieldPartyEntry& leader = FieldParty[0];
  if (selected < static_cast<int32_t>(FieldParty.size())) {
    const FieldPartyEntry& chosen = FieldParty[static_cast<size_t>(selected)];
    if (leader.used && chosen.used && IsMemberId(static_cast<int32_t>(leader.member)) &&
        IsMemberId(static_cast<int32_t>(chosen.member))) {
      const PartyMemberRecord& a = PartyMember[leader.member];
      const PartyMemberRecord& b = PartyMember[chosen.member];
      // The offset is 16 for each map step, leader minus chosen: a leader at x 10 and a chosen
      // member at x 12 give -32.
      if (a.x != b.x || a.y != b.y) RequestMapScroll(16 * (a.x - b.x), 16 * (a.y - b.y));
    }
    // Starts at the selected slot, so members in earlier slots keep these two stances. Other
    // stance bits stay for everyone.
    for (int32_t s = selected; s < static_cast<int32_t>(FieldParty.size()); ++s) {
      const FieldPartyEntry& e = FieldParty[static_cast<size_t>(s)];
      if (!e.used) continue;
      ClearStanceFlag(static_cast<int32_t>(e.member), 7, kStanceIronWall);
      ClearStanceFlag(static_cast<int32_t>(e.member), 8, kStanceLastStand);
    }
  }
  return ResetPartyCommand();
}

// The lowest cell matches the value a finished countdown rests at: 15 gives cell 0, 18 gives cell
// 3, and 0 to 14 give -1.
int32_t CountdownIconCell(int32_t value) { return value >= 15 ? value - 15 : -1; }
