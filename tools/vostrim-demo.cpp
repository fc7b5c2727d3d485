// vostrim-demo OUT [DEMO]: builds the demo data folder that the run command starts the game on:
// the sounds and music pieces (from the freedink-data package), "grpdata.pac" with the software cursor's picture, the
// screen pictures (the world map, the window frames, the digits, the title, the configuration
// screen, the opening, the ending and its staff roll), the condition icons shown over
// the party members ("bs.msa", "bs.bmp") and the party's sprites (cut from the freedink-data
// figures), the character data files of DEMO/party.txt and the item table of DEMO/items.txt in
// DAT\ (DEMO: the repository's demo/ by default), the dungeons of DEMO/dungeons.txt:
// DAT\Dungeon.dat and, in "mapdata.pac", their part maps, map chips and stairs; and the field
// maps of DEMO/field/ (the village, map 63, where a new game begins; the meadow, map 2; the
// town, map 68) with their scripts from DEMO/scripts/ and the pictures they use.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/demo_back_half.h"
#include "tools/lib/demo_facilities.h"
#include "tools/lib/demo_field.h"
#include "tools/lib/demo_monsters.h"
#include "tools/lib/demo_frontend_pictures.h"
#include "tools/lib/demo_party_sprites.h"
#include "tools/lib/demo_battle_pictures.h"
#include "tools/lib/demo_casino.h"
#include "tools/lib/demo_combat.h"
#include "tools/lib/demo_abilities.h"
#include "tools/lib/demo_pictures.h"
#include "tools/lib/demo_screens.h"
#include "tools/lib/menu_pictures.h"
#include "tools/lib/demo_sounds.h"
#include "tools/lib/demo_magic.h"
#include "tools/lib/demo_spells_0509.h"
#include "tools/lib/demo_spells_1014.h"
#include "tools/lib/demo_spells_1521.h"
#include "tools/lib/demo_techniques.h"
#include "tools/lib/demo_spells_sp2236.h"
#include "tools/lib/dink_art.h"
#include "tools/lib/dink_art_tiles.h"
#include "tools/lib/dungeon_writer.h"
#include "tools/lib/item_writer.h"
#include "tools/lib/magic_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"
#include "tools/lib/party_writer.h"
#include "tools/lib/tool_files.h"

namespace {

// The cursor sheet: 12 x 10 cells of 24x24, each holding a white arrow with a dark edge on a
// transparent (index 0) ground.
std::vector<uint8_t> CursorPicture() {
  constexpr int kCell = 24, kWidth = 12 * kCell, kHeight = 10 * kCell;
  std::vector<uint8_t> pixels(kWidth * kHeight, 0);
  for (int cy = 0; cy < kHeight; cy += kCell) {
    for (int cx = 0; cx < kWidth; cx += kCell) {
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x <= y / 2 + 1; ++x) {
          bool edge = x == 0 || x == y / 2 + 1 || y == 15;
          pixels[static_cast<size_t>((cy + y) * kWidth + cx + x)] = edge ? 2 : 1;
        }
      }
    }
  }
  const BmpRgb palette[] = {{0, 0, 0}, {255, 255, 255}, {8, 8, 8}};
  return BuildBmp8(kWidth, kHeight, pixels, palette);
}

// The condition icons: eight 16x16 cells side by side, each a round badge in the colour of its
// condition (poison, paralysis, sleep, confusion, silence, amnesia, petrification, possession)
// with a dark rim and a light spot.
constexpr int kIconSize = 16, kIconCount = 8;
std::vector<uint8_t> ConditionIconPicture() {
  constexpr int kWidth = kIconSize * kIconCount;
  std::vector<uint8_t> pixels(kWidth * kIconSize, 0);
  for (int k = 0; k < kIconCount; ++k) {
    for (int y = 0; y < kIconSize; ++y) {
      for (int x = 0; x < kIconSize; ++x) {
        const int dx = 2 * x - 15, dy = 2 * y - 15, d = dx * dx + dy * dy;
        uint8_t c = 0;
        if (d <= 14 * 14) c = d > 11 * 11 ? 1 : static_cast<uint8_t>(3 + k);
        if ((x - 5) * (x - 5) + (y - 5) * (y - 5) <= 2) c = 2;
        pixels[static_cast<size_t>(y * kWidth + k * kIconSize + x)] = c;
      }
    }
  }
  const BmpRgb palette[] = {{0, 0, 0},     {16, 16, 24},   {250, 250, 250}, {80, 200, 60},
                            {240, 220, 40}, {90, 140, 250}, {200, 90, 230},  {150, 150, 150},
                            {250, 150, 190}, {150, 120, 90}, {180, 30, 40}};
  return BuildBmp8(kWidth, kIconSize, pixels, palette);
}

