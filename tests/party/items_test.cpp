// The item table, the bags, the forgeable gear and the random item pool of dungeon chests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"
#include "platform/files.h"
#include "core/random.h"
#include "tests/support/harness.h"
#include "tools/lib/item_writer.h"

namespace {

// Drives the item table, the two bags, the money, the forgeable gear and the random pool through
// their functions, and checks both the result codes and the state left behind. That state is
// global and outlives a test, so FillBag clears the party bag before loading it, and BagContents
// reads it back as a list of Held that compares by value. ItemTableTest compiles item source into
// a file in the data directory and loads it; EquipTest adds a fixed set of items and an empty
// member 1.
struct Held {
  uint32_t item, count;
  bool operator==(const Held&) const = default;
};

// Copies just the slots below the used count, in slot order, so a comparison also checks the order
// of the bag but not the slots past its end.
std::vector<Held> BagContents(const ItemBag& bag) {
  std::vector<Held> held;
  for (uint32_t s = 0; s < bag.used; ++s) held.push_back({bag.slots[s].item, bag.slots[s].count});
  return held;
}

// Adds the pieces in list order, so entry k lands in slot k as long as no item is repeated; a
// repeated one would join its earlier stack. All-or-none is set, so a count above 99 fails here
// instead of being cut. The function must return void for ASSERT_EQ to compile.
void FillBag(const std::vector<Held>& held) {
  ClearPartyBag();
  for (const Held& h : held) ASSERT_EQ(AddItemToBag(0, static_cast<int32_t>(h.item),
                                                    static_cast<int32_t>(h.count), 1), 1);
}

// ---- The bag's result codes ----

struct BagCase {
  const char* what;
  std::vector<Held> before;
  bool add;
  // With all_or_none at 1 a request that cannot be met in full changes nothing. Adding 50 to a
  // stack of 60 leaves 60 then, but gives 99 when it is 0.
  int32_t item, count, all_or_none;
  // Adding gives 1 when all pieces went in, 2 when the stack was cut at 99, 3 when nothing was
  // added, and 0 when no slot is free, which the next test covers. Removing gives 1 when pieces
  // remain, 2 when the slot was emptied, 3 when refused and 0 when the item is not held.
  int32_t result;
  std::vector<Held> after;
};

TEST(PartyBag, ResultCodesOfAddingAndRemoving) {
  const BagCase cases[] = {
      {"a new item", {}, true, 5, 60, 0, 1, {{5, 60}}},
      {"onto a stack up to 99", {{5, 60}}, true, 5, 39, 0, 1, {{5, 99}}},
      {"onto a stack past 99: capped", {{5, 60}}, true, 5, 50, 0, 2, {{5, 99}}},
      {"onto a stack past 99, all or none", {{5, 60}}, true, 5, 50, 1, 3, {{5, 60}}},
      {"150 of a new item: capped", {{7, 1}}, true, 5, 150, 0, 2, {{7, 1}, {5, 99}}},
      {"150 of a new item, all or none", {{7, 1}}, true, 5, 150, 1, 3, {{7, 1}}},
      {"99 of a new item, all or none", {}, true, 5, 99, 1, 1, {{5, 99}}},
      {"no pieces at all", {{5, 3}}, true, 5, 0, 0, 3, {{5, 3}}},
      {"removing fewer than held", {{3, 3}}, false, 3, 2, 0, 1, {{3, 1}}},
      {"removing exactly what is held", {{3, 3}}, false, 3, 3, 1, 2, {}},
      {"removing more than held", {{3, 3}}, false, 3, 5, 0, 2, {}},
      {"removing more than held, all or none", {{3, 3}}, false, 3, 5, 1, 3, {{3, 3}}},
      {"removing a missing item", {{3, 3}}, false, 4, 1, 0, 0, {{3, 3}}},
      {"removing from an empty bag", {}, false, 3, 1, 0, 0, {}},
      {"removing the first of three closes the gap",
       {{1, 1}, {2, 4}, {3, 7}}, false, 1, 1, 0, 2, {{2, 4}, {3, 7}}},
      {"removing the middle of three", {{1, 1}, {2, 4}, {3, 7}}, false, 2, 9, 0, 2,
       {{1, 1}, {3, 7}}},
  };
  for (const BagCase& c : cases) {
    SCOPED_TRACE(c.what);
    FillBag(c.before);
    const int32_t result = c.add ? AddItemToBag(0, c.item, c.count, c.all_or_none)
                                 : RemoveItemFromBag(0, c.item, c.count, c.all_or_none);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(BagContents(PartyBag), c.after);
    EXPECT_EQ(GetBagUsedSlots(0), static_cast<int32_t>(c.after.size()));
  }
}

TEST(PartyBag, AFullBagRefusesANewItemButStillStacks) {
  ClearPartyBag();
  // Each id is new and takes a slot of its own, from id 1 in slot 0 to id 512 in slot 511. Id 600
  // then finds no room, while id 512 can still grow from 1 to 6.
  for (int32_t id = 1; id <= kBagSlotCount; ++id) ASSERT_EQ(AddItemToBag(0, id, 1, 0), 1);
  EXPECT_EQ(AddItemToBag(0, 600, 1, 0), 0);
  EXPECT_EQ(GetBagUsedSlots(0), 512);
  EXPECT_EQ(AddItemToBag(0, 512, 5, 0), 1);
  EXPECT_EQ(CountItemInBag(0, 512), 6);
  // The last slot was cleared when a slot closed up.
  EXPECT_EQ(RemoveItemFromBag(0, 1, 1, 0), 2);
  EXPECT_EQ(PartyBag.slots[511].item, 0u);
  EXPECT_EQ(PartyBag.slots[511].count, 0u);
  EXPECT_EQ(PartyBag.slots[0].item, 2u);
}

TEST(PartyBag, TheStorageBagIsSeparateAndOtherNumbersMeanThePartyBag) {
  ClearPartyBag();
  EXPECT_EQ(AddItemToBag(1, 9, 2, 0), 1);
  // Bag number 7 falls back to the party bag, so these three pieces are found under 0 and -4 and
  // the storage bag keeps its two.
  EXPECT_EQ(AddItemToBag(7, 9, 3, 0), 1);
  EXPECT_EQ(CountItemInBag(1, 9), 2);
  EXPECT_EQ(CountItemInBag(0, 9), 3);
  EXPECT_EQ(CountItemInBag(-4, 9), 3);
}

TEST(PartyBag, SlotCountsAndSwapping) {
  FillBag({{1, 1}, {2, 4}, {3, 7}});
  EXPECT_EQ(GetBagSlotCount(0, 2), 7);
  EXPECT_EQ(GetBagSlotCount(0, 3), 0);
  EXPECT_EQ(GetBagSlotCount(0, -1), 0);
  SwapBagSlots(0, 2);
  EXPECT_EQ(BagContents(PartyBag), (std::vector<Held>{{3, 7}, {2, 4}, {1, 1}}));
  // Swapping with an unused slot is ignored, as it would leave a hole below the used count. Slot
  // 900 is past the whole array.
  SwapBagSlots(0, 3);  // slot 3 holds nothing
  SwapBagSlots(0, 900);
  EXPECT_EQ(BagContents(PartyBag), (std::vector<Held>{{3, 7}, {2, 4}, {1, 1}}));
}

TEST(PartyBag, StoredImageComesBackAndABadOneIsRefused) {
  FillBag({{1, 1}, {2, 4}, {3, 7}});
  std::array<uint8_t, kStoredBagBytes> image{};
  StorePartyBag(image);
  // Slot 1 is bytes 12-23: reserved 0, item 2, count 4; the used count is the last word.
  EXPECT_EQ(image[16], 2);
  EXPECT_EQ(image[20], 4);
  // The 512 slots of 12 bytes fill bytes 0 to 6143, so the used count starts at 6144.
  EXPECT_EQ(image[6144], 3);
  ClearPartyBag();
  ASSERT_TRUE(RestorePartyBag(image));
  EXPECT_EQ(BagContents(PartyBag), (std::vector<Held>{{1, 1}, {2, 4}, {3, 7}}));
  auto bad = image;
  bad[20] = 100;  // a count above 99
  EXPECT_FALSE(RestorePartyBag(bad));
  bad = image;
  // The low byte still holds 3, so the count reads 3 + 2 x 256 = 515, more than the 512 slots. A
  // refused image must leave the bag as it was, with three slots used.
  bad[6145] = 2;  // a used count of 515
  EXPECT_FALSE(RestorePartyBag(bad));
  EXPECT_EQ(GetBagUsedSlots(0), 3);
}

// ---- Gold and bank ----

struct MoneyCase {
  int32_t gold;
  bool add;
  // When the whole amount does not fit, keep 1 leaves the gold alone and keep 0 moves it to the
  // limit: 99999990 + 20 stays at 99999990 or becomes 99999999.
  int32_t amount, keep;
  // The result is 1 only when the full amount was applied; a change cut off at a limit still
  // reports 0.
  int32_t result, after;
};

TEST(PartyGold, AddingAndSubtractingAtTheCaps) {
  const MoneyCase cases[] = {
      {99999999, true, 1, 0, 0, 99999999},
      {99999999, true, 1, 1, 0, 99999999},
      {99999990, true, 9, 0, 1, 99999999},
      {99999990, true, 20, 0, 0, 99999999},
      {99999990, true, 20, 1, 0, 99999990},
      {0, true, 2147483647, 1, 0, 0},  // no wrap past 32 bits
      {0, true, 2147483647, 0, 0, 99999999},
      {5, true, -3, 0, 0, 5},  // a negative amount is no subtraction in disguise
      {5, false, 10, 1, 0, 5},
      {5, false, 10, 0, 0, 0},
      {5, false, 5, 0, 1, 0},
      {5, false, 4, 1, 1, 1},
      {0, false, 0, 1, 1, 0},
      {5, false, 2147483647, 1, 0, 5},
      {5, false, -3, 0, 0, 5},
  };
  for (const MoneyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gold << (c.add ? " + " : " - ") << c.amount
                                    << " keep " << c.keep);
    ASSERT_EQ(SetMoney(c.gold), 1);
    EXPECT_EQ(c.add ? AddMoney(c.amount, c.keep) : SubtractMoney(c.amount, c.keep), c.result);
    EXPECT_EQ(GetMoney(), c.after);
  }
}

