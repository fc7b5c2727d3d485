/*
 * Carries a visit to any facility from request to close. StartFacility marks a request, and
 * UpdateFacility then advances one state a tick: load, enter, fade in, animate windows, run the
 * kind's screen, fade out, free. DrawFacility paints the matching picture, and both sides meet in
 * the one FacilityState record. Shop kinds bring their own backdrop; the others darken a copy of
 * the field, taken at the first drawing, and get their windows at that moment. The kind and
 * sub-kind choose the stock, window rectangles, mouse regions and routines.
 */
#include "facilities/facility_framework.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "casino/casino_purse.h"
#include "casino/monster_bet.h"
#include "casino/slot_machine.h"
#include "facilities/smithy.h"
#include "core/debug_messages.h"
#include "core/settings.h"
#include "core/state_registry.h"
#include "engine/bmp_picture.h"
#include "engine/mouse_regions.h"
#include "engine/pad_tests.h"
#include "engine/picture_draw.h"
#include "engine/raster16.h"
#include "engine/sound_front.h"
#include "facilities/auction.h"
#include "facilities/bank.h"
#include "facilities/class_change.h"
#include "facilities/facility_widgets.h"
#include "facilities/home_base.h"
#include "facilities/inn.h"
#include "facilities/shop_draw.h"
#include "facilities/shops.h"
#include "party/party_member.h"
#include "world/field_map_loader.h"
#include "world/field_state.h"
#include "world/game_variables.h"

// One record serves the facility kinds in turn, so a field may mean different things by kind: the
// bank keeps its amount in the entrant count.
FacilityStateRecord FacilityState;
ImageBuf FacilityItemMarks;
// The initialiser runs the registration at program start, after the two objects above it are
// constructed; the value itself is not read.
[[maybe_unused]] const bool kStateListed = ListGameState(FacilityItemMarks, FacilityState);

