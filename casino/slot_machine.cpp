/*
 * Runs the slot machine: coins, keys, reels and payout. StartSlotMachine resets the record; from
 * then on UpdateSlotMachine walks screen_state from loading through the fade and play to freeing,
 * and returns 1 once it is over. During play PlaySlotGame moves through game_step, takes coins and
 * sets reel states, and SpinSlotReels then moves the reels, whose return to state 0 lets the next
 * step go on. Panel requests travel through the shared record to the drawing code, which answers
 * with kPanelShown, so play needs the drawing to run too.
 */
#include "casino/slot_machine.h"

#include <algorithm>
#include <string_view>

#include "casino/casino_purse.h"
#include "casino/slot_draw.h"
#include "core/debug_messages.h"
#include "core/random.h"
#include "core/settings.h"
#include "core/state_registry.h"
#include "engine/pad_tests.h"
#include "engine/sound_front.h"
#include "world/field_map_loader.h"
#include "world/field_state.h"
#include "world/sound_commands.h"

SlotMachineStateRecord SlotMachineState;
std::array<SlotReel, kSlotReelCount> SlotReels;
int16_t SlotStopDelay = 0;
[[maybe_unused]] const bool kStateListed =
    ListGameState(SlotMachineState, SlotReels, SlotStopDelay);

namespace {

using Strip = std::array<uint8_t, kSlotStripLength>;

// A strip written as its 32 digits (spaces between the groups of four are skipped).
constexpr Strip StripOf(std::string_view digits) {
  Strip s{};
  size_t n = 0;
  for (char c : digits)
    if (c >= '0' && c <= '6' && n < s.size()) s[n++] = static_cast<uint8_t>(c - '0');
  return s;
}

constexpr int32_t kFadeSteps = 8;
constexpr int16_t kShowTicks = 20;
constexpr int16_t kBonusEndTicks = 32;
constexpr int16_t kFirstStopDelay = 15;
constexpr int32_t kHighestMultiplier = 8;

SlotMachineStateRecord& S() { return SlotMachineState; }

bool EnoughCoins() { return GetCasinoPurse() >= S().coin_value; }
void PayCoin() { SubCasinoPurse(S().coin_value); }

void PanelRedraw() { S().panel.state = kPanelRedraw; }
void PanelClose() { S().panel.state = kPanelClosing; }

bool DecideOrCancel() { return IsDecidePressed() || IsCancelPressed(); }

// Opening takes eight updates and ends in kPanelRedraw, not kPanelShown, so that the drawing code
// first adds the texts to the open panel.
void AdvancePanel() {
  SlotPanelRecord& p = S().panel;
  if (p.state == kPanelOpening) {
    p.open_counter = static_cast<int16_t>(p.open_counter + 1);
    if (p.open_counter >= kFadeSteps) {
      p.open_counter = kFadeSteps;
      p.state = kPanelRedraw;
    }
  } else if (p.state == kPanelClosing) {
    p.open_counter = static_cast<int16_t>(p.open_counter - 1);
    if (p.open_counter <= 0) {
      p.open_counter = 0;
      p.state = kPanelClosed;
    }
  }
}

void AdvanceMultiplier() {
  SlotMachineStateRecord& s = S();
  // The multiplier is kept while bonus_end counts down, which gives the banners 32 updates to
  // leave; only then does it fall to 1.
  if (s.bonus_end > 0) {
    --s.bonus_end;
    if (s.bonus_end == 0) s.multiplier = 1;
  }
  switch (s.multiplier) {
    case 1: s.bonus_counter = 0; break;
    case 2:
    case 4:
    case 8: ++s.bonus_counter; break;
    default: s.multiplier = 1; break;
  }
}

// Steps 10 and 11 (after a game) ask whether to play again.
void AskAgain(int16_t* step) {
  SlotMachineStateRecord& s = S();
  if (EnoughCoins()) {
    if (IsDecidePressed()) {
      PlaySoundEffect("148");
      // The first coin of the new game is taken here, so play goes straight to step 3. Step 0 is
      // not passed again, and so a multiplier won before is kept.
      s.coins_inserted = 1;
      PayCoin();
      PanelRedraw();
      *step = 3;
    } else if (IsCancelPressed()) {
      PanelClose();
      PlaySoundEffect("149");
      *step = 12;
    }
  } else if (IsDecidePressed()) {
    PanelClose();
    s.panel.no_coins = 0;
    PlaySoundEffect("149");
    *step = 12;
  }
}

// The end of a game's showing: the no-coins mark, the showing cleared, the panel redrawn.
void EndOfGame(int16_t* step, int16_t next) {
  SlotMachineStateRecord& s = S();
  // Checked after the payout, so a win can make the next game affordable.
  s.panel.no_coins = EnoughCoins() ? 0 : 1;
  s.showing = 0;
  s.show_timer = 0;
  PanelRedraw();
  *step = next;
}

// Runs in two phases told apart by showing: first it waits for the third reel and looks for a win,
// then it lets the win banner stand for 20 ticks before it pays.
void StopCheck(int16_t* step) {
  SlotMachineStateRecord& s = S();
  if (!s.showing) {
    if (SlotReels[2].state != 0) return;
    int32_t line = -1;
    const int32_t symbol = CheckSlotLines(0, &line);
    if (symbol < 0) {
      EndOfGame(step, 11);
      return;
    }
    s.showing = 1;
    s.show_timer = 0;
    PlaySoundEffect("123");
    return;
  }
  if (s.show_timer < kShowTicks) return;
  // The reels have stopped: the same line still wins.
  const int32_t symbol = CheckSlotLines(0, nullptr);
  if (symbol < 0) {
    EndOfGame(step, 11);
    return;
  }
  // Symbol 4 with multiplier 2 and coin value 10 pays 100 * 2 * 10 = 2000. The product is formed
  // in 64 bits and capped before it is narrowed.
  const int64_t pay = int64_t{SlotPayTable[static_cast<size_t>(symbol)]} * s.multiplier *
                      s.coin_value;
  AddCasinoPurse(static_cast<int32_t>(std::min<int64_t>(pay, kCasinoPurseMax)));
  if (symbol == kSlotBonusSymbol) {
    PlayBgm(18, 1, 255, 0);
    // Doubled after paying, so the new multiplier counts from the next game on.
    s.multiplier = static_cast<int16_t>(s.multiplier * 2);
    EndOfGame(step, 10);
  } else {
    PlayBgm(0, 1, 240, 2);
    s.bonus_end = kBonusEndTicks;
    EndOfGame(step, 11);
  }
}

}  // namespace