// Eight looping animations, icon k showing cell k over the unit's head with a slow bob.
std::vector<uint8_t> ConditionIconAnimations() {
  MsafFile f;
  f.pictures = {"bs.bmp"};
  for (int k = 0; k < kIconCount; ++k) {
    MsafCell cell;
    cell.hot_x = kIconSize / 2;
    cell.hot_y = 44;
    cell.width = kIconSize;
    cell.height = kIconSize;
    cell.source_x = static_cast<int16_t>(k * kIconSize);
    f.patterns.push_back({cell});
    const auto pattern = static_cast<uint16_t>(k);
    f.animations.push_back({MsafLoop(0), MsafShow(pattern, 12), MsafShow(pattern, 12, 0, -2),
                            MsafLoopEnd()});
  }
  return BuildMsaf(f);
}

// The text of a demo source; false (and a message) when it cannot be read.
bool ReadDemoSource(const std::filesystem::path& path, std::string* source) {
  if (ReadWholeFile(path, source)) return true;
  std::fprintf(stderr, "vostrim-demo: cannot read %s\n", path.c_str());
  return false;
}

// Builds the character data files from the demo's party source into OUT/DAT.
bool WriteDemoParty(const std::filesystem::path& demo, const std::filesystem::path& out) {
  const std::filesystem::path source_path = demo / "party.txt";
  std::string source, techniques;
  if (!ReadDemoSource(source_path, &source)) return false;
  // The technique records and their learn rows have a source of their own.
  if (!ReadDemoSource(demo / tools::kDemoTechniqueSource, &techniques)) return false;
  source += "\n" + techniques;
  PartyFiles files;
  std::string error;
  if (!BuildPartyFiles(source, &files, &error)) {
    std::fprintf(stderr, "%s: %s\n", source_path.c_str(), error.c_str());
    return false;
  }
  if (!WritePartyFiles(files, out / "DAT")) {
    std::fprintf(stderr, "vostrim-demo: cannot write %s/DAT\n", out.c_str());
    return false;
  }
  return true;
}

// The stairs' own colours, re-mapped to the chips' palette, which static map objects are drawn
// through in the map's 8-bit view: 10 the steps' edges, 11-18 the steps light to dark.
std::vector<BmpRgb> DungeonPalette() {
  std::vector<BmpRgb> palette = {{0, 0, 0},     {0, 0, 0},    {96, 96, 104}, {84, 84, 92},
                                 {120, 72, 40}, {60, 36, 20}, {40, 48, 88},  {20, 24, 44},
                                 {110, 40, 40}, {230, 220, 200}, {20, 20, 20}};
  for (int k = 0; k < 8; ++k) {
    const uint8_t v = static_cast<uint8_t>(228 - 24 * k);
    palette.push_back({v, v, static_cast<uint8_t>(v - 20)});
  }
  return palette;
}

// The two stairs objects, 64x64 pictures side by side: steps going up (light) and down (dark),
// in the palette of the chips they are drawn among.
std::vector<uint8_t> StairsPicture(const std::vector<BmpRgb>& chips_palette) {
  constexpr int kWidth = 128, kHeight = 64;
  std::vector<uint8_t> pixels(kWidth * kHeight, 0);
  for (int s = 0; s < 2; ++s) {
    for (int y = 4; y < 60; ++y) {
      for (int x = 4; x < 60; ++x) {
        const int step = (y - 4) / 8;
        const bool edge = (y - 4) % 8 == 0;
        const int shade = s == 0 ? step : 7 - step;
        pixels[static_cast<size_t>(y * kWidth + 64 * s + x)] =
            static_cast<uint8_t>(edge ? 10 : 11 + shade);
      }
    }
  }
  return BuildBmp8(kWidth, kHeight, ReindexToPalette(pixels, DungeonPalette(), chips_palette),
                   chips_palette);
}

