// The trading screens of the item shops (kind 0) and the equipment shops
// (kind 1): the command menu every shop-like facility opens with, the buy and
// sell lists, the quantity pad, the yes/no confirmation with its short
// thank-you pause, the trade itself and the equipment shops' offer to equip a
// single item just bought. The inn and the auction reuse the menu, list,
// quantity and confirmation routines.
#pragma once

#include <cstdint>

// The screens of the two shop kinds.
enum ShopScreen : int16_t {
  kShopMenu = 0,
  kShopBuyList = 1,
  kShopBuyQuantity = 2,
  kShopBuyConfirm = 3,
  kItemShopSellList = 4,   // kind 0
  kEquipShopMemberPick = 4,  // kind 1
  kEquipShopSellList = 5,
};

// What the step shows on a shop's list screens.
enum ShopStep : uint8_t {
  kShopStepNone = 0,
  kShopStepNothingToSell = 1,  // on the sell list
  kShopStepNoGold = 2,         // on the buy list
  kShopStepNoRoom = 3,
  kShopStepNotBought = 4,      // on the sell list
};
// The 8-tick thank-you after yes: the trade is made when the step reaches it.
constexpr uint8_t kShopThanksTicks = 8;
// A refusal message on the menu shows this many ticks.
constexpr uint8_t kMenuRefusalTicks = 16;

int16_t RunItemShop();
int16_t RunEquipmentShop();

// Screen 0 of kinds 0-3.
int16_t RunFacilityMenu(int16_t stay);
int16_t RunShopList(int16_t stay, int32_t sell);
int16_t RunQuantityEntry(int16_t stay, int32_t sell, int32_t maximum, int32_t max_button_value);
int16_t RunTradeConfirm(int16_t stay, int32_t sell);
// The trade of `quantity` of list entry (buying) or bag slot (selling) `index`:
// the bag routine's result, 0 when the trade was refused (the gold cannot pay
// or hold it, the bag cannot take it).
int32_t ExecuteTrade(int32_t index, int32_t quantity, int32_t sell);
// 1 when selling `quantity` of bag slot `index` would take the gold past its
// maximum.
int32_t SaleOverflowsGold(int32_t index, int32_t quantity);
void RemoveStockEntry(int32_t index);
int16_t RunEquipMemberPick(int16_t stay);
// 1 when the party bag holds anything.
int32_t HasBagItems();

// One tick of a yes/no box: the box shows cursor `prompt_kind` (1-3), window 4
// is repainted when the answer moves. Back for cancel or decide on no.
enum YesNoAnswer : int32_t { kAnswerNone = 0, kAnswerYes = 1, kAnswerBack = 2 };
YesNoAnswer ReadYesNoPrompt(int16_t prompt_kind);

// Whether the last choice was made with a key (the pointer then follows the
// cursor after a delayed action).
void RememberKeyChoice();
bool LastChoiceByKey();
// A change of screen: the window states and screen number (SetWindowStates),
// the pointer onto region `index` of `group` when a key chose (group 0: none),
// the sound; the run state's answer that the windows now move.
int16_t SwitchScreen(int32_t w1, int32_t w3, int32_t w5, int32_t w6, int32_t w7, int32_t screen,
                     int32_t group, int32_t index, const char* sound);
// Moves the pointer onto a region when a key made this tick's choice.
void WarpIfKey(int32_t group, int32_t index);
