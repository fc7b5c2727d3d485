// vostrim-fuzz-seeds OUT: writes the fuzz targets' small seed corpus, OUT/TARGET/NAME, made by
// the project's writers where the input is a file of the game's, and by hand where it is the
// makings of one. (The script machine's target keeps the corpus its replay test holds it to.) The corpus in fuzz/corpus/ is this tool's output (scripts/fuzz.sh --seeds
// writes it again); CI replays it and runs each target a fixed number of times from it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/demo_field.h"
#include "tools/lib/dink_art.h"
#include "tools/lib/dungeon_writer.h"
#include "tools/lib/item_writer.h"
#include "tools/lib/font_writer.h"
#include "tools/lib/lzss_encoder.h"
#include "tools/lib/map_writer.h"
#include "tools/lib/msaf_writer.h"
#include "tools/lib/pac_writer.h"
#include "tools/lib/party_writer.h"
#include "tools/lib/script_asm.h"
#include "tools/lib/wav_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The bytes of s as they stand, with no terminating zero added.
Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Something the writers refused: the seeds are the tool's own sources, so that is a fault here.
[[noreturn]] void Refused(const std::string& what, const std::string& error) {
  std::fprintf(stderr, "vostrim-fuzz-seeds: %s: %s\n", what.c_str(), error.c_str());
  // Never returns, so callers use a writer's output right after their check without a path for
  // failure.
  std::exit(1);
}

// Takes a by value and returns it extended, so calls can be nested to join several pieces.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Cut(Bytes b, size_t size) {
  // The min matters: resize alone would pad a shorter input with zeros instead of leaving it as it
  // is.
  b.resize(std::min(b.size(), size));
  return b;
}

Bytes Bmp(int w, int h) {
  Bytes px(static_cast<size_t>(w * h));
  // Pixel values climb by 5 and wrap at 256, so neighbours differ: a 4x2 picture holds 0, 5, 10
  // and so on up to 35.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 5);
  std::vector<BmpRgb> pal(16, BmpRgb{200, 100, 50});
  return BuildBmp8(w, h, px, pal);
}

Bytes Map(uint32_t w, uint32_t h) {
  MapFileLayers m;
  m.width = w;
  m.height = h;
  // The layers are filled in step, so each ends up with w * h entries. Their periods 3, 5, 7 and
  // 11 share no factor, which mixes the combinations from cell to cell. Cell 0 has object 1,
  // attribute 0xFF and flags 5, so even the 1x1 map has something in those three layers.
  for (uint32_t i = 0; i < w * h; ++i) {
    m.tiles.push_back(static_cast<uint16_t>(i % 3));
    m.objects.push_back(static_cast<uint16_t>(i % 5 == 0));
    m.attrs.push_back(static_cast<uint8_t>(i % 7 == 0 ? 0xFF : 0));
    m.flags.push_back(static_cast<uint16_t>(i % 11 == 0 ? 5 : 0));
  }
  return BuildMapFile(m);
}

Bytes Wav(uint16_t channels, uint16_t bits, uint32_t frames,
          tools::WavLayout layout = tools::WavLayout::FmtThenData) {
  // One shape serves both the tone and the header, so the two agree. The low rate and the small
  // frame counts keep the seeds short: 64 frames last 8 ms.
  tools::WavShape shape{channels, 8000, bits};
  tools::WavOptions options;
  options.layout = layout;
  return tools::BuildWav(shape, tools::MakeTone(shape, 440, 0.5, frames), options);
}

Bytes Msaf(const std::string& picture) {
  MsafFile f;
  f.pictures = {picture};
  MsafCell cell;
  cell.width = 8;
  cell.height = 8;
  cell.hot_x = 4;
  cell.hot_y = 7;
  f.patterns = {{cell}, {cell}};
  // Both patterns start as copies of the same cell; this moves the second one to the next 8 pixels
  // of the picture, so the two differ.
  f.patterns[1][0].source_x = 8;
  // The first animation is a plain run of two patterns; the second adds loop, loop end and end
  // records.
  f.animations = {{MsafShow(0, 3), MsafShow(1, 3)},
                  {MsafLoop(2), MsafShow(1, 2), MsafLoopEnd(), MsafEnd()}};
  return BuildMsaf(f);
}

Bytes Script(std::string_view source) {
  Bytes file;
  std::string error;
  if (!AssembleScript(source, &file, &error)) Refused("a script seed", error);
  return file;
}

