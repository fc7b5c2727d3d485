/*
 * Keeps the fight's monster units: it fills free slots of MonsterUnit, gives each one a sprite
 * body, and later hurts, fells, heals and removes it. Registration runs from a free-slot search
 * through StartUnit and the level stats to MakeBody, which needs the fields set before it.
 * MonsterLiveCount rises on registration and drops when a unit falls, not when it is removed.
 * Positions count in cells of 16 pixels, and a block is 4 by 4 cells. UpdateMonsters turns unit
 * state into sprite positions and animations, and moves the orbiting parts, which follow their
 * owner.
 */
#include "monsters/monster_placement.h"

#include <algorithm>

#include "core/debug_messages.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/floor_builder.h"
#include "engine/digits.h"
#include "engine/sprite_tables.h"
#include "monsters/monster_ai.h"
#include "party/monster_link.h"
#include "party/party_sprites.h"
#include "party/roster.h"
#include "world/map_view.h"

std::array<MonsterPartRecord, kMonsterPartCount> MonsterPart{};
int32_t MonsterPartBudget = kMonsterPartCount;
// Slots 0 and 3 make two parts for a multi-part body (3 - 1). The other slots make one, because
// PartsOfSlot never goes below 1.
const std::array<int32_t, 5> MonsterPartsPerSlot = {3, 1, 1, 3, 1};

