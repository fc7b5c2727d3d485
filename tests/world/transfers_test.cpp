/*
 * Calls the transfer functions and script commands and reads back what they leave in the shared
 * TransferRequest record, and for the scripts and the ending the TransferPending flag too. The
 * record is one global that calls overwrite field by field, so values left by one call are still
 * there at the next. The script cases run for a single tick, so a command must have taken effect
 * by the OpYield after it.
 */
#include "world/transfers.h"

#include "tests/world/command_fixture.h"
#include "world/field_map_loader.h"
#include "world/world_map.h"

namespace {

using script_testing::CommandTest;

TEST_F(CommandTest, RequestsFillTheirFieldsAndKeepTheRest) {
  TransferRequest.param2 = 77;
  SetTransferToMap(1, 5, 6, 9, 40, 50, 3);
  EXPECT_EQ(TransferRequest.origin_kind, 1);
  EXPECT_EQ(TransferRequest.origin_map, 5);
  EXPECT_EQ(TransferRequest.origin_param, 6);
  EXPECT_EQ(TransferRequest.kind, kTransferFieldMap);
  EXPECT_EQ(TransferRequest.map, 9);
  EXPECT_EQ(TransferRequest.x, 40);
  EXPECT_EQ(TransferRequest.y, 50);
  EXPECT_EQ(TransferRequest.direction, 3);

  // The origin 1, 5, 6 of the call before is still in the record here, so the zeros show that this
  // call clears it.
  SetTransfer(kTransferTitle, 4, 8, 1, 2, 6);
  EXPECT_EQ(TransferRequest.origin_kind, 0);
  EXPECT_EQ(TransferRequest.origin_map, 0);
  EXPECT_EQ(TransferRequest.origin_param, 0);
  EXPECT_EQ(TransferRequest.kind, kTransferTitle);
  EXPECT_EQ(TransferRequest.param1, 8);
  EXPECT_EQ(TransferRequest.param2, 77);  // kept

  SetTransferToDungeon(3, 1, 2, 11, 12, 13);
  EXPECT_EQ(TransferRequest.kind, kTransferDungeon);
  EXPECT_EQ(TransferRequest.map, 11);
  EXPECT_EQ(TransferRequest.param1, 12);
  EXPECT_EQ(TransferRequest.param2, 13);
  EXPECT_EQ(TransferRequest.origin_kind, 3);
}

TEST_F(CommandTest, ScriptTransfersRaiseThePendingFlagFromTheCurrentMap) {
  CurrentMapNo = 21;
  SetWorldMapNode(0);
  Start("block 0\n TransferToMoveScreen 6\n OpYield\n");
  Tick();
  EXPECT_EQ(TransferPending, 1u);
  EXPECT_EQ(TransferRequest.kind, kTransferWorldMap);
  EXPECT_EQ(TransferRequest.map, 6);
  EXPECT_EQ(TransferRequest.origin_kind, 1);
  EXPECT_EQ(TransferRequest.origin_map, 21);
  EXPECT_EQ(GetWorldMapNode(), 6);

  TransferPending = 0;
  // Hidden beforehand, so that the 1 read back below shows the dungeon transfer bringing the party
  // back.
  SetPartyVisible(0);
  Start("block 0\n TransferToDungeon 4, 5, 6\n OpYield\n");
  Tick();
  EXPECT_EQ(TransferPending, 1u);
  EXPECT_EQ(TransferRequest.kind, kTransferDungeon);
  EXPECT_EQ(TransferRequest.map, 4);
  EXPECT_EQ(TransferRequest.param1, 5);
  EXPECT_EQ(TransferRequest.param2, 6);
  EXPECT_EQ(GetPartyVisible(), 1);
  CurrentMapNo = 0;
}

TEST_F(CommandTest, TheEndingIsRememberedInTheSettings) {
  EndingFlag = 0;
  GoToEnding(1);
  EXPECT_EQ(TransferPending, 1u);
  EXPECT_EQ(TransferRequest.kind, kTransferEnding);
  EXPECT_EQ(GetPartyVisible(), 0);
  uint32_t value = 0, size = sizeof value;
  ASSERT_EQ(ReadRegistryValue("EndingFlag", &value, &size), 0);
  EXPECT_EQ(value, 1u);
  EndingFlag = 0;
}

}  // namespace
