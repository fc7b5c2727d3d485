/*
 * Saves a known game to slot files, reads the bytes back, and loads them over a different game to
 * see what is restored, refused or left alone. SetDistinctState supplies the game that is saved
 * and SetOtherState the one a load must replace, both by writing the game's global state.
 * ReadSaveSlotHeaders has to run after the last state change and before SaveGame, because it also
 * refreshes SaveHeader and the play clock for the running game. The refusal tests patch bytes in a
 * good image, write it to slot 8 and compare the whole game before and after the attempted load.
 */
#include "frontend/save_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "casino/casino_purse.h"
#include "core/game_text.h"
#include "core/settings.h"
#include "engine/pac_archive.h"
#include "facilities/home_base.h"
#include "party/gold.h"
#include "party/items.h"
#include "party/party_member.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "tests/support/harness.h"
#include "world/event_triggers.h"
#include "world/field_map_loader.h"
#include "world/game_variables.h"
#include "world/transfers.h"

namespace {

namespace fs = std::filesystem;
using Image = std::vector<uint8_t>;

// Reads four bytes, lowest first: 2C 01 00 00 gives 300. The top byte is cast before its shift
// because a byte of 0x80 or more shifted by 24 does not fit in an int.
uint32_t U32(const Image& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const Image& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
// The first offset where two images differ, the size when they agree.
size_t FirstDifference(const Image& a, const Image& b) {
  // This form of mismatch also stops at the end of the shorter image, so images of different
  // lengths can be compared without reading past either.
  return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}
// The inverse of U32, used to patch an image in place. The caller keeps at + 4 within the image;
// 999999 (0x0F423F) is stored as 3F 42 0F 00.
void PutU32(Image& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Shared fixture: it prepares map files and a fixed clock, and holds the two game states the tests
// switch between.
class SaveFilesTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // With virtual time the clock moves by the amounts a test asks for, so play times can be
    // compared to the millisecond.
    platform::SetVirtualTime(100000);
    // The maps the saves below are made on; map 63 is the loose file beside the archive.
    testing_support::WriteFieldMapFiles(data_, {1, 5, 44, 73, 90, 255, 300});
    // Map 63 is a copy of map 1's bytes, so the archive has to be written first. Maps 3 and 256
    // get no file, and ASaveOnAMapWithNoFileIsRefused depends on that.
    const Image loose = ReadMapMemberBytes("Evt_001.map");
    fs::create_directories(data_ / "data_ud");
    WriteFile(data_ / "data_ud" / "Evt_063.map", loose);
    // The game state is global, so each test starts from this known state and not from what the
    // previous test left.
    SetOtherState();
  }
  void TearDown() override {
    // Removes the hook even when a test stops early; left in place it would make the saves of
    // later tests fail.
    platform::SetBeforeRenameHook(nullptr);
    ClearPartyMembers();
    HeadlessTest::TearDown();
  }

  // Slot 3 becomes qpdata03.kxs. The number is not checked here, so the path is meaningful for
  // slots 0 to 8.
  static fs::path SlotPath(int32_t slot) {
    char name[16];
    std::snprintf(name, sizeof name, "qpdata%02d.kxs", slot);
    return platform::SaveDir() / name;
  }
  // A file that cannot be opened gives an empty image, which then shows up as a size or content
  // mismatch in the caller.
  static Image ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Image(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteFile(const fs::path& path, const Image& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read back at once. Existing content is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static Image ReadMapMemberBytes(const char* name) {
    Image bytes;
    // A missing member is recorded as a failure but does not stop the test; the caller then gets
    // whatever bytes holds.
    EXPECT_NE(ReadPacMember("mapdata.pac", name, &bytes), 0) << name;
    return bytes;
  }
  // Takes the running game as a save image without touching a file. Comparing two of these, or one
  // with a file, covers all saved blocks at once.
  static Image Assembled() {
    Image image(kSaveImageBytes);
    AssembleSaveImage(std::span<uint8_t, kSaveImageBytes>(image.data(), kSaveImageBytes));
    return image;
  }

  // Every block of the game at values of its own: members 5, 2 and 7 in roster slots 0, 1 and 3,
  // member 5 the leader on map 44.
  static void SetDistinctState() {
    ClearPartyMembers();
    PartyRoster = {};
    // An unused entry has used 0, member 0xFFFFFFFF and field slot -1. Slots not assigned below
    // keep this pattern.
    for (auto& e : PartyRoster) e = PartyRosterEntry{0, 0xFFFFFFFFu, -1};
    PartyRoster[0] = {1, 5, 0};
    PartyRoster[1] = {1, 2, 1};
    // Member 7 is a reserve: in the roster but without a field slot. Slot 2 stays empty so that a
    // roster packed without gaps would be noticed.
    PartyRoster[3] = {1, 7, -1};
    // Entries are used, member, roster slot. They have to mirror the roster entries above, since a
    // load refuses a file where the two disagree.
    FieldParty[0] = {1, 5, 0};
    FieldParty[1] = {1, 2, 1};
    FieldParty[2] = {0, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const int32_t members[] = {5, 2, 7};
    for (int32_t k = 0; k < 3; ++k) {
      // Adding k gives the three members different values in most fields, so a record stored under
      // the wrong member shows. Member 7 has k = 2: level 12, hp 102.
      PartyMemberRecord& r = PartyMember[static_cast<size_t>(members[k])];
      r.stats.level = static_cast<uint8_t>(10 + k);
      r.stats.exp = 1000u + static_cast<uint32_t>(k);
      r.stats.hp = static_cast<uint16_t>(100 + k);
      r.stats.max_hp_base = static_cast<uint16_t>(200 + k);
      r.stats.mp = static_cast<uint16_t>(30 + k);
      r.stats.max_mp_base = static_cast<uint16_t>(60 + k);
      r.stats.spirit = static_cast<uint8_t>(150 + k);
      r.used = 1;
      // Must match the member's roster entry: field slots 0 and 1 for members 5 and 2, off the map
      // for member 7.
      r.field_slot = k < 2 ? static_cast<uint16_t>(k) : kOffMapFieldSlot;
      r.equipment = {static_cast<int16_t>(11 + k), static_cast<int16_t>(21 + k), 0, 3};
      r.direction = static_cast<int16_t>(2 + k);
      r.name = {'N', static_cast<char>('a' + k)};
      r.class_slots[1] = ClassSlot{4, 3, 500};
    }
    PartyMember[5].x = 322;  // even: the stored x is rounded down to an even number
    PartyMember[5].y = -46;
    PartyMember[5].z = 7;
    PartyMember[5].direction = 6;
    for (size_t m = 0; m < kPlayableMemberCount; ++m) {
      // The row moves with the member, so swapped indices or a wrong stride land on an empty row.
      // Member 3 has magic row 4; member 6 has technique row 94 with third byte 10.
      MagicLearnTable[m][m + 1] = LearnRow{kLearned | 1, static_cast<uint8_t>(m), 2};
      TechLearnTable[m][100 - m] = LearnRow{2, 3, static_cast<uint8_t>(m + 4)};
    }
    // Each entry is a facility and its level, with -1 for a room without one. Room 3 holds
    // facility 6 at level 3.
    BaseRoom = {BaseRoomEntry{0, 2}, {3, 1}, {-1, 0}, {6, 3}, {-1, 0}, {1, 1}, {-1, 0}};
    BaseStage = 2;
    ClearPartyBag();
    AddItemToBag(0, 17, 5, 0);
    AddItemToBag(0, 300, 99, 0);
    AddItemToBag(0, 511, 1, 0);
    ChestOpenedFlags.fill(0);
    // Setting the first and last flag checks both ends of the block.
    ChestOpenedFlags[0] = 1;
    ChestOpenedFlags[255] = 1;
    // The values run through negative numbers too: variable 10 is 70 - 300 = -230.
    for (size_t i = 0; i < GameVariables.size(); ++i) GameVariables[i] = static_cast<int32_t>(i * 7 - 300);
    // Wider than a byte on purpose, so the tests can see that the header keeps the low byte.
    GameVariables[kGameVarEpisode] = 0x205;   // episode 5 (low byte)
    GameVariables[kGameVarProgress] = 0x111;  // progress 0x11
    GameVariables[kGameVarEndingFlag] = EndingFlag;
    // Money is changed by adding and subtracting, so the purse is emptied first to make the sum
    // below exact.
    SubtractMoney(GetMoney(), 1);
    AddMoney(1234567, 1);
    SetBankBalance(7654321);
    SetCasinoPurse(4321);
    // Gear 9 becomes item 409, level 81, attribute 2. The levels stay under the limit of 99 that a
    // load accepts.
    for (size_t k = 0; k < UltimateGear.size(); ++k)
      UltimateGear[k] = UltimateGearEntry{static_cast<int16_t>(400 + k), static_cast<int8_t>(k * 9),
                                          static_cast<uint8_t>(k % 7)};
    CurrentMapNo = 44;
    StartPlayClock(3723000);  // 1 h 2 min 3 s
  }

  // A different game: what a load has to overwrite.
  static void SetOtherState() {
    // The values differ from SetDistinctState's, so a block that a load skips keeps a visible
    // trace of this game.
    ClearPartyMembers();
    for (auto& e : PartyRoster) e = PartyRosterEntry{0, 0xFFFFFFFFu, -1};
    PartyRoster[0] = {1, 0, 0};
    FieldParty = {FieldPartyEntry{1, 0, 0}, {0, 0xFFFFFFFFu, 0xFFFFFFFFu},
                  {0, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    PartyMember[0].stats.level = 1;
    PartyMember[0].used = 1;
    for (auto& rows : MagicLearnTable) rows.fill({});
    for (auto& rows : TechLearnTable) rows.fill({});
    InitFacilityState(1);
    ClearPartyBag();
    AddItemToBag(0, 3, 2, 0);
    ChestOpenedFlags.fill(0);
    ClearGameVariables();
    SubtractMoney(GetMoney(), 1);
    AddMoney(50, 1);
    SetBankBalance(9);
    SetCasinoPurse(8);
    for (auto& g : UltimateGear) g = UltimateGearEntry{1, 1, 1};
    CurrentMapNo = 2;
    StartPlayClock(5);
    // A cleared request lets the refusal tests check that kind and map are still 0 afterwards.
    TransferRequest = TransferRequestRecord{};
  }

  static Image SavedDistinctGame(int32_t slot) {
    SetDistinctState();
    ReadSaveSlotHeaders();
    // EXPECT is used because an ASSERT cannot return from a function that yields a value; a failed
    // save surfaces again in the size checks of the callers that have them.
    EXPECT_EQ(SaveGame(slot), 1);
    return ReadFile(SlotPath(slot));
  }
};

TEST_F(SaveFilesTest, HeaderFieldsSitAtTheirOffsets) {
  const Image file = SavedDistinctGame(3);
  ASSERT_EQ(file.size(), 21704u);
  EXPECT_EQ(file[0], 2);     // format
  EXPECT_EQ(file[1], 5);     // low byte of episode 0x205
  EXPECT_EQ(file[2], 0x11);  // low byte of progress 0x111
  EXPECT_EQ(file[3], 44);    // map
  // The members are listed by roster slot, and 255 marks a slot without one.
  const uint8_t members[8] = {5, 2, 255, 7, 255, 255, 255, 255};
  for (size_t k = 0; k < 8; ++k) EXPECT_EQ(file[4 + k], members[k]) << k;
  // Roster slots 0, 1, 3 hold members 5, 2, 7 built with k = 0, 1, 2; no class rows: the
  // maxima are the bases.
  const struct {
    size_t slot;
    int k;
  } used[] = {{0, 0}, {1, 1}, {3, 2}};
  // Levels take one byte per roster slot, the other values two. For slot 3 the level 12 is at byte
  // 15 and the hp 102 at byte 26.
  for (auto [slot, k] : used) {
    EXPECT_EQ(file[12 + slot], 10 + k);
    EXPECT_EQ(U16(file, 20 + 2 * slot), 100 + k);
    EXPECT_EQ(U16(file, 36 + 2 * slot), 200 + k);
    EXPECT_EQ(U16(file, 52 + 2 * slot), 30 + k);
    EXPECT_EQ(U16(file, 68 + 2 * slot), 60 + k);
  }
  EXPECT_EQ(U32(file, 84), 3723000u);
}

// The expected offsets follow from the block sizes: 8 roster entries of 12 bytes take 88 to 184, 3
// field-party entries reach 220, and 8 member records of 1216 bytes reach 9948. Techniques (8 x
// 128 x 3) end at 13020 and magic (8 x 48 x 3) at 14172. Changing the size of one block moves all
// those behind it.
TEST_F(SaveFilesTest, BlocksSitAtTheirOffsets) {
  const Image file = SavedDistinctGame(0);
  ASSERT_EQ(file.size(), 21704u);
  EXPECT_EQ(U32(file, 88), 1u);  // roster 0: used, member 5, field slot 0
  EXPECT_EQ(U32(file, 92), 5u);
  EXPECT_EQ(U32(file, 96), 0u);
  EXPECT_EQ(U32(file, 88 + 36 + 8), 0xFFFFFFFFu);  // roster 3 off the map
  EXPECT_EQ(U32(file, 184 + 12 + 4), 2u);           // field party 1: member 2
  EXPECT_EQ(file[220 + 5 * 1216], 10);              // member 5's level
  EXPECT_EQ(U16(file, 220 + 2 * 1216 + 1088), 12);  // member 2's weapon
  EXPECT_EQ(file[220 + 7 * 1216 + 1144], 'N');      // member 7's name
  EXPECT_EQ(file[13020 + (3 * 48 + 4) * 3], kLearned | 1);  // magic row 4 of character 3
  EXPECT_EQ(file[9948 + (6 * 128 + 94) * 3 + 2], 10);      // technique row 94 of character 6
  EXPECT_EQ(U16(file, 14172 + 12), 6);   // room 3's facility
  EXPECT_EQ(U16(file, 14172 + 28), 2);   // the base stage
  EXPECT_EQ(U16(file, 14202), 0);        // reserved
  EXPECT_EQ(U32(file, 14204 + 12 + 4), 300u);  // bag slot 1: item 300 x 99
  EXPECT_EQ(U32(file, 14204 + 12 + 8), 99u);
  EXPECT_EQ(U32(file, 20348), 3u);
  EXPECT_EQ(file[20352 + 255], 1);
  // Variable 10 is -230; the unsigned subtraction wraps to the same 32 bits that the file holds.
  EXPECT_EQ(U32(file, 20608 + 4 * 10), 70u - 300u);
  EXPECT_EQ(U32(file, 21632), 1234567u);
  EXPECT_EQ(U32(file, 21636), 7654321u);
  EXPECT_EQ(U32(file, 21640), 4321u);
  EXPECT_EQ(U16(file, 21644 + 4 * 9), 409);  // gear 9: item 409, level 81, attribute 2
  EXPECT_EQ(file[21644 + 4 * 9 + 2], 81);
  EXPECT_EQ(file[21644 + 4 * 9 + 3], 2);
  EXPECT_EQ(U32(file, 21684), 44u);
  EXPECT_EQ(U32(file, 21688), 322u);
  EXPECT_EQ(U32(file, 21692), static_cast<uint32_t>(-46));
  EXPECT_EQ(U32(file, 21696), 7u);
  EXPECT_EQ(U32(file, 21700), 6u);
}

TEST_F(SaveFilesTest, LoadRestoresEveryBlockByteForByte) {
  SetDistinctState();
  // Episode and progress come back as the header's bytes: values that fit in them.
  GameVariables[kGameVarEpisode] = 5;
  GameVariables[kGameVarProgress] = 0x11;
  ReadSaveSlotHeaders();
  ASSERT_EQ(SaveGame(5), 1);
  const Image file = ReadFile(SlotPath(5));
  SetOtherState();
  // This minute lies between save and load and must not count as play time, or the header compared
  // below would differ.
  platform::AdvanceVirtualTime(60000);
  ASSERT_EQ(LoadGame(5), 1);
  CurrentMapNo = TransferRequest.map;  // as field mode does when it carries out the transfer
  BuildSaveHeader();  // the loaded game's own header: its clock restarted at the stored time
  // A result equal to the image size means that no byte differs.
  EXPECT_EQ(FirstDifference(Assembled(), file), kSaveImageBytes);
  EXPECT_EQ(GetMoney(), 1234567);
  EXPECT_EQ(GameVariables[kGameVarEpisode], 5);  // the header's bytes
  EXPECT_EQ(GameVariables[kGameVarProgress], 0x11);
  EXPECT_EQ(TransferRequest.origin_kind, 3);
  EXPECT_EQ(TransferRequest.kind, kTransferFieldMap);
  EXPECT_EQ(TransferRequest.map, 44);
  EXPECT_EQ(TransferRequest.x, 322);
  EXPECT_EQ(TransferRequest.y, -46);
  EXPECT_EQ(TransferRequest.direction, 6);
}

// Clearing bit 0 rounds towards minus infinity: 33 becomes 32, and -45 becomes -46, not -44.
TEST_F(SaveFilesTest, LeaderPositionRoundsDownAndTheLodgingLoadsLower) {
  SetDistinctState();
  PartyMember[5].x = 33;
  PartyMember[5].y = -45;  // bit 0 cleared: -46
  CurrentMapNo = kLodgingMap;
  ReadSaveSlotHeaders();
  ASSERT_EQ(SaveGame(2), 1);
  const Image file = ReadFile(SlotPath(2));
  EXPECT_EQ(U32(file, 21688), 32u);
  EXPECT_EQ(U32(file, 21692), static_cast<uint32_t>(-46));
  SetOtherState();
  ASSERT_EQ(LoadGame(2), 1);
  EXPECT_EQ(TransferRequest.map, 73);
  EXPECT_EQ(TransferRequest.x, 32);
  // On this map the load adds 8 to the stored y: -46 + 8 = -38. On map 44 the y comes back as
  // stored, as LoadRestoresEveryBlockByteForByte checks.
  EXPECT_EQ(TransferRequest.y, -38);
}

// The other game holds 50 gold, so a load that treated a stored 0 as nothing to restore would
// leave 50.
TEST_F(SaveFilesTest, ZeroGoldLoadsAsZero) {
  SetDistinctState();
  SubtractMoney(GetMoney(), 1);
  ReadSaveSlotHeaders();
  ASSERT_EQ(SaveGame(1), 1);
  SetOtherState();
  ASSERT_EQ(LoadGame(1), 1);
  EXPECT_EQ(GetMoney(), 0);
}

TEST_F(SaveFilesTest, AnOlderFormatRestoresOnlyTheFirstForgeableGear) {
  Image file = SavedDistinctGame(6);
  // Byte 0 is the format. With 1 there, the load takes the first gear's item and sets its level
  // and attribute to 0, while the other gear keeps the running game's values, here 1.
  file[0] = 1;
  WriteFile(SlotPath(6), file);
  SetOtherState();
  ASSERT_EQ(LoadGame(6), 1);
  EXPECT_EQ(UltimateGear[0].item, 400);
  EXPECT_EQ(UltimateGear[0].level, 0);
  EXPECT_EQ(UltimateGear[0].attribute, 0);
  for (size_t k = 1; k < UltimateGear.size(); ++k) {
    EXPECT_EQ(UltimateGear[k].item, 1) << k;
    EXPECT_EQ(UltimateGear[k].level, 1) << k;
  }
}

TEST_F(SaveFilesTest, PlayClockAcrossSaveAndLoad) {
  SetDistinctState();  // clock at 3723000 ms
  platform::AdvanceVirtualTime(5000);
  ReadSaveSlotHeaders();
  // Reading the headers has updated the clock: 3723000 + 5000.
  EXPECT_EQ(SaveHeader.play_time, 3728000u);
  ASSERT_EQ(SaveGame(4), 1);
  // These 7 seconds pass after the save, so the load drops them and returns to 3728000.
  platform::AdvanceVirtualTime(7000);
  ASSERT_EQ(LoadGame(4), 1);
  EXPECT_EQ(GetPlayTime(), 3728000u);
  platform::AdvanceVirtualTime(2500);
  EXPECT_EQ(GetPlayTime(), 3728000u);  // reading does not update
  // GetPlayTime returns the total as of the last update; only now do the 2500 ms enter it, giving
  // 3730500.
  UpdatePlayClock();
  EXPECT_EQ(GetPlayTime(), 3730500u);
}

bool g_temp_was_whole = false;
// Called when the temporary file is written but not yet renamed; returning false makes the save
// fail there. The result goes to a global because the hook is a plain function pointer without a
// context.
bool FailBeforeRename(const fs::path& temp) {
  g_temp_was_whole = fs::file_size(temp) == kSaveImageBytes;
  return false;
}

TEST_F(SaveFilesTest, AFailedWriteKeepsTheOldFileAndIsReported) {
  const Image old_file = SavedDistinctGame(7);
  // One more gold makes the new image differ from the old file, so the later checks can tell which
  // of the two is in the slot.
  AddMoney(1, 1);
  ReadSaveSlotHeaders();
  platform::SetBeforeRenameHook(&FailBeforeRename);
  EXPECT_EQ(SaveGame(7), 0);
  EXPECT_TRUE(g_temp_was_whole);
  EXPECT_EQ(ReadFile(SlotPath(7)), old_file);
  for (const auto& entry : fs::directory_iterator(platform::SaveDir()))
    EXPECT_EQ(entry.path().extension(), ".kxs") << entry.path();  // no temporary file left
  platform::SetBeforeRenameHook(nullptr);
  // The same save succeeds once the hook is gone, so a failed attempt does not block the slot.
  EXPECT_EQ(SaveGame(7), 1);
  EXPECT_EQ(U32(ReadFile(SlotPath(7)), 21632), 1234568u);
}

TEST_F(SaveFilesTest, SlotNumbersOutsideZeroToEightAreRefused) {
  SetDistinctState();
  ReadSaveSlotHeaders();
  char text[64];
  for (int32_t slot : {-1, 9, 100}) {
    EXPECT_EQ(SaveGame(slot), 0) << slot;
    EXPECT_EQ(LoadGame(slot), 0) << slot;
    EXPECT_EQ(GetSaveSlotTitle(slot, text, sizeof text), 0) << slot;
    // The buffer starts uninitialized, so this shows that a refused slot still writes an empty,
    // terminated text.
    EXPECT_STREQ(text, "");
  }
  EXPECT_TRUE(fs::is_empty(platform::SaveDir()));
}

// A save laid in the save folder as a link is no save of the game's, wherever it leads: the slot
// shows empty and is not loaded, and saving into it writes a file of its own in the link's place.
TEST_F(SaveFilesTest, ASaveThatIsALinkIsNeitherLoadedNorWrittenThrough) {
  const Image file = SavedDistinctGame(4);
  const fs::path outside = root_ / "elsewhere.kxs";
  // The link leads to a complete, valid save, so the refusals below can only come from its being a
  // link.
  fs::rename(SlotPath(4), outside);
  fs::create_symlink(outside, SlotPath(4));
  SetOtherState();
  ReadSaveSlotHeaders();
  EXPECT_EQ(SaveSlotStates[4], kSlotEmpty);
  const Image before = Assembled();
  EXPECT_EQ(LoadGame(4), 0);
  EXPECT_EQ(FirstDifference(Assembled(), before), kSaveImageBytes);
  EXPECT_EQ(TransferRequest.map, 0);
  ASSERT_EQ(SaveGame(4), 1);
  EXPECT_FALSE(fs::is_symlink(SlotPath(4)));
  // The bytes outside are unchanged, so the save replaced the link and did not write through it.
  EXPECT_EQ(ReadFile(outside), file);
  // The same bytes as a file of the folder's own load.
  fs::remove(SlotPath(4));
  fs::copy_file(outside, SlotPath(4));
  SetOtherState();
  EXPECT_EQ(LoadGame(4), 1);
  EXPECT_EQ(TransferRequest.map, 44);
}

// A refused file changes nothing of the running game, nor the pending transfer or the clock.
class RefusedFileTest : public SaveFilesTest {
 protected:
  // Puts the file in slot 8 and checks that it is listed as damaged, that LoadGame returns 0, and
  // that game, transfer and clock stay as they were.
  void ExpectRefused(const Image& file, const std::string& what) {
    WriteFile(SlotPath(8), file);
    SetOtherState();
    ReadSaveSlotHeaders();
    // Taken after ReadSaveSlotHeaders, because that call refreshes SaveHeader, which is part of
    // the image.
    const Image before = Assembled();
    const uint32_t play_time = GetPlayTime();
    EXPECT_EQ(SaveSlotStates[8], kSlotDamaged) << what;
    EXPECT_EQ(SaveSlotHeaders[8].format, 0) << what;
    EXPECT_EQ(LoadGame(8), 0) << what;
    EXPECT_EQ(FirstDifference(Assembled(), before), kSaveImageBytes) << what;
    EXPECT_EQ(TransferRequest.kind, 0) << what;
    EXPECT_EQ(TransferRequest.map, 0) << what;
    EXPECT_EQ(GetPlayTime(), play_time) << what;
  }
  // A field of `bytes` bytes at `at` set to `value` (a name left without its end for 0 bytes).
  struct Patch {
    const char* what;
    size_t at;
    size_t bytes;
    uint32_t value;
  };
  // Applies each patch to a fresh copy of the good image, so one altered field at a time has to
  // cause the refusal.
  void ExpectEachRefused(const Image& good, std::initializer_list<Patch> patches) {
    for (const Patch& c : patches) {
      Image file = good;
      // Seventeen bytes without a zero among them leave the name unterminated. The loop below does
      // nothing for such a patch.
      if (c.bytes == 0) std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(c.at), 17, 'x');
      for (size_t i = 0; i < c.bytes; ++i) file[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
      ExpectRefused(file, c.what);
    }
  }
};

// One byte less and one byte more than 21704 are both damaged, not empty; a file too short for a
// header is listed as empty instead, as SlotHeadersFollowTheFiles shows.
TEST_F(RefusedFileTest, FilesOfAnyOtherSizeAreRefused) {
  const Image file = SavedDistinctGame(8);
  ExpectRefused(Image(file.begin(), file.end() - 1), "21703 bytes");
  Image longer = file;
  longer.push_back(0);
  ExpectRefused(longer, "21705 bytes");
}

TEST_F(RefusedFileTest, FieldsOutOfRangeAreRefused) {
  const Image good = SavedDistinctGame(8);
  const size_t leader = 220 + 5 * 1216;
  // Many values sit just past a limit: gold 100000000 is refused here while 99999999 loads in
  // ValuesAtTheEdgesOfTheirRangesLoad. The -1 cases check the lower end of fields that could be
  // read as large unsigned numbers.
  ExpectEachRefused(good, {
      {"episode 21", 1, 1, 21},
      {"header member 8", 4, 1, 8},
      {"header level 100", 12, 1, 100},
      {"roster member 8", 88 + 4, 4, 8},
      {"roster field slot 3", 88 + 8, 4, 3},
      {"roster used 2", 88, 4, 2},
      {"field party without a leader", 184, 4, 0},
      {"field party roster slot 8", 184 + 8, 4, 8},
      {"member level 100", leader, 1, 100},
      {"member spirit 201", leader + 34, 1, 201},
      {"member facing 8", leader + 1124, 2, 8},
      {"member field slot 3", leader + 1112, 2, 3},
      {"member weapon 512", leader + 1088, 2, 512},
      {"member weapon -1", leader + 1088, 2, 0xFFFF},
      {"member spell 39", leader + 1094, 2, 39},
      {"member class level 10", leader + 1168 + 1, 1, 10},
      {"member name without end", leader + 1144, 0, 0},
      {"room facility 7", 14172, 2, 7},
      {"room facility -2", 14172, 2, 0xFFFE},
      {"room level 4", 14172 + 2, 2, 4},
      {"base stage 4", 14172 + 28, 2, 4},
      {"bag count over 512", 20348, 4, 513},
      {"bag slot count 0", 14204 + 8, 4, 0},
      {"bag slot count 100", 14204 + 8, 4, 100},
      {"bag item 0", 14204 + 4, 4, 0},
      {"bag item 512", 14204 + 4, 4, 512},
      {"gold -1", 21632, 4, 0xFFFFFFFF},
      {"gold 100000000", 21632, 4, 100000000},
      {"bank 100000000", 21636, 4, 100000000},
      {"coins 1000000", 21640, 4, 1000000},
      {"coins -1", 21640, 4, 0xFFFFFFFF},
      {"forge level -1", 21644 + 2, 1, 0xFF},
      {"forge level 100", 21644 + 2, 1, 100},
      {"gear attribute 7", 21644 + 3, 1, 7},
      {"gear item 512", 21644, 2, 512},
      {"leader x 32768", 21688, 4, 32768},
      {"leader y -32769", 21692, 4, static_cast<uint32_t>(-32769)},
      {"facing 8", 21700, 4, 8},
      {"facing -1", 21700, 4, 0xFFFFFFFF},
  });
}

// The place byte is the low byte of the map number and names a place only where the table has
// one; any map the data folder has a file for is a place to load back to.
TEST_F(SaveFilesTest, ASaveOnAnyMapWithAFileLoadsBack) {
  struct Case {
    int32_t map;
    uint8_t place;          // the map number's low byte
    const char* place_line;  // before the Big5 conversion
  };
  const Case cases[] = {
      {90, 90, "儲存場所：<c3>"},               // past the named places
      {300, 44, "儲存場所：<c3梭隆大神殿>"},    // 300 - 256: map 44's name
      {63, 63, "儲存場所：<c3>"},               // the loose map file
  };
  for (const Case& c : cases) {
    SetDistinctState();
    CurrentMapNo = c.map;
    ReadSaveSlotHeaders();
    ASSERT_EQ(SaveGame(2), 1) << c.map;
    SetOtherState();
    ReadSaveSlotHeaders();
    EXPECT_EQ(SaveSlotStates[2], kSlotUsed) << c.map;
    EXPECT_EQ(SaveSlotHeaders[2].place, c.place) << c.map;
    char text[128];
    EXPECT_EQ(GetSaveSlotPlace(2, text, sizeof text), 2) << c.map;
    EXPECT_EQ(std::string(text), ToBig5(c.place_line)) << c.map;
    ASSERT_EQ(LoadGame(2), 1) << c.map;
    EXPECT_EQ(TransferRequest.kind, kTransferFieldMap) << c.map;
    // The transfer uses the full map number stored near the end of the file. For map 300 the
    // header's byte is 44, which would lead to the wrong map.
    EXPECT_EQ(TransferRequest.map, c.map) << c.map;
    EXPECT_EQ(GetMoney(), 1234567) << c.map;
  }
}

// A map the data folder has no map file for is no place to load back to, whatever its number.
TEST_F(RefusedFileTest, ASaveOnAMapWithNoFileIsRefused) {
  // Map 256 is refused although 255 and 300 load elsewhere in these tests, so it is the file that
  // decides and not a number range.
  ExpectEachRefused(SavedDistinctGame(8), {
      {"map 3", 21684, 4, 3},
      {"map 256", 21684, 4, 256},
      {"map -1", 21684, 4, 0xFFFFFFFF},
  });
}

// The roster entry's field slot, the field-party entry's roster slot and member, and the member
// record's field slot have to agree. The saved game: roster 0 {member 5, field slot 0}, roster 1
// {2, 1}, roster 3 {7, off the map}; field party 0 {5, roster 0}, 1 {2, roster 1}, 2 unused.
TEST_F(RefusedFileTest, ARosterThatContradictsTheFieldPartyIsRefused) {
  const Image good = SavedDistinctGame(8);
  // Offsets of the first entry of each table. Roster and field-party entries are 12 bytes apart,
  // member records 1216, so the leader's field slot is at 1332 + 5 * 1216.
  const size_t roster = 88, field = 184, member_field_slot = 220 + 1112;
  // The patched values are all within their own field's range, so a range check alone would accept
  // them; the refusal has to come from comparing the tables.
  ExpectEachRefused(good, {
      {"roster slot 0 unused under the leader", roster + 0, 4, 0},
      {"the leader's roster entry holds another member", roster + 4, 4, 7},
      {"the leader's roster entry in field slot 1", roster + 8, 4, 1},
      {"field party 1 names the reserve in roster slot 3", field + 12 + 8, 4, 3},
      {"field party 0 holds member 2, its roster entry member 5", field + 4, 4, 2},
      {"roster slot 3 in field slot 2, which is unused", roster + 36 + 8, 4, 2},
      {"the leader's record in field slot 1", member_field_slot + 5 * 1216, 2, 1},
      {"member 2's record off the map", member_field_slot + 2 * 1216, 2, 0xFFFF},
  });
}

TEST_F(SaveFilesTest, ValuesAtTheEdgesOfTheirRangesLoad) {
  Image file = SavedDistinctGame(8);
  PutU32(file, 21632, 99999999);
  PutU32(file, 21640, 999999);
  PutU32(file, 20348, 512);
  // Fills all 512 bag slots with the highest item number, alternating the largest and smallest
  // count. The same item in many slots is accepted.
  for (size_t s = 0; s < 512; ++s) {
    PutU32(file, 14204 + 12 * s + 4, 511);
    PutU32(file, 14204 + 12 * s + 8, s % 2 ? 1 : 99);
  }
  file[21644 + 2] = 99;
  file[21644 + 3] = 6;
  PutU32(file, 21684, 255);
  WriteFile(SlotPath(8), file);
  SetOtherState();
  ASSERT_EQ(LoadGame(8), 1);
  EXPECT_EQ(GetMoney(), 99999999);
  EXPECT_EQ(GetCasinoPurse(), 999999);
  EXPECT_EQ(PartyBag.used, 512u);
  EXPECT_EQ(UltimateGear[0].level, 99);
  EXPECT_EQ(TransferRequest.map, 255);
}

TEST_F(SaveFilesTest, SlotHeadersFollowTheFiles) {
  SavedDistinctGame(0);
  SavedDistinctGame(4);
  // 40 bytes do not reach the end of the 88-byte header, and such a file is listed as empty.
  WriteFile(SlotPath(6), Image(40, 2));  // shorter than a header
  ReadSaveSlotHeaders();
  EXPECT_EQ(SaveSlotStates[0], kSlotUsed);
  EXPECT_EQ(SaveSlotHeaders[4].format, 2);
  EXPECT_EQ(SaveSlotHeaders[4].play_time, 3723000u);
  EXPECT_EQ(SaveSlotStates[6], kSlotEmpty);
  EXPECT_EQ(SaveSlotHeaders[6].format, 0);
  EXPECT_EQ(SaveSlotStates[2], kSlotEmpty);
  fs::remove(SlotPath(4));
  ReadSaveSlotHeaders();
  EXPECT_EQ(SaveSlotStates[4], kSlotEmpty);  // a vanished file leaves no stale header
  EXPECT_EQ(SaveSlotHeaders[4].format, 0);
  EXPECT_EQ(SaveSlotHeaders[4].play_time, 0u);
  EXPECT_EQ(LoadGame(4), 0);
}

TEST_F(SaveFilesTest, SlotTexts) {
  SetDistinctState();
  GameVariables[kGameVarEpisode] = 3;
  CurrentMapNo = 5;
  ReadSaveSlotHeaders();
  ASSERT_EQ(SaveGame(1), 1);
  GameVariables[kGameVarEpisode] = 20;
  CurrentMapNo = 1;  // no place name
  ReadSaveSlotHeaders();
  ASSERT_EQ(SaveGame(2), 1);
  Image damaged = ReadFile(SlotPath(2));
  // Slot 3 gets slot 2's file one byte short, which makes it damaged; slot 0 is left without a
  // file.
  damaged.pop_back();
  WriteFile(SlotPath(3), damaged);
  ReadSaveSlotHeaders();

  char text[128];
  struct Case {
    int32_t slot;
    uint8_t format;
    const char* title;
    const char* place;  // before the Big5 conversion; the tag stays ASCII
  };
  const Case cases[] = {
      {0, 0, "－－－－－－未使用－－－－－－", "此處尚未使用。可以儲存新的進度。"},
      {1, 2, "第三話　：潛入、艾爾達山寨", "儲存場所：<c3艾爾達山寨＜正面入口＞>"},
      {2, 2, "最終話　：向英雄神話凱旋", "儲存場所：<c3>"},
      {3, 0, "－－－－－－資料損毀－－－－－－", "這個進度已經損毀，無法讀取。"},
  };
  for (const Case& c : cases) {
    // The return value is the slot's format, so it is 0 for both empty and damaged slots, and the
    // text alone tells them apart.
    EXPECT_EQ(GetSaveSlotTitle(c.slot, text, sizeof text), c.format) << c.slot;
    EXPECT_EQ(std::string(text), ToBig5(c.title)) << c.slot;
    EXPECT_EQ(GetSaveSlotPlace(c.slot, text, sizeof text), c.format) << c.slot;
    EXPECT_EQ(std::string(text), ToBig5(c.place)) << c.slot;
  }
  // A small buffer gets a cut, terminated text.
  char small[5];
  GetSaveSlotTitle(0, small, sizeof small);
  // Four bytes are two whole double-byte characters, which leaves the fifth for the terminator.
  EXPECT_EQ(std::strlen(small), 4u);
}

TEST_F(SaveFilesTest, EpisodeTwoNamesCharactersTwoAndOne) {
  SetDistinctState();
  // The title takes these names from the global defaults when it is built, member 2 before member
  // 1. They are cleared at the end so that later tests do not see them.
  std::strcpy(CharacterDefaults[1].name.data(), "AB");
  std::strcpy(CharacterDefaults[2].name.data(), "CD");
  GameVariables[kGameVarEpisode] = 2;
  ReadSaveSlotHeaders();
  ASSERT_EQ(SaveGame(0), 1);
  ReadSaveSlotHeaders();
  char text[128];
  GetSaveSlotTitle(0, text, sizeof text);
  EXPECT_EQ(std::string(text), ToBig5("第二話　：").bytes() + "CD" + ToBig5("對").bytes() + "AB");
  CharacterDefaults[1] = {};
  CharacterDefaults[2] = {};
}

TEST_F(SaveFilesTest, NewGameReset) {
  SetDistinctState();
  // Time played before the reset; the clock must be back at 0 below and not carry these 999 ms.
  platform::AdvanceVirtualTime(999);
  ASSERT_EQ(ResetNewGame(), 1);
  EXPECT_EQ(GetMoney(), 0);
  EXPECT_EQ(GetBankBalance(), 0);
  EXPECT_EQ(GetCasinoPurse(), 0);
  EXPECT_EQ(PartyBag.used, 0u);
  EXPECT_EQ(ChestOpenedFlags[255], 0);
  EXPECT_EQ(GameVariables[kGameVarEpisode], 1);
  EXPECT_EQ(GameVariables[kGameVarProgress], 0);
  EXPECT_EQ(GameVariables[10], 0);
  // Only level and attribute are reset. SetDistinctState gave the gear items 400 to 409, and these
  // have to survive.
  for (size_t k = 0; k < UltimateGear.size(); ++k) {
    EXPECT_EQ(UltimateGear[k].item, static_cast<int16_t>(400 + k));  // the items stay
    EXPECT_EQ(UltimateGear[k].level, 0);
    EXPECT_EQ(UltimateGear[k].attribute, 0);
  }
  EXPECT_EQ(BaseStage, 1);
  EXPECT_EQ(TransferRequest.origin_kind, 3);
  EXPECT_EQ(TransferRequest.map, 63);
  EXPECT_EQ(TransferRequest.x, 0);
  EXPECT_EQ(TransferRequest.y, 0);
  EXPECT_EQ(TransferRequest.direction, 0);
  EXPECT_EQ(GetPlayTime(), 0u);
  platform::AdvanceVirtualTime(1500);
  UpdatePlayClock();
  // Exactly the time since the reset, so the clock restarted at that moment.
  EXPECT_EQ(GetPlayTime(), 1500u);
}

}  // namespace