namespace {

constexpr uint8_t kBodyPriority = 125;
constexpr int32_t kPartAnime = 32;
constexpr int32_t kGiantShiftX = 8;
// Tries of the random placement before it gives up on a floor with no free place.
constexpr int32_t kPlacementTries = 4096;

// Counts, for each unit, the UpdateMonsters calls spent lunging in state 8. It indexes the lunge
// tables and goes back to 0 as soon as the unit is in another state.
std::array<uint8_t, kMonsterUnitCount> g_lunge{};
// The value is not used. The initialiser is there for its call, which hands the part records, the
// budget and the lunge counters to the state registry during static initialisation.
[[maybe_unused]] const bool kStateListed = ListGameState(MonsterPart, MonsterPartBudget, g_lunge);

// Pixels of forward shift by lunge frame: none for frames 0 to 4, half way at frame 5, full from
// frame 6. After frame 17 no shift is added, so the body is drawn at its own place again.
constexpr std::array<int32_t, 18> kLungeStraight = {0, 0, 0, 0, 0, 4, 8, 8, 8,
                                                    8, 8, 8, 8, 8, 8, 8, 8, 8};
constexpr std::array<int32_t, 18> kLungeDiagonal = {0,  0,  0,  0,  0,  8,  16, 16, 16,
                                                    16, 16, 16, 16, 16, 16, 16, 16, 16};

MonsterUnitRecord& Unit(int32_t i) { return MonsterUnit[static_cast<size_t>(i)]; }
bool Active(int32_t i) { return IsMonsterUnit(i) && Unit(i).active != 0; }
// Rounds a cell coordinate down to the first cell of its block, so 20 to 23 all give 20.
int32_t Block(int32_t v) { return v & ~3; }
int32_t Body(int32_t i) { return kMonsterInstanceFirst + i; }
// Each type slot owns two neighbouring banks, since bank is twice the slot. This is the first of
// them, and UpdateMonsters adds 1 for the action pictures.
int32_t BaseBank(const MonsterUnitRecord& u) { return kMonsterBankFirst + static_cast<int32_t>(u.bank); }
bool IsMultiPart(int32_t i) { return MonsterRecordOf(i).body_class == kMultiPartBody; }
// A slot outside 0-4 falls back to the entry of slot 0.
int32_t PartsOfSlot(uint32_t slot) {
  return std::max(1, MonsterPartsPerSlot[slot < 5 ? slot : 0] - 1);
}

int32_t FirstFreeUnit() {
  for (int32_t i = 0; i < kMonsterUnitCount; ++i)
    if (!Unit(i).active) return i;
  return -1;
}

// The fields every registration gives a fresh unit.
void StartUnit(int32_t i, int32_t type_slot, int32_t x, int32_t y, int32_t facing) {
  MonsterUnitRecord& u = Unit(i);
  u.active = 1;
  u.type_slot = static_cast<uint32_t>(type_slot);
  u.bank = 2u * static_cast<uint32_t>(type_slot);
  u.x = x;
  u.y = y;
  u.height = 0;
  u.offset_x = u.offset_y = 0;
  u.state = kActionIdle;
  u.facing = static_cast<uint32_t>(facing);
  u.fade = static_cast<uint32_t>(GameRand() % 256);
  u.action_frame = 0;
  u.engaged = 0;
  u.allied = 0;
  g_lunge[static_cast<size_t>(i)] = 0;
}

// Reads position, height, bank and facing from the unit, so these must be final before the call.
void MakeBody(int32_t i, uint8_t priority) {
  const MonsterUnitRecord& u = Unit(i);
  int32_t sx = 0, sy = 0;
  GetMonsterScreenPos(i, &sx, &sy);
  SPR_SetSpriteAnime2(Body(i), sx, sy + u.height, u.height, BaseBank(u),
                      static_cast<int32_t>(u.facing));
  SPR_SetSpriteAnimePriority(Body(i), priority);
}

bool SlotHasType(int32_t s) { return GetMonsterTypeId(s) >= 1; }

// The unit a registration of this type slot takes, -1 when all are used or the slot holds no
// type.
int32_t FreeUnitForType(int32_t type_slot) {
  const int32_t i = FirstFreeUnit();
  if (i < 0) return -1;
  if (!IsMonsterTypeSlot(type_slot) || !SlotHasType(type_slot)) {
    DebugMessage("グラフィックがロードされていないをモンスターを登録しようとしました。(%d)\n",
                 type_slot);
    return -1;
  }
  return i;
}

// The unit falls: the live count drops (not below 0) when it was still standing.
void CountFall(const MonsterUnitRecord& u) {
  if (u.state < kActionDown && MonsterLiveCount > 0) --MonsterLiveCount;
}

void FallDown(int32_t i) {
  MonsterUnitRecord& u = Unit(i);
  u.state = kActionDown;
  u.fade = 0;
  SPR_RestartSpriteAnime(Body(i));
  SPR_SetSpriteAnimeFlags(Body(i), kAnimeEndHold);
}

// Callers have checked that hp is greater than damage, so for a damage of 0 or more the
// subtraction leaves at least 1 and cannot wrap around in 16 bits.
void Hurt(int32_t i, int32_t damage) {
  MonsterUnitRecord& u = Unit(i);
  u.stats.hp = static_cast<uint16_t>(u.stats.hp - damage);
  u.state = kActionHurt;
  u.fade = 0;
  SPR_RestartSpriteAnime(Body(i));
}

// The block a unit will stand on after its planned step (when `counts` says the step counts).
void BlockAfterMove(int32_t i, bool counts, int32_t* bx, int32_t* by) {
  const MonsterUnitRecord& u = Unit(i);
  *bx = Block(u.x);
  *by = Block(u.y);
  const MonsterOrderRecord& order = MonsterOrder[static_cast<size_t>(i)];
  if (counts && order.kind == kOrderWalk && order.direction >= 0 && order.direction < 8) {
    *bx += 4 * DirectionTable[static_cast<size_t>(order.direction)].dx;
    *by += 4 * DirectionTable[static_cast<size_t>(order.direction)].dy;
  }
}

// With `earlier_only`, units numbered below `except` are taken at their planned block and later
// ones where they stand. For unit 5, units 0 to 4 count as already moved and 6 onwards as not yet
// moved. Without it, all others count as moved. Returns the unit or -1.
int32_t FindAfterMoves(int32_t except, int32_t x, int32_t y, bool earlier_only) {
  for (int32_t i = 0; i < kMonsterUnitCount; ++i) {
    if (i == except || !Unit(i).active) continue;
    int32_t bx = 0, by = 0;
    BlockAfterMove(i, !earlier_only || i < except, &bx, &by);
    if (bx == Block(x) && by == Block(y)) return i;
  }
  return -1;
}

// The row of the placement table naming this dungeon floor, among the first `rows`.
const MonsterPlacementRow* FindPlacementRow(int32_t dungeon, int32_t floor, int32_t rows) {
  for (int32_t r = 0; r < rows; ++r) {
    const MonsterPlacementRow& row = MonsterPlacement[static_cast<size_t>(r)];
    if (row.dungeon == dungeon && row.floor == floor) return &row;
  }
  return nullptr;
}

}  // namespace