namespace {

constexpr const char* kArchive = "grpdata.pac";
constexpr int kShopRankVariable = 0;
constexpr int kMaxShopRank = 20;
constexpr int kPlacesPerRank = 8;
// The base equipment rows are wider than the town rows, so AppendRows is told which limit applies.
constexpr int kPlacesPerBaseRow = 12;
constexpr int kMaxItemId = 511;
constexpr int kSmithyListPlaces = 10;
// Used for both the field's tint and the captured copy; changing it for one alone would make the
// picture jump in brightness where they meet.
constexpr uint8_t kCaptureTint = 48;
constexpr int kScreenPitch = 640;

// Kinds 4 and 5 have no screen, and UpdateFacility closes such a request instead of loading it.
bool IsScreenKind(int32_t kind) { return kind < kFacilityKindCount && kind != 4 && kind != 5; }
bool IsShopKind(int32_t kind) { return kind <= kFacilityAuction; }

// A rank (or base level) with its places; ids of 0 are empty places and are
// skipped.
struct StockRow {
  // The lowest shop rank or level at which the row is on sale; it stays on sale above that.
  int rank;
  std::vector<uint16_t> ids;
};
using StockTable = std::vector<StockRow>;

const StockTable kTownTable1 = {{1, {1, 7, 19}}, {2, {8, 9, 10, 15}}, {3, {11, 12}},
                                {4, {13, 2}},    {5, {14, 5}},        {8, {3}},
                                {9, {4}},        {12, {16}}};
const StockTable kTownTable2 = {
    {1, {1, 7, 19}}, {2, {8, 9, 10, 15}}, {3, {11, 12}}, {4, {13, 2}}, {5, {14, 5}}, {8, {3}},
    {9, {4}},        {12, {16}},          {13, {6}},     {20, {17}}};
const StockTable kTownTable3 = {{1, {185, 249, 348, 385, 446}}, {2, {30, 31, 32, 33, 34}}};
const StockTable kBaseItemShop = {
    {1, {1, 7, 19, 8, 9, 10, 15}}, {2, {11, 12, 13, 14, 2, 5}}, {3, {3, 4, 6}}};
const StockTable kWeapons = {{1, {170, 260, 240, 280, 320}},
                             {2, {171, 261, 220, 281, 340, 300, 321}},
                             {3, {172, 270, 221, 241, 210, 301}},
                             {4, {173, 262, 222, 282, 341, 302, 322}},
                             {5, {174, 271, 223, 243, 283}},
                             {6, {175, 263, 224, 211, 342, 304}},
                             {7, {244, 284, 305, 324}},
                             {8, {272, 225, 285, 343, 325}},
                             {9, {178, 264, 212, 306}},
                             {10, {179, 226, 286, 344, 307, 326}},
                             {11, {180, 273, 246, 287, 327}},
                             {12, {181, 213, 345, 308, 328}},
                             {13, {182, 265, 247, 288, 309}},
                             {14, {183, 228, 289, 346}},
                             {15, {184, 274, 248, 214, 310}},
                             {16, {186, 290, 347, 311, 330}},
                             {17, {188, 230, 291, 331}},
                             {18, {189, 275, 231, 250, 215, 349, 312}},
                             {19, {313}}};
const StockTable kArmour = {
    {1, {400, 401, 370}}, {2, {402, 371}},  {3, {403}},       {4, {372}},
    {5, {404, 373}},      {6, {405, 374}},  {8, {406, 375}},  {9, {376}},
    {10, {408, 377}},     {11, {409}},      {12, {378}},      {13, {410, 379}},
    {14, {411, 380}},     {16, {412, 381}}, {17, {413, 383}}, {18, {415, 384}}};
const StockTable kAccessories = {{1, {430}},  {3, {431}},  {5, {432, 433, 434, 435, 436, 437}},
                                 {7, {438}},  {10, {439}}, {12, {440}},
                                 {16, {443}}, {18, {444}}};
// The base equipment shops: rows of 12 places, three weapon rows (one armour or
// accessory row) a facility level.
const StockTable kBaseWeapons = {{1, {360, 172, 173, 174, 175, 176, 262, 263, 271, 222, 223, 224}},
                                 {2, {243, 244, 281, 282, 283, 284, 211, 341, 342, 322, 324}},
                                 {3, {301, 302, 304, 305}},
                                 {4, {361, 178, 179, 180, 181, 182, 272, 273, 264, 265, 225, 226}},
                                 {5, {245, 246, 247, 212, 213, 285, 286, 287, 288, 343, 344, 345}},
                                 {6, {306, 307, 308, 309, 325, 326, 327, 328}},
                                 {7, {362, 183, 184, 186, 188, 274, 228, 229, 230, 248, 289, 290}},
                                 {8, {214, 346, 347, 349, 311, 312, 313, 329, 330, 331}}};
const StockTable kBaseArmour = {{1, {403, 404, 405, 372, 373, 374}},
                                {2, {406, 408, 409, 410, 375, 376, 377, 378, 379}},
                                {3, {411, 412, 415, 380, 381, 382, 384}}};
const StockTable kBaseAccessories = {
    {1, {432, 433, 434, 435, 436, 437}}, {2, {439, 440}}, {3, {441, 444}}};

// Appends the non-empty places of the rows 1..last_row, at most `places` of a
// row.
void AppendRows(const StockTable& table, int last_row, int places, int* count) {
  // Rows add up: the first town table at rank 3 gives the rows of ranks 1, 2 and 3, nine items in
  // all. The count is carried by the caller, so a further call would append, and filling stops at
  // the size of the stock array.
  for (const StockRow& row : table) {
    if (row.rank > last_row) continue;
    const int n = std::min<int>(places, static_cast<int>(row.ids.size()));
    for (int i = 0; i < n && *count < kStockEntryCount; ++i) {
      if (row.ids[i] == 0) continue;
      FacilityState.stock[*count].id = row.ids[i];
      FacilityState.stock[*count].value = 0;
      ++*count;
    }
  }
}

void BuildItemShopStock(int* count) {
  const int sub = FacilityState.sub_kind;
  if (sub == 1) {
    // The base item shop goes by a facility level, while the town shops below go by the shop rank.
    AppendRows(kBaseItemShop, GetFacilityLevel(2), kPlacesPerRank, count);
    return;
  }
  // Any sub-kind other than 1, 2 and 3 takes the first town table.
  const StockTable& table = sub == 2 ? kTownTable2 : sub == 3 ? kTownTable3 : kTownTable1;
  AppendRows(table, ShopRank(), kPlacesPerRank, count);
}

void BuildEquipmentShopStock(int* count) {
  const int sub = FacilityState.sub_kind;
  if (sub <= 2) {
    const StockTable& table = sub == 0 ? kWeapons : sub == 1 ? kArmour : kAccessories;
    AppendRows(table, ShopRank(), kPlacesPerRank, count);
    return;
  }
  if (sub > 5) return;  // no such shop: an empty list
  // At least level 1, so a base shop offers its first rows even when the level is reported as 0.
  const int level = std::max<int>(1, GetFacilityLevel(sub));
  // Weapons have three rows a level: level 2 takes rows 1-6, where armour and accessories take
  // rows 1 and 2.
  if (sub == 3) AppendRows(kBaseWeapons, 3 * level, kPlacesPerBaseRow, count);
  if (sub == 4) AppendRows(kBaseArmour, level, kPlacesPerBaseRow, count);
  if (sub == 5) AppendRows(kBaseAccessories, level, kPlacesPerBaseRow, count);
}

void BuildSmithyList() {
  int n = 0;
  for (int id = 1; id <= kMaxItemId && n < kStockEntryCount; ++id) {
    // The list holds items that are both in the bag and known to FindUltimateGearSlot; the value
    // field keeps the slot found.
    if (CountItemInBag(0, id) == 0) continue;
    const int32_t slot = FindUltimateGearSlot(id);
    if (slot == -1) continue;
    FacilityState.stock[n++] = StockEntry{static_cast<uint16_t>(id), slot};
  }
  // Unused places get slot -1, the same mark the lookup gives for no slot, since the default entry
  // does not say so.
  for (int i = n; i < kSmithyListPlaces; ++i) FacilityState.stock[i] = StockEntry{0, -1};
  // The smithy's length goes into limit and not into the list's count; EnterFacility makes that
  // many mouse rows.
  FacilityState.limit = static_cast<int16_t>(n);
}

void LoadPicture(const char* name, ImageBuf* image) { LoadImage8FromPac(kArchive, name, image); }

void LoadPortraits() {
  char name[16];
  for (int m = 0; m < kPortraitCount; ++m) {
    std::snprintf(name, sizeof name, "load%02d.bmp", m);
    LoadPicture(name, &FacilityState.portraits[m]);
  }
}

// Null for a sub-kind without a face, on which the caller skips the load. The auction shares the
// item shop's faces.
const char* ShopFace(int32_t kind, int32_t sub) {
  static constexpr std::array<const char*, 4> kItemFaces = {"face230.bmp", "face23a.bmp",
                                                            "face200.bmp", "face240.bmp"};
  static constexpr std::array<const char*, 6> kEquipmentFaces = {
      "face210.bmp", "face220.bmp", "face240.bmp", "face21a.bmp", "face22a.bmp", "face24a.bmp"};
  if (kind == kFacilityEquipmentShop) return sub < 6 ? kEquipmentFaces[sub] : nullptr;
  return sub < 4 ? kItemFaces[sub] : nullptr;
}

// A window rectangle of a kind's table; a width of 0 means the kind has no such
// window.
struct WindowRect {
  // Position and size within the facility image, not on the whole screen.
  int16_t x, y, w, h;
};
using WindowTable = std::array<WindowRect, kFacilityWindowCount>;

constexpr WindowRect kNone{0, 0, 0, 0};
constexpr WindowRect kTitle{8, 8, 128, 44}, kLabel{208, 8, 128, 44}, kGold{424, 8, 144, 44},
    kMessage{8, 308, 560, 132};

// The shop table (kinds 0-3); the rows that depend on the party, the base or
// the entrants are filled in by FacilityWindowTable.
constexpr WindowTable kShopWindows = {{kTitle,
                                       kLabel,
                                       kGold,
                                       {8, 60, 128, 92},
                                       kMessage,
                                       {8, 60, 328, 240},
                                       {344, 60, 224, 188},
                                       {344, 256, 224, 44},
                                       kNone}};

// Some heights follow live data, so the table is built on each call: four party members give a
// class change menu of 24 * 4 + 20 = 116. For the monster bet the entrant count must be set before
// this runs.
WindowTable FacilityWindowTable() {
  switch (FacilityState.kind) {
    case kFacilityInn: {
      WindowTable t = kShopWindows;
      // Two menu rows instead of three, 2 * 24 + 20 = 68, matching the two regions EnterFacility
      // makes for this sub-kind.
      if (FacilityState.sub_kind == 2) t[3].h = 68;
      return t;
    }
    case kFacilityClassChange:
      return {{kNone,
               kNone,
               kNone,
               {8, 60, 144, static_cast<int16_t>(24 * CountPartyMembers() + 20)},
               kMessage,
               {8, 216, 248, 80},
               {312, 88, 256, 184},
               kNone,
               kNone}};
    case kFacilityBaseBuilding:
      return {{kTitle,
               kNone,
               kGold,
               {8, 60, 200, 116},
               kMessage,
               {8, 60, 328, static_cast<int16_t>(24 * GetBaseStageRoomCount() + 24)},
               {8, 60, 328, 192},
               kNone,
               kNone}};
    case kFacilityBank:
      return {{kNone,
               kNone,
               kGold,
               {8, 8, 164, 92},
               kMessage,
               {344, 60, 224, 116},
               {344, 256, 224, 44},
               kNone,
               kNone}};
    case kFacilityCoinExchange:
      return {{kTitle,
               kLabel,
               kGold,
               {8, 60, 144, 92},
               kMessage,
               {8, 60, 328, 240},
               {344, 112, 224, 140},
               {424, 60, 144, 44},
               kNone}};
    case kFacilityMonsterBet:
      return {{kTitle,
               kNone,
               kGold,
               {8, 60, 128, 68},
               kMessage,
               {8, 60, 328, static_cast<int16_t>(24 * FacilityState.entrant_count + 24)},
               {344, 60, 224, 114},
               kNone,
               kNone}};
    case kFacilitySmithy:
      return {{kTitle,
               kNone,
               kGold,
               {8, 60, 128, 92},
               {8, 332, 560, 108},
               {8, 60, 388, 264},
               {404, 60, 84, 168},
               kNone,
               kNone}};
    default:
      return kShopWindows;
  }
}

void CreateFacilityWindows() {
  const WindowTable table = FacilityWindowTable();
  for (int i = 0; i < kFacilityWindowCount; ++i) {
    const WindowRect& r = table[i];
    if (r.w == 0) {
      // Resetting the unused windows keeps one from an earlier facility from showing up here.
      FacilityState.windows[i] = FacilityWindow{};
      continue;
    }
    SetFacilityWindow(i, r.x, r.y, r.w, r.h, nullptr);
  }
}

void SetRegion(int group, int index, int x, int y, int w, int h) {
  SetMouseRegion(group, index, x, y, w, h, 1);
}

// The seven-button quantity pad at an origin: +1, -1, +10, -10, maximum, back
// to 1, confirm.
void SetQuantityPadRegions(int group, int ox, int oy, int top, bool tall_maximum) {
  SetRegion(group, 0, ox, oy + top + 16, 40, 35);
  SetRegion(group, 1, ox + 82, oy + top + 16, 40, 35);
  SetRegion(group, 2, ox + 41, oy + top, 40, 35);
  SetRegion(group, 3, ox + 41, oy + top + 36, 40, 35);
  // A tall maximum button also covers the place of the back-to-1 button. Region 5 is then left
  // unset, but confirm keeps index 6, so its code is the same on both pads.
  SetRegion(group, 4, ox + 123, oy + top, 40, tall_maximum ? 70 : 35);
  if (!tall_maximum) SetRegion(group, 5, ox + 123, oy + top + 36, 40, 35);
  SetRegion(group, 6, ox + 164, oy + top, 40, 70);
}

const FacilityWindow& Window(int i) { return FacilityState.windows[i]; }

// The kinds' run and draw routines; the screens still to come use the least
// ones.
int16_t RunKindScreen() {
  // The value returned becomes the next facility state, so each routine must return kFacilityRun
  // to stay on its screen. A new kind needs a case here and in DrawKindScreen.
  switch (FacilityState.kind) {
    case kFacilityItemShop:
      return RunItemShop();
    case kFacilityEquipmentShop:
      return RunEquipmentShop();
    case kFacilityAuction:
      return RunAuctionShop();
    case kFacilityInn:
      return RunInn();
    case kFacilityBank:
      return UpdateBank();
    case kFacilityClassChange:
      return RunClassChange();
    case kFacilityBaseBuilding:
      return UpdateBaseBuilding();
    case kFacilityCoinExchange:
      return UpdateCasinoExchange();
    case kFacilityMonsterBet:
      return UpdateMonsterBet();
    case kFacilitySmithy:
      return UpdateSmithy();
    default:
      return RunLeastFacilityScreen();
  }
}

// Called in both the animate and run states, so each kind's drawing has to cope with windows still
// opening or closing.
void DrawKindScreen() {
  switch (FacilityState.kind) {
    case kFacilityItemShop:
      DrawItemShop();
      break;
    case kFacilityEquipmentShop:
      DrawEquipmentShop();
      break;
    case kFacilityAuction:
      DrawAuctionShop();
      break;
    case kFacilityInn:
      DrawInn();
      break;
    case kFacilityBank:
      DrawBank();
      break;
    case kFacilityClassChange:
      DrawClassChange();
      break;
    case kFacilityBaseBuilding:
      DrawBaseBuilding();
      break;
    case kFacilityCoinExchange:
      DrawCasinoExchange();
      break;
    case kFacilityMonsterBet:
      DrawMonsterBet();
      break;
    case kFacilitySmithy:
      DrawSmithy();
      break;
    default:
      DrawLeastFacilityScreen();
  }
}

void DrawFaceAndPrompt(uint16_t* pixels) {
  // The face waits until the title window is fully open and disappears as soon as it starts to
  // close.
  if (Window(0).state == kWindowOpen)
    DrawImage8ToScreen(pixels, 420, 294, &FacilityState.face, 0, 0, FacilityState.face.width,
                       FacilityState.face.height, 0, 0, 128, nullptr);
  if (FacilityState.prompt_kind != 0) {
    DrawYesNoBox(pixels);
    // The request is used up by the drawing, so the box shows in the next frame only if
    // prompt_kind is set again.
    FacilityState.prompt_kind = 0;
  }
}

void DrawCompositionToScreen(uint16_t* pixels) {
  const ImageBuf& c = FacilityState.composition;
  DrawImage16ToScreen(pixels, kFacilityOriginX, kFacilityOriginY, &c, 0, 0, c.width, c.height,
                      BlitOpaque, 0, 128, nullptr);
}

// Stops at the largest value instead of wrapping, so a long stay cannot bring a counter back to 0,
// which the draw routines read as the first tick.
int16_t Saturating(int16_t v) { return v < INT16_MAX ? static_cast<int16_t>(v + 1) : v; }

// A request for a kind without a screen closes at once.
uint32_t CloseKindWithoutScreen() {
  DebugPrint("UpdateFacility : kind %d has no screen", FacilityState.kind);
  SetFieldSubMode(kFieldPlay);
  // Clears the active flag, so the request is not tried again on the next tick. The 1 returned
  // tells the caller of UpdateFacility that the facility has closed.
  FreeFacilityResources();
  ClearFacilityMouseGroups();
  return 1;
}

}  // namespace

