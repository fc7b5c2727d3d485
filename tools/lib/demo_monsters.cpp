#include "tools/lib/demo_monsters.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <cstdio>
#include <string>

#include "tools/lib/bmp_writer.h"
#include "tools/lib/dink_art.h"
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
    // The slime bites softly: the cave's first floors are full of them and a new game's hero
    // meets them at level 1.
    {1, "slime", {80, 200, 90}, 1, 1, 2, 40, 10, 8, 2, {1, 1, 1, 1}},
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

// Which frames a bank shows: the patterns of the standing, walking (two), hurt, down, acting
// (three) and orbiting-part pictures in each of the eight direction codes.
struct BankFrames {
  std::array<uint16_t, 8> stand{}, walk0{}, walk1{}, hurt{}, down{}, act0{}, act1{}, act2{};
  uint16_t part = 0;
};

// The base bank: 0-7 standing, 8-15 walking, 16-23 hurt (held at its end when down), 24-31
// down, 32 the orbiting part.
std::vector<uint8_t> BaseBank(const std::vector<MsafCell>& cells, const BankFrames& b,
                              const std::string& picture) {
  MsafFile f;
  f.pictures = {picture};
  for (const MsafCell& c : cells) f.patterns.push_back({c});
  f.animations.resize(33);
  // An animation's first command is timed before it is read (its count is taken for ticks), so
  // an endless loop cannot open one: a one-tick show of the first frame comes before it.
  for (size_t facing = 0; facing < 8; ++facing) {
    f.animations[facing] = {MsafShow(b.stand[facing], 1), MsafLoop(0), MsafShow(b.stand[facing], 20),
                            MsafShow(b.stand[facing], 20, 0, -1), MsafLoopEnd()};
    f.animations[8 + facing] = {MsafShow(b.walk0[facing], 1), MsafLoop(0),
                                MsafShow(b.walk0[facing], 4),
                                MsafShow(b.walk1[facing], 4), MsafLoopEnd()};
    f.animations[16 + facing] = {MsafShow(b.hurt[facing], 3, 2, 0),
                                 MsafShow(b.hurt[facing], 3, -2, 0), MsafShow(b.hurt[facing], 6),
                                 MsafEnd(kReportedEndTicks)};
    f.animations[24 + facing] = {MsafShow(b.down[facing], 1), MsafEnd()};
  }
  f.animations[32] = {MsafShow(b.part, 1), MsafLoop(0), MsafShow(b.part, 8), MsafLoopEnd()};
  return BuildMsaf(f);
}

// An action bank: 0-7 a blow or a cast with a hit frame in the middle.
std::vector<uint8_t> ActionBank(const std::vector<MsafCell>& cells, const BankFrames& b,
                                const std::string& picture) {
  MsafFile f;
  f.pictures = {picture};
  for (const MsafCell& c : cells) f.patterns.push_back({c});
  for (size_t facing = 0; facing < 8; ++facing)
    f.animations.push_back({MsafShow(b.act0[facing], 6, 0, -3),
                            MsafShow(b.act1[facing], 4, 0, 0, 0x1000), MsafShow(b.act2[facing], 8),
                            MsafEnd(kReportedEndTicks)});
  return BuildMsaf(f);
}

// A type drawn by rule (one without art of the package): the round body and its orb.
void DrawnType(const DemoType& t, const std::string& picture, std::vector<PacMemberSource>* out) {
  const std::array<BmpRgb, 4> palette = {BmpRgb{0, 0, 0}, BmpRgb{20, 20, 30},
                                         BmpRgb{250, 250, 250}, t.colour};
  out->push_back({picture, BuildBmp8(kBody + kOrb, kBody, TypePicture(), palette), false});
  MsafCell orb;
  orb.hot_x = orb.hot_y = kOrb / 2;
  orb.width = orb.height = kOrb;
  orb.source_x = kBody;
  const std::vector<MsafCell> cells = {BodyCell(), orb};
  BankFrames b;
  b.part = 1;
  const int32_t number = t.id - 1;
  out->push_back({FileName("mnst%03d%c.msa", number, '0'), BaseBank(cells, b, picture), false});
  out->push_back({FileName("mnst%03d%c.msa", number, '1'), ActionBank(cells, b, picture), false});
  out->push_back({FileName("mnst%03d%c.msa", number, '2'), ActionBank(cells, b, picture), false});
}

// The package's figures of a type, by their folders under graphics/: walking frames (also
// the standing and hurt ones), attack frames (the walk when there are none), death frames (a
// "DEATH" frame of the walk pack, or the walk's first, when there is no pack of them), and the
// pack whose first frame is the orbiting part (the type's own standing frame when none).
// A small figure is drawn `scale` times its size, each pixel a square.
struct TypeArt {
  int32_t id;
  const char* walk;
  const char* attack;
  const char* death;
  const char* part;
  int32_t scale;
};
constexpr std::array<TypeArt, 5> kTypeArt = {{
    {1, "foes/Puddle/Green/Walk", nullptr, "foes/Puddle/Green/Death", nullptr, 2},
    {2, "foes/goblin/Soldier/walk", "foes/goblin/Soldier/attack", nullptr, nullptr, 1},
    {3, "foes/Bonca/Purple/Walk", "foes/Bonca/Purple/Attack", "foes/Bonca/Death", nullptr, 1},
    {4, "foes/Slayers/Walk", "foes/Slayers/Attack", nullptr, nullptr, 1},
    {5, "foes/Dragon", nullptr, nullptr, "foes/Pill", 1},
}};

