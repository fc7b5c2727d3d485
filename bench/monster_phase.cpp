// One monster turn of 32 monsters on an open 256 x 256-cell floor: every monster plans (the
// common rule finds no target and falls back on its movement rule) and the walk runs its eight
// ticks for all of them at once, as dungeon phases 3 and 5 do.
#include <benchmark/benchmark.h>

#include "core/random.h"
#include "dungeon/dungeon_state.h"
#include "modes/mode_links.h"
#include "monsters/monster_ai.h"
#include "monsters/monster_data.h"
#include "monsters/monster_phase.h"
#include "monsters/monster_placement.h"
#include "party/party_member.h"
#include "platform/backend.h"
#include "world/map_file.h"
#include "world/map_view.h"

namespace {

constexpr int32_t kCells = 256;

void SetUpFloor() {
  platform::BackendOptions options;
  options.kind = platform::BackendKind::Headless;
  platform::SelectBackend(options);
  LinkSubsystems();
  CurrentTileMap = TileMap{};
  CurrentTileMap.attrs.assign(kCells * kCells, 0);
  MapWidth = MapHeight = kCells;
  MapView.origin_x = MapView.origin_y = 0;
  MonsterActionData[0].kind = kMonsterActionMelee;
  MonsterActionCount = 1;
  MonsterRecordData record;
  record.ai_type = 1;
  record.growth_type = 1;
  record.stats.max_hp_base = 100;
  record.attack_no.fill(1);
  MonsterTypeSlot[0] = {7, -1};
  MonsterRecord[0] = record;
  PartyMember[0].used = 1;
  PartyMember[0].x = 128;
  PartyMember[0].y = 129;
  FieldParty[0] = {1, 0, 0};
  GameSrand(1);
  for (int32_t i = 0; i < kMonsterUnitCount; ++i)
    RegisterEventMonster(0, 10, 16 + 24 * (i % 8), 17 + 24 * (i / 8), i % 8);
}

void BM_MonsterTurn32(benchmark::State& state) {
  SetUpFloor();
  for (auto _ : state) {
    SetDungeonPhase(kPhaseMonsterWalkAll);
    RunMonsterPhase();
    for (int32_t tick = 0; tick < 8; ++tick) {
      SetDungeonPhase(kPhaseMonsterWalkTick);
      RunMonsterActions();
    }
    benchmark::DoNotOptimize(MonsterUnit[31].x);
  }
}
BENCHMARK(BM_MonsterTurn32);

}  // namespace

BENCHMARK_MAIN();
