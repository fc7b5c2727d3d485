// One dungeon tick with its draw: the phase dispatch, the play sub-mode's updates and the
// composed picture of a 64 x 56-cell floor with three members, into a headless surface.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/game_state.h"
#include "dungeon/dungeon_draw.h"
#include "dungeon/dungeon_state.h"
#include "dungeon/party_commands.h"
#include "engine/display.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "modes/dungeon_mode.h"
#include "modes/mode_links.h"
#include "party/party_member.h"
#include "platform/video.h"
#include "world/map_composer.h"
#include "world/map_file.h"
#include "world/map_view.h"

namespace {

// Fills the global map, chip sheet, party tables and dungeon state by hand, then times the phase
// dispatch and the composing against them. Input passes through globals, so the floor is filled
// before the view is opened, and the target surface is set before the first tick. State carries
// over from one iteration to the next; only a new run of the benchmark sets it up again.
void SetUpFloor() {
  LinkSubsystems();
  SetPixelFormatFor(platform::PixelLayout::Rgb565);
  MapWidth = 64;
  MapHeight = 56;
  TileMap& m = CurrentTileMap;
  m.width = 64;
  m.height = 56;
  m.cell_count = 64 * 56;
  m.tiles.assign(m.cell_count, 0);
  // The 128 x 128 sheet holds 8 x 8 = 64 chips of 16 pixels, so k % 64 keeps within it: cell 63
  // gets chip 63 and cell 64 gets chip 0.
  for (uint32_t k = 0; k < m.cell_count; ++k) m.tiles[k] = static_cast<uint16_t>(k % 64);
  m.objects.assign(m.cell_count, 0);
  m.attrs.assign(m.cell_count, 0);
  m.flags.assign(m.cell_count, 0);
  MapChipSheet.width = 128;
  MapChipSheet.height = 128;
  MapChipSheet.pixels.assign(128 * 128, 7);
  MapChipSheet.palette.assign(256, 0x1234);
  ApplyMapTint();
  for (int32_t slot = 0; slot < kFieldSlots; ++slot) {
    FieldParty[static_cast<size_t>(slot)] = {1, static_cast<uint32_t>(slot), static_cast<uint32_t>(slot)};
    PartyMemberRecord& r = PartyMember[static_cast<size_t>(slot)];
    r.used = 1;
    r.field_slot = static_cast<uint16_t>(slot);
    r.x = static_cast<int16_t>(20 + 4 * slot);
    r.y = 17;
  }
  SetGameState(kStateDungeon);
  OpenMapView(2, 3);
  CaptureScreenTint();
  SetDungeonSubMode(kSubModePlay);
  SetDungeonPhase(kPhaseCommand);
}

void BM_DungeonTickWithDraw(benchmark::State& state) {
  SetUpFloor();
  auto surface = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  DungeonWorkSurface = surface.get();
  SPR_SetTargetSurface(surface.get());
  for (auto _ : state) {
    RunDungeonPhase();
    ComposeDungeonScene();
    benchmark::DoNotOptimize(surface->pixels.data());
  }
  // Both globals were given a plain pointer to a surface that the local unique_ptr frees on
  // return, so they are cleared first.
  DungeonWorkSurface = nullptr;
  SPR_SetTargetSurface(nullptr);
}
BENCHMARK(BM_DungeonTickWithDraw);

}  // namespace

BENCHMARK_MAIN();