// The number-pad direction of each direction code, going round clockwise: a code without frames
// of its own takes those of the nearest direction that has them, the one before it first.
constexpr std::array<int32_t, 8> kPadOfCode = {2, 1, 4, 7, 8, 9, 6, 3};

// A sequence of frames by direction code.
using Sequence = std::array<std::vector<const DinkFrame*>, 8>;

Sequence ByCode(const std::vector<DinkFrame>& frames, char action) {
  std::map<int32_t, std::vector<const DinkFrame*>> by_pad;
  for (const DinkFrame& f : frames)
    if (f.action == action && f.direction >= 1 && f.direction <= 9) by_pad[f.direction].push_back(&f);
  for (auto& [pad, list] : by_pad)
    std::stable_sort(list.begin(), list.end(),
                     [](const DinkFrame* a, const DinkFrame* b) { return a->number < b->number; });
  Sequence out;
  if (by_pad.empty()) return out;
  for (int32_t code = 0; code < 8; ++code)
    for (int32_t step = 0; step < 8 && out[static_cast<size_t>(code)].empty(); ++step) {
      const int32_t turn = (step % 2 ? -1 : 1) * ((step + 1) / 2);
      const auto it = by_pad.find(kPadOfCode[static_cast<size_t>((code + turn + 8) % 8)]);
      if (it != by_pad.end()) out[static_cast<size_t>(code)] = it->second;
    }
  return out;
}

// Frame k of n spread evenly over a sequence.
const DinkFrame* Pick(const std::vector<const DinkFrame*>& list, size_t k, size_t n) {
  return list[std::min(list.size() - 1, k * list.size() / n)];
}

// The frames of a type laid out on one picture, rows of frames up to kSheetWidth wide, each
// frame its own cell with its hot spot at its feet.
class SheetBuilder {
 public:
  uint16_t Add(const DinkFrame* f) {
    auto it = index_.find(f);
    if (it != index_.end()) return it->second;
    if (x_ + f->width > kSheetWidth) {
      x_ = 0;
      y_ += row_height_;
      row_height_ = 0;
    }
    MsafCell cell;
    cell.width = static_cast<int16_t>(f->width);
    cell.height = static_cast<int16_t>(f->height);
    cell.source_x = static_cast<int16_t>(x_);
    cell.source_y = static_cast<int16_t>(y_);
    cell.hot_x = static_cast<int16_t>(DinkHotX(*f));
    cell.hot_y = static_cast<int16_t>(DinkHotY(*f));
    placed_.push_back({f, x_, y_});
    x_ += (f->width + 3) & ~3;
    row_height_ = std::max(row_height_, f->height);
    const auto pattern = static_cast<uint16_t>(cells_.size());
    cells_.push_back(cell);
    index_[f] = pattern;
    return pattern;
  }
  const std::vector<MsafCell>& Cells() const { return cells_; }
  std::vector<uint8_t> Picture(std::span<const BmpRgb> palette) const {
    const int32_t height = y_ + row_height_;
    std::vector<uint8_t> pixels(static_cast<size_t>(kSheetWidth) * static_cast<size_t>(height), 0);
    for (const Placed& p : placed_) {
      const std::vector<uint8_t> keyed = KeyedIndices(*p.frame, palette);
      for (int32_t y = 0; y < p.frame->height; ++y)
        std::copy_n(keyed.begin() + static_cast<std::ptrdiff_t>(y) * p.frame->width, p.frame->width,
                    pixels.begin() + static_cast<std::ptrdiff_t>(p.y + y) * kSheetWidth + p.x);
    }
    return BuildBmp8(kSheetWidth, height, pixels, palette);
  }

 private:
  static constexpr int32_t kSheetWidth = 1024;
  struct Placed {
    const DinkFrame* frame;
    int32_t x, y;
  };
  std::map<const DinkFrame*, uint16_t> index_;
  std::vector<MsafCell> cells_;
  std::vector<Placed> placed_;
  int32_t x_ = 0, y_ = 0, row_height_ = 0;
};

DinkFrame Enlarged(const DinkFrame& f, int32_t scale) {
  DinkFrame big = f;
  big.width = f.width * scale;
  big.height = f.height * scale;
  if (f.foot_x >= 0) big.foot_x = f.foot_x * scale;
  if (f.foot_y >= 0) big.foot_y = f.foot_y * scale;
  big.pixels.resize(static_cast<size_t>(big.width) * static_cast<size_t>(big.height));
  for (int32_t y = 0; y < big.height; ++y)
    for (int32_t x = 0; x < big.width; ++x)
      big.pixels[static_cast<size_t>(y * big.width + x)] =
          f.pixels[static_cast<size_t>((y / scale) * f.width + x / scale)];
  return big;
}