TEST(PartyGold, SetMoneyKeepsTheRange) {
  ASSERT_EQ(SetMoney(500), 1);
  EXPECT_EQ(SetMoney(0), 1);
  EXPECT_EQ(GetMoney(), 0);
  EXPECT_EQ(SetMoney(99999999), 1);
  // Values out of range are refused and the old gold stays, whereas SetBankBalance below pulls
  // them to the nearest limit.
  EXPECT_EQ(SetMoney(100000000), 0);
  EXPECT_EQ(SetMoney(-1), 0);
  EXPECT_EQ(GetMoney(), 99999999);
}

TEST(BankBalance, HeldWithinZeroAndTheMaximum) {
  SetBankBalance(100000000);
  EXPECT_EQ(GetBankBalance(), 99999999);
  SetBankBalance(-5);
  EXPECT_EQ(GetBankBalance(), 0);
  SetBankBalance(100);
  EXPECT_EQ(AddBankBalance(50), 150);
  EXPECT_EQ(AddBankBalance(-200), 0);
  SetBankBalance(99999999);
  // The plain sum, 2247483646, is above the 32-bit maximum of 2147483647, so the limit has to be
  // applied without letting the addition wrap.
  EXPECT_EQ(AddBankBalance(2147483647), 99999999);
  // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an int
  // before the minus is applied.
  EXPECT_EQ(AddBankBalance(-2147483647 - 1), 0);
}

