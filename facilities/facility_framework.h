// The facility screens the scripts open (shops, auction, inn, class change,
// base building, bank, coin exchange, monster bet, smithy): the one record of
// the open screen and the per-tick state machine every kind shares: load the
// pictures, enter (mouse regions), fade the field, open the windows, run the
// kind's screen, close the windows, fade back and free everything.
#pragma once

#include <array>
#include <cstdint>

#include "engine/display.h"
#include "engine/image_buf.h"

// The facility kinds; 4 and 5 have no screen.
enum FacilityKind : uint8_t {
  kFacilityItemShop = 0,
  kFacilityEquipmentShop = 1,
  kFacilityAuction = 2,
  kFacilityInn = 3,
  kFacilityClassChange = 6,
  kFacilityBaseBuilding = 7,
  kFacilityBank = 8,
  kFacilityCoinExchange = 9,
  kFacilityMonsterBet = 10,
  kFacilitySmithy = 11,
  kFacilityKindCount = 12,
};

// The framework's states.
enum FacilityStep : int16_t {
  kFacilityLoad = 0,
  kFacilityEnter = 1,
  kFacilityFadeIn = 2,
  kFacilityFadeOut = 3,
  kFacilityAnimate = 4,
  kFacilityRun = 5,
  kFacilityFree = 6,
};

// Window states.
enum FacilityWindowState : uint8_t {
  kWindowClosed = 0,
  kWindowOpening = 1,
  kWindowClosing = 2,
  kWindowOpen = 3,
  kWindowChanged = 4,  // open, contents repainted this frame
  kWindowBrightening = 5,
  kWindowDimming = 6,
  kWindowDimmed = 7,
};

constexpr int kFacilityWindowCount = 9;
constexpr int kStockEntryCount = 128;
constexpr int kFacilityCursorCount = 5;
constexpr int kListPageRows = 9;
constexpr int kFacilityImageWidth = 576, kFacilityImageHeight = 448;
// Where the composition image sits on the 640x480 screen.
constexpr int kFacilityOriginX = 32, kFacilityOriginY = 16;
constexpr int kPortraitCount = 8;
constexpr int kExtraPictureCount = 3;
// Fade and window counters run 0..8.
constexpr int kFacilityFadeSteps = 8;

// One entry of the item list: an item id (0 empty) and a value whose meaning
// depends on the kind (coins of a prize, the forge slot of a smithy entry, the
// heat of an auction item).
struct StockEntry {
  uint16_t id = 0;
  int32_t value = 0;
};

// A scrolling list shown nine rows a page; the selected entry is top + cursor.
struct ListView {
  int16_t count = 0;
  int16_t top = 0;
  int16_t cursor = 0;  // row within the page, -1 none
  int16_t can_scroll_up = 0;
  int16_t can_scroll_down = 0;
};

struct FacilityWindow {
  uint8_t state = kWindowClosed;
  uint8_t pressed_code = 0;  // the quantity pad button shown pressed this frame (1-7), 0 none
  int16_t open_counter = 0;  // 0-8
  int16_t dim_counter = 0;   // 0-8
  int16_t x = 0, y = 0;      // top-left in the composition image
  int16_t width = 0, height = 0;
  ImageBuf picture;  // 16-bit, (width + 4) x (height + 4): the back with its frame
};

struct FacilityStateRecord {
  uint8_t sub_kind = 0;
  uint8_t kind = 0;
  uint8_t active = 0;
  // Per-screen counter or message selector.
  uint8_t step = 0;
  // 1 for the shops (kinds 0-2): own backdrop, fade through black; 0 the
  // captured field view.
  uint8_t shop_style = 0;
  std::array<uint8_t, 3> saved_tint{};
  int16_t state = kFacilityLoad;
  int16_t screen = 0;
  int16_t redraw_all = 0;
  int16_t capture_pending = 0;
  int16_t fade_counter = 0;
  // 0 command menu row, 1 inn stay / class row, 2 quantity / save slot, 3
  // yes/no, 4 member cell.
  std::array<int16_t, kFacilityCursorCount> cursor{};
  int16_t limit = 0;
  int16_t frames_in_state = 0;
  int16_t frames_on_screen = 0;
  uint32_t entrant_count = 0;
  std::array<ListView, 2> list{};  // 0 the item list, 1 the party bag
  std::array<StockEntry, kStockEntryCount> stock{};
  // Pictures.
  ImageBuf backdrop8;
  ImageBuf clean_backdrop;
  ImageBuf composition;
  ImageBuf face;
  ImageBuf label_sheet;
  std::array<ImageBuf, kExtraPictureCount> extra;
  std::array<ImageBuf, kPortraitCount> portraits;
  ImageBuf class_face;
  std::array<FacilityWindow, kFacilityWindowCount> windows;
  // Which yes/no cursor the yes/no box shows this frame (0 none, 1-3 cursor
  // 1-3).
  int16_t prompt_kind = 0;
};
extern FacilityStateRecord FacilityState;
// "itmmrk.bmp": 20x20 item marks side by side.
extern ImageBuf FacilityItemMarks;

// Opens a screen of the kind over the field (FieldSubMode 1).
void StartFacility(int32_t kind, int32_t sub_kind);
// One tick; 1 on the tick the screen has closed, else 0 (also when none is
// open).
uint32_t UpdateFacility();
void DrawFacility(Surface* surface);
// Field start closes any facility screen left over.
void ClearFacilityState();
// 1 while loading pictures back in or fading, 2 while windows are up, 0
// otherwise.
int32_t GetFacilityDrawMode();

// The frame's steps, each returning the next state.
int16_t LoadFacilityResources();
int16_t EnterFacility();
int16_t FadeFacilityScreen();
int16_t AnimateFacilityWindows();
int16_t FreeFacilityResources();
void ClearFacilityMouseGroups();
void BuildShopStock();
void SortShopStock();
void ClampListScroll(int32_t list, int32_t reset);
void CaptureFacilityBackdrop(uint16_t* pixels);
void DrawShopScreen(uint16_t* pixels);
void DrawFacilityScreen(uint16_t* pixels);
// Used entries of the roster (0-8).
int32_t CountPartyMembers();
// The shop rank: GameVariables[0] capped at 20.
int32_t ShopRank();

// The screens not built yet: they show their windows and close them on cancel.
int16_t RunLeastFacilityScreen();
void DrawLeastFacilityScreen();

// 1 while the screen loads, opens or closes, 2 while it runs, else 0 (the least screen runs at
// once while it is open).
int32_t GetFacilityDrawMode();
