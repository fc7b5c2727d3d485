// Building one random dungeon floor from part maps read out of "mapdata.pac" (the layout,
// border, parts, stairs, chests, the switch, the party's place and the view), the block path
// search across a built floor, and the automap drawn over a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "dungeon/automap.h"
#include "dungeon/floor_builder.h"
#include "engine/display.h"
#include "modes/mode_links.h"
#include "party/party_member.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/video.h"
#include "tools/lib/dungeon_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/map_file.h"
#include "world/map_view.h"

namespace {

// Writes a one-entry dungeon table and its part maps into a temporary directory, loads the table
// back, and times work on floors built from them. The set-up runs once per process and the
// benchmarks share its globals, so each BuildFloor replaces the floor left by the one before.
void SetUpDungeon() {
  static bool done = [] {
    platform::BackendOptions options;
    options.kind = platform::BackendKind::Headless;
    platform::SelectBackend(options);
    LinkSubsystems();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    // mkdtemp writes the new name over the XXXXXX, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vostrim-bench-floor-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(pattern);
    std::filesystem::create_directories(dir / "DAT");
    DungeonEntry e;
    e.part_set = 1;
    e.variations = 2;
    e.event_floor = 99;
    const std::vector<uint8_t> table = BuildDungeonFile(std::span<const DungeonEntry>(&e, 1));
    FILE* f = std::fopen((dir / "DAT" / "Dungeon.dat").c_str(), "wb");
    std::fwrite(table.data(), 1, table.size(), f);
    std::fclose(f);
    // The 1 and 2 repeat part_set and variations from the table entry; change them together.
    WritePacArchive(dir / "mapdata.pac", BuildPartMapSet(1, 2, PartMapStyle{}));
    platform::SetDataDir(dir);
    LoadDungeonTable();
    for (int32_t i = 0; i < 3; ++i) {
      PartyMember[static_cast<size_t>(i)].used = 1;
      PartyMember[static_cast<size_t>(i)].stats.level = 1;
      PartyRoster[static_cast<size_t>(i)] = PartyRosterEntry{1, static_cast<uint32_t>(i), i};
      FieldParty[static_cast<size_t>(i)] =
          FieldPartyEntry{1, static_cast<uint32_t>(i), static_cast<uint32_t>(i)};
    }
    return true;
  }();
  (void)done;
}

// The value t is the only thing that differs between calls; it goes in through the virtual clock,
// so the clock is set before the floor is generated.
void BuildFloor(uint32_t t) {
  platform::SetVirtualTime(t);
  SetDungeonFloor(0, 3);
  GenerateDungeonFloor(1, 0);
}

void BM_BuildOneFloor(benchmark::State& state) {
  SetUpDungeon();
  uint32_t t = 1;
  for (auto _ : state) {
    BuildFloor(t);
    t += 7919;
    benchmark::DoNotOptimize(MapWidth);
  }
}
BENCHMARK(BM_BuildOneFloor)->Unit(benchmark::kMicrosecond);

void BM_PathAcrossAFloor(benchmark::State& state) {
  SetUpDungeon();
  BuildFloor(12345);
  // Turns cells into blocks of 4 cells, rounding down: up_x = 20 gives 22 / 4 = 5. The y offsets 7
  // and 3 differ by one whole block, so with both y at 17 the start is in block 6 and the goal in
  // block 5.
  const int32_t fx = (DungeonFloorState.up_x + 2) / 4, fy = (DungeonFloorState.up_y + 7) / 4;
  const int32_t tx = (DungeonFloorState.down_x + 2) / 4, ty = (DungeonFloorState.down_y + 3) / 4;
  for (auto _ : state) benchmark::DoNotOptimize(FindMonsterPath(nullptr, fx, fy, tx, ty, 200, 0, 0));
}
BENCHMARK(BM_PathAcrossAFloor)->Unit(benchmark::kMicrosecond);

void BM_DrawAutomap(benchmark::State& state) {
  SetUpDungeon();
  BuildFloor(12345);
  SetAutomapFlags(7, 1);
  std::unique_ptr<platform::Surface> s = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  for (auto _ : state) DrawAutomap(s.get());
}
BENCHMARK(BM_DrawAutomap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
