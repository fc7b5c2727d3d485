/*
 * Runs the betting desk for the monster fights and keeps the bet until it is paid out.
 * ChooseMonsterBetEntrants fills the entrant slots, and UpdateMonsterBet then leads through menu,
 * entrants, tickets and confirmation on the shared FacilityState record. Drawing the entrant list
 * computes the odds and stores them in MonsterBetState. Once a winner is set, CalcBetPayout uses
 * those stored odds, so they must have been computed for the same entrants. Coins leave the purse
 * only on the confirm screen.
 */
#include "casino/monster_bet.h"

#include <algorithm>
#include <cstddef>

#include "casino/casino_purse.h"
#include "core/data_notices.h"
#include "core/debug_messages.h"
#include "core/game_text.h"
#include "core/random.h"
#include "core/state_registry.h"
#include "engine/pad_tests.h"
#include "engine/sound_front.h"
#include "facilities/facility_widgets.h"
#include "facilities/shops.h"
#include "monsters/monster_data.h"
#include "world/game_variables.h"
#include "world/tag_text.h"

MonsterBetStateRecord MonsterBetState;
[[maybe_unused]] const bool kStateListed = ListGameState(MonsterBetState);

namespace {

constexpr const char* kMonsterFile = "DAT\\mnstr.dat";
constexpr int32_t kBetTypeCount = 128;
// Odds are kept in tenths, so this floor of 11 means 1.1 times the stake.
constexpr int32_t kLowestOdds = 11;

// The strengths known for the arena: the fights use type 88 only. A type without an entry
// counts as of middling strength.
struct StrengthEntry {
  int16_t type, strength;
};
constexpr std::array<StrengthEntry, 3> kBetStrength = {{{0, 8}, {88, 75}, {109, 100}}};
constexpr int32_t kMiddlingStrength = 50;

enum BetScreen : int16_t {
  kBetMenu = 0,
  kBetEntrants = 1,
  kBetTickets = 2,
  kBetConfirm = 3,
};

FacilityStateRecord& F() { return FacilityState; }
MonsterBetStateRecord& B() { return MonsterBetState; }

// The ticket count lives in cursor slot 2 of the shared record; slots 0, 1 and 3 hold the menu
// row, the entrant and the yes/no position.
int16_t& Tickets() { return F().cursor[2]; }

int32_t EntrantCount() {
  // Limited to the slots that exist, since the result bounds loops and indexes over the entrant
  // arrays.
  return static_cast<int32_t>(std::min<uint32_t>(F().entrant_count, kBetEntrantSlots));
}

// Each ticket costs one coin, so the purse limits the count as well as the fixed maximum.
int32_t TicketCap() { return std::min(GetCasinoPurse(), kMaxBetTickets); }

int16_t RunMenu() {
  if (ListCursor(1, &F().cursor[0], 0, 1, nullptr)) MarkCasinoWindowChanged(3);
  const bool decide = IsDecidePressed();
  if (IsCancelPressed() || (decide && F().cursor[0] == 1)) {
    CloseFacilityWindows();
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  if (!decide || F().cursor[0] != 0) return kFacilityRun;
  SetWindowStates(0, kWindowClosing, kWindowOpening, 0, 0, kBetEntrants);
  WarpIfKey(2, std::max<int16_t>(F().cursor[1], 0));
  PlaySoundEffect("148");
  return kFacilityAnimate;
}

int16_t RunEntrants() {
  if (ListCursor(2, &F().cursor[1], 0, EntrantCount() - 1, nullptr)) MarkCasinoWindowChanged(5);
  if (IsCancelPressed()) {
    SetWindowStates(0, kWindowOpening, kWindowClosing, 0, 0, kBetMenu);
    WarpIfKey(1, F().cursor[0]);
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  // The range test also covers a negative cursor, so a decide press counts only on a real entrant.
  if (!IsDecidePressed() || F().cursor[1] < 0 || F().cursor[1] >= EntrantCount())
    return kFacilityRun;
  // An empty purse stops here. The later screens rely on this, as they need a ticket cap of at
  // least 1.
  if (GetCasinoPurse() == 0) {
    F().step = 1;
    F().redraw_all = 1;
    PlaySoundEffect("028");
    return kFacilityRun;
  }
  SetWindowStates(0, 0, kWindowDimming, kWindowOpening, 0, kBetTickets);
  Tickets() = 1;
  ResetQuantityPad();
  WarpIfKey(3, 0);
  PlaySoundEffect("148");
  return kFacilityAnimate;
}

int16_t RunTickets() {
  MarkCasinoWindowChanged(6);
  if (IsCancelPressed()) {
    SetWindowStates(0, 0, kWindowOpen, kWindowClosing, 0, kBetEntrants);
    WarpIfKey(2, F().cursor[1]);
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  int32_t code = 0;
  // A code counts only when its button was pressed: the pointer alone only hovers over it.
  if (!ReadQuantityPad(3, &code) || code == 0) return kFacilityRun;
  F().windows[6].pressed_code = static_cast<uint8_t>(code);
  PlaySoundEffect("148");
  const int32_t cap = TicketCap();
  int32_t t = Tickets();
  switch (code) {
    // Codes 1 to 4 move by 1 or 10 and stop at the limits: with a cap of 25, a step of 10 from 20
    // gives 25. Codes 5 and 6 jump to the limits.
    case 1: t = std::min(t + 1, cap); break;
    case 2: t = std::max(t - 1, 1); break;
    case 3: t = std::min(t + 10, cap); break;
    case 4: t = std::max(t - 10, 1); break;
    case 5: t = cap; break;
    case 6: t = 1; break;
    case 7:
      SetWindowStates(0, 0, 0, 0, 0, kBetConfirm);
      WarpIfKey(4, F().cursor[3]);
      return kFacilityAnimate;
    default: break;
  }
  Tickets() = static_cast<int16_t>(std::max(t, 1));
  return kFacilityRun;
}

int16_t RunConfirm() {
  if (F().step != 0) {
    // Said yes to on the tick before.
    const int32_t tickets = std::clamp<int32_t>(Tickets(), 1, TicketCap());
    PlaceMonsterBet(F().cursor[1], tickets);
    SubCasinoPurse(tickets);
    // Tells the scripts, through a game variable, that a bet was made; leaving by cancel does not
    // set it.
    GameVariables[kBetPlacedVariable] = 1;
    CloseFacilityWindows();
    return kFacilityAnimate;
  }
  const YesNoAnswer answer = ReadYesNoPrompt(3);
  if (answer == kAnswerBack) {
    SetWindowStates(0, 0, 0, 0, 0, kBetTickets);
    WarpIfKey(3, 0);
    PlaySoundEffect("149");
    return kFacilityAnimate;
  }
  if (answer == kAnswerYes) {
    F().step = 1;
    F().redraw_all = 1;
    PlaySoundEffect("148");
  }
  return kFacilityRun;
}

// ---- Drawing ----

const char* BetMessage(int16_t screen, uint8_t n) {
  switch (screen) {
    case kBetMenu: return "怎麼辦？";
    case kBetEntrants: return n == 1 ? "硬幣好像不夠了。" : "要投票給哪一隻魔物？";
    case kBetTickets: return "最大可以投票到<c3１００張>。";
    case kBetConfirm:
      return n == 1 ? "那麼、投票結束。\n請享受這場比賽。" : "這就投票了。可以嗎？";
    default: return nullptr;
  }
}

void DrawEntrants() {
  // Worked out anew on each drawing of the list. The forms do not change in between, so the
  // figures shown are the ones the payout later uses.
  ComputeMonsterBetOdds();
  for (int32_t i = 0; i < EntrantCount(); ++i) {
    if (B().entrant_type[static_cast<size_t>(i)] < 0) break;
    const int32_t y = i * 24 + 4;
    const auto& name = MonsterRecord[static_cast<size_t>(i)].name;
    // One byte longer than the name field and zeroed, so that a name filling the whole field still
    // ends in a zero.
    char text[sizeof name + 1] = {};
    std::copy_n(name.data(), name.size(), text);
    FacilityMessage(5, 0, y, Big5View::FromBytes(text), 0, 0);
    const int32_t odds = B().odds[static_cast<size_t>(i)];
    // The whole part and the tenth are drawn as separate numbers: odds of 23 show a 2 here and a 3
    // further right.
    DrawCasinoCounter(5, 230, y, odds / 10, 3, 0, 1);
    DrawFacilityNumber(5, 262, y, 0, -8);
    DrawCasinoCounter(5, 270, y, odds % 10, 1, 0, 1);
    DrawCasinoText(5, 284, y, "倍", 0);
  }
}

// The ticket pad's buttons at the bank pad's places.
constexpr std::array<CasinoPadButton, 7> kTicketPad = {{{1, 0, 44, 108, 96, 40, 34},
                                                        {3, 41, 28, 148, 96, 40, 34},
                                                        {2, 82, 44, 148, 132, 40, 34},
                                                        {4, 41, 64, 108, 132, 40, 34},
                                                        {5, 123, 28, 188, 96, 40, 34},
                                                        {6, 123, 64, 188, 132, 40, 34},
                                                        {7, 164, 28, 228, 96, 40, 70}}};

void DrawTicketPad() {
  DrawWindowSlantBar(6, 4, 15, 192, 8);
  DrawFacilityText(6, 6, 0, 172, 0, 64, 24, 128);
  DrawCasinoCounter(6, 130, 2, Tickets(), 3, 11, 0);
  DrawCasinoText(6, 166, 2, "張", 0);
  DrawCasinoPad(6, kTicketPad);
}

}  // namespace

int32_t BetStrength(int32_t type) {
  if (type < 0 || type >= kBetTypeCount) return kMiddlingStrength;
  for (const StrengthEntry& e : kBetStrength)
    if (e.type == type) return e.strength;
  return kMiddlingStrength;
}

int32_t ChooseMonsterBetEntrants() {
  // Gives 2 to 5 entrants.
  const int32_t count = GameRand() % 4 + 2;
  for (int32_t i = 0; i < kBetEntrantSlots; ++i) {
    if (i >= count) {
      // A type of -1 marks an unused slot. The odds and the drawing stop at the first one, so used
      // slots must come first without gaps.
      B().entrant_type[static_cast<size_t>(i)] = -1;
      continue;
    }
    B().entrant_type[static_cast<size_t>(i)] = kArenaMonsterType;
    const int32_t first = GameRand() % 101;
    const int32_t second = GameRand() % 101;
    // The sum of two rolls of 0 to 100 lies between 0 and 200 and falls near 100 more often than
    // at the ends.
    B().form[static_cast<size_t>(i)] = static_cast<int16_t>(first + second);
  }
  return count;
}

int32_t LoadMonsterBetEntrantData(const std::array<int32_t, kBetEntrantSlots>& types) {
  // The records are read only once the file has been opened. The result is 0 on both paths; a
  // failure shows in the two messages alone.
  if (!platform::OpenDataFile(kMonsterFile)) {
    DebugMessage("魔物資料（%s)找不到。\n", kMonsterFile);
    SayDataFileUnusable(kMonsterFile);
    return 0;
  }
  ReadMonsterRecords(types);
  return 0;
}

void ComputeMonsterBetOdds() {
  std::array<int32_t, kBetEntrantSlots> strength{};
  int32_t n = 0, total = 0;
  for (; n < kBetEntrantSlots && B().entrant_type[static_cast<size_t>(n)] != -1; ++n) {
    const int32_t form = std::clamp<int32_t>(B().form[static_cast<size_t>(n)], 0, 200);
    // Form scales the base strength from a half at 0 to one and a half at 200. With base 75, form
    // 100 gives 75 and form 50 gives 56. The floor of 1 keeps the division below from dividing by
    // zero.
    strength[static_cast<size_t>(n)] =
        std::max((form + 100) * BetStrength(B().entrant_type[static_cast<size_t>(n)]) / 200, 1);
    total += strength[static_cast<size_t>(n)];
  }
  for (int32_t i = 0; i < n; ++i)
    B().odds[static_cast<size_t>(i)] = static_cast<int16_t>(
        std::max(10 * total / strength[static_cast<size_t>(i)], kLowestOdds));
}

int32_t IsMonsterBetActive() { return B().active; }
int32_t GetMonsterBetActive() { return B().active; }
void SetMonsterBetActive(int32_t flag) { B().active = static_cast<int16_t>(flag); }
void SetMonsterBetWinner(int32_t entrant) { B().winner = static_cast<int16_t>(entrant); }

// Only records the bet. Taking the coins and setting the game variable is left to RunConfirm.
void PlaceMonsterBet(int32_t entrant, int32_t tickets) {
  B().bet_entrant = static_cast<int16_t>(entrant);
  B().tickets = static_cast<int16_t>(tickets);
}

int32_t GetBetTickets() { return B().tickets; }

// Gives -1 while no winner is set, 1 if the chosen entrant won and 0 if another did.
int32_t CheckBetResult() {
  if (B().winner == kNoBetWinner) return -1;
  return B().winner == B().bet_entrant ? 1 : 0;
}

int32_t CalcBetPayout() {
  switch (CheckBetResult()) {
    // Without a winner the stake is paid back in full.
    case -1: return B().tickets;
    case 1: {
      const size_t bet = static_cast<size_t>(B().bet_entrant);
      // A negative entrant turns into a huge unsigned index, so this one test catches both ends
      // and pays nothing.
      const int32_t odds = bet < B().odds.size() ? B().odds[bet] : 0;
      // The product is formed in 64 bits and rounded down to whole coins: 5 tickets at odds 23 pay
      // 11.
      return static_cast<int32_t>(int64_t{B().tickets} * odds / 10);
    }
    default: return 0;
  }
}

std::array<int16_t, kBetEntrantSlots> GetMonsterBetEntrants() { return B().entrant_type; }

int16_t UpdateMonsterBet() {
  switch (F().screen) {
    case kBetMenu: return RunMenu();
    case kBetEntrants: return RunEntrants();
    case kBetTickets: return RunTickets();
    case kBetConfirm: return RunConfirm();
    default: return kFacilityRun;
  }
}

void DrawMonsterBet() {
  if (F().state == kFacilityAnimate) {
    DrawWindowFades();
    return;
  }
  DrawCasinoWindowBacks();
  DrawFacilityTitle(10);
  DrawCasinoCounter(2, 5, 2, GetCasinoPurse(), 7, 0, 0);
  DrawCasinoText(2, 102, 0, "枚", 0);
  // The ticket and confirm screens leave the width at 0, which makes DrawCasinoBorder draw
  // nothing.
  int32_t x = 0, y = 0, w = 0, h = 0;
  switch (F().screen) {
    case kBetMenu:
      DrawCasinoText(3, 0, 0, "投票", 0);
      DrawCasinoText(3, 0, 24, "停止", 0);
      GetMenuCursorRect(3, 0, &x, 0, &y, 0, &w, 0, &h, 0);
      break;
    case kBetEntrants:
      DrawEntrants();
      GetMenuCursorRect(5, 1, &x, 0, &y, 4, &w, -6, &h, 0);
      break;
    case kBetTickets: DrawTicketPad(); break;
    default: break;
  }
  DrawCasinoBorder(x, y, w, h);
  if (const char* text = BetMessage(F().screen, F().step))
    FacilityMessage(4, 0, 0, ToBig5(text), 25, 0);
  SetTextColor(0);
  SettleCasinoWindows();
}