void ClearMonsterParts() {
  for (MonsterPartRecord& part : MonsterPart) part = MonsterPartRecord{};
}

void ResetMonsterPartBudget() { MonsterPartBudget = kMonsterPartCount; }

// ---- Registration ----

int32_t RegisterMonster(int32_t type_slot, int32_t level, int32_t x, int32_t y) {
  const int32_t i = FreeUnitForType(type_slot);
  if (i < 0) return -1;
  // Tested before StartUnit, so a refusal leaves no half-made unit and draws no random number.
  // Slot 0 needs 3 - 1 = 2 parts and is refused when only 1 is left. The test goes by slot,
  // whether or not the body is a multi-part one.
  if (MonsterPartsPerSlot[static_cast<size_t>(type_slot)] - 1 > MonsterPartBudget) return -2;
  const int32_t facing = GameRand() % 8;  // drawn before the fade counter
  StartUnit(i, type_slot, x, y, facing);
  SetMonsterLevelStats(i, level);
  MakeBody(i, kBodyPriority);
  ShowMonsterShadow(0, i);
  DebugPrint("%s:LV%dを登録\n", MonsterRecordOf(i).name.data(), Unit(i).stats.level);
  if (IsMultiPart(i)) RegisterMonsterParts(i);
  ++MonsterLiveCount;
  return i;
}

// Takes the first unused records, and may make fewer than wanted when they run out; only those
// made are charged to the budget. The ordinal counts from 0 within the body and decides which side
// of the orbit UpdateMonsters gives the part.
void RegisterMonsterParts(int32_t monster) {
  if (!Active(monster)) return;
  const MonsterUnitRecord& owner = Unit(monster);
  const int32_t wanted = PartsOfSlot(owner.type_slot);
  int32_t made = 0;
  for (int32_t k = 0; k < kMonsterPartCount && made < wanted; ++k) {
    MonsterPartRecord& part = MonsterPart[static_cast<size_t>(k)];
    if (part.used) continue;
    part = {1, owner.type_slot, static_cast<uint32_t>(monster), owner.x, owner.y, 0,
            owner.bank, 144, static_cast<uint32_t>(made)};
    SPR_SetSpriteAnime2(kMonsterPartInstanceFirst + k, (owner.x - MapView.origin_x) * 16 + 32,
                        (owner.y - MapView.origin_y) * 16 + 16, 0, BaseBank(owner), kPartAnime);
    ++made;
  }
  MonsterPartBudget -= made;
}

// Takes its facing from the caller rather than drawing it, and also raises MonsterFloorLimit to
// the new live count.
int32_t RegisterEventMonster(int32_t type_slot, int32_t level, int32_t x, int32_t y,
                             int32_t facing) {
  const int32_t i = FreeUnitForType(type_slot);
  if (i < 0) return -1;
  StartUnit(i, type_slot, x, y, facing & 7);
  SetEventMonsterLevelStats(i, level);
  // The giant is stored 60 cells higher with a height of -960, which is 60 cells of 16 pixels.
  // GetMonsterScreenPos takes the height back out: for y = 100 the unit holds 40, and 40 + 960 /
  // 16 gives 100 again. Changing one number without the other breaks this. Both must be set before
  // MakeBody.
  if (GetMonsterTypeId(type_slot) == kGiantMonsterType) {
    Unit(i).y = y - 60;
    Unit(i).height = -960;
    MakeBody(i, 0);
    SPR_SetSpriteAnimeLayer(Body(i), 0);
  } else {
    MakeBody(i, kBodyPriority);
    ShowMonsterShadow(0, i);
  }
  ++MonsterLiveCount;
  MonsterFloorLimit = MonsterLiveCount;
  return i;
}

