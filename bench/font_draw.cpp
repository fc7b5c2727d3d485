// Drawing a line of message text with the game's font set-up, and loading a font file.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/game_text.h"
#include "engine/display.h"
#include "engine/font_engine.h"
#include "tools/lib/font_writer.h"

namespace {

// Fills font slot 0 with generated glyphs and times drawing a line from it; the file reader is
// timed apart, on a font file built in memory. The pixel format is set before MakeColour16 packs
// the text colour for it.
void SetUpSlot(int32_t size, uint32_t flags) {
  SetPixelFormatFor(platform::PixelLayout::Rgb565);
  FontSlot& s = FontSlots[0];
  s.size = size;
  s.glyph_count = kFontGlyphCount;
  s.glyph_data = tools::MakeTestGlyphs(size);
  s.text_colour = MakeColour16(255, 255, 255);
  s.second_colour = 0;
  s.shadow_colour = 0;
  s.flags = flags;
}

void BM_DrawMessageLine(benchmark::State& state) {
  SetUpSlot(20, static_cast<uint32_t>(state.range(0)));
  std::vector<uint16_t> frame(640 * 480);
  const std::string& line =
      ToBig5("星砂守望者起動設定加入隊伍的旗標出擊旗標頭目戰鬥中止地下迷宮捷徑").bytes();
  for (auto _ : state) {
    DrawFontString(frame.data(), 32, 200, 640, 480, 0, Big5View::FromBytes(line));
    benchmark::DoNotOptimize(frame.data());
  }
  // Big5 takes two bytes for each of these characters, so the rate counts characters, not bytes.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size() / 2));
}
// Each argument is passed on as the slot's flags; 0 sets none of them.
BENCHMARK(BM_DrawMessageLine)
    ->Arg(0)
    ->Arg(kFontGradient | kFontOutline)
    ->Arg(kFontDoubleSize | kFontOutline);

void BM_ReadFontFile(benchmark::State& state) {
  auto file = tools::MakeFontFile(20, "bench", tools::MakeTestGlyphs(20));
  for (auto _ : state) {
    FontFileContent content;
    benchmark::DoNotOptimize(ReadFontFile(file, &content));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadFontFile);

}  // namespace

BENCHMARK_MAIN();