// Capped at the highest rank used in the stock tables; there is no lower bound here.
int32_t ShopRank() { return std::min<int32_t>(GameVariables[kShopRankVariable], kMaxShopRank); }

int32_t CountPartyMembers() {
  int32_t n = 0;
  for (const PartyRosterEntry& e : PartyRoster) n += e.used != 0;
  return n;
}

// Records the request and nothing more; loading happens in the next UpdateFacility. The kind is
// stored in a byte, so it is checked there after narrowing.
void StartFacility(int32_t kind, int32_t sub_kind) {
  FacilityState.active = 1;
  FacilityState.sub_kind = static_cast<uint8_t>(sub_kind);
  FacilityState.kind = static_cast<uint8_t>(kind);
  FacilityState.fade_counter = 0;
  FacilityState.state = kFacilityLoad;
  SetFieldSubMode(kFieldFacilityOver);
}

uint32_t UpdateFacility() {
  FacilityStateRecord& f = FacilityState;
  if (!f.active) return 0;
  // Kept from before the switch so that the counters below can tell whether this tick changed the
  // state or the screen.
  const int16_t old_state = f.state, old_screen = f.screen;
  uint32_t closed = 0;
  switch (f.state) {
    case kFacilityEnter:
      f.state = EnterFacility();
      break;
    case kFacilityFadeIn:
    case kFacilityFadeOut:
      f.state = FadeFacilityScreen();
      break;
    case kFacilityAnimate:
      f.state = AnimateFacilityWindows();
      break;
    case kFacilityRun:
      f.state = RunKindScreen();
      break;
    case kFacilityFree:
      SetFieldSubMode(kFieldPlay);
      // Freeing returns the load state, so the next request starts from the beginning, and closed
      // is 1 for this single tick.
      f.state = FreeFacilityResources();
      ClearFacilityMouseGroups();
      closed = 1;
      break;
    default:
      if (!IsScreenKind(f.kind)) return CloseKindWithoutScreen();
      f.state = LoadFacilityResources();
      break;
  }
  // A change gives 0 and each further tick adds one. Several draw routines skip their contents
  // while the state counter is 0.
  f.frames_on_screen = f.screen == old_screen ? Saturating(f.frames_on_screen) : 0;
  f.frames_in_state = f.state == old_state ? Saturating(f.frames_in_state) : 0;
  return closed;
}