// ---- The item table ----

class ItemTableTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Forge levels and attributes show up in item names and item data, so values left by an
    // earlier test would change what the table returns.
    ResetUltimateGear();
  }
  // Each call replaces the whole table: items of an earlier source are gone after the next load.
  // The file has to be written first, as LoadItemData reads it from the data directory.
  void Load(const std::string& source) {
    std::string error;
    std::filesystem::create_directories(data_ / "DAT");
    ASSERT_TRUE(WriteItemFile(data_ / "DAT" / "item.dat", source, &error)) << error;
    ASSERT_EQ(LoadItemData(), 1);
  }
};

TEST_F(ItemTableTest, IdsAreCheckedAgainstTheLoadedCount) {
  Load("count 4\nitem 1 短劍\n kind 6\n price 120\n attack 8\n"
       "item 3 皮甲\n kind 19\n price 240\n equip 0x05\n discard 2\n");
  EXPECT_EQ(GetItemCount(), 4);
  ItemData out;
  GetItemData(1, &out);
  EXPECT_EQ(out.kind, 6);
  EXPECT_EQ(out.price, 120);
  EXPECT_EQ(out.attack, 8);
  // Id 4 is the count itself: accepted, its record is empty.
  out.kind = 77;
  GetItemData(4, &out);
  EXPECT_EQ(out.kind, 0);
  EXPECT_EQ(out.price, 0);
  // Above the count only the price says "no item".
  out.kind = 77;
  // The 77 put into kind survives, which shows that nothing but the price is written. For id 4
  // above, the same marker was overwritten with 0.
  GetItemData(5, &out);
  EXPECT_EQ(out.price, -1);
  EXPECT_EQ(out.kind, 77);
  GetItemData(512, &out);
  EXPECT_EQ(out.price, -1);
  // Below 1 the copy is cleared.
  GetItemData(0, &out);
  EXPECT_EQ(out.kind, 0);
  EXPECT_EQ(out.price, -1);
  EXPECT_EQ(GetItemKind(3), 19);
  EXPECT_EQ(GetItemKind(512), 0);
  EXPECT_EQ(GetItemDiscardFlag(3), 2);
  EXPECT_EQ(GetItemDiscardFlag(-1), 0);
  // The mask 0x05 has bits 0 and 2 set, so members 0 and 2 may wear item 3 and member 1 may not.
  EXPECT_EQ(CanEquipItem(0, 3), 1);
  EXPECT_EQ(CanEquipItem(1, 3), 0);
  EXPECT_EQ(CanEquipItem(2, 3), 1);
  EXPECT_EQ(CanEquipItem(2, 9), 0);
  EXPECT_EQ(std::string(GetItemDisplayName(3)), "\xA5\xD6\xA5\xD2");  // 皮甲 in Big5
}