// Tries the blocks around the member in DirectionTable order and takes the first with no member,
// no monster and a map attribute of 0. The ally gets the member's level. Returns the unit index
// plus 1, so that 0 can mean failure.
int32_t SummonAllyMonster(int32_t type_slot, int32_t member) {
  if (type_slot < 0 || !IsMemberId(member)) return 0;
  const PartyMemberRecord& m = PartyMember[static_cast<size_t>(member)];
  for (const DirectionStep& step : DirectionTable) {
    const int32_t x = m.x + 4 * step.dx, y = m.y + 4 * step.dy;
    if (FieldMemberAt(x, y) || FindMonsterNearTile(x, y) || GetMapAttr(Block(x), Block(y)) != 0)
      continue;
    const int32_t i = RegisterEventMonster(type_slot, m.stats.level, x, y, 0);
    // Registration fails for want of a free unit or a loaded type, which another block would not
    // change, so the search stops here.
    if (i < 0) return 0;
    SetMonsterAllied(i, 1);
    // The body starts at brightness 0 in add mode; a later SetMonsterBrightness call can raise it.
    SPR_SetSpriteAnimeMode(Body(i), kMonsterAddMode);
    SPR_SetSpriteAnimeBright(Body(i), 0);
    return i + 1;
  }
  return 0;
}

// ---- Placement of a floor ----

void LoadFloorMonsters(int32_t dungeon, int32_t floor) {
  const MonsterPlacementRow* row = FindPlacementRow(dungeon, floor, MonsterPlacementCount);
  if (!row) return;
  std::array<int32_t, kMonsterTypeSlotCount> types{};
  for (size_t s = 0; s < types.size(); ++s) types[s] = row->type[s];
  LoadFloorMonsterTypes(types);
}

// Returns the number asked for, not the number placed; MonsterLiveCount holds how many were
// registered. Only the count restarts at 0 here, and units still active are not removed.
int32_t PlaceFloorMonsters(int32_t n) {
  const MonsterPlacementRow* row =
      FindPlacementRow(GetDungeonNo(), GetDungeonFloor(), kMonsterPlacementCapacity);
  if (!row) return 0;
  MonsterLiveCount = 0;
  int32_t columns = 0, rows = 0;
  GetPartCounts(&columns, &rows);
  for (int32_t k = 0; k < n; ++k) PlaceRandomMonster(columns, rows, row->level);
  return n;
}

int32_t PlaceRandomMonster(int32_t grid_width, int32_t grid_height,
                           const std::array<int16_t, 5>& levels) {
  // Without a loaded type, or without a part grid, there is nothing to place.
  bool any_type = false;
  // The redraw of the type slot below repeats until it hits a loaded one, so with no type loaded
  // it would never end. An empty grid would make the draws for px and py divide by zero.
  for (int32_t s = 0; s < kMonsterTypeSlotCount; ++s) any_type = any_type || SlotHasType(s);
  if (!any_type || grid_width < 1 || grid_height < 1) return 0;
  for (int32_t attempt = 0; attempt < kPlacementTries; ++attempt) {
    const int32_t px = GameRand() % grid_width;
    const int32_t py = GameRand() % grid_height;
    if (GetPartCell(px, py) <= 0) continue;
    // A part is 64 cells wide, and the draw is cut to whole blocks. With px = 2 and a draw of 37,
    // x is 128 + 36 + 20 = 184. Thus x always falls on the first column of a block, and y, with
    // its 17, on the second row.
    const int32_t x = 64 * px + ((GameRand() % 64) & ~3) + 20;
    const int32_t y = 64 * py + ((GameRand() % 64) & ~3) + 17;
    if (GetCellOccupancy(x, y) != 0) continue;
    // The slot drawn picks the type and also its level from `levels`.
    int32_t s = GameRand() % 5;
    while (!SlotHasType(s)) s = GameRand() % 5;
    RegisterMonster(s, levels[static_cast<size_t>(s)], x, y);
    return 1;
  }
  return 0;
}

