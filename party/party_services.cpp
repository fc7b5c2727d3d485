#include "party/party_services.h"

#include "engine/input.h"
#include "party/party_member.h"
#include "platform/clock.h"
#include "shell/random.h"
#include "shell/settings.h"

std::array<PartyRosterEntry, 8> PartyRoster{};
std::array<FieldPartyEntry, 3> FieldParty{};

namespace {
int32_t g_money = 0;
int32_t g_dungeon_test_mode = 0;
std::array<int32_t, 8> g_member_level{};
}  // namespace

void InitPartyData() {
  PartyRoster.fill(PartyRosterEntry{0, 0, -1});
  FieldParty.fill(FieldPartyEntry{0, 0, 0});
  ClearPartyMembers();
}
void InitItems() { g_money = 0; }
void InitMonsters() { GameSrand(platform::NowMs()); }
void FreeDungeonModeImages() {}
void UnloadPartySprites() {}
void FreeMonsters() {}
void RefreshFieldParty() {}
void EnterDungeonMode() {}
void LoadBattleResources() {}
void DungeonModeFrame() {}
void SetDungeonTestMode(int32_t flag) { g_dungeon_test_mode = flag; }
int32_t GetDungeonTestMode() { return g_dungeon_test_mode; }

void GetPadButtons(PadState* out, PadState pad) {
  if (!out) return;
  *out = pad;
  if (KeyMode != 1) return;
  auto& b = out->button;  // b[0] is button 1
  const auto& p = pad.button;
  switch (GameSettings.PadConfig) {
    case 1:
      b[0] = p[2];
      b[2] = p[0];
      b[3] = p[5];
      b[5] = p[3];
      break;
    case 2:
      b[2] = p[5];
      b[3] = p[2];
      b[5] = p[3];
      break;
    default:
      break;
  }
}

int32_t GetMoney() { return g_money; }

int32_t SetMoney(int32_t amount) {
  if (amount < 1 || amount > kMoneyMax) return 0;
  g_money = amount;
  return 1;
}

int32_t AddMoney(int32_t amount, int32_t keep_on_failure) {
  int64_t sum = static_cast<int64_t>(g_money) + amount;
  if (sum <= kMoneyMax) {
    g_money = static_cast<int32_t>(sum);
    return 1;
  }
  if (keep_on_failure == 0) g_money = kMoneyMax;
  return 0;
}

int32_t SubtractMoney(int32_t amount, int32_t keep_on_failure) {
  int64_t rest = static_cast<int64_t>(g_money) - amount;
  if (rest >= 0) {
    g_money = static_cast<int32_t>(rest);
    return 1;
  }
  if (keep_on_failure == 0) g_money = 0;
  return 0;
}

int32_t GainClassExp(int32_t) { return 0; }
int32_t ShareExpAll(int32_t) { return 0; }

void AddPartyMember(int32_t member, int32_t level) {
  if (member < 0 || member > 7) return;
  for (size_t r = 0; r < PartyRoster.size(); ++r) {
    if (PartyRoster[r].used) continue;
    PartyRoster[r] = PartyRosterEntry{1, static_cast<uint32_t>(member), -1};
    if (level != -1) g_member_level[static_cast<size_t>(member)] = level;
    return;
  }
}

int32_t JoinFieldParty(int32_t roster_slot) {
  if (roster_slot < 0 || roster_slot > 7) return -1;
  PartyRosterEntry& entry = PartyRoster[static_cast<size_t>(roster_slot)];
  if (!entry.used) return -1;
  for (size_t s = 0; s < FieldParty.size(); ++s) {
    if (FieldParty[s].used) continue;
    FieldParty[s] = FieldPartyEntry{1, entry.member, static_cast<uint32_t>(roster_slot)};
    entry.field_slot = static_cast<int32_t>(s);
    return static_cast<int32_t>(s);
  }
  return -1;
}

int32_t FindRosterSlotOfMember(int32_t member) {
  for (int32_t r = 7; r >= 0; --r) {
    const PartyRosterEntry& entry = PartyRoster[static_cast<size_t>(r)];
    if (entry.used && entry.member == static_cast<uint32_t>(member)) return r;
  }
  return -1;
}

int32_t GetMemberLevel(int32_t member) {
  return member >= 0 && member < 8 ? g_member_level[static_cast<size_t>(member)] : 0;
}

const char* GetCharacterName(int32_t) { return ""; }

namespace {
std::array<uint8_t, 64> g_monster_shadow{};
}  // namespace

void SetMonsterShadow(int32_t slot, int32_t shown) {
  if (slot >= 0 && slot < static_cast<int32_t>(g_monster_shadow.size()))
    g_monster_shadow[slot] = shown ? 1 : 0;
}
int32_t GetMonsterShadow(int32_t slot) {
  if (slot < 0 || slot >= static_cast<int32_t>(g_monster_shadow.size())) return 0;
  return g_monster_shadow[slot];
}

namespace {
std::array<uint8_t, 8> g_member_shadow{};
}  // namespace

void ReloadFieldPartySprites() {}
void SetMemberShadow(int32_t roster_slot, int32_t shown) {
  if (roster_slot >= 0 && roster_slot < static_cast<int32_t>(g_member_shadow.size()))
    g_member_shadow[roster_slot] = shown ? 1 : 0;
}
int32_t GetMemberShadow(int32_t roster_slot) {
  if (roster_slot < 0 || roster_slot >= static_cast<int32_t>(g_member_shadow.size())) return 0;
  return g_member_shadow[roster_slot];
}