TEST_F(ItemTableTest, ACountAboveTheTableStopsAtItsEnd) {
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(BuildItemFile("count 512\nitem 511 末\n kind 21\n", &file, &error)) << error;
  // The count is stored low byte first: 512 is 00 02, and changing the second byte to 03 makes it
  // 0x0300 = 768 while the file still has records for 512. The loader must stop at 512.
  file[1] = 0x03;  // the count now says 768
  std::filesystem::create_directories(data_ / "DAT");
  ASSERT_TRUE(platform::WriteFileAtomic(data_ / "DAT" / "item.dat", file.data(), file.size()));
  ASSERT_EQ(LoadItemData(), 1);
  EXPECT_EQ(GetItemCount(), 512);
  EXPECT_EQ(GetItemKind(511), 21);
  EXPECT_FALSE(IsItemId(512));
}

TEST_F(ItemTableTest, AMissingFileKeepsTheTable) {
  Load("item 2 石\n kind 1\n");
  std::filesystem::remove(data_ / "DAT" / "item.dat");
  EXPECT_EQ(LoadItemData(), 0);
  EXPECT_EQ(GetItemKind(2), 1);
}

TEST_F(ItemTableTest, InitItemsEmptiesTheBagsAndTheGold) {
  Load("item 2 石\n kind 1\n");
  ASSERT_EQ(AddItemToBag(0, 2, 5, 0), 1);
  ASSERT_EQ(AddItemToBag(1, 2, 5, 0), 1);
  ASSERT_EQ(SetMoney(1234), 1);
  InitItems();
  EXPECT_EQ(GetBagUsedSlots(0), 0);
  EXPECT_EQ(GetBagUsedSlots(1), 0);
  // The slot itself must be zeroed too, not just the used count.
  EXPECT_EQ(PartyBag.slots[0].count, 0u);
  EXPECT_EQ(GetMoney(), 0);
  EXPECT_EQ(GetItemKind(2), 1);
}

TEST_F(ItemTableTest, BagItemDataByTheSlotsId) {
  Load("count 3\nitem 2 石\n kind 1\n price 8\n");
  // The bag takes id 9 although the table holds only three records, so a lookup by slot has to
  // cope with an id the table does not know.
  FillBag({{2, 3}, {9, 1}});
  ItemData out;
  EXPECT_EQ(GetBagItemData(0, 0, &out), 2);
  EXPECT_EQ(out.price, 8);
  EXPECT_EQ(GetBagItemData(0, 1, &out), 0);  // id 9 is not in the table
  EXPECT_EQ(out.price, -1);
  out.price = 5;
  // With no such slot the caller's copy is left alone and the price stays 5, unlike the unknown id
  // above, which sets it to -1.
  EXPECT_EQ(GetBagItemData(0, -1, &out), 0);
  EXPECT_EQ(out.price, 5);
  EXPECT_EQ(GetBagItemData(0, 4000, &out), 0);
}

// ---- Forgeable gear ----