// Returns 0 for a free cell, otherwise a sum of bits: 1 monster, 2 party member, 4 any of the low
// six map attribute bits, 8 attribute 64, 16 attribute 128. Units and members must stand on
// exactly this cell; sharing its block is not enough.
int32_t GetCellOccupancy(int32_t x, int32_t y) {
  int32_t bits = 0;
  for (int32_t i = 0; i < kMonsterUnitCount; ++i)
    if (Unit(i).active && Unit(i).x == x && Unit(i).y == y) bits |= 1;
  for (int32_t s = 0; s < kFieldSlots; ++s) {
    int32_t cx = 0, cy = 0;
    if (GetFieldMemberCell(s, &cx, &cy) && cx == x && cy == y) bits |= 2;
  }
  const uint8_t attr = GetMapAttr(x, y);
  if (attr & 0x3F) bits |= 4;
  if (attr & 64) bits |= 8;
  if (attr & 128) bits |= 16;
  return bits;
}

// ---- Removal, damage and healing ----

void RemoveMonster(int32_t monster) {
  if (!Active(monster)) return;
  const bool parts = IsMultiPart(monster);
  Unit(monster).active = 0;
  ResetUnitConditions(kSideMonster, monster);
  SPR_FreeSpriteAnime(Body(monster));
  SPR_FreeSpriteAnime(kMonsterConditionIconFirst + monster);
  SetMonsterShadow(monster, 0);
  if (parts) FreeMonsterParts(monster);
}

// The freed records can be used again, but MonsterPartBudget is not raised; ResetMonsterPartBudget
// refills it.
void FreeMonsterParts(int32_t monster) {
  for (int32_t k = 0; k < kMonsterPartCount; ++k) {
    MonsterPartRecord& part = MonsterPart[static_cast<size_t>(k)];
    if (!part.used || part.owner != static_cast<uint32_t>(monster)) continue;
    part.used = 0;
    SPR_FreeSpriteAnime(kMonsterPartInstanceFirst + k);
  }
}

// Returns 1 when the monster falls, which includes damage equal to its hp. Being hurt adds 1
// spirit and falling adds 20, whereas DamageMonster adds none.
int32_t HitMonster(int32_t monster, int32_t damage) {
  if (!Active(monster)) return 0;
  MonsterUnitRecord& u = Unit(monster);
  if (u.stats.hp > damage) {
    Hurt(monster, damage);
    AddMonsterSpirit(monster, 1);
    return 0;
  }
  u.stats.hp = 0;
  CountFall(u);
  FallDown(monster);
  AddMonsterSpirit(monster, 20);
  return 1;
}

int32_t DamageMonster(int32_t monster, int32_t damage, int32_t direction) {
  if (!Active(monster)) return 0;
  MonsterUnitRecord& u = Unit(monster);
  // Turns the monster to face against the blow: direction 6 gives (6 + 12) % 8 = 2. Adding 8 keeps
  // the result in 0-7 for negative directions too, so -3 gives 1.
  u.facing = static_cast<uint32_t>(((direction % 8) + 8 + 4) % 8);
  if (u.stats.hp > damage) {
    Hurt(monster, damage);
    return 0;
  }
  CountFall(u);
  u.stats.hp = 0;
  // A monster already down keeps its falling animation instead of starting it again.
  if (u.state != kActionDown) FallDown(monster);
  return 1;
}

// Returns the points really added: with hp 90 of 100, an amount of 25 adds 10. A negative amount,
// or hp already above the maximum, adds 0.
int32_t HealMonster(int32_t monster, int32_t amount) {
  if (!Active(monster)) return 0;
  MonsterUnitRecord& u = Unit(monster);
  const int32_t room = u.stats.max_hp_base - u.stats.hp;
  const int32_t added = std::clamp(amount, 0, std::max(room, 0));
  u.stats.hp = static_cast<uint16_t>(u.stats.hp + added);
  return added;
}

// ---- Positions and queries ----

int32_t GetMonsterCell(int32_t monster, int32_t* x, int32_t* y) {
  if (!Active(monster)) return 0;
  *x = Unit(monster).x;
  *y = Unit(monster).y;
  return 1;
}

int32_t GetMonsterSquare(int32_t monster, int32_t* x, int32_t* y) {
  if (!Active(monster)) return 0;
  *x = Block(Unit(monster).x);
  *y = Block(Unit(monster).y);
  return 1;
}

