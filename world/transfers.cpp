#include "world/transfers.h"

#include "core/debug_messages.h"
#include "menus/life_bar.h"
#include "world/map_view.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/settings.h"
#include "engine/input.h"
#include "engine/pad_tests.h"
#include "engine/sound_front.h"
#include "facilities/shop_draw.h"
#include "menus/life_bar.h"
#include "party/conditions.h"
#include "party/gold.h"
#include "party/growth.h"
#include "party/items.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "world/event_host.h"
#include "world/event_operations.h"
#include "world/npc_animation.h"
#include "world/world_services.h"

TransferRequestRecord TransferRequest;
uint32_t TransferPending = 0;

namespace {

// Set from the first AskYesNo call until the box reports open.
bool g_yes_no_opening = false;

// -v without overflow for the most negative value.
int32_t Negated(int32_t v) {
  return v == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -v;
}

bool IsCharacter(int32_t member) { return member >= 0 && member < 8; }

void ReportNoSuchMember(int32_t member) { DebugPrint("そんな奴ぁ、いねぇ[%d]", member); }

#define RECORD(...) RecordEventCall(__func__, {__VA_ARGS__})
#define RECORD_TEXT(text, ...) RecordEventCall(__func__, {__VA_ARGS__}, text)

}  // namespace

void ResetTransfers() {
  TransferRequest = TransferRequestRecord{};
  TransferPending = 0;
  g_yes_no_opening = false;
}

// ---- Transfer requests -----------------------------------------------------------------------

void SetTransfer(int32_t kind, int32_t map, int32_t param1, int32_t x, int32_t y,
                 int32_t direction) {
  TransferRequest.origin_kind = 0;
  TransferRequest.origin_map = 0;
  TransferRequest.origin_param = 0;
  TransferRequest.kind = kind;
  TransferRequest.map = map;
  TransferRequest.param1 = param1;
  TransferRequest.x = x;
  TransferRequest.y = y;
  TransferRequest.direction = direction;
}

static void SetOrigin(int32_t kind, int32_t map, int32_t param) {
  TransferRequest.origin_kind = kind;
  TransferRequest.origin_map = map;
  TransferRequest.origin_param = param;
}

void SetTransferToMap(int32_t origin_kind, int32_t origin_map, int32_t origin_param, int32_t map,
                      int32_t x, int32_t y, int32_t direction) {
  SetOrigin(origin_kind, origin_map, origin_param);
  TransferRequest.kind = kTransferFieldMap;
  TransferRequest.map = map;
  TransferRequest.x = x;
  TransferRequest.y = y;
  TransferRequest.direction = direction;
}

void SetTransferToWorldMap(int32_t origin_kind, int32_t origin_map, int32_t origin_param,
                           int32_t location) {
  SetOrigin(origin_kind, origin_map, origin_param);
  TransferRequest.kind = kTransferWorldMap;
  TransferRequest.map = location;
  SetWorldMapNode(location);
}

void SetTransferToDungeon(int32_t origin_kind, int32_t origin_map, int32_t origin_param,
                          int32_t dungeon, int32_t param1, int32_t param2) {
  SetOrigin(origin_kind, origin_map, origin_param);
  TransferRequest.kind = kTransferDungeon;
  TransferRequest.map = dungeon;
  TransferRequest.param1 = param1;
  TransferRequest.param2 = param2;
}

void TransferToMoveScreen(int32_t location) {
  RECORD(location);
  TransferPending = 1;
  SetTransferToWorldMap(1, CurrentMapNo, 0, location);
}

void TransferToDungeon(int32_t dungeon, int32_t parameter1, int32_t parameter2) {
  RECORD(dungeon, parameter1, parameter2);
  TransferPending = 1;
  SetPartyVisible(1);
  SetLifeBarVisible(0);
  SetTransferToDungeon(1, CurrentMapNo, 0, dungeon, parameter1, parameter2);
}

void GoToEnding(int32_t flag) {
  RECORD(flag);
  StopAllEvents();
  ClearCameraMove();
  WriteRegistryDword("EndingFlag", 1);
  TransferPending = 1;
  SetPartyVisible(0);
  SetLifeBarVisibleCmd(0);
  SetTransfer(kTransferEnding, 0, 0, 0, 0, 0);
}

// ---- Sound -----------------------------------------------------------------------------------

void PlayBgmCmd(int32_t number, int32_t loop) {
  RECORD(number, loop);
  // Mode 1: remembered as the field's music.
  PlayBgm(static_cast<uint32_t>(number), static_cast<uint32_t>(loop), 240, 1);
}

void StopBgmCmd() {
  RECORD();
  StopBgm();
}

void FadeBgmCmd(int32_t volume, int32_t frames) {
  RECORD(volume, frames);
  FadeBgm(static_cast<uint16_t>(volume), static_cast<uint16_t>(frames));
}

int32_t GetBgmFadeFramesCmd() { return GetBgmFadeFrames(); }

int32_t PlayVoiceCmd(const char* name) {
  RECORD_TEXT(name);
  // The player holding cancel skips the voice.
  if (PadLevel.button[1] || MouseState.right.held) return 0;
  if (!IsMessageWindowOpen()) return 1;
  char file[300];
  std::snprintf(file, sizeof file, "vo%s", name ? name : "");
  PlayVoiceFile(0, "cv", file);
  return 0;
}

void ReleaseSoundChannel0Cmd() {
  RECORD();
  ReleaseSoundChannel(0);
}

int32_t PlaySoundOnChannelCmd(int32_t channel, const char* name, int32_t loop) {
  RECORD_TEXT(name, channel, loop);
  return PlaySoundOnChannel(channel, name, static_cast<uint32_t>(loop));
}