// By machine, then reel. Symbol 6, which pays most, stands twice on each strip of machine 0, once
// on those of machine 1 and three times on those of machine 2.
const std::array<std::array<std::array<uint8_t, kSlotStripLength>, kSlotReelCount>, 3>
    SlotReelStrip = {{
        {{StripOf("0123 0123 0123 0123 0124 0154 0654 0654"),
          StripOf("0213 0213 0213 0213 0214 0514 0564 0564"),
          StripOf("2013 2013 2013 2013 2014 5014 5064 5064")}},
        {{StripOf("0123 0123 0123 0123 0123 0124 0154 0654"),
          StripOf("0213 0213 0213 0213 0213 0214 0514 0564"),
          StripOf("2013 2013 2013 2013 2013 2014 5014 5064")}},
        {{StripOf("0123 0123 0123 0123 0154 0654 0654 0654"),
          StripOf("0213 0213 0213 0213 0514 0564 0564 0564"),
          StripOf("2013 2013 2013 2013 5014 5064 5064 5064")}},
    }};

const std::array<int32_t, kSlotSymbolCount> SlotPayTable = {5, 10, 20, 50, 100, 500, 1000};

// One row for each reel, as the offsets of SlotSymbolAt: 1 top, 2 middle, 3 bottom. The order is
// that in which coins add lines: middle, top, bottom, then the two diagonals.
const std::array<std::array<uint8_t, kSlotReelCount>, kSlotLineCount> SlotLines = {
    {{2, 2, 2}, {1, 1, 1}, {3, 3, 3}, {3, 2, 1}, {1, 2, 3}}};

// Bad arguments are replaced, not refused: machine 5 becomes 0, coin value 0 becomes 1 and 1000
// becomes 255.
void StartSlotMachine(int32_t machine, int32_t coin_value) {
  if (machine < 0 || machine > 2) {
    DebugMessage("スロットの番号が異常です０～２にしてください");
    machine = 0;
  }
  if (coin_value < 1) {
    DebugMessage("スロットの賭け金が異常です、０以上の数にしてください");
    coin_value = 1;
  }
  // The record keeps the value in one byte: a larger one is held at the largest, not cut.
  coin_value = std::min(coin_value, 255);
  S() = SlotMachineStateRecord{};
  S().machine = machine;
  S().coin_value = coin_value;
  S().active = 1;
  S().screen_state = kSlotLoad;
  SetFieldSubMode(kFieldSlotFade);
}

