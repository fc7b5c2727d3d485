// vostrim-demo OUT: builds the demo data folder that the run command starts the game on:
// the menu sounds and music pieces, and "grpdata.pac" with the software cursor's picture and
// the screen pictures (the world map, the window frames, the digits).
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/lib/bmp_writer.h"
#include "tools/lib/demo_first_map.h"
#include "tools/lib/demo_frontend_pictures.h"
#include "tools/lib/demo_pictures.h"
#include "tools/lib/demo_sounds.h"
#include "tools/lib/pac_writer.h"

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

}  // namespace

constexpr const char* kUsage =
    "usage: vostrim-demo OUT    write the demo data folder OUT (made when missing)\n";

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A folder whose name starts with '-' is given as ./-name, so a mistyped option never
  // becomes a folder.
  if (argc != 2 || argv[1][0] == '-') {
    if (argc == 2) std::fprintf(stderr, "vostrim-demo: unknown option %s\n", argv[1]);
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
  if (!tools::WriteDemoSounds(out)) {
    std::fprintf(stderr, "vostrim-demo: cannot write the demo sounds in %s\n", argv[1]);
    return 1;
  }
  std::vector<PacMemberSource> pictures = {{"point.bmp", CursorPicture(), false}};
  for (PacMemberSource& member : tools::DemoScreenPictures()) pictures.push_back(std::move(member));
  for (auto* group : {tools::DemoTitlePictures, tools::DemoConfigPictures,
                      tools::DemoOpeningPictures, tools::DemoEndingPictures})
    for (PacMemberSource& member : group()) pictures.push_back(std::move(member));
  if (!WritePacArchive(out / "mapdata.pac", tools::DemoFirstMapMembers()) ||
      !tools::WriteDemoFirstMapScript(out)) {
    std::fprintf(stderr, "vostrim-demo: cannot write the first field map in %s\n", argv[1]);
    return 1;
  }
  if (!WritePacArchive(out / "grpdata.pac", pictures)) {
    std::fprintf(stderr, "vostrim-demo: cannot write %s/grpdata.pac\n", argv[1]);
    return 1;
  }
  return 0;
}