// Compares whole blocks and returns the unit index or -1. On the giant's floor map attribute 128
// marks where it stands, so the units are not searched, `except` plays no part and a hit is unit
// 0.
int32_t FindMonsterAtTile(int32_t except, int32_t x, int32_t y) {
  if (IsGiantMonsterFloor()) return TestMapAttrAny(128, Block(x), Block(y)) ? 0 : -1;
  for (int32_t i = 0; i < kMonsterUnitCount; ++i)
    if (i != except && Unit(i).active && Block(Unit(i).x) == Block(x) &&
        Block(Unit(i).y) == Block(y))
      return i;
  return -1;
}

// Returns the index plus 1, or 0 for none, unlike FindMonsterAtTile. The area is 4 cells wide and
// 5 high around the unit: one at (100, 81) is found for x 98 to 101 and y 78 to 82.
int32_t FindMonsterNearTile(int32_t x, int32_t y) {
  if (IsGiantMonsterFloor()) return TestMapAttrAny(128, x, y) ? 1 : 0;
  for (int32_t i = 0; i < kMonsterUnitCount; ++i) {
    const MonsterUnitRecord& u = Unit(i);
    if (u.active && u.x - 2 <= x && x <= u.x + 1 && u.y - 3 <= y && y <= u.y + 1) return i + 1;
  }
  return 0;
}

int32_t FindMonsterAfterMoves(int32_t except, int32_t x, int32_t y) {
  return FindAfterMoves(except, x, y, false);
}

int32_t FindMonsterAfterEarlierMoves(int32_t except, int32_t x, int32_t y) {
  return FindAfterMoves(except, x, y, true);
}

// Does not check that the unit is active. With x = 50, a view origin of 40 and no finer offsets,
// sx is 10 * 16 + 32 = 192. The body's height is not in sy; MakeBody and UpdateMonsters add it
// themselves.
void GetMonsterScreenPos(int32_t monster, int32_t* sx, int32_t* sy) {
  const MonsterUnitRecord& u = Unit(monster);
  int32_t y = u.y;
  int32_t extra_x = 0;
  if (GetMonsterUnitTypeId(monster) == kGiantMonsterType) {
    extra_x = kGiantShiftX;
    y = u.y - u.height / 16;
  }
  *sx = (u.x - MapView.origin_x) * 16 + u.offset_x - MapView.sub_x + 32 + extra_x;
  *sy = (y - MapView.origin_y) * 16 + u.offset_y - MapView.sub_y + 16;
}

// ---- Display ----

