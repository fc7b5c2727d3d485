// The auction and ticket shop (facility kind 2): a list whose entries are
// either fixed-price items, bought once, or auction items with a heat: the
// player names a bid step, the bid price is the item's price scaled by it, and
// the item is won when the step reaches its heat. Won or lost, an auction item
// leaves the list.
#pragma once

#include <cstdint>

#include "core/game_text.h"

enum AuctionScreen : int16_t {
  kAuctionMenu = 0,
  kAuctionList = 1,
  kAuctionFixedConfirm = 2,
  kAuctionBidStep = 3,
  kAuctionBidResult = 4,
};
constexpr int32_t kTopBidStep = 46;
// The step the maximum button gives: the item's own price.
constexpr int32_t kPriceBidStep = 6;
// The step field while a result shows.
constexpr uint8_t kBidWon = 1, kBidLost = 2;

int16_t RunAuctionShop();
int16_t RunBidResult(int16_t stay);
int32_t IsBidWinning(int32_t entry, int32_t step);
// The price of a bid at a step for an item of a price.
int64_t BidPrice(int32_t price, int32_t step);
void PayWonLot(int32_t entry, int32_t step);
// The lots on sale: fixed-price items and auction items with their heats.
void BuildAuctionStock();
// The grade of a heat, empty above the top step.
Big5View HeatGrade(int32_t heat);

void DrawAuctionShop();
void DrawAuctionMenuLabels();
void DrawAuctionList();
void DrawBidPanel(int32_t active);