// Object 1 the up stairs, object 2 the down stairs; each covers its 4x4-cell area from the
// cell (2, 3) of that area the object stands on.
std::vector<uint8_t> StairsAnimations() {
  MsafFile f;
  f.pictures = {"DUN_01o.bmp"};
  for (int s = 0; s < 2; ++s) {
    MsafCell cell;
    cell.hot_x = 32;
    cell.hot_y = 48;
    cell.width = 64;
    cell.height = 64;
    cell.source_x = static_cast<int16_t>(64 * s);
    f.patterns.push_back({cell});
    f.animations.push_back({MsafShow(static_cast<uint16_t>(s), 1)});
  }
  return BuildMsaf(f);
}

// Writes DAT\Dungeon.dat and adds the dungeons' part maps, chips and stairs to the map archive's
// members.
bool WriteDemoDungeons(const std::filesystem::path& demo, const std::filesystem::path& out,
                       std::vector<PacMemberSource>* map_members) {
  const std::filesystem::path source_path = demo / "dungeons.txt";
  std::string source;
  if (!ReadDemoSource(source_path, &source)) return false;
  std::vector<DungeonEntry> dungeons;
  std::string error;
  if (!ParseDungeonSource(source, &dungeons, &error)) {
    std::fprintf(stderr, "%s: %s\n", source_path.c_str(), error.c_str());
    return false;
  }
  const std::vector<uint8_t> table = BuildDungeonFile(dungeons);
  if (!platform::WriteFileAtomic(out / "DAT" / "Dungeon.dat", table.data(), table.size())) return false;
  // Part set 1: plain rooms, and in variation 1 rooms with a spiked floor before two pillars.
  std::vector<PacMemberSource>& members = *map_members;
  for (PacMemberSource& member : BuildPartMapSet(1, 1, PartMapStyle{}))
    members.push_back(std::move(member));
  PartMapStyle spiked;
  spiked.damage_floors = {{7, 4}, {8, 4}, {7, 11}, {8, 11}};
  for (uint16_t mask = 1; mask <= 15; ++mask)
    members.push_back({DungeonPartMapName(1, mask, 1), BuildMapFile(BuildPartMap(mask, spiked)), false});
  std::vector<BmpRgb> chips_palette;
  auto chips = DinkDungeonChipSheet(DinkDataDir() / "Tiles", &chips_palette, &error);
  if (!chips) {
    std::fprintf(stderr, "vostrim-demo: %s\n", error.c_str());
    return false;
  }
  members.push_back({"DUN_01f.bmp", std::move(*chips), false});
  members.push_back({"DUN_01.msa", StairsAnimations(), false});
  members.push_back({"DUN_01o.bmp", StairsPicture(chips_palette), false});
  return true;
}

// Builds the item table from the demo's item source into OUT/DAT.
bool WriteDemoMagic(const std::filesystem::path& demo, const std::filesystem::path& out) {
  const std::filesystem::path source_path = demo / "magic.txt";
  std::string source;
  if (!ReadDemoSource(source_path, &source)) return false;
  std::string error;
  if (!WriteMagicFiles(out / "DAT", source, &error)) {
    std::fprintf(stderr, "%s: %s\n", source_path.c_str(), error.c_str());
    return false;
  }
  return true;
}