void UpdateMonsters() {
  for (int32_t i = 0; i < kMonsterUnitCount; ++i) {
    MonsterUnitRecord& u = Unit(i);
    if (!u.active) continue;
    int32_t sx = 0, sy = 0;
    GetMonsterScreenPos(i, &sx, &sy);
    uint8_t& lunge = g_lunge[static_cast<size_t>(i)];
    const int32_t facing = static_cast<int32_t>(u.facing & 7);
    // Facings 2 and 6 do not shift; further down their first two sprites get priority 255 instead.
    // Odd facings are the diagonals and use the longer table. The shift comes before the icon is
    // placed, so the condition icon moves with the body.
    if (u.state == 8 && lunge < 18 && facing != 2 && facing != 6) {
      const int32_t length = (facing & 1) ? kLungeDiagonal[lunge] : kLungeStraight[lunge];
      sx += DirectionTable[static_cast<size_t>(facing)].dx * length;
      sy += DirectionTable[static_cast<size_t>(facing)].dy * length;
      ++lunge;
    }
    const int32_t icon = kMonsterConditionIconFirst + i;
    int32_t ix = 0, iy = 0, ianime = 0;
    // Moves the icon only when it has an animation, and passes the animation number just read back
    // in, so only the position changes.
    if (SPR_GetSpriteAnimeNo(icon, &ianime) >= 0 && ianime >= 0) {
      SPR_GetSpriteAnimePos(icon, &ix, &iy, &ianime);
      SPR_SetSpriteAnimePos2(icon, sx, sy, 0, ianime);
    }
    const MonsterRecordData& record = MonsterRecordOf(i);
    // The mask keeps the index in 0-3. The value found is the first of the attack's animations, to
    // which the facing is added.
    const int32_t attack_anime = record.attack_anime[u.attack_slot & 3];
    bool action = false;
    int32_t anime = facing;
    switch (u.state) {
      case 4:
      case 5: anime = facing + 8; break;
      case 8:
      case 17: action = true; anime = facing + attack_anime; break;
      case 10: action = true; break;
      case 18: action = true; anime = 0; break;
      case 26:
        anime = facing + 16;
        ++u.action_frame;
        // The end of the animation puts the unit back in state 0. This frame still shows the old
        // picture, since `anime` is already chosen.
        if (SPR_IsSpriteAnimeEnd(Body(i))) u.action_frame = 0, u.state = 0;
        break;
      case 28:
      case 29: anime = facing + 16; break;
      default: break;
    }
    if (u.state != 8) lunge = 0;
    if ((u.state == 8 || u.state == 9 || u.state == 10) && (facing == 2 || facing == 6)) {
      SPR_SetSpritePriority(SPR_GetSpriteAnimeSpriteId(Body(i), 0), 255);
      SPR_SetSpritePriority(SPR_GetSpriteAnimeSpriteId(Body(i), 1), 255);
    }
    SPR_SetSpriteAnimeData(Body(i), BaseBank(u) + (action ? 1 : 0));
    SPR_SetSpriteAnimePos2(Body(i), sx, sy + u.height, u.height, anime);
  }
  // A full budget means no part was made since the last reset, so the scan can be skipped.
  if (MonsterPartBudget >= kMonsterPartCount) return;
  for (int32_t k = 0; k < kMonsterPartCount; ++k) {
    MonsterPartRecord& part = MonsterPart[static_cast<size_t>(k)];
    if (!part.used) continue;
    // Steps of 8 out of 256 make a full turn in 32 calls.
    part.angle = (part.angle + 8) % 256;
    int32_t sx = 0, sy = 0;
    // Parts take the owner's current place, not the cell stored when they were made. The lunge
    // shift is not included, so they do not follow the body forward.
    GetMonsterScreenPos(static_cast<int32_t>(part.owner), &sx, &sy);
    const int32_t sine = SineTable[part.angle];
    // The cosine is read a quarter turn (64) further on, so SineTable needs entries beyond 255.
    const int32_t cosine = SineTable[part.angle + 64];
    part.z = ((cosine >> 7) * 10) / 14 + (sine >> 9);
    int32_t dx = 0;
    bool front = false;
    // The part with ordinal 0 and the others swing half a turn apart, so their front halves are
    // opposite as well. In front a part gets priority 255 and layer 200, behind the body 1 and 1.
    if (part.ordinal == 0) {
      dx = ((cosine >> 7) * 10) / 14;
      front = part.angle > 128;
    } else {
      dx = ((SineTable[(part.angle + 128) % 256 + 64] >> 7) * 10) / 14;
      front = part.angle < 128;
    }
    const int32_t inst = kMonsterPartInstanceFirst + k;
    SPR_SetSpriteAnimePriority(inst, front ? 255 : 1);
    SPR_SetSpriteAnimeLayer(inst, front ? 200 : 1);
    SPR_SetSpriteAnimePos2(inst, sx + dx, sy, part.z + 32, kPartAnime);
  }
}

void AddMonsterOverlays(uint32_t* count) {
  for (int32_t i = 0; i < kMonsterUnitCount; ++i) {
    const MonsterUnitRecord& u = Unit(i);
    if (!u.active) continue;
    // Skips units well outside the view; the margin in cells around the origin lets bodies that
    // are partly visible still count.
    if (u.x < MapView.origin_x - 18 || u.x > MapView.origin_x + 54 ||
        u.y < MapView.origin_y - 14 || u.y > MapView.origin_y + 42)
      continue;
    const int32_t cells = SPR_GetSpriteAnimeCellCount(Body(i));
    for (int32_t k = 0; k < cells; ++k) {
      const int32_t sprite = SPR_GetSpriteAnimeSpriteId(Body(i), k);
      if (sprite < 0) continue;
      *count = AddForegroundOverlayScaled(sprite, *count, u.x, u.y, u.offset_x, u.offset_y);
    }
  }
}