void ReleaseSoundChannelCmd(int32_t channel) {
  RECORD(channel);
  ReleaseSoundChannel(channel);
}

void ReleaseAllSoundChannels() {
  RECORD();
  for (int32_t channel = 0; channel < kSoundChannelCount; ++channel) ReleaseSoundChannel(channel);
}

void FadeSoundChannelCmd(int32_t channel, int32_t volume, int32_t frames) {
  frames = std::min(frames, 255);
  RECORD(channel, volume, frames);
  FadeSoundChannel(channel, static_cast<uint16_t>(volume), static_cast<uint16_t>(frames));
}

int32_t GetSoundFadeFramesCmd(int32_t channel) { return GetSoundFadeFrames(channel); }

void StepVolumeFadesCmd() { StepVolumeFades(); }

// ---- Screen ----------------------------------------------------------------------------------

void SetLifeBarVisibleCmd(int32_t flag) {
  RECORD(flag);
  SetLifeBarVisible(flag);
}

void SetFieldEffect(int32_t n) {
  RECORD(n);
  switch (n) {
    case 0:
      StopWeather();
      break;
    case 1:
      StartWeather(2);
      break;
    case 2:
      StartWeather(1);
      break;
    case 3:
      StartWeather(3);
      break;
    default:
      break;
  }
}

int32_t AskYesNo(int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height, int32_t style,
                 const char* text) {
  RECORD_TEXT(text, kind, x, y, width, height, style);
  if (!g_yes_no_opening) {
    OpenPopupBox(kind, x, y, width, height, 320, 264, style, text);
    g_yes_no_opening = true;
  }
  if (!IsPopupBoxOpen()) return 0;
  g_yes_no_opening = false;
  return 1;
}

void CloseYesNo() {
  RECORD();
  HidePopupBox();
}

// ---- Party -----------------------------------------------------------------------------------

void AddCharacterStat(int32_t member, int32_t value) {
  RECORD(member, value);
  if (!IsCharacter(member)) {
    ReportNoSuchMember(member);
    return;
  }
  uint8_t& spirit = PartyMember[static_cast<size_t>(member)].stats.spirit;
  spirit = static_cast<uint8_t>(spirit + static_cast<uint32_t>(value));
}

static void ClearConditions(int32_t member, int32_t first, int32_t last) {
  for (int32_t id = first; id >= last; --id) SetUnitCondition(0, member, id, 0, 0);
}

static void CureCharacter(int32_t member, int32_t cure) {
  PartyMemberRecord& record = PartyMember[static_cast<size_t>(member)];
  if (cure == 3) SetUnitCondition(0, member, 207, 0, 0);
  if (cure == 1 || cure == 3) {
    if (record.action >= kActionDown) {
      SetUnitCondition(0, member, 208, 0, 0);
      record.stats.hp = 1;
    }
  }
  if (cure >= 1 && cure <= 3) ClearConditions(member, 206, 200);
}

static void ChangeHpOrMp(int32_t member, int32_t amount, bool mp) {
  const int32_t roster = FindRosterSlotOfMember(member);
  if (roster < 0) return;
  if (PartyMember[static_cast<size_t>(member)].action >= kActionDown) return;
  const int32_t field_slot = PartyRoster[static_cast<size_t>(roster)].field_slot;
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
  RECORD(member, hp, mp, cure);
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
    ChangeHpOrMp(m, mp, true);
  }
  SetPartyVisible(was_visible);
}

static void JoinMember(int32_t member, int32_t level) {
  if (FindRosterSlotOfMember(member) >= 0) return;
  if (!IsCharacter(member)) {
    ReportNoSuchMember(member);
    return;
  }
  if (level == 255) {
    AddPartyMember(member, PartyMember[static_cast<size_t>(member)].stats.level != 0 ? -1 : 1);
  } else if (level == 254) {
    int32_t sum = 0, count = 0;
    for (const PartyRosterEntry& e : PartyRoster) {
      if (!e.used || e.member > 7) continue;
      sum += PartyMember[e.member].stats.level;
      ++count;
    }
    if (count > 0) AddPartyMember(member, sum / count);
  } else {
    AddPartyMember(member, level);
  }
}

static void LeaveMember(int32_t member) {
  const int32_t roster = FindRosterSlotOfMember(member);
  if (roster < 0) {
    DrawLifeBar();
    return;
  }
  for (int32_t unit = kFirstPartyUnit; unit < kUnitCount; ++unit) UnregisterUnit(unit);
  RemoveFromRoster(roster);
  const bool any_on_map = std::any_of(FieldParty.begin(), FieldParty.end(),
                                      [](const FieldPartyEntry& f) { return f.used != 0; });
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
  DrawLifeBar();
  HealCharacter(255, 999, 999, 3);
  DrawLifeBar();
}

void SetPartyMember(int32_t member, int32_t level, int32_t join) {
  RECORD(member, level, join);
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
  RECORD(amount);
  SetMoney(amount);
}

void AddMoneyCmd(int32_t amount) {
  RECORD(amount);
  if (amount >= 0)
    AddMoney(amount, 0);
  else
    SubtractMoney(Negated(amount), 0);
}

int32_t GetMoneyCmd() { return GetMoney(); }

void AddItemCmd(int32_t item, int32_t count) {
  RECORD(item, count);
  if (count >= 1)
    AddItemToBag(0, item, count, 0);
  else
    RemoveItemFromBag(0, item, Negated(count), 0);
}

int32_t CountItemAllCmd(int32_t item) {
  RECORD(item);
  return CountItemInBag(0, item) + CountItemEquipped(item);
}
