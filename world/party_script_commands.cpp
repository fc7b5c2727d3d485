/*
 * Acts on the party for a script: a stat change, healing, joining and leaving, money and items.
 * Healing and membership changes make the party visible while they work, then restore the earlier
 * setting. A departure ends in a heal of the whole party, so it runs through the healing path too.
 * Signed amounts are split here: a loss goes to a separate subtracting operation as a positive
 * number, except for a member off the map.
 */
#include "world/party_script_commands.h"

#include <algorithm>
#include <limits>

#include "core/debug_messages.h"
#include "party/gold.h"
#include "party/growth.h"
#include "party/items.h"
#include "party/life_bar_link.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "world/unit_registry.h"

namespace {

// -v without overflow for the most negative value.
int32_t Negated(int32_t v) {
  // The largest int32_t is one short of that value's magnitude, so -2147483648 gives 2147483647,
  // while -5 gives 5.
  return v == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -v;
}

bool IsCharacter(int32_t member) { return member >= 0 && member < 8; }

void ReportNoSuchMember(int32_t member) { DebugPrint("そんな奴ぁ、いねぇ[%d]", member); }

}  // namespace

void AddCharacterStat(int32_t member, int32_t value) {
  if (!IsCharacter(member)) {
    ReportNoSuchMember(member);
    return;
  }
  uint8_t& spirit = PartyMember[static_cast<size_t>(member)].stats.spirit;
  // The unsigned sum lets a negative value lower the stat, and only the low byte is kept: 10 with
  // -3 gives 7, 250 with 10 gives 4.
  spirit = static_cast<uint8_t>(spirit + static_cast<uint32_t>(value));
}

static void ClearConditions(int32_t member, int32_t first, int32_t last) {
  // Counts down and includes both ends, so first must be the higher id; 206 and 200 clear seven
  // conditions.
  for (int32_t id = first; id >= last; --id) SetUnitCondition(kSideMember, member, id, 0, 0);
}

static void CureCharacter(int32_t member, int32_t cure) {
  PartyMemberRecord& record = PartyMember[static_cast<size_t>(member)];
  if (cure == 3) SetUnitCondition(kSideMember, member, kCondPossessed, 0, 0);
  if (cure == 1 || cure == 3) {
    // Only a downed member is set to 1 HP; without this test a cure would cut a standing member's
    // HP. It has to come before ChangeHpOrMp, which passes over anyone still down.
    if (record.action >= kActionDown) {
      SetUnitCondition(kSideMember, member, kCondUnconscious, 0, 0);
      record.stats.hp = 1;
    }
  }
  if (cure >= 1 && cure <= 3) ClearConditions(member, 206, 200);
}

static void ChangeHpOrMp(int32_t member, int32_t amount, bool mp) {
  const int32_t roster = FindRosterSlotOfMember(member);
  // Members outside the roster get no HP or MP change, though CureCharacter has already treated
  // them.
  if (roster < 0) return;
  if (PartyMember[static_cast<size_t>(member)].action >= kActionDown) return;
  const int32_t field_slot = PartyRoster[static_cast<size_t>(roster)].field_slot;
  // Only a loss by a member on the map takes the field operations, which get a positive amount.
  // With -30, field slot 2 calls DamageFieldMember(2, 30), while field slot -1 calls
  // RecoverMemberHP with -30.
  if (field_slot < 0 || amount >= 0) {
    if (mp)
      RecoverMemberMP(member, amount);
    else
      RecoverMemberHP(member, amount);
  } else if (mp) {
    UseFieldMemberMP(field_slot, Negated(amount));
  } else {
    DamageFieldMember(field_slot, Negated(amount));
  }
}

