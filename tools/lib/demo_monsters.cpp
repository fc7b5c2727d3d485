#include "tools/lib/demo_monsters.h"

#include <array>
#include <cstdio>
#include <string>

#include "tools/lib/bmp_writer.h"
#include "tools/lib/demo_mlines.h"
#include "tools/lib/demo_mtech.h"
#include "tools/lib/msaf_writer.h"

namespace tools {
namespace {

// One demo type: its id, name, look and table values.
struct DemoType {
  int32_t id;
  const char* name;
  BmpRgb colour;
  uint8_t ai_type;
  uint8_t body_class;
  uint8_t growth_type;
  uint16_t hp, str, dur, mgc;
  std::array<int16_t, 4> attacks;
};

constexpr std::array<DemoType, 7> kTypes = {{
    {1, "slime", {80, 200, 90}, 1, 1, 2, 40, 12, 8, 2, {1, 1, 1, 1}},
    {2, "archer", {200, 170, 90}, 4, 2, 3, 30, 10, 6, 4, {47, 1, 47, 41}},
    {3, "mage", {110, 120, 240}, 1, 3, 5, 28, 5, 5, 14, {131, 1, 131, 131}},
    {4, "summoner", {200, 90, 220}, 2, 4, 1, 36, 7, 7, 10, {77, 148, 1, 74}},
    {5, "hydra", {220, 70, 60}, 7, 15, 4, 90, 16, 14, 6, {1, 43, 1, 102}},
    // The cave's second floor: a newt that bites and spits.
    {6, "fire newt", {240, 150, 40}, 1, 1, 2, 34, 11, 7, 3, {1, 41, 1, 1}},
    // The volcano's master, waiting for the party: blows, the ring of fire and a war cry. A body
    // class of 23 or more shrugs off instant kills.
    {kDemoBossType, "flame lord", {150, 20, 30}, 1, 23, 4, 160, 15, 12, 12, {1, 131, 77, 1}},
}};
constexpr int kBody = 32, kOrb = 16;
// The sprite engine reports an animation's end on the first tick of an End of two ticks or
// more; the fight waits for a monster's hurt and action animations to end.
constexpr uint16_t kReportedEndTicks = 2;

std::string FileName(const char* format, int32_t number, char variant = 0) {
  char name[16];
  if (variant)
    std::snprintf(name, sizeof name, format, number, variant);
  else
    std::snprintf(name, sizeof name, format, number);
  return name;
}

// A round body with two eyes on the left, a small orb on the right.
std::vector<uint8_t> TypePicture() {
  constexpr int kWidth = kBody + kOrb;
  std::vector<uint8_t> pixels(kWidth * kBody, 0);
  for (int y = 0; y < kBody; ++y)
    for (int x = 0; x < kBody; ++x) {
      const int dx = 2 * x - 31, dy = 2 * y - 35, d = dx * dx + dy * dy;
      uint8_t c = d <= 28 * 28 ? (d > 25 * 25 ? 1 : 3) : 0;
      if ((x - 11) * (x - 11) + (y - 13) * (y - 13) <= 4 ||
          (x - 20) * (x - 20) + (y - 13) * (y - 13) <= 4)
        c = 2;
      pixels[static_cast<size_t>(y * kWidth + x)] = c;
    }
  for (int y = 0; y < kOrb; ++y)
    for (int x = 0; x < kOrb; ++x) {
      const int dx = 2 * x - 15, dy = 2 * y - 15;
      if (dx * dx + dy * dy <= 14 * 14) pixels[static_cast<size_t>(y * kWidth + kBody + x)] = 3;
    }
  return {pixels.begin(), pixels.end()};
}

MsafCell BodyCell(uint16_t mode = 0) {
  MsafCell cell;
  cell.hot_x = kBody / 2;
  cell.hot_y = kBody - 4;
  cell.width = cell.height = kBody;
  cell.mode = mode;
  return cell;
}

// The base bank: 0-7 standing, 8-15 walking, 16-23 hurt (held at its end when down), 32 the
// orbiting part.
std::vector<uint8_t> BaseBank(const std::string& picture) {
  MsafFile f;
  f.pictures = {picture};
  f.patterns.push_back({BodyCell()});
  MsafCell orb;
  orb.hot_x = orb.hot_y = kOrb / 2;
  orb.width = orb.height = kOrb;
  orb.source_x = kBody;
  f.patterns.push_back({orb});
  f.animations.resize(33);
  for (int facing = 0; facing < 8; ++facing) {
    f.animations[static_cast<size_t>(facing)] = {MsafLoop(0), MsafShow(0, 20),
                                                 MsafShow(0, 20, 0, -1), MsafLoopEnd()};
    f.animations[static_cast<size_t>(8 + facing)] = {MsafLoop(0), MsafShow(0, 4, 0, -2),
                                                     MsafShow(0, 4), MsafLoopEnd()};
    f.animations[static_cast<size_t>(16 + facing)] = {MsafShow(0, 3, 2, 0), MsafShow(0, 3, -2, 0),
                                                      MsafShow(0, 6), MsafEnd(kReportedEndTicks)};
  }
  for (int k = 24; k < 32; ++k) f.animations[static_cast<size_t>(k)] = {MsafShow(0, 1), MsafEnd()};
  f.animations[32] = {MsafLoop(0), MsafShow(1, 8), MsafLoopEnd()};
  return BuildMsaf(f);
}

// An action bank: 0-7 a blow or a cast with a hit frame in the middle.
std::vector<uint8_t> ActionBank(const std::string& picture) {
  MsafFile f;
  f.pictures = {picture};
  f.patterns.push_back({BodyCell()});
  for (int facing = 0; facing < 8; ++facing)
    f.animations.push_back({MsafShow(0, 6, 0, -3), MsafShow(0, 4, 0, 0, 0x1000), MsafShow(0, 8),
                            MsafEnd(kReportedEndTicks)});
  return BuildMsaf(f);
}

}  // namespace

MonsterFiles DemoMonsterFiles() {
  MonsterFiles files;
  for (const DemoType& t : kTypes) {
    MonsterRecordData r;
    std::snprintf(r.name.data(), r.name.size(), "%s", t.name);
    r.body_class = t.body_class;
    r.family = static_cast<uint8_t>(t.id);
    r.growth_type = t.growth_type;
    r.ai_type = t.ai_type;
    r.stats.level = 1;
    r.stats.exp = 6u * static_cast<uint32_t>(t.id);
    r.stats.gold = 4u * static_cast<uint32_t>(t.id);
    r.stats.hp = r.stats.max_hp_base = t.hp;
    r.stats.mp = r.stats.max_mp_base = 20;
    r.stats.str = static_cast<int16_t>(t.str);
    r.stats.dur = static_cast<int16_t>(t.dur);
    r.stats.mgc = static_cast<int16_t>(t.mgc);
    r.attack_no = t.attacks;
    r.hit_anime = {16, 16, 17, 17};
    files.records[t.id] = r;
  }
  // Attack 1 a blow, 131 a spell (1), 148 the cure (18); the techniques are the demo's own.
  files.action_kinds = {{1, 1}, {131, 2}, {148, 2}};
  AddDemoMonsterTechniques(files);
  AddDemoLineTechniques(files);
  // Demo dungeon 0: the first floor has the brawler and the archer; the second the newts, the
  // summoner and more archers; the third, the last, the hydra with brawlers and casters.
  files.placement.push_back({0, 1, {1, 2, 0, 0, 0}, {2, 2, 0, 0, 0}});
  files.placement.push_back({0, 2, {6, 4, 2, 0, 0}, {3, 3, 3, 0, 0}});
  files.placement.push_back({0, 3, {5, 1, 3, 0, 0}, {5, 4, 4, 0, 0}});
  return files;
}

std::vector<PacMemberSource> DemoMonsterSprites() {
  std::vector<PacMemberSource> members;
  for (const DemoType& t : kTypes) {
    const int32_t number = t.id - 1;
    const std::string picture = FileName("mnst%03d.bmp", number);
    const std::array<BmpRgb, 4> palette = {BmpRgb{0, 0, 0}, BmpRgb{20, 20, 30},
                                           BmpRgb{250, 250, 250}, t.colour};
    members.push_back({picture, BuildBmp8(kBody + kOrb, kBody, TypePicture(), palette), false});
    members.push_back({FileName("mnst%03d%c.msa", number, '0'), BaseBank(picture), false});
    members.push_back({FileName("mnst%03d%c.msa", number, '1'), ActionBank(picture), false});
    members.push_back({FileName("mnst%03d%c.msa", number, '2'), ActionBank(picture), false});
  }
  return members;
}

}  // namespace tools
