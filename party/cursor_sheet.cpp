// The software cursor's shapes, cut from "point.bmp": the walking arrows for the eight
// directions (near and far), the ordinary pointer, the menu pointer and the two target marks.
#include "party/cursor_sheet.h"

#include <array>

#include "engine/software_cursor.h"

namespace {

constexpr int32_t kCell = 24;

// Frames laid in a row of the sheet, 24 pixels apart.
void DefineRow(uint32_t shape, int32_t hot_x, int32_t hot_y, int32_t first_x, int32_t y,
               int32_t count, int32_t ticks) {
  std::array<CursorFrame, 8> frames{};
  for (int32_t i = 0; i < count; ++i)
    frames[static_cast<size_t>(i)] = {first_x + i * kCell, y, kCell, kCell};
  DefineCursor(shape, hot_x, hot_y, count, frames.data(), ticks);
}

}  // namespace

void SetupCursorSheet() {
  FreeCursorImage();
  LoadCursorImagePac("grpdata.pac", "point.bmp");
  for (uint32_t direction = 0; direction < 8; ++direction) {
    int32_t y = kCell * static_cast<int32_t>(direction);
    DefineRow(direction, 12, 23, 0, y, 6, 4);        // walking, near
    DefineRow(direction + 8, 12, 23, 144, y, 6, 2);  // walking, far
  }
  DefineRow(16, 4, 4, 96, 192, 8, 4);    // the ordinary pointer
  DefineRow(17, 4, 4, 0, 216, 4, 4);     // menus, choices, game over
  DefineRow(18, 12, 12, 144, 216, 1, 4); // a target in reach
  DefineRow(19, 12, 12, 96, 216, 2, 10); // a chest in reach
  SelectCursor(0);
  ShowCursorSprite(1);
  SetCursorClip(kFieldViewLeft, kFieldViewTop, kFieldViewRight, kFieldViewBottom);
}

void FreeCursorSheet() {
  SelectCursor(0);
  ShowCursorSprite(0);
  ClearCursorShape(-1);
  FreeCursorImage();
}
