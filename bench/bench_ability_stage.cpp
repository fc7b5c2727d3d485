// The heaviest frame of an ability's close-up stage: the view zoomed in (a 288 x 232 part of
// the work picture scaled over the whole 576 x 448 view), 16 afterimage trails of 16 images
// each following a moving head, every image a 64 x 64 added sprite of its own brightness, over
// a 128 x 128-cell floor; and the same frame with the full backdrop drawn under the sprites as
// at a hit. The trails' 256 images share the 128 effect sprites (trail k starts at instance
// 227 + 7k), so up to 121 distinct sprites are drawn. One iteration is one tick's trail update
// and the whole dungeon frame (compose, zoom, present to the headless screen).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/game_state.h"
#include "dungeon/dungeon_draw.h"
#include "dungeon/dungeon_state.h"
#include "engine/bmp_picture.h"
#include "engine/display.h"
#include "engine/raster_indexed.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_draw.h"
#include "engine/sprite_tables.h"
#include "magic/effect_runtime.h"
#include "modes/mode_links.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/video.h"
#include "techniques/ability_toolkit.h"
#include "techniques/technique_machine.h"
#include "techniques/technique_overlays.h"
#include "tools/lib/demo_abilities.h"
#include "tools/lib/pac_writer.h"
#include "world/map_composer.h"
#include "world/map_file.h"
#include "world/map_view.h"

namespace {

constexpr int32_t kCells = 128;
constexpr int32_t kEffectSet = 33;
constexpr int32_t kStarAnime = 1;

struct Stage {
  std::unique_ptr<platform::Surface> work, frame;
  int32_t tick = 0;
};

Stage& TheStage() {
  static Stage stage = [] {
    Stage s;
    platform::BackendOptions options;
    options.kind = platform::BackendKind::Headless;
    platform::SelectBackend(options);
    LinkSubsystems();
    SetPixelFormatFor(platform::PixelLayout::Rgb565);
    SetGameState(kStateDungeon);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "vostrim-bench-ability-stage";
    std::filesystem::create_directories(data);
    WritePacArchive(data / "grpdata.pac",
                    {{"GRP001.BMP", tools::DemoAbilityBackdrop(), false},
                     {"ablfx.bmp", tools::DemoAbilityEffectPicture(), false},
                     {"stage.msa", tools::DemoAbilityActorAnimation(), false}});
    platform::SetDataDir(data);
    MapWidth = MapHeight = kCells;
    TileMap& m = CurrentTileMap;
    m.width = m.height = kCells;
    m.cell_count = kCells * kCells;
    m.tiles.assign(m.cell_count, 0);
    for (uint32_t k = 0; k < m.cell_count; ++k) m.tiles[k] = static_cast<uint16_t>(k % 64);
    m.objects.assign(m.cell_count, 0);
    m.attrs.assign(m.cell_count, 0);
    m.flags.assign(m.cell_count, 0);
    MapChipSheet.width = MapChipSheet.height = 128;
    MapChipSheet.pixels.assign(128 * 128, 0);
    for (size_t i = 0; i < MapChipSheet.pixels.size(); ++i) MapChipSheet.pixels[i] = static_cast<uint8_t>(1 + i % 200);
    MapChipSheet.palette.assign(256, 0);
    for (int i = 0; i < 256; ++i) MapChipSheet.palette[static_cast<size_t>(i)] = MakeColour16(i / 4, i / 3, i / 2);
    ApplyMapTint();
    OpenMapView(42, 42);
    if (SPR_LoadAnime("grpdata.pac", "stage.msa", kEffectSet, kTechniqueActorCell) <= 0) std::abort();
    LoadImage8FromPac("grpdata.pac", "GRP001.BMP", &AbilityBackdrop.image);
    AdjustPaletteRGB(AbilityBackdrop.faded.data(), AbilityBackdrop.image.palette.data(), 128, 128, 128);
    s.work = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
    s.frame = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
    DungeonWorkSurface = s.work.get();
    DrawSurface = s.frame.get();
    SPR_SetTargetSurface(s.work.get());
    ClearAbilityTrails();
    for (int32_t k = 0; k < kAbilityTrailCount; ++k)
      CreateAbilityTrail(k, kAbilityEffectFirst + 7 * k, 320, 240, kEffectSet, kStarAnime);
    CaptureScreenTint();
    SetScreenTintPercent(100, 100, 100);
    // The zoom at the end of its closing in.
    SetDungeonZoom(1);
    SetDungeonZoomRects(32, 16, 576, 448, 176, 124, 288, 232);
    return s;
  }();
  return stage;
}

// Each head circles the middle of the view at its own radius and speed, so the images spread.
void MoveHeads(Stage& s) {
  ++s.tick;
  for (int32_t k = 0; k < kAbilityTrailCount; ++k) {
    const auto a = static_cast<uint8_t>(s.tick * (3 + k % 4) + 16 * k);
    const int32_t r = 40 + 12 * k;
    const int32_t x = 320 + SineTable[static_cast<size_t>(a) + 64] * r / 4096;
    const int32_t y = 240 + SineTable[a] * r / 4096;
    SetAbilityTrailHead(k, 3, x, y, 0, 0);
  }
  UpdateAbilityTrails();
  SPR_UpdateSpriteAnime();
}

// Frames with the backdrop in the given mode (0 none) in the sub-mode that draws it.
void RunFrames(benchmark::State& state, int32_t backdrop_mode, int32_t sub_mode) {
  Stage& s = TheStage();
  // The backdrop is drawn only while a technique runs.
  TechniqueState.phase = kTechniqueRunning;
  AbilityBackdrop.mode = backdrop_mode;
  SetDungeonSubMode(sub_mode);
  for (auto _ : state) {
    MoveHeads(s);
    DrawDungeonFrame();
    benchmark::DoNotOptimize(s.frame->pixels.data());
  }
  int32_t shown = 0;
  for (int32_t i = kAbilityEffectFirst; i <= kAbilityEffectLast; ++i) shown += SprAnime[static_cast<size_t>(i)].Visible ? 1 : 0;
  state.counters["images_shown"] = shown;
  AbilityBackdrop.mode = 0;
  TechniqueState.phase = kTechniqueNone;
}

void BM_AbilityStageZoomedTrails(benchmark::State& state) { RunFrames(state, 0, kSubModeTechnique); }
BENCHMARK(BM_AbilityStageZoomedTrails)->Unit(benchmark::kMicrosecond);

void BM_AbilityStageBackdropAtTheHit(benchmark::State& state) {
  RunFrames(state, 1, kSubModeTechniqueWindows);
}
BENCHMARK(BM_AbilityStageBackdropAtTheHit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
