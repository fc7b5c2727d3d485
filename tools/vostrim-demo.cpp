// vostrim-demo OUT [DEMO]: builds the demo data folder that the run command starts the game on:
// the menu sounds and music pieces, "grpdata.pac" with the software cursor's picture, and the
// character data files of DEMO/party.txt in DAT\ (DEMO: the repository's demo/ by default).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <filesystem>
#include <system_error>
#include <vector>

#include "tools/lib/bmp_writer.h"
#include "tools/lib/demo_sounds.h"
#include "tools/lib/pac_writer.h"
#include "tools/lib/party_writer.h"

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

// Builds the character data files from the demo's party source into OUT/DAT.
bool WriteDemoParty(const std::filesystem::path& demo, const std::filesystem::path& out) {
  const std::filesystem::path source_path = demo / "party.txt";
  std::ifstream in(source_path, std::ios::binary);
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in && !in.eof()) {
    std::fprintf(stderr, "vostrim-demo: cannot read %s\n", source_path.c_str());
    return false;
  }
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: vostrim-demo OUT [DEMO]\n");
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
  if (!WritePacArchive(out / "grpdata.pac", {{"point.bmp", CursorPicture(), false}})) {
    std::fprintf(stderr, "vostrim-demo: cannot write %s/grpdata.pac\n", argv[1]);
    return 1;
  }
  if (!WriteDemoParty(argc == 3 ? argv[2] : VOSTRIM_DEMO_DIR, out)) return 1;
  return 0;
}
