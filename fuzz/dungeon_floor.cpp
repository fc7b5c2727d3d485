// Fuzz target: "DAT\Dungeon.dat" and part maps feeding the floor generator. The input gives the
// table's bytes and one map file that stands for every part map, border map and fixed map of
// the first dungeon; the floor is built by entering, going down and going up. Every build must
// end (no search may loop for ever) with layers of exactly MapWidth x MapHeight cells and the
// party inside the floor.
//
// Input: a little-endian u16 length n, n bytes of the table, then the map file. A map that does
// not begin with "MapEdit " is put behind a head whose size comes from its first two bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "dungeon/chests_switches.h"
#include "dungeon/floor_builder.h"
#include "modes/mode_links.h"
#include "party/party_member.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "tools/lib/dungeon_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/map_file.h"
#include "world/transfers.h"

namespace {

std::filesystem::path DataDir() {
  static const std::filesystem::path dir = [] {
    char pattern[] = "/tmp/vostrim-fuzz-dungeon-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) std::abort();
    platform::BackendOptions options;
    options.kind = platform::BackendKind::Headless;
    platform::SelectBackend(options);
    LinkSubsystems();
    std::filesystem::path d = made;
    std::filesystem::create_directories(d / "DAT");
    platform::SetDataDir(d);
    return d;
  }();
  return dir;
}

std::vector<uint8_t> AsMapFile(std::span<const uint8_t> in) {
  if (in.size() >= 8 && std::memcmp(in.data(), "MapEdit ", 8) == 0) return {in.begin(), in.end()};
  MapFileLayers m;
  m.width = in.size() > 0 ? in[0] % 140 + 1 : 64;
  m.height = in.size() > 1 ? in[1] % 140 + 1 : 64;
  const size_t cells = m.width * m.height;
  m.tiles.assign(cells, 1);
  m.objects.assign(cells, 0);
  m.attrs.assign(cells, 0);
  m.flags.assign(cells, 0);
  // The rest paints attributes and flags in a repeating pattern.
  for (size_t i = 2; i < in.size(); ++i) {
    const size_t c = (i * 131) % cells;
    m.attrs[c] = in[i];
    m.flags[c] = static_cast<uint16_t>(in[i] << 4);
  }
  return BuildMapFile(m);
}

void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void CheckFloor() {
  const size_t cells = static_cast<size_t>(MapWidth) * static_cast<size_t>(MapHeight);
  if (CurrentTileMap.attrs.empty()) return;
  if (CurrentTileMap.attrs.size() != cells || CurrentTileMap.tiles.size() != cells ||
      CurrentTileMap.objects.size() != cells || CurrentTileMap.flags.size() != cells)
    std::abort();
  for (const TreasureChestRecord& c : TreasureChest)
    if (c.state && (c.x < 0 || c.y < 0 || c.x >= MapWidth || c.y >= MapHeight)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path dir = DataDir();
  if (size < 2) return 0;
  const size_t n = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
  std::span<const uint8_t> table(data + 2, n);
  std::span<const uint8_t> map(data + 2 + n, size - 2 - n);
  WriteFile(dir / "DAT" / "Dungeon.dat", table);
  DungeonTableRecord parsed;
  if (!ReadDungeonTable(table, &parsed) || parsed.count == 0) return 0;
  const DungeonEntry& e = parsed.entries[0];
  const std::vector<uint8_t> file = AsMapFile(map);
  std::vector<PacMemberSource> members;
  const int32_t variations = std::min<int32_t>(std::max<int32_t>(e.variations, 1), 3);
  for (int32_t v = 0; v < variations; ++v)
    for (int32_t mask = 1; mask <= 15; ++mask)
      members.push_back({DungeonPartMapName(e.part_set, mask, v), file, true});
  members.push_back({DungeonBorderMapName(e.part_set), file, true});
  members.push_back({"EVT_085.MAP", file, true});
  for (PacMemberSource& m : members)
    if (!IsValidPacMemberName(m.name)) return 0;
  if (!WritePacArchive(dir / "mapdata.pac", members)) return 0;
  if (LoadDungeonTable() != 1) return 0;

  // Each input starts from an empty floor, as entering a dungeon from a field map does.
  ClearChests();
  FreeFloorSwitches();
  ClearPartyMembers();
  for (int32_t i = 0; i < 3; ++i) {
    PartyMember[static_cast<size_t>(i)].used = 1;
    PartyMember[static_cast<size_t>(i)].stats.level = 1;
    PartyRoster[static_cast<size_t>(i)] = PartyRosterEntry{1, static_cast<uint32_t>(i), i};
    FieldParty[static_cast<size_t>(i)] = FieldPartyEntry{1, static_cast<uint32_t>(i), static_cast<uint32_t>(i)};
  }
  platform::SetVirtualTime(static_cast<uint32_t>(size * 2654435761u));
  TransferRequest.map = 0;
  TransferRequest.param1 = 1 + static_cast<int32_t>(size % 3);
  TransferRequest.param2 = static_cast<int32_t>(size & 1);
  GenerateDungeonFloor(0, 0);
  CheckFloor();
  for (uint32_t mode : {1u, 1u, 2u}) {
    GenerateDungeonFloor(mode, 0);
    CheckFloor();
  }
  UnloadTileMap();
  return 0;
}
