// The nine save files "qpdata00.kxs" to "qpdata08.kxs" in the save folder, the 88-byte header
// that the load and save screens show of each, saving and restoring the whole game state, the
// reset of a new game, and the play-time clock.
//
// A save file is a 21704-byte image, little-endian, its blocks at fixed offsets (see the
// kSave... offsets below). It is written through a temporary file renamed over the old one, so a
// failed write keeps the old save. A file of any other size, one holding a value outside its
// range, one whose roster and field party contradict each other, or one saved on a map that the
// data folder has no map file for, is damaged: it is never loaded, and the game stays as it was.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr int32_t kSaveSlotCount = 9;
constexpr size_t kSaveHeaderBytes = 88;
constexpr size_t kSaveImageBytes = 21704;
constexpr uint8_t kSaveFormatEmpty = 0;
constexpr uint8_t kSaveFormatCurrent = 2;  // other non-zero values: older formats
constexpr uint8_t kNoSavedMember = 255;

// Block offsets of the save image.
constexpr size_t kSaveRosterAt = 88;
constexpr size_t kSaveFieldPartyAt = 184;
constexpr size_t kSaveMembersAt = 220;
constexpr size_t kSaveTechLearnAt = 9948;
constexpr size_t kSaveMagicLearnAt = 13020;
constexpr size_t kSaveBaseAt = 14172;
constexpr size_t kSaveBagAt = 14204;
constexpr size_t kSaveBagUsedAt = 20348;
constexpr size_t kSaveChestFlagsAt = 20352;
constexpr size_t kSaveVariablesAt = 20608;
constexpr size_t kSaveGoldAt = 21632;
constexpr size_t kSaveBankAt = 21636;
constexpr size_t kSaveCoinsAt = 21640;
constexpr size_t kSaveGearAt = 21644;
constexpr size_t kSaveMapAt = 21684;
constexpr size_t kSaveLeaderXAt = 21688;
constexpr size_t kSaveLeaderYAt = 21692;
constexpr size_t kSaveLeaderZAt = 21696;
constexpr size_t kSaveLeaderFacingAt = 21700;

// The map of the home base's lodging: a game saved there loads 8 units further down.
constexpr int32_t kLodgingMap = 73;
constexpr int32_t kNewGameMap = 63;
// The origin kind of a transfer that a load or a new game asks for.
constexpr int32_t kTransferOriginSaveLoad = 3;

struct SaveHeaderRecord {
  uint8_t format = 0;
  uint8_t episode = 0;   // low byte of story variable 0
  uint8_t progress = 0;  // low byte of story variable 1
  uint8_t place = 0;     // low byte of the map number
  std::array<uint8_t, 8> member{};  // per roster slot; 255 none (the rest of the entry unused)
  std::array<uint8_t, 8> level{};
  std::array<uint16_t, 8> hp{};
  std::array<uint16_t, 8> max_hp{};
  std::array<uint16_t, 8> mp{};
  std::array<uint16_t, 8> max_mp{};
  uint32_t play_time = 0;  // ms
};
void StoreSaveHeader(const SaveHeaderRecord& header, std::span<uint8_t, kSaveHeaderBytes> out);
SaveHeaderRecord LoadSaveHeader(std::span<const uint8_t, kSaveHeaderBytes> in);

// The header of the running game, as BuildSaveHeader last made it.
extern SaveHeaderRecord SaveHeader;
// The header of each slot as ReadSaveSlotHeaders last read it (zero: an empty slot).
extern std::array<SaveHeaderRecord, kSaveSlotCount> SaveSlotHeaders;
// What ReadSaveSlotHeaders found in each slot's file.
enum SaveSlotState : uint8_t { kSlotEmpty = 0, kSlotUsed = 1, kSlotDamaged = 2 };
extern std::array<uint8_t, kSaveSlotCount> SaveSlotStates;
// The image of the last save or load.
extern std::array<uint8_t, kSaveImageBytes> SaveImage;

// The play clock: wall time, menus and facility screens included.
void StartPlayClock(uint32_t ms);
void UpdatePlayClock();
uint32_t GetPlayTime();

// Rereads every slot's header (a missing or short file is an empty slot, a file of the wrong size
// or with values out of range a damaged one with a cleared header), then builds the running
// game's header.
void ReadSaveSlotHeaders();
void BuildSaveHeader();
// The slot's title and place lines (Big5, the place line tagged) into a buffer of `capacity`
// bytes; the slot header's format byte (0 for a slot number outside 0-8).
uint8_t GetSaveSlotTitle(int32_t slot, char* text, size_t capacity);
uint8_t GetSaveSlotPlace(int32_t slot, char* text, size_t capacity);

// Saves the running game (with the header as last built) into the slot: 1 when the file was
// written whole, 0 when the write failed (the slot's old file stays) or the slot is not 0-8.
int32_t SaveGame(int32_t slot);
// Loads the slot and asks field mode for the saved place: 1 when loaded (also for a slot whose
// format byte is 0, which restores nothing), 0 when the slot is not 0-8 or its file is missing,
// of the wrong size or damaged; then nothing of the game changes.
int32_t LoadGame(int32_t slot);
// Resets the game state for a new game: empty party, bag and flags, no gold, episode 1, a
// transfer to the first field map and the play clock at 0. 1.
int32_t ResetNewGame();

// The running game into a save image (header as last built) and a save image checked: true when
// every field is within its range, the roster, field party and member records agree, and the
// data folder has the stored map's file. Saving and loading are built from these.
void AssembleSaveImage(std::span<uint8_t, kSaveImageBytes> image);
bool IsSaveImageSound(std::span<const uint8_t, kSaveImageBytes> image);
// What LoadGame does with the bytes of a file: 0 (nothing changed) unless they are a sound
// 21704-byte image.
int32_t RestoreSaveImage(std::span<const uint8_t> bytes);
