// Fuzz target: overlay maps and the home base's room maps. The input makes "mapdata.pac": the
// base map, its two stage overlays and a room map for each built room, each either a map file
// as it is (starting "MapEdit ") or the makings of one, with the stage and the rooms' kinds and
// levels; the home base is then assembled and further overlays laid at offsets the input picks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "facilities/home_base.h"
#include "fuzz/fuzz_data_dir.h"
#include "tools/lib/map_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/field_map_loader.h"
#include "world/map_file.h"

namespace {

std::vector<uint8_t> MapPart(ByteReader& r) {
  const uint16_t length = r.U16() % 2048;
  bool raw = r.Has(8);
  for (size_t i = 0; raw && i < 8; ++i) raw = r.U8At(r.Position() + i) == "MapEdit "[i];
  if (raw) {
    const auto bytes = r.Bytes(std::min<size_t>(length, r.Remaining()));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }
  MapFileLayers m;
  m.width = r.U8() % 250;
  m.height = r.U8() % 130;
  const size_t cells = static_cast<size_t>(m.width) * m.height;
  m.tiles.assign(cells, r.U16());
  m.objects.assign(cells, r.U16());
  m.attrs.assign(cells, r.U8());
  m.flags.assign(cells, r.U16());
  for (int k = r.U8() % 16; k > 0 && cells > 0; --k) m.tiles[r.U16() % cells] = r.U16();
  std::vector<uint8_t> file = BuildMapFile(m);
  if (r.U8() % 8 == 0 && !file.empty()) file.resize(r.U16() % file.size());
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_data::MakeDataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader r(data, size);
  std::vector<PacMemberSource> members;
  members.push_back({"evt_073.map", MapPart(r), true});
  members.push_back({"evt_073a.map", MapPart(r), true});
  members.push_back({"evt_073b.map", MapPart(r), true});
  BaseStage = static_cast<int16_t>(r.U8() % 5);
  for (BaseRoomEntry& room : BaseRoom) {
    const uint8_t pick = r.U8();
    room.facility_id = static_cast<int16_t>(pick % 9 == 8 ? int32_t{r.I16()} : static_cast<int>(pick % 8) - 1);
    room.level = static_cast<int16_t>(pick & 0x80 ? int32_t{r.I16()} : 1 + pick % 3);
    if (room.facility_id < 0 || room.facility_id > 25) continue;
    char name[32];
    std::snprintf(name, sizeof name, "home_%d%c.map", room.level - 1, 'a' + room.facility_id);
    // A level no room has gives a name no archive can hold: the game looks for it in vain.
    if (IsValidPacMemberName(name)) members.push_back({name, MapPart(r), true});
  }
  if (!WritePacArchive(fuzz_data::Folder() / "mapdata.pac", members)) return 0;
  LoadHomeBaseMaps();
  for (int k = r.U8() % 4; k > 0; --k)
    OverlayMapFile(k % 2 ? "evt_073a.map" : "evt_073b.map", int32_t{r.I16()}, int32_t{r.I16()});
  if (FieldMapLoaded()) {
    const size_t cells = static_cast<size_t>(MapWidth) * static_cast<size_t>(MapHeight);
    if (FieldMap.tiles.size() != cells || FieldMap.collision.size() != cells) __builtin_trap();
  }
  UnloadFieldMap();
  BaseRoom.fill(BaseRoomEntry{});
  BaseStage = 0;
  return 0;
}