// Resets the slot machine as well, although its record is separate from the facility's.
void ClearFacilityState() {
  FacilityState = FacilityStateRecord{};
  FacilityItemMarks = ImageBuf{};
  SlotMachineState = SlotMachineStateRecord{};
}

// 0 means nothing to draw, 1 the entering, fading and freeing states, 2 the states in which
// windows are shown. Loading counts as 0.
int32_t GetFacilityDrawMode() {
  if (!FacilityState.active) return 0;
  switch (FacilityState.state) {
    case kFacilityEnter:
    case kFacilityFadeIn:
    case kFacilityFadeOut:
    case kFacilityFree:
      return 1;
    case kFacilityAnimate:
    case kFacilityRun:
      return 2;
    default:
      return 0;
  }
}

int16_t LoadFacilityResources() {
  FacilityStateRecord& f = FacilityState;
  f.cursor.fill(0);
  f.step = 0;
  f.fade_counter = 0;
  f.frames_in_state = 0;
  f.frames_on_screen = 0;
  f.capture_pending = 0;
  const int32_t kind = f.kind, sub = f.sub_kind;
  // The two branches differ in where the backdrop comes from: shops load a picture and can create
  // their windows at once, the others wait for the field to be captured.
  if (IsShopKind(kind)) {
    if (const char* face = ShopFace(kind, sub)) LoadPicture(face, &f.face);
    char backdrop[16];
    if (kind == kFacilityEquipmentShop)
      std::snprintf(backdrop, sizeof backdrop, "shop1%db.bmp", sub % 3);
    else
      std::snprintf(backdrop, sizeof backdrop, "shop00b.bmp");
    LoadPicture(backdrop, &f.backdrop8);
    // The same picture is loaded twice: the 8-bit copy is blended over the screen during the
    // fades, the 16-bit one is the clean ground beneath the windows.
    LoadImage16FromPac(kArchive, backdrop, &f.clean_backdrop);
    f.composition = f.clean_backdrop;
    LoadPicture("itmmrk.bmp", &FacilityItemMarks);
    LoadPicture("shop00c.bmp", &f.label_sheet);
    if (kind == kFacilityEquipmentShop) LoadPortraits();
    CreateFacilityWindows();
    f.shop_style = 1;
  } else {
    LoadPicture("shop00c.bmp", &f.label_sheet);
    switch (kind) {
      case kFacilityInn:
        LoadPortraits();
        break;
      case kFacilityClassChange:
        LoadPicture("shop60c0.bmp", &f.extra[0]);
        LoadPicture("cons.bmp", &f.extra[1]);
        LoadPicture("shop60c2.bmp", &f.extra[2]);
        break;
      case kFacilityBaseBuilding: {
        LoadPicture("face140.bmp", &f.face);
        char name[16];
        std::snprintf(name, sizeof name, "home%d.bmp", BaseStage);
        LoadPicture(name, &f.extra[0]);
        LoadPicture("home4.bmp", &f.extra[1]);
        break;
      }
      case kFacilityBank:
        LoadPicture("face150.bmp", &f.face);
        break;
      case kFacilityMonsterBet: {
        // The entrants must be chosen first: the count sets the height of the list window, and the
        // types below are read from the choice.
        f.entrant_count = static_cast<uint32_t>(ChooseMonsterBetEntrants());
        std::array<int32_t, kBetEntrantSlots> types{};
        const std::array<int16_t, kBetEntrantSlots> entrants = GetMonsterBetEntrants();
        // The loader is given each entrant's number plus one.
        for (size_t i = 0; i < types.size(); ++i) types[i] = entrants[i] + 1;
        LoadMonsterBetEntrantData(types);
        break;
      }
      case kFacilitySmithy:
        LoadPicture("itmmrk.bmp", &FacilityItemMarks);
        break;
      default:
        break;
    }
    AllocImage16(kFacilityImageWidth, kFacilityImageHeight, &f.clean_backdrop);
    AllocImage16(kFacilityImageWidth, kFacilityImageHeight, &f.composition);
    f.shop_style = 0;
    // Asks the next DrawFacility to copy the field. That drawing also creates the windows, so it
    // has to come before EnterFacility, which derives its mouse regions from their positions.
    f.capture_pending = 1;
  }
  BuildShopStock();
  return kFacilityEnter;
}