int32_t UpdateSlotMachine() {
  SlotMachineStateRecord& s = S();
  if (!s.active) return 1;
  const bool skip = GameSettings.EffectSkip != 0;
  switch (s.screen_state) {
    case kSlotLoad:
      LoadSlotMachine();
      for (size_t k = 0; k < SlotReels.size(); ++k) {
        SlotReels[k] = SlotReel{};
        SlotReels[k].position = static_cast<uint16_t>((GameRand() & 31) * kSlotSymbolHeight);
        SlotReels[k].strip = SlotReelStrip[static_cast<size_t>(s.machine)][k];
      }
      s.screen_state = kSlotPrepare;
      break;
    case kSlotPrepare:
      s.screen_state = kSlotFadeIn;
      break;
    case kSlotFadeIn:
      if (s.fade_counter == 0 && !skip) StartFieldTintFade(0, 0, 0, kFadeSteps, 1);
      if (s.fade_counter >= kFadeSteps) {
        SetFieldSubMode(kFieldSlotCover);
        s.screen_state = kSlotPlay;
      } else {
        ++s.fade_counter;
      }
      break;
    case kSlotPlay:
      s.screen_state = PlaySlotGame(s.screen_state);
      SpinSlotReels();
      break;
    case kSlotLeave:
      SetFieldSubMode(kFieldSlotFade);
      s.screen_state = kSlotFadeOut;
      break;
    case kSlotFadeOut:
      if (s.fade_counter == kFadeSteps) StartFieldTintFade(128, 128, 128, kFadeSteps, 1);
      if (s.fade_counter <= 0)
        s.screen_state = kSlotFree;
      else
        --s.fade_counter;
      break;
    case kSlotFree:
    default:
      FreeSlotMachine();
      SetFieldSubMode(kFieldPlay);
      s.screen_state = kSlotLoad;
      return 1;
  }
  return 0;
}

int16_t PlaySlotGame(int16_t screen_state) {
  SlotMachineStateRecord& s = S();
  AdvancePanel();
  if (s.showing) s.show_timer = std::min<int16_t>(static_cast<int16_t>(s.show_timer + 1), kShowTicks);
  AdvanceMultiplier();
  int16_t& step = s.panel.game_step;
  switch (step) {
    case 0:
      CasinoCoinsChanged = 1;
      s.multiplier = 1;
      s.panel.state = kPanelOpening;
      s.panel.no_coins = EnoughCoins() ? 0 : 1;
      step = 1;
      break;
    case 1:
      if (s.panel.state != kPanelShown) break;
      s.panel.no_coins = 0;
      step = 2;
      break;
    case 2:
      if (EnoughCoins()) {
        if (IsDecidePressed()) {
          s.coins_inserted = 1;
          PayCoin();
          PanelRedraw();
          PlaySoundEffect("148");
          step = 3;
        } else if (IsCancelPressed()) {
          PanelClose();
          PlaySoundEffect("149");
          step = 12;
        }
      } else if (IsDecidePressed()) {
        PanelClose();
        PlaySoundEffect("148");
        step = 12;
      }
      break;
    case 3:
      // Tested before the keys: when the purse cannot pay for another coin, the game starts with
      // the coins already in.
      if (!EnoughCoins()) {
        PanelRedraw();
        PlaySoundEffect("138");
        step = 4;
      } else if (IsDecidePressed()) {
        ++s.coins_inserted;
        PayCoin();
        if (s.coins_inserted >= kSlotLineCount) {
          PanelRedraw();
          PlaySoundEffect("138");
          step = 4;
        } else {
          PlaySoundEffect("148");
        }
      } else if (IsCancelPressed()) {
        PanelRedraw();
        PlaySoundEffect("138");
        step = 4;
      }
      break;
    case 4:
      if (IsSoundChannelBusy(1)) break;
      for (SlotReel& r : SlotReels) r.state = 2;
      PanelRedraw();
      SlotStopDelay = 0;
      PlaySoundEffect("140");
      step = 5;
      break;
    case 5:
      // Keys are ignored for the first 15 updates of this step; the 16th is the first that can
      // stop a reel.
      if (SlotStopDelay <= kFirstStopDelay) {
        ++SlotStopDelay;
        if (SlotStopDelay <= kFirstStopDelay) break;
      }
      if (!DecideOrCancel()) break;
      SlotReels[0].state = 5;
      PlaySoundEffect("141");
      step = 6;
      break;
    case 6:
      if (SlotReels[0].state != 0 || !DecideOrCancel()) break;
      SlotReels[1].state = 5;
      PlaySoundEffect("141");
      step = 7;
      break;
    case 7:
      if (!s.showing) {
        if (SlotReels[1].state != 0) break;
        int32_t line = -1;
        // Only the first two reels are compared. The line found is kept for HoldsForBonus; without
        // one the bonus starts to end although the third reel still spins.
        const int32_t symbol = CheckSlotLines(1, &line);
        s.reach_symbol = static_cast<int16_t>(symbol);
        s.reach_line = static_cast<int16_t>(line);
        if (symbol >= 0) {
          PlaySoundEffect("132");
          s.showing = 1;
          s.show_timer = 0;
        } else {
          PlayBgm(0, 1, 240, 2);
          s.showing = 0;
          s.bonus_end = kBonusEndTicks;
          step = 8;
        }
      } else if (s.show_timer >= kShowTicks) {
        step = 8;
      }
      break;
    case 8:
      if (!DecideOrCancel()) break;
      s.show_timer = 0;
      // StopCheck takes a set showing for a win banner already up, so the reach banner's flag must
      // be cleared first.
      s.showing = 0;
      SlotReels[2].state = 5;
      PlaySoundEffect("141");
      ReleaseSoundChannelCmd(1);
      step = 9;
      break;
    case 9:
      StopCheck(&step);
      break;
    case 10:
    case 11:
      AskAgain(&step);
      break;
    case 12:
      if (s.panel.state != kPanelClosed) break;
      PlayBgm(0, 1, 240, 2);
      step = 0;
      PanelRedraw();
      return kSlotLeave;
    default:
      break;
  }
  return screen_state;
}

