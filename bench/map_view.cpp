// One dungeon frame of the map engine on a full 256x256 map: overlays (one party of three
// standing among static objects), the composer (the 576x448 view from the picture kept through
// the tinted palette), the sprites (animated objects and overlay pieces) and the weather; the
// composer alone, through the palette as every frame did before the kept picture, from the kept
// picture at rest, and from it while the view walks a cell a frame; and a walk scroll with its
// edge redraws, and the full redraw on its own.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/sprite_scene.h"
#include "core/random.h"
#include "dungeon/dungeon_map.h"
#include "engine/display.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_draw.h"
#include "engine/sprite_engine.h"
#include "engine/sprite_tables.h"
#include "platform/backend.h"
#include "platform/video.h"
#include "tools/lib/msaf_writer.h"
#include "world/map_composer.h"
#include "world/map_file.h"
#include "world/map_view.h"

namespace {

struct Scene {
  std::vector<uint8_t> object_picture = std::vector<uint8_t>(64 * 64, 0);
  std::unique_ptr<platform::Surface> target;
  ImageBuf member;
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    s.target = bench_scene::HeadlessTarget();
    // A 256-chip sheet and a tree-like object (32x48, most pixels drawn).
    MapChipSheet.width = 256;
    MapChipSheet.height = 256;
    MapChipSheet.pixels.resize(256 * 256);
    for (size_t i = 0; i < MapChipSheet.pixels.size(); ++i)
      MapChipSheet.pixels[i] = static_cast<uint8_t>(i * 31 % 251);
    MapChipSheet.palette.resize(256);
    for (int i = 0; i < 256; ++i) MapChipSheet.palette[i] = static_cast<uint16_t>(i * 0x0841);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 32; ++x)
        s.object_picture[y * 64 + x] = (x - 16) * (x - 16) < (48 - y) * 6 ? 90 : 0;
    MsafFile f;
    f.pictures = {"obj.bmp"};
    MsafCell tree;
    tree.hot_x = 8;
    tree.hot_y = 32;
    tree.width = 32;
    tree.height = 48;
    MsafCell flame;
    flame.width = 16;
    flame.height = 16;
    f.patterns = {{tree}, {flame}};
    f.animations = {{MsafShow(0, 0)}, {MsafShow(1, 3), MsafShow(1, 3), MsafLoopEnd()}};
    std::vector<uint8_t> bytes = BuildMsaf(f);
    LoadAnimeImage(bytes, "grpdata.pac", kMapObjectAnimeSlot, 0, 0);
    for (int k = 0; k < 2; ++k) {
      GraphicTable[k].Pixels = s.object_picture.data();
      GraphicTable[k].Palette = MapChipSheet.palette.data();
      GraphicTable[k].PictureWidth = 64;
      GraphicTable[k].PictureHeight = 64;
    }
    // The map: every tile set, a tree on every 5th cell of every 3rd row, a few flames.
    MapWidth = MapHeight = 256;
    TileMap& m = CurrentTileMap;
    m.width = m.height = 256;
    m.cell_count = 256 * 256;
    m.tiles.resize(m.cell_count);
    m.objects.assign(m.cell_count, 0);
    m.attrs.assign(m.cell_count, 0);
    m.flags.assign(m.cell_count, 0);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        m.tiles[y * 256 + x] = static_cast<uint16_t>((x * 7 + y * 13) % 256);
        if (y % 3 == 0 && x % 5 == 0) m.objects[y * 256 + x] = 1;
        if (y % 16 == 8 && x % 16 == 8) m.objects[y * 256 + x] = 2;
      }
    SPR_SetTargetSurface(s.target.get());
    AllocMapViewBuffers();
    InitMapEngine();
    SetMapTintRaw(120, 128, 140);
    ApplyMapTint();
    RedrawMapView(100, 100);
    // Three characters of 32x48 among the trees (user cells after the object cells).
    s.member.width = 32;
    s.member.height = 48;
    s.member.pixels.assign(32 * 48, 40);
    for (int k = 0; k < 3; ++k) {
      SPR_SetUserGraphic(100 + k, 16, 44, 32, 48, 0, 0, s.member.pixels.data(),
                         MapChipSheet.palette.data(), 32, 48, 0, 128, 128, 128);
      SPR_SetSprite(16 * k, 32 + 16 * (16 + 2 * k), 16 + 16 * 14, 100 + k, 1);
    }
    GameSrand(5);
    StartWeather(2);
    for (int i = 0; i < 300; ++i) UpdateWeather();
    return s;
  }();
  return scene;
}

void AddPartyOverlays() {
  uint32_t n = OverlayCount;
  for (int k = 0; k < 3; ++k) n = AddForegroundOverlay(16 * k, n, 116 + 2 * k, 114, 0, 0);
  OverlayCount = n;
}

void BM_MapFrame(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    UpdateForegroundOverlays();
    AddPartyOverlays();
    ApplyMapTint();
    ComposeKeptMapView(s.target.get());
    SPR_DrawSprites();
    UpdateWeather();
    DrawDungeonOverlays(s.target.get());
    benchmark::DoNotOptimize(s.target->pixels.data());
  }
  state.counters["overlays"] = OverlayCount;
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

// One cell a frame, back and forth over 40 cells, with the exposed column redrawn.
struct Walk {
  int direction = 16;
  int steps = 0;
  void Step() {
    RequestMapScroll(direction, 0);
    UpdateMapScroll();
    UpdateMapScroll();
    if (++steps == 40) {
      steps = 0;
      direction = -direction;
    }
  }
};

// The composer alone, still or while the view walks.
void BM_Compose(benchmark::State& state, void (*compose)(Surface*), bool walking) {
  Scene& s = TheScene();
  Walk walk;
  for (auto _ : state) {
    if (walking) walk.Step();
    compose(s.target.get());
    benchmark::DoNotOptimize(s.target->pixels.data());
  }
}
BENCHMARK_CAPTURE(BM_Compose, through_the_palette, ComposeMapView, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Compose, kept, ComposeKeptMapView, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Compose, kept_walking, ComposeKeptMapView, true)
    ->Unit(benchmark::kMicrosecond);

void BM_ScrollStep(benchmark::State& state) {
  TheScene();
  Walk walk;
  for (auto _ : state) walk.Step();
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

void BM_FullRedraw(benchmark::State& state) {
  TheScene();
  for (auto _ : state) RedrawMapView(100, 100);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