void BuildShopStock() {
  FacilityStateRecord& f = FacilityState;
  // Both the first list and the stock are emptied before any kind fills them, so an earlier shop's
  // entries cannot remain behind a shorter list.
  f.list[0] = ListView{};
  f.stock.fill(StockEntry{});
  int count = 0;
  switch (f.kind) {
    case kFacilityItemShop:
      BuildItemShopStock(&count);
      SortShopStock();
      break;
    case kFacilityEquipmentShop:
      BuildEquipmentShopStock(&count);
      SortShopStock();
      break;
    case kFacilityCoinExchange:
      // Prizes keep the order of their table and are not sorted; the value field holds the price
      // in coins.
      for (size_t i = 0; i < CasinoPrize.size(); ++i)
        f.stock[i] = {CasinoPrize[i].item, CasinoPrize[i].coins};
      f.list[0].count = static_cast<int16_t>(CasinoPrize.size());
      break;
    case kFacilityAuction:
      BuildAuctionStock();
      break;
    case kFacilitySmithy:
      BuildSmithyList();
      break;
    default:
      break;
  }
  // The second list is the bag; it starts at the top with a fresh count whatever the kind.
  ClampListScroll(1, 1);
}

void SortShopStock() {
  auto& s = FacilityState.stock;
  std::stable_sort(s.begin(), s.end(), [](const StockEntry& a, const StockEntry& b) {
    // Empty places go last, so the filled ones form an unbroken run whose length is the count: 7,
    // 1, 0, 19 becomes 1, 7, 19, 0 with a count of 3.
    if (a.id == 0 || b.id == 0) return a.id != 0 && b.id == 0;
    return a.id < b.id;
  });
  FacilityState.list[0].count = static_cast<int16_t>(
      std::count_if(s.begin(), s.end(), [](const StockEntry& e) { return e.id != 0; }));
}