std::optional<std::vector<DinkFrame>> ReadPack(const std::filesystem::path& graphics,
                                               const char* folder, int32_t scale,
                                               std::string* error) {
  const std::filesystem::path path = graphics / folder / "dir.ff";
  auto frames = ReadDinkPack(path);
  if (!frames || frames->empty()) {
    *error = DinkMissingMessage(path);
    return std::nullopt;
  }
  if (scale > 1)
    for (DinkFrame& f : *frames) f = Enlarged(f, scale);
  return frames;
}

bool ArtType(const TypeArt& art, const std::filesystem::path& graphics, const std::string& picture,
             std::vector<PacMemberSource>* out, std::string* error) {
  const auto walk_pack = ReadPack(graphics, art.walk, art.scale, error);
  if (!walk_pack) return false;
  std::optional<std::vector<DinkFrame>> attack_pack, death_pack, part_pack;
  if (art.attack && !(attack_pack = ReadPack(graphics, art.attack, art.scale, error))) return false;
  if (art.death && !(death_pack = ReadPack(graphics, art.death, art.scale, error))) return false;
  if (art.part && !(part_pack = ReadPack(graphics, art.part, 1, error))) return false;
  const Sequence walk = ByCode(*walk_pack, 'W');
  Sequence attack = ByCode(attack_pack ? *attack_pack : *walk_pack, 'A');
  Sequence death = ByCode(death_pack ? *death_pack : *walk_pack, 'X');
  if (walk[0].empty()) {
    *error = std::string("no walking frames in ") + art.walk;
    return false;
  }
  if (attack[0].empty()) attack = walk;
  // A pack's one "DEATH" frame faces no way; without one the type falls on its walk.
  const DinkFrame* fallen = nullptr;
  for (const DinkFrame& f : *walk_pack)
    if (f.name.rfind("DEATH", 0) == 0) fallen = &f;
  SheetBuilder sheet;
  BankFrames b;
  for (size_t c = 0; c < 8; ++c) {
    b.stand[c] = b.hurt[c] = b.walk0[c] = sheet.Add(walk[c][0]);
    b.walk1[c] = sheet.Add(Pick(walk[c], 1, 2));
    b.act0[c] = sheet.Add(Pick(attack[c], 0, 3));
    b.act1[c] = sheet.Add(Pick(attack[c], 1, 3));
    b.act2[c] = sheet.Add(Pick(attack[c], 2, 3));
    b.down[c] = sheet.Add(!death[c].empty() ? death[c][0] : fallen ? fallen : walk[c][0]);
  }
  b.part = part_pack ? sheet.Add(&part_pack->front()) : b.stand[0];
  const std::vector<BmpRgb> palette(walk_pack->front().palette.begin(),
                                    walk_pack->front().palette.end());
  out->push_back({picture, sheet.Picture(palette), false});
  const int32_t number = art.id - 1;
  out->push_back({FileName("mnst%03d%c.msa", number, '0'), BaseBank(sheet.Cells(), b, picture), false});
  out->push_back({FileName("mnst%03d%c.msa", number, '1'), ActionBank(sheet.Cells(), b, picture), false});
  out->push_back({FileName("mnst%03d%c.msa", number, '2'), ActionBank(sheet.Cells(), b, picture), false});
  return true;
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
  // Demo dungeon 2, the same cave on the story's way, for a party fresh from the village:
  // brawlers, stronger ones below, then the hydra with them; none poisons or casts. A floor
  // holds four monsters a part cell (up to 32), so they are the weakest kinds at the lowest
  // levels: played plainly (a blow at whoever stands beside) the hero, at level 1 beside two
  // companions at level 20, may fall on the way, but the companions clear all three floors,
  // and the spring at the mouth puts the fallen on their feet again.
  files.placement.push_back({2, 1, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}});
  files.placement.push_back({2, 2, {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}});
  files.placement.push_back({2, 3, {5, 1, 0, 0, 0}, {1, 2, 0, 0, 0}});
  return files;
}

std::vector<PacMemberSource> DemoMonsterSprites(std::string* error) {
  std::string why;
  std::vector<PacMemberSource> members;
  for (const DemoType& t : kTypes) {
    const std::string picture = FileName("mnst%03d.bmp", t.id - 1);
    const auto art = std::find_if(kTypeArt.begin(), kTypeArt.end(),
                                  [&](const TypeArt& a) { return a.id == t.id; });
    if (art == kTypeArt.end()) {
      DrawnType(t, picture, &members);
    } else if (!ArtType(*art, DinkDataDir() / "graphics", picture, &members, &why)) {
      if (error) *error = why;
      return {};
    }
  }
  return members;
}

}  // namespace tools
