// Fuzz target: tagged texts as scripts carry them, drawn at once, measured and put out by the
// message window's writer, in small buffers with guard words around them.
#include "world/tag_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_text.h"
#include "core/settings.h"
#include "engine/bmp_picture.h"
#include "engine/display.h"
#include "engine/font_engine.h"
#include "tools/lib/font_writer.h"
#include "world/choice_list.h"
#include "world/message_window.h"

namespace {

constexpr uint16_t kGuardWord = 0x5A5A;
constexpr size_t kGuard = 64;

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  SetPixelFormatFor(platform::PixelLayout::Rgb565);
  FontSlot& s = FontSlots[0];
  s.size = 20;
  s.glyph_count = kFontGlyphCount;
  s.glyph_data = tools::MakeTestGlyphs(20);
  s.flags = 6;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  if (size < 2) return 0;
  const int32_t columns = 1 + data[0] % 30;
  const uint8_t flags = data[1];
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);  // NUL-terminated copy

  // At once, into a 100x60 buffer between guards.
  std::vector<uint16_t> buffer(100 * 60 + 2 * kGuard, kGuardWord);
  // The input stands for Big5 game text, whatever its bytes.
  const Big5View big5 = Big5View::FromBytes(text.c_str());
  DrawTagTextEx(buffer.data() + kGuard, 4, 4, 100, 60, big5, columns - (flags & 8 ? 1 : 0));
  for (size_t i = 0; i < kGuard; ++i)
    if (buffer[i] != kGuardWord || buffer[buffer.size() - 1 - i] != kGuardWord) __builtin_trap();

  int32_t widest = -1, lines = -1;
  MeasureTagText(big5, &widest, &lines);
  if (widest < 0 || widest > 128 || lines < 1 || lines > 129) __builtin_trap();

  // Through the writer, with and without the message wait and skip.
  GameSettings.MessageWait = flags & 1;
  MessageWindow = MessageWindowRecord{};
  AllocImage16(120, 80, &MessageWindow.surface);
  MessageWindow.columns = static_cast<int16_t>(columns);
  MessageWindow.visible = 1;
  MessageWindow.open_step = kMessageOpen;
  if (flags & 2) {
    SetMessageText(big5);
  } else {
    SetMessageText(Big5View());
    AppendMessageText(big5);
  }
  SetSkipToEnd(flags & 4);
  for (int frame = 0; frame < 600 && MessageWindow.text_pending; ++frame) RunMessageWriter();
  if (MessageWindow.text_pending) __builtin_trap();  // every text ends
  if (MessageWindow.tag_depth < 0 || MessageWindow.tag_depth > kTagMaxDepth) __builtin_trap();
  ClearFontFlags(0, kFontDoubleSize);
  return 0;
}