void ClampListScroll(int32_t list, int32_t reset) {
  if (list < 0 || list > 1) return;
  ListView& v = FacilityState.list[list];
  if (reset) {
    v.top = v.cursor = v.can_scroll_up = v.can_scroll_down = 0;
  }
  // The bag can change while a shop is open, so its length is taken anew on each call.
  if (list == 1) v.count = static_cast<int16_t>(GetBagUsedSlots(0));
  // A cursor of -1 stands for no row and is measured as row 0.
  const int k = v.cursor == -1 ? 0 : v.cursor;
  // The selected entry is past the end. A scrolled list moves up by one: count 9, top 4 and cursor
  // 5 give top 3, which selects the last entry. One step a call covers the loss of one entry. An
  // unscrolled list moves the cursor to its last entry, or to 0 when empty.
  if (v.count <= v.top + k) {
    if (v.top == 0)
      v.cursor = static_cast<int16_t>(std::max(v.count - 1, 0));
    else
      --v.top;
  }
}

int16_t EnterFacility() {
  const FacilityStateRecord& f = FacilityState;
  // Clearing first matters because the kinds fill different numbers of regions, and leftovers of
  // an earlier visit would still react.
  for (int g = 1; g <= 5; ++g) ClearMouseGroup(g);
  const int32_t kind = f.kind;
  const FacilityWindow& w3 = Window(3);
  const FacilityWindow& w5 = Window(5);
  const FacilityWindow& w6 = Window(6);

  // Group 1 holds the rows of the menu in window 3, and this count must match the rows the kind
  // really draws.
  int rows = 3;
  if (kind == kFacilityClassChange) rows = CountPartyMembers();
  if (kind == kFacilityBaseBuilding) rows = 4;
  if (kind == kFacilityInn) rows = f.sub_kind == 2 ? 2 : 3;
  for (int i = 0; i < rows; ++i) SetRegion(1, i, w3.x + 40, w3.y + 24 + 24 * i, w3.width - 16, 24);

  const bool scrolled = IsShopKind(kind) || kind == kFacilityCoinExchange;
  if (kind == kFacilityBank) {
    // The bank has no list, so group 2 carries its amount pad. Class change gets nothing in group
    // 2 here, as its rows depend on the member picked later.
    SetQuantityPadRegions(2, w5.x + 42, w5.y + 26, 28, false);
  } else if (kind != kFacilityClassChange) {
    int n = kListPageRows;
    // Limited to the regions a group can hold, since the smithy's list may be longer.
    if (kind == kFacilitySmithy) n = std::clamp<int>(f.limit, 0, kMouseRegionCount);
    if (kind == kFacilityMonsterBet) n = 5;
    // Lists with a scroll bar leave 16 more pixels free at the right. The bar is split into four
    // regions of 55 pixels, with indices 9-12 after the rows.
    const int width = scrolled ? w5.width - 32 : w5.width - 16;
    for (int i = 0; i < n; ++i) SetRegion(2, i, w5.x + 40, w5.y + 28 + 24 * i, width, 24);
    if (scrolled)
      for (int j = 0; j < 4; ++j)
        SetRegion(2, 9 + j, w5.x + w5.width + 14, w5.y + 26 + 55 * j, 16, 55);
  }

  if (kind == kFacilityBaseBuilding) {
    // The plates lie on the base map, which is drawn straight to the screen, so their positions
    // are fixed and follow no window.
    static constexpr std::array<std::array<int16_t, 2>, 7> kRoomPlates = {
        {{184, 202}, {159, 202}, {190, 137}, {348, 144}, {408, 144}, {416, 230}, {441, 230}}};
    for (int i = 0; i < 7; ++i) SetRegion(3, i, kRoomPlates[i][0], kRoomPlates[i][1], 24, 24);
  } else if (kind == kFacilitySmithy) {
    for (int i = 0; i < 7; ++i) SetRegion(3, i, w6.x + 42, w6.y + 26 + 24 * i, w6.width - 16, 24);
  } else {
    // Added to the pad's own offset of 100: the usual 26 puts its top 126 below window 6's origin,
    // the exchange's -22 at 78 and the bet's -46 at 54.
    int d = 26;
    if (kind == kFacilityBank || kind == kFacilityCoinExchange) d = -22;
    if (kind == kFacilityMonsterBet) d = -46;
    // The auction's pad has no back-to-1 button, so its maximum button is the tall one.
    SetQuantityPadRegions(3, w6.x + 42, w6.y + d, 100, kind == kFacilityAuction);
  }

  // The two answers of the yes/no box, side by side at a fixed place.
  SetRegion(4, 0, 256, 248, 64, 24);
  SetRegion(4, 1, 320, 248, 64, 24);
  for (int col = 0; col < 2; ++col)
    for (int row = 0; row < 4; ++row)
      SetRegion(5, 4 * col + row, w6.x + 42 + 102 * col, w6.y + 24 + 44 * row, 102, 44);
  return kFacilityFadeIn;
}

