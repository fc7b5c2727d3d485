// Any bytes as a save file: checked and, when sound, restored into the game; the restored game
// saves back into the same image (the header's episode and progress aside, which come back as
// the story variables' low bytes, and the map, which field mode sets on the transfer).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "frontend/save_files.h"
#include "fuzz/fuzz_data_dir.h"
#include "party/party_member.h"
#include "tools/lib/map_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/field_map_loader.h"
#include "world/game_variables.h"
#include "world/transfers.h"

// A save loads only onto a map the data folder has a file for: map 0 has one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_data::MakeDataFolder();
  MapFileLayers one_cell;
  one_cell.width = one_cell.height = 1;
  const auto pac = BuildPacArchive({{"Evt_000.map", BuildMapFile(one_cell), false}});
  fuzz_data::WriteDataFile("mapdata.pac", pac);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> in(data, size);
  // A shorter input starting with 'P' is a list of patches {u16 offset, u8 value} applied to the
  // image of a sound game with one member: those reach past the range checks.
  std::array<uint8_t, kSaveImageBytes> patched{};
  if (size < kSaveImageBytes && size > 0 && data[0] == 'P') {
    ClearPartyMembers();
    PartyRoster.fill(PartyRosterEntry{0, 0xFFFFFFFFu, -1});
    FieldParty.fill(FieldPartyEntry{0, 0xFFFFFFFFu, 0xFFFFFFFFu});
    PartyRoster[0] = {1, 0, 0};
    FieldParty[0] = {1, 0, 0};
    PartyMember[0].stats.level = 1;
    PartyMember[0].field_slot = 0;
    CurrentMapNo = 0;
    BuildSaveHeader();
    AssembleSaveImage(patched);
    for (size_t at = 1; at + 3 <= size; at += 3)
      patched[(data[at] | data[at + 1] << 8) % kSaveImageBytes] = data[at + 2];
    in = patched;
  }
  if (RestoreSaveImage(in) == 0) return 0;
  if (in[0] == kSaveFormatEmpty) return 0;
  CurrentMapNo = TransferRequest.map;
  BuildSaveHeader();
  std::array<uint8_t, kSaveImageBytes> again{};
  AssembleSaveImage(again);
  if (in[0] != kSaveFormatCurrent) return 0;  // older formats restore only part of the gear
  // Everything past the header and the two unwritten bytes comes back as it was, save the
  // story variables 0-2 (episode, progress from the header; the ending flag from the settings).
  for (size_t at = kSaveHeaderBytes; at < kSaveImageBytes; ++at) {
    if (at >= 14202 && at < 14204) continue;
    if (at >= kSaveVariablesAt && at < kSaveVariablesAt + 12) continue;
    if (at >= kSaveLeaderXAt) continue;  // the leader as its record holds it
    if (again[at] != in[at]) __builtin_trap();
  }
  return 0;
}