bool WriteDemoItems(const std::filesystem::path& demo, const std::filesystem::path& out) {
  const std::filesystem::path source_path = demo / "items.txt";
  std::string source;
  if (!ReadDemoSource(source_path, &source)) return false;
  std::string error;
  if (!WriteItemFile(out / "DAT" / "item.dat", source, &error)) {
    std::fprintf(stderr, "%s: %s\n", source_path.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace

constexpr const char* kUsage =
    "usage: vostrim-demo OUT [DEMO]    write the demo data folder OUT (made when missing) from\n"
    "                                  the sources in DEMO (the repository's demo/ by default)\n";

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A folder whose name starts with '-' is given as ./-name, so a mistyped option never
  // becomes a folder.
  if ((argc != 2 && argc != 3) || argv[1][0] == '-') {
    if (argc >= 2) std::fprintf(stderr, "vostrim-demo: unknown option %s\n", argv[1]);
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "vostrim-demo: cannot create %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }
  std::vector<PacMemberSource> pictures = {{"point.bmp", CursorPicture(), false},
                                            {"bs.bmp", ConditionIconPicture(), false},
                                            {"bs.msa", ConditionIconAnimations(), false}};
  for (PacMemberSource& member : tools::DemoScreenPictures()) pictures.push_back(std::move(member));
  for (PacMemberSource& member : tools::DemoBattlePictures()) pictures.push_back(std::move(member));
  std::string art_error;
  std::vector<PacMemberSource> monsters = tools::DemoMonsterSprites(&art_error);
  if (monsters.empty()) {
    std::fprintf(stderr, "vostrim-demo: %s\n", art_error.c_str());
    return 1;
  }
  for (PacMemberSource& member : monsters) pictures.push_back(std::move(member));
  for (PacMemberSource& member : tools::MenuPictures()) pictures.push_back(std::move(member));
  if (!tools::AddDemoCombat(out, &pictures)) return 1;
  tools::AddScreenPictures(&pictures);
  if (!tools::BuildDemoMagic(out, &pictures)) return 1;
  if (!tools::BuildDemoSpells0509(out, &pictures)) return 1;
  if (!tools::BuildDemoSpells1014(out, &pictures)) return 1;
  if (!tools::BuildDemoSpells1521(out, &pictures)) return 1;
  if (!tools::BuildDemoSpells22To36(out, &pictures)) return 1;
  const std::filesystem::path demo = argc == 3 ? argv[2] : VOSTRIM_DEMO_DIR;
  if (!tools::BuildDemoTechniques(demo, out, &pictures)) return 1;
  if (!tools::BuildDemoAbilities(out, &pictures)) return 1;
  std::string staff_roll;
  if (!ReadDemoSource(demo / "staff_roll.txt", &staff_roll)) return 1;
  const std::vector<std::string> staff_faults = tools::StaffRollFaults(tools::ParseStaffRoll(staff_roll));
  for (const std::string& fault : staff_faults)
    std::fprintf(stderr, "vostrim-demo: staff_roll.txt: %s\n", fault.c_str());
  if (!staff_faults.empty()) return 1;
  for (auto& group : {tools::DemoTitlePictures(), tools::DemoConfigPictures(), tools::DemoLoadPictures(),
                      tools::DemoOpeningPictures(),
                      tools::DemoEndingPictures(tools::ParseStaffRoll(staff_roll))})
    for (const PacMemberSource& member : group) pictures.push_back(member);
  std::string error;
  if (!BuildDemoPartySprites(DemoArtGraphicsDir(), &pictures, &error)) {
    std::fprintf(stderr, "vostrim-demo: %s\n", error.c_str());
    return 1;
  }
  // One map archive: the field maps and the dungeons' part maps.
  std::vector<PacMemberSource> map_members;
  if (!tools::BuildDemoField(demo, out, &pictures, &map_members, &error)) {
    std::fprintf(stderr, "vostrim-demo: %s\n", error.c_str());
    return 1;
  }
  if (!tools::WriteDemoCaveStart(out)) {
    std::fprintf(stderr, "vostrim-demo: cannot write %s/cave-start.dbg\n", argv[1]);
    return 1;
  }
  for (PacMemberSource& member : tools::DemoFacilityPictures()) pictures.push_back(std::move(member));
  tools::AppendDemoCasinoPictures(&pictures);
  if (!WritePacArchive(out / "grpdata.pac", pictures)) {
    std::fprintf(stderr, "vostrim-demo: cannot write %s/grpdata.pac\n", argv[1]);
    return 1;
  }
  if (!WriteDemoParty(demo, out) || !WriteDemoItems(demo, out) || !WriteDemoMagic(demo, out))
    return 1;
  if (!WriteMonsterFiles(tools::DemoMonsterFiles(), out / "DAT")) {
    std::fprintf(stderr, "vostrim-demo: cannot write the monster files in %s/DAT\n", argv[1]);
    return 1;
  }
  if (!WriteDemoDungeons(demo, out, &map_members)) {
    std::fprintf(stderr, "vostrim-demo: cannot write the demo dungeons in %s\n", argv[1]);
    return 1;
  }
  if (!WritePacArchive(out / "mapdata.pac", map_members)) {
    std::fprintf(stderr, "vostrim-demo: cannot write %s/mapdata.pac\n", argv[1]);
    return 1;
  }
  // Last, so that the package's sounds replace the stand-in tones of the same numbers.
  if (!tools::WriteDemoSounds(out, DinkDataDir() / "Sound", &error)) {
    std::fprintf(stderr, "vostrim-demo: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