void ClearFacilityMouseGroups() {
  for (int g = 1; g <= 5; ++g) ClearMouseGroup(g);
  SelectMouseGroup(0);
}

int16_t FadeFacilityScreen() {
  FacilityStateRecord& f = FacilityState;
  const bool skip = GameSettings.EffectSkip != 0;
  const bool inn_stay = GameVariables[kInnStayVariable] != 0;
  const bool fading_in = f.state == kFacilityFadeIn;
  if (f.shop_style) {
    // The tint fades start on the first tick of a direction, recognised by the counter at its
    // starting value, so this has to run before the counter is moved below.
    if (fading_in && f.fade_counter == 0 && !skip) StartFieldTintFade(0, 0, 0, 8, 1);
    if (!fading_in && f.fade_counter == kFacilityFadeSteps)
      StartFieldTintFade(128, 128, 128, skip ? 1 : 8, 1);
  } else {
    if (fading_in && f.fade_counter == 0) {
      // The field's tint is saved before it is darkened, and the fade-out returns to it. Saving it
      // any later would record the darkened value.
      f.saved_tint = {FieldTint.red, FieldTint.green, FieldTint.blue};
      StartFieldTintFade(kCaptureTint, kCaptureTint, kCaptureTint, skip ? 1 : 8, 1);
    }
    if (!fading_in && f.fade_counter == kFacilityFadeSteps) {
      SetFieldSubMode(kFieldFacilityOver);
      // After a stay at the inn the field goes to black over 60 instead of back to its saved tint.
      if (inn_stay)
        StartFieldTintFade(0, 0, 0, 60, 1);
      else
        StartFieldTintFade(f.saved_tint[0], f.saved_tint[1], f.saved_tint[2], skip ? 1 : 8, 1);
    }
  }
  if (fading_in) {
    f.fade_counter = static_cast<int16_t>(f.fade_counter + 1);
    if (f.fade_counter > kFacilityFadeSteps || skip) f.fade_counter = kFacilityFadeSteps;
  } else {
    f.fade_counter = static_cast<int16_t>(f.fade_counter - 1);
    // Skipping effects ends the fade-out at once, except after an inn stay, where the counter
    // still runs down step by step.
    if (f.fade_counter < 0 || (skip && !inn_stay)) f.fade_counter = 0;
  }
  // Fading in leaves the counter at 1 or more, so 0 is reached only on the way out.
  if (f.fade_counter == 0) return kFacilityFree;
  // Still between the ends, so the same fade goes on. Past this point the fade-in is complete and
  // the first windows open.
  if (f.fade_counter < kFacilityFadeSteps) return f.state;
  SetFieldSubMode(kFieldFacilityCover);
  // These kinds show no gold, so window 2 stays shut.
  const bool no_gold_window =
      (f.kind == kFacilityInn && f.sub_kind != 0) || f.kind == kFacilityClassChange;
  for (int w : {0, 2, 3, 4}) {
    if (w == 2 && no_gold_window) continue;
    f.windows[w].state = kWindowOpening;
  }
  if (f.kind == kFacilityCoinExchange) f.windows[7].state = kWindowOpening;
  f.redraw_all = 1;
  return kFacilityAnimate;
}

int16_t AnimateFacilityWindows() {
  FacilityStateRecord& f = FacilityState;
  const bool skip = GameSettings.EffectSkip != 0;
  int16_t result = kFacilityRun;
  bool closing = false;
  for (FacilityWindow& w : f.windows) {
    if (w.state != kWindowClosing) continue;
    // A window spends one more tick here after its counter reaches 0, and that tick still counts
    // as closing.
    if (w.open_counter < 1) {
      w.state = kWindowClosed;
      w.open_counter = 0;
    } else {
      w.open_counter = skip ? 0 : static_cast<int16_t>(w.open_counter - 1);
    }
    closing = true;
  }
  if (closing) result = kFacilityAnimate;
  // Opening waits until no window is closing, so the old windows are gone before the new ones
  // appear.
  if (!closing) {
    for (FacilityWindow& w : f.windows) {
      if (w.state != kWindowOpening) continue;
      // A window already at the full count becomes open without asking for another tick; when no
      // other window is moving, the result stays kFacilityRun.
      if (w.open_counter < kFacilityFadeSteps) {
        w.open_counter = skip ? kFacilityFadeSteps : static_cast<int16_t>(w.open_counter + 1);
        result = kFacilityAnimate;
      } else {
        w.state = kWindowOpen;
      }
    }
  }
  for (FacilityWindow& w : f.windows) {
    if (w.state == kWindowDimming) {
      w.dim_counter = skip ? kFacilityFadeSteps : static_cast<int16_t>(w.dim_counter + 1);
      if (w.dim_counter >= kFacilityFadeSteps) w.state = kWindowDimmed;
      result = kFacilityAnimate;
    } else if (w.state == kWindowBrightening) {
      w.dim_counter = skip ? 0 : static_cast<int16_t>(w.dim_counter - 1);
      if (w.dim_counter < 1) w.state = kWindowOpen;
      result = kFacilityAnimate;
    } else if (w.state != kWindowDimmed) {
      w.dim_counter = 0;
    }
  }
  // Window 0 stands for the whole facility: once it is closed the visit ends, whatever the other
  // windows do. Kinds without a title rectangle therefore still open and close its state.
  if (Window(0).state != kWindowClosed) return result;
  if (f.shop_style) SetFieldSubMode(kFieldFacilityOver);
  return kFacilityFadeOut;
}

