// vostrim-demo OUT: builds the demo data folder that the run command starts the game on:
// the menu sounds and music pieces, "grpdata.pac" with the software cursor's picture and the
// party's sprites (cut from the freedink-data figures), and the
// data tables built from the readable sources in demo/ ("DAT\item.dat" from demo/items.txt).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/lib/bmp_writer.h"
#include "tools/lib/demo_party_sprites.h"
#include "tools/lib/demo_sounds.h"
#include "tools/lib/item_writer.h"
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

// The text of a demo source file, or nothing when it cannot be read.
bool ReadDemoSource(const char* name, std::string* text) {
  std::ifstream in(std::filesystem::path(VOSTRIM_DEMO_SOURCE_DIR) / name, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

bool WriteDemoTables(const std::filesystem::path& out) {
  std::error_code ec;
  std::filesystem::create_directories(out / "DAT", ec);
  std::string source, error;
  if (!ReadDemoSource("items.txt", &source)) {
    std::fprintf(stderr, "vostrim-demo: cannot read %s/items.txt\n", VOSTRIM_DEMO_SOURCE_DIR);
    return false;
  }
  if (!WriteItemFile(out / "DAT" / "item.dat", source, &error)) {
    std::fprintf(stderr, "vostrim-demo: items.txt %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vostrim-demo OUT\n");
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
  std::string error;
  if (!BuildDemoPartySprites(DemoArtGraphicsDir(), &pictures, &error)) {
    std::fprintf(stderr, "vostrim-demo: %s\n", error.c_str());
    return 1;
  }
  if (!WritePacArchive(out / "grpdata.pac", pictures)) {
    std::fprintf(stderr, "vostrim-demo: cannot write %s/grpdata.pac\n", argv[1]);
    return 1;
  }
  if (!WriteDemoTables(out)) return 1;
  return 0;
}