TEST_F(ItemTableTest, ForgedNamesAndAttributes) {
  Load("item 199 星劍\n kind 6\n price 5000\n attribute 3\n");
  ASSERT_EQ(FindUltimateGearSlot(199), 0);
  EXPECT_EQ(FindUltimateGearSlot(449), 9);
  EXPECT_EQ(FindUltimateGearSlot(200), -1);
  const std::string name = "\xAC\x50\xBC\x43";  // 星劍
  EXPECT_EQ(std::string(GetItemDisplayName(199)), name);
  AddUltimateGearLevel(0, 7);
  // The level follows the name as a two-byte mark and two-byte digits, each 0xA2 and then 0xAF
  // plus the digit: 7 gives 0xB6, and level 12 below gives 0xB0 and 0xB1. Level 0 adds nothing.
  EXPECT_EQ(std::string(GetItemDisplayName(199)), name + "\xA1\xCF\xA2\xB6");
  AddUltimateGearLevel(0, 5);
  EXPECT_EQ(std::string(GetItemDisplayName(199)), name + "\xA1\xCF\xA2\xB0\xA2\xB1");
  SetUltimateGearAttr(0, 5);
  ItemData out;
  // The attribute set on the gear replaces the 3 from the item file in the copy handed out.
  GetItemData(199, &out);
  EXPECT_EQ(out.attribute, 5);
  EXPECT_EQ(GetUltimateGearAttr(0), 5);
}

TEST(UltimateGear, ForgeLevelsStayWithinZeroAndNinetyNine) {
  ResetUltimateGear();
  AddUltimateGearLevel(2, 120);
  EXPECT_EQ(GetUltimateGearLevel(2), 99);
  AddUltimateGearLevel(2, 1);
  EXPECT_EQ(GetUltimateGearLevel(2), 99);
  AddUltimateGearLevel(2, -200);
  EXPECT_EQ(GetUltimateGearLevel(2), 0);
  AddUltimateGearLevel(10, 3);  // no such entry
  EXPECT_EQ(GetUltimateGearLevel(10), 0);
  std::array<uint8_t, kStoredUltimateGearBytes> image{};
  AddUltimateGearLevel(9, 12);
  StoreUltimateGear(image);
  // Each stored entry takes four bytes, the item id in the first two and the level in the third,
  // so entry 9 starts at byte 36.
  EXPECT_EQ(image[36] | image[37] << 8, 449);
  EXPECT_EQ(image[38], 12);
  image[38] = 0x90;  // a stored level of -112
  RestoreUltimateGear(image);
  EXPECT_EQ(GetUltimateGearLevel(9), 0);
}

// ---- The random item pool ----

TEST_F(ItemTableTest, RandomPoolWeightsOnFloorTwelve) {
  Load("item 1 甲\n level 10\n commonness 4\n"  // d 2: factor 3, weight 4 x 3
       "item 2 乙\n level 13\n commonness 4\n"  // below its level: none
       "item 3 丙\n commonness 3\n"             // any level, band 10-19: 12
       "item 4 丁\n level 8\n commonness 2\n"   // d 4: factor 1, weight 1
       "item 5 戊\n level 7\n commonness 4\n"); // d 5: none
  BuildRandomItemPool(12);
  // The pool holds an id once for each unit of its weight: 12 + 12 + 1 = 25 entries, so a plain
  // random index gives the weighted choice.
  ASSERT_EQ(RandomItemPool.count, 25);
  std::array<int, 6> seen{};
  for (int16_t k = 0; k < RandomItemPool.count; ++k) ++seen[RandomItemPool.items[k]];
  EXPECT_EQ(seen, (std::array<int, 6>{0, 12, 0, 12, 1, 0}));
  GameSrand(1);
  const int32_t picked = PickRandomItem();
  EXPECT_TRUE(picked == 1 || picked == 3 || picked == 4);
}

TEST_F(ItemTableTest, RandomPoolStopsAtItsSizeAndAnEmptyPoolGivesNone) {
  std::string source;
  for (int id = 1; id <= 50; ++id) source += "item " + std::to_string(id) + " 寶\n commonness 4\n";
  Load(source);
  BuildRandomItemPool(3);  // 24 each below level 10: 1200 wanted
  EXPECT_EQ(RandomItemPool.count, 1024);
  EXPECT_EQ(RandomItemPool.items[1023], 43);  // 42 items of 24, then 16 of the 43rd
  // An item with no commonness never enters the pool, and the rebuild must also drop the 1024
  // entries from before.
  Load("item 1 石\n");
  BuildRandomItemPool(3);
  EXPECT_EQ(RandomItemPool.count, 0);
  EXPECT_EQ(PickRandomItem(), -1);
}

}  // namespace