// A `monster` of -1 means all active bodies and all used parts. For a single monster the parts
// change only while their owner is active.
void SetMonsterSpriteAttr(int32_t monster, int32_t shown) {
  for (int32_t i = 0; i < kMonsterUnitCount; ++i)
    if ((monster == -1 || monster == i) && Unit(i).active)
      SPR_ShowSpriteAnime(Body(i), shown ? 1 : 0);
  for (int32_t k = 0; k < kMonsterPartCount; ++k) {
    const MonsterPartRecord& part = MonsterPart[static_cast<size_t>(k)];
    if (!part.used) continue;
    if (monster == -1 || (part.owner == static_cast<uint32_t>(monster) && Active(monster)))
      SPR_ShowSpriteAnime(kMonsterPartInstanceFirst + k, shown ? 1 : 0);
  }
}

// Works on any valid unit number, active or not, and leaves the body in add mode.
void SetMonsterBrightness(int32_t monster, int32_t brightness) {
  if (!IsMonsterUnit(monster)) return;
  const uint8_t value = static_cast<uint8_t>(std::clamp(brightness, 0, 255));
  SPR_SetSpriteAnimeMode(Body(monster), kMonsterAddMode);
  SPR_SetSpriteAnimeBright(Body(monster), value);
  // Only exactly 128 takes the shadow away, so a fade whose steps jump over that value leaves the
  // shadow in place.
  if (brightness == 128) SetMonsterShadow(monster, 0);
  if (!IsMultiPart(monster)) return;
  for (int32_t k = 0; k < kMonsterPartCount; ++k) {
    const MonsterPartRecord& part = MonsterPart[static_cast<size_t>(k)];
    if (!part.used || part.owner != static_cast<uint32_t>(monster)) continue;
    SPR_SetSpriteAnimeMode(kMonsterPartInstanceFirst + k, kMonsterAddMode);
    SPR_SetSpriteAnimeBright(kMonsterPartInstanceFirst + k, value);
  }
}

void DrawMonsterInfoPanel(platform::Surface* surface, int32_t panel_y) {
  if (!surface || panel_y < 0) return;
  SurfaceDesc lock;
  if (LockSurface(surface, &lock) != 0) return;
  constexpr uint16_t kWhite = 0xFFFF;
  // The surface pitch is in bytes and the text routine is given 16-bit pixels, hence the halving.
  const int32_t pitch = lock.pitch / 2;
  DrawDebugTextColor(lock.pixels, 32, panel_y, pitch, lock.height, kWhite, "MNSTR INFOMATION.");
  DrawDebugTextColor(lock.pixels, 32, panel_y + 8, pitch, lock.height, kWhite,
                     "MNSTR NUM   :%02d/%02d", MonsterLiveCount, MonsterFloorLimit);
  DrawDebugTextColor(lock.pixels, 32, panel_y + 16, pitch, lock.height, kWhite,
                     "MNSTR TYPE  :%02d %02d %02d %02d %02d", GetMonsterTypeId(0),
                     GetMonsterTypeId(1), GetMonsterTypeId(2), GetMonsterTypeId(3),
                     GetMonsterTypeId(4));
  UnlockSurface(surface);
}

int32_t GetMonsterPosition(int32_t monster, int32_t* x, int32_t* y) {
  return GetMonsterCell(monster, x, y);
}

void RegisterMonsterOverlays() { SetMapOverlaySource(kOverlaysOfMonsters, AddMonsterOverlays); }

// Hands the party's code small functions instead of the array. The first returns the address of
// the unit's own conditions, so changes made through it land in MonsterUnit. None of them checks
// the unit number, which must lie below the count passed first.
void RegisterMonsterUnitLink() {
  RegisterMonsterUnits({kMonsterUnitCount,
                        [](int32_t unit) { return &MonsterUnit[static_cast<size_t>(unit)].conditions; },
                        [](int32_t unit) { return MonsterUnit[static_cast<size_t>(unit)].active != 0; },
                        [] { return IsFieldBattle() != 0 || IsGiantMonsterFloor() != 0; },
                        [] { return IsGiantMonsterFloor() != 0; }});
}