// Counts back from the strip entry just above the window and wraps at the strip's ends: with
// position at 1 symbol height, offset 3 gives 1 - 3 = -2 and so entry 30.
int32_t SlotSymbolAt(int32_t reel, int32_t row_offset) {
  if (reel < 0 || reel >= kSlotReelCount) return -1;
  const SlotReel& r = SlotReels[static_cast<size_t>(reel)];
  int32_t i = (r.position / kSlotSymbolHeight - row_offset) % kSlotStripLength;
  if (i < 0) i += kSlotStripLength;
  return r.strip[static_cast<size_t>(i)];
}

// Only as many lines as coins inserted are looked at, and the first match ends the search, so of
// two matching lines the earlier one counts. With reach_only the third reel is ignored.
int32_t CheckSlotLines(int32_t reach_only, int32_t* line) {
  const int32_t lines = std::clamp<int32_t>(S().coins_inserted, 0, kSlotLineCount);
  for (int32_t n = 0; n < lines; ++n) {
    const auto& rows = SlotLines[static_cast<size_t>(n)];
    const int32_t a = SlotSymbolAt(0, rows[0]), b = SlotSymbolAt(1, rows[1]);
    if (a != b) continue;
    if (!reach_only && SlotSymbolAt(2, rows[2]) != a) continue;
    if (line) *line = n;
    return a;
  }
  if (line) *line = -1;
  return -1;
}

namespace {

// At the highest multiplier the third reel does not settle where it would complete the reach
// line with the bonus symbol.
bool HoldsForBonus(const SlotReel& reel) {
  const SlotMachineStateRecord& s = S();
  // reach_line is -1 without a reach, and the reel is known by its address, so the caller must
  // pass the element of SlotReels itself, not a copy.
  if (s.multiplier != kHighestMultiplier || s.reach_line < 0 || &reel != &SlotReels[2])
    return false;
  const int32_t row = SlotLines[static_cast<size_t>(s.reach_line)][2];
  return SlotSymbolAt(2, row) == kSlotBonusSymbol;
}

// Starting adds 4, 8 and 12, together 24, so at full speed an aligned reel stays on multiples of
// 24 and can meet a symbol boundary exactly. Stopping adds 12 and 4 and takes them off again: the
// reel overshoots by 16 pixels and settles back on the boundary, in state 0.
void MoveReel(SlotReel& r) {
  int32_t p = r.position;
  switch (r.state) {
    case 2: p += 4; r.state = 3; break;
    case 3: p += 8; r.state = 4; break;
    case 4: p += 12; r.state = 1; break;
    case 1: p += 24; break;
    case 5:
      p += 24;
      if (p % kSlotSymbolHeight == 0) {
        ++r.alignment;
        // Counts the boundaries met after the stop key: normally the second one stops the reel, at
        // the highest multiplier the first.
        const uint16_t needed = S().multiplier == kHighestMultiplier ? 1 : 2;
        if (r.alignment >= needed) {
          r.alignment = 0;
          r.state = 6;
        }
      }
      break;
    case 6:
      if (HoldsForBonus(r)) {
        // Rolls on in state 5, so the next symbol boundary is tested anew.
        p += 24;
        r.state = 5;
      } else {
        p += 12;
        r.state = 7;
      }
      break;
    case 7: p += 4; r.state = 8; break;
    case 8: p -= 4; r.state = 9; break;
    case 9: p -= 12; r.state = 0; break;
    default: break;
  }
  // Keeps position within one turn; DrawReels corrects for a single wrap only.
  if (p >= kSlotTurn) p = 0;
  if (p < 0) p += kSlotTurn;
  r.position = static_cast<uint16_t>(p);
}

}  // namespace

void SpinSlotReels() {
  for (SlotReel& r : SlotReels) MoveReel(r);
}