int16_t FreeFacilityResources() {
  FacilityStateRecord& f = FacilityState;
  f.active = 0;
  for (ImageBuf* p : {&f.backdrop8, &f.label_sheet, &f.face, &FacilityItemMarks, &f.composition,
                      &f.clean_backdrop, &f.class_face})
    FreeImageBuf(p);
  for (ImageBuf& p : f.extra) FreeImageBuf(&p);
  for (ImageBuf& p : f.portraits) FreeImageBuf(&p);
  // The windows own pictures of their own, which are released with the shared ones.
  for (FacilityWindow& w : f.windows) FreeImageBuf(&w.picture);
  return kFacilityLoad;
}

void DrawFacility(Surface* surface) {
  if (!FacilityState.active) return;
  SurfaceDesc desc;
  // Without a lock nothing is drawn, and a pending capture stays pending for the next frame.
  if (LockSurface(surface, &desc) != 0) return;
  // The capture must read the screen before this frame's windows are painted on it.
  if (FacilityState.capture_pending) CaptureFacilityBackdrop(desc.pixels);
  if (FacilityState.shop_style)
    DrawShopScreen(desc.pixels);
  else
    DrawFacilityScreen(desc.pixels);
  UnlockSurface(surface);
}

void CaptureFacilityBackdrop(uint16_t* pixels) {
  FacilityStateRecord& f = FacilityState;
  if (f.capture_pending != 1) return;
  AllocImage16(kFacilityImageWidth, kFacilityImageHeight, &f.composition);
  // Copies the facility's rectangle row by row, since a screen row is 640 pixels and an image row
  // only as wide as the image.
  for (int y = 0; y < kFacilityImageHeight; ++y)
    std::copy_n(pixels + (y + kFacilityOriginY) * kScreenPitch + kFacilityOriginX,
                kFacilityImageWidth, f.composition.pixels16.begin() + y * kFacilityImageWidth);
  TintRect16(f.composition.pixels16.data(), 0, 0, kFacilityImageWidth, kFacilityImageHeight,
             kFacilityImageWidth, kFacilityImageHeight, kCaptureTint, kCaptureTint, kCaptureTint);
  // Saved after tinting and before anything is drawn, as the ground without windows.
  f.clean_backdrop = f.composition;
  CreateFacilityWindows();
  // One capture a visit; later frames already hold the facility's own windows.
  f.capture_pending = 0;
}

void DrawShopScreen(uint16_t* pixels) {
  const FacilityStateRecord& f = FacilityState;
  if (f.state == kFacilityAnimate || f.state == kFacilityRun) {
    DrawKindScreen();
    DrawCompositionToScreen(pixels);
    DrawFaceAndPrompt(pixels);
    return;
  }
  // During the fades the backdrop is blended over the field, with a strength that starts from 0 at
  // counter 1. With effects skipped nothing is blended.
  if (GameSettings.EffectSkip == 0 && f.fade_counter != 0)
    DrawImage8ToScreen(pixels, kFacilityOriginX, kFacilityOriginY, &f.backdrop8, 0, 0,
                       f.backdrop8.width, f.backdrop8.height, BlitOpaque, 3,
                       (f.fade_counter - 1) * 128 / kFacilityFadeSteps, nullptr);
}

void DrawFacilityScreen(uint16_t* pixels) {
  // Nothing is painted during these kinds' fades; the change in the field's tint is the fade.
  if (FacilityState.state != kFacilityAnimate && FacilityState.state != kFacilityRun) return;
  DrawKindScreen();
  // The class overlay and base map write directly to the screen, so they follow the composition,
  // which would otherwise cover them. The face and prompt come last and lie on top.
  DrawCompositionToScreen(pixels);
  if (FacilityState.kind == kFacilityClassChange) DrawClassOverlay(pixels);
  if (FacilityState.kind == kFacilityBaseBuilding) DrawBaseMap(pixels);
  DrawFaceAndPrompt(pixels);
}

// Leaves on cancel and has no other input. Closing the windows and returning to the animate state
// leads on to the fade-out.
int16_t RunLeastFacilityScreen() {
  if (!IsCancelPressed()) return kFacilityRun;
  PlaySoundEffect("149");
  CloseFacilityWindows();
  return kFacilityAnimate;
}

void DrawLeastFacilityScreen() {
  FacilityStateRecord& f = FacilityState;
  if (f.state == kFacilityAnimate) {
    if (f.shop_style)
      DrawShopWindowFades();
    else
      DrawWindowFades();
    return;
  }
  for (int w = 0; w < kFacilityWindowCount; ++w) {
    if (!IsFacilityWindowDrawable(w)) continue;
    DrawWindowBack(w);
    // The repaint request is met by the back just drawn, so it is taken down; redraw_all is
    // cleared after the loop, once each window has had its turn.
    if (f.windows[w].state == kWindowChanged) f.windows[w].state = kWindowOpen;
  }
  f.redraw_all = 0;
}