// Used twice, as text for script_asm and assembled for script_disasm, so an edit changes both
// seeds and must still assemble. The Chinese strings put characters outside ASCII into them.
constexpr std::string_view kTalk =
    "block 0\n ShowUnitMessage 0, 0, 1, 0\n SetTextFace 0, 0, \"你好\"\n WaitMessage\n"
    " AddChoice \"是\"\n AddChoice \"否\"\n ChoiceInput v1\n SetGameVar 21, v1\n OpEnd\n";
// Covers a jump back to a label, a gap in the block numbers (0, then 5) and a call from one block
// to another.
constexpr std::string_view kLoop =
    "block 0\nagain:\n OpInc v0\n OpJumpIfImm v0, <, 30, again\n ChangeMap 1\n OpWaitFrames 3\n"
    " OpEnd\nblock 5\n OpCall 0\n OpReturn\n";

// Low byte first, as in 600 giving 0x58, 0x02. Only the low 16 bits of n are kept, so a length
// must stay below 65536.
Bytes Le16(size_t n) { return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)}; }

Bytes Items() {
  Bytes file;
  std::string error;
  if (!BuildItemFile("item 1 草藥\n  kind 1\n  effects 1\n  price 20\nitem 2 短劍\n  kind 6\n"
                     "  price 120\n  equip 0xFF\ncount 3\n",
                     &file, &error))
    Refused("the item seed", error);
  return file;
}

// The six character files of the demo, each behind its length as the target reads them.
Bytes PartyFileSet() {
  auto source = platform::ReadFileBytes(fs::path(VOSTRIM_DEMO_DIR) / "party.txt");
  if (!source) Refused("demo/party.txt", "cannot be read");
  PartyFiles files;
  std::string error;
  // Only party.txt goes in here, whereas vostrim-demo appends its techniques source before the
  // same call. Edits to the demo's party source change this seed.
  if (!BuildPartyFiles(std::string(source->begin(), source->end()), &files, &error))
    Refused("demo/party.txt", error);
  Bytes out;
  // All the lengths come first and then all the contents in the same order: files of 5 and 7 bytes
  // would give 5, 0, 7, 0 and then the 12 bytes.
  for (const auto& f : files.bytes) out = Concat(out, Le16(f.size()));
  for (const auto& f : files.bytes) out = Concat(out, f);
  return out;
}

// The demo's dungeon table behind its length, then one part map for all of them.
Bytes DungeonFloor() {
  auto source = platform::ReadFileBytes(fs::path(VOSTRIM_DEMO_DIR) / "dungeons.txt");
  if (!source) Refused("demo/dungeons.txt", "cannot be read");
  std::vector<DungeonEntry> entries;
  std::string error;
  if (!ParseDungeonSource(std::string(source->begin(), source->end()), &entries, &error))
    Refused("demo/dungeons.txt", error);
  const Bytes table = BuildDungeonFile(entries);
  // The map has no length in front of it; it simply runs from the end of the table to the end of
  // the seed.
  return Concat(Concat(Le16(table.size()), table), Map(16, 12));
}

// The target names the folder and name the file in it, so the pair must be unique or a later seed
// would take an earlier one's place.
struct Seed {
  const char* target;
  const char* name;
  Bytes bytes;
};

