#include "party/party_services.h"

#include <cstring>
#include <map>

#include "engine/input.h"
#include "engine/sprite_tables.h"
#include "world/map_composer.h"
#include "platform/clock.h"
#include "shell/random.h"
#include "shell/settings.h"

std::array<PartyRosterEntry, 8> PartyRoster{};
std::array<FieldPartyEntry, 3> FieldParty{};

namespace {
int32_t g_money = 0;
// Counts per item id of the party bag until the bag of slots is built.
std::map<int32_t, int32_t> g_bag_counts;
int32_t g_dungeon_test_mode = 0;
std::array<int32_t, 8> g_member_level{};
}  // namespace

void InitPartyData() {
  PartyRoster.fill(PartyRosterEntry{0, 0, -1});
  FieldParty.fill(FieldPartyEntry{0, 0, 0});
}
void InitItems() {
  g_money = 0;
  g_bag_counts.clear();
}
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

void GetItemData(int32_t item, uint8_t* buffer) {
  if (!buffer) return;
  std::memset(buffer, 0, kItemDataBytes);
  const int32_t none = -1;
  if (item < 1) std::memcpy(buffer + 28, &none, sizeof none);
}

int32_t CountItemInBag(int32_t bag, int32_t item) {
  if (bag != 0) return 0;
  auto it = g_bag_counts.find(item);
  return it == g_bag_counts.end() ? 0 : it->second;
}

int32_t AddItemToBag(int32_t bag, int32_t item, int32_t count, int32_t all_or_none) {
  if (bag != 0 || count < 1) return 0;
  int32_t& held = g_bag_counts[item];
  if (held + static_cast<int64_t>(count) > 99) {
    if (all_or_none) return 3;
    held = 99;
    return 2;
  }
  held += count;
  return 1;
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

// ---- dungeon floor companions of the map engine: the least until dungeon mode is built ----
std::array<TreasureChestRecord, 32> TreasureChest{};
std::array<FloorSwitchRecord, 16> FloorSwitch{};
SwitchEffectNumbersRecord SwitchEffectNumbers;

namespace {
int32_t g_field_battle = 0;
}  // namespace

void AddMemberOverlays(uint32_t*) {}
void AddMonsterOverlays(uint32_t*) {}
void DrawAutomap(platform::Surface*) {}
void DrawFloorCaption(platform::Surface*) {}
void DrawBattleNumber(platform::Surface*, int32_t, int32_t, int32_t, uint32_t) {}
void ClearChests() {
  for (size_t n = 0; n < TreasureChest.size(); ++n) {
    if (TreasureChest[n].state) SPR_FreeSpriteAnime(kChestInstanceFirst + static_cast<int32_t>(n));
    TreasureChest[n] = TreasureChestRecord{};
  }
}
void InitFloorSwitches() { FreeFloorSwitches(); }
void FreeFloorSwitches() {
  for (size_t n = 0; n < FloorSwitch.size(); ++n) {
    if (FloorSwitch[n].state) SPR_FreeSpriteAnime(kSwitchInstanceFirst + static_cast<int32_t>(n));
    FloorSwitch[n] = FloorSwitchRecord{};
  }
}
void ResetAutomap() {}
void FreeAutomap() {}
void StepFollowers() {}
void SetDungeonTint(uint8_t r, uint8_t g, uint8_t b) {
  SetMapTintRaw(r, g, b);
  SPR_SetBright2(r, g, b);
}
int32_t IsFieldBattle() { return g_field_battle; }
void SetFieldBattle(int32_t flag) { g_field_battle = flag; }
