// One busy field frame as the game composes it: the field's ground layer through its palette, an
// upper map layer drawn keyed over it, 600 sprites in mixed draw modes, three windows (the
// blended gradient and a keyed frame each), a line of message text, the view copied to the
// drawing surface, the cursor and the present (headless). Goal: under 1 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/sprite_scene.h"
#include "engine/display.h"
#include "engine/font_engine.h"
#include "engine/raster16.h"
#include "engine/raster_indexed.h"
#include "engine/software_cursor.h"
#include "engine/sprite_engine.h"
#include "platform/png_file.h"
#include "core/game_text.h"
#include "tools/lib/font_writer.h"
#include "world/field_map_loader.h"
#include "world/field_objects.h"
#include "world/field_render.h"
#include "world/map_file.h"
#include "world/message_window.h"

namespace {


struct FieldScene {
  std::vector<uint8_t> upper;       // the upper map layer, 576x448, index 0 clear
  std::vector<uint16_t> window;     // one window's frame picture, its inside the key colour
  int32_t window_w = 272, window_h = 96;
  std::string line;
};

FieldScene& Scene() {
  static FieldScene scene = [] {
    bench_scene::TheScene();  // the headless backend in 5-6-5
    FullScreen = 1;
    InitDisplay(nullptr);
    FieldScene s;
    // The ground: a 128x128 map of 64 tiles, the view at a spot in its middle.
    MapWidth = 128;
    MapHeight = 128;
    const size_t cells = 128u * 128u;
    FieldMap.tiles.assign(cells, 0);
    for (size_t k = 0; k < cells; ++k) FieldMap.tiles[k] = static_cast<uint16_t>((k * 7) % 64);
    FieldMap.objects.assign(cells, 0);
    FieldMap.collision.assign(cells, 0);
    FieldMap.events.assign(cells, 0);
    FieldTileset.width = 256;
    FieldTileset.height = 64;
    FieldTileset.pixels.resize(256u * 64u);
    for (size_t k = 0; k < FieldTileset.pixels.size(); ++k)
      FieldTileset.pixels[k] = static_cast<uint8_t>(1 + (k * 13) % 250);
    FieldTileset.palette.resize(256);
    for (int i = 0; i < 256; ++i) FieldTileset.palette[i] = MakeColour16(i, (i * 3) & 255, 255 - i);
    FieldViewBuffer.assign(static_cast<size_t>(kFieldViewBufferWidth) * kFieldViewBufferHeight, 0);
    SetFieldCamera(400, 320, 0);
    // The upper layer: roofs and tree tops over about a third of the view.
    s.upper.resize(static_cast<size_t>(kFieldViewWidth) * kFieldViewHeight);
    for (int32_t y = 0; y < kFieldViewHeight; ++y)
      for (int32_t x = 0; x < kFieldViewWidth; ++x)
        s.upper[static_cast<size_t>(y) * kFieldViewWidth + x] =
            ((x / 48 + y / 40) % 3 == 0) ? static_cast<uint8_t>(1 + (x + y) % 200) : 0;
    // A window frame: an 8-pixel border, the inside the key colour.
    s.window.assign(static_cast<size_t>(s.window_w) * s.window_h, WindowKeyColour());
    for (int32_t y = 0; y < s.window_h; ++y)
      for (int32_t x = 0; x < s.window_w; ++x)
        if (x < 8 || y < 8 || x >= s.window_w - 8 || y >= s.window_h - 8)
          s.window[static_cast<size_t>(y) * s.window_w + x] = MakeColour16(200, 200, 255 - 4 * x % 256);
    // 600 sprites over the view.
    bench_scene::BuildScene(600);
    SPR_SetTargetSurface(SystemBackSurface);
    SPR_SetClipRect(kFieldViewLeft, kFieldViewTop, kFieldViewRight, kFieldViewBottom);
    // The message font with the game's line of text.
    FontSlot& f = FontSlots[0];
    f.size = 20;
    f.glyph_count = kFontGlyphCount;
    f.glyph_data = tools::MakeTestGlyphs(20);
    f.text_colour = MakeColour16(255, 255, 255);
    f.flags = kFontOutline;
    s.line = ToBig5("星砂守望者起動設定加入隊伍的旗標出擊旗標").bytes();
    // The pointer: one 16x16 arrow shape.
    CursorImage.width = 16;
    CursorImage.height = 16;
    CursorImage.pixels.assign(256, 0);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x <= y; ++x) CursorImage.pixels[static_cast<size_t>(y) * 16 + x] = 7;
    CursorImage.palette.assign(256, MakeColour16(255, 255, 0));
    const CursorFrame arrow{0, 0, 16, 16};
    DefineCursor(0, 0, 0, 1, &arrow, 1);
    SelectCursor(0);
    ShowCursorSprite(1);
    return s;
  }();
  return scene;
}

void DrawWindows(uint16_t* screen, int32_t pitch, const FieldScene& s) {
  const int32_t spots[3][2] = {{48, 320}, {320, 320}, {360, 40}};
  for (const auto& at : spots) {
    DrawWindowGradient(screen, at[0], at[1], s.window_w, s.window_h, s.window_h);
    Blit16(screen, at[0], at[1], pitch, 480, s.window_w, s.window_h, s.window.data(), 0, 0,
           s.window_w, WindowKeyColour());
  }
}

void BM_BusyFieldFrame(benchmark::State& state) {
  FieldScene& s = Scene();
  for (auto _ : state) {
    SPR_UpdateSpriteAnime();
    DrawField(SystemBackSurface);
    SurfaceDesc d;
    if (LockSurface(SystemBackSurface, &d) == 0) {
      BlitIndexed(d.pixels, kFieldViewLeft, kFieldViewTop, d.pitch / 2, d.height, kFieldViewWidth,
                  kFieldViewHeight, s.upper.data(), 0, 0, kFieldViewWidth,
                  FieldTileset.palette.data(), 0, nullptr);
      UnlockSurface(SystemBackSurface);
    }
    SPR_DrawSprites();
    if (LockSurface(SystemBackSurface, &d) == 0) {
      DrawWindows(d.pixels, d.pitch / 2, s);
      DrawFontString(d.pixels, 64, 340, d.pitch / 2, d.height, 0, Big5View::FromBytes(s.line));
      UnlockSurface(SystemBackSurface);
    }
    BltFastClipped(DrawSurface, kFieldViewLeft, kFieldViewTop, kFieldViewWidth, kFieldViewHeight,
                   SystemBackSurface, kFieldViewLeft, kFieldViewTop, 0, nullptr);
    DrawCursor(DrawSurface);
    PresentFrame(nullptr, DrawSurface);
    benchmark::ClobberMemory();
  }
  state.counters["sprites"] = SpriteDrawListCount();
  // VOSTRIM_BENCH_SHOT=FILE.png keeps the composed frame, to look at what was measured.
  if (const char* shot = std::getenv("VOSTRIM_BENCH_SHOT"))
    platform::WritePng(shot, platform::SurfaceToRgb(platform::LastPresentedFrame()));
}
BENCHMARK(BM_BusyFieldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