// Whole files stand beside cut ones, so that a reader also meets input that ends too early. Where
// a target takes bytes in front of its data, they are joined on here with Concat.
std::vector<Seed> Seeds() {
  const Bytes talk = Script(kTalk), loop = Script(kLoop);
  const Bytes pac = BuildPacArchive({{"a.bmp", Bmp(4, 2), false}, {"b.map", Map(3, 2), true}});
  // Keeps at most the first 600 bytes, which holds the font seed to a small size.
  const Bytes font = Cut(tools::MakeFontFile(12, "seed", tools::MakeTestGlyphs(12)), 600);
  // The repeated phrases give the encoder earlier text to refer back to, so the stream holds more
  // than plain literals.
  const Bytes lz = EncodeLzss(Text("abcabcabcabc the ring the ring"));
  return {
      {"anime_pictures", "file", Msaf("even.bmp")},
      {"anime_pictures", "odd", Msaf("odd.bmp")},
      {"anime_pictures", "recipe", {3, 2, 0, 1, 3, 1, 0, 0, 8, 8, 0, 0, 0, 2, 6, 1, 2}},
      {"bmp", "even", Bmp(4, 2)},
      {"dink_pack", "two", BuildDinkPack({{"F06W1-01.BMP", Bmp(4, 2)}, {"DEATH-01.BMP", Bmp(3, 3)}})},
      {"dink_pack", "cut", Cut(BuildDinkPack({{"DS-W2-01.BMP", Bmp(8, 8)}}), 60)},
      {"bmp", "odd", Bmp(3, 3)},
      {"bmp", "short", Cut(Bmp(8, 8), 70)},
      {"camera_path", "path", Concat({10, 12, 4, 3, 2, 4}, Text("RRUULLDD"))},
      {"camera_path", "still", {0, 0, 0, 0, 0, 1}},
      {"cd_audio", "mono8", Wav(1, 8, 200)},
      {"cd_audio", "stereo16", Wav(2, 16, 120, tools::WavLayout::ListBetween)},
      {"cd_audio", "data_first", Wav(1, 16, 50, tools::WavLayout::DataThenFmt)},
      {"debug_settings", "field", tools::DemoFieldStartFile()},
      {"debug_settings", "short", Cut(tools::DemoFieldStartFile(), 40)},
      {"dungeon_floor", "demo", DungeonFloor()},
      {"dungeon_floor", "short_table", Concat(Le16(3), Bytes{1, 2, 3, 'M', 'a'})},
      {"field_map", "small", Map(4, 3)},
      {"field_map", "recipe", {6, 5, 3, 3, 3, 3, 3, 1, 1, 2}},
      {"font_file", "head", font},
      {"home_base_maps", "stage3", {0, 0, 20, 10, 1, 0, 2, 0, 3, 0, 0, 3, 8, 12, 3, 7, 2}},
      {"home_base_maps", "rooms", {40, 0, 30, 20, 4, 0, 0, 0, 0, 0, 0, 2, 1, 2, 3, 0x81, 5}},
      {"item_data", "three", Items()},
      {"item_data", "cut", Cut(Items(), 30)},
      {"lzss", "text", Concat({64, 0}, lz)},
      {"lzss", "cut", Concat({8, 0}, Cut(lz, 5))},
      {"map_file", "small", Map(4, 3)},
      {"map_file", "one", Map(1, 1)},
      {"mixer", "mono8", {1, 0, 1, 0, 1, 0, 128, 140, 160, 180, 200, 220, 240, 250, 9, 0, 3, 1}},
      {"mixer", "stereo16", {2, 1, 1, 3, 1, 0, 0, 16, 0, 32, 0, 64, 0, 32, 0, 16, 5, 5, 1, 2}},
      {"move_script", "walk", Concat({3, 4, 1, 2, 6, 0}, Text("UUDDLLRR"))},
      {"msaf", "file", Msaf("p.bmp")},
      {"msaf", "recipe", {2, 3, 1, 0, 4, 4, 8, 8, 2, 2, 0, 5, 2, 1, 1, 3, 4}},
      {"music_stream", "loop", {0, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 200}},
      {"music_stream", "damaged", {1, 0, 1, 1, 0, 0, 0, 0, 9, 3, 1, 4, 0, 7, 255}},
      {"music_stream", "raw", Wav(1, 16, 300)},
      {"party_files", "demo", PartyFileSet()},
      {"pac_archive", "two", pac},
      {"pac_archive", "cut", Cut(pac, 40)},
      {"script_asm", "talk", Text(kTalk)},
      {"script_asm", "loop", Text(kLoop)},
      {"script_asm", "raw", Text("block 2 @12\n db 1, 0x2A\n OpEval v1, [v5 3 * 2 +]\n")},
      {"script_disasm", "talk", talk},
      {"script_disasm", "loop", loop},
      {"settings_store", "store", Text("[SoftWare\\QMB\\KX]\nMessageWait=1\nKeyMode=-1\n")},
      {"tag_text", "tags", Concat({12, 3}, Text("<c3\xA4\x70><w2ab\ncd><d42>"))},
      {"wav", "mono8", Wav(1, 8, 64)},
      {"wav", "junk", Wav(2, 16, 32, tools::WavLayout::OddJunkFirst)},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vostrim-fuzz-seeds OUT\n");
    return 2;
  }
  // The full list is built before the first write, so a refused source ends the program with OUT
  // untouched. Files in OUT that are not on the list are left there.
  for (const Seed& s : Seeds()) {
    const fs::path dir = fs::path(argv[1]) / s.target;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The first failed write ends the run with status 1, and the seeds written before it remain.
    // Status 2 is kept for wrong usage.
    if (!platform::WriteFileAtomic(dir / s.name, s.bytes.data(), s.bytes.size())) {
      std::fprintf(stderr, "vostrim-fuzz-seeds: cannot write %s\n", (dir / s.name).c_str());
      return 1;
    }
  }
  return 0;
}
