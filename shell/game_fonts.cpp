#include <array>

#include "engine/font_engine.h"

namespace {
constexpr std::array<int32_t, kFontSlotCount> kGameFontSizes = {20, 12, 16};
}  // namespace

void ReadGameFontsAhead() { ReadFontFilesAhead(kGameFontSizes); }

// The three game fonts: 20 pixels for the message window, 12 and 16 for menus and labels.
// White text with a gradient to black (slot 0) or red (slots 1 and 2) and a black outline.
void BuildGameFonts() {
  const auto& f = PixelFormat;
  uint16_t red = static_cast<uint16_t>(31 << f.RedPos);
  uint16_t white = static_cast<uint16_t>(red | ((255 >> f.GreenLoss) << f.GreenPos) | 31);
  for (int32_t slot = 0; slot < kFontSlotCount; ++slot) {
    FontSlot record;
    record.size = kGameFontSizes[static_cast<size_t>(slot)];
    record.text_colour = white;
    record.second_colour = slot == 0 ? 0 : red;
    record.shadow_colour = 0;
    record.flags = kFontGradient | kFontOutline;
    LoadFont(slot, record.size);
    SetupFont(slot, record);
  }
  DropFontFilesReadAhead();
}
