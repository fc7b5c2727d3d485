// The heaviest ticks of the monster techniques drawn with lines and particles: the widest beam
// at its full 191 lines (382 line records rewritten and drawn over a 640 x 480 picture), and
// the meteor shower with its 128 falling sprites moved, stepped and drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "engine/display.h"
#include "engine/sprite_anime_file.h"
#include "engine/sprite_draw.h"
#include "engine/sprite_tables.h"
#include "modes/mode_links.h"
#include "monsters/monster_data.h"
#include "monsters/monster_placement.h"
#include "monsters/monster_techniques.h"
#include "monsters/technique_effects_lines.h"
#include "party/party_member.h"
#include "party/roster.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/video.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"
#include "world/map_file.h"
#include "world/map_view.h"

namespace {

constexpr int32_t kCells = 128;

// A floor with one monster facing the leader, and the meteors' file in the data folder.
void SetUpFight(int32_t technique) {
  platform::BackendOptions options;
  options.kind = platform::BackendKind::Headless;
  platform::SelectBackend(options);
  LinkSubsystems();
  SetGameState(kStateDungeon);
  SetPixelFormatFor(platform::PixelLayout::Rgb565);
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "vostrim-bench-mlines";
  std::filesystem::create_directories(data);
  MsafFile meteors;
  meteors.pictures = {"rock.bmp"};
  meteors.patterns = {{MsafCell{0, 12, 12, 24, 24, 0, 0}}};
  for (int32_t k = 0; k < 4; ++k) meteors.animations.push_back({MsafShow(0, 30), MsafEnd()});
  const std::vector<BmpRgb> palette = {{0, 0, 0}, {230, 120, 40}};
  WritePacArchive(data / "grpdata.pac",
                  {{"rock.bmp", BuildBmp8(24, 24, std::vector<uint8_t>(24 * 24, 1), palette), false},
                   {"tec06390.msa", BuildMsaf(meteors), false}});
  platform::SetDataDir(data);
  CurrentTileMap = TileMap{};
  CurrentTileMap.attrs.assign(kCells * kCells, 0);
  MapWidth = MapHeight = kCells;
  MapView.origin_x = MapView.origin_y = 30;
  MonsterTechCount = kMonsterTechCapacity;
  MonsterTechData[static_cast<size_t>(technique - kFirstTechAttack)].targeting = 3;
  MonsterRecordData record;
  record.ai_type = 1;
  record.growth_type = 1;
  record.stats.hp = record.stats.max_hp_base = 100;
  record.attack_no.fill(static_cast<int16_t>(technique));
  MonsterTypeSlot[0] = {7, -1};
  MonsterRecord[0] = record;
  PartyMember[0].used = 1;
  PartyMember[0].x = 44;
  PartyMember[0].y = 41;
  FieldParty[0] = {1, 0, 0};
  GameSrand(1);
  const int32_t user = RegisterEventMonster(0, 1, 40, 41, 6);
  ClearMonsterTechEffect();
  StartMonsterTech(user, technique);
  AddMonsterTechTarget(0);
}

// Runs the technique until its step `phase` has reached `frame`.
void RunUntil(int32_t phase, int32_t frame) {
  for (int32_t t = 0; t < 200; ++t) {
    if (MonsterTechEffect.phase == phase && MonsterTechEffect.frame >= frame) return;
    UpdateMonsterTech();
    SPR_UpdateSpriteAnime();
  }
}

void BM_WidestBeamTick(benchmark::State& state) {
  SetUpFight(118);
  RunUntil(3, 14);
  auto frame = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  for (auto _ : state) {
    // Held at full width in its growing step, and never at the machine's tick limit.
    MonsterTechEffect.frame = 14;
    MonsterTechEffect.ticks = 0;
    UpdateMonsterTech();
    DrawMonsterTechOverlay(frame.get());
    benchmark::DoNotOptimize(frame->pixels.data());
  }
  state.counters["lines"] = CountMonsterTechLines();
  ClearMonsterTechLines(-1);
}
BENCHMARK(BM_WidestBeamTick);

void BM_MeteorShowerTick(benchmark::State& state) {
  SetUpFight(54);
  RunUntil(3, 20);
  auto frame = platform::CreateSurface(640, 480, platform::PixelLayout::Rgb565);
  SPR_SetTargetSurface(frame.get());
  SPR_SetClipRect(0, 0, 640, 480);
  for (auto _ : state) {
    // The meteors keep falling and starting again.
    MonsterTechEffect.frame = 20;
    MonsterTechEffect.ticks = 0;
    UpdateMonsterTech();
    SPR_UpdateSpriteAnime();
    SPR_DrawSprites();
    benchmark::DoNotOptimize(frame->pixels.data());
  }
  int32_t live = 0;
  for (int32_t i = 227; i <= 354; ++i) live += SprAnime[static_cast<size_t>(i)].Used ? 1 : 0;
  state.counters["sprites"] = live;
  SPR_SetTargetSurface(nullptr);
}
BENCHMARK(BM_MeteorShowerTick);

}  // namespace

BENCHMARK_MAIN();