// ---- Equipping ----

namespace {

class EquipTest : public ItemTableTest {
 protected:
  void SetUp() override {
    ItemTableTest::SetUp();
    // Item 22 is open to member 0 alone, so member 1 is refused it, and item 1 has a kind that
    // goes to no equipment slot.
    Load("item 1 草\n kind 1\n equip 0xFF\n"
         "item 20 劍\n kind 6\n equip 0xFF\n"
         "item 21 槍\n kind 7\n equip 0xFF\n"
         "item 22 弓\n kind 10\n equip 0x01\n"
         "item 40 甲\n kind 19\n equip 0xFF\n"
         "item 44 符\n kind 21\n equip 0xFF\n");
    PartyMember[1] = PartyMemberRecord{};
    ClearPartyBag();
  }
  static std::array<int16_t, 4> Worn() { return PartyMember[1].equipment; }
};

TEST_F(EquipTest, EachKindGoesToItsSlotAndTheOldPieceBackToTheBag) {
  FillBag({{20, 1}, {21, 1}, {40, 2}, {44, 1}, {1, 3}});
  EXPECT_EQ(EquipItem(1, 20), 1);
  EXPECT_EQ(EquipItem(1, 40), 1);
  EXPECT_EQ(EquipItem(1, 44), 1);
  EXPECT_EQ(Worn(), (std::array<int16_t, 4>{20, 40, 44, 0}));
  EXPECT_EQ(BagContents(PartyBag), (std::vector<Held>{{21, 1}, {40, 1}, {1, 3}}));
  // The only spear leaves the bag first and its slot closes, then the sword is added as a new last
  // slot.
  EXPECT_EQ(EquipItem(1, 21), 1);  // the sword comes back at the end
  EXPECT_EQ(Worn()[0], 21);
  EXPECT_EQ(BagContents(PartyBag), (std::vector<Held>{{40, 1}, {1, 3}, {20, 1}}));
  // Not for this member: nothing changes.
  EXPECT_EQ(EquipItem(1, 22), 0);
  EXPECT_EQ(EquipItem(8, 20), 0);
  // Not equipment: the piece leaves the bag and nothing is worn.
  EXPECT_EQ(EquipItem(1, 1), 1);
  EXPECT_EQ(CountItemInBag(0, 1), 2);
  EXPECT_EQ(Worn(), (std::array<int16_t, 4>{21, 40, 44, 0}));
}

TEST_F(EquipTest, AFullBagRefusesTheChangeInsteadOfLosingThePieceTakenOff) {
  struct Case {
    const char* what;
    uint32_t new_count;  // pieces of the new weapon in the full bag
    uint32_t old_stack;  // pieces of the old weapon already in the bag (0: no stack)
    int32_t result;
  };
  const Case cases[] = {
      {"the new weapon's slot stays: no room", 2, 0, 0},
      {"taking the last new piece frees its slot", 1, 0, 1},
      {"the old weapon joins its stack", 2, 40, 1},
      {"the old weapon's stack is full", 2, 99, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPartyBag();
    // The old weapon is put on directly, so the bag holds only what the case asks for.
    PartyMember[1].equipment[0] = 20;
    ASSERT_EQ(AddItemToBag(0, 21, static_cast<int32_t>(c.new_count), 1), 1);
    if (c.old_stack) {
      ASSERT_EQ(AddItemToBag(0, 20, static_cast<int32_t>(c.old_stack), 1), 1);
    }
    // Filler ids start at 100, clear of items 20 and 21, so each takes a new slot until all 512
    // are used.
    for (int32_t id = 100; GetBagUsedSlots(0) < kBagSlotCount; ++id) AddItemToBag(0, id, 1, 0);
    const auto before = BagContents(PartyBag);
    EXPECT_EQ(EquipItem(1, 21), c.result);
    if (c.result) {
      EXPECT_EQ(Worn()[0], 21);
      EXPECT_EQ(CountItemInBag(0, 20), static_cast<int32_t>(c.old_stack) + 1);
    } else {
      EXPECT_EQ(Worn()[0], 20);
      // A refusal must leave the bag the same in content and order, so the new weapon may not be
      // taken out and put back at the end.
      EXPECT_EQ(BagContents(PartyBag), before);
    }
  }
}

}  // namespace