void HealCharacter(int32_t member, int32_t hp, int32_t mp, int32_t cure) {
  int32_t first = member, last = member;
  if (member == 255) {
    first = 0;
    last = 7;
  } else if (!IsCharacter(member)) {
    ReportNoSuchMember(member);
    return;
  }
  // The recovery operations pass over a record that is not shown.
  const int32_t was_visible = GetPartyVisible();
  SetPartyVisible(1);
  for (int32_t m = first; m <= last; ++m) {
    CureCharacter(m, cure);
    ChangeHpOrMp(m, hp, false);
    // The down test is made again here, so a member whose HP loss has just brought them down keeps
    // their MP.
    ChangeHpOrMp(m, mp, true);
  }
  SetPartyVisible(was_visible);
}

static void JoinMember(int32_t member, int32_t level) {
  // Joining a second time changes nothing, not even the level.
  if (FindRosterSlotOfMember(member) >= 0) return;
  if (!IsCharacter(member)) {
    ReportNoSuchMember(member);
    return;
  }
  if (level == 255) {
    // A stored level of 0 means there is no record to keep, so the member starts at level 1;
    // otherwise -1 is passed in place of a level.
    AddPartyMember(member, PartyMember[static_cast<size_t>(member)].stats.level != 0 ? -1 : 1);
  } else if (level == 254) {
    int32_t sum = 0, count = 0;
    for (const PartyRosterEntry& e : PartyRoster) {
      if (!e.used || e.member > 7) continue;
      sum += PartyMember[e.member].stats.level;
      ++count;
    }
    // The division drops the fraction: levels 10, 11 and 13 give 34 / 3 = 11. With nobody counted
    // no one joins, which also avoids dividing by zero.
    if (count > 0) AddPartyMember(member, sum / count);
  } else {
    AddPartyMember(member, level);
  }
}

static void LeaveMember(int32_t member) {
  const int32_t roster = FindRosterSlotOfMember(member);
  if (roster < 0) {
    LifeBarDraw();
    return;
  }
  // Clears the whole range of party units, not just the one leaving; the field party is set up
  // again below.
  for (int32_t unit = kFirstPartyUnit; unit < kUnitCount; ++unit) UnregisterUnit(unit);
  RemoveFromRoster(roster);
  const bool any_on_map = std::any_of(FieldParty.begin(), FieldParty.end(),
                                      [](const FieldPartyEntry& f) { return f.used != 0; });
  // If the one who left was the last on the map, the first used roster slot takes the field, so
  // that a remaining party still has somebody there.
  if (!any_on_map) {
    for (int32_t r = 0; r < 8; ++r) {
      if (!PartyRoster[static_cast<size_t>(r)].used) continue;
      JoinFieldParty(r);
      break;
    }
  }
  ReloadFieldPartySprites();
  ResetPartyFieldUnits();
  SetPartyVisible(1);
  LifeBarDraw();
  HealCharacter(255, 999, 999, 3);
  LifeBarDraw();
}

void SetPartyMember(int32_t member, int32_t level, int32_t join) {
  const int32_t was_visible = GetPartyVisible();
  SetPartyVisible(1);
  if (join != 0)
    JoinMember(member, level);
  else
    LeaveMember(member);
  SetPartyVisible(was_visible);
}

// ---- Money and items -------------------------------------------------------------------------

void SetMoneyCmd(int32_t amount) {
  SetMoney(amount);
}

void AddMoneyCmd(int32_t amount) {
  if (amount >= 0)
    AddMoney(amount, 0);
  else
    SubtractMoney(Negated(amount), 0);
}

int32_t GetMoneyCmd() { return GetMoney(); }

void AddItemCmd(int32_t item, int32_t count) {
  // A count of 0 goes to the removal with 0.
  if (count >= 1)
    AddItemToBag(0, item, count, 0);
  else
    RemoveItemFromBag(0, item, Negated(count), 0);
}

int32_t CountItemAllCmd(int32_t item) {
  // Worn pieces count too: 2 in the bag and 1 equipped give 3.
  return CountItemInBag(0, item) + CountItemEquipped(item);
}
