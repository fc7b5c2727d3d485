// The field's wrap-around view: one whole redraw against one scroll step, which repaints a
// single column of tiles and the decorations that reach into it.
#include <benchmark/benchmark.h>

#include <vector>

#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/map_file.h"

namespace {

// Times two ways of bringing the field's view buffer up to date over the same made-up map. Each
// benchmark first rebuilds the map, tileset and buffer globals, then moves the camera, and the
// drawing calls take their data from those globals.
void SetUpField() {
  MapWidth = 128;
  MapHeight = 128;
  const size_t cells = 128u * 128u;
  FieldMap.tiles.assign(cells, 0);
  // The 256 x 64 tileset holds 16 x 4 = 64 tiles of 16 pixels, so k % 64 stays within it.
  for (size_t k = 0; k < cells; ++k) FieldMap.tiles[k] = static_cast<uint16_t>(k % 64);
  FieldMap.objects.assign(cells, 0);
  FieldMap.collision.assign(cells, 0);
  FieldMap.events.assign(cells, 0);
  FieldTileset.width = 256;
  FieldTileset.height = 64;
  FieldTileset.pixels.assign(256u * 64u, 7);
  FieldTileset.palette.assign(256, 0);
  FieldViewBuffer.assign(static_cast<size_t>(kFieldViewBufferWidth) * kFieldViewBufferHeight, 0);
}

void BM_RedrawFieldView(benchmark::State& state) {
  SetUpField();
  for (auto _ : state) {
    SetFieldCamera(400, 320, 0);
    benchmark::DoNotOptimize(FieldViewBuffer.data());
  }
}
BENCHMARK(BM_RedrawFieldView);

void BM_ScrollOneColumn(benchmark::State& state) {
  SetUpField();
  SetFieldCamera(400, 320, 0);
  int32_t direction = 1;
  for (auto _ : state) {
    FieldCamera.camX += 2 * direction;
    // ScrollFieldView takes no arguments, so the step must reach it through both globals, moved
    // the same way.
    ScrollAccumulator.x += 16 * direction;
    ScrollFieldView();
    if (FieldCamera.camX > 120 || FieldCamera.camX < 60) direction = -direction;
    benchmark::DoNotOptimize(FieldViewBuffer.data());
  }
}
BENCHMARK(BM_ScrollOneColumn);

}  // namespace

BENCHMARK_MAIN();
