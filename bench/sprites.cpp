// One frame of the sprite engine: update (the interpreter places every instance's pattern),
// sort and draw, for 600, 2000 and 16896 sprites of 32x48 in mixed draw modes at spread-out
// positions on a 640x480 surface; and the three parts on their own.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/sprite_scene.h"
#include "engine/sprite_engine.h"
#include "engine/sprite_sort.h"

namespace {

using bench_scene::BuildScene;

void BM_SpriteFrame(benchmark::State& state) {
  BuildScene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SPR_UpdateSpriteAnime();
    SPR_DrawSprites();
  }
  state.counters["sprites"] = SpriteDrawListCount();
  state.SetItemsProcessed(state.iterations() * SpriteDrawListCount());
}
BENCHMARK(BM_SpriteFrame)->Arg(600)->Arg(2000)->Arg(16896)->Unit(benchmark::kMillisecond);

void BM_SpriteUpdate(benchmark::State& state) {
  BuildScene(static_cast<int>(state.range(0)));
  for (auto _ : state) SPR_UpdateSpriteAnime();
  state.counters["sprites"] = SpriteDrawListCount();
}
BENCHMARK(BM_SpriteUpdate)->Arg(600)->Arg(2000)->Arg(16896)->Unit(benchmark::kMicrosecond);

void BM_SpriteSort(benchmark::State& state) {
  BuildScene(static_cast<int>(state.range(0)));
  std::vector<uint16_t> list(SpriteDrawListCount());
  for (auto _ : state) {
    CopySpriteDrawList(list.data());
    SortSpritesForDrawing(list.data(), static_cast<int32_t>(list.size()));
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["sprites"] = SpriteDrawListCount();
}
BENCHMARK(BM_SpriteSort)->Arg(600)->Arg(2000)->Arg(16896)->Unit(benchmark::kMicrosecond);

// Sorting and drawing without the update.
void BM_SpriteDraw(benchmark::State& state) {
  BuildScene(static_cast<int>(state.range(0)));
  for (auto _ : state) SPR_DrawSprites();
  state.counters["sprites"] = SpriteDrawListCount();
  state.counters["pix/s"] = benchmark::Counter(
      static_cast<double>(SpriteDrawListCount()) * 32 * 48, benchmark::Counter::kIsIterationInvariantRate,
      benchmark::Counter::kIs1000);
}
BENCHMARK(BM_SpriteDraw)->Arg(600)->Arg(2000)->Arg(16896)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
